// The result of a finished game: decisions, saves, complete games and the
// Games and Team rows, on two in-memory teams of the fixture's clubs and on
// whole games played by the engine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/box_score.h"
#include "sim/results/complete_games.h"
#include "sim/results/game_result.h"
#include "sim/results/milestones.h"
#include "sim/results/pitcher_decisions.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using testing::EngineGameTest;
using testing::RecordingSimHost;

// The table takes each save class to its edge. The one-inning class saves with 3 outs and not with
// 2. The class for effective pitching wants 9 outs, so 8 fail even without an earned run, and then
// looks at innings less earned runs: 3 - 0 saves, 3 - 2 does not. A class number that is not
// known, 9, saves nothing.
TEST(SaveRules, ByClassOutsAndMargin) {
    struct Case {
        std::int32_t cls, outs, innings, earned;
        bool saved;
    } cases[] = {
        {saveSit_NoSavePossible, 9, 3, 0, false}, {saveSit_NoRestrictions, 0, 0, 3, true},
        {saveSit_MustPitch1Inning, 3, 1, 2, true}, {saveSit_MustPitch1Inning, 2, 0, 0, false},
        {saveSit_IfPitchesEffectively, 9, 3, 0, true}, {saveSit_IfPitchesEffectively, 8, 2, 0, false},
        {saveSit_IfPitchesEffectively, 9, 3, 2, false}, {9, 9, 3, 0, false},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no value of the case before carries over.
        CPlayerState p;
        p.setValue(psd_SaveSituation, c.cls);
        p.setValue(psd_NumOutsCompleted, c.outs);
        p.setValue(psd_NumInningsCompleted, c.innings);
        p.setValue(psd_EarnedRuns, c.earned);
        EXPECT_EQ(isSaveEarned(p), c.saved) << "class " << c.cls << " outs " << c.outs << " er " << c.earned;
    }
    // A margin of two saves three times in four.
    core::randomSource().seed(4242);
    CPlayerState p;
    p.setValue(psd_SaveSituation, saveSit_IfPitchesEffectively);
    p.setValue(psd_NumOutsCompleted, 9);
    p.setValue(psd_NumInningsCompleted, 3);
    // Three innings less one earned run is the margin of two, where the outcome is drawn at
    // random.
    p.setValue(psd_EarnedRuns, 1);
    std::int32_t saves = 0;
    for (std::int32_t n = 0; n < 4000; ++n) saves += isSaveEarned(p) ? 1 : 0;
    // 4000 draws at three in four give 3000 on average with a standard deviation of about 27, so
    // 120 leaves more than four deviations of room. The seed above makes the count repeatable; a
    // change in how many numbers a draw takes can shift it a little.
    EXPECT_NEAR(saves, 3000, 120);
}

// Half-innings 17 and 18 share the ninth and 19 and 20 the tenth; 12 gives 13 / 2 = 6.
TEST(GameResultTexts, InningsAndWeather) {
    // The top of the 9th ended with the home team ahead: nine innings.
    for (const auto& [half, innings] : {std::pair{17, 9}, {18, 9}, {20, 10}, {19, 10}, {12, 6}}) {
        EXPECT_EQ(inningsPlayed(half), innings) << half;
    }
    // The direction text brings its own leading space, which is why two spaces follow the bold
    // label.
    EXPECT_EQ(gameWeatherText(" Out to LF", 7), "<SPAN style='color:black'><B>Wind:</B>  Out to LF at 7 mph.</SPAN>");
    EXPECT_EQ(gameWeatherText(" Out to LF", 0), "");
}

