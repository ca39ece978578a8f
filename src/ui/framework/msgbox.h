// The plain message box: a text, a style and a title, shown by a replaceable
// handler. Headless runs write the message to stderr; tests record it.
#pragma once

#include <functional>
#include <string>

#include "core/app_title.h"

namespace corvane::ui {

// Button and icon styles, combinable, with their classic values.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
// The answer of an OK-only box.
inline constexpr int vbOK = 1;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

using MsgBoxHandler = std::function<int(const std::string& text, int style, const std::string& title)>;

// Shows the message; an empty title is the application title.
int msgBox(const std::string& text, int style = vbOKOnly, const std::string& title = {});

// Where nobody can answer (unattended play): the box written to stderr and
// the debug log, answered at once with its last button (OK, or No).
int answerUnattended(const std::string& text, int style, const std::string& title);

// Who shows the boxes: the context's handler, which the pages (or a test)
// install; a new context has none, and a box goes to stderr, answered OK.
struct MsgBoxHooks {
    MsgBoxHandler show;
};
MsgBoxHooks& msgBoxHooks();
// Installs a handler in the current context (an empty one: none) and returns
// the one it replaces.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// Installs a handler for the life of the object.
class ScopedMsgBoxHandler {
public:
    explicit ScopedMsgBoxHandler(MsgBoxHandler h) : previous_(setMsgBoxHandler(std::move(h))) {}
    ~ScopedMsgBoxHandler() { setMsgBoxHandler(std::move(previous_)); }
    ScopedMsgBoxHandler(const ScopedMsgBoxHandler&) = delete;
    ScopedMsgBoxHandler& operator=(const ScopedMsgBoxHandler&) = delete;

private:
    MsgBoxHandler previous_;
};

}  // namespace corvane::ui
