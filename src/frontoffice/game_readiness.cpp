/*
 * Checks and repairs the rosters of the two clubs in a game, and runs two league-wide passes over
 * trade values and computer rosters. The check and the repair both look up the clubs by game
 * number, then treat each club according to who owns it; the check only answers yes or no, while
 * the repair changes rosters inside one transaction. The league-wide passes first read their list
 * of clubs, then work through it in a single transaction and use session flags to mark the request
 * as handled. Other modules reach these functions through hooks, which have to be installed before
 * they are called.
 */
#include "frontoffice/game_readiness.h"

#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "frontoffice/gm_ai.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/trade_valuation.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "sim/results/auto_player.h"

namespace corvane::frontoffice {

namespace {

using corvane::roster::detail::db;
using corvane::roster::detail::exec;
using corvane::roster::detail::query;

struct GameTeams {
    std::int32_t home = 0, visitors = 0;
};

// Returns false and leaves both numbers at 0 when the game has no row, so callers must test the
// result before using the clubs.
bool readGameTeams(std::int32_t gameID, GameTeams& teams) {
    auto rs = query("SELECT HomeTeamID, VisTeamID FROM Games WHERE GamesID = ?", {gameID});
    if (rs->IsEOF()) return false;
    teams.home = rs->getValue(0).toLongOrZero();
    teams.visitors = rs->getValue(1).toLongOrZero();
    // A row that exists must name two different clubs with positive numbers; 5 against 5, or 0
    // against 7, stops here rather than reaching the roster code.
    CORVANE_ASSERT(teams.home > 0 && teams.visitors > 0 && teams.home != teams.visitors,
                   "game " + std::to_string(gameID) + " of club " + std::to_string(teams.home) + " against club " +
                       std::to_string(teams.visitors));
    return true;
}

// An owner's club answers to the owners' check, which reports and may send
// the user to the roster; the report on a computer club is for the
// commissioner only.
bool teamReady(std::int32_t teamID) {
    if (roster::isHumanOwned(teamID)) return roster::checkHumanRostersBeforePlay(teamID, false);
    return roster::areTeamLineupsValid(teamID, core::isCommissionerMode());
}

// Works in rising steps: leave a sound club alone, reassign its roster, and bring in the general
// manager only if the lineups still fail. Nothing is returned, so a caller learns whether the club
// is now playable by running the readiness check again.
void repairTeam(std::int32_t teamID) {
    // Ownership is tested first, so a club left to its user is not even examined. Passing false
    // keeps the lineup check from reporting, unlike the commissioner's case in teamReady.
    if (usersToMend(teamID) || roster::areTeamLineupsValid(teamID, false)) return;
    corvane::frontoffice::CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
    if (roster::areTeamLineupsValid(teamID, false)) return;
    corvane::frontoffice::CGmAI gm;
    gm.init(teamID, 0);
    gm.maintainRoster(true);
}

}  // namespace

// All three conditions must hold. Unattended play turns the answer to false even for a human-owned
// club, since nobody is there to act, and repairTeam may then change its roster.
bool usersToMend(std::int32_t teamID) {
    return roster::isHumanOwned(teamID) && !corvane::core::simulation().unattendedAutoPlay &&
           !core::worldInfo().getBool(corvane::core::winMultiPlayer);
}

bool gameTeamsReadyToPlay(std::int32_t gameID) {
    GameTeams teams;
    if (!readGameTeams(gameID, teams)) return false;
    return teamReady(teams.home) && teamReady(teams.visitors);
}

void repairGameTeams(std::int32_t gameID) {
    GameTeams teams;
    if (!readGameTeams(gameID, teams)) return;
    // One commit covers both clubs, so an exception while repairing the visitors also keeps the
    // home club's changes from being committed.
    dao::Transaction transaction(db());
    repairTeam(teams.home);
    repairTeam(teams.visitors);
    transaction.commit();
}

void rebuildScoutTradeValues() {
    core::showBusyText("Please wait...");
    std::vector<std::pair<std::int32_t, std::int32_t>> teams;
    // The list is copied out before any work starts, so no recordset on Team is open while the
    // loop below updates that table.
    for (auto rs = query("SELECT TeamID, GMState FROM Team"); !rs->IsEOF(); rs->MoveNext()) {
        teams.emplace_back(rs->getValue(0).toLongOrZero(), rs->getValue(1).toLongOrZero());
    }
    dao::Transaction transaction(db());
    // The weights of each formula add up to 12: a weighted mean on the
    // scale of its ratings. Two kinds of special player have fixed values.
    exec("UPDATE ScoutEvals SET CurrentTradeValue = (SELECT (0.5 * Player.SalaryPercentRank + 0.5 * "
         "ScoutEvals.PercentRank + 5 * ScoutEvals.InSeasonContact + 3 * ScoutEvals.InSeasonPower + 2 * "
         "ScoutEvals.InSeasonYouth + 0.5 * Player.Speed + 0.5 * ((Player.Arm + Player.Range + Player.Hands) / 3.0)) "
         "/ 12 FROM Player WHERE Player.PlayerID = ScoutEvals.PlayerID) WHERE PlayerID IN (SELECT PlayerID FROM "
         "Player WHERE PrimaryPos <> 1 AND SpareField2 = 0)");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = (SELECT (0.5 * Player.SalaryPercentRank + 0.5 * "
         "ScoutEvals.PercentRank + 6 * ScoutEvals.InSeasonStuff + 3 * ScoutEvals.Control + 2 * "
         "ScoutEvals.InSeasonYouth) / 12 FROM Player WHERE Player.PlayerID = ScoutEvals.PlayerID) WHERE PlayerID IN "
         "(SELECT PlayerID FROM Player WHERE PrimaryPos = 1 AND SpareField2 = 0)");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 10 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE "
         "SpareField2 = 1)");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 1 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE "
         "SpareField2 = 2)");
    // Both columns start equal before the clubs are valued. The same copy after the loop carries
    // over whatever the valuations have left in CurrentTradeValue.
    exec("UPDATE ScoutEvals SET OriginalTradeValue = CurrentTradeValue");
    for (const auto& [team, gmState] : teams) {
        core::showBusyText("Processing " + records::team_getTeamNameByID(team));
        // All players, whatever the number of games played.
        corvane::frontoffice::CTradeValuation().evaluateTeamTalent(team, gmState, false, false, true, 0);
        exec("UPDATE Team SET DaysSinceLastTalentEval = 0 WHERE TeamID = ?", {team});
    }
    exec("UPDATE ScoutEvals SET OriginalTradeValue = CurrentTradeValue");
    transaction.commit();
    // Cleared only after the commit, so a pass that throws leaves the request standing.
    corvane::core::session().upgradeWantsScoutTradeValues = false;
}

