#include "orchestration/free_agency.h"

#include "news/news_bites.h"
#include "online/changes_file.h"
#include "online/internet.h"

namespace corvane::orchestration {

void CFreeAgencyCalls::postFranchiseSaved(std::int32_t teamID) { news::postFranchiseSaved(teamID); }

void CFreeAgencyCalls::postFranchiseRelocation(std::int32_t teamID, std::int32_t oldRegion, std::int32_t newRegion) {
    news::postFranchiseRelocation(teamID, oldRegion, newRegion);
}

void CFreeAgencyCalls::importGoalsFile(std::int32_t teamID) {
    online::CMPChangesProc().import(teamID, static_cast<std::int32_t>(online::mpSubmitTypes::mpFreeAgentGoals), false);
}

void CFreeAgencyCalls::deleteServerFile(const std::string& name) {
    auto& net = online::internet();
    if (net.fileExistsOnFTP(name)) net.deleteFileFTP(name);
}

CFreeAgencyCalls& freeAgencyCalls() {
    // Stateless: one serves every context.
    static CFreeAgencyCalls calls;
    return calls;
}

}  // namespace corvane::orchestration
