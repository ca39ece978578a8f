/*
 * Fills the function slots that the daily cycle, roster, lifecycle and game injury services
 * expose, so that those subsystems reach the front office without including it. Each slot gets a
 * small adapter that builds its worker object for that one call, so no manager or assigner is kept
 * between calls. installFrontOfficeHooks is the single entry point, and its assignments replace
 * whatever the slots held before.
 */
#include "frontoffice/frontoffice_hooks.h"

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "frontoffice/ai_tendencies.h"
#include "frontoffice/game_readiness.h"
#include "frontoffice/gm_ai.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/scout_values.h"
#include "frontoffice/trade_scanner.h"
#include "frontoffice/trade_valuation.h"
#include "money/transactions.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "season/league_calendar.h"
#include "sim/results/game_injuries.h"

namespace corvane::frontoffice {

namespace {

// Returns a manager already initialised for the club; the hooks below all leave gamesPerSeason at
// 0.
CGmAI gmFor(std::int32_t teamID, std::int32_t gamesPerSeason = 0) {
    CGmAI gm;
    gm.init(teamID, gamesPerSeason);
    return gm;
}

// The general managers of the computer-run clubs, wherever a subsystem
// below hands a club to its GM.
void installGeneralManagers() {
    auto& daily = corvane::season::dailyCycleServices();
    daily.demoteLowestAtPosition = [](std::int32_t team, std::int32_t keep, std::int32_t p, std::int32_t s) {
        gmFor(team).demoteLowestAtPosition(team, keep, p, s);
    };
    daily.prepareForPostseason = [](std::int32_t team) { gmFor(team).prepareForPostseason(); };
    auto& roster = corvane::roster::rosterServices();
    roster.maintainRoster = [](std::int32_t team, bool force) { gmFor(team).maintainRoster(force); };
    roster.reviewTalentAndCallUps = [](std::int32_t team, bool force) {
        // The date is read when the hook runs, not when it is installed, so each review sees the
        // current league day.
        gmFor(team).reviewTalentAndCallUps(season::getCurrentDate(true), 0, force);
    };
    roster.initTendencies = [](std::int32_t team) { CAITendencies().init(team); };
    // The same work as the roster service's maintainRoster, reached through the lifecycle hooks;
    // the unnamed second argument is ignored.
    core::lifecycleHooks().maintainTeamRoster = [](std::int32_t team, std::int32_t, bool force) {
        gmFor(team).maintainRoster(force);
    };
    // followCopy runs the copy it is handed and updates the kept scout values along with it, which
    // spares reading the whole table again.
    core::lifecycleHooks().copyFirstScout = ScoutValues::followCopy;
    auto& injuries = corvane::sim::gameInjuryServices();
    injuries.handleInjuredPlayer = [](std::int32_t team, std::int32_t player, std::int32_t severity) {
        gmFor(team).handleInjuredPlayer(team, player, severity);
    };
    // A career ended in a game retires the player; the GM's injury step
    // then repairs the club's roster and lineups.
    injuries.retirePlayer = [](std::int32_t player) { corvane::money::transactions().retirePlayer(player); };
}

}  // namespace

void installFrontOfficeHooks() {
    installGeneralManagers();
    corvane::roster::rosterServices().assignRoster = [](std::int32_t teamID) {
        // A call through this hook brings no one to ask, so the assigner's questions go to the
        // default answers.
        return CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
    };
    auto& life = core::lifecycleHooks();
    life.evaluateAllTeams = [](bool) { CTradeValuation().evaluateAllTeams(0); };
    installGameReadiness();
}

}  // namespace corvane::frontoffice
