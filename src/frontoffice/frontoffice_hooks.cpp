#include "frontoffice/frontoffice_hooks.h"

#include "core/globals.h"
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

CGmAI gmFor(std::int32_t teamID, std::int32_t gamesPerSeason = 0) {
    CGmAI gm;
    gm.init(teamID, gamesPerSeason);
    return gm;
}

// The general managers of the computer-run clubs, wherever a subsystem
// below hands a club to its GM.
void installGeneralManagers() {
    auto& daily = corvane::season::dailyCycleServices();
    daily.chooseGMState = [](std::int32_t team, std::int32_t games, std::int32_t progress) {
        return gmFor(team, games).chooseGMState(progress);
    };
    daily.rollDaysTillStateReCalc = [](std::int32_t, std::int32_t percent, std::int32_t games) {
        return CGmAI::rollDaysTillStateReCalc(percent, games);
    };
    daily.tryDailyAction = [](std::int32_t kind, std::int32_t team, std::int32_t state, std::int32_t progress,
                              std::int32_t days) { return gmFor(team).tryDailyAction(kind, team, state, progress, days); };
    daily.reviewTalentAndCallUps = [](std::int32_t team, corvane::core::Date date, std::int32_t state, bool force) {
        gmFor(team).reviewTalentAndCallUps(date, state, force);
    };
    daily.demoteLowestAtPosition = [](std::int32_t team, std::int32_t keep, std::int32_t p, std::int32_t s) {
        gmFor(team).demoteLowestAtPosition(team, keep, p, s);
    };
    daily.prepareForPostseason = [](std::int32_t team) { gmFor(team).prepareForPostseason(); };
    daily.scanTradesAndFreeAgents = [](std::int32_t team, corvane::core::Date date, std::int32_t percent,
                                       std::int32_t, corvane::core::Answerer& owner) {
        CTradeAndFAScanner scanner;
        scanner.scanOptions(team, date, true, percent, 0, false, 0);
        corvane::season::ScannerMove move;
        move.result = scanner.chooseMove(true, false, owner);
        move.targetPlayerID = scanner.TargetPlayerID();
        move.offeredPlayerID = scanner.OfferedPlayerID();
        move.partnerTeamID = scanner.PartnerTeamID();
        move.cashAmount = scanner.CashAmount();
        return move;
    };
    auto& roster = corvane::roster::rosterServices();
    roster.maintainRoster = [](std::int32_t team, bool force) { gmFor(team).maintainRoster(force); };
    roster.reviewTalentAndCallUps = [](std::int32_t team, bool force) {
        gmFor(team).reviewTalentAndCallUps(modGlobals::getCurrentDate(true), 0, force);
    };
    roster.initTendencies = [](std::int32_t team) { CAITendencies().init(team); };
    modGlobals::lifecycleHooks().maintainTeamRoster = [](std::int32_t team, std::int32_t, bool force) {
        gmFor(team).maintainRoster(force);
    };
    modGlobals::lifecycleHooks().copyFirstScout = ScoutValues::followCopy;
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
        return CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
    };
    auto& daily = corvane::season::dailyCycleServices();
    daily.evaluateTeamTalent = [](std::int32_t teamID, std::int32_t gmState) {
        CTradeValuation().evaluateTeamTalent(teamID, gmState, false, true, false, 0);
    };
    daily.releaseSurplusPlayers = [](std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID) {
        CPlayerCutter().releaseSurplusPlayers(year, nullptr, teamID, false, 0, keepPlayerID);
    };
    daily.assignRoster = [](std::int32_t teamID) {
        CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
    };
    auto& life = modGlobals::lifecycleHooks();
    life.evaluateAllTeams = [](bool) { CTradeValuation().evaluateAllTeams(0); };
    installGameReadiness();
}

}  // namespace corvane::frontoffice
