// The minor-league statistics run on the records fixture: hitters' and
// pitchers' passes, their MinorStats rows and the decision tables, with a
// fixed seed.
#include "season/simulate_minors.h"

#include <gtest/gtest.h>

#include "core/random2.h"
#include "platform/base/rounding.h"
#include "records/tests/records_fixture.h"
#include "sim/model/engine_tunables.h"

namespace {

using corvane::season::CSimulateMinors;
using corvane::Variant;

// Puts the records database, the simulation model and the random source into a known state before
// each test. Tests then add their own players with add, run a pass or a whole run, and read the
// result back from MinorStats and Player.
class MinorsTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before the model and the database are used further.
        if (HasFatalFailure()) return;
        // The model is shared by the whole process. It is reset before the changes below, and
        // again in TearDown so that they don't reach other tests.
        corvane::sim::resetSimModel();
        auto& t = corvane::sim::simModel().tunables;
        t.pitcherAvgWeight = t.batterAvgWeight = 1;
        t.adjustBB = t.adjustK = corvane::sim::Fixed4::fromReal(1);
        t.adjustHitIntoOut = t.adjustHitIntoOutReal = 1;
        t.startFatigueCost.fill(1.0);
        // Indexed by position: 2 is the catcher, the one position here whose start costs 1.5
        // instead of 1. The Rest check in the single hitter's test relies on the difference.
        t.startFatigueCost[2] = 1.5;
        t.singleThrottles.set(kYear, 200);
        t.doubleThrottles.set(kYear, 80);
        t.hrThrottles.set(kYear, 60);
        // A fixed seed makes each test's draws repeatable. Adding or reordering draws in the
        // simulator shifts the ones after them, so tests check ranges and sums, not exact
        // statistics.
        corvane::core::randomSource().seed(4242);
    }
    void TearDown() override {
        corvane::sim::resetSimModel();
        RecordsTest::TearDown();
    }
    // Adds a healthy minor leaguer. The UPDATE must follow addPlayer, since it changes the row
    // just made. Severity 0 is what lets the passes pick him; cls stays 0 for hitters.
    void add(std::int32_t id, std::int32_t team, std::int32_t pos, std::int32_t level, std::int32_t cls = 0) {
        addPlayer({id, team, "Farm", "Hand" + std::to_string(id), pos, level, cls, false, 21});
        exec("UPDATE Player SET PowerRating = 60, EnduranceRating = 70, Durability = 80, Rest = 1, "
             "InjurySeverity = 0 WHERE PlayerID = ?",
             {id});
    }
    std::int32_t rowsOf(std::int32_t id) {
        return scalar("SELECT COUNT(*) FROM MinorStats WHERE PlayerID = ?", {id}).toLong();
    }
    // The column name is joined into the SQL because a parameter can stand for a value but not for
    // a column. It expects the player to have a row, so callers whose player may have none ask
    // rowsOf first.
    double col(std::int32_t id, const std::string& c) {
        return scalar("SELECT " + c + " FROM MinorStats WHERE PlayerID = ?", {id}).toDouble();
    }
};

TEST_F(MinorsTest, LevelCodesAndIndexes) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1}, {-2, 2}, {-3, 3}};
    for (const auto& [code, index] : cases) {
        EXPECT_EQ(CSimulateMinors::levelIndex(code), index);
        EXPECT_EQ(CSimulateMinors::levelCode(index), code);
    }
    for (const std::int32_t other : {0, 2, -1, 4}) EXPECT_EQ(CSimulateMinors::levelIndex(other), 0) << other;
    // -2 is a valid level code but not an index, so passing a code where an index belongs gives 0
    // instead of a wrong level.
    for (const std::int32_t other : {0, 4, -2}) EXPECT_EQ(CSimulateMinors::levelCode(other), 0) << other;
}

TEST_F(MinorsTest, DecisionTablesAtTheirEdges) {
    CSimulateMinors m;
    // The decisions are drawn at random, so one call proves little. Over 400 draws, a wrong result
    // with a 1 percent chance would go unseen only about 2 times in 100 (0.99 to the 400th).
    const int kDraws = 400;
    int starterNoWin = 0, relieverBadNoWin = 0, relieverGoodNoLoss = 0;
    for (int i = 0; i < kDraws; ++i) {
        EXPECT_EQ(m.decideStarter(8, 0, 3), "N");
        EXPECT_EQ(m.decideStarter(1, 6, 1), "L");
        EXPECT_EQ(m.decideStarter(0, 9, 1), "L");  // no out counts as the first row
        starterNoWin += m.decideStarter(4, 0, 1) != "W";
        relieverBadNoWin += m.decideReliever(5.51) != "W";
        relieverGoodNoLoss += m.decideReliever(1.0) != "L";
    }
    EXPECT_EQ(starterNoWin, kDraws);
    EXPECT_EQ(relieverBadNoWin, kDraws);
    EXPECT_EQ(relieverGoodNoLoss, kDraws);
}

