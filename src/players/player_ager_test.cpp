#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "players/tests/ager_test_support.h"
#include "players/player_ager.h"
#include "records/player.h"
#include "sim/model/engine_tunables.h"

namespace corvane::players {
namespace {

using records::CPlayer;
using testing::AgerTest;

// Fixture players: 1 a starting pitcher, 5 a catcher.
constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kBatter = 5;

// ---- The aging-roll table -------------------------------------------------

TEST_F(AgerTest, SourceRowsFillTheAgesAndTheLastRowStandsForTheOldest) {
    // 30 rows: row i holds pitch dice "1d<i>" and factors 1 + i / 10000.
    useAgingRows(30, [](int i) { return 1 + i / 10000.0; });
    CPlayerAger ager;
    ager.loadAgingRolls();
    EXPECT_TRUE(ager.agingRollsLoaded());
    for (int age = 17; age <= 50; ++age) {
        const int row = std::min(age, 43) - 16;  // the 27th row from 43 on
        const AgingRollRow& r = ager.agingRow(age);
        EXPECT_EQ(r.pitches.sides, row) << age;
        EXPECT_EQ(r.factor[agehR], sim::Fixed4::fromRaw(10000 + row)) << age;
        EXPECT_EQ(r.roll[age1B], (core::ParsedDice{2, 3, 0, 0, 0})) << age;
        EXPECT_EQ(r.adjust[age1B], core::ParsedDice{}) << "an empty text is no dice";
        EXPECT_EQ(r.adjust[age2B], core::ParsedDice{}) << "Null is no dice";
    }
    EXPECT_EQ(ager.agingRow(60).pitches.sides, 27);
    EXPECT_EQ(ager.agingRow(12).pitches.sides, 1);
}

TEST_F(AgerTest, AgingTablesNeedTwentySevenRowsAndEveryFactor) {
    useAgingRows(26, [](int) { return 1.0; });
    CPlayerAger short26;
    EXPECT_EQ(corvane::test::errorOf([&] { short26.loadAgingRolls(); }), dao::errnum::kNoCurrentRecord);

    useAgingRows(27, [](int) { return 1.0; }, true);
    CPlayerAger nullFactor;
    EXPECT_EQ(corvane::test::errorOf([&] { nullFactor.loadAgingRolls(); }), corvane::err::kInvalidUseOfNull);
}

TEST_F(AgerTest, ShippedFactorsDescribeARealCareerArc) {
    CPlayerAger ager;
    ager.loadAgingRolls();
    // Home-run power grows into the mid-twenties and fades in the thirties;
    // walks come with experience; triples (speed) fade from the start.
    EXPECT_GT(ager.agingRow(24).factor[agehR], sim::Fixed4::fromReal(1));
    EXPECT_LT(ager.agingRow(34).factor[agehR], sim::Fixed4::fromReal(1));
    EXPECT_GT(ager.agingRow(27).factor[ageBB], sim::Fixed4::fromReal(1));
    EXPECT_LT(ager.agingRow(30).factor[age3B], sim::Fixed4::fromReal(1));
    for (int age = 17; age <= 50; ++age) {
        EXPECT_GE(ager.agingRow(age).pitches.count, 1) << age;
    }
}

// ---- Range tables -----------------------------------------------------------

TEST_F(AgerTest, CareerAgeRollsFollowTheShippedDistributions) {
    CPlayerAger ager;
    ager.loadAgingRangeTables();
    std::multiset<int> peaks, declines, cliffs;
    for (int i = 0; i < 2000; ++i) {
        peaks.insert(ager.rollPeakAge());
        declines.insert(ager.rollDeclineAge());
        cliffs.insert(ager.rollCliffAge());
    }
    auto median = [](const std::multiset<int>& s) { return *std::next(s.begin(), s.size() / 2); };
    EXPECT_NEAR(median(peaks), 27.5, 1.5);
    EXPECT_NEAR(median(declines), 31, 1);
    EXPECT_NEAR(median(cliffs), 33.5, 1.5);
    EXPECT_GE(*peaks.begin(), 21);
    EXPECT_LE(*cliffs.rbegin(), 42);
    const auto past40 = std::count_if(cliffs.begin(), cliffs.end(), [](int a) { return a > 40; });
    EXPECT_LT(past40, 100) << "few careers last past 40";
}

TEST_F(AgerTest, RollsRoundTheAgeAndAnUncoveredDrawGivesZero) {
    useSettings(R"(<CORVANE><PEAK_AGE RangeMin="1" RangeMax="50" age="26.5"/>
                   <OPTIMAL_LEVEL RangeMin="0" RangeMax="3" optimal_level="2"/></CORVANE>)");
    CPlayerAger ager;
    ager.loadAgingRangeTables();
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(ager.rollPeakAge());
    EXPECT_EQ(seen, (std::set<int>{0, 26})) << "26.5 rounds to even; draws 51 to 100 find no range";
    EXPECT_EQ(ager.rollDeclineAge(), 0);
    EXPECT_EQ(ager.lookupOptimalLevel(3), 2);
    EXPECT_EQ(ager.lookupOptimalLevel(4), 0);
}

TEST_F(AgerTest, PhaseCodeFromTheLevelAgainstTheOptimalOne) {
    CPlayerAger ager;
    ager.loadAgingRangeTables();
    // Shipped optimal levels: majors up to 4 years before the peak, AAA at 5
    // and 6, AA at 7 and 8, A beyond.
    struct Case {
        std::int32_t level, stored, peak, decline, phase;
    };
    const Case cases[] = {
        {2, 24, 28, 31, phaseOptimalEarly},  // 4 years to go, in the majors
        {2, 28, 28, 31, phaseOptimalLate},   {2, 33, 28, 31, phaseOptimalLate},
        {-3, 19, 28, 31, phaseOptimalEarly}, // 9 years to go, in A ball
        {1, 19, 28, 31, phaseEarlyOff},      {1, 32, 28, 31, phasePastDecline},
        {1, 29, 28, 31, phaseNeutral},       {1, 27, 28, 31, phaseNeutral},  // working age = peak
        {1, 30, 28, 31, phaseNeutral},       // working age = decline
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ager.phaseCode(c.level, c.stored, c.stored + 1, c.peak, c.decline), c.phase)
            << "level " << c.level << " stored age " << c.stored;
    }
}

// ---- Fictional outcome ratings ----------------------------------------------

class FictionalTest : public AgerTest {
protected:
    void SetUp() override {
        AgerTest::SetUp();
        if (HasFatalFailure()) return;
        useSettings(unitInfluence());
        ager_.loadAgingRangeTables();
    }

