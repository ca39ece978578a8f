/*
 * Connects the signing phases to the news and online subsystems and runs the phase that the
 * association's state calls for. The runner gives the shared calls object to the draft code, which
 * uses it for bites and files, and moves the association on through a callback.
 */
#include "orchestration/free_agency.h"

#include "core/kill_points.h"
#include "core/world_info.h"
#include "money/economy.h"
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
    // The file may not be on the server, so a delete is sent only when it is found.
    if (net.fileExistsOnFTP(name)) net.deleteFileFTP(name);
}

void runSigningPhaseOfTheState(core::Answerer& answers, freeagency::ISigningScreens* screens,
                               core::IProgessInfo* progress, const std::shared_ptr<core::IStateChangeNotify>& listener) {
    auto& world = core::worldInfo();
    const bool amateur = world.getLong(core::winState) == 4;
    freeagency::COtherDrafts phase(answers, freeAgencyCalls());
    phase.setScreens(screens);
    // From state 4 the next is 5 with finances and 7 without; from any other state it is 7,
    // whatever the finances setting.
    const std::int32_t next = amateur && world.getBool(core::winFinances) ? 5 : 7;
    // The callback holds its own copies of next and the listener, so it does not depend on this
    // function's locals.
    phase.runSigningPhase(amateur ? money::dmAmmyDraft : money::dmFreeAgentPeriod, progress,
                          [next, listener] { core::worldInfo().setAssociationState(next, listener); });
    core::killPoint(amateur ? "amateur draft end" : "free agency end");
}

CFreeAgencyCalls& freeAgencyCalls() {
    // Stateless: one serves every context.
    static CFreeAgencyCalls calls;
    return calls;
}

}  // namespace corvane::orchestration
