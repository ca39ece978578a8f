/*
 * Runs the title page from load to unload. DocumentComplete prepares the page and subscribes to
 * its events, onEvent passes them to the hover and click code, and unload ends the subscription
 * and the timer. Hovering a card hides the welcome line behind the card's own texts, and a timer
 * brings the line back once the pointer has left. writeWelcome also decides what Quick Load may
 * open: it fills the name and path that the quick command reads later.
 */
#include "ui/framework/title_menu.h"

#include "core/app_context.h"
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/association.h"
#include "core/engine_settings.h"
#include "platform/base/text.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/startup.h"
#include "core/win_api.h"
#include "ui/framework/window_helpers.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/load_dialog.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

constexpr const char* kBuildText = "v1.20 Official Release";
// The hover code compares this spelling exactly with the element's id, while click lowers ids
// first, so kCommands holds the same id in lower case.
constexpr const char* kPacksId = "CheckForExpansionPacks";
// The commands of the page's elements.
constexpr const char* kCommands[] = {"new",  "load",  "quick", "options", "help", "about",
                                     "exit", "close", "checkforexpansionpacks"};

// The commands whose windows are built elsewhere.
std::vector<ServedCommand> servedCommands() {
    // The table holds addresses of the context's own functions, not copies, so it must not outlive
    // that object. It is built anew whenever it is needed.
    const auto& s = titleMenuServices();
    return {{"options", &s.showOptions},
            {"help", &s.showManual},
            {kPacksId, &s.checkForExpansionPacks},
            {"about", &s.showAbout}};
}

// Expects an id already in lower case: "New" would not be found.
bool isCommand(const std::string& lowerId) {
    return std::find(std::begin(kCommands), std::end(kCommands), lowerId) != std::end(kCommands);
}

// The element itself or the nearest one above it that the test accepts:
// the browser reports the innermost element (a card's picture or label).
dom::NodePtr closest(dom::NodePtr el, const auto& accepts) {
    // A click on the picture inside the card "new" rejects the picture, climbs to its parent and
    // returns the card. Running out of parents, or starting from null, gives null.
    for (; el; el = el->parentElement()) {
        if (accepts(*el)) return el;
    }
    return nullptr;
}

bool isCard(const dom::Node& el) { return el.attributeBool("menu"); }

// Without a main window nothing happens and the current page stays.
void switchTo(int page) {
    if (auto& window = corvane::ui::mainWindow()) window->SetActiveHandlerByIndex(page, corvane::Variant());
}

}  // namespace

TitleMenuServices& titleMenuServices() {
    return corvane::core::perContext<TitleMenuServices>();
}

std::string CMainGameMenuHTMLHandler::GetHTMLDocument() {
    return core::process().programFolder + "/html/MainGameMenu.html";
}

void CMainGameMenuHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    // setArgs must have run before this, or an association just handed over would be closed here.
    if (!keepAssociation_) core::closeAssociation();
    // Created without an interval; only mouseOut starts it.
    moTimer_ = std::make_unique<CTimer>([this] { onTimer(); });
    moDoc_ = doc;
    // The listener captures this, so unload has to end it before the handler goes.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (isWindowedMode()) {
        for (const char* id : {"CloseWindow", "MinimizeWindow"}) {
            if (auto el = moDoc_->getElementById(id)) el->style().set("display", "none");
        }
    }
    removeUnservedCommands();
    if (auto el = pageElement(moDoc_, "MenuTitle")) el->setInnerText("");
    if (auto el = pageElement(moDoc_, "BuildText")) el->setInnerText(kBuildText);
    writeWelcome();
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

// May run twice, or before any page was completed: the timer is tested for null and the listening
// number is swapped for 0. With moDoc_ empty, a late event or tick returns at once.
bool CMainGameMenuHTMLHandler::unload() {
    stopTimer();
    moTimer_.reset();
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    return false;
}

void CMainGameMenuHTMLHandler::removeUnservedCommands() {
    ui::removeUnservedCommands(*moDoc_, servedCommands());
    // The footer's links (the fan site, the forum) have no address to open.
    if (auto links = pageElement(moDoc_, "TitleLinks")) links->remove();
}

