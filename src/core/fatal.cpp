/*
 * Shows the message the program ends with through the shower installed in the current context, or
 * on stderr when there is none.
 */
#include "core/fatal.h"

#include <iostream>
#include <utility>

#include "core/app_context.h"
#include "core/app_title.h"
#include "platform/base/text.h"

namespace corvane::core {

void writeMessageToStderr(const std::string& text, const std::string& title) {
    // Texts often carry what a file held: nothing of it reaches the terminal raw.
    std::cerr << corvane::terminalSafe(title) << ": " << corvane::terminalSafe(text) << std::endl;
}

LastMessageHooks& lastMessageHooks() { return perContext<LastMessageHooks>(); }

// The old shower is handed back so that a caller can reinstall it later.
LastMessageShower setLastMessageShower(LastMessageShower s) {
    return std::exchange(lastMessageHooks().show, std::move(s));
}

void showLastMessage(const std::string& text, const std::string& title) {
    const std::string shownTitle = title.empty() ? appTitle() : title;
    // An empty std::function tests false and so falls through to stderr.
    if (const auto& show = lastMessageHooks().show) show(text, shownTitle);
    else writeMessageToStderr(text, shownTitle);
}

}  // namespace corvane::core