void makeComputerTeamsRosterMoves() {
    // Cleared before the work, so the request is gone even if an assignment throws.
    corvane::core::session().upgradeWantsRosterMoves = false;
    std::vector<std::int32_t> teams;
    for (auto rs = query("SELECT TeamID FROM Team WHERE HumanOwned = False ORDER BY TeamID"); !rs->IsEOF();
         rs->MoveNext()) {
        teams.push_back(rs->getValue(0).toLongOrZero());
    }
    {
        dao::Transaction transaction(db());
        for (const std::int32_t team : teams) {
            core::showBusyText(records::team_getTeamNameByID(team) + " Making Roster Moves...");
            corvane::frontoffice::CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(team, 0);
        }
        transaction.commit();
    }
    core::hideBusyText();
}

}  // namespace corvane::frontoffice

namespace corvane::frontoffice {

// Only stores function pointers and runs none of them; calling it again stores the same ones.
void installGameReadiness() {
    auto& games = corvane::sim::autoPlayServices();
    games.gameTeamsReadyToPlay = frontoffice::gameTeamsReadyToPlay;
    games.repairGameTeams = frontoffice::repairGameTeams;
    auto& life = core::lifecycleHooks();
    life.rebuildScoutTradeValues = frontoffice::rebuildScoutTradeValues;
    life.makeComputerTeamsRosterMoves = frontoffice::makeComputerTeamsRosterMoves;
}

}  // namespace corvane::frontoffice
