#include "records/records_hooks.h"

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "records/view_openers.h"
#include "records/view_targets.h"

namespace corvane::records {

void installLifecycleHooks() {
    auto& hooks = modGlobals::lifecycleHooks();
    hooks.refreshHumanTeamGlobals = [](bool commissionerIfNoLogin) {
        modGlobals::refreshHumanTeamGlobals(corvane::Variant(), commissionerIfNoLogin);
    };
    hooks.teamName = [](std::int32_t teamID) { return modGlobals::team_getTeamNameByID(teamID); };
    hooks.exportAllTeamLogos = [] { modGlobals::exportAllTeamLogos(); };
    // Until the news network is there, no issue is shown (the new season
    // must not fail on it).
    hooks.showNewsPage = [] {
        if (modGlobals::viewTargets().latestIssueDate) modGlobals::showNewsPage();
    };
    corvane::core::startupHooks().loadMoneyFormatSettings = [] { modGlobals::loadMoneyFormatSettings(); };
}

}  // namespace corvane::records