TEST_F(MinorsTest, CloserSaveChanceByRate) {
    CSimulateMinors m;
    // Rates are baserunners per 1000, and a band includes its upper end: 150 still saves 85
    // percent of the time, 151 only 70.
    const std::pair<std::int32_t, double> cases[] = {{0, 85}, {150, 85}, {151, 70}, {350, 50}, {400, 30},
                                                     {450, 15}, {500, 5}, {501, 1}};
    // At 20000 draws the standard deviation is at most about 0.35 points, so the 1.5 allowed below
    // rarely fails by chance, yet still tells the closest chances, 5 and 1, apart.
    const int kDraws = 20000;
    for (const auto& [rate, chance] : cases) {
        int saves = 0;
        for (int i = 0; i < kDraws; ++i) saves += m.rollCloserSave(rate);
        EXPECT_NEAR(100.0 * saves / kDraws, chance, 1.5) << rate;
    }
}

TEST_F(MinorsTest, StarterBattersByEndurance) {
    CSimulateMinors m;
    // Each case is a rating with the lowest and highest number of batters allowed. 40 and 50 share
    // one range, and a Null rating has a range of its own (26 to 33) instead of counting as a low
    // rating. The loop checks the bounds, not that both ends are reached.
    const std::tuple<Variant, std::int32_t, std::int32_t> cases[] = {
        {40, 13, 16}, {50, 13, 16}, {60, 20, 25}, {90, 32, 40}, {Variant(corvane::Null), 26, 33}};
    for (const auto& [rating, low, high] : cases) {
        for (int i = 0; i < 50; ++i) {
            const std::int32_t n = m.rollStarterBatters(rating);
            EXPECT_TRUE(n >= low && n <= high) << rating.toText() << ": " << n;
        }
    }
}

TEST_F(MinorsTest, SingleHitterGetsThirtyAtMostAndRunsAddUp) {
    add(60, 3, 2, -2);  // the only healthy hitter of team 3 at AA, a catcher
    CSimulateMinors m;
    m.loadLeagueAverages();
    m.simulateHitters(3, -2);
    ASSERT_EQ(rowsOf(60), 1);
    const double pa1 = col(60, "B_PA");
    EXPECT_TRUE(pa1 >= 28 && pa1 <= 30) << pa1;
    EXPECT_EQ(col(60, "Level"), -2);
    EXPECT_EQ(col(60, "YearNumber"), kYear);
    EXPECT_EQ(col(60, "P_BF"), 0);
    // Rest: durability less the catcher's start cost per four appearances.
    const double games = std::nearbyint(pa1 / 4);
    EXPECT_DOUBLE_EQ(scalar("SELECT Rest FROM Player WHERE PlayerID = 60").toDouble(), 80 - games * 1.5);
    // A second pass must add to the same row: the count stays 1 and the appearances grow by at
    // least another 28.
    m.simulateHitters(3, -2);
    ASSERT_EQ(rowsOf(60), 1);
    const double ab = col(60, "B_AB"), h = col(60, "B_Hits"), bb = col(60, "B_BB");
    EXPECT_GE(col(60, "B_PA"), pa1 + 28);
    EXPECT_EQ(ab, col(60, "B_PA") - bb);
    // A hit implies an at-bat, so the divisions below can't divide by zero.
    if (h > 0) {
        EXPECT_DOUBLE_EQ(col(60, "B_AVG"), h / ab);
        EXPECT_DOUBLE_EQ(col(60, "B_OBP"), (h + bb) / (ab + bb));
        EXPECT_DOUBLE_EQ(col(60, "B_OPS"), col(60, "B_OBP") + col(60, "B_SLG"));
    }
    EXPECT_GE(col(60, "B_TB"), h);
}

