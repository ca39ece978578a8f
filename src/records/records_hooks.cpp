/*
 * Fills callback slots held by core with captureless lambdas that forward to records functions, so
 * code that knows only the core headers can reach them; installing again merely assigns the same
 * slots anew.
 */
#include "records/records_hooks.h"

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "records/pictures.h"

namespace corvane::records {

void installLifecycleHooks() {
    auto& hooks = core::lifecycleHooks();
    hooks.refreshHumanTeamGlobals = [](bool commissionerIfNoLogin) {
        records::refreshHumanTeamGlobals(corvane::Variant(), commissionerIfNoLogin);
    };
    hooks.teamName = [](std::int32_t teamID) { return team_getTeamNameByID(teamID); };
    hooks.exportAllTeamLogos = [] { records::exportAllTeamLogos(); };
    corvane::core::startupHooks().loadMoneyFormatSettings = [] { records::loadMoneyFormatSettings(); };
}

}  // namespace corvane::records
