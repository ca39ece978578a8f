/*
 * Checks CSimulator both as a lottery over weighted items and as a pool of dice. Every simulator
 * here draws from a CRandom2 with a fixed seed, so a failure can be repeated. Laid ranges are
 * compared exactly, frequencies over many draws within a tolerance, and simulators on equal seeds
 * draw for draw. That last comparison holds only while both sides take the same count of random
 * numbers per step: one extra draw shifts all that follow.
 */
#include "core/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "core/random2.h"

using corvane::Variant;
using corvane::core::CRandom2;
using corvane::core::CSimulator;

namespace {

// Each call makes a source of its own, so two simulators given the same seed run in step without
// sharing state.
std::shared_ptr<CRandom2> seeded(int seed = 4242) { return std::make_shared<CRandom2>(seed); }

struct Range {
    int start, end;
    bool operator==(const Range&) const = default;
};

std::vector<Range> ranges(const CSimulator& s) {
    std::vector<Range> out;
    // Items count from 1 here, while drawIndex() counts from 0.
    for (int i = 1; i <= s.itemCount(); ++i) out.push_back({s.rangeStart(i), s.rangeEnd(i)});
    return out;
}

// Lowest and highest of n draws.
std::pair<int, int> observedRange(CSimulator& s, int n) {
    int lo = 1 << 30, hi = -(1 << 30);
    for (int i = 0; i < n; ++i) {
        const int v = s.drawLong();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

// Share of each drawn value over n draws.
std::map<long, double> shares(CSimulator& s, int n) {
    std::map<long, double> out;
    for (int i = 0; i < n; ++i) out[s.draw().toLong()] += 1.0 / n;
    return out;
}

}  // namespace

TEST(CSimulator, RangesOfPercentAndWeightedItems) {
    CSimulator pct(seeded());
    pct.setMode(CSimulator::kPercentItems);
    pct.addItem(30, 1);
    pct.addItem(50, 2);
    pct.addItem(20, 3);
    // The scale has 10000 steps, 100 to the percent: 30 % ends at 3000 and the next 50 % runs from
    // 3001 to 8000. Percent ranges can be read without a buildRanges() call.
    EXPECT_EQ(ranges(pct), (std::vector<Range>{{1, 3000}, {3001, 8000}, {8001, 10000}}));

    CSimulator thirds(seeded());
    thirds.addItem(1, 1);
    thirds.addItem(1, 2);
    thirds.addItem(1, 3);
    thirds.buildRanges();
    // 10000 / 3 leaves a remainder: two items get 3333 steps each, and the last runs on to 10000
    // and so gets 3334.
    EXPECT_EQ(ranges(thirds), (std::vector<Range>{{1, 3333}, {3334, 6666}, {6667, 10000}}));

    // A single 100 % item is laid as 1-9999 and stretched at the draw.
    CSimulator whole(seeded());
    whole.setMode(CSimulator::kPercentItems);
    whole.addPercentItem(100, "all");
    EXPECT_EQ(whole.LastRangeEnd(), 9999);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(whole.draw(), Variant("all"));
    EXPECT_EQ(whole.LastRangeEnd(), 10000);
}

TEST(CSimulator, DrawFrequenciesFollowTheWeights) {
    CSimulator pct(seeded(1));
    pct.setMode(CSimulator::kPercentItems);
    pct.addItem(30, 1);
    pct.addItem(50, 2);
    pct.addItem(20, 3);
    auto p = shares(pct, 100000);
    // Over 100000 draws the standard deviation of a share of one half is about 0.0016, well inside
    // the tolerance.
    EXPECT_NEAR(p[1], 0.30, 0.01);
    EXPECT_NEAR(p[2], 0.50, 0.01);
    EXPECT_NEAR(p[3], 0.20, 0.01);

    // A negative weight counts as 1; weight 0 is never drawn, also as the last item.
    CSimulator w(seeded(2));
    w.addWeightedItem(-5, 1);
    w.addWeightedItem(1, 2);
    w.addWeightedItem(1, 3);
    w.addWeightedItem(0, 4);
    auto q = shares(w, 60000);
    // With -5 taken as 1 the total is 1 + 1 + 1 + 0 = 3.
    EXPECT_NEAR(q[1], 1 / 3.0, 0.01);
    EXPECT_NEAR(q[2], 1 / 3.0, 0.01);
    // Asked by count(), as q[4] would insert the key it looks for.
    EXPECT_EQ(q.count(4), 0u);

    // A percentage total below 100 leaves the rest to the last item.
    CSimulator part(seeded(3));
    part.setMode(CSimulator::kPercentItems);
    part.addItem(10, 1);
    part.addItem(40, 2);
    auto r = shares(part, 50000);
    // The weights give 50 %, and the missing 50 % goes on top of the second item's 40 %.
    EXPECT_NEAR(r[2], 0.90, 0.01);
}

TEST(CSimulator, UnitTablesDrawOneEntryPerWeightUnit) {
    // A unit table is reached by its own mode or by switching on the index table in the default
    // mode. Weights 2, 1 and 0 make three units, two of them "first", hence 2/3.
    for (bool mode5 : {false, true}) {
        CSimulator s(seeded(9));
        if (mode5) {
            s.setMode(CSimulator::kUnitTable);
        } else {
            s.setUseIndexTable(true);
        }
        s.addItem(2, "first");
        s.addItem(1, "second");
        s.addItem(0, "never");
        int first = 0;
        constexpr int kN = 60000;
        for (int i = 0; i < kN; ++i) {
            Variant v = s.draw();
            ASSERT_NE(v, Variant("never"));
            first += v == Variant("first");
        }
        EXPECT_NEAR(first / double(kN), 2 / 3.0, 0.01) << (mode5 ? "mode 5" : "mode 1");
    }
}

TEST(CSimulator, EmptyLotteriesDrawEmpty) {
    CSimulator none(seeded());
    EXPECT_TRUE(none.draw().isEmpty());
    none.addWeightedItem(0, 1);
    none.addWeightedItem(0, 2);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(none.draw().isEmpty());

    CSimulator table(seeded());
    table.setMode(CSimulator::kUnitTable);
    EXPECT_TRUE(table.draw().isEmpty());
    table.setUseIndexTable(true);
    table.setMode(CSimulator::kWeightedItems);
    EXPECT_TRUE(table.draw().isEmpty());

    CSimulator other(seeded());
    other.setMode(9);
    other.addItem(1, 1);
    EXPECT_TRUE(other.draw().isEmpty());
}

TEST(CSimulator, DicePools) {
    CSimulator d(seeded(5));
    d.setMode(CSimulator::kEqualDice);
    d.setNumDice(3);
    d.setDieSides(6);
    d.setBonus(2);
    // Three ones give 3 + 2 = 5, three sixes 18 + 2 = 20. Either end has a chance of 1 in 216,
    // about 93 hits in 20000 draws.
    EXPECT_EQ(observedRange(d, 20000), std::make_pair(5, 20));

    d.setNumDice(0);
    // Without dice the bonus of 2 is not added either.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(d.draw(), Variant(0));

    CSimulator listed(seeded(6));
    listed.setMode(CSimulator::kListedDice);
    // Sides come first, then the count: two six-sided dice and one four-sided give 3 to 16, and
    // the bonus of -1 makes that 2 to 15.
    listed.addDice(6, 2);
    listed.addDice(4, 1);
    listed.setBonus(-1);
    EXPECT_EQ(observedRange(listed, 20000), std::make_pair(2, 15));
}

TEST(CSimulator, ClampsAndReset) {
    CSimulator d(seeded(7));
    d.setMode(CSimulator::kEqualDice);
    d.setNumDice(2);
    d.setDieSides(6);
    // Two six-sided dice reach 12 at most, so the lower clamp decides each draw.
    d.setMinResult(30);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(d.draw(), Variant(30));
    // Taken back before the upper clamp is set, or the two would contradict each other.
    d.setMinResult(0);
    d.setMaxResult(4);
    for (int i = 0; i < 200; ++i) ASSERT_LE(d.drawLong(), 4);

    // Reset empties items and bonus; mode, dice and clamps stay.
    d.setBonus(3);
    d.reset();
    EXPECT_EQ(d.mode(), CSimulator::kEqualDice);
    EXPECT_EQ(d.NumDice(), 2);
    EXPECT_EQ(d.DieSides(), 6);
    EXPECT_EQ(d.Bonus(), 0);
    // Unclamped, 30 of the 36 throws of two dice exceed 4, so a clamp lost in the reset would show
    // quickly.
    for (int i = 0; i < 200; ++i) ASSERT_LE(d.drawLong(), 4);

    // Clamps apply to numeric item values, not to texts.
    CSimulator items(seeded(8));
    items.setMinResult(10);
    items.addItem(1, 3);
    items.addItem(1, "L");
    for (int i = 0; i < 200; ++i) {
        Variant v = items.draw();
        ASSERT_TRUE(v == Variant(10) || v == Variant("L"));
    }
}

TEST(CSimulator, ReusedObjectRebuildsAfterNewItems) {
    CSimulator s(seeded(10));
    s.addItem(1, 1);
    EXPECT_EQ(s.draw(), Variant(1));
    s.reset();
    s.addItem(1, 2);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(s.draw(), Variant(2));
    s.addItem(1, 3);  // clears the built ranges: the next draw rebuilds
    auto p = shares(s, 20000);
    EXPECT_NEAR(p[3], 0.5, 0.02);
}

// A draw by index takes the same random numbers and picks the item whose
// value draw() returns, in every lottery mode; refilling in one pass lays
// the same ranges as reset() and single adds.
TEST(CSimulator, IndexDrawsSkipsLentSourcesAndRefillsMatchValueDraws) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool unitTable;
    };
    const Case cases[] = {{"weighted", CSimulator::kWeightedItems, false},
                          {"percent", CSimulator::kPercentItems, false},
                          {"weighted with the unit table", CSimulator::kWeightedItems, true},
                          {"unit table", CSimulator::kUnitTable, false}};
    const double weights[] = {7, 0, 12.5, 3, 40};
    for (const auto& c : cases) {
        // The first three run on equal seeds. lent has another seed, so it can match them only by
        // drawing from given, which is seeded with 77 too.
        CSimulator byValue(seeded(77)), byIndex(seeded(77)), skipping(seeded(77)), lent(seeded(1));
        CRandom2 given(77);
        for (CSimulator* s : {&byValue, &byIndex, &skipping, &lent}) {
            s->setMode(c.mode);
            s->setUseIndexTable(c.unitTable);
            for (int i = 0; i < 5; ++i) s->addItem(weights[i], 10 * i);
        }
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t index = byIndex.drawIndex();
            ASSERT_EQ(byValue.draw(), Variant(10 * index)) << c.name;
            // Drawn from a source given, a lottery draws as one of its own.
            ASSERT_EQ(lent.drawLong(given), 10 * index) << c.name;
            // A skipped draw takes the numbers of a draw.
            if (i % 2 == 0) {
                // A wrong count of numbers taken here would surface in the odd rounds, which
                // compare the index.
                skipping.skipDrawIndex();
            } else {
                ASSERT_EQ(skipping.drawIndex(), index) << c.name;
            }
        }
    }
    CSimulator single(seeded()), refilled(seeded());
    refilled.addWeightedItem(5, 5);  // written over by the refill
    for (int round = 0; round < 2; ++round) {
        // Covers a fraction, a negative, a zero and a large weight. The last one changes from 0.5
        // to 1.5, so the second refill must replace ranges already built and drawn from.
        const double w[] = {2.4, -3, 0, 1e4, 0.5 + round};
        single.reset();
        for (int i = 0; i < 5; ++i) single.addWeightedItem(w[i], i);
        refilled.resetWeightedItems({{w[0], 0}, {w[1], 1}, {w[2], 2}, {w[3], 3}, {w[4], 4}});
        single.buildRanges();
        refilled.buildRanges();
        EXPECT_EQ(ranges(refilled), ranges(single));
        for (int i = 0; i < 500; ++i) ASSERT_EQ(refilled.drawLong(), single.drawLong());
    }
    EXPECT_TRUE(CSimulator(seeded()).drawIndex() < 0);
}

TEST(CSimulator, SameSeedSameDraws) {
    auto run = [](int seed) {
        CSimulator s(std::make_shared<CRandom2>(seed));
        s.setMode(CSimulator::kPercentItems);
        s.addItem(25, 1);
        s.addItem(75, 2);
        std::vector<long> out;
        for (int i = 0; i < 100; ++i) out.push_back(s.drawLong());
        return out;
    };
    EXPECT_EQ(run(31), run(31));
    // Guards against a seed that is ignored, which the comparison above would not notice.
    EXPECT_NE(run(31), run(32));
}