    // Ages split 1 of one stat many times from the same start: the changes seen.
    std::set<int> changes(std::int32_t id, std::int32_t stat, std::int32_t chance, std::int32_t phase) {
        std::set<int> seen;
        const CPlayer start = working(id);
        const int index = start.PrimaryPos() == 1 ? 3 : 1;
        auto get = [&](const CPlayer& q) {
            switch (stat) {
                case age1B: return q.Hits(index);
                case age2B: return q.Doubles(index);
                case age3B: return q.Triples(index);
                case agehR: return q.HR(index);
                case ageBB: return q.BB(index);
                default: return q.K(index);
            }
        };
        for (int i = 0; i < 200; ++i) {
            CPlayer p = start;
            ager_.ageRating(p, stat, chance, 1, phase);
            seen.insert(get(p) - get(start));
        }
        return seen;
    }

    CPlayerAger ager_;
};

TEST_F(FictionalTest, ChanceDecidesTheDirectionAndWhatBetterMeans) {
    // At the peak, past 22 and in phase 0 the chance is the value passed.
    store(kBatter, 28, 28, 31, 35);
    store(kPitcher, 28, 28, 31, 35);
    struct Case {
        std::int32_t id, stat, chance;
        int sign;  // of every change
    };
    const Case cases[] = {
        {kBatter, age1B, 101, +1}, {kBatter, age1B, 1, -1},  {kBatter, ageK, 101, -1}, {kBatter, ageK, 1, +1},
        {kBatter, ageBB, 101, +1}, {kPitcher, age1B, 101, -1}, {kPitcher, age2B, 101, -1},
        {kPitcher, agehR, 101, -1}, {kPitcher, ageBB, 101, -1}, {kPitcher, ageK, 101, +1}, {kPitcher, ageK, 1, -1},
    };
    for (const Case& c : cases) {
        const auto seen = changes(c.id, c.stat, c.chance, phaseNeutral);
        for (int d : seen) EXPECT_EQ(d > 0 ? 1 : -1, c.sign) << "player " << c.id << " stat " << c.stat;
    }
}

TEST_F(FictionalTest, AgeCurveStopsAtTheCliff) {
    // Chance 101 always improves at the cliff itself; one year past it the
    // chance is 0 and the rating always declines.
    store(kBatter, 34, 26, 30, 34);
    for (int d : changes(kBatter, age1B, 101, phaseNeutral)) EXPECT_GT(d, 0);
    store(kBatter, 35, 26, 30, 34);
    for (int d : changes(kBatter, age1B, 101, phaseNeutral)) EXPECT_LT(d, 0);
}

TEST_F(FictionalTest, YoungMinorLeaguersGrowWhateverTheirPhase) {
    // With chance 0 at the peak: at 22 in the minors the bonus of 5 to 35
    // gives growth about a fifth of the time even in the worst phase; at 23,
    // or at 22 in the majors, phase 1 takes 25 to 50 off and nobody grows.
    struct Case {
        std::int32_t age, level;
        bool grows;
    };
    for (const Case c : {Case{22, 1, true}, Case{23, 1, false}, Case{22, 2, false}}) {
        store(kBatter, c.age, c.age, c.age + 4, c.age + 8, c.level);
        const CPlayer start = working(kBatter);
        int grew = 0;
        for (int i = 0; i < 400; ++i) {
            CPlayer p = start;
            ager_.ageRating(p, age1B, 0, 1, phasePastDecline);
            grew += p.Hits(1) > start.Hits(1);
        }
        if (c.grows) {
            EXPECT_GT(grew, 40) << c.age;
            EXPECT_LT(grew, 130) << c.age;
        } else {
            EXPECT_EQ(grew, 0) << c.age << " level " << c.level;
        }
    }
}

TEST_F(FictionalTest, TriplesAndHomeRunsOfABatterMoveWithinLimits) {
    store(kBatter, 28, 28, 31, 35);
    // Triples 8 gain at most a quarter (2); triples 1 gain nothing.
    exec("UPDATE SplitControlStats SET Triples = 8 WHERE PlayerID = ? AND Split = 1", {kBatter});
    auto gains = changes(kBatter, age3B, 101, phaseNeutral);
    EXPECT_EQ(*gains.rbegin(), 2);
    exec("UPDATE SplitControlStats SET Triples = 1 WHERE PlayerID = ? AND Split = 1", {kBatter});
    EXPECT_EQ(changes(kBatter, age3B, 101, phaseNeutral), std::set<int>{0});
    // A pitcher's triples allowed are not limited.
    store(kPitcher, 28, 28, 31, 35);
    exec("UPDATE SplitControlStats SET Triples = 8 WHERE PlayerID = ? AND Type = 2 AND Split = 1", {kPitcher});
    EXPECT_EQ(*changes(kPitcher, age3B, 1, phaseNeutral).rbegin(), 4);

    // Home runs move by at most 10 (sizes of 11 per dice point: 11 to 55).
    useSettings(R"(<CORVANE><INFLUENCE_AGINGMODEL RangeMin="0" RangeMax="200" ageHR="11"/></CORVANE>)");
    ager_.loadAgingRangeTables();
    exec("UPDATE SplitControlStats SET hr = 40, Hits = 400 WHERE PlayerID = ? AND Split = 1", {kBatter});
    EXPECT_EQ(changes(kBatter, agehR, 101, phaseNeutral), std::set<int>{10});
    EXPECT_EQ(changes(kBatter, agehR, 1, phaseNeutral), std::set<int>{-10});
}

TEST_F(FictionalTest, HomeRunsOverTheSeasonsCeilingBecomeSingles) {
    // No home-run change, so that only the ceiling acts: a line of 10,000
    // hits whose home runs are exactly the ceiling's share keeps them; one
    // more home run is cut back and adds 0.65 singles (rounded: 1).
    useSettings(R"(<CORVANE><INFLUENCE_AGINGMODEL RangeMin="0" RangeMax="200" ageHR="0"/></CORVANE>)");
    ager_.loadAgingRangeTables();
    store(kBatter, 28, 28, 31, 35);
    const std::int32_t atCeiling = static_cast<std::int32_t>(sim::getHRThrottleMaxPct().raw());
    ASSERT_GT(atCeiling, 100);
    struct Case {
        std::int32_t hr;
        std::int32_t hrAfter, hitsChange;
    };
    for (const Case c : {Case{atCeiling, atCeiling, 0}, Case{atCeiling + 1, atCeiling, 1},
                         Case{atCeiling + 3, atCeiling, 2}}) {
        CPlayer p = working(kBatter);
        p.setDoubles(1, 1);
        p.setTriples(1, 1);
        p.setHR(1, c.hr);
        p.setHits(1, 10000 - 2 - c.hr);
        const std::int32_t hits = p.Hits(1);
        ager_.ageRating(p, agehR, 101, 1, phaseNeutral);
        EXPECT_EQ(p.HR(1), c.hrAfter) << c.hr;
        EXPECT_EQ(p.Hits(1) - hits, c.hitsChange) << c.hr;
    }
}

TEST_F(FictionalTest, PitchStaminaGrowsToTwentyEightAndNeverFallsBelowFifteen) {
    CPlayerAger ager;  // shipped aging rolls
    CPlayer p = load(kPitcher);
    struct Case {
        std::int32_t workingAge, pitches;
        int sign;
    };
    for (const Case c : {Case{28, 100, +1}, Case{29, 100, -1}, Case{40, 16, -1}, Case{45, 15, 0}}) {
        for (int i = 0; i < 50; ++i) {
            p.setAge(c.workingAge);
            p.setPitches(c.pitches);
            ager.ageRating(p, agePitches, 0, 0, phaseNeutral);
            if (c.sign > 0) {
                EXPECT_GT(p.Pitches(), c.pitches);
            } else if (c.sign < 0) {
                EXPECT_LT(p.Pitches(), c.pitches);
            }
            EXPECT_GE(p.Pitches(), CPlayerAger::kMinPitches);
        }
    }
}

// ---- Physical ratings and potential -----------------------------------------

TEST_F(AgerTest, PhysicalRatingsWearFromTwentyEight) {
    CPlayerAger ager;
    const CPlayer start = load(kBatter);  // speed 50, range 52, hands 53, arm 51, durability 54
    auto age = [&](std::int32_t workingAge) {
        CPlayer p = start;
        p.setAge(workingAge);
        for (std::int32_t r : {age_ARM, age_HANDS, age_RANGE, age_SPEED, age_DURABILITY}) ager.ageSubjectiveRating(p, r);
        return p;
    };
    for (int i = 0; i < 100; ++i) {
        const CPlayer at27 = age(27);
        EXPECT_EQ(std::make_tuple(at27.Speed(), at27.Range(), at27.Hands(), at27.Arm(), at27.Durability()),
                  std::make_tuple(50, 52, 53, 51, 54));
        for (std::int32_t a : {31, 32}) {
            // Every rating declines; range and hands may lose 0.
            const CPlayer p = age(a);
            EXPECT_LT(p.Speed(), 50);
            EXPECT_LT(p.Arm(), 51);
            EXPECT_LT(p.Durability(), 54);
            EXPECT_LE(p.Range(), 52);
            EXPECT_LE(p.Hands(), 53);
        }
        const CPlayer at37 = age(37);
        EXPECT_GE(50 - at37.Speed(), 4);
        EXPECT_LE(50 - at37.Speed(), 8);
    }
    int slower = 0;
    for (int i = 0; i < 400; ++i) slower += age(29).Speed() < 50;
    EXPECT_NEAR(slower, 200, 45) << "from 28 to 30 a rating declines on a draw of 50 or less";
}

TEST_F(AgerTest, PotentialFollowsTheCareerAndStaysWithinItsScale) {
    CPlayerAger ager;
    store(kBatter, 34, 27, 31, 34);
    CPlayer p = working(kBatter);  // one year past his cliff
    p.setImprovementSeed(90);
    ager.ageSubjectiveRating(p, age_POTENTIAL);
    EXPECT_EQ(p.ImprovementSeed(), 1);

    // At the peak exactly nothing moves; past it the potential only falls.
    for (const auto& [stored, mayFall] : {std::pair{26, false}, std::pair{29, true}}) {
        store(kBatter, stored, 27, 31, 34);
        for (int i = 0; i < 50; ++i) {
            CPlayer q = working(kBatter);
            q.setImprovementSeed(60);
            ager.ageSubjectiveRating(q, age_POTENTIAL);
            EXPECT_LE(q.ImprovementSeed(), 60) << stored;
            if (!mayFall) {
                EXPECT_EQ(q.ImprovementSeed(), 60);
            }
        }
    }
    // A historical player of 36 or more never gains; nobody leaves 1..100.
    exec("UPDATE Player SET SpareTextField1 = 'realpl01' WHERE PlayerID = ?", {kBatter});
    CPlayer real = load(kBatter);
    ASSERT_TRUE(real.IsRealPlayer());
    for (int i = 0; i < 200; ++i) {
        for (const auto& [age, seed] : {std::pair{36, 50}, std::pair{19, 100}, std::pair{45, 2}}) {
            CPlayer q = real;
            q.setAge(age);
            q.setImprovementSeed(seed);
            ager.ageSubjectiveRating(q, age_POTENTIAL);
            if (age >= 36) {
                EXPECT_LE(q.ImprovementSeed(), seed);
            }
            EXPECT_GE(q.ImprovementSeed(), 1);
            EXPECT_LE(q.ImprovementSeed(), 100);
        }
    }
}

// ---- The real-career path --------------------------------------------------------

class RealCareerTest : public AgerTest {
protected:
    void SetUp() override {
        AgerTest::SetUp();
        if (HasFatalFailure()) return;
        hist_ = dao::createDatabase((folder_.path() / "history.db").string());
        hist_->Execute("CREATE TABLE tbCorvaneBatters (PlayerID TEXT(20), YearID LONG, srcAB LONG, srcH LONG, "
                       "src2B LONG, src3B LONG, srcHR LONG, srcBB LONG, srcSO LONG, srcSH LONG, srcSF LONG)");
        hist_->Execute("CREATE TABLE tbCorvanePitchers (PlayerID TEXT(20), YearID LONG, srcG LONG, srcGS LONG, "
                       "srcIPOuts LONG, srcH LONG, srcHR LONG, srcBB LONG, srcSO LONG)");
        // 600 PA: 90 singles, 30 doubles, 6 triples, 24 home runs, 60 walks,
        // 120 strikeouts per 600. The quote in the id must not matter.
        hist_->Execute("INSERT INTO tbCorvaneBatters VALUES ('o''real01', 2005, 540, 150, 30, 6, 24, 60, 120, 0, 0)");
        hist_->Execute("INSERT INTO tbCorvaneBatters VALUES ('o''real01', 2004, 540, 150, 30, 6, 24, 60, 120, 0, 0)");
        hist_->Execute("INSERT INTO tbCorvanePitchers VALUES ('arm01', 2005, 30, 30, 600, 180, 20, 60, 120)");
        exec("UPDATE Player SET SpareTextField1 = 'o''real01' WHERE PlayerID = ?", {kBatter});
        exec("UPDATE Player SET SpareTextField1 = 'arm01' WHERE PlayerID = ?", {kPitcher});
    }
    std::shared_ptr<dao::Database> hist_;
};

TEST_F(RealCareerTest, RealSeasonOfTheAssociationsYear) {
    CPlayerAger ager(hist_);
    EXPECT_EQ(ager.getRealSeasonRating(kBatter, age1B, 2), 90);
    EXPECT_EQ(ager.getRealSeasonRating(kBatter, ageK, 2), 120);
    EXPECT_EQ(ager.getRealSeasonRating(kPitcher, age1B, 1), 88);
    EXPECT_EQ(ager.getRealSeasonRating(kPitcher, ageK, 1), 86);
    // Only primary position 1 reads the pitching table.
    EXPECT_EQ(ager.getRealSeasonRating(kPitcher, age1B, 2), 0);
    EXPECT_EQ(ager.getRealSeasonRating(kBatter, agePitches, 2), 0);
    // A player absent in that year, or no historical database: nothing.
    exec("UPDATE Player SET SpareTextField1 = 'nobody01' WHERE PlayerID = ?", {kBatter});
    EXPECT_EQ(ager.getRealSeasonRating(kBatter, age1B, 2), 0);
    CPlayerAger without(nullptr);
    EXPECT_EQ(without.getRealSeasonRating(kPitcher, age1B, 1), 0);
}

TEST_F(RealCareerTest, SeasonsPastTheLastHistoricalYearGiveNothing) {
    hist_->Execute("DELETE FROM tbCorvaneBatters WHERE YearID = 2005");
    CPlayerAger ager(hist_);
    // The last year is 2004 now; the association plays 2005.
    EXPECT_EQ(ager.getRealSeasonRating(kPitcher, age1B, 1), 0);
    exec("UPDATE World SET CurrentYear = 2004");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    core::createAssocCache();  // the last year was kept for the association
    EXPECT_EQ(ager.getRealSeasonRating(kBatter, age1B, 2), 90) << "the last year itself still counts";
}

TEST_F(RealCareerTest, FactorsApplyOnTheDrawAndPullTowardTheRealSeason) {
    // Every factor 1.1; a potential of 100 lets every growth through.
    useAgingRows(27, [](int) { return 1.1; });
    CPlayerAger ager(hist_);
    ager.loadAgingRolls();
    CPlayer batter = working(kBatter);  // singles 101 on split 1, age 26
    batter.setImprovementSeed(100);
    ager.ageRealRating(batter, age1B, 1);
    EXPECT_EQ(batter.Hits(1), 97) << "101 x 1.1 = 111, then (2 x 90 + 111) / 3";
    ager.ageRealRating(batter, ageK, 1);
    EXPECT_EQ(batter.K(1), 107) << "strikeouts: 91 x 0.9 = 82, then (2 x 120 + 82) / 3";
    CPlayer pitcher = working(kPitcher);  // singles allowed 103 on split 3
    pitcher.setImprovementSeed(100);
    ager.ageRealRating(pitcher, age1B, 1);
    EXPECT_EQ(pitcher.Hits(3), 90) << "103 x 0.9 = 93, then (2 x 88 + 93) / 3";

    // A factor of exactly 1 keeps the rating, without a blend.
    useAgingRows(27, [](int) { return 1.0; });
    CPlayerAger flat(hist_);
    CPlayer same = working(kBatter);
    same.setImprovementSeed(100);
    flat.ageRealRating(same, age1B, 1);
    EXPECT_EQ(same.Hits(1), 101);

    // A decline below 1 event stops at 1.
    useAgingRows(27, [](int) { return 0.0001; });
    CPlayerAger steep(nullptr);
    for (int i = 0; i < 100; ++i) {
        CPlayer p = working(kBatter);
        p.setImprovementSeed(1);
        steep.ageRealRating(p, age2B, 1);
        EXPECT_GE(p.Doubles(1), 1);
    }
}

TEST_F(RealCareerTest, PotentialWastesAtEveryStepPastTheThreshold) {
    useAgingRows(27, [](int) { return 1.0; });
    CPlayerAger ager(hist_);
    struct Case {
        std::int32_t id, age, velocity, seedAfter;
    };
    // A batter of 29 with potential 50 and durability 80: 40, 32, 26, 21,
    // 17, 14, 11, 9, 7, 6, 5, 4. Pitchers keep theirs to 31, hard
    // throwers to 32.
    for (const Case c : {Case{kBatter, 29, 0, 4}, Case{kBatter, 28, 0, 50}, Case{kPitcher, 31, 0, 50},
                         Case{kPitcher, 32, 79, 4}, Case{kPitcher, 32, 80, 50}}) {
        exec("UPDATE Player SET VelocityRating = ? WHERE PlayerID = ?", {c.velocity, c.id});
        CPlayer p = load(c.id);
        p.setAge(c.age);
        p.setImprovementSeed(50);
        p.setDurability(80);
        for (std::int32_t stat = age1B; stat <= ageK; ++stat) {
            for (std::int32_t split = 1; split <= 2; ++split) ager.ageRealRating(p, stat, split);
        }
        EXPECT_EQ(p.ImprovementSeed(), c.seedAfter) << "player " << c.id << " age " << c.age;
    }
}

// ---- The yearly driver ---------------------------------------------------------------

TEST_F(AgerTest, DriverKeepsOrAdvancesTheStoredAge) {
    // Stored 33 with the cliff at 33: the rules see 34, one past the cliff.
    store(kBatter, 33, 27, 31, 33);
    exec("UPDATE Player SET ImprovementSeed = 70 WHERE PlayerID = ?", {kBatter});
    CPlayerAger ager;
    ager.ageAllPlayers(0, false, kBatter);
    EXPECT_EQ(column(kBatter, "Age"), 33);
    EXPECT_EQ(column(kBatter, "ImprovementSeed"), 1);
    ager.ageAllPlayers(1, false, kBatter);
    EXPECT_EQ(column(kBatter, "Age"), 34);
}

TEST_F(AgerTest, DriverSelectsActivePlayersOnly) {
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 6");
    exec("UPDATE Player SET Retired = True WHERE PlayerID = 7");
    CPlayerAger ager;
    ager.ageAllPlayers(1, true, 0);
    EXPECT_EQ(column(6, "Age"), 22) << "a scrub is left out";
    EXPECT_EQ(column(7, "Age"), 31) << "retired";
    EXPECT_EQ(column(5, "Age"), 28);
    EXPECT_EQ(column(12, "Age"), 36);
    ager.ageAllPlayers(1, false, 7);
    EXPECT_EQ(column(7, "Age"), 31) << "a retired player's id selects nobody";
    ager.ageAllPlayers(1, false, 0);
    EXPECT_EQ(column(6, "Age"), 23);
}

TEST_F(AgerTest, PlateauKeepsOutcomesAndStaminaWhilePhysicalRatingsWear) {
    // Stored ages 30 to 38 lie on the plateau; the rules see 38 (speed
    // always loses 4 to 8).
    store(kPitcher, 37, 30, 38, 40);
    auto lines = [&] {
        return scalar("SELECT Sum(Hits) || ',' || Sum(Doubles) || ',' || Sum(Triples) || ',' || Sum(hr) || ',' || "
                      "Sum(BB) || ',' || Sum(K) FROM SplitControlStats WHERE PlayerID = ?",
                      {kPitcher})
            .toText();
    };
    const std::string before = lines();
    CPlayerAger ager;
    ager.ageAllPlayers(1, false, kPitcher);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(column(kPitcher, "Pitches"), 100);
    EXPECT_EQ(column(kPitcher, "AvailPitches"), 100);
    const std::int32_t lost = 50 - column(kPitcher, "speed");
    EXPECT_GE(lost, 4);
    EXPECT_LE(lost, 8);

    // Off the plateau the lines and the stamina move and are saved.
    store(kPitcher, 23, 30, 38, 40);
    ager.ageAllPlayers(1, false, kPitcher);
    EXPECT_NE(lines(), before);
    EXPECT_GT(column(kPitcher, "Pitches"), 100);
    EXPECT_EQ(column(kPitcher, "AvailPitches"), column(kPitcher, "Pitches"));
}

}  // namespace
}  // namespace corvane::players
