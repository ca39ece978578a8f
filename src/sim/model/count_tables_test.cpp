/*
 * Checks the count tables by replaying drawn pitch strings and comparing the count they reach with
 * the one their lottery stands for. play does the counting and tally gathers many draws by text,
 * so the path, strikeout and walk tests share the same rules. Fixture tests work on their own
 * tables from a seeded source, while the reload test goes through the shared tables.
 */
#include "sim/model/count_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "core/random2.h"
#include "core/simulator.h"
#include "sim/types/rated_player.h"

using corvane::core::CRandom2;
using corvane::core::CSimulator;
using namespace corvane::sim;

namespace {

struct Count {
    int balls = 0, strikes = 0;
    // Stays set once raised, so a sequence that runs on after its end is caught wherever that
    // happens.
    bool overflowed = false;  // four balls or three strikes before the end
};

// Plays the letters: a foul adds a strike only below two strikes.
Count play(const std::string& pitches, bool lastEnds) {
    Count c;
    for (size_t i = 0; i < pitches.size(); ++i) {
        const char p = pitches[i];
        if (p == 'B') ++c.balls;
        // A foul counts as a strike only while there are fewer than two, so it can never make the
        // third.
        if (p == 'L' || p == 'S' || (p == 'F' && c.strikes < 2)) ++c.strikes;
        const bool over = c.balls == 4 || c.strikes == 3;
        // With lastEnds the final letter may complete the fourth ball or third strike: BBBB
        // passes, but BBBBF is flagged at its fourth letter. Without it, even BBBB is flagged,
        // because a path must stop short of the end.
        if (over && !(lastEnds && i + 1 == pitches.size())) c.overflowed = true;
    }
    return c;
}

// Items with the same text fall into one entry, so the map's size is the number of distinct texts
// seen, not of items drawn.
std::map<std::string, int> tally(CSimulator& lottery, int draws) {
    std::map<std::string, int> out;
    for (int i = 0; i < draws; ++i) ++out[lottery.draw().toText()];
    return out;
}

// The framework constructs a new fixture for each test, so draws made in one test don't advance
// the source of another.
class CountTablesTest : public ::testing::Test {
protected:
    CountTables t = buildCountTables(std::make_shared<CRandom2>(2024));
};

TEST_F(CountTablesTest, CountChancesOfBallsInPlay) {
    struct Case {
        int outcome, count;
        double percent;
    };
    // Besides filled cells, the cases cover rows that are never filled (rollK, rollBB), a count
    // past 12 and outcome 0, which must all give 0.
    const Case cases[] = {
        {rollOutInPlay, count_3and0, 1}, {roll2B, count_0and0, 33}, {roll1B, count_0and0, 33},
        {rollHr, count_3and2, 5},        {rollOutInPlay, count_0and1, 16}, {rollK, count_0and2, 0},
        {rollBB, count_3and0, 0},        {rollOutInPlay, 13, 0},           {0, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(t.countChance(c.outcome, c.count), c.percent) << c.outcome << "/" << c.count;
    for (int outcome : {roll1B, roll2B, roll3B, rollHr, rollOutInPlay}) {
        double sum = 0;
        for (int count = 1; count <= kCountCount; ++count) sum += t.countChance(outcome, count);
        // Exact comparison works because the shares are whole numbers, which doubles hold and add
        // without rounding.
        EXPECT_EQ(sum, 100) << outcome;
    }
}

TEST_F(CountTablesTest, EveryPathLeadsToItsCount) {
    struct Case {
        int count, items;
    };
    const Case cases[] = {{count_1and1, 6}, {count_1and2, 43}, {count_2and1, 9},
                          {count_2and2, 79}, {count_3and1, 12}, {count_3and2, 61}};
    for (const auto& c : cases) {
        CSimulator* lottery = t.countPrefixLottery(c.count);
        // ASSERT leaves the test on a null lottery, before the lines below dereference it.
        ASSERT_NE(lottery, nullptr) << c.count;
        EXPECT_EQ(lottery->mode(), CSimulator::kPercentItems);
        EXPECT_EQ(lottery->itemCount(), c.items) << c.count;
        EXPECT_EQ(lottery->rangeStart(1), 1);
        // Holds only if the percents fill the whole scale; a list adding up to 99 would fall
        // short.
        EXPECT_EQ(lottery->LastRangeEnd(), CSimulator::kScale) << c.count;
        const auto drawn = tally(*lottery, 20000);
        // An item of one percent is expected about 200 times in 20000 draws, so more than half of
        // the texts must turn up: at least 40 of the 79 for 2-2.
        EXPECT_GT(static_cast<int>(drawn.size()), c.items / 2) << c.count;
        for (const auto& [pitches, n] : drawn) {
            const Count end = play(pitches, false);
            EXPECT_FALSE(end.overflowed) << pitches;
            EXPECT_EQ(countNumber(end.balls, end.strikes), c.count) << pitches;
        }
    }
    // The int{} casts give the list a single element type, which the range-for needs to deduce it
    // from enumerators and plain numbers.
    for (int count : {int{count_0and0}, int{count_0and1}, int{count_0and2}, int{count_1and0}, int{count_2and0},
                      int{count_3and0}, 0, 13}) {
        EXPECT_EQ(t.countPrefixLottery(count), nullptr) << count;
    }
    // Four fouls with two strikes add nothing: one ball, two strikes.
    EXPECT_EQ(countNumber(play("BFLFFFF", false).balls, play("BFLFFFF", false).strikes), count_1and2);
}

TEST_F(CountTablesTest, StrikeoutsAndWalksEndOnTheirOutcome) {
    struct Case {
        CSimulator* lottery;
        int totalWeight;
        const char* sample;
        double sampleShare;
    };
    // LBBFFS is in the strikeout list twice, with weights 101 and 20, so its expected share is 121
    // of 11649.
    const Case cases[] = {
        {t.strikeoutSequences.get(), 11649, "LBBFFS", 121.0 / 11649},
        {t.walkSequences.get(), 6638, "BBBB", 2174.0 / 6638},
    };
    // At 200000 draws the BBBB share of about 0.3275 has a standard deviation near 0.001, well
    // inside the tolerance of 0.004.
    const int draws = 200000;
    for (const auto& c : cases) {
        EXPECT_EQ(c.lottery->mode(), CSimulator::kUnitTable);
        const auto drawn = tally(*c.lottery, draws);
        for (const auto& [pitches, n] : drawn) {
            const Count end = play(pitches, true);
            EXPECT_FALSE(end.overflowed) << pitches;
            if (c.lottery == t.walkSequences.get()) {
                EXPECT_EQ(end.balls, 4) << pitches;
                EXPECT_EQ(pitches.back(), 'B') << pitches;
            } else {
                EXPECT_EQ(end.strikes, 3) << pitches;
                EXPECT_TRUE(pitches.back() == 'S' || pitches.back() == 'L') << pitches;
            }
        }
        // A sample that was never drawn counts as 0 and fails the comparison below, where at()
        // alone would throw.
        const double share = static_cast<double>(drawn.count(c.sample) ? drawn.at(c.sample) : 0) / draws;
        EXPECT_NEAR(share, c.sampleShare, 0.004) << c.sample;
    }
}

TEST(CountTablesReload, AReloadGivesTheSameTables) {
    corvane::sim::loadCountTables();
    const CountTables& first = corvane::sim::countTables();
    // A copy is needed, since the second load writes into the object that first refers to;
    // comparing through the reference would set the new tables against themselves.
    const auto chances = first.countChances;
    std::map<int, std::vector<int>> ranges;
    for (int count : kPrefixCounts) {
        for (int i = 1; i <= first.countPrefixLottery(count)->itemCount(); ++i) {
            // Items are numbered from 1 here. Keeping each range end pins both the order and the
            // size of the items.
            ranges[count].push_back(first.countPrefixLottery(count)->rangeEnd(i));
        }
    }
    const int strikeouts = first.strikeoutSequences->itemCount();
    corvane::sim::loadCountTables();
    const CountTables& second = corvane::sim::countTables();
    EXPECT_EQ(second.countChances, chances);
    for (int count : kPrefixCounts) {
        std::vector<int> again;
        for (int i = 1; i <= second.countPrefixLottery(count)->itemCount(); ++i) {
            again.push_back(second.countPrefixLottery(count)->rangeEnd(i));
        }
        EXPECT_EQ(again, ranges[count]) << count;
    }
    EXPECT_EQ(second.strikeoutSequences->itemCount(), strikeouts);
    // Counts items, not distinct texts, so repeated sequences are included.
    EXPECT_EQ(strikeouts, 180);
    EXPECT_EQ(second.walkSequences->itemCount(), 57);
}

}  // namespace
