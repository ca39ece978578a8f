/*
 * Shows plain message boxes through the current context's handler, or on stderr when none is set.
 * msgBox first checks for an open write, which delays OK boxes and refuses questions, while
 * answerUnattended goes past the handler and answers at once.
 */
#include "ui/framework/msgbox.h"

#include <utility>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/fatal.h"
#include "core/write_scope.h"
#include "platform/base/text.h"

namespace corvane::ui {
namespace {

int writeToStderr(const std::string& text, int /*style*/, const std::string& title) {
    corvane::core::writeMessageToStderr(text, title);
    return vbOK;
}

int show(const std::string& text, int style, const std::string& caption) {
    if (const auto& handler = msgBoxHooks().show) return handler(text, style, caption);
    return writeToStderr(text, style, caption);
}

}  // namespace

int answerUnattended(const std::string& text, int style, const std::string& title) {
    const std::string caption = title.empty() ? core::appTitle() : title;
    corvane::core::writeDebugLog(caption + ": " + text, true, false);
    writeToStderr(text, style, caption);
    // Only the low three bits choose the buttons, so an added icon such as vbQuestion does not
    // matter.
    return (style & 0x7) == vbYesNo ? vbNo : vbOK;
}

int msgBox(const std::string& text, int style, const std::string& title) {
    const std::string caption = title.empty() ? core::appTitle() : title;
    if (corvane::core::associationWriteOpen()) {
        // An OK box waits for the write's end; a question cannot be asked.
        if ((style & 0x7) == vbOKOnly) {
            // Text and caption are copied, since the caller's strings may be gone when the write
            // ends.
            corvane::core::afterWrite([text, style, caption] { show(text, style, caption); });
            return vbOK;
        }
        corvane::core::waitingInsideWrite("message box: " + text);
        // Reached only if the violation handler returns.
        return vbNo;
    }
    return show(text, style, caption);
}

MsgBoxHooks& msgBoxHooks() { return corvane::core::perContext<MsgBoxHooks>(); }

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler h) { return std::exchange(msgBoxHooks().show, std::move(h)); }

}  // namespace corvane::ui
