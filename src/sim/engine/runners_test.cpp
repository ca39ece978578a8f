// Scoring a run (charges, credits, the walk-off rule, pending decisions) and
// the runner moves of walks, wild pitches, passed balls, errors and the
// fixed ground-ball patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/engine/tests/runs_test_support.h"

namespace corvane::sim::testing {
namespace {

using RunnersTest = EngineRunsTest;

// The same number serves both teams: player() is given the team as well, so kStarter picks the
// home starter or the visiting one depending on the first argument.
constexpr std::int32_t kStarter = TestTeamIds::kFirstStarter;
constexpr std::int32_t kReliever = TestTeamIds::kFirstReliever;

// Who the scoring runner got on against.
enum class ChargedTo { Current, Earlier, Unknown };

// The columns earned and runSupport are kept apart because they part ways: a runner who reached on
// an error scores an unearned run that still supports the batting pitcher, while a two-out error
// takes away both.
struct EarnedCase {
    const char* name;
    bool reachedOnError;
    bool twoOutError;
    ChargedTo chargedTo;
    bool earned;
    bool runSupport;
};

// Each row puts one runner on third, changes how he got there or who is pitching now, and scores
// him. The run must land on exactly one home pitcher, so the other one is checked for zeros as
// well.
TEST_F(RunnersTest, RunIsChargedEarnedOrUnearnedToThePitcherHeReachedAgainst) {
    const EarnedCase cases[] = {
        {"clean", false, false, ChargedTo::Current, true, true},
        {"reached on error", true, false, ChargedTo::Current, false, true},
        {"after two-out error", false, true, ChargedTo::Current, false, false},
        {"both", true, true, ChargedTo::Current, false, false},
        {"pitcher since relieved", false, false, ChargedTo::Earlier, true, true},
        {"no pitcher on record", false, false, ChargedTo::Unknown, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs, support and toast points add up on the player states, so each row needs a new game
        // for its expected values of 1 and 2 to hold.
        game = std::make_unique<TestGame>();
        game->bat(1);
        CPlayerState& starter = TestGame::player(game->home(), kStarter);
        CPlayerState& reliever = TestGame::player(game->home(), kReliever);
        CPlayerState& batPitcher = TestGame::player(game->visitors(), kStarter);
        // The runner is placed while the starter is still pitching. Moving this below the change
        // of pitcher would tie him to the reliever and empty the "pitcher since relieved" row of
        // its meaning.
        game->runners("--3");
        CPlayerState& runner = *game->moBases[3];
        if (c.chargedTo != ChargedTo::Current) TestGame::onMound(game->home(), reliever);
        // Zero wipes the record of whom he faced. The run then falls to the man now on the mound,
        // the reliever, although the starter was pitching when the runner was placed.
        if (c.chargedTo == ChargedTo::Unknown) runner.setValue(psd_PitcherFacedWhenHeGotOn, 0);
        runner.setValue(psd_ReachedOnError, c.reachedOnError);
        game->mbTwoOutError = c.twoOutError;

        game->scoreRunner(runner, false, false);

        // In the Current rows nobody was relieved, so CurrentPitcher() is the starter; in the
        // Unknown row it is the reliever. Only the Earlier row charges somebody who has left the
        // mound.
        CPlayerState& charged = c.chargedTo == ChargedTo::Earlier ? starter : *game->home().CurrentPitcher();
        CPlayerState& other = &charged == &starter ? reliever : starter;
        EXPECT_EQ(charged.getLong(psd_PitcherRuns), 1);
        EXPECT_EQ(charged.getLong(psd_EarnedRuns), c.earned ? 1 : 0);
        EXPECT_EQ(other.getLong(psd_PitcherRuns), 0);
        EXPECT_EQ(other.getLong(psd_EarnedRuns), 0);
        EXPECT_EQ(batPitcher.getLong(psd_Pitcher_RunSupport), c.runSupport ? 1 : 0);
        // The batting pitcher gains, the man on the mound loses only for his own runs.
        EXPECT_EQ(batPitcher.getLong(psd_ToastPoints), 2);
        // In the Earlier row this looks at the reliever, who stays at 0 because the run belongs to
        // the starter. In the other rows the man on the mound is also the one charged, hence -2.
        EXPECT_EQ(game->home().CurrentPitcher()->getLong(psd_ToastPoints),
                  c.chargedTo == ChargedTo::Earlier ? 0 : -2);
    }
}

// Follows one run to every place it is recorded: runner, batter, team, half-inning total, list of
// scorers and host. The noRbi flag may change the batter's line only.
TEST_F(RunnersTest, RunCreditsRunnerTeamBatterAndTellsTheHost) {
    for (const bool noRbi : {false, true}) {
        SCOPED_TRACE(noRbi ? "no RBI" : "batted in");
        game = std::make_unique<TestGame>();
        RecordingHost host;
        game->link(host);
        // Odd halves belong to the visitors and even ones to the home team, so half 3 is the top
        // of the 2nd and the run takes the visitors from 1 to 2.
        game->bat(3);
        game->score(2, 1);
        game->runners("-2-");
        CPlayerState& runner = *game->moBases[2];
        // The base is emptied before the run is scored, the order resolveStealAttempt also follows
        // when a runner steals home.
        game->moBases[2] = nullptr;

        game->scoreRunner(runner, noRbi, false);

        EXPECT_EQ(runner.getLong(psd_Batter_Runs), 1);
        EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), noRbi ? 0 : 1);
        EXPECT_EQ(game->visitors().Runs(), 2);
        // The run the visitors already had from score() is not part of this half, so the team
        // stands at 2 while this counter stands at 1.
        EXPECT_EQ(game->mlRunsThisHalf, 1);
        ASSERT_EQ(game->scoredRunners().size(), 1u);
        EXPECT_EQ(game->scoredRunners()[0], &runner);
        ASSERT_EQ(host.status.size(), 1u);
        EXPECT_EQ(host.status[0].first, "<B>Runner2 Scores!!</B>");
        // The second value is the delay passed along with the message, twice the 500 the steal
        // tests expect for a steal line.
        EXPECT_EQ(host.status[0].second, 1000);
        ASSERT_EQ(host.scores.size(), 1u);
        // The expected line is built after the run is in, so the host must have been sent the new
        // score, 2-2, and not the one from before the run.
        EXPECT_EQ(host.scores[0], CGameSimulator::scoreLineText(game->home(), game->visitors()));
    }
}

// The inning is (half + 1) / 2 in whole numbers: 17 and 18 are the 9th, 20 is the bottom of the
// 10th. The scores are those before the run, and homeRun is passed as the last argument of
// scoreRunner.
struct WalkOffCase {
    std::int32_t half;
    std::int32_t homeRuns;
    std::int32_t visitorRuns;
    bool homeRun;
    bool counts;
};

// A run is refused only when three things meet: a home half from 18 on, a home lead before the
// run, and no home run. At 3-3 in half 18 the run counts because the lead does not exist yet; at
// 4-3 it is dropped.
TEST_F(RunnersTest, OnceHomeLeadsInItsLastHalfOnlyAHomeRunAddsRuns) {
    const WalkOffCase cases[] = {
        {18, 4, 3, false, false},  // bottom of the 9th, home ahead
        {18, 4, 3, true, true},    // the same on a home run
        {18, 3, 3, false, true},   // the run that puts them ahead
        {20, 6, 3, false, false},  // extra innings
        {16, 4, 3, false, true},   // bottom of the 8th
        {17, 4, 3, false, true},   // top of the 9th: the visitors bat
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("half " + std::to_string(c.half) + (c.homeRun ? " HR" : ""));
        game = std::make_unique<TestGame>();
        RecordingHost host;
        game->link(host);
        game->bat(c.half);
        game->score(c.homeRuns, c.visitorRuns);
        // Taken from the batting side, so the row for half 17 measures the visitors: 3 before the
        // run, 4 after it.
        const std::int32_t before = game->batting().Runs();
        game->runners("1--");
        CPlayerState& runner = *game->moBases[1];

        game->scoreRunner(runner, false, c.homeRun);

        EXPECT_EQ(game->batting().Runs(), before + (c.counts ? 1 : 0));
        // A refused run must leave no trace at all: besides the team total, the scorers' list, the
        // runner's run, the batter's RBI and the host's message all stay empty.
        EXPECT_EQ(game->scoredRunners().size(), c.counts ? 1u : 0u);
        EXPECT_EQ(runner.getLong(psd_Batter_Runs), c.counts ? 1 : 0);
        EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), c.counts ? 1 : 0);
        EXPECT_EQ(host.status.size(), c.counts ? 1u : 0u);
    }
}