// The text goes in as markup, so a caller must escape whatever does not come from the page itself.
// An absent element is skipped.
void CMainGameMenuHTMLHandler::setHtml(const char* id, const std::string& html) {
    if (auto el = moDoc_->getElementById(id)) el->setInnerHTML(html);
}

void CMainGameMenuHTMLHandler::writeWelcome() {
    std::string last = lastAssociationFile();
    // A last association that cannot be opened is named with its reason, and offers no Quick Load.
    std::string defect;
    // Once a name has been read, later calls reuse it. While it is empty, each call looks at the
    // file again.
    if (quickLoadName_.empty() && !last.empty()) {
        if (core::fileExists(last)) {
            defect = core::associationDefect(last);
            std::string dateText;
            try {
                if (defect.empty()) quickLoadName_ = core::readAssociationHeader(last, dateText);
            } catch (const std::exception&) {
                // A header that cannot be read counts as a defect, so the page still loads and the
                // name stays empty.
                defect = core::kDamagedOrNoDatabase;
            }
            quickLoadPath_ = last;
        } else {
            // A file that is gone is treated as no last association, which gives the newcomer's
            // greeting below.
            last.clear();
        }
    }
    auto welcome = moDoc_->getElementById("Welcome");
    if (!welcome) return;
    // Takes back the "none" that mouseOver set.
    welcome->runtimeStyle().set("display", "");
    const std::string title = core::appTitle();
    if (last.empty()) {
        welcome->setInnerHTML("Welcome to " + title + ".  Click 'New Game' to begin your Baseball dynasty.");
    } else if (!defect.empty()) {
        welcome->setInnerHTML("Welcome to " + title + ".  Your last association, " + records::escapeHtml(last) +
                              ", cannot be opened: " + records::escapeHtml(defect) +
                              ".  Click 'Load Game' to choose another, or 'New Game' to begin a new one.");
    } else {
        welcome->setInnerHTML("Welcome to " + title + ".  Your Quick Load Association is <B>" +
                              records::escapeHtml(quickLoadName_) +
                              "</B>. To immediately resume playing with this association, simply click the "
                              "'Quick Load' card above.");
    }
}

void CMainGameMenuHTMLHandler::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement) return;
    if (e.type == "mouseover") mouseOver(e.srcElement);
    else if (e.type == "mouseout") mouseOut(e.srcElement);
    else if (e.type == "click") click(e.srcElement);
}

void CMainGameMenuHTMLHandler::mouseOver(const dom::NodePtr& target) {
    if (auto card = closest(target, isCard)) {
        // Removes the 80 percent opacity that mouseOut gives a card.
        card->style().set("filter", "");
        setHtml("MenuTitle", card->attribute("mtitle"));
        setHtml("MenuVerbiage", card->attribute("mverbiage"));
        if (auto welcome = pageElement(moDoc_, "Welcome")) welcome->runtimeStyle().set("display", "none");
        card->style().set("border-style", "solid");
        if (auto verbiage = pageElement(moDoc_, "MenuVerbiage")) {
            verbiage->runtimeStyle().set("color", "");
            verbiage->runtimeStyle().set("font-size", "");
        }
        // Going from one card to the next sends mouseout, then mouseover. Stopping the 250 ms wait
        // here keeps the welcome line from appearing in between.
        stopTimer();
        hovering_ = true;
    }
    // Tests the innermost element itself, not its parents, unlike the card test above.
    if (target->id() == kPacksId) {
        if (auto packs = moDoc_->getElementById(kPacksId)) packs->style().set("border-color", "yellow");
    }
}

void CMainGameMenuHTMLHandler::mouseOut(const dom::NodePtr& target) {
    if (auto card = closest(target, isCard)) {
        card->style().set("filter", "alpha(opacity=80)");
        hovering_ = false;
        card->style().set("border-style", "");
        setHtml("MenuTitle", "");
        setHtml("MenuVerbiage", "");
        if (moTimer_) moTimer_->setInterval(kWelcomeDelayMs);
    }
    if (target->id() == kPacksId) {
        if (auto packs = moDoc_->getElementById(kPacksId)) packs->style().set("border-color", "white");
    }
}

