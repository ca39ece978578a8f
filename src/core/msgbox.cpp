#include "core/msgbox.h"

#include <iostream>

namespace modUI {
namespace {

int writeToStderr(const std::string& text, int /*style*/, const std::string& title) {
    std::cerr << title << ": " << text << std::endl;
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