struct StarterWinCase {
    std::int32_t innings;
    bool pendingWin;
};

// No score is set, so the run in the top of the 7th breaks a scoreless tie and gives the visitors
// the lead. That is the moment the pending decisions are handed out.
TEST_F(RunnersTest, StarterTakesThePendingWinOnlyAfterFiveInnings) {
    for (const auto& c : {StarterWinCase{4, false}, StarterWinCase{5, true}}) {
        SCOPED_TRACE(c.innings);
        game = std::make_unique<TestGame>();
        game->bat(13);
        CPlayerState& starter = TestGame::player(game->visitors(), kStarter);
        // Completed innings are written directly because no innings are played here. With 4 the
        // visiting starter keeps no decision, with 5 he gets the pending win; the home starter's
        // loss is the same in both rows.
        starter.setValue(psd_NumInningsCompleted, c.innings);
        CPlayerState& homeStarter = TestGame::player(game->home(), kStarter);
        game->runners("--3");

        game->scoreRunner(*game->moBases[3], false, false);

        EXPECT_EQ(starter.getLong(psd_PitcherOfRecordDecision), c.pendingWin ? pitcher_Win : pitcher_NoDecision);
        // The starter who gave up the go-ahead run holds the loss.
        EXPECT_EQ(homeStarter.getLong(psd_PitcherOfRecordDecision), pitcher_Loss);
        // The flag stays off for a starter who gives up the go-ahead run, whereas the next two
        // tests expect it on for a reliever who does so.
        EXPECT_FALSE(homeStarter.getBool(psd_RelinquishedLead));
    }
}

