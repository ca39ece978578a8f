/*
 * Shows a prompt with a list of choices and keeps the one picked. load fills the page from the
 * constructor's values, and onEvent records the result and closes, after which the caller reads
 * chosen and chosenText.
 */
#include "ui/newassoc/choice_window.h"

#include "core/paths.h"
#include "platform/base/text.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

std::string CChoiceWindow::DocName() { return core::programPath("\\html\\choicewindow.html"); }

void CChoiceWindow::load() {
    setText("Caption", caption_);
    setText("Prompt", prompt_);
    for (const auto& [text, value] : choices_) addOption("Choices", text, value);
    if (auto list = pageElement(doc_, "Choices")) {
        if (list->options().length() > 0) list->setSelectedIndex(0);
        list->focus();
    }
    // Without choices OK stays disabled, and onEvent ignores clicks on disabled elements.
    enable("cmdOK", !choices_.empty());
}

void CChoiceWindow::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || e.srcElement->disabled()) return;
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (id == "cmdok") {
        chosen_ = selectedValue("Choices");
        for (const auto& [text, value] : choices_) {
            if (value == chosen_) chosenText_ = text;
        }
        close();
    } else if (id == "cmdcancel" || id == "closebox") {
        chosen_ = 0;
        close();
    }
}

}  // namespace corvane::ui
