// Base hits: the batter's credit and the host's texts, and the extra-base
// tries against the throw, their chances checked over many seeded trials.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "sim/engine/tests/runs_test_support.h"

namespace corvane::sim::testing {
namespace {

using HitsTest = EngineRunsTest;

// Trials are well inside this many standard deviations of the chance.
constexpr double kSigmas = 4.5;

// Hits follow a binomial count, so the allowed miss is 4.5 standard deviations plus half a hit.
// With 4000 trials at 0.149 the mean is 596 and the deviation about 22.5, which allows a miss of
// about 102. At a chance of 0 or 1 the deviation is 0, and the half leaves room for the exact
// count alone.
void expectRate(std::int32_t hits, std::int32_t trials, double p, const std::string& what) {
    const double sd = std::sqrt(trials * p * (1 - p));
    EXPECT_NEAR(hits, trials * p, kSigmas * sd + 0.5) << what;
}

// For a home run, where is the one field of call that gets compared with what the host received;
// the kind of 0 picks that branch of the checks.
struct CreditCase {
    const char* name;
    std::int32_t result;
    std::int32_t fielder;
    std::int32_t pitcherThrows;
    HitCall call;  // kind 0: a home run
    playerStateData kindCell;
    const char* after;
};

// The bases are empty in these cases, so recordHit places the batter itself and no send decision
// or dice roll can change the outcome.
TEST_F(HitsTest, HitCreditsTheBatterAndTellsTheHostWhereItWent) {
    const CreditCase cases[] = {
        {"infield single", simResult_1B, 4, records::handLeft, {1, "Single", "past the 2B", "4G", 4}, psd_Batter_H_Total_vsL,
         "B--"},
        {"single to centre", simResult_1B, 8, records::handRight, {1, "Single", " to CF", "8L", 8},
         psd_Batter_H_Total_vsR, "B--"},
        {"double off the wall", simResult_2B | simResult_Wall_Ball, 8, records::handRight,
         {2, "Double", "CF (off the wall!)", "8L", 8}, psd_Batter_2B, "-B-"},
        {"double", simResult_2B, 9, records::handRight, {2, "Double", "RF", "8L", 9}, psd_Batter_2B, "-B-"},
        {"triple", simResult_3B, 7, records::handRight, {3, "Triple", "LF", "8L", 7}, psd_Batter_3B, "--B"},
        {"home run", simResult_HR, 9, records::handRight, {0, "", "RF", "", 0}, psd_Batter_HR, "---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are checked as totals from zero, so a game carried over from the previous
        // case would fail them.
        game = std::make_unique<TestGame>();
        RecordingHost host;
        game->link(host);
        game->ball().ball("L", hitMed, c.fielder).location(c.call.location).distance(412);
        // recordHit names the fielder of a home run from mlFielder but takes the fielder of other
        // hits from FieldedBy(), so both must be set to the same position.
        game->mlFielder = c.fielder;
        CPlayerState& pitcher = *game->fielding().CurrentPitcher();
        pitcher.setValue(psd_Throws, c.pitcherThrows);
        CPlayerState& batter = game->batter();
        tyAtBatOrders pa;

        game->recordHit(c.result, batter, pitcher, pa);

        EXPECT_EQ(batter.getLong(psd_Batter_AB), 1);
        EXPECT_EQ(batter.getLong(psd_Batter_H_Total), 1);
        EXPECT_EQ(batter.getLong(psd_Batter_H_Total_vsL), c.pitcherThrows == records::handLeft ? 1 : 0);
        EXPECT_EQ(batter.getLong(psd_Batter_H_Total_vsR), c.pitcherThrows == records::handLeft ? 0 : 1);
        // A single has no counter of its own in recordHit, so its rows name the split against the
        // pitcher's hand here; the other rows name the double, triple or home run counter.
        EXPECT_EQ(batter.getLong(c.kindCell), 1);
        EXPECT_EQ(game->layout(), c.after);
        if (c.call.kind == 0) {
            ASSERT_EQ(host.homeRuns.size(), 1u);
            EXPECT_EQ(host.homeRuns[0].first, c.call.where);
            EXPECT_EQ(host.homeRuns[0].second, 412);
            EXPECT_EQ(game->batting().Runs(), 1);
            EXPECT_EQ(pitcher.getLong(psd_ToastPoints), -3 - 2);  // the hit, then his own run
        } else {
            ASSERT_EQ(host.hits.size(), 1u);
            EXPECT_EQ(host.hits[0].kind, c.call.kind);
            EXPECT_EQ(host.hits[0].type, c.call.type);
            EXPECT_EQ(host.hits[0].where, c.call.where);
            EXPECT_EQ(host.hits[0].location, c.call.location);
            EXPECT_EQ(host.hits[0].fielder, c.call.fielder);
            EXPECT_EQ(pitcher.getLong(psd_ToastPoints), -2);
        }
    }
}

// The layout text in after reads first, second, third: B is the batter, a digit the lineup slot of
// a runner, a dash an empty base. "B1-" is the batter on first and the runner from first now on
// second.
struct SingleCase {
    const char* name;
    std::int32_t fielder;
    std::int32_t speed;
    bool inMotion;
    bool hitAndRun;
    const char* after;
};

// The runner on first either stops at second or, already running, takes
// third without a throw; neither result lets the batter move up.
TEST_F(HitsTest, RunnerOnFirstOnlyRunsToThirdWhenAlreadyGoingOrFastEnoughForTheOutfield) {
    // Each row is settled before the send roll, by an infield ball, a speed below 2, or a runner
    // already going, so a single play per row is enough. The first row shows that even speed 5
    // does not help on a ball to an infielder.
    const SingleCase cases[] = {
        {"infield single", 6, 5, false, false, "B1-"},
        {"infield single, runner moving", 6, 3, true, false, "B-1"},
        {"infield single, hit and run", 4, 3, false, true, "B-1"},
        {"slowest runner to right", 9, 1, false, false, "B1-"},
        {"slowest runner on the hit and run", 9, 1, false, true, "B-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game = std::make_unique<TestGame>();
        RecordingHost host;
        game->link(host);
        game->ball().ball("G", hitMed, c.fielder);
        game->runners("1--");
        game->slot(1).setValue(psd_SpeedClass, c.speed);
        game->mabRunnersInMotion[1] = c.inMotion;
        tyAtBatOrders pa;
        pa.HitAndRun = c.hitAndRun;

        game->advanceRunnersOnHit(1, pa);

        EXPECT_EQ(game->layout(), c.after);
        EXPECT_EQ(game->mlOuts, 0);
        // Index 2 of the layout is third base, so this tells the rows where the runner advanced
        // from those where he held.
        const bool third = c.after[2] == '1';
        EXPECT_EQ(host.count("Extra Base Taken, No Throw From Defense."), third ? 1 : 0);
        EXPECT_EQ(host.count(" moves to third."), third ? 1 : 0);
        // The message for second is sent for whoever stands there after the play. When the runner
        // reaches third without a throw, the batter stays on first and second is empty, so no such
        // message goes out.
        EXPECT_EQ(host.count("Runner1 moves to second"), third ? 0 : 1);
    }
}

// Fielders 5 and 6 pass the position check in sendRunnerSecondToHome, so the hold must come from
// the send chance. A chance of 0 gives both results: a roll of 1 or more exceeds it and he holds,
// while the hit and run replaces the roll with 0, which does not exceed it, and he goes.
TEST_F(HitsTest, RunnerOnSecondHoldsOnSingleToTheLeftSideUnlessTheHitAndRunIsOn) {
    for (const std::int32_t fielder : {5, 6}) {
        for (const std::int32_t outs : {0, 1}) {
            for (const bool hitAndRun : {false, true}) {
                SCOPED_TRACE(std::to_string(fielder) + " with " + std::to_string(outs) + " out" +
                             (hitAndRun ? ", hit and run" : ""));
                game = std::make_unique<TestGame>();
                game->bat(1, outs);
                game->ball().ball("G", hitMed, fielder);
                game->runners("-2-");
                tyAtBatOrders pa;
                pa.HitAndRun = hitAndRun;

                game->advanceRunnersOnHit(1, pa);

                if (hitAndRun) {
                    EXPECT_EQ(game->batting().Runs(), 1);
                    // The run is certain, but the defence may still throw, and then the batter
                    // takes second on 850 rolls of 1000. Either layout is therefore right: with a
                    // throw chance of 0.149 he ends on second in about 13 plays of 100.
                    EXPECT_TRUE(game->layout() == "B--" || game->layout() == "-B-") << game->layout();
                } else {
                    EXPECT_EQ(game->batting().Runs(), 0);
                    EXPECT_EQ(game->layout(), "B-2");
                }
                // The hit and run safe chance of 1001 is above the highest roll, so even a throw
                // cannot add an out.
                EXPECT_EQ(game->mlOuts, outs);
            }
        }
    }
}

TEST_F(HitsTest, HitAndRunRunnerFromSecondIsAlwaysSafeAndDrawsAThrowOnePlayInSeven) {
    constexpr std::int32_t kTrials = 4000;
    // Indexed directly by the result code, 1 to 4, which leaves slot 0 empty.
    std::array<std::int32_t, 5> results{};
    game->ball().ball("L", hitMed, 8);
    tyAtBatOrders pa;
    pa.HitAndRun = true;
    for (std::int32_t i = 0; i < kTrials; ++i) {
        // The decision scores the runner but leaves clearing second base to advanceRunnersOnHit,
        // which is bypassed here, so the bases are set afresh for each trial.
        game->runners("-2-");
        ++results[static_cast<std::size_t>(game->sendRunnerSecondToHome(3, pa))];
    }
    EXPECT_EQ(results[1] + results[4], 0);
    // The throw comes when a roll is at most 1150 - 1001.
    expectRate(results[3], kTrials, 0.149, "throws");
    EXPECT_EQ(game->batting().Runs(), kTrials);
}

// The tunable in value multiplies the send roll, so a larger value makes the runner hold more
// often, while speedMult scales his safe chance. The four chances in p are for holding, going
// without a throw, being safe against a throw and being thrown out, and they add up to 1.
struct SendCase {
    const char* name;
    std::int32_t which;  // 1 first to third, 2 second to home, 3 first to home
    std::int32_t fielder;
    std::int32_t outs;
    double value;
    double speedMult;
    std::array<double, 5> p;  // chance of results 1..4 (slot 0 unused)
};

// Chances worked out from the tables for a runner of speed 3 against an arm
// of 3 (no send dice there) on a line drive of medium depth.
TEST_F(HitsTest, ExtraBaseTriesFollowTheSendSafeAndThrowChances) {
    // In the first row 515 rolls of 1000 send the runner, so he holds at 0.485. The throw comes at
    // 0.434 and he beats it at 0.716, so he is out at 0.515 * 0.434 * 0.284, about 635 times in
    // 10000 trials.
    const SendCase cases[] = {
        // send 515; safe 666 + 100 - 50 = 716; throw 1150 - 716.
        {"first to third, right", 1, 9, 0, 1, 1, {0, 0.485, 0.515 * 0.566, 0.515 * 0.434 * 0.716, 0.515 * 0.434 * 0.284}},
        // the send roll doubled; the safe chance halved to 358.
        {"first to third, tunables", 1, 9, 0, 2, 0.5, {0, 0.743, 0.257 * 0.208, 0.257 * 0.792 * 0.358, 0.257 * 0.792 * 0.642}},
        // send 692; safe 461 + 100 = 561.
        {"second to home, centre", 2, 8, 1, 1, 1, {0, 0.308, 0.692 * 0.411, 0.692 * 0.589 * 0.561, 0.692 * 0.589 * 0.439}},
        // send 455; safe 461 halved to 230, + 100.
        {"second to home, left", 2, 7, 1, 1, 1, {0, 0.545, 0.455 * 0.18, 0.455 * 0.82 * 0.33, 0.455 * 0.82 * 0.67}},
        // send 466; safe 282 + 100 = 382.
        {"first to home, centre", 3, 8, 1, 1, 1, {0, 0.534, 0.466 * 0.232, 0.466 * 0.768 * 0.382, 0.466 * 0.768 * 0.618}},
        // the speed factor before the throw adjustment: 141 + 100 = 241.
        {"first to home, speed factor", 3, 8, 1, 1, 0.5, {0, 0.534, 0.466 * 0.091, 0.466 * 0.909 * 0.241, 0.466 * 0.909 * 0.759}},
    };
    constexpr std::int32_t kTrials = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game = std::make_unique<TestGame>();
        auto& t = simModel().tunables;
        // The three decisions read separate tunables. Setting them together lets one row format
        // serve whichever decision the case picks.
        t.firstToThirdOnSingle = t.secondScoresOnSingle = t.firstScoresOnDouble = c.value;
        t.firstToThirdSpeedMult = t.secondScoresSpeedMult = t.firstScoresSpeedMult = c.speedMult;
        game->ball().ball("L", hitMed, c.fielder);
        CPlayerState& fielder = game->fielderAt(c.fielder);
        tyAtBatOrders pa;
        std::array<std::int32_t, 5> results{};
        std::int32_t outs = 0;
        for (std::int32_t i = 0; i < kTrials; ++i) {
            // A runner thrown out raises mlOuts, which feeds both the table lookup and the chance
            // adjustments. Without this reset later trials would run at other odds and soon fail
            // the check that outs are 0 to 2.
            game->bat(1, c.outs);
            game->runners(c.which == 2 ? "-2-" : "1--");
            // The arm class is passed in as 3, so the fielder's own arm plays no part; he is
            // looked up just for the assist.
            const std::int32_t r = c.which == 1   ? game->sendRunnerFirstToThird(3, pa)
                                   : c.which == 2 ? game->sendRunnerSecondToHome(3, pa)
                                                  : game->sendRunnerFirstToHome(3);
            ++results[static_cast<std::size_t>(r)];
            outs += game->mlOuts - c.outs;
        }
        for (std::size_t r = 1; r <= 4; ++r) expectRate(results[r], kTrials, c.p[r], "result " + std::to_string(r));
        // Outs are summed as the gain within each trial, so this shows that a thrown-out result
        // adds exactly one out and the other results none.
        EXPECT_EQ(outs, results[4]);
        EXPECT_EQ(fielder.getLong(psd_Assists), results[4]);
        // The runners home are scored by the decision itself.
        EXPECT_EQ(game->batting().Runs(), c.which == 1 ? 0 : results[2] + results[3]);
    }
}

// The limits low and high are the ends of the dice range and mean is its average, each already
// applied to the base chance of 500.
struct SendAdjustCase {
    const char* name;
    std::int32_t speed;
    std::int32_t arm;
    std::int32_t outs;
    bool moving;
    const char* type;
    std::int32_t depth;
    std::int32_t low;
    std::int32_t high;
    double mean;
};

// A base chance of 500: the send dice move it by five per point rolled.
TEST_F(HitsTest, SendChanceFollowsDepthSituationAndTheSendDice) {
    // The dice give a percentage of the chance: 1d25+10 rolls 11 to 35, which adds 55 to 175 and
    // gives 555 to 675. A leading minus negates the whole roll, so -2d25+20 is -22 to -70 and
    // gives 390 down to 150. Depth adds or takes 5d40 directly, 5 to 200 points, except on a
    // ground ball.
    const SendAdjustCase cases[] = {
        {"no dice", 3, 3, 0, false, "L", hitMed, 500, 500, 500},
        {"fastest, weakest arm: 1d25+10", 5, 1, 0, false, "L", hitMed, 555, 675, 615},
        {"slow, strongest arm: -2d25+20", 2, 5, 0, false, "L", hitMed, 150, 390, 270},
        {"slowest counts as slow: -2d15+10", 1, 3, 0, false, "L", hitMed, 300, 440, 370},
        {"fast, strongest arm: no dice", 4, 5, 0, false, "L", hitMed, 500, 500, 500},
        {"average, arm 4: -1d5", 3, 4, 0, false, "L", hitMed, 475, 495, 485},
        {"two outs", 3, 3, 2, false, "L", hitMed, 600, 600, 600},
        {"runners moving, two outs", 3, 3, 2, true, "L", hitMed, 1000, 1000, 1000},
        {"deep fly", 3, 3, 0, false, "F", hitDeep, 505, 700, 602.5},
        {"shallow fly", 3, 3, 0, false, "F", hitShallow, 300, 495, 397.5},
        {"deep ground ball", 3, 3, 0, false, "G", hitDeep, 500, 500, 500},
    };
    constexpr std::int32_t kTrials = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game = std::make_unique<TestGame>();
        game->bat(1, c.outs);
        game->ball().ball(c.type, c.depth, 8);
        // One moving runner on any base earns the bonus of 400, and more would not add to it. With
        // two outs the row reaches 500 + 400 + 100.
        game->mabRunnersInMotion[2] = c.moving;
        std::int32_t low = 1 << 30;
        std::int32_t high = -(1 << 30);
        double sum = 0;
        for (std::int32_t i = 0; i < kTrials; ++i) {
            const std::int32_t v = game->adjustSendChance(500, c.arm, c.speed);
            low = std::min(low, v);
            high = std::max(high, v);
            sum += v;
        }
        // The limits are bounds, not values that must occur: the lowest 5d40 needs five ones, too
        // rare to expect in 3000 trials.
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // The tolerance is 3 percent of the dice range, so about 5.9 for the deep fly. Rows
        // without dice have no range and must match to within 0.01.
        EXPECT_NEAR(sum / kTrials, c.mean, (c.high - c.low) * 0.03 + 0.01);
    }
}

struct ThrowCase {
    std::int32_t chance;
    std::int32_t outs;
    std::int32_t depth;
    std::int32_t expected;
};

TEST_F(HitsTest, ThrowChanceIsCappedBeforeTheSituationIsAdded) {
    // A chance of 900 becomes exactly 1000 and stays, while 901 becomes 1001 and drops to 995. The
    // last row is cut from 1023 to 995 and then gains 250 for two outs and 250 for depth, so the
    // result may end well above the cap.
    const ThrowCase cases[] = {
        {400, 1, hitMed, 500},   {900, 1, hitMed, 1000},  {901, 1, hitMed, 995},     {400, 0, hitMed, 450},
        {400, 2, hitMed, 750},   {400, 1, hitShallow, 250}, {400, 1, hitDeep, 750}, {923, 2, hitDeep, 1495},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chance) + "/" + std::to_string(c.outs) + "/" + std::to_string(c.depth));
        game->bat(1, c.outs);
        game->ball().ball("L", c.depth, 9);
        // No dice are rolled in this adjustment, so one call per row settles it.
        EXPECT_EQ(game->adjustThrowChance(c.chance), c.expected);
    }
}