// The run difference stored at a reliever's entry is rewritten when the game is tied. The test
// runs two halves in one game because the second half depends on the value the first one left
// behind.
TEST_F(RunnersTest, RelieverWhoCameInBehindIsLevelAfterTheTieAndLosesTheLeadAfter) {
    // Bottom of the 7th, visitors up 3-2: the home reliever sees his team tie.
    game->bat(14);
    game->score(2, 3);
    CPlayerState& reliever = TestGame::player(game->home(), kReliever);
    TestGame::onMound(game->home(), reliever);
    // The difference is seen from the pitcher's own team, so at 2-3 the home reliever stands at
    // -1. It is set by hand here.
    reliever.setValue(psd_RunDiffWhenHeCameIn, -1);
    game->runners("--3");
    game->scoreRunner(*game->moBases[3], false, false);
    EXPECT_EQ(reliever.getLong(psd_RunDiffWhenHeCameIn), 0);
    EXPECT_EQ(TestGame::player(game->visitors(), kStarter).getLong(psd_RunDiffWhenHeCameIn), 0);
    EXPECT_FALSE(reliever.getBool(psd_RelinquishedLead));

    // Top of the 8th: he gives up the go-ahead run.
    game->bat(15);
    // The reliever was put on the mound before the half changed and is still there, so this runner
    // reached against him and the score goes from 3-3 to 3-4 at his cost.
    game->runners("--3");
    game->scoreRunner(*game->moBases[3], false, false);
    EXPECT_EQ(reliever.getLong(psd_PitcherOfRecordDecision), pitcher_Loss);
    EXPECT_TRUE(reliever.getBool(psd_RelinquishedLead));
    // The tying run of the 7th was scored by his own team, so only the go-ahead run is on his
    // record.
    EXPECT_EQ(reliever.getLong(psd_PitcherRuns), 1);
}

