/*
 * Gives access to the session's hooks, made on first use, and wraps some of them so that an empty
 * display hook is passed over while a missing calendar raises an error.
 */
#include "core/lifecycle_hooks.h"

#include "core/app_context.h"
#include "platform/base/error.h"

namespace corvane::core {

corvane::core::LifecycleHooks& lifecycleHooks() {
    auto& hooks = corvane::core::session().lifecycleHooks;
    if (!hooks) hooks = std::make_shared<corvane::core::LifecycleHooks>();
    return *hooks;
}

void showBusyText(const std::string& text) {
    if (auto& f = lifecycleHooks().showBusyMessage) f(true, text, false, false);
}

void hideBusyText() {
    if (auto& f = lifecycleHooks().hideBusyMessage) f(true);
}

// The busy flag is read before the text goes up, so this step's own message is not taken for an
// earlier one.
StepBusyText::StepBusyText(const std::string& text) : wasBusy_(uiState().uiBusy) { showBusyText(text); }

void StepBusyText::end() const {
    if (!wasBusy_) hideBusyText();
}

void setWaitCursor(bool hourglass) {
    if (auto& f = lifecycleHooks().setWaitCursor) f(hourglass);
}

corvane::core::Date leagueToday() {
    const auto& today = lifecycleHooks().getCurrentDate;
    if (!today) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The league calendar is not available.");
    return today();
}

}  // namespace corvane::core
