#include "records/player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"

using corvane::records::CPlayer;

namespace {

// One setter and getter pair behind a common signature. Indexed accessors such as Hits(3) fit
// because their lambdas fix the index, so the loops need not know about it.
struct SetterCase {
    // Used only to name the failing row in test output.
    const char* field;
    std::function<void(CPlayer&, int)> set;
    std::function<int(const CPlayer&)> get;
    // True where the setter raises anything below 1 to 1, false where zero and negative values are
    // kept.
    bool clamped;
};

// A new row is picked up by both the storing test and the new-record test, so its getter must also
// read 0 on an untouched record.
std::vector<SetterCase> setterCases() {
    using P = CPlayer;
    return {
        {"Speed", [](P& p, int v) { p.setSpeed(v); }, [](const P& p) { return p.Speed(); }, true},
        {"Arm", [](P& p, int v) { p.setArm(v); }, [](const P& p) { return p.Arm(); }, true},
        {"Range", [](P& p, int v) { p.setRange(v); }, [](const P& p) { return p.Range(); }, true},
        {"Durability", [](P& p, int v) { p.setDurability(v); }, [](const P& p) { return p.Durability(); }, true},
        {"Hands", [](P& p, int v) { p.setHands(v); }, [](const P& p) { return p.Hands(); }, true},
        {"Greed", [](P& p, int v) { p.setGreed(v); }, [](const P& p) { return p.Greed(); }, true},
        {"Pitches", [](P& p, int v) { p.setPitches(v); }, [](const P& p) { return p.Pitches(); }, true},
        {"AvailPitches", [](P& p, int v) { p.setAvailPitches(v); }, [](const P& p) { return p.AvailPitches(); }, true},
        {"HoldRating", [](P& p, int v) { p.setHoldRating(v); }, [](const P& p) { return p.HoldRating(); }, true},
        {"ImprovementSeed", [](P& p, int v) { p.setImprovementSeed(v); }, [](const P& p) { return p.ImprovementSeed(); }, true},
        {"Hits(3)", [](P& p, int v) { p.setHits(3, v); }, [](const P& p) { return p.Hits(3); }, true},
        {"Doubles(1)", [](P& p, int v) { p.setDoubles(1, v); }, [](const P& p) { return p.Doubles(1); }, true},
        {"Triples(2)", [](P& p, int v) { p.setTriples(2, v); }, [](const P& p) { return p.Triples(2); }, true},
        {"HR(4)", [](P& p, int v) { p.setHR(4, v); }, [](const P& p) { return p.HR(4); }, true},
        {"BB(1)", [](P& p, int v) { p.setBB(1, v); }, [](const P& p) { return p.BB(1); }, true},
        {"K(2)", [](P& p, int v) { p.setK(2, v); }, [](const P& p) { return p.K(2); }, true},
        {"SH(3)", [](P& p, int v) { p.setSH(3, v); }, [](const P& p) { return p.SH(3); }, true},
        {"SF(4)", [](P& p, int v) { p.setSF(4, v); }, [](const P& p) { return p.SF(4); }, true},
        {"Age", [](P& p, int v) { p.setAge(v); }, [](const P& p) { return p.Age(); }, false},
        {"PitcherClass", [](P& p, int v) { p.setPitcherClass(v); }, [](const P& p) { return p.PitcherClass(); }, false},
        {"DaysSinceLastAppearance", [](P& p, int v) { p.setDaysSinceLastAppearance(v); },
         [](const P& p) { return p.DaysSinceLastAppearance(); }, false},
        {"MinorPlayingTime(2)", [](P& p, int v) { p.setMinorPlayingTime(2, v); },
         [](const P& p) { return p.MinorPlayingTime(2); }, false},
        {"PlayLevel", [](P& p, int v) { p.setPlayLevel(v); }, [](const P& p) { return p.PlayLevel(); }, false},
        {"LastSeasonLevel", [](P& p, int v) { p.setLastSeasonLevel(v); }, [](const P& p) { return p.LastSeasonLevel(); }, false},
        {"PosReduction(9)", [](P& p, int v) { p.setPosReduction(9, v); }, [](const P& p) { return p.PosReduction(9); }, false},
        {"Weight", [](P& p, int v) { p.setWeight(v); }, [](const P& p) { return p.Weight(); }, false},
    };
}

}  // namespace

TEST(PlayerRecord, ClampingSettersStoreOneBelowOneAndOthersStoreAsGiven) {
    for (const auto& c : setterCases()) {
        // 0 and -5 lie below the limit, 1 sits on it, and 2 and 250 must pass unchanged through
        // either kind of setter.
        for (int v : {0, -5, 1, 2, 250}) {
            // A new record for each value, so a setter that stored nothing could not pass on the
            // value left by the previous round.
            CPlayer p;
            c.set(p, v);
            // For -5, Speed is expected to read 1 while Age reads -5.
            const int expected = c.clamped && v < 1 ? 1 : v;
            EXPECT_EQ(c.get(p), expected) << c.field << " set to " << v;
        }
    }
}