void CMainGameMenuHTMLHandler::onTimer() {
    // Returns without stopping the timer, so the next tick tries again: with a window open at 250
    // ms, the line is written at the first tick after it closes.
    if (core::process().quitting || uiSession().openWindowCount() > 0 || hovering_ || !moDoc_) return;
    writeWelcome();
    stopTimer();
}

void CMainGameMenuHTMLHandler::stopTimer() {
    if (moTimer_) moTimer_->setInterval(0);
}

void CMainGameMenuHTMLHandler::click(const dom::NodePtr& target) {
    // Looks for a command id rather than a card, so links outside the cards work too.
    const auto el = closest(target, [](const dom::Node& n) { return isCommand(corvane::lowerAscii(n.id())); });
    if (!el) return;
    const std::string id = corvane::lowerAscii(el->id());
    if (id == "new") {
        stopTimer();
        ui::showBusyMessage(true, kLoadingText, false, false);
        core::closeAssociation();
        switchTo(kPageCreateAssn);
        ui::hideBusyMessage(true);
    } else if (id == "load") {
        stopTimer();
        ui::showBusyMessage(true, kLoadingText, false, false);
        loadChosenAssociation();
    } else if (id == "quick") {
        stopTimer();
        // Also the case when the last file exists but has a defect: its path is kept, its name is
        // not.
        if (quickLoadName_.empty()) {
            ui::common().inform("No Quick-Load Association exists.", false);
            return;
        }
        core::session().userOpenFlag = true;
        if (!core::openAssociation(quickLoadPath_, false, 0, false, corvane::ui::pageAnswers())) {
            switchTo(kPageTitleMenu);
            return;
        }
        // A file the online login replaced by a download is not the one chosen.
        if (core::login().associationReopened) core::closeAssociation();
        // Reads the session rather than the result of the open, because the association may have
        // been closed just above.
        switchTo(core::session().assocDb ? kPageMainMenu : kPageTitleMenu);
    } else if (const auto* served = servedCommand(id, servedCommands())) {
        // Its element is on the page only while the service is set.
        if (*served) (*served)();
    } else if (id == "exit" || id == "close") {
        stopTimer();
        if (ui::common().confirm("Are you sure you want to quit " + core::appTitle() + "  ?") ==
            kAnswerYes) {
            quitApplication();
        }
    }
}

void CMainGameMenuHTMLHandler::loadChosenAssociation() {
    std::string file;
    {
        // It ends the busy message when it opens.
        frmSimpleLoad dialog(uiSession());
        try {
            dialog.show();
        } catch (const std::exception& e) {
            // If show failed, the busy message that click put up may still be there; it must go
            // before the user is told.
            ui::hideBusyMessage(true);
            ui::common().inform(std::string("The Load window could not be shown: ") + e.what(), true);
            return;
        }
        // Copied out here because the dialog is destroyed before the association opens.
        file = dialog.selectedFile();
    }
    // Nothing was chosen: the page and the session stay as they are.
    if (file.empty()) return;
    core::session().userOpenFlag = true;
    const bool opened = core::openAssociation(file, false, 0, false, corvane::ui::pageAnswers());
    if (!core::login().associationReopened) {
        switchTo(opened ? kPageMainMenu : kPageTitleMenu);
    } else if (!opened) {
        // The online login replaced the file by a download: open that one.
        switchTo(core::openAssociation(file, false, 0, false, corvane::ui::pageAnswers()) ? kPageMainMenu
                                                                                                : kPageTitleMenu);
    }
}

void registerTitleMenu(CPageHost& host) {
    // Each call makes a fresh handler, so the quick-load name and hover state start empty.
    host.registerPage(kPageTitleMenu, [] { return std::make_shared<CMainGameMenuHTMLHandler>(); });
}

}  // namespace corvane::ui