// Three runs carry a 5-3 lead through 5-4 and 5-5 to 5-6. Each step must change only its own part
// of the decisions, so the checks between the calls matter as much as the last ones.
TEST_F(RunnersTest, BlownSaveClearsEveryPendingDecisionAndTheGoAheadRunChargesTheLead) {
    // Top of the 9th, home up 5-3 with a pending winner and loser; the closer
    // came in with the two-run lead in a save situation.
    game->bat(17);
    game->score(5, 3);
    CPlayerState& homeStarter = TestGame::player(game->home(), kStarter);
    CPlayerState& visStarter = TestGame::player(game->visitors(), kStarter);
    CPlayerState& closer = TestGame::player(game->home(), TestTeamIds::kCloser);
    homeStarter.setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    homeStarter.setValue(psd_NumInningsCompleted, 8);
    visStarter.setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    // The five home runs are charged to him so that his pending loss is not a runless one, the
    // kind the next test expects to see dropped.
    visStarter.setValue(psd_PitcherRuns, 5);
    TestGame::onMound(game->home(), closer);
    closer.setValue(psd_RunDiffWhenHeCameIn, 2);
    closer.setValue(psd_SaveSituation, saveSit_NoRestrictions);

    game->runners("-23");
    // The lead shrinks to one but holds, so neither the pending win nor the save is touched.
    game->scoreRunner(*game->moBases[3], false, false);  // 5-4
    EXPECT_EQ(homeStarter.getLong(psd_PitcherOfRecordDecision), pitcher_Win);
    EXPECT_FALSE(closer.getBool(psd_PitcherBlownSave));

    game->scoreRunner(*game->moBases[2], false, false);  // 5-5
    // Goes through all players of both teams, since the tie has to clear the visitors' pending
    // loss along with the home starter's win.
    for (CTeamGameState* team : {&game->home(), &game->visitors()}) {
        for (const CPlayerState* p : team->Players()) {
            EXPECT_EQ(p->getLong(psd_PitcherOfRecordDecision), pitcher_NoDecision) << p->playerID();
        }
    }
    EXPECT_TRUE(closer.getBool(psd_PitcherBlownSave));
    // He came in with a lead of 2; the tie puts the stored difference at 0, just as it does for
    // the reliever who came in behind. A tie alone does not yet count as giving up the lead.
    EXPECT_EQ(closer.getLong(psd_RunDiffWhenHeCameIn), 0);
    EXPECT_FALSE(closer.getBool(psd_RelinquishedLead));

    game->runners("1--");
    game->scoreRunner(*game->moBases[1], false, false);  // 5-6
    EXPECT_TRUE(closer.getBool(psd_RelinquishedLead));
    // A blown save does not protect him: having let the tie in, the closer also takes the pending
    // loss for the run that makes it 5-6.
    EXPECT_EQ(closer.getLong(psd_PitcherOfRecordDecision), pitcher_Loss);
}

// The run only widens a lead from 1-3 to 1-4, so no new loss is due. The starter keeps the one he
// holds, and the run also serves as the occasion to remove a loss that has no runs behind it.
TEST_F(RunnersTest, RelieverWhoCameInBehindIsNotChargedAndRunlessLossesAreDropped) {
    // Visitors lead; the home reliever entered two runs down; the home
    // starter, charged with runs, holds the loss; another reliever holds a
    // pending loss without having given up a run.
    game->bat(11);
    game->score(1, 3);
    CPlayerState& homeStarter = TestGame::player(game->home(), kStarter);
    CPlayerState& reliever = TestGame::player(game->home(), kReliever);
    CPlayerState& runless = TestGame::player(game->home(), kReliever + 1);
    homeStarter.setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    // Three runs back up his pending loss. This is the only thing that sets him apart from the
    // runless reliever, whose loss must go.
    homeStarter.setValue(psd_PitcherRuns, 3);
    runless.setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    TestGame::onMound(game->home(), reliever);
    reliever.setValue(psd_RunDiffWhenHeCameIn, -2);
    // The runner is placed after the change of pitcher, so the run itself is on the reliever, and
    // still he gets no decision.
    game->runners("--3");

    game->scoreRunner(*game->moBases[3], false, false);

    EXPECT_EQ(reliever.getLong(psd_PitcherOfRecordDecision), pitcher_NoDecision);
    EXPECT_FALSE(reliever.getBool(psd_RelinquishedLead));
    EXPECT_EQ(homeStarter.getLong(psd_PitcherOfRecordDecision), pitcher_Loss);
    EXPECT_EQ(runless.getLong(psd_PitcherOfRecordDecision), pitcher_NoDecision);
}

// Layouts: per base '-' empty, 'B' the batter, '1'..'3' the runner who
// started there.
struct MoveCase {
    const char* before;
    const char* after;
    std::int32_t runs;
};