// Two in-memory teams of the fixture's clubs meeting in the fixture's game:
// per club its first starter, three relievers and the closer.
class ResultRecorderTest : public EngineGameTest {
public:
    void SetUp() override {
        EngineGameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this test the
        // teams would be built on a fixture that is not ready.
        if (HasFatalFailure()) return;
        build(home, kHomeTeam, idxHome);
        build(vis, kVisTeam, idxvis);
        // The hook is global and captures this fixture, so TearDown has to put the default back.
        // It keeps only the hundred-wins kind; other milestones that a game may bring do not
        // disturb the counts.
        milestoneServices().recordMilestone = [this](std::int32_t id, Milestones kind, std::int32_t value,
                                                     std::int32_t) {
            if (kind == Milestones::msp_100wins) milestones.push_back({id, value});
        };
    }
    void TearDown() override {
        // Removes the hook first, then the team states, and only then lets the base close its
        // association. After the resets home and vis refer to destroyed objects and may not be
        // used.
        milestoneServices() = MilestoneServices{};
        homeState.reset();
        visState.reset();
        EngineGameTest::TearDown();
    }
    // Only the starter has worked so far: 20 batters and 15 outs, which is five innings. The
    // relievers and the closer are on the club but have not appeared until relieve() brings them
    // in, so a test that never calls it has a starter who finished.
    void build(CTeamGameState& team, std::int32_t teamID, std::int32_t side) {
        TeamStateBuilder b(team);
        b.team(teamID, "Club" + std::to_string(teamID), side, true).game(kGameID, false);
        b.player(starterID(teamID, 1), 1);
        for (std::int32_t d = 1; d <= 3; ++d) b.player(relieverID(teamID, d), 1);
        b.player(closerID(teamID), 1);
        b.startingPitcher(starterID(teamID, 1));
        CPlayerState& starter = *team.playerByID(starterID(teamID, 1));
        starter.setValue(psd_AppearedInGame, true);
        starter.setValue(psd_NumBattersFaced, 20);
        starter.setValue(psd_NumOutsCompleted, 15);
    }
    // Brings in a reliever as the side's n-th pitching change, now on the mound.
    CPlayerState& relieve(CTeamGameState& team, std::int32_t playerID, std::int32_t sequence, std::int32_t cls,
                          std::int32_t outs) {
        CPlayerState& r = *team.playerByID(playerID);
        r.setValue(psd_AppearSequence, sequence);
        r.setValue(psd_SaveSituation, cls);
        r.setValue(psd_AppearedInGame, true);
        // One batter more than the outs, so a reliever brought in with 0 outs has still faced
        // somebody.
        r.setValue(psd_NumBattersFaced, outs + 1);
        r.setValue(psd_NumOutsCompleted, outs);
        // Whole innings only: 4 outs count as 1 and 2 outs as 0.
        r.setValue(psd_NumInningsCompleted, outs / 3);
        // The last call for a side decides who finished the game, so a case must bring its
        // relievers in by order of appearance. The pending decision is not touched here, and
        // pend() may come before or after.
        TeamStateBuilder(team).currentPitcher(&r);
        return r;
    }
    // Runs one complete recording with a recorder of its own and returns its result: the pitcher
    // of a no-hitter or 0. The defaults are a regular-season game that ended in the bottom of the
    // ninth without wind. Repeated calls in a test record the same game again and add to the
    // season counters.
    std::int32_t record(std::int32_t homeRuns, std::int32_t visRuns, bool postSeason = false,
                        std::int32_t halfInning = 18, std::int32_t windSpeed = 0) {
        home.setRuns(homeRuns);
        vis.setRuns(visRuns);
        tyFinishedGame g;
        g.gameID = kGameID;
        g.postSeason = postSeason;
        g.halfInning = halfInning;
        g.windSpeed = windSpeed;
        g.windDirectionText = " Out to LF";
        g.home = &home;
        g.visitor = &vis;
        g.host = &host;
        g.temperature = 71;
        CGameResultRecorder recorder(g);
        return recorder.updateGameInformation();
    }
    // A column name cannot be a bound parameter, so it is joined into the statement. The result is
    // read as a number; text columns need their own query.
    std::int32_t games(const std::string& column) {
        return scalar("SELECT " + column + " FROM Games WHERE GamesID = ?", {kGameID}).toLong();
    }
    std::int32_t player(std::int32_t id, const std::string& column) {
        return scalar("SELECT " + column + " FROM Player WHERE PlayerID = ?", {id}).toLong();
    }
    // SUM over no rows is null, which COALESCE turns into 0, so a pitcher without a career row
    // reads as having none of the counter.
    std::int32_t career(std::int32_t id, const std::string& column) {
        return scalar("SELECT COALESCE(SUM(" + column + "), 0) FROM CareerTotals WHERE PlayerID = ?", {id}).toLong();
    }
    // Counts rows rather than testing for one, so an event written twice for the game fails a test
    // that expects 1.
    std::int32_t events(std::int32_t id, std::int32_t type) {
        return scalar("SELECT COUNT(*) FROM PitcherGameEvents WHERE PitcherID = ? AND EventType = ? AND GameID = ?",
                      {id, type, kGameID})
            .toLong();
    }
    // The pitcher must be on the team that is passed, since the lookup is dereferenced at once.
    static void pend(CTeamGameState& team, std::int32_t id, std::int32_t decision) {
        team.playerByID(id)->setValue(psd_PitcherOfRecordDecision, decision);
    }
    // The pitchers of the cases by role.
    enum Role { none, HS, H1, H2, HC, VS, V1, VC };
    // The role none gives 0, which is also what the SavePitcher column is expected to hold when
    // nobody saved.
    static std::int32_t id(Role r) {
        switch (r) {
            case HS: return starterID(kHomeTeam, 1);
            case H1: return relieverID(kHomeTeam, 1);
            case H2: return relieverID(kHomeTeam, 2);
            case HC: return closerID(kHomeTeam);
            case VS: return starterID(kVisTeam, 1);
            case V1: return relieverID(kVisTeam, 1);
            case VC: return closerID(kVisTeam);
            default: return 0;
        }
    }
    // Relies on the order of the enum: the home roles stand up to HC and the visitors' after it. A
    // new role has to go on the right side of HC. The role none counts as home.
    CTeamGameState& teamOf(Role r) { return r <= HC ? home : vis; }
    void pend(Role r, std::int32_t decision) { pend(teamOf(r), id(r), decision); }
    CPlayerState& relieve(Role r, std::int32_t sequence, std::int32_t cls, std::int32_t outs) {
        return relieve(teamOf(r), id(r), sequence, cls, outs);
    }