TEST_F(HitsTest, DefenceThrowsLessTheSurerTheRunner) {
    constexpr std::int32_t kTrials = 5000;
    // The values cover both ends: at 1150 or more the threshold is 0 or less and no roll from 1
    // can meet it, while at 150 or less it is at least 1000 and the defence must throw.
    for (const std::int32_t safe : {1150, 1400, 1001, 650, 150, 0}) {
        std::int32_t throws = 0;
        for (std::int32_t i = 0; i < kTrials; ++i) throws += game->defenseThrows(safe) ? 1 : 0;
        // The clamp matters for 1400 and 0, where the plain formula gives -0.25 and 1.15, which
        // are no chances and would put a negative number under the square root in expectRate.
        const double p = std::clamp((1150 - safe) / 1000.0, 0.0, 1.0);
        expectRate(throws, kTrials, p, "safe " + std::to_string(safe));
    }
}

TEST_F(HitsTest, BatterMovesUpOnlyOnAThrowAtTheLeadRunner) {
    RecordingHost host;
    game->link(host);
    constexpr std::int32_t kTrials = 4000;
    for (const std::int32_t result : {1, 2, 3, 4}) {
        // Clearing the messages keeps the count below to the current result code.
        host.status.clear();
        std::int32_t taken = 0;
        for (std::int32_t i = 0; i < kTrials; ++i) taken += game->batterTakesExtraBase(result) ? 1 : 0;
        // Results 1 and 2 return before any roll, so their expected rate of 0 allows not a single
        // extra base.
        expectRate(taken, kTrials, result >= 3 ? 0.85 : 0, "result " + std::to_string(result));
        EXPECT_EQ(host.count("Hitter Took an extra base on play on lead runner."), taken);
    }
}

