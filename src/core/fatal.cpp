#include "core/fatal.h"

#include <iostream>
#include <utility>

#include "core/app_title.h"
#include "platform/base/text.h"

namespace corvane::core {

void writeMessageToStderr(const std::string& text, const std::string& title) {
    // Texts often carry what a file held: nothing of it reaches the terminal raw.
    std::cerr << corvane::terminalSafe(title) << ": " << corvane::terminalSafe(text) << std::endl;
}

namespace {

// Wiring, as the hooks are: installed by whoever shows (the pages, a test).
LastMessageShower& shower() {
    static LastMessageShower s = writeMessageToStderr;
    return s;
}

}  // namespace

LastMessageShower setLastMessageShower(LastMessageShower s) {
    return std::exchange(shower(), s ? std::move(s) : LastMessageShower(writeMessageToStderr));
}

void showLastMessage(const std::string& text, const std::string& title) {
    shower()(text, title.empty() ? modUI::appTitle() : title);
}

}  // namespace corvane::core