    // Released before the fixture's association closes.
    std::unique_ptr<CTeamGameState> homeState = std::make_unique<CTeamGameState>();
    std::unique_ptr<CTeamGameState> visState = std::make_unique<CTeamGameState>();
    // Bound to the object homeState holds, so the pointers must be declared before the references:
    // members are initialized in the order of their declaration.
    CTeamGameState& home = *homeState;
    CTeamGameState& vis = *visState;
    RecordingSimHost host;
    // Pitcher id and number of wins, in the order they were reported.
    std::vector<std::pair<std::int32_t, std::int32_t>> milestones;
};

// One game: setUp arranges the pitchers, the score follows, and the rest is what must come out. A
// blown-save entry with the count 0 is an expectation too: it says that this pitcher must not be
// charged.
struct DecisionCase {
    const char* name;
    std::function<void(ResultRecorderTest&)> setUp;
    std::int32_t homeRuns, visRuns;
    int winner, loser, saver;  // roles
    std::vector<std::pair<int, std::int32_t>> blownSaves;
    std::int32_t blownSaveMessages;
};

// Each case runs on a fixture object of its own, with teams built anew, so one case's pending
// decisions cannot reach the next.
class PitcherDecisionTest : public ResultRecorderTest, public ::testing::WithParamInterface<DecisionCase> {
public:
    using R = ResultRecorderTest;
};

