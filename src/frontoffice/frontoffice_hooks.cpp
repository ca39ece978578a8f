#include "frontoffice/frontoffice_hooks.h"

#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/trade_valuation.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"
#include "roster/roster_services.h"
#include "season/daily/daily_services.h"

namespace corvane::frontoffice {

void installFrontOfficeHooks() {
    corvane::roster::rosterServices().assignRoster = [](std::int32_t teamID) {
        return CRosterAssigner().assignRoster(teamID, 0);
    };
    auto& daily = corvane::season::dailyCycleServices();
    daily.evaluateTeamTalent = [](std::int32_t teamID, std::int32_t gmState) {
        CTradeValuation().evaluateTeamTalent(teamID, gmState, false, true, false, 0);
    };
    daily.releaseSurplusPlayers = [](std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID) {
        CPlayerCutter().releaseSurplusPlayers(year, nullptr, teamID, false, 0, keepPlayerID);
    };
    daily.assignRoster = [](std::int32_t teamID) { CRosterAssigner().assignRoster(teamID, 0); };
    auto& life = modGlobals::lifecycleHooks();
    life.evaluateAllTeams = [](bool) { CTradeValuation().evaluateAllTeams(0); };
    // A league file whose schema upgrade asks for it: every club values
    // every player in its own GM state.
    life.rebuildScoutTradeValues = [] {
        modGlobals::g().upgradeWantsScoutTradeValues = false;
        std::vector<std::pair<std::int32_t, std::int32_t>> teams;
        for (auto rs = corvane::roster::detail::query("SELECT TeamID, GMState FROM Team"); !rs->IsEOF(); rs->MoveNext()) {
            teams.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).isNull() ? 0 : rs->getValue(1).toLong());
        }
        for (const auto& [team, state] : teams) CTradeValuation().evaluateTeamTalent(team, state, false, false, true, 0);
    };
}

}  // namespace corvane::frontoffice
