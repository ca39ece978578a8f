/*
 * Checks pitching changes in two settings. The first builds two clubs in memory around a fake
 * simulator, sets score, innings and record fields by hand, makes a change and reads back
 * decisions, holds, save classes and batting slots. Several of these tests run a table of cases
 * and rebuild the clubs for each row, because a change leaves marks on the players. The second
 * setting writes pitching lines to a database and asks for the days since a pitcher's last outing,
 * including after rows are changed behind the kept list of last boxes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app_context.h"
#include "platform/base/error.h"
#include "records/tests/records_fixture.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using testing::FakeGameSimulator;
using testing::TestTeamIds;
using testing::makeTestTeam;
using testing::testPlayerId;

constexpr std::int32_t kHome = 1;
constexpr std::int32_t kVis = 2;
constexpr std::int32_t kEmpty = -99;  // a cell left as never written

// Two clubs in a game; the home club is in the field.
class PitchingChangeTest : public ::testing::Test {
protected:
    void SetUp() override { start(false); }

    // Rebuilds everything, so a test can call it again for a fresh game or for the other batting
    // rule. References to players taken before the call belong to the old clubs and must not be
    // used after it.
    void start(bool useDH) {
        home_ = makeTestTeam(kHome, 1, useDH);
        vis_ = makeTestTeam(kVis, 2, useDH);
        // The simulator is reset by assignment and keeps its address. The new clubs still have to
        // be hooked up, as the reset also drops the pointers in its situation.
        sim_ = FakeGameSimulator();
        sim_.situation.oHomeTeam = home_.get();
        sim_.situation.oVisTeam = vis_.get();
        sim_.situation.Inning = 11;
        home_->setSimulator(&sim_);
    }
    // Sets the score in both places the lead can come from: the clubs' runs, which are preferred,
    // and the situation's plain scores.
    void score(std::int32_t homeRuns, std::int32_t visRuns) {
        home_->setRuns(homeRuns);
        vis_->setRuns(visRuns);
        sim_.situation.HomeScore = homeRuns;
        sim_.situation.VisScore = visRuns;
    }
    static std::int32_t id(std::int32_t n) { return testPlayerId(kHome, n); }
    CPlayerState& rec(std::int32_t n) { return *home_->playerByID(id(n)); }
    CPlayerState& starter() { return rec(TestTeamIds::kFirstStarter); }
    // Counts from 1, so reliever(1) is the first reliever.
    CPlayerState& reliever(std::int32_t k) { return rec(TestTeamIds::kFirstReliever + k - 1); }
    // A reliever on the mound who came in with the given run difference.
    CPlayerState& relieverOnTheMound(std::int32_t cameInWith) {
        CPlayerState& r = reliever(1);
        r.setValue(psd_StartInning, 13);
        r.setValue(psd_AppearedInGame, true);
        r.setValue(psd_Available, false);
        r.setValue(psd_RunDiffWhenHeCameIn, cameInWith);
        // Puts him on the mound directly, without changePitcher, so the starter's decision and the
        // pending flag stay as the test set them.
        TeamStateBuilder(*home_).currentPitcher(&r);
        return r;
    }

    // Declared before the clubs, so it is destroyed after them and the home club's pointer to it
    // does not dangle while they go.
    FakeGameSimulator sim_;
    std::unique_ptr<CTeamGameState> home_;
    std::unique_ptr<CTeamGameState> vis_;
};

// Covers both sides of the five-inning limit. With 3 innings and a 3-0 lead the win is left
// pending; exactly 5 innings at 2-1 is already enough for the starter's own win. The tied row
// shows an earlier loss being replaced by no decision.
TEST_F(PitchingChangeTest, StarterLeavesWithTheDecisionOfHisInnings) {
    struct Case {
        std::int32_t innings, homeRuns, visRuns, before;
        bool pendingBefore;
        std::int32_t after;
        bool pendingAfter;
    };
    const Case cases[] = {
        {3, 3, 0, kEmpty, false, pitcher_NoDecision, true},  // the win is to go to a reliever
        {3, 0, 2, pitcher_Win, true, pitcher_Win, false},    // behind early: left as it was
        {6, 0, 1, kEmpty, true, pitcher_Loss, false},
        {5, 2, 1, kEmpty, true, pitcher_Win, false},
        {7, 1, 1, pitcher_Loss, true, pitcher_NoDecision, false},
    };
    for (const Case& c : cases) {
        start(false);
        score(c.homeRuns, c.visRuns);
        starter().setValue(psd_NumInningsCompleted, c.innings);
        // A cell marked kEmpty is skipped, so that row starts from a record in which no decision
        // was ever written.
        if (c.before != kEmpty) starter().setValue(psd_PitcherOfRecordDecision, c.before);
        home_->setPendingReliefWin(c.pendingBefore);
        home_->changePitcher(&reliever(1), 0);
        EXPECT_EQ(starter().getLong(psd_PitcherOfRecordDecision), c.after) << c.innings << " " << c.homeRuns;
        EXPECT_EQ(home_->PendingReliefWin(), c.pendingAfter) << c.innings << " " << c.homeRuns;
        EXPECT_TRUE(starter().getBool(psd_RemovedFromGame));
    }
}

// The change in the lead decides. In at 0 and out at 3-2 wins; in at +2 and out at 1-2 loses.
// Going from -1 to -2 or from +3 to +1 turns nothing, so the pending flag stays up.
TEST_F(PitchingChangeTest, RelieverLeavesWithAWinLossOrNothing) {
    struct Case {
        std::int32_t cameInWith, homeRuns, visRuns, decision;
        bool pending;
        std::int32_t starterDecision;
    };
    const Case cases[] = {
        {0, 3, 2, pitcher_Win, false, pitcher_Win},
        {2, 1, 2, pitcher_Loss, false, pitcher_Win},
        // Tied: every other pending decision goes, and he gets none.
        {1, 2, 2, pitcher_NoDecision, true, pitcher_NoDecision},
        {-1, 1, 3, pitcher_NoDecision, true, pitcher_Win},
        {3, 4, 3, pitcher_NoDecision, true, pitcher_Win},
    };
    for (const Case& c : cases) {
        start(false);
        score(c.homeRuns, c.visRuns);
        // The starter holds a win in every row, which shows that only the tied row takes decisions
        // away from teammates.
        starter().setValue(psd_PitcherOfRecordDecision, pitcher_Win);
        CPlayerState& r = relieverOnTheMound(c.cameInWith);
        home_->setPendingReliefWin(true);
        home_->changePitcher(&reliever(2), 0);
        EXPECT_EQ(r.getLong(psd_PitcherOfRecordDecision), c.decision) << c.cameInWith << " " << c.homeRuns;
        EXPECT_EQ(home_->PendingReliefWin(), c.pending) << c.cameInWith << " " << c.homeRuns;
        EXPECT_EQ(starter().getLong(psd_PitcherOfRecordDecision), c.starterDecision) << c.cameInWith;
    }
}

// The first four rows share the class that can earn a hold and fail one condition at a time after
// the first. The last two leave with a lead and outs but in other classes, so neither mark is set.
TEST_F(PitchingChangeTest, HoldsAndBlownHoldsGoToTheTyingRunClassOnly) {
    struct Case {
        std::int32_t saveClass, homeRuns, visRuns, outs;
        bool relinquished, hold, blown;
    };
    const Case cases[] = {
        {saveSit_NoRestrictions, 3, 2, 1, false, true, false},
        {saveSit_NoRestrictions, 2, 2, 2, false, false, true},
        {saveSit_NoRestrictions, 4, 2, 0, false, false, true},  // no out recorded
        {saveSit_NoRestrictions, 3, 2, 2, true, false, true},   // lost the lead on the way
        {saveSit_MustPitch1Inning, 3, 2, 3, false, false, false},
        {saveSit_IfPitchesEffectively, 6, 2, 3, false, false, false},
    };
    for (const Case& c : cases) {
        start(false);
        score(c.homeRuns, c.visRuns);
        CPlayerState& r = relieverOnTheMound(1);
        // Written by hand, because this reliever did not come in through changePitcher, which
        // would have worked out the class from the score.
        r.setValue(psd_SaveSituation, c.saveClass);
        r.setValue(psd_NumOutsCompleted, c.outs);
        r.setValue(psd_RelinquishedLead, c.relinquished);
        home_->changePitcher(&reliever(2), 0);
        EXPECT_EQ(r.getBool(psd_PitcherHold), c.hold) << c.saveClass << " " << c.homeRuns << " " << c.outs;
        EXPECT_EQ(r.getBool(psd_PitcherBlownHold), c.blown) << c.saveClass << " " << c.homeRuns << " " << c.outs;
    }
}

// The rows sit on the edges of the classes. A lead of 3 needs a full inning with the bases empty,
// but one runner moves it to the tying-run class; 7-2 with the bases loaded is 5 against 3 + 2.
// The visiting rows show the lead being turned round for the other side.
TEST_F(PitchingChangeTest, SaveClassCountsTheTyingRunOnBaseAtBatOrOnDeck) {
    struct Case {
        std::int32_t side, homeRuns, visRuns;
        bool first, second, third;
        std::int32_t expected;
    };
    const Case cases[] = {
        {kHome, 4, 1, false, false, false, saveSit_MustPitch1Inning},
        {kHome, 4, 1, true, false, false, saveSit_NoRestrictions},
        {kHome, 7, 2, true, true, true, saveSit_NoRestrictions},
        {kHome, 7, 2, false, false, false, saveSit_IfPitchesEffectively},
        {kHome, 6, 2, false, true, true, saveSit_NoRestrictions},
        {kHome, 3, 1, false, false, false, saveSit_NoRestrictions},
        {kHome, 2, 2, true, false, false, saveSit_NoSavePossible},
        {kHome, 1, 3, false, false, false, saveSit_NoSavePossible},
        {kVis, 1, 4, false, false, false, saveSit_MustPitch1Inning},
        {kVis, 4, 1, false, false, false, saveSit_NoSavePossible},
    };
    CPlayerState& runner = rec(TestTeamIds::kCatcher);
    for (const Case& c : cases) {
        score(c.homeRuns, c.visRuns);
        // A copy, so the runners set for one row do not stay in the simulator's situation.
        tyGameState g = sim_.situation;
        g.bases = {nullptr, c.first ? &runner : nullptr, c.second ? &runner : nullptr, c.third ? &runner : nullptr};
        // A bare record is enough: the save class reads nothing from the pitcher but his side.
        CPlayerState pitcher;
        pitcher.setValue(psd_TeamIndex, c.side);
        EXPECT_EQ(home_->saveSituationOf(pitcher, g), c.expected)
            << "side " << c.side << " " << c.homeRuns << "-" << c.visRuns << " " << c.first << c.second << c.third;
    }
}

// Follows one change through the whole record. The lead is 2 and a man is on first, so 2 is within
// 1 + 2 and the save class is the tying-run one. Slot 0 is passed, and the new man ends up ninth,
// where the starter batted.
TEST_F(PitchingChangeTest, NewPitcherTakesTheMoundAndThePitchersBattingSlot) {
    score(3, 1);
    sim_.situation.Inning = 14;
    sim_.situation.bases[1] = &rec(TestTeamIds::kCatcher);
    home_->setMustChangePitcher(true);
    CPlayerState& n = reliever(1);
    home_->changePitcher(&n, 0);

    EXPECT_EQ(home_->CurrentPitcher(), &n);
    // The starter is not in this count, so the first reliever is number 1.
    EXPECT_EQ(home_->PitchersUsed(), 1);
    EXPECT_FALSE(home_->MustChangePitcher());
    EXPECT_FALSE(home_->PositionPlayerPitched());
    EXPECT_EQ(home_->batterInSlot(9), &n);
    EXPECT_EQ(n.getLong(psd_CurPosition), 1);
    EXPECT_EQ(n.getLong(psd_PositionToChargeFatigueOn), 1);
    EXPECT_EQ(n.getLong(psd_BattingOrderSlot), 9);
    EXPECT_EQ(n.getLong(psd_AppearanceType), appReliefPitcher_YES_BAT);
    EXPECT_EQ(n.getLong(psd_RunDiffWhenHeCameIn), 2);
    EXPECT_EQ(n.getLong(psd_SaveSituation), saveSit_NoRestrictions);
    EXPECT_EQ(n.getLong(psd_AppearSequence), 1);
    EXPECT_EQ(n.getLong(psd_StartInning), 14);
    EXPECT_FALSE(n.getBool(psd_Available));
    EXPECT_TRUE(n.getBool(psd_AppearedInGame));
    EXPECT_FALSE(n.getBool(psd_StartedGame));
    // A cell never written may read as zero too, so these two check that the zeros were really
    // stored.
    EXPECT_FALSE(n.isEmpty(psd_NumOutsCompleted));
    EXPECT_FALSE(n.isEmpty(psd_pitcher_NumPitchesThrown));
    ASSERT_EQ(sim_.statusLines.size(), 1u);
    EXPECT_EQ(sim_.statusLines[0], "**** PITCHING CHANGE.......Now Pitching for First121 Last121...First131 Last131");
    ASSERT_EQ(sim_.pitchingChanges.size(), 1u);
    EXPECT_EQ(sim_.pitchingChanges[0].first, &n);
    EXPECT_EQ(sim_.pitchingChanges[0].second, &n);

    // The starter stays marked as having played, out of the order.
    EXPECT_TRUE(starter().getBool(psd_AppearedInGame));
    EXPECT_TRUE(starter().getBool(psd_RemovedFromGame));

    // A second change shows the sequence number going up and the first reliever, now the outgoing
    // man, being named in the message.
    home_->changePitcher(&reliever(2), 0);
    EXPECT_EQ(reliever(2).getLong(psd_AppearSequence), 2);
    EXPECT_EQ(home_->batterInSlot(9), &reliever(2));
    EXPECT_NE(sim_.statusLines[1].find("for First131 Last131...First132 Last132"), std::string::npos);
}

// The batter in slot 9 stays, yet the reliever is still found at the pitcher's position.
TEST_F(PitchingChangeTest, WithTheDesignatedHitterNoBattingSlotChanges) {
    start(true);
    score(0, 0);
    CPlayerState* dh = home_->batterInSlot(9);
    home_->changePitcher(&reliever(1), 0);
    EXPECT_EQ(home_->batterInSlot(9), dh);
    EXPECT_EQ(reliever(1).getLong(psd_AppearanceType), appReliefPitcher_NO_BAT);
    EXPECT_EQ(home_->playerAtPosition(1), &reliever(1));
}

// After the pinch hitter nobody in the order plays pitcher, his position being -1. The slot
// therefore comes from the outgoing starter, and the reliever takes the ninth place from the
// hitter.
TEST_F(PitchingChangeTest, RelieverReplacesThePinchHitterWhoBattedForThePitcher) {
    score(1, 2);
    CPlayerState& hitter = rec(TestTeamIds::kDesignatedHitter);
    ASSERT_TRUE(home_->replacePlayer(&starter(), &hitter, false, 9));
    EXPECT_TRUE(home_->MustChangePitcher());
    EXPECT_EQ(hitter.getLong(psd_CurPosition), -1);
    home_->changePitcher(&reliever(1), 0);
    EXPECT_EQ(home_->batterInSlot(9), &reliever(1));
    EXPECT_FALSE(home_->MustChangePitcher());
    EXPECT_TRUE(hitter.getBool(psd_AppearedInGame));
}

// The type set beforehand stands for a fielder who is already in the game. It must survive, with
// the relief type stored beside it.
TEST_F(PitchingChangeTest, PositionPlayerOnTheMoundKeepsHisFirstAppearance) {
    score(1, 12);
    CPlayerState& fielder = rec(TestTeamIds::kFourthOutfielder);
    fielder.setValue(psd_AppearanceType, appDefensiveReplacement);
    home_->changePitcher(&fielder, 0);
    EXPECT_TRUE(home_->PositionPlayerPitched());
    EXPECT_EQ(fielder.getLong(psd_AppearanceType), appDefensiveReplacement);
    EXPECT_EQ(fielder.getLong(psd_AppearedAsPitcher), appReliefPitcher_YES_BAT);
}

// The situation is asked for before anything is written, so the error leaves the mound, the count
// and the flag alone. A catcher is sent in because he would raise the position-player flag if the
// change got that far.
TEST_F(PitchingChangeTest, WithoutAnEngineTheChangeIsRefusedWhole) {
    home_->setSimulator(nullptr);
    EXPECT_EQ(corvane::test::errorOf([&] { home_->changePitcher(&rec(TestTeamIds::kCatcher), 0); }),
              corvane::err::kInvalidProcedureCall);
    EXPECT_EQ(home_->CurrentPitcher(), &starter());
    EXPECT_FALSE(home_->PositionPlayerPitched());
    EXPECT_EQ(home_->PitchersUsed(), 0);
}

TEST_F(PitchingChangeTest, PitcherOfRecordAndClearingPendingDecisions) {
    reliever(1).setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    starter().setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    // A hold is no win or loss, so this pitcher must be passed over by the search and untouched by
    // the clearing.
    rec(TestTeamIds::kFirstStarter + 1).setValue(psd_PitcherOfRecordDecision, pitcher_Hold);
    std::int32_t d = 99;
    EXPECT_EQ(home_->findPitcherOfRecord(d), starter().playerID());  // first in collection order
    EXPECT_EQ(d, pitcher_Win);
    home_->clearPendingWin();
    EXPECT_EQ(home_->findPitcherOfRecord(d), reliever(1).playerID());
    EXPECT_EQ(d, pitcher_Loss);
    home_->clearPendingLoss();
    // Set to 99 again to show that a search without a result leaves the caller's value alone.
    d = 99;
    EXPECT_EQ(home_->findPitcherOfRecord(d), 0);
    EXPECT_EQ(d, 99);
    EXPECT_EQ(rec(TestTeamIds::kFirstStarter + 1).getLong(psd_PitcherOfRecordDecision), pitcher_Hold);

    starter().setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    reliever(1).setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    reliever(2).setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    // The loss of the first reliever is spared because he is the one named, while the wins of the
    // other two go.
    home_->clearOtherPendingDecisions(reliever(1).playerID());
    EXPECT_EQ(starter().getLong(psd_PitcherOfRecordDecision), pitcher_NoDecision);
    EXPECT_EQ(reliever(2).getLong(psd_PitcherOfRecordDecision), pitcher_NoDecision);
    EXPECT_EQ(reliever(1).getLong(psd_PitcherOfRecordDecision), pitcher_Loss);
}

// Run under both batting rules, since the appearance type depends on them.
TEST_F(PitchingChangeTest, ReplacingTheStarterBeforeTheFirstPitch) {
    for (const bool useDH : {false, true}) {
        start(useDH);
        CPlayerState& second = rec(TestTeamIds::kFirstStarter + 1);
        // Given innings so that the reset to 0 can be seen.
        starter().setValue(psd_NumInningsCompleted, 2);
        home_->setCurrentPitcher(second.playerID());
        EXPECT_EQ(home_->CurrentPitcher(), &second);
        EXPECT_FALSE(starter().getBool(psd_Starter));
        EXPECT_FALSE(starter().getBool(psd_StartedGame));
        EXPECT_TRUE(starter().getBool(psd_Available));
        EXPECT_EQ(starter().getLong(psd_StartInning), 0);
        EXPECT_EQ(starter().getLong(psd_NumInningsCompleted), 0);
        EXPECT_TRUE(second.getBool(psd_Starter));
        EXPECT_TRUE(second.getBool(psd_StartedGame));
        EXPECT_FALSE(second.getBool(psd_Available));
        EXPECT_EQ(second.getLong(psd_StartInning), 1);
        EXPECT_EQ(second.getLong(psd_TeamIndex), 1);
        EXPECT_EQ(second.getLong(psd_AppearanceType), useDH ? appStartingPitcher_NO_BAT : appStartingPitcher_YES_BAT);

        // Only one of the team's pitchers may start; nothing changes otherwise.
        EXPECT_EQ(corvane::test::errorOf([&] { home_->setCurrentPitcher(id(TestTeamIds::kCatcher)); }),
                  corvane::err::kInvalidProcedureCall);
        EXPECT_EQ(home_->CurrentPitcher(), &second);
        EXPECT_TRUE(second.getBool(psd_Starter));
    }
}

// ----- days since the last outing, on a database with two clubs -----

class LastAppearanceTest : public corvane::test::TeamStateFixture {};

// The second pitcher has lines from May 30 and June 10 and gets 2 days, not 13, because the box
// added later has the larger number. A reliever without a line gets 0.
TEST_F(LastAppearanceTest, DaysSinceTheLatestPitchingLine) {
    addPitchingAppearance(starterID(kHomeTeam, 1), 6, 11);
    addPitchingAppearance(starterID(kHomeTeam, 2), 5, 30);
    addPitchingAppearance(starterID(kHomeTeam, 2), 6, 10);
    addPitchingAppearance(starterID(kHomeTeam, 3), 6, 14);  // the schedule says later: still a distance
    CTeamGameState team;  // today is the fixture's game day, June 12
    EXPECT_EQ(team.lastAppearanceDays(starterID(kHomeTeam, 1)), 1);
    EXPECT_EQ(team.lastAppearanceDays(starterID(kHomeTeam, 2)), 2);
    EXPECT_EQ(team.lastAppearanceDays(starterID(kHomeTeam, 3)), 2);
    EXPECT_EQ(team.lastAppearanceDays(relieverID(kHomeTeam, 1)), 0);
}

// The last boxes are kept between asks: a row added, a newer row deleted, an
// older row given to another pitcher and a rolled-back game each show at the
// next ask.
TEST_F(LastAppearanceTest, TheLastBoxFollowsEveryWriteSinceTheLastAsk) {
    const std::int32_t first = starterID(kHomeTeam, 1), second = starterID(kHomeTeam, 2);
    addPitchingAppearance(first, 6, 1);
    CTeamGameState team;  // June 12
    EXPECT_EQ(team.lastAppearanceDays(first), 11);
    addPitchingAppearance(first, 6, 10);
    EXPECT_EQ(team.lastAppearanceDays(first), 2);
    // Removes the June 10 line, the newest row. The answer must fall back to June 1, which a kept
    // maximum alone could not do.
    exec("DELETE FROM BoxPitchingDetail WHERE rowid = (SELECT MAX(rowid) FROM BoxPitchingDetail)");
    EXPECT_EQ(team.lastAppearanceDays(first), 11);
    // Moves the remaining line to the other pitcher: the first is left with none and reads 0, the
    // second takes over the 11 days.
    exec("UPDATE BoxPitchingDetail SET PlayerID = ? WHERE PlayerID = ?", {second, first});
    EXPECT_EQ(team.lastAppearanceDays(first), 0);
    EXPECT_EQ(team.lastAppearanceDays(second), 11);
    {
        // The game is visible while the transaction is open. Leaving the block without a commit
        // rolls it back, and the next ask must forget the box.
        dao::Transaction game(db());
        addPitchingAppearance(first, 6, 11);
        EXPECT_EQ(team.lastAppearanceDays(first), 1);
    }
    EXPECT_EQ(team.lastAppearanceDays(first), 0);
}

}  // namespace
}  // namespace corvane::sim
