/*
 * Fills the standings and injuries pages and runs the prompt for the length of a disabled-list
 * stay. Both pages build on CMenuPageHandler: their DocumentComplete calls attach first, which
 * stores the document, starts the event listener and builds the menu bar, and unload undoes all
 * three. The standings page is filled before it is made visible, the injuries page afterwards. The
 * prompt is a window of its own that refuses to close until an answer is set and then reports it
 * through CloseWindow.
 */
#include "ui/components/standings_page.h"

#include <chrono>
#include <string>
#include <utility>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/speech_news.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/components/home_values.h"
#include "ui/components/standings_gen.h"

namespace corvane::ui {

// --- Shared ---

void CMenuPageHandler::attach(const std::shared_ptr<dom::Document>& doc) {
    // The Standings menu item loads the same document again, so attach can run twice without an
    // unload between. Dropping the old listener first keeps each click from being handled twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_ = doc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    if (menu_) menu_->closeDown();
    menu_ = std::make_unique<CStandardMenu>();
    menu_->init(this);
}

bool CMenuPageHandler::unload() {
    // The exchange leaves 0 behind, so a second unload does not stop the same listener again.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (menu_) menu_->closeDown();
    menu_.reset();
    moDoc_.reset();
    return true;
}

void CMenuPageHandler::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    if (e.type == "click") {
        onClick(e.srcElement);
    } else if (e.type == "change") {
        onChange(e.srcElement);
    } else if (e.type == "mouseover" || e.type == "mouseout") {
        // Only the element under the mouse itself is tested, not its parents, so markup nested
        // inside a team link would not be underlined.
        if (e.srcElement->attributeLong("TeamLink") == 1)
            e.srcElement->style().set("text-decoration", e.type == "mouseover" ? "underline" : "");
    }
}

// Changes nothing unless the link, the team page and the page host are all there. The clicked
// element must carry the attributes itself; parents are not searched, unlike in the prompt's
// onEvent.
bool openTeamLink(const dom::NodePtr& el) {
    if (!el || el->attributeLong("TeamLink") != 1 || el->attributeLong("TeamID") <= 0 || !pageExists(kPageTeamView))
        return false;
    auto* pages = mainPages();
    if (!pages) return false;
    pages->SetActiveHandlerByIndex(kPageTeamView, corvane::Variant(el->attributeLong("TeamID")));
    return true;
}

void CMenuPageHandler::onClick(const dom::NodePtr& el) { openTeamLink(el); }

// --- Standings ---

std::string CStandingsHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/standings.html"; }

void CStandingsHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    homeValues().lastTeamPageView.clear();
    attach(doc);
    if (auto e = pageElement(moDoc_, "PremiumScreen")) e->style().set("display", "none");
    if (auto e = pageElement(moDoc_, "StandingsContainer")) e->style().set("display", "");
    shuffleBackground(moDoc_);
    showStandings();
    const std::string date = core::longDateText(core::leagueToday());
    // Either caption may be absent from the page; the date is worked out once for both.
    for (const char* id : {"DateCap1", "DateCap2"}) {
        if (auto e = moDoc_->getElementById(id)) e->setInnerText(date);
    }
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

void CStandingsHTMLHandler::showStandings() {
    ui::showBusyMessage(true, "Loading standings...", false, false);
    auto container = moDoc_->getElementById("StandingsContainer");
    if (container) {
        // Emptied first so that nothing from an earlier load stays beside the new tables.
        container->setInnerHTML("");
        CStandingsHTMLGen gen;
        gen.writeStandings(moDoc_, container, "9pt", 0, false);
    }
    ui::hideBusyMessage(true);
}

void CStandingsHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    // Custom items are numbered from 1, and NumCustomItems announces just one, so other indexes
    // leave the strings as they were.
    if (lIndex != 1) return;
    sAttribs = "ID=Stand";
    sCaption = "Standings";
}

void CStandingsHTMLHandler::customItemClick(const dom::NodePtr& element) {
    // The id was given as Stand and is compared in lower case. A match reruns the whole load,
    // which also refreshes the date.
    if (element && corvane::lowerAscii(element->id()) == "stand") DocumentComplete(moDoc_);
}

// --- Injuries ---

std::string CAssnInjHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/ainj.html"; }

// Events keep running during the one-second wait, so the user may leave the page and unload may
// reset moDoc_. That is why the loop and the fill below both test it; the busy message is hidden
// either way.
void CAssnInjHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    attach(doc);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // A second for the busy message to be seen, the page staying live.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < end && moDoc_) core::appLoop().waitAndRun(20);
    if (moDoc_) fillInjuryList();
    ui::hideBusyMessage(true);
}

void CAssnInjHTMLHandler::fillInjuryList() {
    auto list = moDoc_->getElementById("tranData");
    if (!list) return;
    list->setInnerHTML("");
    const std::string report = buildInjuryReport(0);
    // An empty report means nobody is injured, and a line saying so replaces it.
    list->insertAdjacentHTML("beforeEnd", report.empty() ? "<SPAN class=screenTitle>No Injuries.</span><br>" : report);
}

// --- Disabled-list prompt ---

std::string CDLTimeSelectPrompt::DocName() { return core::process().programFolder + "/html/DLPrompt.html"; }

void CDLTimeSelectPrompt::init(std::int32_t lPlayerID) {
    mlPlayerID_ = lPlayerID;
    // Cleared before the window opens: 0 means no choice yet and makes OKToUnload refuse. A value
    // left from an earlier use would let the window close unanswered.
    answer_ = 0;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CDLTimeSelectPrompt::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto rs = core::openAssocRecordset("SELECT FirstName, LastName FROM Player WHERE PlayerID = ?",
                                             dao::dbOpenSnapshot, 0, {mlPlayerID_});
    // For an ID with no row the page keeps its own text. A null first or last name counts as
    // empty.
    if (!rs->IsEOF()) {
        auto text = [](const corvane::Variant& v) { return v.isNull() ? std::string() : v.toText(); };
        const std::string name = text(rs->get("FirstName")) + " " + text(rs->get("LastName"));
        // The tag helper supplies only the opening tag, so the closing SPAN is added by hand. The
        // name is escaped because it goes in as HTML.
        if (auto el = pageElement(moDoc_, "Player"))
            el->setInnerHTML(records::styledPlayerLinkTag(mlPlayerID_, "", 0, 0) + records::escapeHtml(name) +
                             "</SPAN>");
    }
    rs->Close();
}

void CDLTimeSelectPrompt::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // The click may land on something inside the link, so the search climbs through the parents.
    // Opening the player's window sets no answer, and the prompt stays up.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1) {
            handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return;
        }
    }
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    // The answer has to be stored before closeWindow, since OKToUnload looks at it. A click
    // elsewhere returns without closing.
    if (id == "days15") answer_ = 15;
    else if (id == "days60") answer_ = 60;
    else if (id == "cancel") answer_ = -1;
    else return;
    if (window_) window_->closeWindow();
}

void CDLTimeSelectPrompt::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    // The owner is told while the document is still held; the references are let go afterwards.
    if (CloseWindow) CloseWindow(answer_);
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
