/*
 * Wraps the roster's player actions in the dialogs they need. Each action first runs its check,
 * which either refuses with a message or supplies a question; only the user's Yes leads on to the
 * action itself. The result tells the caller whether the action went through, so it can leave the
 * page alone on false.
 */
#include "ui/player/player_actions_asked.h"

#include <string>

#include "core/lifecycle_hooks.h"
#include "ui/framework/message_service.h"
#include "roster/player_actions.h"

namespace corvane::ui {
namespace {

// The check's refusal shown, or its question asked: true on the user's Yes.
bool mayGoOn(const roster::PlayerActionCheck& check) {
    auto& common = ui::common();
    // A refusal ends the matter, so it is tested before any question is put.
    if (!check.refusal.empty()) {
        common.inform(check.refusal, false);
        return false;
    }
    return common.confirm(check.question) == core::kConfirmYes;
}

// The action's refusal shown: true when there was none.
bool done(const std::string& refusal) {
    if (refusal.empty()) return true;
    ui::common().inform(refusal, false);
    return false;
}

}  // namespace

bool sendDownToMinorsAsked(std::int32_t playerID, std::int32_t teamID) {
    // The && keeps the order: the move is not even tried unless the check and the user let it
    // pass.
    return mayGoOn(roster::checkSendDown(playerID)) && done(roster::sendDownToMinors(playerID, teamID));
}

bool callUpToMajorsAsked(std::int32_t playerID) {
    return mayGoOn(roster::checkCallUp(playerID)) && done(roster::callUpToMajors(playerID));
}

bool releasePlayerWithConfirm(std::int32_t playerID) {
    if (!mayGoOn(roster::checkRelease(playerID))) return false;
    const auto& hooks = core::lifecycleHooks();
    // The busy hooks may be unset, so each is tested before its call.
    if (hooks.showBusyMessage) hooks.showBusyMessage(true, "Loading, Please Wait...", false, false);
    roster::releaseUsersPlayer(playerID);
    if (hooks.hideBusyMessage) hooks.hideBusyMessage(true);
    return true;
}

bool addToShortListAsked(std::int32_t playerID, std::int32_t teamID) {
    if (!mayGoOn(roster::checkShortList(playerID))) return false;
    roster::addToShortList(playerID, teamID);
    return true;
}

}  // namespace corvane::ui
