// The pre-game check of a game's clubs and the computer's repair of them,
// with an owner's club in an online association while the commissioner
// plays, and the two passes the opening of an upgraded file runs.
#include "frontoffice/game_readiness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dice.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/random2.h"
#include "frontoffice/frontoffice_hooks.h"
#include "frontoffice/gm_ai.h"
#include "frontoffice/roster_assigner.h"
#include "money/tests/money_fixture.h"
#include "money/transactions.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "sim/model/injury.h"
#include "sim/model/engine_tunables.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_injuries.h"

namespace corvane::frontoffice {
namespace {

class GameReadinessTest : public corvane::test::MoneyTest {
protected:
    static constexpr std::int32_t kOwner = 5;     // the owner's club
    static constexpr std::int32_t kComputer = 4;  // a computer club
    static constexpr std::int32_t kGame = 7;      // the owner's club at home

    void SetUp() override {
        MoneyTest::SetUp();
        if (HasFatalFailure()) return;
        core::createDiceSimulators();
        corvane::core::randomSource().seed(4711);
        exec("UPDATE World SET Closer = -1, MultiPlayer = -1");
        setWorld("State", 8);
        installFrontOfficeHooks();
        corvane::sim::simModel().injury = std::make_shared<corvane::sim::CInjury>();
        for (std::int32_t team = 4; team <= 7; ++team) money(team, 100000);
        fullClub(kOwner, 1000);
        fullClub(kComputer, 3000);
        exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = ?", {kOwner});
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, Completed) VALUES (?, ?, ?, 6, "
             "14, 0)",
             {kGame, kOwner, kComputer});
        // The commissioner plays the owners' games.
        core::session().gMultiplayer = true;
        core::setCommissionerMode(true);
    }
    void TearDown() override {
        core::setCommissionerMode(false);
        core::session().gMultiplayer = false;
        corvane::money::transactions().closeTables();
        corvane::roster::rosterServices() = {};
        corvane::sim::gameInjuryServices() = {};
        corvane::sim::autoPlayServices() = {};
        corvane::sim::resetSimModel();
        MoneyTest::TearDown();
    }
    // A free agent as the computer club's scout sees him.
    void freeAgent(std::int32_t id, std::int32_t pos) {
        add({.id = id, .team = 0, .pos = pos, .level = 0, .pitcherClass = pos == 1 ? 3 : 0, .tradeValue = 60});
        exec("UPDATE ScoutEvals SET ScoutID = ? WHERE PlayerID = ?", {kComputer, id});
        requests(id, 40);
    }
    // The messages since the last forget().
    void forget() { seen_ = shown().size(); }
    std::vector<std::string> fresh() const {
        std::vector<std::string> texts;
        for (std::size_t i = seen_; i < shown().size(); ++i) texts.push_back(shown()[i].prompt);
        return texts;
    }
    std::int32_t organisation(std::int32_t team) {
        roster::RosterCount c;
        roster::countRoster(team, c);
        return c.organisation();
    }
    std::string invalidOwner() const {
        return records::team_getTeamNameByID(kOwner) +
               "'s lineup or rotation is invalid (either via roster moves or a player injury). Please update the "
               "roster accordingly.";
    }
    // The first batter of the owner's first major-league lineup.
    std::int32_t lineupBatter(std::int32_t team) {
        return scalar("SELECT LineupPlayer.PlayerID FROM LineupPlayer INNER JOIN Lineup ON Lineup.LineupID = "
                      "LineupPlayer.LineupID WHERE Lineup.TeamID = ? AND Lineup.PlayLevel = 2 ORDER BY "
                      "Lineup.LineupID, LineupPlayer.BattingPos LIMIT 1",
                      {team})
            .toLong();
    }
    std::int32_t staffPlayer(std::int32_t team, std::int32_t role) {
        return scalar("SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2 AND Role = ? "
                      "ORDER BY Depth LIMIT 1",
                      {team, role})
            .toLong();
    }
    std::size_t seen_ = 0;
};

// Each way an owner's submitted roster can be broken at game time: the check
// says so to the commissioner, and the repair lets the computer make it
// playable.
TEST_F(GameReadinessTest, AnOwnersBrokenRosterIsReportedAndRepairedByTheComputer) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"a batter left out of a lineup",
         [&] { exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {lineupBatter(kOwner)}); }},
        {"an injured starter of the lineup put on the disabled list",
         [&] { corvane::money::transactions().placeOnDisabledList(kOwner, lineupBatter(kOwner), 15); }},
        {"an injured starting pitcher put on the disabled list",
         [&] { corvane::money::transactions().placeOnDisabledList(kOwner, staffPlayer(kOwner, 1), 15); }},
        {"no closer", [&] { exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 3", {kOwner}); }},
        {"a gap in the bullpen's order",
         [&] { exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2 AND Depth = 1", {kOwner}); }},
        {"no pitching staff at all", [&] { exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {kOwner}); }},
        {"no lineups at all", [&] {
             exec("DELETE FROM LineupPlayer WHERE LineupID IN (SELECT LineupID FROM Lineup WHERE TeamID = ?)", {kOwner});
             exec("DELETE FROM Lineup WHERE TeamID = ?", {kOwner});
         }},
    };
    ASSERT_TRUE(frontoffice::gameTeamsReadyToPlay(kGame));
    ASSERT_TRUE(fresh().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        forget();
        EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
        EXPECT_EQ(fresh(), std::vector<std::string>{invalidOwner()});
        frontoffice::repairGameTeams(kGame);
        forget();
        EXPECT_TRUE(frontoffice::gameTeamsReadyToPlay(kGame));
        EXPECT_TRUE(roster::areLineupsComplete(kOwner));
        EXPECT_TRUE(roster::isPitchingStaffValid(kOwner));
        EXPECT_TRUE(fresh().empty());
        // Nobody on the disabled list is in a lineup or on the staff.
        EXPECT_EQ(count("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID IN (SELECT PlayerID FROM DisabledList)") +
                      count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID IN (SELECT PlayerID FROM "
                            "DisabledList)"),
                  0);
    }
    EXPECT_EQ(organisation(kOwner), 50);
}

// A computer club short of its organisation is reported to the commissioner
// and signs a free agent; one over it passes the check as it stands.
TEST_F(GameReadinessTest, AComputerClubOffItsRosterSizeIsRepairedWhenShort) {
    freeAgent(9001, 1);
    freeAgent(9002, 6);
    corvane::money::transactions().releasePlayer(kComputer, 3120);
    ASSERT_EQ(organisation(kComputer), 49);
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
    EXPECT_EQ(fresh(), std::vector<std::string>{roster::invalidRosterText()});
    frontoffice::repairGameTeams(kGame);
    EXPECT_EQ(organisation(kComputer), 50);
    EXPECT_TRUE(frontoffice::gameTeamsReadyToPlay(kGame));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID IN (9001, 9002) AND TeamID = ?", {kComputer}), 1);

    // Logged in as an owner, nothing about a computer club is shown.
    corvane::money::transactions().releasePlayer(kComputer, 3119);
    core::setCommissionerMode(false);
    forget();
    exec("UPDATE Team SET HumanOwned = 0 WHERE TeamID = ?", {kOwner});
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
    EXPECT_TRUE(fresh().empty());

    add({.id = 3999, .team = kComputer, .pos = 7, .level = 1});
    add({.id = 3998, .team = kComputer, .pos = 7, .level = 1});
    ASSERT_EQ(organisation(kComputer), 50 + 1);
    EXPECT_TRUE(frontoffice::gameTeamsReadyToPlay(kGame));
}

// The home club fails first: the visitors are not examined, so only the
// owner's message is shown; the repair mends both.
TEST_F(GameReadinessTest, TheVisitorsAreNotExaminedWhenTheHomeClubFails) {
    freeAgent(9001, 1);
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 3", {kOwner});
    corvane::money::transactions().releasePlayer(kComputer, 3120);
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
    EXPECT_EQ(fresh(), std::vector<std::string>{invalidOwner()});
    frontoffice::repairGameTeams(kGame);
    forget();
    EXPECT_TRUE(frontoffice::gameTeamsReadyToPlay(kGame));
    EXPECT_EQ(organisation(kComputer), 50);
    EXPECT_TRUE(fresh().empty());
}

// In a league of his own the user's club is his: the check tells him and
// sends him to its roster, and the repair mends only the computer's club.
TEST_F(GameReadinessTest, TheUsersShortClubIsLeftToHimWhileTheComputersIsRepaired) {
    exec("UPDATE World SET MultiPlayer = 0");
    core::session().gMultiplayer = false;
    core::setCommissionerMode(false);
    freeAgent(9001, 1);
    freeAgent(9002, 6);
    corvane::money::transactions().releasePlayer(kOwner, 1120);
    corvane::money::transactions().releasePlayer(kComputer, 3120);
    const std::string owners = "SELECT COUNT(*) FROM Transactions WHERE SourceTeamID = " + std::to_string(kOwner) +
                               " OR TargetTeamID = " + std::to_string(kOwner);
    const std::int32_t moves = count(owners);
    forget();
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
    ASSERT_EQ(fresh().size(), 1u);
    EXPECT_NE(fresh()[0].find("You will now be taken to the modify roster page."), std::string::npos) << fresh()[0];
    EXPECT_TRUE(core::session().rosterFixPending);
    frontoffice::repairGameTeams(kGame);
    EXPECT_EQ(organisation(kOwner), 49);
    EXPECT_EQ(organisation(kComputer), 50);
    EXPECT_EQ(count(owners), moves);
    core::session().rosterFixPending = false;
}

// A full organisation without a pitcher, as a draft of nothing but hitters
// leaves it: the owner's club is his to mend, and its repair ends saying so
// once; the computer's club trades hitters for the pitchers it lacks.
TEST_F(GameReadinessTest, AFullOrganisationWithoutAPitcherEndsItsRepair) {
    const auto withoutPitchers = [&](std::int32_t team, std::int32_t base) {
        exec("DELETE FROM TeamPlayer WHERE TeamID = ? AND PlayerID IN (SELECT PlayerID FROM Player WHERE PrimaryPos = "
             "1)",
             {team});
        exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {team});
        for (std::int32_t i = 0; i < 24; ++i) add({.id = base + i, .team = team, .pos = 2 + i % 8, .level = 1});
        ASSERT_EQ(organisation(team), 50);
        roster::rebuildTeamLineups(team, 0, false, true);
    };
    const auto pitchers = [&](std::int32_t team) {
        return count("SELECT COUNT(*) FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID "
                     "WHERE TeamID = ? AND PrimaryPos = 1",
                     {team});
    };
    ASSERT_NO_FATAL_FAILURE(withoutPitchers(kOwner, 5000));
    const std::string owners = "SELECT COUNT(*) FROM Transactions WHERE SourceTeamID = " + std::to_string(kOwner) +
                               " OR TargetTeamID = " + std::to_string(kOwner);
    const std::int32_t moves = count(owners);
    forget();
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(kGame));
    forget();
    frontoffice::repairGameTeams(kGame);
    const std::string said = records::team_getTeamNameByID(kOwner) +
                             " has no healthy pitcher: no rotation or pitching staff can be made of its players "
                             "until pitchers are signed or traded for.";
    EXPECT_EQ(fresh(), std::vector<std::string>{said});
    EXPECT_EQ(organisation(kOwner), 50);
    EXPECT_EQ(pitchers(kOwner), 0);
    EXPECT_EQ(count(owners), moves) << "the owner's club is left to him";

    ASSERT_NO_FATAL_FAILURE(withoutPitchers(kComputer, 6000));
    for (std::int32_t i = 0; i < 30; ++i) freeAgent(9000 + i, 1);
    exec("UPDATE Player SET PitcherClass = 1, Pitches = 90 WHERE PlayerID BETWEEN 9000 AND 9009");
    forget();
    CRosterAssigner(core::defaultAnswers()).assignRoster(kComputer, 0);
    EXPECT_EQ(organisation(kComputer), 50);
    EXPECT_TRUE(CGmAI::isClubValid(kComputer)) << "a rotation, a closer and whole lineups";
    EXPECT_GE(pitchers(kComputer), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions INNER JOIN Player ON Player.PlayerID = Transactions.PlayerID "
                    "WHERE TransactionType = ? AND SourceTeamID = ? AND PrimaryPos = 1",
                    {corvane::money::tran_SignedPlayer, kComputer}),
              pitchers(kComputer))
        << "each signed, a hitter released for him";
    EXPECT_TRUE(fresh().empty());
}

