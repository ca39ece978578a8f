#include "core/msgbox.h"

#include <iostream>

#include "platform/base/text.h"

namespace modUI {
namespace {

// Texts often carry what a file held: nothing of it reaches the terminal raw.
int writeToStderr(const std::string& text, int /*style*/, const std::string& title) {
    std::cerr << corvane::terminalSafe(title) << ": " << corvane::terminalSafe(text) << std::endl;
    return vbOK;
}

MsgBoxHandler& handler() {
    static MsgBoxHandler h = writeToStderr;
    return h;
}

}  // namespace

std::string appTitle() { return "Corvane"; }

int msgBox(const std::string& text, int style, const std::string& title) {
    return handler()(text, style, title.empty() ? appTitle() : title);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler h) {
    MsgBoxHandler previous = std::move(handler());
    handler() = h ? std::move(h) : MsgBoxHandler(writeToStderr);
    return previous;
}

}  // namespace modUI
