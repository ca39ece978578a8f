/*
 * Checks how half-innings and games end by putting a simulator straight into a chosen half-inning,
 * score and number of outs, then calling endHalfInning and looking at the state left behind. The
 * fixture starts a game against a recording host, whose call list shows what was announced and in
 * what order. The last test also installs a recording set of writers in the engine services before
 * its games start, because finishGame fetches them from there. Counters such as the runs of the
 * half are set by hand, after bat, so they need not add up to the score.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

// Odd half-innings are tops and even ones bottoms: 7 gives (7 + 1) / 2, the 4th, and 24 gives 24 /
// 2, the 12th.
TEST(InningTexts, HeadingsNameTheHalfAndTheOrdinalInning) {
    const struct {
        std::int32_t half;
        const char* text;
        std::int32_t inning;
        bool bottom;
    } cases[] = {
        {1, "Top of the 1st", 1, false},     {2, "Bottom of the 1st", 1, true},  {3, "Top of the 2nd", 2, false},
        {6, "Bottom of the 3rd", 3, true},   {7, "Top of the 4th", 4, false},    {24, "Bottom of the 12th", 12, true},
        {41, "Top of the 21th", 21, false},  {44, "Bottom of the 22th", 22, true}, {45, "Top of the 23th", 23, false},
    };
    for (const auto& c : cases) {
        // Fresh for each case, since halfInningTitle only ever sets the flag to true: a value left
        // from a bottom half would fail the next top.
        bool bottom = false;
        std::int32_t inning = 0;
        EXPECT_EQ(CGameSimulator::halfInningTitle(c.half, bottom, inning), c.text);
        EXPECT_EQ(inning, c.inning) << c.half;
        EXPECT_EQ(bottom, c.bottom) << c.half;
    }
    // The flag is left as the caller set it in a top half.
    bool bottom = true;
    std::int32_t inning = 0;
    CGameSimulator::halfInningTitle(5, bottom, inning);
    EXPECT_TRUE(bottom);
    // Numbers below 1 have no ordinal and give an empty text, while halfInningTitle asserts that
    // its number is at least 1.
    EXPECT_EQ(CGameSimulator::ordinalText(0), "");
    EXPECT_EQ(CGameSimulator::ordinalText(-3), "");
}

// Writes down the post-game calls in the order they come.
class RecordingWriters : public IGameResultWriters {
public:
    std::vector<std::string> calls;
    // Returned as the game's no-hitter pitcher; 0 means there was none, and finishGame then skips
    // the news and the milestone.
    std::int32_t noHitterPitcher = 0;
    // Not owned. Must be set before a regular-season no-hitter is finished, as postNoHitter reads
    // through it.
    CGameSimulator* game = nullptr;
    // Stays false unless postNoHitter runs, so it says something only about a regular-season
    // no-hitter.
    bool teamsReleasedBeforeNews = false;

    void savePitchingStats(CTeamGameState& t, bool post) override { add("pitching", t, post); }
    void saveHittingStats(CTeamGameState& t, bool post) override { add("hitting", t, post); }
    void updatePlayerCondition(CTeamGameState& t) override { add("condition", t); }
    void processGameInjuries(CTeamGameState& t) override { add("injuries", t); }
    void saveHittingStatsByTeam(CTeamGameState& t) override { add("hittingByTeam", t); }
    void savePitchingStatsByTeam(CTeamGameState& t) override { add("pitchingByTeam", t); }
    std::int32_t updateGameInformation(CGameSimulator&, bool post) override {
        calls.push_back(std::string("result") + (post ? "+post" : ""));
        return noHitterPitcher;
    }
    std::int32_t makeBoxScore(CGameSimulator&) override {
        calls.push_back("box");
        // Comes back as "history 77" after a postseason game, which shows that finishGame hands
        // the box score's ID on.
        return 77;
    }
    void postNoHitter(std::int32_t pitcher, std::int32_t gameID) override {
        calls.push_back("news " + std::to_string(pitcher) + " " + std::to_string(gameID));
        // Looked at during the call, since afterwards the order could no longer be told. The team
        // states can still be fetched by then; only their link to the simulator is gone.
        teamsReleasedBeforeNews = game->getTeamState(idxHome)->Simulator() == nullptr &&
                                  game->getTeamState(idxvis)->Simulator() == nullptr;
    }
    void recordNoHitterMilestone(std::int32_t pitcher, std::int32_t gameID) override {
        calls.push_back("milestone " + std::to_string(pitcher) + " " + std::to_string(gameID));
    }
    void savePostSeasonHistory(CGameSimulator&, std::int32_t box) override {
        calls.push_back("history " + std::to_string(box));
    }

private:
    // Builds entries such as "pitching 4+post". Writers that are not told the kind of season leave
    // post false, so their entries read the same in both.
    void add(const char* what, const CTeamGameState& t, bool post = false) {
        calls.push_back(std::string(what) + " " + std::to_string(t.TeamID()) + (post ? "+post" : ""));
    }
};

class InningsTest : public EngineGameTest {
protected:
    void SetUp() override {
        EngineGameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // a game would be started on a failed setup.
        if (HasFatalFailure()) return;
        core::settings().userOptions.save_all_logs = kSaveAll;
        sim = startGame(&host);
        // Drops what the host was told while the game started, so the tests count only calls they
        // cause.
        host.calls.clear();
    }
    CTeamGameState& home() { return *sim->getTeamState(idxHome); }
    CTeamGameState& visitors() { return *sim->getTeamState(idxvis); }

    // Declared before sim and so destroyed after it: the simulator is given a pointer to this
    // host.
    RecordingSimHost host;
    std::unique_ptr<TestSimulator> sim;
};

// Before half-inning 17 no lead ends the game. In a top half only a home lead does, so 31 at 1-2
// goes on because the home team still has to bat; in a bottom half either lead is enough.
TEST_F(InningsTest, AGameIsOverFromTheNinthWithALeaderAndNeverTied) {
    const struct {
        std::int32_t half, homeRuns, visRuns;
        bool over;
    } cases[] = {
        {16, 5, 0, false}, {17, 1, 0, true},  {17, 0, 1, false}, {17, 2, 2, false}, {18, 0, 1, true},
        {18, 1, 0, true},  {18, 3, 3, false}, {19, 4, 2, true},  {20, 6, 6, false}, {31, 1, 2, false},
    };
    for (const auto& c : cases) {
        sim->score(c.homeRuns, c.visRuns);
        EXPECT_EQ(sim->isGameOver(c.half), c.over) << c.half << ": " << c.homeRuns << "-" << c.visRuns;
    }
    const struct {
        std::int32_t half, homeRuns, visRuns;
        bool suddenDeath;
    } deaths[] = {
        {18, 2, 2, true}, {20, 0, 0, true}, {17, 2, 2, false}, {16, 2, 2, false}, {18, 1, 2, false}, {22, 3, 2, false},
    };
    for (const auto& c : deaths) {
        sim->score(c.homeRuns, c.visRuns);
        // updateSuddenDeath reads the current half-inning from the simulator, where isGameOver
        // takes it as an argument.
        sim->mlHalfInning = c.half;
        sim->updateSuddenDeath();
        EXPECT_EQ(sim->mbSuddenDeath, c.suddenDeath) << c.half << ": " << c.homeRuns << "-" << c.visRuns;
    }
}

// clearReachedOnError skips a club when the count of flag writes is the one noted at its last
// clear. A write that went uncounted would therefore leave its flag standing.
TEST_F(InningsTest, AnErrorFlagSetSinceTheClubsLastClearIsClearedAtItsNextThirdOut) {
    // Each flag is set between two ends of the club's half-innings, by the
    // play or by a substitution copying the runner's.
    CPlayerState& leadOff = *home().batterInSlot(1);
    CPlayerState& second = *home().batterInSlot(2);
    // Even halves are the home team's. The flag is set before the visitors' half ends, so their
    // clear comes in between and must not make the home team's own clear look done.
    for (std::int32_t half = 2; half <= 6; half += 2) {
        SCOPED_TRACE(half);
        if (half == 4) leadOff.setValue(psd_ReachedOnError, true);
        // The second way a flag gets written: copyValue has to count as a write just as setValue
        // does.
        if (half == 6) second.copyValue(psd_ReachedOnError, corvane::Variant(true));
        sim->bat(half - 1, 3);
        ASSERT_FALSE(sim->endHalfInning(false));
        sim->bat(half, 3);
        ASSERT_FALSE(sim->endHalfInning(false));
        EXPECT_FALSE(leadOff.getBool(psd_ReachedOnError));
        EXPECT_FALSE(second.getBool(psd_ReachedOnError));
    }
}

TEST_F(InningsTest, ATiedGameGoesIntoExtraInningsAndTheTenthBottomIsSuddenDeath) {
    // Tied after the bottom of the 8th, the visitors ahead after the top of the 9th.
    sim->bat(17, 3);
    // Home runs come first. At 1-2 after the top of the 9th the home team trails, so the game goes
    // on.
    sim->score(1, 2);
    ASSERT_FALSE(sim->endHalfInning(false));
    EXPECT_EQ(sim->mlHalfInning, 18);
    EXPECT_EQ(sim->getBattingTeam(), &home());

    // The bottom of the 9th ends tied with the bases loaded.
    sim->bat(18, 3);
    sim->score(2, 2);
    sim->runners("123");
    // These three counters feed the inning's line and the summary, and are reset before
    // endHalfInning returns.
    sim->mlRunsThisHalf = 1;
    sim->mlHitsThisHalf = 2;
    sim->mlErrorsThisHalf = 1;
    // Taken now because the bases are emptied at the end of the half, while the flag is checked
    // after that.
    CPlayerState& runner = *sim->moBases[1];
    runner.setValue(psd_ReachedOnError, true);
    const std::int32_t lines = home().InningCount();
    const std::int32_t visErrors = visitors().TotalErrors();
    // The end of the top half has already sent a summary and a heading; without this the counts of
    // one below would fail.
    host.calls.clear();
    ASSERT_FALSE(sim->endHalfInning(false));

    EXPECT_EQ(sim->mlHalfInning, 19);
    EXPECT_EQ(sim->mlOuts, 0);
    // Still tied, but 19 is a top half, and sudden death applies only to bottoms.
    EXPECT_FALSE(sim->mbSuddenDeath);
    EXPECT_FALSE(sim->anyRunnerOn());
    EXPECT_FALSE(runner.getBool(psd_ReachedOnError));
    EXPECT_EQ(sim->getBattingTeam(), &visitors());
    EXPECT_EQ(sim->getFieldingTeam(), &home());
    // The error belongs to the side that was in the field, so it must be added before the clubs
    // change places.
    EXPECT_EQ(visitors().TotalErrors(), visErrors + 1);
    ASSERT_EQ(home().InningCount(), lines + 1);
    std::int32_t hits = 0, leftOn = 0;
    // Lines are numbered from 1, so the new one is at the old count plus one.
    EXPECT_EQ(home().inningLine(lines + 1, hits, leftOn), 1);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(leftOn, 3);
    ASSERT_EQ(host.of("InningSummary").size(), 1u);
    // Half-inning, runs, hits, errors and runners left on. The summary carries the half that
    // ended, 18, and the heading below the one that starts, 19.
    EXPECT_EQ(host.of("InningSummary")[0].args, (std::vector<std::string>{"18", "1", "2", "1", "3"}));
    ASSERT_EQ(host.of("scoreSummary").size(), 1u);
    EXPECT_EQ(host.of("scoreSummary")[0].args,
              (std::vector<std::string>{home().TeamName(), "2", visitors().TeamName(), "2"}));
    ASSERT_EQ(host.of("newHalfInning").size(), 1u);
    EXPECT_EQ(host.of("newHalfInning")[0].args, (std::vector<std::string>{"Top of the 10th", "19"}));
    EXPECT_EQ(host.count("finalScore"), 0);

    // Still tied after the top of the 10th.
    sim->mlOuts = 3;
    // The outs were set by hand because the previous end reset them to 0, and endHalfInning
    // asserts three when there is no walk-off.
    ASSERT_FALSE(sim->endHalfInning(false));
    EXPECT_EQ(sim->mlHalfInning, 20);
    EXPECT_TRUE(sim->mbSuddenDeath);
    EXPECT_EQ(host.of("newHalfInning").back().args, (std::vector<std::string>{"Bottom of the 10th", "20"}));
}

TEST_F(InningsTest, TheTopOfTheNinthWithTheHomeTeamAheadEndsTheGame) {
    sim->bat(17, 3);
    sim->score(3, 1);
    sim->runners("1--");
    ASSERT_TRUE(sim->endHalfInning(false));
    // A finished game returns before the half-inning is advanced.
    EXPECT_EQ(sim->mlHalfInning, 17);
    ASSERT_EQ(host.of("finalScore").size(), 1u);
    EXPECT_EQ(host.of("finalScore")[0].args[0],
              "<HR><SPAN style='font-weight:bold;font-size:150%'>Final Score:3 - 1</SPAN>");
    // The host hears of the end last, after the final score and the release of the team states.
    EXPECT_EQ(host.calls.back().name, "EndGame");
    EXPECT_EQ(host.count("newHalfInning"), 0);
    std::int32_t hits = 0, leftOn = 0;
    // The last half still gets its line, with the runner on first counted before the bases are
    // cleared.
    visitors().inningLine(visitors().InningCount(), hits, leftOn);
    EXPECT_EQ(leftOn, 1);
    // The game is over: the team states no longer reach the simulator.
    EXPECT_EQ(home().Simulator(), nullptr);
    EXPECT_EQ(visitors().Simulator(), nullptr);
}

TEST_F(InningsTest, AWalkOffEndsTheGameWithTheRunnersWhereTheyStand) {
    // One out in a bottom half: a walk-off is asserted to come with fewer than three outs, in a
    // bottom half and with the home team ahead.
    sim->bat(22, 1);
    sim->score(5, 4);
    sim->runners("12-");
    sim->mlRunsThisHalf = 2;
    sim->mlHitsThisHalf = 3;
    ASSERT_TRUE(sim->endHalfInning(true));
    // After a walk-off the sides do not change, unlike after a third out.
    EXPECT_EQ(sim->getBattingTeam(), &home());
    EXPECT_NE(sim->moBases[1], nullptr);
    EXPECT_NE(sim->moBases[2], nullptr);
    // Starts at 7 so that the 0 expected below must have been written by inningLine.
    std::int32_t hits = 0, leftOn = 7;
    EXPECT_EQ(home().inningLine(home().InningCount(), hits, leftOn), 2);
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(leftOn, 0);
    ASSERT_EQ(host.of("InningSummary").size(), 1u);
    // The last 0 is the runners left on: a walk-off counts none, though two are standing on base.
    EXPECT_EQ(host.of("InningSummary")[0].args, (std::vector<std::string>{"22", "2", "3", "0", "0"}));
    EXPECT_EQ(host.of("finalScore")[0].args[0],
              "<HR><SPAN style='font-weight:bold;font-size:150%'>Final Score:5 - 4</SPAN>");
    EXPECT_EQ(host.calls.back().name, "EndGame");
}

// A starter who has completed five innings is in line for the win when his
// team leads at the start of a half-inning, else for the loss (a tie too).
TEST_F(InningsTest, FiveInningStartersAreMarkedForTheWinOrTheLoss) {
    const struct {
        std::int32_t homeRuns, visRuns, homeInnings;
        std::int32_t visDecision, homeDecision;
    } cases[] = {
        {1, 1, 5, pitcher_Loss, pitcher_Loss},
        {2, 1, 5, pitcher_Loss, pitcher_Win},
        {1, 3, 5, pitcher_Win, pitcher_Loss},
        {2, 1, 4, pitcher_Loss, pitcher_NoDecision},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.homeRuns << "-" << c.visRuns << " home innings " << c.homeInnings);
        // The bottom of the 5th ends: the visitors' starter completes his 5th inning.
        sim->bat(10, 3);
        sim->score(c.homeRuns, c.visRuns);
        CPlayerState& visStarter = *visitors().CurrentPitcher();
        CPlayerState& homeStarter = *home().CurrentPitcher();
        // The cases share one game, so both starters are put back to a known state. StartedGame
        // lets a decision be marked, and Starter lets toast points be earned.
        for (CPlayerState* p : {&visStarter, &homeStarter}) {
            p->setValue(psd_StartedGame, true);
            p->setValue(psd_Starter, true);
            p->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
            p->setValue(psd_ToastPoints, 0);
        }
        // The visitors are in the field, so the end of the half raises this 4 to 5 before the
        // decisions are marked. The home starter's count is not raised, so with 4 he keeps no
        // decision even while leading 2-1.
        visStarter.setValue(psd_NumInningsCompleted, 4);
        homeStarter.setValue(psd_NumInningsCompleted, c.homeInnings);
        ASSERT_FALSE(sim->endHalfInning(false));
        EXPECT_EQ(visStarter.getLong(psd_NumInningsCompleted), 5);
        // A starter earns 2 points for each inning completed from the fourth on, here for his
        // fifth.
        EXPECT_EQ(visStarter.getLong(psd_ToastPoints), 2);
        EXPECT_EQ(visStarter.getLong(psd_PitcherOfRecordDecision), c.visDecision);
        EXPECT_EQ(homeStarter.getLong(psd_PitcherOfRecordDecision), c.homeDecision);
    }
}

TEST_F(InningsTest, TheFinishedGameIsWrittenAwayInItsFixedOrder) {
    // Type 0 is expected to run as a regular-season game and 3 as a postseason one, which has no
    // lines by team and turns a no-hitter's news and milestone into a history entry. Team 4, the
    // home club, comes first throughout.
    const struct {
        std::int32_t gameType;
        std::int32_t noHitter;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0,
         {"pitching 4", "hitting 4", "condition 4", "injuries 4", "pitching 5", "hitting 5", "condition 5",
          "injuries 5", "hittingByTeam 4", "pitchingByTeam 4", "hittingByTeam 5", "pitchingByTeam 5", "result", "box"}},
        {0, 414,
         {"pitching 4", "hitting 4", "condition 4", "injuries 4", "pitching 5", "hitting 5", "condition 5",
          "injuries 5", "hittingByTeam 4", "pitchingByTeam 4", "hittingByTeam 5", "pitchingByTeam 5", "result", "box",
          "news 414 1", "milestone 414 1"}},
        {3, 414,
         {"pitching 4+post", "hitting 4+post", "condition 4", "injuries 4", "pitching 5+post", "hitting 5+post",
          "condition 5", "injuries 5", "result+post", "box", "history 77"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "game type " << c.gameType << " no-hitter " << c.noHitter);
        // Changed before startGame, so that the new game finds its type in the stored row.
        exec("UPDATE Games SET GameType = ? WHERE GamesID = ?", {c.gameType, kGameID});
        auto writers = std::make_shared<RecordingWriters>();
        writers->noHitterPitcher = c.noHitter;
        // A new recorder for each case, so its list holds the calls of one game only.
        engineServices().resultWriters = writers;
        RecordingSimHost gameHost;
        auto game = startGame(&gameHost);
        // Possible only once the game exists, and needed before endHalfInning, which may reach
        // postNoHitter.
        writers->game = game.get();
        game->bat(18, 3);
        // The visitors lead 2-0 at the third out of the bottom of the 9th, so the game ends
        // without a walk-off.
        game->score(0, 2);
        ASSERT_TRUE(game->endHalfInning(false));
        EXPECT_EQ(writers->calls, c.calls);
        if (c.noHitter != 0 && c.gameType == 0) {
            EXPECT_TRUE(writers->teamsReleasedBeforeNews);
        }
        EXPECT_EQ(gameHost.calls.back().name, "EndGame");
        EXPECT_EQ(gameHost.of("finalScore").size(), 1u);
    }
}

}  // namespace
}  // namespace corvane::sim::testing
