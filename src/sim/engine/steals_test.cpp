/*
 * Drives steal attempts through the playback of a pitch sequence and checks the bases, outs,
 * statistics, host calls and the state kept for a plate appearance that goes on later. The fixture
 * first fixes the manager's answer and the chance of success, then plays the sequence and keeps
 * the outcome and the pitches thrown for the checks. A steal interrupts the playback, and the next
 * call picks up from the carried sequence and pending pitches, so tests that repeat attempts in
 * one game must clear the carry. Some tests call the pitch choice, the resolution or the
 * hit-and-run question directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/tests/pitch_test_support.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

class StealTest : public PitchTest {
protected:
    // A steal of the code on the manager's first chosen pitch, safe or out
    // for sure.
    tyStealRequest steal(std::int32_t code, bool safe) {
        // With the manager always willing, the first pitch that is not the ball in play becomes
        // the steal pitch, so the tests know in advance where the playback stops.
        runnerGoes(true);
        tyStealRequest r;
        r.stealCode = code;
        // The runner is safe when a roll from 1 to 100 is below the chance. No roll reaches 101
        // and none is below 0, so both outcomes are certain.
        r.chance = safe ? 101 : 0;
        return r;
    }
    std::string playSteal(const std::string& sequence, tyStealRequest& request) {
        // The playback works on a copy that it may alter, for instance turning a foul into a
        // strike, and the altered text is what the caller gets back.
        std::string text = sequence;
        bool safe = false;
        // Emptied for each call, so afterwards it holds only what this call reports as thrown.
        pitchesSoFar.clear();
        g().playPitchSequence(text, request, pitchesSoFar, safe, false, false, g().msPendingPitches);
        stealSafe = safe;
        return text;
    }
    static const std::string kOrange;
};
const std::string StealTest::kOrange = "<SPAN style='color:orange'>(";

// One attempt seen across two steps: the first stops after the steal pitch and stores what is
// needed, the second resumes without throwing that pitch again.
TEST_F(StealTest, AStolenBaseOnTheFirstPitchInterruptsThePlateAppearanceUntilTheNextStep) {
    RecordingSimHost host;
    CountingEvents events;
    g().show(host);
    g().setEventReceiver(&events);
    g().bat(3, 0);
    g().runners("1--");
    CPlayerState& runner = g().slot(1);
    tyStealRequest request = steal(scd_StealSecond, true);

    EXPECT_EQ(playSteal("BS*", request), "BS*");
    // The request is used up by the attempt, so the same steal is not tried again on a later
    // pitch.
    EXPECT_EQ(request.stealCode, scd_No_Steal);
    EXPECT_TRUE(stealSafe);
    EXPECT_EQ(pitchesSoFar, "B");
    EXPECT_EQ(host.names(), (std::vector<std::string>{"statusMessage", "UpdateBases"}))
        << "the steal pitch itself is shown when the plate appearance goes on";
    // The "(Ball 1)" at the end is added because exactly one pitch has been thrown and the inning
    // is not over.
    EXPECT_EQ(host.calls[0].args[0],
              kOrange + "Runner1 Attempted to steal Second ...<B>Runner Safe!</B>)</SPAN> (Ball 1)");
    EXPECT_EQ(host.calls[0].args[1], "500");
    EXPECT_EQ(events.steals, 1);
    EXPECT_EQ(g().moBases[2], &runner);
    EXPECT_EQ(g().moBases[1], nullptr);
    EXPECT_EQ(runner.getLong(psd_Batter_SB), 1);
    EXPECT_TRUE(g().mbResumingAtBat);
    EXPECT_EQ(g().msPendingPitches, "B");
    // The carry holds the whole sequence and the pending pitches only the part already thrown,
    // "B". Together they tell the next step where to go on.
    EXPECT_EQ(g().msSequenceCarry, "BS*");

    // The next step's sequence starts with the pitch thrown; the playback
    // goes on after it, from one ball.
    host.calls.clear();
    tyStealRequest none;
    playSteal("BS*", none);
    const std::vector<HostCall> pitches = host.of("Pitch");
    // Of the three pitches in "BS*" the first is skipped. The two that are shown start with number
    // 2, and the strike makes the count 1-1.
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_EQ(pitches[0].args[5], "2");
    EXPECT_EQ(pitches[0].args[2] + "-" + pitches[0].args[3], "1-1");
}

TEST_F(StealTest, AWatchedGameKeepsNoSequenceForTheResumedPlateAppearance) {
    RecordingSimHost host;
    g().show(host, true);
    g().bat(3, 0);
    g().runners("1--");
    tyStealRequest request = steal(scd_StealSecond, true);
    playSteal("BS*", request);
    EXPECT_TRUE(g().mbResumingAtBat);
    EXPECT_TRUE(g().msSequenceCarry.empty());
}

// With none or one out the plate appearance goes on after the out; with two out the inning ends in
// it. The watched flag matters only for the third out, whose message is sent in a watched game
// alone.
TEST_F(StealTest, ACaughtRunnerIsAnOutAndOnlyTheThirdOutEndsThePlateAppearance) {
    struct Case {
        std::int32_t outsBefore;
        bool watched;
        bool statusShown;
        std::string status;
    };
    // Written without a count, because resolveStealAttempt leaves "(Strike 1)" off once there are
    // three outs.
    const std::string out = kOrange + "Runner1 Attempted to steal Second ...<B>Runner Out!</B>)</SPAN>";
    for (const Case& c : std::vector<Case>{
             {0, false, true, out + " (Strike 1)"},
             {1, false, true, out + " (Strike 1)"},
             {2, false, false, ""},
             {2, true, true, out},
         }) {
        restart();
        RecordingSimHost host;
        g().show(host, c.watched);
        g().bat(3, c.outsBefore);
        g().runners("1--");
        CPlayerState& runner = g().slot(1);
        const std::int32_t pitcherOuts = g().pitcher().getLong(psd_NumOutsCompleted);
        tyStealRequest request = steal(scd_StealSecond, false);
        playSteal("SB*", request);

        const bool third = c.outsBefore == 2;
        EXPECT_EQ(g().Outs(), c.outsBefore + 1);
        EXPECT_EQ(runner.getLong(psd_Batter_CS), 1);
        EXPECT_EQ(g().moBases[1], nullptr);
        EXPECT_EQ(g().moBases[2], nullptr);
        EXPECT_EQ(g().mbResumingAtBat, !third) << c.outsBefore;
        EXPECT_EQ(g().mbInningEndedInPA, third);
        // The pitcher's out of a plate appearance that goes on is counted
        // here; the third out is counted by the step.
        EXPECT_EQ(g().pitcher().getLong(psd_NumOutsCompleted), pitcherOuts + (third ? 0 : 1));
        const std::vector<HostCall> lines = host.of("statusMessage");
        ASSERT_EQ(lines.size(), c.statusShown ? 1u : 0u) << c.outsBefore << c.watched;
        if (c.statusShown) {
            EXPECT_EQ(lines[0].args[0], c.status);
        }
        EXPECT_EQ(host.count("UpdateBases"), 1);
        // The batter at the plate leads off the next inning.
        EXPECT_EQ(g().batting().BattingOrderPos(), third ? TestGame::kBatterSlot - 1 : TestGame::kBatterSlot);
        if (third && !c.watched) {
            // The pitch is shown with the steal and the playback stops there.
            const std::vector<HostCall> pitches = host.of("Pitch");
            ASSERT_EQ(pitches.size(), 1u);
            // With no status message for the third out, the steal text is attached to the
            // description of the pitch, so the caught runner is still told.
            EXPECT_EQ(pitches[0].args[1], "Swing and Miss, Strike 1 " + out);
        }
    }
}

// The comparison is strict: a chance of 50 wins on the rolls 1 to 49, which is 0.49, and a chance
// of 100 still loses on a roll of 100.
TEST_F(StealTest, TheRunnerIsSafeOnARollBelowTheChance) {
    struct Case {
        std::int32_t chance;
        double safeShare;
    };
    constexpr std::int32_t kTries = 4000;
    for (const Case& c : std::vector<Case>{{1, 0.0}, {50, 0.49}, {100, 0.99}}) {
        std::int32_t safe = 0;
        for (std::int32_t n = 0; n < kTries; ++n) {
            g().bat(3, 0);
            g().runners("1--");
            // The attempt before this one left its sequence to be resumed. Without clearing it,
            // the next try would not start as a fresh plate appearance.
            g().msSequenceCarry.clear();
            tyStealRequest request = steal(scd_StealSecond, true);
            request.chance = c.chance;
            playSteal("B*", request);
            safe += stealSafe ? 1 : 0;
        }
        EXPECT_NEAR(safe / double(kTries), c.safeShare, 0.02) << c.chance;
        // The tolerance alone would let 80 of the 4000 tries pass as safe, so the chance of 1 is
        // also checked for exactly none.
        if (c.chance == 1) {
            EXPECT_EQ(safe, 0);
        }
    }
}

// When the steal pitch is a foul, it is replaced by a called strike about seven times in ten and
// otherwise by a swinging one. The rest of the sequence stays as it was.
TEST_F(StealTest, TheRunnerNeverGoesOnAFoul) {
    g().bat(3, 0);
    std::int32_t looking = 0;
    constexpr std::int32_t kTries = 1000;
    for (std::int32_t n = 0; n < kTries; ++n) {
        // The successful steal of the previous round moved the runner to second, so he has to be
        // put back on first for each try.
        g().runners("1--");
        g().Outs(0);
        g().msSequenceCarry.clear();
        tyStealRequest request = steal(scd_StealSecond, true);
        const std::string played = playSteal("F*", request);
        ASSERT_TRUE(played == "L*" || played == "S*") << played;
        EXPECT_EQ(pitchesSoFar, played.substr(0, 1));
        looking += played[0] == 'L' ? 1 : 0;
    }
    EXPECT_NEAR(looking / static_cast<double>(kTries), 0.70, 0.045);
}

// The two sequences take different ways out of chooseStealPitch: "B" gives up after a single scan,
// "BS*" after 50. Both must cancel the request and let the playback run to its end.
TEST_F(StealTest, TheStealIsCalledOffWhenTheManagerNeverSaysGo) {
    for (const std::string sequence : {"B", "BS*"}) {
        restart();
        RecordingSimHost host;
        CountingEvents events;
        g().show(host);
        g().setEventReceiver(&events);
        g().bat(3, 0);
        g().runners("1--");
        runnerGoes(false);
        tyStealRequest request;
        request.stealCode = scd_StealSecond;
        // The steal could not fail if it were tried, so a runner still on first shows that no
        // attempt was made.
        request.chance = 101;
        playSteal(sequence, request);
        EXPECT_EQ(request.stealCode, scd_No_Steal) << sequence;
        EXPECT_EQ(events.steals, 0);
        EXPECT_EQ(host.count("Pitch"), static_cast<std::int32_t>(sequence.size()));
        EXPECT_EQ(g().moBases[1], &g().slot(1));
        EXPECT_FALSE(g().mbResumingAtBat);
    }
}

// Pitch numbers start at 1 and 0 means no steal pitch. In "*" there is nothing but the ball in
// play, so the request is cancelled; in "BS*" the ball is chosen as pitch 1.
TEST_F(StealTest, TheBallInPlayIsNeverTheStealPitch) {
    runnerGoes(true);
    tyStealRequest request;
    request.stealCode = scd_StealSecond;
    EXPECT_EQ(g().chooseStealPitch("*", request), 0);
    EXPECT_EQ(request.stealCode, scd_No_Steal);
    // The call above overwrote the code, so it is set again before the second case.
    request.stealCode = scd_StealSecond;
    EXPECT_EQ(g().chooseStealPitch("BS*", request), 1);
    EXPECT_EQ(request.stealCode, scd_StealSecond);
}

TEST_F(StealTest, AStolenHomeScoresWithoutARunBattedIn) {
    RecordingSimHost host;
    g().show(host);
    g().bat(3, 1);
    g().runners("--3");
    CPlayerState& runner = g().slot(3);
    tyStealRequest request = steal(scd_Steal_Home, true);
    playSteal("B*", request);
    EXPECT_EQ(g().visitors().Runs(), 1);
    EXPECT_EQ(runner.getLong(psd_Batter_Runs), 1);
    EXPECT_EQ(g().batter().getLong(psd_Batter_RBI), 0);
    EXPECT_EQ(g().moBases[3], nullptr);
    // The run sends a message of its own besides the steal line, so the line is searched for among
    // all messages and not expected at a fixed place.
    bool told = false;
    for (const HostCall& c : host.of("statusMessage")) {
        told = told || c.args[0] == kOrange + "Runner3 Attempted to steal Home!!!! ...<B>Runner Safe!</B>)</SPAN> (Ball 1)";
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(g().mbResumingAtBat);
}

// At 3-3 in the bottom of the 10th the steal wins the game. resolveStealAttempt returns right
// after the run, before it sends its text or redraws the bases.
TEST_F(StealTest, AStolenHomeInSuddenDeathEndsTheAttemptAtTheRun) {
    RecordingSimHost host;
    g().show(host);
    g().bat(20, 1);
    g().score(3, 3);
    g().mbSuddenDeath = true;
    g().runners("--3");
    tyStealRequest request = steal(scd_Steal_Home, true);
    playSteal("B*", request);
    EXPECT_EQ(g().home().Runs(), 4);
    EXPECT_EQ(g().moBases[3], nullptr);
    EXPECT_EQ(host.count("UpdateBases"), 0);
    for (const HostCall& c : host.of("statusMessage")) {
        EXPECT_EQ(c.args[0].find("Attempted"), std::string::npos) << c.args[0];
    }
    // The batter finishes his plate appearance at the next step.
    EXPECT_TRUE(g().mbResumingAtBat);
}

// The prefix needs both flags and a target other than home. PitchOut is on in every row, so the
// last row shows that it is not enough by itself.
TEST_F(StealTest, APitchOutInForceIsToldOnStealsOfSecondAndThird) {
    struct Case {
        std::int32_t code;
        bool armed;
        std::string start;
    };
    for (const Case& c : std::vector<Case>{
             {scd_StealSecond, true, kOrange + " (They're pitching out!) Runner1 Attempted to steal Second"},
             {scd_StealThird, true, kOrange + " (They're pitching out!) Runner2 Attempted to steal Third"},
             {scd_Steal_Home, true, kOrange + "Runner3 Attempted to steal Home!!!!"},
             {scd_StealSecond, false, kOrange + "Runner1 Attempted to steal Second"},
         }) {
        restart();
        g().bat(3, 0);
        g().runners(c.code == scd_StealSecond ? "1--" : c.code == scd_StealThird ? "-2-" : "--3");
        gameOrders().PitchOut = true;
        gameOrders().PitchOutOnPitch = c.armed;
        std::string text;
        // Two pitches are passed so that no count is added to the text, and the check looks only
        // at how the text begins.
        g().resolveStealAttempt(c.code, false, text, "BB", false);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    }
}

// After a strikeout the text is not built anew, so an empty string yields a line without the
// runner's name. The order is not stepped back even on the third out, since this batter's turn is
// over.
TEST_F(StealTest, TheRunnerThrownAtAfterAStrikeoutKeepsTheBatterOrder) {
    for (const std::int32_t outs : {1, 2}) {
        restart();
        g().bat(3, outs);
        g().runners("1--");
        std::string text;
        g().resolveStealAttempt(scd_StealSecond, false, text, "", true);
        EXPECT_EQ(text, kOrange + " ...<B>Runner Out!</B> on the hit and run play...)</SPAN>");
        EXPECT_EQ(g().mbInningEndedInPA, outs == 2);
        EXPECT_EQ(g().batting().BattingOrderPos(), TestGame::kBatterSlot)
            << "the batter struck out: the next man leads off";
    }
}

TEST_F(StealTest, NoHitAndRunWithTwoOutOrTheBasesEmpty) {
    tyAtBatOrders pa;
    tyGameState state;
    g().bat(3, 2);
    g().runners("1--");
    // The outs are read from this snapshot but the runners from the game itself, so it has to be
    // taken again after each change of outs.
    g().getGameState(state);
    EXPECT_FALSE(g().askHitAndRunDecision(state, pa));
    g().bat(3, 0);
    g().runners("---");
    g().getGameState(state);
    EXPECT_FALSE(g().askHitAndRunDecision(state, pa));
    // The kind is written only after the manager agrees, so a refusal leaves the orders as they
    // were.
    EXPECT_EQ(pa.HitAndRunKind, 0);
}

}  // namespace
}  // namespace corvane::sim::testing