TEST_F(HitsTest, WalkOffDoubleStopsAtTheWinningRun) {
    RecordingHost host;
    game->link(host);
    game->bat(18);
    game->score(3, 3);
    // The flag is set by hand because advanceRunnersOnHit ends the play on it right after a run
    // scores, without comparing the scores itself.
    game->mbSuddenDeath = true;
    game->ball().ball("L", hitMed, 8);
    game->runners("12-");
    tyAtBatOrders pa;

    game->advanceRunnersOnHit(2, pa);

    EXPECT_EQ(game->home().Runs(), 4);
    // The return comes as soon as the runner from second scores, before the runner from first
    // decides and before the batter is placed. That is why slot 1 is still on first, the batter is
    // on no base, and no movement messages follow.
    EXPECT_EQ(game->layout(), "1--");
    ASSERT_EQ(game->scoredRunners().size(), 1u);
    EXPECT_EQ(game->scoredRunners()[0], &game->slot(2));
    EXPECT_EQ(host.count("moves to"), 0);
}

TEST_F(HitsTest, BasesLoadedHitsInTheLastHalfAfterHomeTakesTheLead) {
    // Bottom of the 9th, visitors up 4-3 since the half began.
    {
        SCOPED_TRACE("double");
        game->bat(18);
        game->score(3, 4);
        game->ball().ball("L", hitMed, 7);
        game->runners("123");
        // Sent home on the play: too slow to choose, but already running.
        game->slot(1).setValue(psd_SpeedClass, 1);
        game->mabRunnersInMotion[1] = true;
        tyAtBatOrders pa;
        // The runners from third and second make it 5-4. The runner from first is then sent too,
        // since he is in motion, but his run no longer counts; his base is emptied all the same
        // and the batter stops at second.
        game->advanceRunnersOnHit(2, pa);
        EXPECT_EQ(game->home().Runs(), 5);
        ASSERT_EQ(game->scoredRunners().size(), 2u);
        EXPECT_EQ(game->slot(1).getLong(psd_Batter_Runs), 0);
        EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), 2);
        EXPECT_EQ(game->layout(), "-B-");
    }
    {
        SCOPED_TRACE("grand slam");
        game = std::make_unique<TestGame>();
        game->bat(18);
        game->score(3, 4);
        game->ball().ball("F", hitDeep, 8);
        game->runners("123");
        CPlayerState& batter = game->batter();
        tyAtBatOrders pa;
        game->recordHit(simResult_HR, batter, *game->fielding().CurrentPitcher(), pa);
        // On a home run the runs keep counting after the lead is taken, so 3 becomes 7, where the
        // double above stopped at 5.
        EXPECT_EQ(game->home().Runs(), 7);
        EXPECT_EQ(game->scoredRunners().size(), 4u);
        EXPECT_EQ(batter.getLong(psd_Batter_RBI), 4);
        EXPECT_EQ(game->layout(), "---");
    }
}