// A runner is forced only if all bases behind him are taken. With "1-3" the man on first goes to
// second and the one on third stays; with "123" everybody moves and the run counts as batted in.
TEST_F(RunnersTest, WalkMovesOnlyForcedRunners) {
    const MoveCase cases[] = {
        {"---", "---", 0}, {"1--", "-1-", 0}, {"-2-", "-2-", 0}, {"--3", "--3", 0},
        {"12-", "-12", 0}, {"1-3", "-13", 0}, {"-23", "-23", 0}, {"123", "-12", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        game = std::make_unique<TestGame>();
        game->runners(c.before);
        // This call only clears the way: first base is left empty and the batter is not put on it,
        // which is why no expected layout contains a B.
        game->advanceForcedRunners(1);
        EXPECT_EQ(game->layout(), c.after);
        EXPECT_EQ(game->batting().Runs(), c.runs);
        EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), c.runs);
    }
}

// The winning run scores and the others are forced up, so that the batter
// takes first without putting out the runner who stood there.
TEST_F(RunnersTest, WalkOffWalkScoresTheWinningRunAndForcesTheOthersUp) {
    game->bat(18);
    game->score(3, 3);
    // Set by hand, so the winning run is scored under sudden death. The remaining forced moves
    // must still be made, unlike in a steal of home, which stops at the run.
    game->mbSuddenDeath = true;
    game->runners("123");
    game->advanceForcedRunners(1);
    EXPECT_EQ(game->layout(), "-12");
    EXPECT_EQ(game->home().Runs(), 4);
}

struct OneBaseCase {
    const char* before;
    bool hitAndRun;
    const char* after;
    std::int32_t runs;
};

// The hit and run changes just two layouts. A lone runner on first reaches third, and with "12-"
// the man from second scores while the one from first stops at second. The other layouts end the
// same with or without it.
TEST_F(RunnersTest, WildPitchAndPassedBallMoveEveryRunnerOneBase) {
    const OneBaseCase cases[] = {
        {"1--", false, "-1-", 0}, {"1--", true, "--1", 0}, {"-2-", false, "--2", 0}, {"-2-", true, "--2", 0},
        {"--3", false, "---", 1}, {"12-", false, "-12", 0}, {"12-", true, "-1-", 1}, {"1-3", false, "-1-", 1},
        {"1-3", true, "-1-", 1},  {"-23", false, "--2", 1}, {"123", false, "-12", 1}, {"123", true, "-12", 1},
    };
    for (const bool passedBall : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.before) + (c.hitAndRun ? " hit and run" : "") +
                         (passedBall ? " passed ball" : " wild pitch"));
            game = std::make_unique<TestGame>();
            game->runners(c.before);
            const std::int32_t code = game->mlBaseCode;
            // Spoiling the code proves that the call works it out itself. The value expected
            // afterwards is that of the bases before the moves: "1--" ends as "-1-" but keeps the
            // code of "1--".
            game->mlBaseCode = -1;
            tyAtBatOrders pa;
            pa.HitAndRun = c.hitAndRun;

            game->advanceRunnersOneBase(pa, passedBall);

            EXPECT_EQ(game->mlBaseCode, code);
            EXPECT_EQ(game->layout(), c.after);
            EXPECT_EQ(game->batting().Runs(), c.runs);
            // The batter at the plate bats the run in either way.
            EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), c.runs);
            for (CPlayerState* scorer : game->scoredRunners()) {
                // Both sides are truth values: the responsible pitcher must be zero on a passed
                // ball and set on a wild pitch. Rows without a run have no scorer, so the loop
                // body is skipped.
                EXPECT_EQ(scorer->getLong(psd_ResponsiblePitcher) == 0, passedBall);
            }
        }
    }
}

struct ErrorCase {
    std::int32_t errorBases;
    const char* before;
    bool hitAndRun;
    const char* after;
    std::int32_t runs;
};