// Checks that one result agrees in each place it is kept: the Games row, the season and career
// rows, and the player's state in memory.
TEST_P(PitcherDecisionTest, WinnerLoserSaveAndBlownSaves) {
    const DecisionCase& c = GetParam();
    c.setUp(*this);
    record(c.homeRuns, c.visRuns);
    const std::int32_t winner = id(static_cast<Role>(c.winner));
    const std::int32_t loser = id(static_cast<Role>(c.loser));
    const std::int32_t saver = id(static_cast<Role>(c.saver));
    EXPECT_EQ(games("WinningPitcher"), winner);
    EXPECT_EQ(games("LosingPitcher"), loser);
    EXPECT_EQ(games("SavePitcher"), saver);
    EXPECT_EQ(player(winner, "Wins"), 1);
    EXPECT_EQ(player(loser, "Losses"), 1);
    EXPECT_EQ(career(winner, "Wins"), 1);
    EXPECT_EQ(teamOf(static_cast<Role>(c.winner)).playerByID(winner)->getLong(psd_PitcherOfRecordDecision), pitcher_Win);
    // Without a saver the id is 0, and there is no player to look up.
    if (saver != 0) {
        EXPECT_EQ(player(saver, "Saves"), 1);
        EXPECT_EQ(career(saver, "Saves"), 1);
        EXPECT_EQ(teamOf(static_cast<Role>(c.saver)).playerByID(saver)->getLong(psd_PitcherOfRecordDecision),
                  pitcher_save);
    }
    // The season and the career row must agree, also where the expected count is 0.
    for (const auto& [role, n] : c.blownSaves) {
        EXPECT_EQ(player(id(static_cast<Role>(role)), "BlownSaves"), n) << role;
        EXPECT_EQ(career(id(static_cast<Role>(role)), "BlownSaves"), n) << role;
    }
    // The flag has to be gone from everyone after the recording, including a pitcher who brought
    // it along from earlier in the game.
    for (CTeamGameState* t : {&home, &vis}) {
        for (const CPlayerState* p : t->Players()) EXPECT_FALSE(p->getBool(psd_PitcherBlownSave));
    }
    std::int32_t blownMessages = 0;
    for (const auto& call : host.of("statusMessage")) {
        // The message is recognized by a part of its text, so a change of the wording has to be
        // made here as well.
        blownMessages += call.args[0].find(" Gets a Blown Save!!!") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(blownMessages, c.blownSaveMessages);
    // The final decisions: one win and one loss between the two sides.
    std::int32_t wins = 0, losses = 0;
    // Counts over both clubs, because a pending decision left on a third pitcher would not show in
    // the checks of the winner and the loser above.
    for (CTeamGameState* t : {&home, &vis}) {
        for (const CPlayerState* p : t->Players()) {
            wins += p->getLong(psd_PitcherOfRecordDecision) == pitcher_Win ? 1 : 0;
            losses += p->getLong(psd_PitcherOfRecordDecision) == pitcher_Loss ? 1 : 0;
        }
    }
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 1);
}