TEST_F(HitsTest, WalkOffHomeRunPostsTheNewsItem) {
    struct Posted {
        std::int32_t batter = 0, gameID = 0, runs = 0;
        std::string score;
        std::int32_t calls = 0;
    } posted;
    engineServices().postWalkOffHomer = [&](std::int32_t batter, std::int32_t gameID, std::int32_t runs,
                                            const std::string& score) {
        // The old count is read before the assignment replaces the whole struct, so calls keeps
        // adding up while the other fields hold the latest post.
        posted = {batter, gameID, runs, score, posted.calls + 1};
    };
    game->mlGameID = 77;
    // Half innings are numbered from 1 with the home side batting in the even ones, so 20 is the
    // bottom of the 10th.
    game->bat(20);
    game->score(3, 3);
    game->mbSuddenDeath = true;
    game->ball().ball("F", hitDeep, 7);
    CPlayerState& batter = game->batter();
    tyAtBatOrders pa;

    game->recordHit(simResult_HR, batter, *game->fielding().CurrentPitcher(), pa);

    EXPECT_EQ(game->home().Runs(), 4);
    EXPECT_EQ(posted.calls, 1);
    EXPECT_EQ(posted.batter, batter.playerID());
    EXPECT_EQ(posted.gameID, 77);
    // This is the number of runs the homer brought in, one with the bases empty, not the team's
    // total of 4.
    EXPECT_EQ(posted.runs, 1);
    EXPECT_EQ(posted.score, "4 - 3");
}

TEST_F(HitsTest, TripleClearsTheBasesAndLeavesTheBatterOnThird) {
    game->ball().ball("L", hitDeep, 9);
    game->runners("1-3");
    tyAtBatOrders pa;
    game->advanceRunnersOnHit(3, pa);
    EXPECT_EQ(game->layout(), "--B");
    ASSERT_EQ(game->scoredRunners().size(), 2u);
    // The bases are emptied from third downwards, so the runner from third is listed as scoring
    // before the one from first, and the empty second base is passed over.
    EXPECT_EQ(game->scoredRunners()[0], &game->slot(3));
    EXPECT_EQ(game->scoredRunners()[1], &game->slot(1));
}

}  // namespace
}  // namespace corvane::sim::testing
