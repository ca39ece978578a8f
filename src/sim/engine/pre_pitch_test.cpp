/*
 * Statistical and scripted checks of what the engine decides around a pitch: sacrifice bunts, wild
 * pitches and passed balls, pitch kind and speed, and the notice sent to add-ins. The random
 * decisions are drawn thousands of times, and the observed shares are compared with expected ones
 * inside a tolerance tied to the number of draws. The scripted cases play one event and then
 * inspect bases, counters, pending pitches and the calls captured by a recording host.
 * Table-driven loops call restart before setting up a row, and only then attach a host and set
 * ratings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/tests/pitch_test_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

using PrePitchTest = PitchTest;

TEST_F(PrePitchTest, TheBattersContactDecidesWhetherTheBuntGoesDownAndWorks) {
    struct Case {
        double contact;
        // Measured over laid-down bunts only, so the two shares multiply: at contact 39, 0.75
        // times 0.63 means about 47 percent of all attempts succeed.
        double layDown;  // share of attempts laid down
        double works;    // share of those that work
    };
    constexpr std::int32_t kTries = 8000;
    // The pairs 39/40 and 85/86 sit on either side of the band edges, so a threshold shifted by
    // one point moves a row into the wrong band and fails it.
    for (const Case& c : std::vector<Case>{{39, 0.75, 0.63}, {40, 0.90, 0.73}, {85, 0.90, 0.73}, {86, 0.95, 0.81}}) {
        restart();
        RecordingSimHost host;
        g().show(host);
        g().batter().setValue(psd_Contact_REAL, c.contact);
        std::map<std::int32_t, std::int32_t> codes;
        for (std::int32_t n = 0; n < kTries; ++n) {
            // Cleared before each attempt, so that a flag left over from an earlier failed bunt
            // cannot pass for one set by this call.
            gameOrders().BuntNotDown = false;
            const std::int32_t code = g().attemptSacBunt();
            ++codes[code];
            EXPECT_EQ(gameOrders().BuntNotDown, code == sac_Unable_To_LayDown);
        }
        // Must precede the lookups below, because operator[] on the map inserts missing codes and
        // would change the size. Three codes means that unable, success and one further result all
        // occurred.
        ASSERT_EQ(codes.size(), 3u) << c.contact;
        const std::int32_t unable = codes[sac_Unable_To_LayDown];
        EXPECT_NEAR(1 - unable / double(kTries), c.layDown, 0.015) << c.contact;
        // The divisor leaves out bunts never laid down. For contact 39, about 2000 of 8000 fail to
        // go down, and some 3780 of the remaining 6000 should succeed. The 0.02 margin is a little
        // over three standard deviations there.
        EXPECT_NEAR(codes[sac_Success] / double(kTries - unable), c.works, 0.02) << c.contact;
        const std::vector<HostCall> lines = host.of("statusMessage");
        // One message per failed attempt and none for the others. The assertion also stops the
        // test before lines[0] is read if the counts disagree.
        ASSERT_EQ(static_cast<std::int32_t>(lines.size()), unable);
        EXPECT_EQ(lines[0].args, (std::vector<std::string>{"Unable to lay the SAC Bunt down...", "500"}));
    }
}

TEST_F(PrePitchTest, WildPitchesAndPassedBallsComeAtTheirRates) {
    struct Case {
        const char* name;
        bool passedBall;
        std::int32_t rating;  // the pitcher's control or the catcher's hands
        // In the control 80 rows each such pitch adds one per mille: 8 becomes 28 after 20
        // pitches.
        double beyond;        // pitches thrown beyond those available
        double adjust;        // ADJUST_WP or ADJUST_PB
        double perMille;
    };
    constexpr std::int32_t kTries = 1000000;
    for (const Case& c : std::vector<Case>{
             {"wild control", false, 20, 0, 1, 41},
             {"control 26", false, 26, 0, 1, 26},
             {"control 50", false, 50, 0, 1, 26},
             {"control 75", false, 75, 0, 1, 16},
             {"fine control", false, 76, 0, 1, 8},
             {"tired by 20 pitches", false, 80, 20, 1, 28},
             {"tired by 2.5 pitches: 990.5 rounds to 990", false, 80, 2.5, 1, 11},
             {"a tenth more wild pitches", false, 80, 0, 0.9, 108},
             {"clumsy hands", true, 20, 0, 1, 41},
             {"sure hands", true, 90, 0, 1, 8},
             {"a tired pitcher does not tire the catcher", true, 90, 30, 1, 8},
             {"passed balls turned off", true, 90, 0, 2, 0},
         }) {
        restart();
        // Taken by reference, since a copy would leave the model's own adjustment unchanged.
        auto& t = simModel().tunables;
        (c.passedBall ? t.adjustPB : t.adjustWP) = Fixed4::fromReal(c.adjust);
        CPlayerState& pitcher = g().pitcher();
        CPlayerState& catcher = g().fielderAt(2);
        (c.passedBall ? catcher : pitcher).setValue(c.passedBall ? psd_Hands_REAL : psd_Control, c.rating);
        pitcher.setValue(psd_NumPitchesAvailableNow, 100.0);
        // With 100 pitches available, the amount thrown past the limit is exactly the row's beyond
        // value, and zero puts the pitcher right at his limit.
        pitcher.setValue(psd_pitcher_NumPitchesThrown, 100 + c.beyond);
        std::int32_t hits = 0;
        for (std::int32_t n = 0; n < kTries; ++n) {
            hits += (c.passedBall ? g().checkPassedBall(pitcher, catcher) : g().checkWildPitch(pitcher, catcher)) ? 1 : 0;
        }
        // Three standard deviations, which still tells 11 from 10 per mille.
        const double p = c.perMille / 1000;
        // The factor 3000 is three deviations times 1000 for per mille. At 8 per mille the margin
        // is about 0.28. The extra 0.01 matters when p is 0 and the deviation vanishes: it then
        // tolerates no more than about ten hits in a million.
        EXPECT_NEAR(hits * 1000.0 / kTries, c.perMille, 3000 * std::sqrt(p * (1 - p) / kTries) + 0.01) << c.name;
    }
}

TEST_F(PrePitchTest, TheLastPitchsKindAndSpeedFollowVelocityCountAndFatigue) {
    struct Case {
        const char* name;
        double velocity, beyond;
        std::int32_t count;
        // Fastball weight over the sum of the weights, so 110 of 125 gives 0.88.
        double fastballShare;
        std::int32_t fastLow, fastHigh;       // fastball readings
        std::int32_t breakLow, breakHigh;     // breaking-pitch readings
    };
    constexpr std::int32_t kTries = 6000;
    // Fatigue lowers the reading by half the pitches beyond the limit: 20 take off 10 and 100 take
    // off 50. The last row would thus compute 33 to 37, yet its readings are expected between 64
    // and 69.
    for (const Case& c : std::vector<Case>{
             // 94 + 1d6 - 10; fastball 110 against 5 and 10 on 3-0.
             {"a tired flamethrower on 3-0", 95, 20, count_3and0, 110.0 / 125, 85, 90, 72, 82},
             {"a hard thrower on 0-0", 85, 0, count_0and0, 85.0 / 120, 93, 98, 79, 89},
             {"a soft tosser on 0-2", 72, 0, count_0and2, 60.0 / 95, 90, 92, 76, 84},
             // 82 + 1d5 - 50 is far below the slowest reading.
             {"an exhausted junkballer", 30, 100, count_1and1, 45.0 / 100, 64, 69, 64, 69},
         }) {
        restart();
        CPlayerState& pitcher = g().pitcher();
        pitcher.setValue(psd_Velocity_REAL, c.velocity);
        pitcher.setValue(psd_NumPitchesAvailableNow, 100.0);
        pitcher.setValue(psd_pitcher_NumPitchesThrown, 100 + c.beyond);
        std::map<std::string, std::int32_t> kinds;
        std::map<std::int32_t, std::int32_t> fastballs;
        for (std::int32_t n = 0; n < kTries; ++n) {
            std::int32_t speed = 0;
            std::string_view kind;
            g().choosePitchTypeAndSpeed(c.count, speed, kind);
            ++kinds[std::string(kind)];
            // These outer limits hold for every kind of pitch, and they are the only speed check
            // an off-speed pitch gets.
            ASSERT_GE(speed, 64) << c.name;
            ASSERT_LE(speed, 101) << c.name;
            if (kind == "Fastball") {
                ++fastballs[speed];
                ASSERT_GE(speed, c.fastLow) << c.name;
                ASSERT_LE(speed, c.fastHigh) << c.name;
            } else if (kind == "Breaking Pitch") {
                ASSERT_GE(speed, c.breakLow) << c.name;
                ASSERT_LE(speed, c.breakHigh) << c.name;
            } else {
                ASSERT_EQ(kind, "Off Speed");
            }
        }
        EXPECT_NEAR(kinds["Fastball"] / double(kTries), c.fastballShare, 0.02) << c.name;
        // The checks in the loop prove that no fastball falls outside the range; these two prove
        // that both ends are actually reached. The map is ordered by speed, so its first and last
        // keys are the slowest and fastest readings.
        EXPECT_EQ(fastballs.begin()->first, c.fastLow) << c.name;
        EXPECT_EQ(fastballs.rbegin()->first, c.fastHigh) << c.name;
    }
}

TEST_F(PrePitchTest, ABuntIsFieldedNearThePlate) {
    struct Where {
        std::int32_t bit;
        const char* location;
        double share;
    };
    // Keyed by the fielder's position number. The four shares add up to 1, so no other fielder may
    // appear.
    const std::map<std::int32_t, Where> fielders = {{3, {simResult_To3, "23", 0.2}},
                                                    {2, {simResult_To2, "2", 0.2}},
                                                    {1, {simResult_To1, "1", 0.4}},
                                                    {5, {simResult_To5, "25", 0.2}}};
    constexpr std::int32_t kTries = 4000;
    // The host is linked in both passes; only the watched flag differs, which separates being
    // connected from being shown the play.
    for (const bool watched : {false, true}) {
        restart();
        RecordingSimHost host;
        g().show(host, watched);
        std::map<std::int32_t, std::int32_t> seen;
        for (std::int32_t n = 0; n < kTries; ++n) {
            std::string pitches;
            tyAtBatOrders pa;
            const std::int32_t result = g().playBuntedBall(pitches, pa);
            const std::int32_t fielder = g().moOutcomeSim->FieldedBy();
            // Checked first because at() throws for a fielder who is not in the table.
            ASSERT_EQ(fielders.count(fielder), 1u) << fielder;
            const Where& w = fielders.at(fielder);
            // Exact equality, so any additional result bit, such as a second fielder's, fails the
            // test too.
            ASSERT_EQ(result, simResult_GB | simResult_PossibleOut | w.bit);
            ASSERT_EQ(g().moOutcomeSim->LocationCode(), w.location);
            ++seen[fielder];
            // The bunt comes before two strikes and before three balls.
            std::int32_t balls = 0, strikes = 0, strikePitches = 0;
            parsePitchCount(pitches, true, balls, strikes, strikePitches);
            ASSERT_LT(balls, 3) << pitches;
            ASSERT_LT(strikes, 2) << pitches;
        }
        // For the largest share, 0.4, the margin of 0.025 is just over three standard deviations
        // of 4000 draws. A fielder never seen reads as 0 and fails.
        for (const auto& [fielder, w] : fielders) EXPECT_NEAR(seen[fielder] / double(kTries), w.share, 0.025);
        const std::vector<HostCall> shown = host.of("setHitOrOutLocation");
        ASSERT_EQ(shown.size(), watched ? static_cast<std::size_t>(kTries) : 0u);
        if (watched) {
            // The outcome object holds the location of the latest bunt only, so it can be compared
            // with the last recorded call but not with earlier ones.
            EXPECT_EQ(shown.back().args,
                      (std::vector<std::string>{"0", "0", g().moOutcomeSim->LocationCode(), "G", "0"}));
        }
    }
}

TEST_F(PrePitchTest, AWildPitchOrPassedBallMovesEveryRunnerAndLeavesTheBatterUp) {
    for (const bool passedBall : {false, true}) {
        restart();
        RecordingSimHost host;
        g().show(host);
        g().bat(3, 1);
        g().runners("1-3");
        // Both players are held before the play, since the bases no longer tell who started where
        // once the runners have moved.
        CPlayerState& fromFirst = g().slot(1);
        CPlayerState& fromThird = g().slot(3);
        CPlayerState& pitcher = g().pitcher();
        CPlayerState& catcher = g().fielderAt(2);
        tyAtBatOrders pa;
        g().playWildPitchOrPassedBall(passedBall, "BS", pitcher, pa);

        // The pitches before it, from the first.
        const std::vector<HostCall> pitches = host.of("Pitch");
        // Only the two earlier pitches, B and S, reach the host as Pitch calls. The wild pitch or
        // passed ball itself shows up as the letter added to the pending string.
        ASSERT_EQ(pitches.size(), 2u);
        EXPECT_EQ(pitches[0].args[5], "1");
        EXPECT_EQ(g().msPendingPitches, passedBall ? "BSP" : "BSW");
        // The batter's turn is not over, so the at-bat has to continue from the pending pitches.
        EXPECT_TRUE(g().mbResumingAtBat);
        const std::string charge =
            passedBall ? "<SPAN style='color:pink;font-size:28pt'>Passed Ball charged to " +
                             catcher.getText(psd_LastName) + "</SPAN>"
                       : "<SPAN style='color:pink;'>Wild Pitch charged to " + pitcher.getText(psd_LastName) + "</SPAN>";
        EXPECT_EQ(host.of("statusMessage").at(0).args, (std::vector<std::string>{charge, "500"}));
        // Exactly one of the two counters moves: the pitcher's for a wild pitch, the catcher's for
        // a passed ball.
        EXPECT_EQ(pitcher.getLong(psd_Pitcher_WP), passedBall ? 0 : 1);
        EXPECT_EQ(catcher.getLong(psd_PB), passedBall ? 1 : 0);
        EXPECT_EQ(g().visitors().Runs(), 1);
        EXPECT_EQ(fromThird.getLong(psd_Batter_Runs), 1);
        // One base each, as in advanceRunnersOneBase: the runner on third reaches 4, which is
        // home, and the one on first reaches 2, leaving first and third empty.
        EXPECT_EQ(g().moBases[2], &fromFirst);
        EXPECT_EQ(g().moBases[1], nullptr);
        EXPECT_EQ(g().moBases[3], nullptr);
        // A run on a passed ball is charged to nobody.
        EXPECT_EQ(fromThird.getLong(psd_ResponsiblePitcher) == 0, passedBall);
    }
}

TEST_F(PrePitchTest, AWildPitchBeforeAnyPitchLeavesOnlyItsLetterPending) {
    RecordingSimHost host;
    g().show(host);
    g().bat(3, 0);
    g().runners("1--");
    tyAtBatOrders pa;
    g().playWildPitchOrPassedBall(false, "", g().pitcher(), pa);
    // An empty pitch string gives the host nothing to show, even though it is linked.
    EXPECT_EQ(host.count("Pitch"), 0);
    EXPECT_EQ(g().msPendingPitches, "W");
}

TEST_F(PrePitchTest, AddInsHearOfAPlateAppearanceOnlyInAWatchedGame) {
    struct Case {
        bool linked, watched, autoPlaying, told;
    };
    // The first row meets all three conditions: linked, watched and not auto-playing. Each later
    // row breaks just one of them, so a failure points to the condition that was ignored.
    for (const Case& c : std::vector<Case>{{true, true, false, true},
                                          {true, false, false, false},
                                          {true, true, true, false},
                                          {false, true, false, false}}) {
        restart();
        RecordingSimHost host;
        if (c.linked) g().show(host, c.watched);
        // Set directly, so the unlinked row can still count as watched although show was not
        // called for it.
        g().mbRaiseEvents = c.watched;
        g().mbAutoPlayingLiveGame = c.autoPlaying;
        std::vector<std::int32_t> told;
        // The callback writes to a local of this pass through a reference, so it is usable only
        // until the pass ends. The next pass installs its own before notifying.
        engineServices().notifyPlateAppearance = [&](std::int32_t game, std::int32_t batter, std::int32_t pitcher) {
            told = {game, batter, pitcher};
        };
        g().mlGameID = 77;
        g().notifyAddInsOfPlateAppearance(g().batter(), g().pitcher());
        if (c.told) {
            EXPECT_EQ(told, (std::vector<std::int32_t>{77, g().batter().playerID(), g().pitcher().playerID()}));
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

}  // namespace
}  // namespace corvane::sim::testing
