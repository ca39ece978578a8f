#include "ui/player/player_actions_asked.h"

#include <string>

#include "core/lifecycle_hooks.h"
#include "ui/framework/message_service.h"
#include "roster/player_actions.h"

namespace corvane::ui {
namespace {

// The check's refusal shown, or its question asked: true on the user's Yes.
bool mayGoOn(const modGlobals::PlayerActionCheck& check) {
    auto& common = modGlobals::common();
    if (!check.refusal.empty()) {
        common.inform(check.refusal, false);
        return false;
    }
    return common.confirm(check.question) == core::kConfirmYes;
}

// The action's refusal shown: true when there was none.
bool done(const std::string& refusal) {
    if (refusal.empty()) return true;
    modGlobals::common().inform(refusal, false);
    return false;
}

}  // namespace

bool sendDownToMinorsAsked(std::int32_t playerID, std::int32_t teamID) {
    return mayGoOn(modGlobals::checkSendDown(playerID)) && done(modGlobals::sendDownToMinors(playerID, teamID));
}

bool callUpToMajorsAsked(std::int32_t playerID) {
    return mayGoOn(modGlobals::checkCallUp(playerID)) && done(modGlobals::callUpToMajors(playerID));
}

bool releasePlayerWithConfirm(std::int32_t playerID) {
    if (!mayGoOn(modGlobals::checkRelease(playerID))) return false;
    const auto& hooks = modGlobals::lifecycleHooks();
    if (hooks.showBusyMessage) hooks.showBusyMessage(true, "Loading, Please Wait...", false, false);
    modGlobals::releaseUsersPlayer(playerID);
    if (hooks.hideBusyMessage) hooks.hideBusyMessage(true);
    return true;
}

bool addToShortListAsked(std::int32_t playerID, std::int32_t teamID) {
    if (!mayGoOn(modGlobals::checkShortList(playerID))) return false;
    modGlobals::addToShortList(playerID, teamID);
    return true;
}

}  // namespace corvane::ui