TEST(PlayerRecord, NewRecordIsAllZeroEmptyAndFalse) {
    const CPlayer p;
    // Clamped fields read 0 here as well, a value their own setters cannot store: the lower limit
    // belongs to the setter and not to the initial state.
    for (const auto& c : setterCases()) EXPECT_EQ(c.get(p), 0) << c.field;
    for (int i = 1; i <= CPlayer::kSplitLines; ++i) {
        EXPECT_EQ(p.Hits(i) + p.Doubles(i) + p.Triples(i) + p.HR(i) + p.BB(i) + p.K(i) + p.SH(i) + p.SF(i), 0);
    }
    EXPECT_EQ(p.PlayerID(), 0);
    EXPECT_EQ(p.YoungActiveMarker(), 0);
    EXPECT_EQ(p.PrimaryPos() + p.SecondaryPos() + p.HomeRegion() + p.G() + p.Bats() + p.Throws(), 0);
    // The joined text is empty only if each of the five strings is empty.
    EXPECT_EQ(p.FirstName() + p.LastName() + p.NickName() + p.Height() + p.SpareTextField1(), "");
    EXPECT_FALSE(p.Disabled() || p.IsRealPlayer() || p.PlayedMostlyInMinors());
    // Without walks or sacrifices the two batting lines still count 1200 at bats, so this is 0
    // hits over 1200 and not the case without at bats tested below.
    EXPECT_EQ(p.BattingAverage(), 0.0);
}

TEST(PlayerRecord, FullNameIsFirstBlankLastWhateverTheNickname) {
    CPlayer p;
    p.setFirstName("Walt");
    p.setLastName("Moss");
    p.setNickName("Big Train");
    EXPECT_EQ(p.FullName(), "Walt Moss");
    // The separating blank stays even when there is no first name, so the result begins with a
    // space.
    p.setFirstName("");
    EXPECT_EQ(p.FullName(), " Moss");
}

TEST(PlayerRecord, AveragesDivideLineHitsByAtBatsOfTheirTwoLines) {
    CPlayer p;
    // Lines 1 and 2 together: 150 singles, 30 doubles, 5 triples, 20 home
    // runs; 100 walks, 5 sacrifice hits, 5 sacrifice flies.
    const int singles[] = {70, 80}, doubles[] = {10, 20}, triples[] = {2, 3}, homers[] = {8, 12};
    const int walks[] = {40, 60}, bunts[] = {2, 3}, flies[] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        // setHits takes singles alone; the extra-base hits are added to them when the average is
        // worked out.
        p.setHits(i + 1, singles[i]);
        p.setDoubles(i + 1, doubles[i]);
        p.setTriples(i + 1, triples[i]);
        p.setHR(i + 1, homers[i]);
        p.setBB(i + 1, walks[i]);
        p.setSH(i + 1, bunts[i]);
        p.setSF(i + 1, flies[i]);
        p.setK(i + 1, 100 + i);
    }
    // Hits are 150 + 30 + 5 + 20 = 205. At bats are two lines of 600 plate appearances less walks
    // and sacrifices: 1200 - 100 - 5 - 5 = 1090.
    EXPECT_DOUBLE_EQ(p.BattingAverage(), 205.0 / 1090.0);
    EXPECT_EQ(p.BattingDoubles(), 30);
    EXPECT_EQ(p.BattingTriples(), 5);
    EXPECT_EQ(p.BattingHR(), 20);
    EXPECT_EQ(p.BattingBB(), 100);
    // The loop stored 100 and 101 strikeouts. They count as at bats, so they do not lower the 1090
    // above.
    EXPECT_EQ(p.BattingK(), 201);
    // Lines 3 and 4 are the pitching lines and do not mix in.
    p.setHits(3, 90);
    p.setHits(4, 110);
    p.setDoubles(3, 5);
    p.setDoubles(4, 5);
    p.setTriples(3, 1);
    p.setTriples(4, 1);
    p.setHR(3, 4);
    p.setHR(4, 4);
    p.setBB(3, 50);
    p.setBB(4, 50);
    p.setSH(3, 1);
    p.setSH(4, 1);
    p.setSF(3, 1);
    p.setSF(4, 1);
    p.setK(3, 140);
    p.setK(4, 150);
    EXPECT_DOUBLE_EQ(p.OpponentBattingAverage(), 220.0 / 1096.0);
    EXPECT_EQ(p.PitchingK(), 290);
    EXPECT_EQ(p.PitchingBB(), 100);
    // Asked again now that the pitching lines are filled, to show that the batting figure has not
    // moved.
    EXPECT_DOUBLE_EQ(p.BattingAverage(), 205.0 / 1090.0);
}

TEST(PlayerRecord, AverageWithoutAtBatsIsZero) {
    CPlayer p;
    p.setHits(1, 50);
    // Walks of 700 + 500 use up all 1200 plate appearances, leaving 0 at bats. The 50 hits make
    // the numerator nonzero, so a plain division would give infinity instead of 0.
    p.setBB(1, 700);
    p.setBB(2, 500);
    EXPECT_EQ(p.BattingAverage(), 0.0);
}

TEST(PlayerRecord, IndexesOutsideTheirRangesRaiseSubscriptOutOfRange) {
    CPlayer p;
    // Values just outside each range, on getters and setters alike: split lines refuse 0, 5 and
    // -1, MinorPlayingTime refuses 0 and 4, PosReduction refuses 0 and 10.
    const std::vector<std::function<void()>> calls = {
        [&] { p.Hits(0); },          [&] { p.setHits(5, 1); },         [&] { p.SF(-1); },
        [&] { p.MinorPlayingTime(4); }, [&] { p.setMinorPlayingTime(0, 1); }, [&] { p.PosReduction(10); },
        [&] { p.setPosReduction(0, 100); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            // Reached only when the call returned normally. The failure is not fatal, so the
            // remaining calls are still tried.
            ADD_FAILURE() << "call " << i << " did not fail";
        } catch (const corvane::Error& e) {
            EXPECT_EQ(e.number(), corvane::err::kSubscriptOutOfRange) << "call " << i;
        }
    }
}
