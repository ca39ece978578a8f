#include "records/records_hooks.h"

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "records/pictures.h"

namespace corvane::records {

void installLifecycleHooks() {
    auto& hooks = modGlobals::lifecycleHooks();
    hooks.refreshHumanTeamGlobals = [](bool commissionerIfNoLogin) {
        modGlobals::refreshHumanTeamGlobals(corvane::Variant(), commissionerIfNoLogin);
    };
    hooks.teamName = [](std::int32_t teamID) { return modGlobals::team_getTeamNameByID(teamID); };
    hooks.exportAllTeamLogos = [] { modGlobals::exportAllTeamLogos(); };
    corvane::core::startupHooks().loadMoneyFormatSettings = [] { modGlobals::loadMoneyFormatSettings(); };
}

}  // namespace corvane::records