TEST_F(MinorsTest, StartersAtMostFiveAndOthersKeepTheirPitches) {
    // Seven healthy starters compete for five places; 77 is a reliever, 78 a closer, and 79 a
    // starter who gets hurt below.
    for (std::int32_t id = 70; id < 77; ++id) add(id, 4, 1, 1, 1);
    add(77, 4, 1, 1, 2);
    add(78, 4, 1, 1, 3);
    add(79, 4, 1, 1, 1);
    exec("UPDATE Player SET InjurySeverity = 3 WHERE PlayerID = 79");
    CSimulateMinors m;
    m.loadLeagueAverages();
    m.simulatePitchers(4, 1);
    int starters = 0, untouched = 0;
    for (std::int32_t id = 70; id < 77; ++id) {
        starters += rowsOf(id);
        // Adds 1 when the comparison holds. A starter left out must keep his 90 available pitches,
        // as the pass writes pitch counts just for those it used.
        if (rowsOf(id) == 0) untouched += scalar("SELECT AvailPitches FROM Player WHERE PlayerID = ?", {id}).toLong() == 90;
    }
    EXPECT_EQ(starters, 5);
    EXPECT_EQ(untouched, 2);
    EXPECT_EQ(rowsOf(77), 1);
    EXPECT_EQ(rowsOf(78), 1);
    EXPECT_EQ(rowsOf(79), 0);  // injured
    const double closerBF = col(78, "P_BF");
    EXPECT_TRUE(closerBF >= 15 && closerBF <= 18) << closerBF;  // 16 + 1d4-2
    const double outs = col(77, "P_OutsPitched");
    // Innings are outs / 3, kept as a fraction: 2 earned runs in 4 outs give 2 * 9 / (4 / 3) =
    // 13.5. With no outs there is nothing to divide by.
    if (outs > 0) {
        EXPECT_DOUBLE_EQ(col(77, "P_ERA"), col(77, "P_ER") * 9 / (outs / 3));
    }
    // A batter ends as at most one hit or walk, and this outing's outs come from the batters left,
    // so the sum can't exceed the batters faced.
    EXPECT_LE(col(77, "P_Hits") + col(77, "P_BB") + outs, col(77, "P_BF"));
}