TEST_F(GameReadinessTest, AnUnknownGameIsNotReadyAndItsRepairChangesNothing) {
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {kOwner});
    const std::int32_t transactions = count("SELECT COUNT(*) FROM Transactions");
    EXPECT_FALSE(frontoffice::gameTeamsReadyToPlay(999));
    EXPECT_TRUE(fresh().empty());
    frontoffice::repairGameTeams(999);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ?", {kOwner}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), transactions);
}

// The auto-player and the opening of an association reach these through
// the front office's hooks.
TEST_F(GameReadinessTest, TheAutoPlayerAndTheOpeningAreWired) {
    const auto& games = corvane::sim::autoPlayServices();
    ASSERT_TRUE(games.gameTeamsReadyToPlay && games.repairGameTeams);
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 3", {kOwner});
    EXPECT_FALSE(games.gameTeamsReadyToPlay(kGame));
    games.repairGameTeams(kGame);
    EXPECT_TRUE(games.gameTeamsReadyToPlay(kGame));
    const auto& life = core::lifecycleHooks();
    EXPECT_TRUE(life.rebuildScoutTradeValues && life.makeComputerTeamsRosterMoves);
}

// ---------------------------------------------------------------- passes --

TEST_F(GameReadinessTest, TheTradeValuePassValuesEveryScoutsPlayersAndClearsItsRequest) {
    // A scout of no club keeps the formula's values: a batter, a pitcher,
    // and the two special kinds whose values no rating changes.
    exec("UPDATE Player SET SalaryPercentRank = 60, Speed = 40, Arm = 30, Range = 60, Hands = 90 WHERE PlayerID = 1001");
    exec("UPDATE Player SET SalaryPercentRank = 30 WHERE PlayerID = 1014");
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 1002");
    exec("UPDATE Player SET SpareField2 = 2 WHERE PlayerID = 1003");
    const auto row = [&](std::int32_t player, std::int32_t contact, std::int32_t power, std::int32_t youth,
                         std::int32_t stuff, std::int32_t control) {
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, PercentRank, InSeasonContact, InSeasonPower, InSeasonYouth, "
             "InSeasonStuff, Control, CurrentTradeValue, OriginalTradeValue) VALUES (?, 99, 48, ?, ?, ?, ?, ?, 0, 0)",
             {player, contact, power, youth, stuff, control});
    };
    row(1001, 70, 50, 40, 0, 0);
    row(1014, 0, 0, 20, 80, 60);
    row(1002, 99, 99, 99, 99, 99);
    row(1003, 5, 5, 5, 5, 5);
    exec("UPDATE Team SET DaysSinceLastTalentEval = 40");
    core::session().upgradeWantsScoutTradeValues = true;
    frontoffice::rebuildScoutTradeValues();

    EXPECT_FALSE(core::session().upgradeWantsScoutTradeValues);
    EXPECT_TRUE(fresh().empty()) << "the opening of the association says why before the wait";
    const auto value = [&](std::int32_t player) {
        return count("SELECT CurrentTradeValue FROM ScoutEvals WHERE ScoutID = 99 AND PlayerID = ?", {player});
    };
    // (30 + 24 + 350 + 150 + 80 + 20 + 0.5 x 60) / 12 = 57
    EXPECT_EQ(value(1001), 57);
    // (15 + 24 + 480 + 180 + 40) / 12 = 61.58
    EXPECT_EQ(value(1014), 62);
    EXPECT_EQ(value(1002), 10);
    EXPECT_EQ(value(1003), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ScoutEvals WHERE OriginalTradeValue IS NULL OR OriginalTradeValue <> "
                    "CurrentTradeValue"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE DaysSinceLastTalentEval <> 0"), 0);
}

// Every computer club is assigned anew; an owner's club is left as he set it.
TEST_F(GameReadinessTest, TheRosterPassAssignsEveryComputerClubAndLeavesTheOwnersAlone) {
    // Two AAA players each in both majors, two major leaguers sent down.
    const auto shuffle = [&](std::int32_t base) {
        exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID IN (?, ?)", {base + 1, base + 2});
        exec("UPDATE Player SET PlayLevel = 2 WHERE PlayerID IN (?, ?)", {base + 120, base + 125});
    };
    shuffle(1000);
    shuffle(3000);
    core::session().upgradeWantsRosterMoves = true;
    frontoffice::makeComputerTeamsRosterMoves();
    EXPECT_FALSE(core::session().upgradeWantsRosterMoves);
    const auto level = [&](std::int32_t player) {
        return count("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {player});
    };
    EXPECT_EQ(level(1001), 1);
    EXPECT_EQ(level(1120), 2);
    // The computer club's best batters are back in the majors, 25 in all.
    EXPECT_EQ(level(3001), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID "
                    "WHERE TeamID = ? AND PlayLevel = 2",
                    {kComputer}),
              25);
    EXPECT_TRUE(fresh().empty());
}

}  // namespace
}  // namespace corvane::frontoffice
