#include "ui/views/about_views.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "ui/framework/msgbox.h"
#include "core/user_settings.h"
#include "platform/base/text.h"
#include "ui/framework/page_host.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr const char* kReadMeKey = "//SHOW_README";

// The credits page of the html folder, written into both about windows.
void fillCredits(dom::Document& doc, const char* id) {
    auto credits = doc.getElementById(id);
    if (!credits) return;
    std::ifstream in(core::process().programFolder + "/html/credits.html", std::ios::binary);
    credits->setInnerHTML(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace

std::string internalBuildText() {
    return "(Internal Build number: " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision) + ")";
}

// --- Release information ---

std::string CReadMeView::Caption() { return core::appTitle() + " Release Information"; }

void CReadMeView::clicked(dom::Event& e) {
    if (e.srcElement->id() == "CloseBox") {
        closeWindow();
        return;
    }
    e.returnValue = false;
    // Only a web address leaves the window; a mail link or a page does nothing.
    shellOpen(fromWww(clickedAnchorAddress(e.srcElement)));
}

// --- About pop-up ---

std::string CAboutHTMLHandler::Caption() { return "About " + core::appTitle(); }

void CAboutHTMLHandler::filled() {
    if (auto msg = moDoc_->getElementById("KVAboutMsg")) msg->setInnerHTML(internalBuildText());
    fillCredits(*moDoc_, "AboutCredits");
}

void CAboutHTMLHandler::clicked(dom::Event& e) {
    e.returnValue = false;
    if (corvane::lowerAscii(e.srcElement->id()) == "okselect") closeWindow();
}

// --- About dialog ---

std::string frmAbout::Caption() { return "About " + core::appTitle(); }

std::string frmAbout::DocName() { return core::process().programFolder + "/html/aboutdialog.html"; }

void frmAbout::load() {
    if (auto build = pageElement(doc_, "BuildText")) build->setInnerText(internalBuildText());
    fillCredits(*doc_, "Credits");
}

void frmAbout::onEvent(dom::Event& e) {
    if (e.type == "keyup" && e.keyCode == kKeyEscape) {
        close();
        return;
    }
    if (e.type != "click" || !e.srcElement) return;
    if (e.srcElement->id() == "Command5") {
        close();
        return;
    }
    // The credits' links open in the user's own browser.
    const std::string address = clickedAnchorAddress(e.srcElement);
    if (!address.empty()) {
        e.returnValue = false;
        shellOpen(address);
    }
}

void showReadMeOnce() {
    // Never in a run of the command line's unattended switches, even one that has ended.
    if (!core::settings().userSettings || core::simulation().unattendedAutoPlay ||
        core::simulation().autoPlayFromSwitch || core::process().quitting)
        return;
    const corvane::Variant flag = core::getXMLValue(kReadMeKey, core::settings().userSettings);
    bool show = false;
    try {
        show = !flag.isEmpty() && !flag.isNull() && flag.toBool();
    } catch (const std::exception&) {
        show = false;  // a value that is no truth value reads as false
    }
    if (!show) return;
    {
        CReadMeView view;
        view.showReadMe();
    }
    core::setXMLValue(kReadMeKey, corvane::Variant("false"), core::settings().userSettings);
    core::saveUserSettings();
}

void registerInformationViews() {
    auto& title = titleMenuServices();
    title.showAbout = [] {
        frmAbout about;
        about.show();
    };
    // The manual is the help's general topic.
    title.showManual = [] { showHelp("help_Main.html", "Navigating " + core::appTitle()); };
    firstPageWork() = [] { showReadMeOnce(); };
    registerWindow(windows::kAbout, [] {
        CAboutHTMLHandler about;
        about.showAbout();
    });
}

}  // namespace corvane::ui