using T = ResultRecorderTest;
INSTANTIATE_TEST_SUITE_P(
    Cases, PitcherDecisionTest,
    ::testing::Values(
        DecisionCase{"closer_of_the_winners_saves",
                     [](T& t) {
                         // The starter holds the win and the closer finishes a 4-3 game in the
                         // class without conditions, so he saves. The visitors' reliever is in a
                         // class that can neither save nor blow one.
                         t.pend(T::HS, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::HC, 1, saveSit_NoRestrictions, 3);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     4, 3, T::HS, T::VS, T::HC, {}, 0},
        DecisionCase{"one_inning_class_short_of_the_inning",
                     [](T& t) {
                         // Two outs are one short of the inning this class asks for. The closer
                         // gets no save although his side won 5-2, and the starter's win is not
                         // affected.
                         t.pend(T::HS, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::HC, 1, saveSit_MustPitch1Inning, 2);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     5, 2, T::HS, T::VS, T::none, {}, 0},
        DecisionCase{"losing_closer_with_the_tying_run_on_is_charged",
                     [](T& t) {
                         // The visitors' closer finishes on the losing side in the class without
                         // conditions: that costs him a blown save, and the host is told once.
                         t.pend(T::H1, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::H1, 1, saveSit_NoSavePossible, 9);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 3);
                         t.relieve(T::VC, 2, saveSit_NoRestrictions, 2);
                     },
                     3, 2, T::H1, T::VS, T::none, {{T::VC, 1}}, 1},
        DecisionCase{"losing_closer_of_the_big_lead_class_is_not",
                     [](T& t) {
                         // The same 3-2 score with a losing closer as in the case before, but in
                         // the class for effective pitching, which brings neither a charge nor a
                         // message.
                         t.pend(T::H1, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::H1, 1, saveSit_NoSavePossible, 9);
                         t.relieve(T::VC, 1, saveSit_IfPitchesEffectively, 2);
                     },
                     3, 2, T::H1, T::VS, T::none, {{T::VC, 0}}, 0},
        DecisionCase{"flagged_middle_man_swept_last_man_saves",
                     [](T& t) {
                         t.pend(T::H2, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         // He carries the flag into the recording. His blown save is counted once
                         // in the season and the career, but no message is expected for it.
                         t.relieve(T::H1, 1, saveSit_NoRestrictions, 2).setValue(psd_PitcherBlownSave, true);
                         t.relieve(T::H2, 2, saveSit_NoSavePossible, 3);
                         // The last man of the winners gets the save; the 0 in his blown-save
                         // entry makes sure that the sweep for flags does not charge him as well.
                         t.relieve(T::HC, 3, saveSit_NoRestrictions, 3);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     6, 5, T::H2, T::VS, T::HC, {{T::H1, 1}, {T::HC, 0}}, 0},
        DecisionCase{"pending_relief_win_most_outs_first_of_equals",
                     [](T& t) {
                         // The win is left open for the relievers. H1 and H2 have 4 outs each and
                         // HC has 3, so the tie decides and the first of the two is taken. The
                         // starter's 15 outs do not compete.
                         t.home.setPendingReliefWin(true);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::H1, 1, saveSit_NoSavePossible, 4);
                         t.relieve(T::H2, 2, saveSit_NoSavePossible, 4);
                         t.relieve(T::HC, 3, saveSit_NoSavePossible, 3);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     2, 1, T::H1, T::VS, T::none, {}, 0},
        DecisionCase{"pending_relief_win_without_an_out_still_has_a_winner",
                     [](T& t) {
                         t.home.setPendingReliefWin(true);
                         t.pend(T::VS, pitcher_Loss);
                         // One batter faced and no out: he does not qualify as the best reliever,
                         // yet the game must have a winner, and he is the pitcher who finished.
                         t.relieve(T::H1, 1, saveSit_NoSavePossible, 0);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     2, 1, T::H1, T::VS, T::none, {}, 0},
        // A reliever who came in tied and left behind on his predecessor's
        // runner still holds a loss that went to the predecessor.
        DecisionCase{"a_loss_that_did_not_stand_is_void",
                     [](T& t) {
                         t.pend(T::HS, pitcher_Win);
                         t.pend(T::VS, pitcher_Loss);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                         // Now two visitors hold a pending loss. The starter's stands in the Games
                         // row, and the reliever's must be voided for the count of losses to stay
                         // at one.
                         t.pend(T::V1, pitcher_Loss);
                     },
                     5, 2, T::HS, T::VS, T::none, {}, 0},
        DecisionCase{"nobody_of_record_goes_by_the_score",
                     [](T& t) {
                         // Neither side has a pending decision. The visitors won 4-1, so the win
                         // goes to their pitcher on the mound and the loss to his opposite.
                         t.relieve(T::H1, 1, saveSit_NoSavePossible, 6);
                         t.relieve(T::V1, 1, saveSit_NoSavePossible, 6);
                     },
                     1, 4, T::V1, T::H1, T::none, {}, 0}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// A starter who finishes: complete game, shutout when the other side did
// not score, no-hitter when it had no hit (in-memory teams have no hits).
TEST_F(ResultRecorderTest, CompleteGamesShutoutsAndNoHitters) {
    const std::int32_t hs = starterID(kHomeTeam, 1), vs = starterID(kVisTeam, 1);
    // The totals rows exist before the game here, so the credits are added to them instead of to
    // new rows.
    exec("INSERT INTO CareerTotals (PlayerID, PlayLevel) VALUES (?, 2)", {hs});
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber) VALUES (?, ?, ?)", {hs, kHomeTeam, kYear});
    // The visitors' starter went out in the first: still a start.
    relieve(vis, relieverID(kVisTeam, 1), 1, saveSit_NoSavePossible, 24);
    // The home starter has no pending decision at all; he must get the win from finishing a game
    // that his side won.
    pend(vis, relieverID(kVisTeam, 1), pitcher_Loss);
    // Only the home side gets an inning line, with its run and three hits. The visitors stay
    // without a hit, which makes it a no-hitter for the home starter.
    home.addInningLine(1, 3, 0);
    // The fixture's clubs already have run totals, so the checks below compare with the values
    // read before the game.
    const std::int32_t runsFrom = scalar("SELECT RunsFrom FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong();
    const std::int32_t runsAgainst = scalar("SELECT RunsAgainst FROM Team WHERE TeamID = ?", {kVisTeam}).toLong();
    const std::int32_t noHitter = record(1, 0);
    EXPECT_EQ(noHitter, hs);
    EXPECT_EQ(games("WinningPitcher"), hs);
    for (const auto& [type, n] : {std::pair{pitcherEvent_Started, 1}, {pitcherEvent_CompleteGame, 1},
                                  {pitcherEvent_Shutout, 1}, {pitcherEvent_NoHitter, 1}}) {
        EXPECT_EQ(events(hs, type), n) << type;
    }
    // A start is recorded however early the pitcher left, while the complete game needs him to be
    // there at the end.
    EXPECT_EQ(events(vs, pitcherEvent_Started), 1);
    EXPECT_EQ(events(vs, pitcherEvent_CompleteGame), 0);
    EXPECT_EQ(player(hs, "CG"), 1);
    EXPECT_EQ(player(hs, "SHO"), 1);
    EXPECT_EQ(career(hs, "CG"), 1);
    EXPECT_EQ(career(hs, "SHO"), 1);
    EXPECT_EQ(career(hs, "NoHitters"), 1);
    EXPECT_EQ(scalar("SELECT NoHitters FROM CareerTotalsByTeam WHERE PlayerID = ?", {hs}).toLong(), 1);
    const CPlayerState& s = *home.playerByID(hs);
    EXPECT_TRUE(s.getBool(psd_CG) && s.getBool(psd_SHO) && s.getBool(psd_NoHitter));
    // Team records: the winner, both run totals, the loser.
    EXPECT_EQ(scalar("SELECT Wins FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong(), kGamesPlayed / 2 + 2);
    // The fixture gives the home club kGamesPlayed / 2 + 1 wins and this game adds one. The
    // visitors reach kGamesPlayed / 2 losses only with this one included.
    EXPECT_EQ(scalar("SELECT Losses FROM Team WHERE TeamID = ?", {kVisTeam}).toLong(), kGamesPlayed / 2);
    EXPECT_EQ(scalar("SELECT RunsFrom FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong(), runsFrom + 1);
    EXPECT_EQ(scalar("SELECT RunsAgainst FROM Team WHERE TeamID = ?", {kVisTeam}).toLong(), runsAgainst + 1);
}

// The result columns of the Games row, by the half-inning the game ended in.
TEST_F(ResultRecorderTest, GamesRowHoldsTheScoreInningsAndWeather) {
    // The innings follow from the half-inning, as in 20 giving 21 / 2 = 10 and 24 giving 25 / 2 =
    // 12. Calm and windy games alternate, so that both the kept and the replaced weather text are
    // seen.
    const struct {
        std::int32_t half, innings, wind;
        const char* weather;
    } cases[] = {
        // Over after the top of the ninth, the home team ahead: nine innings.
        {17, 9, 0, "as stored"},
        {18, 9, 7, "<SPAN style='color:black'><B>Wind:</B>  Out to LF at 7 mph.</SPAN>"},
        {20, 10, 0, "as stored"},
        {24, 12, 12, "<SPAN style='color:black'><B>Wind:</B>  Out to LF at 12 mph.</SPAN>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.half);
        // The loop records the same row again and again. The marker text tells a column that was
        // left alone from one that was written, and the two zeros keep an earlier turn from
        // passing for the present one.
        exec("UPDATE Games SET Completed = 0, GameTimeWeather = 'as stored', SavePitcher = 0 WHERE GamesID = ?",
             {kGameID});
        // The pending decisions are set anew each turn, so every recording starts from the same
        // ones.
        pend(home, starterID(kHomeTeam, 1), pitcher_Win);
        pend(vis, starterID(kVisTeam, 1), pitcher_Loss);
        record(5, 2, false, c.half, c.wind);
        // True reaches the database as -1, not 1.
        EXPECT_EQ(games("Completed"), -1);
        EXPECT_EQ(games("HomeScore"), 5);
        EXPECT_EQ(games("VisScore"), 2);
        EXPECT_EQ(games("InningsPlayed"), c.innings);
        EXPECT_EQ(games("GameTimeTemp"), 71);
        EXPECT_EQ(games("SavePitcher"), 0) << "no save: the column is left alone";
        EXPECT_EQ(scalar("SELECT GameTimeWeather FROM Games WHERE GamesID = ?", {kGameID}).toText(), c.weather);
    }
}

TEST_F(ResultRecorderTest, CompleteGameLostOneNothingIsNoShutout) {
    const std::int32_t vs = starterID(kVisTeam, 1);
    // A pending win on purpose against the score: he finished a game his side lost 1-0, and the
    // outcome must replace it with the loss.
    pend(vis, vs, pitcher_Win);
    // The home starter was relieved, so his side has no complete game and cannot bring a no-hitter
    // of its own.
    relieve(home, relieverID(kHomeTeam, 1), 1, saveSit_NoSavePossible, 9);
    vis.addInningLine(0, 2, 0);
    // One hit with the run keeps the losing starter's game from being a no-hitter, so the
    // recording returns 0.
    home.addInningLine(1, 1, 0);
    vis.playerByID(vs)->setValue(psd_PitcherRuns, 1);
    EXPECT_EQ(record(1, 0), 0);
    EXPECT_EQ(games("LosingPitcher"), vs);
    EXPECT_EQ(player(vs, "CG"), 1);
    // His own side did not score, but a shutout asks for no run by the other side, and he gave up
    // one.
    EXPECT_EQ(player(vs, "SHO"), 0);
    EXPECT_EQ(events(vs, pitcherEvent_CompleteGame), 1);
    EXPECT_EQ(events(vs, pitcherEvent_Shutout), 0);
}

TEST_F(ResultRecorderTest, PostSeasonTouchesOnlyPostSeasonTotals) {
    const std::int32_t hs = starterID(kHomeTeam, 1), vs = starterID(kVisTeam, 1);
    for (const std::int32_t p : {hs, vs}) {
        exec("INSERT INTO PostSeasonTotals (PlayerID, PlayLevel, YearNumber) VALUES (?, 2, ?)", {p, kYear});
    }
    // Only the loser has a pending decision. The home starter finishes the game and gets his win
    // without one.
    pend(vis, vs, pitcher_Loss);
    vis.addInningLine(0, 0, 0);
    home.addInningLine(2, 4, 0);
    // The home starter allowed no hit, but only a regular-season no-hitter is returned. His is
    // found in the PostSeasonTotals row below.
    EXPECT_EQ(record(2, 0, true), 0);
    EXPECT_EQ(games("Completed"), -1);
    EXPECT_EQ(games("WinningPitcher"), hs);
    auto post = [&](std::int32_t p, const char* column) {
        return scalar(std::string("SELECT ") + column + " FROM PostSeasonTotals WHERE PlayerID = ?", {p}).toLong();
    };
    EXPECT_EQ(post(hs, "Wins"), 1);
    EXPECT_EQ(post(vs, "Losses"), 1);
    EXPECT_EQ(post(hs, "CG"), 1);
    EXPECT_EQ(post(hs, "SHO"), 1);
    EXPECT_EQ(post(hs, "NoHitters"), 1);
    // From here on nothing may have moved: no season counters, no pitcher events, no team record,
    // and no complete-game flag on the player's state.
    EXPECT_EQ(player(hs, "Wins"), 0);
    EXPECT_EQ(player(hs, "CG"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitcherGameEvents").toLong(), 0);
    // The number of wins the fixture starts with, one less than after the regular-season win
    // tested above.
    EXPECT_EQ(scalar("SELECT Wins FROM Team WHERE TeamID = ?", {kHomeTeam}).toLong(), kGamesPlayed / 2 + 1);
    EXPECT_FALSE(home.playerByID(hs)->getBool(psd_CG));
}

// Each turn starts one win short of a round number: 49 leads to 50, which is not reported, while
// 100, 150 and 200 are.
TEST_F(ResultRecorderTest, HundredthCareerWinIsAMilestoneFiftiethIsNot) {
    const std::int32_t hs = starterID(kHomeTeam, 1);
    for (const auto& [before, reached] : {std::pair{49, false}, {99, true}, {149, true}, {199, true}}) {
        milestones.clear();
        // The win of the turn before is in the career row, so the row is replaced to start from
        // exactly the wanted number.
        exec("DELETE FROM CareerTotals WHERE PlayerID = ?", {hs});
        exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, Wins) VALUES (?, 2, ?)", {hs, before});
        exec("UPDATE Games SET Completed = 0 WHERE GamesID = ?", {kGameID});
        pend(home, hs, pitcher_Win);
        pend(vis, starterID(kVisTeam, 1), pitcher_Loss);
        record(3, 1);
        // Asserted rather than expected, because the element is read by its index just below.
        ASSERT_EQ(milestones.size(), reached ? 1U : 0U) << before;
        if (reached) {
            // The value reported is the total with this game's win in it, not the one before it.
            EXPECT_EQ(milestones[0], (std::pair{hs, before + 1}));
        }
    }
}

}  // namespace
}  // namespace corvane::sim
