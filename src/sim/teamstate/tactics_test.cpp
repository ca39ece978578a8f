/*
 * Puts hand-made game situations before CManagerAI and checks what it decides, mostly by asking
 * the same question many times and comparing the share of yes answers with a range. The fixtures
 * build on each other: TacticsTest makes the two teams, BuntTest lets the visitors' pitcher bat,
 * WalkTest sets up the hitters due next, and DefenceTest rebuilds the home team for each try.
 * Tunables, game orders and the random source are shared by the whole program, so a test that
 * changes them affects later decisions. The last part plays thousands of simplified games in which
 * the managers are asked in a fixed order, and checks the rates per team and game.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "records/record_types.h"
#include "sim/model/count_codes.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/year_tables.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/teamstate/tests/teamstate_test_support.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {
namespace {

using testing::TestTeamIds;
using testing::testPlayerId;

// With 2000 tries a share near one half varies by about 0.011 (one standard deviation), so the
// tolerances of 0.03 and 0.04 used below leave room for chance.
constexpr std::int32_t kTrials = 2000;

// Two in-memory teams of the database's clubs (so that their managers read
// the clubs' styles), the home team 4 and the visitors 5, both with the
// designated hitter; every position player rates fully at his primary
// position and at half strength elsewhere.
class TacticsTest : public corvane::test::TeamStateFixture {
protected:
    // The base fixture goes first because the managers read their clubs from its database. A fatal
    // failure there only ends that function, so it has to be asked for before going on.
    void SetUp() override {
        TeamStateFixture::SetUp();
        if (HasFatalFailure()) return;
        home = testing::makeTestTeam(kHomeTeam, 1, true);
        vis = testing::makeTestTeam(kVisTeam, 2, true);
        for (CTeamGameState* t : {home.get(), vis.get()}) {
            // Sets the factors on the whole roster, bench and pitchers included, since any of them
            // may be looked at as a replacement.
            for (CPlayerState* p : t->Players()) setPositionFactors(*p, 0.5);
        }
        gameOrders().blank();
        // A fixed seed makes the measured shares the same from run to run. Adding or removing a
        // roll shifts all later ones in a test.
        corvane::core::randomSource().seed(4111);
    }
    void TearDown() override {
        gameOrders().blank();
        // Orders and services outlive the fixture, so they are put back before the base class
        // takes its own parts down.
        teamStateServices() = TeamStateServices{};
        TeamStateFixture::TearDown();
    }

    static void setPositionFactors(CPlayerState& p, double elsewhere) {
        const std::int32_t primary = p.getLong(psd_PrimaryPosition);
        for (std::int32_t pos = 1; pos <= 9; ++pos) {
            // Relies on the nine rating cells following each other in the enumeration. For a
            // shortstop the sixth becomes 1.0 and the other eight the lower value.
            p.setValue(static_cast<playerStateData>(psd_PosReductionRating1 + pos - 1),
                       pos == primary ? 1.0 : elsewhere);
        }
    }

    // The tests set a club's style with setTeam first and build the manager afterwards, so that
    // init meets the new value. A test that changes a style makes a new manager.
    std::unique_ptr<CManagerAI> manager(std::int32_t teamID) {
        auto m = std::make_unique<CManagerAI>();
        m->init(teamID, nullptr, true);
        return m;
    }

    // Works on the team passed in, so the same short number means a different man for the home
    // team and the visitors. The number must exist, as the lookup is not checked.
    CPlayerState& player(CTeamGameState& t, std::int32_t n) { return *t.playerByID(testPlayerId(t.TeamID(), n)); }

    // The situation with the visitors batting in odd half-innings; runners
    // on first, second and third (null where the base is free).
    tyGameState situation(std::int32_t inning, std::int32_t outs, std::int32_t battingRuns, std::int32_t fieldingRuns,
                          std::array<CPlayerState*, 3> runners = {}) {
        tyGameState s;
        s.oHomeTeam = home.get();
        s.oVisTeam = vis.get();
        // Inning counts half-innings: 17 is the top of the ninth, 18 its bottom, 14 the bottom of
        // the seventh.
        const bool visitorsBat = inning % 2 == 1;
        s.oBatTeam = visitorsBat ? vis.get() : home.get();
        s.oPitTeam = visitorsBat ? home.get() : vis.get();
        // The runs are stored in the shared team objects, while HomeScore and VisScore are copies.
        // A later call therefore changes what an earlier situation shows through its team
        // pointers, so lambdas that build the situation anew for each try stay consistent.
        s.oBatTeam->setRuns(battingRuns);
        s.oPitTeam->setRuns(fieldingRuns);
        s.HomeScore = home->Runs();
        s.VisScore = vis->Runs();
        s.Inning = inning;
        s.lOuts = outs;
        // Runners are listed from 0, bases from 1: the first entry goes to bases[1].
        for (std::size_t b = 0; b < runners.size(); ++b) s.bases[b + 1] = runners[b];
        return s;
    }

    // How often a decision says yes in kTrials tries.
    static double rate(const std::function<bool()>& decision, std::int32_t trials = kTrials) {
        // The decision is really asked each time, with its rolls and side effects. An exact 0.0 or
        // 1.0 in a test thus means that the answer never changed in any try.
        std::int32_t yes = 0;
        for (std::int32_t i = 0; i < trials; ++i) yes += decision() ? 1 : 0;
        return static_cast<double>(yes) / trials;
    }

    std::unique_ptr<CTeamGameState> home;
    std::unique_ptr<CTeamGameState> vis;
};

// ---------------------------------------------------------------- steals

TEST_F(TacticsTest, StealDecisionFollowsRunnerScoreAndInning) {
    auto mgr = manager(kVisTeam);
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    struct Case {
        const char* what;
        std::int32_t speed;
        bool pitcher;
        std::int32_t inning, outs, battingRuns, fieldingRuns;
        double lo, hi;
    };
    // The last two rows differ only in the inning: with two outs and two runs down the runner
    // stays in the ninth (17) but may still go in the eighth (15).
    const Case cases[] = {
        {"fast runner, tie, early", 90, false, 3, 0, 1, 1, 0.10, 0.45},
        {"average runner, tie, early", 60, false, 3, 0, 1, 1, 0.02, 0.20},
        {"slow runner", 35, false, 3, 0, 1, 1, 0.0, 0.03},
        {"very slow runner", 28, false, 3, 0, 1, 1, 0.0, 0.0},
        {"pitcher with speed 40 runs as 10", 40, true, 3, 0, 1, 1, 0.0, 0.0},
        {"fast runner, far behind", 90, false, 3, 0, 0, 5, 0.0, 0.05},
        {"fast runner, 0-6 in the ninth with two outs", 90, false, 17, 2, 0, 6, 0.0, 0.0},
        {"fast runner, two down in the ninth with two outs", 90, false, 17, 2, 0, 2, 0.0, 0.0},
        {"fast runner, two down in the eighth with two outs", 90, false, 15, 2, 0, 2, 0.10, 0.45},
    };
    double fastTie = 0;
    double averageTie = 0;
    for (const Case& c : cases) {
        runner.setValue(psd_Speed_REAL, c.speed);
        // The same man serves in all rows, so the pitcher mark has to be written each time, or it
        // would stay set after the pitcher's row.
        runner.setValue(psd_Pitcher, c.pitcher);
        std::int32_t chance = 0;
        const double r = rate([&] {
            const tyGameState s = situation(c.inning, c.outs, c.battingRuns, c.fieldingRuns, {&runner, nullptr, nullptr});
            return mgr->checkForSteal(s, chance, 0) == scd_StealSecond;
        });
        EXPECT_GE(r, c.lo) << c.what;
        EXPECT_LE(r, c.hi) << c.what;
        // Only the first row has speed 90 with the score level, so fastTie cannot be overwritten
        // by a later one.
        if (c.speed == 90 && c.battingRuns == c.fieldingRuns) fastTie = r;
        if (c.speed == 60) averageTie = r;
    }
    // The two ranges overlap between 0.10 and 0.20, so this comparison is what proves that speed
    // matters.
    EXPECT_GT(fastTie, 2 * averageTie);
}



// The running game follows the season: the dead-ball clubs ran about five
// times as often as those of the 1950s, today's clubs in between, and the
// real players of a replay, rated slower, are sent more readily than
// created ones of the same season.
TEST_F(TacticsTest, StealDecisionFollowsTheSeasonsRunningGame) {
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    runner.setValue(psd_Speed_REAL, 60);
    // computeEraMultipliers writes into the shared tunables, so a full copy is kept and put back
    // once the four shares are measured.
    const EngineTunables kept = simModel().tunables;
    auto attempts = [&](std::int32_t season, bool replay) {
        EraInputs in;
        in.currentYear = in.startYear = season;
        in.realPlayers = in.replayMode = replay;
        // The season has to be worked into the tunables before the manager is built and asked, so
        // both happen anew for each season.
        computeEraMultipliers(simModel().tunables, in);
        auto mgr = manager(kVisTeam);
        std::int32_t chance = 0;
        return rate([&] {
            return mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 0) == scd_StealSecond;
        });
    };
    const double deadBall = attempts(1910, false), fifties = attempts(1950, false), modern = attempts(2019, false);
    const double replay = attempts(2019, true);
    // Restored before the expectations, so a failing one cannot leave another season's multipliers
    // behind.
    simModel().tunables = kept;
    EXPECT_GT(deadBall, 2 * modern);
    EXPECT_LT(fifties, 0.8 * modern);
    EXPECT_GT(replay, 1.3 * modern);
}

TEST_F(TacticsTest, StealSuccessChanceComesFromSpeedArmAndRunners) {
    auto& t = simModel().tunables;
    // With both multipliers at 1 the plain formula remains, (speed + 100 - arm) / 2, and the
    // chances below can be given exactly.
    t.stealSpeedMultiplier = Fixed4::fromReal(1.0);
    t.catcherArmMultiplier = Fixed4::fromReal(1.0);
    auto mgr = manager(kVisTeam);
    CPlayerState& catcher = player(*home, records::posC);
    CPlayerState& onFirst = player(*vis, TestTeamIds::kFourthOutfielder);
    CPlayerState& onSecond = player(*vis, TestTeamIds::kUtilityInfielder);
    CPlayerState& onThird = player(*vis, TestTeamIds::kBackupCatcher);
    struct Case {
        const char* what;
        // Mode 1, 2 or 3 orders a steal of second, third or home; 0 leaves it to the manager.
        std::int32_t mode, speed, arm;
        std::array<CPlayerState*, 3> runners;
        stealCodes code;
        std::int32_t chance;
    };
    // Speed 80 against arm 50 gives (80 + 100 - 50) / 2 = 65, speed 20 against arm 30 gives 45.
    // The steal of home gets 22 like the row with third base taken. In the last row second base is
    // occupied, so the order is dropped.
    const Case cases[] = {
        {"second, speed 80 against arm 50", 1, 80, 50, {&onFirst, nullptr, nullptr}, scd_StealSecond, 65},
        // Third base taken: the catcher's factor is 85 and a third of the
        // runner's speed counts; (28 + 100 - 85) / 2 = 21.5 rounds to 22.
        {"second with a runner on third", 1, 80, 50, {&onFirst, nullptr, &onThird}, scd_StealSecond, 22},
        {"a slow runner's ordered steal still gets its chance", 1, 20, 30, {&onFirst, nullptr, nullptr},
         scd_StealSecond, 45},
        {"third ordered with first and second taken", 2, 80, 50, {&onFirst, &onSecond, nullptr}, scd_StealThird, 65},
        {"home ordered with the bases loaded", 3, 80, 50, {&onFirst, &onSecond, &onThird}, scd_Steal_Home, 22},
        {"second ordered with second taken", 1, 80, 50, {&onFirst, &onSecond, nullptr}, scd_No_Steal, -1},
    };
    for (const Case& c : cases) {
        // All three runners get the same speed, so the expected chance does not depend on which of
        // them is the one to go.
        for (CPlayerState* r : {&onFirst, &onSecond, &onThird}) r->setValue(psd_Speed_REAL, c.speed);
        catcher.setValue(psd_Arm_REAL, c.arm);
        // Starts at -1, which no steal yields, to show that a refused order leaves the chance
        // untouched.
        std::int32_t chance = -1;
        EXPECT_EQ(mgr->checkForSteal(situation(3, 0, 1, 1, c.runners), chance, c.mode), c.code) << c.what;
        EXPECT_EQ(chance, c.chance) << c.what;
    }
    // The manager himself never sends the slow runner and leaves the chance alone.
    onFirst.setValue(psd_Speed_REAL, 20);
    // Asked 200 times because the manager's own decision rolls dice, and a single refusal would
    // prove little.
    for (std::int32_t i = 0; i < 200; ++i) {
        std::int32_t chance = -1;
        ASSERT_EQ(mgr->checkForSteal(situation(3, 0, 1, 1, {&onFirst, nullptr, nullptr}), chance, 0), scd_No_Steal);
        ASSERT_EQ(chance, -1);
    }
}

TEST_F(TacticsTest, NeverStealingRunnerStaysUnlessOrdered) {
    auto mgr = manager(kVisTeam);
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    runner.setValue(psd_Speed_REAL, 95);
    // The runner's own setting binds the manager even at speed 95, but not a direct order, which
    // is mode 1 in the last call.
    runner.setValue(psd_StealFreq, steal_Never);
    std::int32_t chance = 0;
    EXPECT_EQ(rate([&] {
                  return mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 0) !=
                         scd_No_Steal;
              }),
              0.0);
    chance = 0;
    EXPECT_EQ(mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 1), scd_StealSecond);
    EXPECT_GT(chance, 0);
}

TEST_F(TacticsTest, PitchOutOnTheRunnersPitchQuartersTheChance) {
    auto& t = simModel().tunables;
    t.stealSpeedMultiplier = Fixed4::fromReal(1.0);
    t.catcherArmMultiplier = Fixed4::fromReal(1.0);
    auto mgr = manager(kVisTeam);
    // Speed 90 against arm 30 gives (90 + 100 - 30) / 2 = 80, and a quarter of that is 20. These
    // are the only two chances the loop accepts.
    player(*home, records::posC).setValue(psd_Arm_REAL, 30);
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    runner.setValue(psd_Speed_REAL, 90);
    std::int32_t caught = 0;
    for (std::int32_t i = 0; i < kTrials; ++i) {
        // The order is given again in each try, so a try does not depend on what the one before
        // left behind.
        gameOrders().PitchOut = true;
        std::int32_t chance = 0;
        mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 1);
        ASSERT_TRUE(chance == 20 || chance == 80) << chance;
        // The flag and the reduced chance must go together: the flag is true exactly when the
        // pitch out came on the pitch the runner had chosen.
        ASSERT_EQ(gameOrders().PitchOutOnPitch, chance == 20);
        caught += chance == 20 ? 1 : 0;
    }
    // The pitch out meets the runner in six tries of ten.
    EXPECT_NEAR(static_cast<double>(caught) / kTrials, 0.6, 0.04);
    gameOrders().PitchOut = false;
    // Set by hand with no pitch out ordered: the chance stays at the full 80, so the flag alone
    // does not lower it.
    gameOrders().PitchOutOnPitch = true;
    std::int32_t chance = 0;
    mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 1);
    EXPECT_EQ(chance, 80);
    EXPECT_TRUE(gameOrders().PitchOutOnPitch) << "without a pitch out the flag is left alone";
}

TEST_F(TacticsTest, HumanOwnedTeamsRunByTheirStealStyle) {
    setTeam(kVisTeam, "HumanOwned", -1);
    // Speed 80 by style: style 3 leaves it as it is, 1 and 2 lower it to three quarters and 85
    // percent, and 4 to 6 raise it. 104 and 128 show that the result is not capped at 100. Style 0
    // gives 1 and style 7 gives 0.
    const std::int32_t expected[] = {1, 60, 68, 80, 92, 104, 128, 0};
    for (std::int32_t style = 0; style <= 7; ++style) {
        setTeam(kVisTeam, "mgr_autoSteal", style);
        EXPECT_EQ(manager(kVisTeam)->applyStealStyle(80), expected[style]) << style;
    }
    // Style 0 makes every runner of the team too slow for the manager.
    setTeam(kVisTeam, "mgr_autoSteal", 0);
    // Built after the style was set to 0. Even a runner of speed 95 then stays on first in all
    // tries.
    auto mgr = manager(kVisTeam);
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    runner.setValue(psd_Speed_REAL, 95);
    std::int32_t chance = 0;
    EXPECT_EQ(rate([&] {
                  return mgr->checkForSteal(situation(3, 0, 1, 1, {&runner, nullptr, nullptr}), chance, 0) !=
                         scd_No_Steal;
              }),
              0.0);
}

TEST_F(TacticsTest, PitchOutsAgainstFastRunnersInCloseGames) {
    // The home manager is asked, as his team is in the field in the top of an inning.
    auto mgr = manager(kHomeTeam);
    CPlayerState& runner = player(*vis, TestTeamIds::kFourthOutfielder);
    CPlayerState& other = player(*vis, TestTeamIds::kUtilityInfielder);
    struct Case {
        const char* what;
        std::int32_t speed, battingRuns, fieldingRuns;
        bool secondTaken;
        double expected;
    };
    // A pitch out needs a fast runner, a close score and second base free. The last two rows keep
    // the fast runner and take away one of the other conditions at a time.
    const Case cases[] = {
        {"average runner", 50, 1, 1, false, 0.0},
        {"fast runner, tie", 95, 1, 1, false, 0.30},
        {"runner of 65, tie", 65, 1, 1, false, 0.10},
        {"fast runner, five runs apart", 95, 0, 5, false, 0.0},
        {"second base taken", 95, 1, 1, true, 0.0},
    };
    for (const Case& c : cases) {
        runner.setValue(psd_Speed_REAL, c.speed);
        const double r = rate([&] {
            return mgr->checkForPitchout(
                situation(3, 0, c.battingRuns, c.fieldingRuns, {&runner, c.secondTaken ? &other : nullptr, nullptr}));
        });
        EXPECT_NEAR(r, c.expected, 0.03) << c.what;
    }
}

TEST_F(TacticsTest, RunnerBreaksEarlierInTheSequence) {
    auto mgr = manager(kVisTeam);
    auto& texts = simModel().tunables.stealCountAdjust;
    // The third pitch of six: x = 50 + 25 + the dice; a roll of 100 reaches
    // 100 but nothing reaches 101.
    texts[count_1and1] = "1d1+24";
    // Only a roll of 100 succeeds, so 5000 tries are used. The odds of missing it in all of them
    // are 0.99 to the power 5000, practically nothing.
    EXPECT_GT(rate([&] { return mgr->runnerGoesOnPitch(count_1and1, 3, 6); }, 5000), 0.0);
    texts[count_1and1] = "1d1+25";
    EXPECT_EQ(rate([&] { return mgr->runnerGoesOnPitch(count_1and1, 3, 6); }, 5000), 0.0);
    // Without a sequence length the pitch counts as 30.
    texts[count_0and0] = "1d1+19";
    // 50 + 30 + 20 = 100, which a roll of 100 still reaches. One more, as below, makes 101 and is
    // out of reach.
    EXPECT_GT(rate([&] { return mgr->runnerGoesOnPitch(count_0and0, 1, 0); }, 5000), 0.0);
    texts[count_0and0] = "1d1+20";
    EXPECT_EQ(rate([&] { return mgr->runnerGoesOnPitch(count_0and0, 1, 0); }, 5000), 0.0);
    // A count that favours running (a negative text) against one that does not.
    texts[count_2and0] = "-1d1+19";
    // This text is worth 10 and gives 50 + 12 + 10 = 72. The minus in the text before covers the
    // whole sum: -(1 + 19) = -20, so 50 + 12 - 20 = 42.
    texts[count_0and2] = "1d1+9";
    const double runningCount = rate([&] { return mgr->runnerGoesOnPitch(count_2and0, 1, 4); });
    const double pitchersCount = rate([&] { return mgr->runnerGoesOnPitch(count_0and2, 1, 4); });
    // First of four pitches: 50 / 4 = 12.5 rounds to 12; x is 42 and 72.
    EXPECT_NEAR(runningCount, 0.59, 0.04);
    // A roll of at least 72 succeeds, 29 numbers out of 100; at least 42 makes 59.
    EXPECT_NEAR(pitchersCount, 0.29, 0.04);
}

// ----------------------------------------------------------------- bunts

class BuntTest : public TacticsTest {
protected:
    void SetUp() override {
        TacticsTest::SetUp();
        if (HasFatalFailure()) return;
        // The visitors bat without the designated hitter: the pitcher is ninth.
        vis = testing::makeTestTeam(kVisTeam, 2, false);
        // The new team does not have the position factors of the one it replaced, so they are set
        // again.
        for (CPlayerState* p : vis->Players()) setPositionFactors(*p, 0.5);
    }
    // Also moves the batting order to the slot, since the bunt and hit and run decisions are about
    // the man at bat. A later call changes the batter for situations already built, too.
    CPlayerState& batterInSlot(std::int32_t slot) {
        vis->setBattingOrderPos(slot);
        return *vis->batterInSlot(slot);
    }
    // The runners come from the bench, so no test has the batter standing on base as well.
    CPlayerState& runner() { return player(*vis, TestTeamIds::kFourthOutfielder); }
    CPlayerState& runner2() { return player(*vis, TestTeamIds::kUtilityInfielder); }
};

TEST_F(BuntTest, SacrificeOnlyInCloseGamesByWeakHitters) {
    auto mgr = manager(kVisTeam);
    std::int32_t chance = 0;
    // Passes chance by reference only to satisfy the call; this test looks at the yes or no alone.
    const auto sacrifices = [&](const tyGameState& s) { return rate([&] { return mgr->checkForSacrificeBunt(s, chance); }); };

    batterInSlot(9);  // the pitcher
    // Half-inning 3 is the top of the second, 1 the top of the first. Apart from the inning the
    // two situations are the same.
    const double second = sacrifices(situation(3, 1, 1, 1, {&runner(), nullptr, nullptr}));
    const double first = sacrifices(situation(1, 1, 1, 1, {&runner(), nullptr, nullptr}));
    // 20 + (50 - 50) + 25 for the pitcher; the second inning takes 30 off.
    EXPECT_NEAR(first, 0.45, 0.04);
    // 45 percent less 30 leaves 15.
    EXPECT_NEAR(second, 0.15, 0.04);

    struct Never {
        const char* what;
        std::int32_t slot, inning, outs, battingRuns, fieldingRuns;
        std::array<CPlayerState*, 3> runners;
    };
    // Each row breaks one condition for the pitcher in slot 9 or, in the third, puts another
    // batter in his place. In the last, half-inning 17 at 1 to 3 is the ninth inning with the
    // batting team two runs down.
    const Never never[] = {
        {"two outs", 9, 1, 2, 1, 1, {&runner(), nullptr, nullptr}},
        {"five runs apart", 9, 1, 0, 0, 5, {&runner(), nullptr, nullptr}},
        {"a run producer", 4, 1, 0, 1, 1, {&runner(), nullptr, nullptr}},
        {"runners on first and third", 9, 1, 0, 1, 1, {&runner(), nullptr, &runner2()}},
        {"late, two runs down", 9, 17, 0, 1, 3, {&runner(), nullptr, nullptr}},
    };
    for (const Never& n : never) {
        batterInSlot(n.slot);
        EXPECT_EQ(sacrifices(situation(n.inning, n.outs, n.battingRuns, n.fieldingRuns, n.runners)), 0.0) << n.what;
    }
    CPlayerState& slugger = batterInSlot(7);
    // The power of 61 rules the bunt out in a situation that otherwise allows one: none out, score
    // level, a runner on first.
    slugger.setValue(psd_Power_REAL, 61);
    EXPECT_EQ(sacrifices(situation(1, 0, 1, 1, {&runner(), nullptr, nullptr})), 0.0) << "a power hitter";
    // The pitcher is the likeliest bunter, so a rate of zero here comes from his own setting.
    batterInSlot(9).setValue(psd_SACBuntFreq, bunt_Never);
    EXPECT_EQ(sacrifices(situation(1, 0, 1, 1, {&runner(), nullptr, nullptr})), 0.0) << "never bunts";
}

TEST_F(BuntTest, SacrificeSuccessByBatControl) {
    simModel().tunables.sacBuntMultiplier = Fixed4::fromReal(0.8);
    auto mgr = manager(kVisTeam);
    CPlayerState& pitcher = batterInSlot(9);
    struct Case {
        std::int32_t contact;
        bool runnerOnFirst;
        std::int32_t expected;
    };
    // 65 + the contact band's step (+25 moving the runner from second
    // alone), times 0.8.
    const Case cases[] = {{10, true, 40}, {30, true, 48}, {50, true, 52}, {70, true, 56}, {90, true, 64},
                          {10, false, 60}, {90, false, 84}};
    for (const Case& c : cases) {
        pitcher.setValue(psd_Contact_REAL, c.contact);
        const tyGameState s = c.runnerOnFirst ? situation(1, 0, 1, 1, {&runner(), nullptr, nullptr})
                                              : situation(1, 0, 1, 1, {nullptr, &runner(), nullptr});
        // Asks until the manager decides to bunt, because the chance is checked only for a yes.
        // The loop body is empty on purpose, and the limit of 1000 turns an endless loop into a
        // failure.
        std::int32_t chance = -1;
        std::int32_t tries = 0;
        while (!mgr->checkForSacrificeBunt(s, chance) && ++tries < 1000) {
        }
        ASSERT_LT(tries, 1000) << c.contact;
        EXPECT_EQ(chance, c.expected) << c.contact << (c.runnerOnFirst ? " first" : " second");
    }
}

TEST_F(BuntTest, BuntForAHitWithTheBasesEmpty) {
    auto mgr = manager(kVisTeam);
    CPlayerState& batter = batterInSlot(7);
    batter.setValue(psd_Speed_REAL, 95);
    batter.setValue(psd_Contact_REAL, 70);
    batter.setValue(psd_Power_REAL, 20);
    const auto bunts = [&](const tyGameState& s) { return rate([&] { return mgr->checkForBuntForHit(s); }); };
    // 40 + 20 + 1d20+8, no inning step in the top of the first: 17 percent of 69 to 88.
    const double noOuts = bunts(situation(1, 0, 1, 1));
    // The sum runs from 69 to 88 and averages 78.5; 17 percent of that is a little over 13.
    EXPECT_NEAR(noOuts, 0.13, 0.03);
    EXPECT_LT(bunts(situation(1, 2, 1, 1)), noOuts / 2);
    EXPECT_EQ(bunts(situation(1, 0, 1, 1, {&runner(), nullptr, nullptr})), 0.0) << "a runner on";
    EXPECT_EQ(bunts(situation(1, 0, 0, 5)), 0.0) << "not close";
    // The infield depth is read from the shared orders. It goes back to normal before the last
    // check, so that the power of 61 alone explains the zero there.
    gameOrders().InfieldDepth = if_In;
    EXPECT_EQ(bunts(situation(1, 0, 1, 1)), 0.0) << "the infield is in";
    gameOrders().InfieldDepth = if_Normal;
    batter.setValue(psd_Power_REAL, 61);
    EXPECT_EQ(bunts(situation(1, 0, 1, 1)), 0.0) << "a power hitter";
}

TEST_F(BuntTest, HitAndRunWithContactHittersAgainstSoftStuff) {
    auto mgr = manager(kVisTeam);
    CPlayerState& batter = batterInSlot(7);
    batter.setValue(psd_Contact_REAL, 90);
    batter.setValue(psd_Power_REAL, 10);
    home->CurrentPitcher()->setValue(psd_Stuff_REAL, 20);
    // Tells which play was put on: 1 with a runner on first, whether or not third is taken, and 2
    // with first and second taken.
    std::int32_t kind = 0;
    const auto hitAndRun = [&](const tyGameState& s) { return rate([&] { return mgr->checkForHitAndRun(s, kind); }); };

    // With first and third taken a positive chance always puts it on.
    EXPECT_EQ(hitAndRun(situation(1, 0, 1, 1, {&runner(), nullptr, &runner2()})), 1.0);
    EXPECT_EQ(kind, 1);
    const double firstOnly = hitAndRun(situation(1, 0, 1, 1, {&runner(), nullptr, nullptr}));
    EXPECT_EQ(kind, 1);
    EXPECT_GT(firstOnly, 0.5);
    EXPECT_LT(firstOnly, 1.0);
    hitAndRun(situation(1, 0, 1, 1, {&runner(), &runner2(), nullptr}));
    EXPECT_EQ(kind, 2);

    EXPECT_EQ(hitAndRun(situation(1, 2, 1, 1, {&runner(), nullptr, nullptr})), 0.0) << "two outs";
    batter.setValue(psd_Power_REAL, 87);  // power band 5 takes 99 off
    // First and third with the same batter gave 1.0 above, so the zero comes from his power alone.
    EXPECT_EQ(hitAndRun(situation(1, 0, 1, 1, {&runner(), nullptr, &runner2()})), 0.0) << "a slugger";
    batter.setValue(psd_Power_REAL, 10);
    // The pitcher gets the contact rating that made the hit and run likely for the other batter,
    // so only his being the pitcher can stop it.
    batterInSlot(9).setValue(psd_Contact_REAL, 90);
    EXPECT_EQ(hitAndRun(situation(1, 0, 1, 1, {&runner(), nullptr, nullptr})), 0.0) << "the pitcher bats";
    setTeam(kVisTeam, "mgr_autoHitAndRun", 0);
    auto forbidden = manager(kVisTeam);
    // Back to the batter and bases that gave 1.0 before; only the club's style differs now.
    batterInSlot(7);
    EXPECT_EQ(rate([&] {
                  return forbidden->checkForHitAndRun(situation(1, 0, 1, 1, {&runner(), nullptr, &runner2()}), kind);
              }),
              0.0)
        << "style 0 forbids it";
}

// --------------------------------------------------- walks and alignment

class WalkTest : public BuntTest {
protected:
    // The home team fields in odd half-innings; the visitors' batting slot
    // is set so that the batter about to come up is in the slot given.
    CPlayerState& comingUp(std::int32_t slot, std::int32_t contactAndPower) {
        // The walk is decided before the batter steps in, so the order must still stand at the
        // slot before his. For slot 1 that is slot 9.
        vis->setBattingOrderPos(slot == 1 ? 9 : slot - 1);
        CPlayerState& b = *vis->batterInSlot(slot);
        // Splits the sum between contact and power: 160 gives 80 and 80, an odd 91 would give 45
        // and 46.
        b.setValue(psd_Contact_REAL, contactAndPower / 2);
        b.setValue(psd_Power_REAL, contactAndPower - contactAndPower / 2);
        return b;
    }
    CPlayerState& following(std::int32_t slot, std::int32_t contactAndPower) {
        // The order wraps round, so slot 1 follows slot 9.
        CPlayerState& n = *vis->batterInSlot(slot == 9 ? 1 : slot + 1);
        n.setValue(psd_Contact_REAL, contactAndPower / 2);
        n.setValue(psd_Power_REAL, contactAndPower - contactAndPower / 2);
        return n;
    }
};

TEST_F(WalkTest, IntentionalWalksWithFirstBaseOpenLateAndClose) {
    auto mgr = manager(kHomeTeam);
    bool around = false;
    const auto walks = [&](const tyGameState& s) {
        return rate([&] { return mgr->checkForIntentionalWalk(s, around); });
    };
    comingUp(4, 160);
    following(4, 90);
    // Top of the ninth, two outs, level score, runner on second: first base is open and the next
    // batter is much weaker, 90 against 160.
    const tyGameState lateClose = situation(17, 2, 2, 2, {nullptr, &runner(), nullptr});
    const double late = walks(lateClose);
    EXPECT_GT(late, 0.5);
    // Half-inning 7 is the top of the fourth; everything else is as in the late case.
    EXPECT_LT(walks(situation(7, 2, 2, 2, {nullptr, &runner(), nullptr})), late / 2) << "fourth inning";
    struct Never {
        const char* what;
        std::int32_t slot, inning, outs, battingRuns, fieldingRuns;
        std::array<CPlayerState*, 3> runners;
    };
    // In the third row, 0 to 2 with a runner on second, that runner is the first run and the
    // batter would be the second, which ties the game. At 0 to 1 the runner ties it and the batter
    // would put his team ahead.
    const Never never[] = {
        {"first base taken", 4, 17, 2, 2, 2, {&runner(), nullptr, nullptr}},
        {"bases empty", 4, 17, 2, 2, 2, {}},
        {"he would be the tying run", 4, 17, 1, 0, 2, {nullptr, &runner(), nullptr}},
        {"he would be the go-ahead run", 4, 17, 1, 0, 1, {nullptr, &runner(), nullptr}},
        {"five runs apart", 4, 17, 2, 0, 5, {nullptr, &runner(), nullptr}},
    };
    for (const Never& n : never) {
        comingUp(n.slot, 160);
        EXPECT_EQ(walks(situation(n.inning, n.outs, n.battingRuns, n.fieldingRuns, n.runners)), 0.0) << n.what;
    }
    comingUp(4, 160);
    // The next batter is raised to the same 160, so walking the first one gains nothing.
    following(4, 160);
    EXPECT_EQ(walks(lateClose), 0.0) << "a hitter as good follows";
    comingUp(9, 160);  // the pitcher's slot, however good he hits
    EXPECT_EQ(walks(lateClose), 0.0) << "the pitcher";
}

TEST_F(WalkTest, TheTyingRunIsWalkedOnlyAheadOfThePitcherWithTwoOut) {
    auto mgr = manager(kHomeTeam);
    bool around = false;
    // Slot 8 comes up and slot 9, the pitcher, is next. The batter would be the tying run, which
    // alone forbids the walk in the test above.
    comingUp(8, 160);  // the pitcher bats ninth
    const tyGameState s = situation(17, 2, 0, 2, {nullptr, &runner(), nullptr});
    EXPECT_GT(rate([&] { return mgr->checkForIntentionalWalk(s, around); }), 0.3);
    const tyGameState oneOut = situation(17, 1, 0, 2, {nullptr, &runner(), nullptr});
    // With one out the same walk is never given, so both the pitcher next and the second out are
    // needed.
    EXPECT_EQ(rate([&] { return mgr->checkForIntentionalWalk(oneOut, around); }), 0.0);
}

TEST_F(WalkTest, PitchingAroundFollowsTheTeamsStyle) {
    comingUp(4, 160);
    following(4, 90);
    const tyGameState s = situation(17, 2, 2, 2, {nullptr, &runner(), nullptr});
    const auto aroundRate = [&](CManagerAI& mgr) {
        std::int32_t around = 0;
        for (std::int32_t i = 0; i < kTrials; ++i) {
            // Starts as true, so that on a walk the manager has to clear it himself: a batter is
            // either walked or pitched around, not both.
            bool flag = true;
            const bool walk = mgr.checkForIntentionalWalk(s, flag);
            if (walk) {
                EXPECT_FALSE(flag);
            }
            // Counts only the tries without a walk in which the flag was left on.
            around += !walk && flag ? 1 : 0;
        }
        return static_cast<double>(around) / kTrials;
    };
    auto styled = manager(kHomeTeam);
    Fixed4 factor;
    styled->pitchAroundTendency(factor);
    EXPECT_EQ(factor, Fixed4::fromReal(0.25));
    // The same text read again with a comma for the decimal point is read
    // anew, and is then no number.
    core::settings().decimalSeparator = ',';
    EXPECT_THROW(styled->pitchAroundTendency(factor), corvane::Error);
    // The point is put back at once because the setting is shared. That the next call does not
    // throw shows that the failed reading was not kept.
    core::settings().decimalSeparator = '.';
    styled->pitchAroundTendency(factor);
    EXPECT_EQ(factor, Fixed4::fromReal(0.25));
    EXPECT_GT(aroundRate(*styled), 0.05);

    // Style 0 switches pitching around off. The flag starts as false this time, so a single true
    // would have to come from the manager.
    setTeam(kHomeTeam, "mgr_AutoPitchAround", 0);
    auto never = manager(kHomeTeam);
    std::int32_t around = 0;
    for (std::int32_t i = 0; i < kTrials; ++i) {
        bool flag = false;
        never->checkForIntentionalWalk(s, flag);
        around += flag ? 1 : 0;
    }
    EXPECT_EQ(around, 0);

    // An answer given before the scores leaves the flag as the engine set it.
    comingUp(9, 160);
    // The pitcher is due up, and the answer comes before the flag is touched, so it keeps the
    // value it had.
    bool flag = true;
    EXPECT_FALSE(styled->checkForIntentionalWalk(s, flag));
    EXPECT_TRUE(flag);
}

TEST_F(WalkTest, InfieldAndOutfieldDepthBySituation) {
    auto homeMgr = manager(kHomeTeam);
    auto visMgr = manager(kVisTeam);
    CPlayerState* r1 = &runner();
    CPlayerState* r3 = &player(*vis, TestTeamIds::kBackupCatcher);
    // Runners belong to the batting team: r1 and r3 are visitors for the odd half-innings, h1 and
    // h3 home players for the even ones.
    CPlayerState* h1 = &player(*home, TestTeamIds::kFourthOutfielder);
    CPlayerState* h3 = &player(*home, TestTeamIds::kUtilityInfielder);
    struct Case {
        const char* what;
        std::int32_t inning, outs, battingRuns, fieldingRuns;
        std::array<CPlayerState*, 3> runners;
        infield_Depths infield;
        outfield_Depths outfield;
    };
    // Odd half-innings: the home team fields; even ones: the visitors do.
    const Case cases[] = {
        {"up two in the bottom of the seventh, runner on first", 14, 1, 1, 3, {h1, nullptr, nullptr}, if_GuardLines,
         of_Normal},
        {"up three", 14, 1, 0, 3, {h1, nullptr, nullptr}, if_Normal, of_Normal},
        {"up two with two outs", 14, 2, 1, 3, {h1, nullptr, nullptr}, if_Normal, of_Normal},
        {"up two in the sixth", 12, 1, 1, 3, {h1, nullptr, nullptr}, if_Normal, of_Normal},
        {"down one, first and third, sixth", 11, 1, 3, 2, {r1, nullptr, r3}, if_In, of_Normal},
        {"down one, first and third, two outs", 11, 2, 3, 2, {r1, nullptr, r3}, if_Normal, of_Normal},
        {"runner on third alone, tie, ninth", 17, 1, 2, 2, {nullptr, nullptr, r3}, if_Normal, of_Normal},
        {"bottom of the ninth, tie, first and third", 18, 1, 2, 2, {h1, nullptr, h3}, if_Normal, of_Shallow},
        {"top of the ninth, tie, first and third", 17, 1, 2, 2, {r1, nullptr, r3}, if_Normal, of_Normal},
    };
    for (const Case& c : cases) {
        const tyGameState s = situation(c.inning, c.outs, c.battingRuns, c.fieldingRuns, c.runners);
        // The question goes to the manager of the team in the field, so the half-inning of a row
        // also decides which of the two is tested.
        CManagerAI& fielding = s.oPitTeam == home.get() ? *homeMgr : *visMgr;
        EXPECT_EQ(fielding.chooseInfieldDepth(s), c.infield) << c.what;
        // Both depths are asked for in the same situation. Only the bottom of the ninth with the
        // score level brings the outfield in, where a run from third ends the game.
        EXPECT_EQ(fielding.chooseOutfieldDepth(s), c.outfield) << c.what;
    }
}

TEST_F(WalkTest, InfieldComesInMoreOftenLateAndOutfieldBacksOffPower) {
    auto mgr = manager(kHomeTeam);
    CPlayerState* r2 = &runner2();
    CPlayerState* r3 = &player(*vis, TestTeamIds::kBackupCatcher);
    // Runners on second and third with one out. The situation is built again for each try, so the
    // runs in the team objects match the arguments.
    const auto infieldIn = [&](std::int32_t inning, std::int32_t battingRuns, std::int32_t fieldingRuns) {
        return rate([&] {
            return mgr->chooseInfieldDepth(situation(inning, 1, battingRuns, fieldingRuns, {nullptr, r2, r3})) == if_In;
        });
    };
    EXPECT_NEAR(infieldIn(17, 2, 2), 0.89, 0.03);
    // Half-inning 3 is the top of the second. A first-inning situation, two lines below, never
    // brings the infield in.
    EXPECT_NEAR(infieldIn(3, 2, 2), 0.19, 0.03);
    EXPECT_EQ(infieldIn(1, 2, 2), 0.0) << "the top of the first";
    EXPECT_EQ(infieldIn(17, 1, 2), 0.0) << "ahead";
    CPlayerState* r1 = &runner();
    // The same late, level game as the 0.89 above, but with first base taken as well, which nearly
    // halves the rate.
    EXPECT_NEAR(rate([&] {
                    return mgr->chooseInfieldDepth(situation(17, 1, 2, 2, {r1, r2, r3})) == if_In;
                }),
                0.49, 0.03)
        << "bases loaded";

    CPlayerState& b = comingUp(4, 120);
    b.setValue(psd_Power_REAL, 60);
    // Bases empty and the batting team four runs down, so the batter's power decides: 60 plays the
    // outfield deep three times in four, 39 never.
    const auto deep = [&] { return mgr->chooseOutfieldDepth(situation(17, 1, 1, 5)) == of_Deep; };
    EXPECT_NEAR(rate(deep), 0.75, 0.03);
    b.setValue(psd_Power_REAL, 39);
    EXPECT_EQ(rate(deep), 0.0);
}

// ------------------------------------------------- changes in the field

class DefenceTest : public TacticsTest {
protected:
    static constexpr std::int32_t kShortstop = records::posSS;

    // A fresh home team with a weak shortstop (rated 40) and the utility
    // infielder (a shortstop rated 60) on the bench; every other regular
    // is better than his backup.
    void freshHome() {
        // The old home team is destroyed here. References to its players and situations pointing
        // to it are invalid afterwards, so the tests look their players up again after each call.
        home = testing::makeTestTeam(kHomeTeam, 1, true);
        for (CPlayerState* p : home->Players()) setPositionFactors(*p, 0.5);
        for (std::int32_t pos = records::posC; pos <= records::posRF; ++pos) {
            setGlove(player(*home, pos), pos == kShortstop ? 40 : 70);
        }
        // The other bench gloves are weak.
        for (CPlayerState* p : home->PositionPlayers()) {
            // Bench players are told by not having appeared yet. The utility infielder is among
            // them and gets his 60 only after this loop; the other way round he would end up at
            // 30.
            if (!p->getBool(psd_AppearedInGame)) setGlove(*p, 30);
        }
        setGlove(player(*home, TestTeamIds::kUtilityInfielder), 60);
    }
    // Hands and range get the same value, so one number stands for the whole glove.
    static void setGlove(CPlayerState& p, std::int32_t rating) {
        p.setValue(psd_Hands_REAL, rating);
        p.setValue(psd_Range_REAL, rating);
    }
    // Writes the hint to the database, loads it back as the game would, and hands the loaded
    // object to the team, which keeps it for the player. A fresh team knows nothing of it, so the
    // hint has to be given after freshHome.
    void giveHint(CPlayerState& p, std::int32_t type) {
        setHint(p.playerID(), type, true);
        auto hints = std::make_unique<CPlayerAIHints>();
        hints->load(p.playerID());
        p.setAIHints(home->keepHints(std::move(hints)));
    }
    // Top of the ninth with the home team in the field and ahead 6 to 1. Call it after freshHome,
    // as it stores a pointer to the current home team.
    tyGameState lateLead() { return situation(17, 0, 1, 6); }

    // Half-innings, each with a fresh team, in which the shortstop was replaced.
    double switchRate(std::int32_t band, std::int32_t trials = 1000) {
        setTeam(kHomeTeam, "mgr_DefensiveSubs", band);
        // Built after the club's setting is written. One manager serves all trials while the team
        // changes under him.
        auto mgr = manager(kHomeTeam);
        std::int32_t switched = 0;
        for (std::int32_t i = 0; i < trials; ++i) {
            freshHome();
            mgr->makeDefensiveSubstitutions(nullptr, lateLead(), home->PositionPlayers());
            // A replacement changes the lineup, so without the fresh team a later trial would find
            // the shortstop already changed.
            switched += home->playerAtPosition(kShortstop) == &player(*home, TestTeamIds::kUtilityInfielder) ? 1 : 0;
        }
        return static_cast<double>(switched) / trials;
    }
};

// Keeps the name and position of each defensive change that is announced. The other calls of the
// interface have to exist but do nothing.
class RecordingHost : public ISimHost {
public:
    std::vector<std::pair<std::string, std::string>> replacements;
    void Pitch(const std::string&, const std::string&, std::int32_t, std::int32_t, bool, std::int32_t, std::int32_t,
               const std::string&) override {}
    void setHitOrOutLocation(bool, std::int32_t, const std::string&, const std::string&, std::int32_t) override {}
    void DefReplacement(const std::string& name, const std::string& position) override {
        replacements.emplace_back(name, position);
    }
    void statusMessage(const std::string&, std::int32_t) override {}
};

TEST_F(DefenceTest, LateDefensiveSubstitutionByBand) {
    // The team's column selects the band through the shipped tuning (v1 -> 1, v5 -> 5).
    EXPECT_NEAR(switchRate(5), 0.80, 0.04);
    // Band 1 makes the change one time in ten and band 5 eight times in ten, for the same gap of
    // 20 points between the gloves.
    EXPECT_NEAR(switchRate(1), 0.10, 0.03);
    EXPECT_EQ(switchRate(0, 200), 0.0);
}

TEST_F(DefenceTest, BetterGloveTakesTheWeakFieldersPlace) {
    setTeam(kHomeTeam, "mgr_DefensiveSubs", 5);
    auto mgr = manager(kHomeTeam);
    RecordingHost host;
    // A change comes in about eight of ten tries, so 50 are ample. The loop stops at the first
    // one, and home is then the team in which it happened.
    for (std::int32_t i = 0; i < 50 && host.replacements.empty(); ++i) {
        freshHome();
        mgr->makeDefensiveSubstitutions(&host, lateLead(), home->PositionPlayers());
    }
    // Exactly one change: the other regulars, rated 70, are better than their backups and must
    // stay.
    ASSERT_EQ(host.replacements.size(), 1u);
    CPlayerState& sub = player(*home, TestTeamIds::kUtilityInfielder);
    EXPECT_EQ(host.replacements[0].first, sub.getText(psd_name));
    EXPECT_EQ(host.replacements[0].second, "SS");
    // The shortstop bats in slot 5, one below his position number, and the new man takes over that
    // slot as well.
    EXPECT_EQ(home->batterInSlot(kShortstop - 1), &sub);
    EXPECT_EQ(sub.getLong(psd_AppearanceType), appDefensiveReplacement);
    EXPECT_EQ(sub.getLong(psd_CurPosition), kShortstop);
    EXPECT_TRUE(sub.getBool(psd_AppearedInGame));

    // He himself is not replaced again, not even by a better glove, and
    // even when he counts as in the field.
    sub.setValue(psd_Available, false);
    CPlayerState& better = player(*home, TestTeamIds::kFourthOutfielder);
    // The outfielder becomes a shortstop on paper with a glove of 95 against 30, so nothing but
    // the rule for men who came in as replacements can keep him out.
    better.setValue(psd_PrimaryPosition, kShortstop);
    setGlove(better, 95);
    setGlove(sub, 30);
    for (std::int32_t i = 0; i < 50; ++i) mgr->makeDefensiveSubstitutions(&host, lateLead(), home->PositionPlayers());
    EXPECT_EQ(home->playerAtPosition(kShortstop), &sub);
    EXPECT_EQ(host.replacements.size(), 1u);
}

TEST_F(DefenceTest, OnlyAtHisOwnPositionAndAsTheHintsSay) {
    setTeam(kHomeTeam, "mgr_DefensiveSubs", 5);
    auto mgr = manager(kHomeTeam);
    // Asks for 100 fresh teams without a change at short. Unhindered, the change comes about eight
    // times in ten, so a single one would be enough to show that the rule failed.
    const auto shortstopKept = [&](const std::function<void()>& arrange) {
        for (std::int32_t i = 0; i < 100; ++i) {
            freshHome();
            arrange();
            // Read after the arrangement and before the decision, because freshHome has just
            // replaced all the players.
            CPlayerState* before = home->playerAtPosition(kShortstop);
            mgr->makeDefensiveSubstitutions(nullptr, lateLead(), home->PositionPlayers());
            if (home->playerAtPosition(kShortstop) != before) return false;
        }
        return true;
    };
    EXPECT_TRUE(shortstopKept([&] {
        // The bench shortstop is turned into a second baseman with a glove of 99. Only short is
        // compared, so a change at second would not count.
        CPlayerState& secondBaseman = player(*home, TestTeamIds::kUtilityInfielder);
        secondBaseman.setValue(psd_PrimaryPosition, records::pos2B);
        setGlove(secondBaseman, 99);
    })) << "a second baseman is never brought in at short";
    EXPECT_TRUE(shortstopKept([&] { giveHint(player(*home, kShortstop), aiHint_KeepInLineup); }))
        << "keep in the lineup";
    EXPECT_TRUE(shortstopKept([&] { giveHint(player(*home, TestTeamIds::kUtilityInfielder), aiHint_KeeponTheBench); }))
        << "keep on the bench";
    EXPECT_TRUE(shortstopKept([&] { player(*home, TestTeamIds::kUtilityInfielder).setValue(psd_forceRest, true); }))
        << "resting";
}

TEST_F(DefenceTest, PreferredDefensiveReplacementComesInMoreOften) {
    setTeam(kHomeTeam, "mgr_DefensiveSubs", 5);
    auto mgr = manager(kHomeTeam);
    const auto switchShare = [&](bool hint) {
        std::int32_t switched = 0;
        for (std::int32_t i = 0; i < 500; ++i) {
            freshHome();
            CPlayerState& sub = player(*home, TestTeamIds::kUtilityInfielder);
            // 45 against the regular's 40. The gap is this small so that the plain rate is low and
            // the effect of the hint stands out.
            setGlove(sub, 45);  // five points better than the starter
            if (hint) giveHint(sub, aiHint_DefensiveSub);
            mgr->makeDefensiveSubstitutions(nullptr, lateLead(), home->PositionPlayers());
            switched += home->playerAtPosition(kShortstop) == &sub ? 1 : 0;
        }
        return switched / 500.0;
    };
    const double plain = switchShare(false);
    // The same small gap, but the bench player now carries the hint. The share must rise from
    // below 0.15 to above 0.6.
    const double preferred = switchShare(true);
    EXPECT_LT(plain, 0.15);  // the gap of 5 beats the roll of 5 to 15 once in eleven
    EXPECT_GT(preferred, 0.6);
}

TEST_F(TacticsTest, InjuredPlayerIsReplacedAtHisPositionFirst) {
    auto mgr = manager(kHomeTeam);
    CPlayerState& catcher = player(*home, records::posC);
    // The bench by value (contact + power + hands + range).
    struct Bench {
        std::int32_t n, value;
    };
    // The backup catcher is given the lowest value on purpose, so being a catcher and not his
    // value must bring him in first.
    const Bench bench[] = {{TestTeamIds::kBackupCatcher, 165},
                           {TestTeamIds::kUtilityInfielder, 170},
                           {TestTeamIds::kCornerInfielder, 175},
                           {TestTeamIds::kFourthOutfielder, 180}};
    for (const Bench& b : bench) {
        CPlayerState& p = player(*home, b.n);
        // The other three ratings are 50 each, 150 together, so contact takes the rest: 165 needs
        // 15, 180 needs 30.
        p.setValue(psd_Contact_REAL, b.value - 150);
        for (playerStateData n : {psd_Power_REAL, psd_Hands_REAL, psd_Range_REAL}) p.setValue(n, 50);
    }
    CPlayerState& backupCatcher = player(*home, TestTeamIds::kBackupCatcher);
    CPlayerState& infielder = player(*home, TestTeamIds::kUtilityInfielder);
    CPlayerState& corner = player(*home, TestTeamIds::kCornerInfielder);
    CPlayerState& outfielder = player(*home, TestTeamIds::kFourthOutfielder);
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &catcher), &backupCatcher) << "the only other catcher";

    // From here on one man after another is ruled out, each for a different reason: already
    // allocated, resting, already used. The choice goes down by value, from 180 to 175 to 170.
    backupCatcher.setValue(psd_HesAllocatedToReplaceSomeoneAlready, true);
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &catcher), &outfielder) << "the best one left";
    outfielder.setValue(psd_forceRest, true);
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &catcher), &corner);
    corner.setValue(psd_AppearedInGame, true);
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &catcher), &infielder);

    // An injured shortstop: an infielder first, even a weaker one.
    infielder.setValue(psd_Contact_REAL, 1);
    // The infielder is now worth only 1 + 150 = 151 against the outfielder's 180, and he is still
    // taken for short.
    outfielder.setValue(psd_forceRest, false);
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &player(*home, records::posSS)), &infielder);

    // With no position player left, a pitcher who has not pitched.
    for (CPlayerState* p : {&infielder, &outfielder}) p->setValue(psd_AppearedInGame, true);
    CPlayerState* pitcher = mgr->findInjuryReplacement(*home, &catcher);
    ASSERT_NE(pitcher, nullptr);
    EXPECT_EQ(pitcher->getLong(psd_PrimaryPosition), records::posP);
    // The man on the mound is a pitcher too, but he is in the game already and must not be named.
    EXPECT_NE(pitcher, home->CurrentPitcher());
    EXPECT_FALSE(pitcher->getBool(psd_AppearedInGame));

    for (CPlayerState* p : home->Players()) {
        if (p != &catcher) p->setValue(psd_AppearedInGame, true);
    }
    // With everybody else used the answer is null, and a caller has to be ready for it.
    EXPECT_EQ(mgr->findInjuryReplacement(*home, &catcher), nullptr);
}

// ------------------------------------------------ rates over many games

// A plain game model around the managers: plate appearances at modern
// league rates (per 1000: 225 strikeouts, 96 walks and hit batsmen, 142
// singles, 45 doubles, 4 triples, 31 home runs, the rest outs in play) with
// the usual advances; the managers decide walks, pitch outs, steals, bunts
// and the hit and run as the engine asks them.
struct GameRates {
    double stealAttempts = 0;  // per team and game
    double stealSuccess = 0;   // share of the attempts
    double intentionalWalks = 0;
    double sacrificeBunts = 0;
    double buntsForHit = 0;
    double hitAndRuns = 0;
    double pitchOuts = 0;
    double runs = 0;
};

// Holds references, so teams and managers must outlive the model. The tallies are never set back,
// so a second call of play would add to the first while dividing by its own number of games.
class GameModel {
public:
    GameModel(CTeamGameState& home, CTeamGameState& vis, CManagerAI& homeMgr, CManagerAI& visMgr)
        : home_(home), vis_(vis), homeMgr_(homeMgr), visMgr_(visMgr) {}

    GameRates play(std::int32_t games) {
        for (std::int32_t g = 0; g < games; ++g) playGame();
        // Each game counts once for each team, so 1500 games make 3000 team games.
        const double teamGames = 2.0 * games;
        GameRates r;
        r.stealAttempts = attempts_ / teamGames;
        // Without a single attempt the share is given as 0, as the division would have no meaning.
        r.stealSuccess = attempts_ > 0 ? static_cast<double>(stolen_) / attempts_ : 0;
        r.intentionalWalks = walks_ / teamGames;
        r.sacrificeBunts = bunts_ / teamGames;
        r.buntsForHit = buntsForHit_ / teamGames;
        r.hitAndRuns = hitAndRuns_ / teamGames;
        r.pitchOuts = pitchOuts_ / teamGames;
        r.runs = runs_ / teamGames;
        return r;
    }

private:
    static std::int32_t roll(std::int32_t lo, std::int32_t hi) { return corvane::core::randomSource().randomInt(lo, hi); }

    void playGame() {
        home_.setRuns(0);
        vis_.setRuns(0);
        // Position 0 stands before the first slot, so the first call of nextBatter brings up the
        // leadoff man.
        home_.setBattingOrderPos(0);
        vis_.setBattingOrderPos(0);
        // 24 half-innings are twelve innings. A game still level then ends as a tie, which keeps
        // the loop finite.
        for (std::int32_t half = 1; half <= 24; ++half) {
            if (half >= 18 && half % 2 == 0 && home_.Runs() > vis_.Runs()) break;  // home team ahead after the top
            playHalf(half);
            // After a full ninth or later inning a difference ends the game. The test before
            // playHalf is the one that skips the bottom half when the home team already leads.
            if (half >= 18 && half % 2 == 0 && home_.Runs() != vis_.Runs()) break;
        }
        runs_ += home_.Runs() + vis_.Runs();
    }

    // A snapshot of the score, outs and bases. It is taken anew for each question because the
    // answers before it may have changed them.
    tyGameState state(std::int32_t half) const {
        tyGameState s;
        s.oHomeTeam = &home_;
        s.oVisTeam = &vis_;
        s.oBatTeam = half % 2 == 1 ? &vis_ : &home_;
        s.oPitTeam = half % 2 == 1 ? &home_ : &vis_;
        s.HomeScore = home_.Runs();
        s.VisScore = vis_.Runs();
        s.Inning = half;
        s.lOuts = outs_;
        s.bases = bases_;
        return s;
    }

    void score(CTeamGameState& bat, std::int32_t runs) { bat.setRuns(bat.Runs() + runs); }

    void playHalf(std::int32_t half) {
        CTeamGameState& bat = half % 2 == 1 ? vis_ : home_;
        CManagerAI& batMgr = half % 2 == 1 ? visMgr_ : homeMgr_;
        CManagerAI& pitMgr = half % 2 == 1 ? homeMgr_ : visMgr_;
        outs_ = 0;
        bases_ = {};
        while (outs_ < 3) {
            // Walk, alignment and pitch out before the batter steps in.
            bool pitchAround = false;
            // Asked before nextBatter moves the order, because the manager judges the man about to
            // come up and not the one at bat.
            const bool walk = pitMgr.checkForIntentionalWalk(state(half), pitchAround);
            if (!walk) {
                pitMgr.chooseInfieldDepth(state(half));
                pitMgr.chooseOutfieldDepth(state(half));
                // Stored in the shared orders and not passed on: the steal decision further down
                // reads it there.
                gameOrders().PitchOut = pitMgr.checkForPitchout(state(half));
                pitchOuts_ += gameOrders().PitchOut ? 1 : 0;
            }
            // From here on the order stands at the batter himself, as the bunt and hit and run
            // decisions expect.
            CPlayerState* batter = bat.nextBatter();
            if (walk) {
                ++walks_;
                advanceOnWalk(bat, batter);
                // The orders hold for one plate appearance, so each way to its end clears them
                // before the next batter.
                gameOrders().clearAfterPlateAppearance();
                continue;
            }
            const bool runnersOn = bases_[1] || bases_[2] || bases_[3];
            if (!runnersOn) {
                // Only counted. The result of the plate appearance comes from the same table
                // either way, so bunts for a hit do not change the scoring.
                buntsForHit_ += batMgr.checkForBuntForHit(state(half)) ? 1 : 0;
            } else {
                std::int32_t chance = 0;
                const stealCodes steal = batMgr.checkForSteal(state(half), chance, 0);
                // A plate appearance decided on its first pitch leaves no
                // pitch to run on.
                if (steal != scd_No_Steal && roll(1, 100) > 12) {
                    ++attempts_;
                    // With a chance of 65 the rolls 1 to 64 succeed.
                    attemptSteal(bat, steal, roll(1, 100) < chance);
                    // A runner caught for the third out leaves the batter's turn unfinished. The
                    // order goes back one place, so that he leads off the next inning.
                    if (outs_ == 3) {
                        bat.stepBackBattingOrder();
                        break;
                    }
                } else if (steal == scd_No_Steal) {
                    // Reached only when no steal was decided. A steal lost to an early end of the
                    // plate appearance goes straight on to the batting result, with no bunt in its
                    // place.
                    std::int32_t buntChance = 0;
                    if (batMgr.checkForSacrificeBunt(state(half), buntChance)) {
                        ++bunts_;
                        sacrifice(bat, roll(1, 100) <= buntChance);
                        gameOrders().clearAfterPlateAppearance();
                        // The sacrifice was this batter's plate appearance, so he must not bat
                        // again below.
                        continue;
                    }
                    std::int32_t kind = 0;
                    // Like the bunt for a hit, the hit and run is only counted here and does not
                    // alter the result.
                    if (outs_ < 2 && batMgr.checkForHitAndRun(state(half), kind)) ++hitAndRuns_;
                }
            }
            plateAppearance(bat, batter);
            gameOrders().clearAfterPlateAppearance();
        }
    }

    void attemptSteal(CTeamGameState& bat, stealCodes code, bool safe) {
        // The value of the steal code serves as the base the runner leaves: 1 for second, 2 for
        // third, 3 for home. Other values in the enumeration would move the wrong man.
        const std::size_t from = static_cast<std::size_t>(code);
        CPlayerState* runner = bases_[from];
        bases_[from] = nullptr;
        if (!safe) {
            ++outs_;
            return;
        }
        ++stolen_;
        if (code == scd_Steal_Home) {
            score(bat, 1);
        } else {
            bases_[from + 1] = runner;
        }
    }

    void sacrifice(CTeamGameState& bat, bool laidDown) {
        // The batter is out whether or not the bunt works. If it fails, or if this is the third
        // out, the runners stay and nobody scores.
        ++outs_;
        if (!laidDown || outs_ == 3) return;
        if (bases_[3]) score(bat, 1);
        // Moves the leading runner first; the other way round, one runner would overwrite the
        // next.
        bases_[3] = bases_[2];
        bases_[2] = bases_[1];
        bases_[1] = nullptr;
    }

    void advanceOnWalk(CTeamGameState& bat, CPlayerState* batter) {
        // Only forced runners move. With a man on second alone he stays there and the batter takes
        // first; with the bases full each moves up and the man on third scores.
        if (bases_[1]) {
            if (bases_[2]) {
                if (bases_[3]) score(bat, 1);
                bases_[3] = bases_[2];
            }
            bases_[2] = bases_[1];
        }
        bases_[1] = batter;
    }

    void plateAppearance(CTeamGameState& bat, CPlayerState* batter) {
        const std::int32_t r = roll(1, 1000);
        std::int32_t scored = 0;
        // Sends the runner on a base home, if there is one, and leaves the base empty. It can
        // therefore be called for empty bases without counting a run.
        const auto home = [&](CPlayerState*& base) {
            if (base) ++scored;
            base = nullptr;
        };
        // The limits are running sums of the rates per 1000: 225, then 96 more to 321, 142 to 463,
        // 45 to 508, 4 to 512 and 31 to 543. The remaining 457 numbers are outs in play.
        if (r <= 225) {
            ++outs_;
        } else if (r <= 321) {
            advanceOnWalk(bat, batter);
        } else if (r <= 463) {
            home(bases_[3]);
            // A single scores the man from second 60 times in 100; otherwise he stops at third,
            // which was emptied just before.
            if (bases_[2] && roll(1, 100) <= 60) home(bases_[2]);
            bases_[3] = bases_[3] ? bases_[3] : bases_[2];
            bases_[2] = nullptr;
            // The man on first takes third 28 times in 100, but only if it is free, and stops at
            // second otherwise.
            if (bases_[1] && !bases_[3] && roll(1, 100) <= 28) {
                bases_[3] = bases_[1];
            } else {
                bases_[2] = bases_[1];
            }
            bases_[1] = batter;
        } else if (r <= 508) {
            home(bases_[3]);
            home(bases_[2]);
            // If the man on first scores on the double, his base is empty and the next line copies
            // that to third. If not, he stops there.
            if (bases_[1] && roll(1, 100) <= 40) home(bases_[1]);
            bases_[3] = bases_[1];
            bases_[1] = nullptr;
            bases_[2] = batter;
        } else if (r <= 512) {
            for (std::size_t b = 1; b <= 3; ++b) home(bases_[b]);
            bases_[3] = batter;
        } else if (r <= 543) {
            for (std::size_t b = 1; b <= 3; ++b) home(bases_[b]);
            // The batter himself, who is on no base and so was not counted by the loop.
            ++scored;
        } else {
            const std::int32_t before = outs_++;
            // A double play needs a man on first and fewer than two outs before the ball was hit,
            // so the outs can never pass three.
            if (before < 2 && bases_[1] && roll(1, 100) <= 15) {
                ++outs_;
                bases_[1] = nullptr;
            }
            if (outs_ < 3) {
                // Third base is handled first, so that a man scoring from there makes room for the
                // one on second.
                if (bases_[3] && roll(1, 100) <= 30) home(bases_[3]);
                if (bases_[2] && !bases_[3] && roll(1, 100) <= 30) {
                    bases_[3] = bases_[2];
                    bases_[2] = nullptr;
                }
            }
        }
        // Runs on a play that makes the third out are not counted. A run forced in by a walk was
        // already added by advanceOnWalk and is not in scored, so it counts once.
        if (outs_ < 3) score(bat, scored);
    }

    CTeamGameState& home_;
    CTeamGameState& vis_;
    CManagerAI& homeMgr_;
    CManagerAI& visMgr_;
    std::int32_t outs_ = 0;
    // Indexed by base from 1 to 3 like the bases of the game state, so entry 0 stays unused.
    std::array<CPlayerState*, 4> bases_{};
    std::int64_t attempts_ = 0, stolen_ = 0, walks_ = 0, bunts_ = 0, buntsForHit_ = 0, hitAndRuns_ = 0,
                 pitchOuts_ = 0, runs_ = 0;
};

// A regular lineup's spread: contact, power and speed by position (C to RF,
// then the designated hitter), catcher's arm 65, pitchers' hold and stuff 60.
// The speeds are those of the generated leagues' regulars (fastest 67,
// slowest 22, mean 43), whom the managers' steal dice are set for.
void setRegulars(CTeamGameState& t) {
    struct Bat {
        std::int32_t n, contact, power, speed;
    };
    // The first number is the player's number, which for 2 to 9 is also his position. The
    // designated hitter stands last, so the table fits only a team that has one.
    static constexpr Bat kLineup[] = {{2, 55, 45, 31}, {3, 70, 80, 33}, {4, 75, 35, 52}, {5, 60, 70, 36},
                                      {6, 68, 40, 57}, {7, 62, 65, 47}, {8, 72, 50, 67}, {9, 64, 72, 39},
                                      {TestTeamIds::kDesignatedHitter, 58, 88, 22}};
    for (const Bat& b : kLineup) {
        CPlayerState* p = t.playerByID(testPlayerId(t.TeamID(), b.n));
        p->setValue(psd_Contact_REAL, b.contact);
        p->setValue(psd_Power_REAL, b.power);
        p->setValue(psd_Speed_REAL, b.speed);
    }
    t.playerByID(testPlayerId(t.TeamID(), records::posC))->setValue(psd_Arm_REAL, 65);
    // All pitchers get the same ratings, so the rates do not depend on which of them is on the
    // mound.
    for (CPlayerState* p : t.Pitchers()) {
        p->setValue(psd_HoldRunner_REAL, 60);
        p->setValue(psd_Stuff_REAL, 60);
    }
}

TEST_F(TacticsTest, TeamsOfTheDefaultStyleRunWalkAndBuntAtModernRates) {
    setRegulars(*home);
    setRegulars(*vis);
    auto homeMgr = manager(kHomeTeam);
    auto visMgr = manager(kVisTeam);
    const GameRates r = GameModel(*home, *vis, *homeMgr, *visMgr).play(1500);
    // Printed only when an expectation below fails, so that one failing rate can be judged
    // together with the others.
    SCOPED_TRACE("per team game: steal attempts " + std::to_string(r.stealAttempts) + " (success " +
                 std::to_string(r.stealSuccess) + "), intentional walks " + std::to_string(r.intentionalWalks) +
                 ", sacrifices " + std::to_string(r.sacrificeBunts) + ", runs " + std::to_string(r.runs));
    // 0.5 to 0.7 attempts over 3000 team games stand for some 1500 to 2100 steals. The steal dice
    // and the speeds in setRegulars have to be changed with this range in mind.
    EXPECT_GE(r.stealAttempts, 0.5);
    EXPECT_LE(r.stealAttempts, 0.7);
    EXPECT_GE(r.stealSuccess, 0.70);
    EXPECT_LE(r.stealSuccess, 0.82);  // 0.70 to 0.80 in 2015-2024, and the sample's spread
    EXPECT_GE(r.intentionalWalks, 0.1);
    EXPECT_LE(r.intentionalWalks, 0.2);
    EXPECT_LE(r.sacrificeBunts, 0.2);
    // Guards the test itself: if the model scored far too much or too little, the managers would
    // meet untypical situations and the rates above would mean nothing.
    EXPECT_GT(r.runs, 3.5) << "the model itself plays modern baseball";
    EXPECT_LT(r.runs, 5.0);
}

TEST_F(TacticsTest, BolderStealStylesRunMore) {
    setRegulars(*home);
    setRegulars(*vis);
    std::vector<double> attempts;
    // Each style is set for both clubs and new managers are built, so that they start with it. The
    // teams are reused, since playGame sets their runs and batting order back.
    for (const std::int32_t style : {1, 3, 5}) {
        for (const std::int32_t team : {kHomeTeam, kVisTeam}) setTeam(team, "mgr_autoSteal", style);
        auto homeMgr = manager(kHomeTeam);
        auto visMgr = manager(kVisTeam);
        attempts.push_back(GameModel(*home, *vis, *homeMgr, *visMgr).play(500).stealAttempts);
    }
    // Style 3 is the measure: style 1 must run at least 30 percent less and style 5 at least 30
    // percent more.
    EXPECT_LT(attempts[0], attempts[1] * 0.7);
    EXPECT_GT(attempts[2], attempts[1] * 1.3);
}

}  // namespace
}  // namespace corvane::sim
