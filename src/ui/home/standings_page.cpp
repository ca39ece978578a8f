/*
 * Fills two league pages, standings and injuries, once the host hands over their loaded document.
 * Each DocumentComplete attaches the document first, since the fill methods look up their elements
 * through moDoc_, and a busy message stands around the filling. Both fills empty their element
 * before writing, so running one again replaces the old content instead of adding to it.
 */
#include "ui/home/standings_page.h"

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
#include "ui/widgets/home_values.h"
#include "ui/widgets/standings_gen.h"

namespace corvane::ui {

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
    for (const char* id : {"DateCap1", "DateCap2"}) {
        if (auto e = moDoc_->getElementById(id)) e->setInnerText(date);
    }
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

void CStandingsHTMLHandler::showStandings() {
    ui::showBusyMessage(true, "Loading standings...", false, false);
    auto container = moDoc_->getElementById("StandingsContainer");
    // The busy message is hidden outside this test, so a page without the container does not stay
    // covered.
    if (container) {
        container->setInnerHTML("");
        CStandingsHTMLGen gen;
        gen.writeStandings(moDoc_, container, "9pt", 0, false);
    }
    ui::hideBusyMessage(true);
}

void CStandingsHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    if (lIndex != 1) return;
    sAttribs = "ID=Stand";
    sCaption = "Standings";
}

void CStandingsHTMLHandler::customItemClick(const dom::NodePtr& element) {
    // The menu item runs the whole page setup again on the document already attached. The id is
    // compared in lower case, so the "Stand" given in getCustomItemAttributes matches.
    if (element && corvane::lowerAscii(element->id()) == "stand") DocumentComplete(moDoc_);
}

// --- Injuries ---

std::string CAssnInjHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/ainj.html"; }

void CAssnInjHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    attach(doc);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // A second for the busy message to be seen, the page staying live.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < end && moDoc_) core::appLoop().waitAndRun(20);
    // Running the application loop lets other events in, and one of them may take the document
    // away; the wait then ends early and nothing is filled.
    if (moDoc_) fillInjuryList();
    ui::hideBusyMessage(true);
}

void CAssnInjHTMLHandler::fillInjuryList() {
    auto list = moDoc_->getElementById("tranData");
    if (!list) return;
    list->setInnerHTML("");
    // The report goes in as finished HTML, unescaped; an empty one gets the "No Injuries" line
    // instead.
    const std::string report = buildInjuryReport(0);
    list->insertAdjacentHTML("beforeEnd", report.empty() ? "<SPAN class=screenTitle>No Injuries.</span><br>" : report);
}

}  // namespace corvane::ui