TEST_F(MinorsTest, RunReportsProgressAndAddsToTheSeasonsRows) {
    add(80, 2, 6, -3);
    std::vector<std::string> texts;
    corvane::season::minorsHooks().setBusyText = [&](const std::string& t) { texts.push_back(t); };
    {
        CSimulateMinors run;
        run.simulateMinorsStats();
    }
    const double pa = col(80, "B_PA");
    EXPECT_GT(pa, 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Updating statistics.  100% Complete...");
    CSimulateMinors again;
    again.simulateMinorsStats();
    EXPECT_EQ(rowsOf(80), 1);
    EXPECT_GE(col(80, "B_PA"), pa + 5);
    // The hooks outlive the test, while the function set above refers to the local texts, so it is
    // removed before texts goes away.
    corvane::season::minorsHooks() = {};
}

TEST_F(MinorsTest, RunsFollowTheInjuriesWrittenBetweenThem) {
    add(81, 5, 8, 1);
    // Each call uses a new simulator and returns the season's total so far, not one run's share.
    // An injured player's total therefore stays exactly equal, and a healed one's grows.
    const auto run = [&] {
        CSimulateMinors m;
        m.simulateMinorsStats();
        return rowsOf(81) ? col(81, "B_PA") : 0.0;
    };
    const double healthy = run();
    EXPECT_GT(healthy, 0);
    exec("UPDATE Player SET InjurySeverity = 3 WHERE PlayerID = 81");
    EXPECT_EQ(run(), healthy);
    exec("UPDATE Player SET InjurySeverity = 0 WHERE PlayerID = 81");
    EXPECT_GT(run(), healthy);
}

// The league averages by level over the minor leaguers' split lines; the
// values of a line are set per player and type, both hands alike unless
// a hand is named.
class MinorAveragesTest : public MinorsTest {
protected:
    void SetUp() override {
        MinorsTest::SetUp();
        if (HasFatalFailure()) return;
        // AAA: batters 6 (the fixture's), 60 and 61; 61 is on no club's roster.
        add(60, 3, 7, 1);
        add(61, 0, 8, 1);
        // AA: pitcher 63, batter 64 with a Null in one hand's hits.
        add(63, 5, 1, -2, 1);
        add(64, 5, 4, -2);
        // A: a pitcher with no batting lines, so the level's first type is 2.
        add(65, 6, 1, -3, 2);
        // Lines are grouped by type, so without type 1 the pitcher's type 2 lines become the first
        // group of level A.
        exec("DELETE FROM SplitControlStats WHERE PlayerID = 65 AND Type = 1");
        using LineRow = std::tuple<std::int32_t, std::int32_t, Variant, Variant, double, double, double, double, double>;
        const LineRow lines[] = {
            // player, type, hits by hand 1 and 2, doubles, triples, hr, bb, k
            {6, 1, 100, 110, 20, 5, 10, 40, 100},       {60, 1, 120, 130, 20, 5, 10, 40, 100},
            {61, 1, 140, 150, 20, 5, 10, 40, 100},      {63, 1, 50, 60, 10, 2, 4, 20, 50},
            {64, 1, Variant(corvane::Null), 70, 10, 2, 4, 20, 50}, {63, 2, 80, 90, 15, 3, 7, 30, 60},
            {65, 2, 30, 40, 8, 1, 2, 25, 70},
        };
        for (const auto& [id, type, left, right, d, t, hr, bb, k] : lines) {
            // Each hand is a row of its own and counts once in the averages. Only the hits differ
            // between hands.
            for (std::int32_t hand = 1; hand <= 2; ++hand) {
                exec("UPDATE SplitControlStats SET Hits = ?, Doubles = ?, Triples = ?, hr = ?, BB = ?, K = ? "
                     "WHERE PlayerID = ? AND Type = ? AND Split = ?",
                     {hand == 1 ? left : right, d, t, hr, bb, k, id, type, hand});
            }
        }
    }
    struct Line {
        // Strikeouts come before walks here, while the table of lines in SetUp has walks first.
        // Swapping them compiles without a warning.
        std::int32_t hits, doubles, triples, hr, k, bb;
    };
    static Line of(const corvane::sim::CRatedPlayer& p) { return {p.Hits, p.Doubles, p.Triples, p.HR, p.K, p.BB}; }
    // A batters' line from the averages as the run scales them.
    static Line batters(double h, double d, double t, double hr, double k, double bb) {
        using corvane::whole;
        // Worked for AAA: 125 hits become 143.75, so 144; 20 doubles 22; 100 strikeouts 98; 40
        // walks 42. Pitchers' averages are rounded without these factors.
        return {whole(1.15 * h), whole(1.1 * d), whole(t), whole(hr), whole(0.98 * k), whole(1.05 * bb)};
    }
    void expectLevel(const CSimulateMinors& m, std::int32_t index, const Line& batter, const Line& pitcher,
                     const std::string& what) {
        const Line b = of(m.averageBatter(index)), p = of(m.averagePitcher(index));
        // Pairs hold pointers so that the message below can tell batters from pitchers by address.
        const std::pair<const Line*, const Line*> pairs[] = {{&b, &batter}, {&p, &pitcher}};
        for (const auto& [got, want] : pairs) {
            EXPECT_EQ(std::tie(got->hits, got->doubles, got->triples, got->hr, got->k, got->bb),
                      std::tie(want->hits, want->doubles, want->triples, want->hr, want->k, want->bb))
                << what << ", level " << index << (got == &b ? " batters" : " pitchers");
        }
    }
    // The line expected for pitchers when a level has no second type of split line.
    static constexpr Line kDefaultPitcher{70, 30, 5, 20, 50, 80};
};

// AAA hits average (100 + 110 + 120 + 130 + 140 + 150) / 6 = 125. At AA, pitcher 63's type 1 lines
// count among the batters, and the Null drops out: (50 + 60 + 70) / 3 = 60, while the other
// columns average four rows.
TEST_F(MinorAveragesTest, EveryMinorLeaguerByLevelThenType) {
    CSimulateMinors m;
    m.loadLeagueAverages();
    // The unrostered 61 counts; the major leaguers and free agents do not.
    expectLevel(m, 1, batters(125, 20, 5, 10, 100, 40), kDefaultPitcher, "AAA");
    // The Null leaves the hits' count, not the others'.
    expectLevel(m, 2, batters(60, 10, 2, 4, 50, 20), {85, 15, 3, 7, 60, 30}, "AA");
    // A level's first type makes its batters' line, whatever its number.
    expectLevel(m, 3, batters(35, 8, 1, 2, 70, 25), kDefaultPitcher, "A");
}

TEST_F(MinorAveragesTest, FollowTheLevelsWrittenBetweenRuns) {
    {
        // Loads the averages before anything changes, so a later simulator that reused them would
        // fail the cases below.
        CSimulateMinors first;
        first.loadLeagueAverages();
    }
    struct Case {
        const char* what;
        const char* sql;
        std::int32_t index;
        Line batter, pitcher;
    };
    // Each case adds to the ones before.
    const Case cases[] = {
        {"61 called up", "UPDATE Player SET PlayLevel = 2 WHERE PlayerID = 61", 1, batters(115, 20, 5, 10, 100, 40),
         kDefaultPitcher},
        // The fixture's lines of 5: hits 101 and 102, doubles 21 and 22, and so on.
        {"5 sent down to AAA", "UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 5", 1,
         batters(663.0 / 6, 123.0 / 6, 27.0 / 6, 63.0 / 6, 583.0 / 6, 263.0 / 6), kDefaultPitcher},
        {"65 moved to AA", "UPDATE Player SET PlayLevel = -2 WHERE PlayerID = 65", 3, {60, 30, 5, 12, 90, 45},
         kDefaultPitcher},
        {"65 counted at AA", "", 2, batters(60, 10, 2, 4, 50, 20), {60, 12, 2, 4, 65, 28}},  // halves to even
        {"60's hits written", "UPDATE SplitControlStats SET Hits = 200 WHERE PlayerID = 60 AND Split = 2", 1,
         batters(733.0 / 6, 123.0 / 6, 27.0 / 6, 63.0 / 6, 583.0 / 6, 263.0 / 6), kDefaultPitcher},
        // The database's avg counts a text as 0.
        {"a text among 60's hits", "UPDATE SplitControlStats SET Hits = 'n/a' WHERE PlayerID = 60 AND Split = 1", 1,
         batters(613.0 / 6, 123.0 / 6, 27.0 / 6, 63.0 / 6, 583.0 / 6, 263.0 / 6), kDefaultPitcher},
    };
    for (const Case& c : cases) {
        // An empty statement checks another level after the previous case's change.
        if (*c.sql) exec(c.sql);
        CSimulateMinors m;
        m.loadLeagueAverages();
        expectLevel(m, c.index, c.batter, c.pitcher, c.what);
    }
}

TEST_F(MinorAveragesTest, RunWritesWhatItsStepsTakenAloneWrite) {
    const auto tables = [&] {
        std::vector<std::string> rows;
        // Ordering by rowid makes the comparison cover the order in which rows were added, not
        // just their contents.
        for (const char* sql : {"SELECT * FROM MinorStats ORDER BY rowid",
                                "SELECT PlayerID, Rest, AvailPitches FROM Player ORDER BY PlayerID"}) {
            auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                std::string row;
                for (int c = 0; c < rs->fieldCount(); ++c) row += rs->getValue(c).toText() + "|";
                rows.push_back(row);
            }
            rs->Close();
        }
        return rows;
    };
    // Even ids are hitters at A, odd ids pitchers at AAA, spread over clubs 2 to 4. The three
    // pitchers cover each class: 67 is a reliever, 69 a starter and 71 a closer.
    for (std::int32_t id = 66; id < 72; ++id) add(id, 2 + id % 3, id % 2 ? 1 : 2 + id % 7, id % 2 ? 1 : -3, 1 + id % 3);
    // Reliever 67 of club 3 has a second club row: both rosters pitch him, and
    // each outing goes to his first club row's club.
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (67, 6)");
    // Neither a Null severity nor a hurt one is healthy.
    add(72, 4, 6, -2);
    add(73, 4, 1, -2, 2);
    exec("UPDATE Player SET InjurySeverity = NULL WHERE PlayerID = 72");
    exec("UPDATE Player SET InjurySeverity = 2 WHERE PlayerID = 73");
    // Opened after the players are set up, so the rollback undoes the run's writes but keeps the
    // players, and both ways start from the same tables.
    db().BeginTrans();
    corvane::core::randomSource().seed(77);
    {
        CSimulateMinors run;
        run.simulateMinorsStats();
    }
    const std::vector<std::string> byRun = tables();
    EXPECT_EQ(rowsOf(72) + rowsOf(73), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MinorStats WHERE PlayerID = 67 AND TeamID = 3").toLong(), 1);
    EXPECT_EQ(rowsOf(67), 1);
    EXPECT_GE(scalar("SELECT P_BF FROM MinorStats WHERE PlayerID = 67").toLong(), 2 * (20 - 3));  // two outings
    db().Rollback();
    // Shows that the run did write something and that the rollback took it away; otherwise the
    // final comparison would mean little.
    ASSERT_NE(byRun, tables());
    corvane::core::randomSource().seed(77);
    CSimulateMinors steps;
    steps.loadLeagueAverages();
    // Steps share one random source, so the order matters: club by club, AAA to A, hitters before
    // pitchers. Another order would give players different draws and add rows in a different
    // sequence.
    for (std::int32_t team = 1; team <= kTeams; ++team) {
        for (const std::int32_t level : {1, -2, -3}) {
            steps.simulateHitters(team, level);
            steps.simulatePitchers(team, level);
        }
    }
    // Read while steps still exists: a step taken alone writes its rests and pitch counts when it
    // ends, not when the simulator is destroyed.
    EXPECT_EQ(tables(), byRun);
}

}  // namespace
