/*
 * Lets the user pick one of the numbered options and keeps the choice in method_ for the caller.
 * Change events update method_ at once, so closing has nothing left to collect.
 */
#include "ui/widgets/pgen_type.h"

#include "core/paths.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

std::string frmPGenType::DocName() { return core::programPath("\\html\\pgentype.html"); }

void frmPGenType::load() {
    dimMainWindow(true, 2);
    // Option 0 matches the initial value of method_, so confirming straight away yields
    // gen_Standard.
    if (auto box = pageElement(doc_, "optGen_0")) box->setChecked(true);
    if (auto ok = pageElement(doc_, "cmdOK")) ok->focus();
}

void frmPGenType::optGen_Click(int index) {
    const std::string id = "optGen_" + std::to_string(index);
    // Only the option that is now checked may set the method.
    if (isChecked(id.c_str())) method_ = index;
}

void frmPGenType::cmdOK_Click() {
    dimMainWindow(false, 1);
    close();
}

void frmPGenType::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    // The prefix has seven characters, so a length of 8 means exactly one digit: "optGen_2" gives
    // index 2.
    if (e.type == "change" && id.rfind("optGen_", 0) == 0 && id.size() == 8) optGen_Click(id.back() - '0');
    else if (e.type == "click" && (id == "cmdOK" || id == "CloseBox")) cmdOK_Click();
    else if (e.type == "keyup" && e.keyCode == 13) cmdOK_Click();
}

}  // namespace corvane::ui