// On a one-base error runners move up one base, on a two-base error two, so "12-" gives "B12" or
// "-B1" with a run. The hit and run helps a lone runner on first by one more base: third on a
// one-base error, home on a two-base error.
TEST_F(RunnersTest, ErrorPutsTheBatterOnAndScoresRunnersWithoutRbi) {
    const ErrorCase cases[] = {
        {1, "---", false, "B--", 0}, {1, "1--", false, "B1-", 0}, {1, "1--", true, "B-1", 0},
        {1, "-2-", false, "B-2", 0}, {1, "--3", false, "B--", 1}, {1, "12-", false, "B12", 0},
        {1, "12-", true, "B1-", 1},  {1, "1-3", false, "B1-", 1}, {1, "-23", false, "B-2", 1},
        {1, "123", false, "B12", 1}, {2, "---", false, "-B-", 0}, {2, "1--", false, "-B1", 0},
        {2, "1--", true, "-B-", 1},  {2, "-2-", false, "-B-", 1}, {2, "--3", false, "-B-", 1},
        {2, "12-", false, "-B1", 1}, {2, "12-", true, "-B1", 1},  {2, "1-3", false, "-B1", 1},
        {2, "-23", false, "-B-", 2}, {2, "123", false, "-B1", 2}, {2, "123", true, "-B1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.errorBases) + "-base error " + c.before + (c.hitAndRun ? " hit and run" : ""));
        game = std::make_unique<TestGame>();
        game->ball().errorBases(c.errorBases);
        game->runners(c.before);
        tyAtBatOrders pa;
        pa.HitAndRun = c.hitAndRun;

        game->advanceOnError(pa);

        EXPECT_EQ(game->layout(), c.after);
        EXPECT_EQ(game->batting().Runs(), c.runs);
        CPlayerState& batter = game->batter();
        EXPECT_EQ(batter.getLong(psd_Batter_RBI), 0);
        EXPECT_TRUE(batter.getBool(psd_ReachedOnError));
        EXPECT_EQ(batter.getLong(psd_ResponsiblePitcher), 0);
        // Two records must differ here. Nobody is responsible for the batter being on, but the
        // pitcher he faced is still noted, because scoreRunner needs that to know whom to charge
        // if he scores.
        EXPECT_EQ(batter.getLong(psd_PitcherFacedWhenHeGotOn), game->fielding().CurrentPitcher()->playerID());
        for (CPlayerState* scorer : game->scoredRunners()) EXPECT_EQ(scorer->getLong(psd_ResponsiblePitcher), 0);
    }
}

// Both runners leave the bases, so the layout cannot show who crossed the plate first. Only the
// list of scorers keeps the order, and the runner from third has to lead it.
TEST_F(RunnersTest, ErrorRunsScoreFromThirdDown) {
    game->ball().errorBases(2);
    game->runners("-23");
    tyAtBatOrders pa;
    game->advanceOnError(pa);
    ASSERT_EQ(game->scoredRunners().size(), 2u);
    EXPECT_EQ(game->scoredRunners()[0], &game->slot(3));
    EXPECT_EQ(game->scoredRunners()[1], &game->slot(2));
}

// With the bases full, MoveUpAll gives "-12" and leaves the batter off. BatterSafeAtFirst gives
// "B-2", the man from first being gone. FirstToSecond gives "B1-", the man from second being gone.
enum class Pattern { MoveUpAll, BatterSafeAtFirst, FirstToSecond };

struct PatternCase {
    Pattern pattern;
    const char* before;
    const char* after;
};

TEST_F(RunnersTest, GroundBallPatternsScoreTheRunnerFromThird) {
    const PatternCase cases[] = {
        {Pattern::MoveUpAll, "123", "-12"},         {Pattern::MoveUpAll, "1-3", "-1-"},
        {Pattern::MoveUpAll, "--3", "---"},         {Pattern::BatterSafeAtFirst, "123", "B-2"},
        {Pattern::BatterSafeAtFirst, "1-3", "B--"}, {Pattern::FirstToSecond, "123", "B1-"},
        {Pattern::FirstToSecond, "-23", "B--"},
    };
    for (const auto& c : cases) {
        // The pattern appears in the trace as its position in the enum, so "1 123" means
        // BatterSafeAtFirst with the bases full.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.pattern)) + " " + c.before);
        game = std::make_unique<TestGame>();
        game->runners(c.before);
        switch (c.pattern) {
            case Pattern::MoveUpAll: game->scoreThirdMoveUpAll(); break;
            case Pattern::BatterSafeAtFirst: game->scoreThirdBatterSafeAtFirst(); break;
            case Pattern::FirstToSecond: game->scoreThirdFirstToSecond(); break;
        }
        EXPECT_EQ(game->layout(), c.after);
        // Runners who vanish from the layout without scoring, such as the one from first in
        // BatterSafeAtFirst, must not turn up here: one run, and it is the man from third.
        ASSERT_EQ(game->scoredRunners().size(), 1u);
        EXPECT_EQ(game->scoredRunners()[0], &game->slot(3));
        EXPECT_EQ(game->batter().getLong(psd_Batter_RBI), 1);
    }
}

}  // namespace
}  // namespace corvane::sim::testing
