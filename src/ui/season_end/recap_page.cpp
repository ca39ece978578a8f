/*
 * Fills the season recap and carries the season over to the next. DocumentComplete writes the
 * title, champion, standings and the user's record into the document, unless the run is
 * unattended, when it leaves the document alone. The rollover then starts at once for unattended
 * and multi-player runs, and otherwise waits for a click on MNUEndSeason. Both ways go through
 * completeSeason, which reports progress back through statusMessage, and only a successful one
 * leads to the main menu.
 */
#include "ui/season_end/recap_page.h"

#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "season_end/end_of_season.h"
#include "season_end/playoff_helper.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using namespace corvane::core;

// Reads one column of one club, or gives an empty Variant when the club has no row. The column
// name is pasted into the SQL, so it must be a fixed name from the code; the team ID is bound as a
// parameter.
corvane::Variant teamValue(std::int32_t teamID, const char* column) {
    auto rs = core::openAssocRecordset(std::string("SELECT ") + column + " FROM Team WHERE TeamID = ?",
                                             dao::dbOpenSnapshot, 0, {teamID});
    corvane::Variant v = rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

void switchTo(int page) {
    if (auto* pages = mainPages()) pages->SetActiveHandlerByIndex(page, corvane::Variant());
}

// The reports of the recap's menu are not built: their items are taken off.
constexpr const char* kAbsentReports[] = {"MNUTopPerformers", "MNUContracts"};

}  // namespace

std::string CEndOfSeasonReCap::GetHTMLDocument() { return core::process().programFolder + "/html/recap.html"; }

// An id the document lacks is passed over. The text goes in as markup, so callers escape names
// that come from the database, as the champion's is.
void CEndOfSeasonReCap::setHtml(const char* id, const std::string& html) {
    if (auto el = moDoc_->getElementById(id)) el->setInnerHTML(html);
}

void CEndOfSeasonReCap::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    auto& G = core::simulation();
    auto& world = core::worldInfo();
    if (!G.unattendedAutoPlay) {
        moDoc_ = doc;
        // The callback captures this, so unload has to stop the listening before the handler goes
        // away.
        listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
        for (const char* id : kAbsentReports) {
            if (auto el = moDoc_->getElementById(id)) el->remove();
        }
        setHtml("SeasonTitle", "The " + std::to_string(world.getLong(winCurrentYear)) + " season is over.");
        // A champion ID of 0 means there is none, and no club is looked up.
        const auto champion = season::CPlayoffHelper().getChampionTeamID();
        setHtml("Champion", champion == 0 ? std::string("No champion this season.")
                                          : records::escapeHtml(teamValue(champion, "TeamName").toText() + " " +
                                                                teamValue(champion, "NickName").toText()));
        setHtml("Standings", season::CEndOfSeason().buildStandingsHTML());
        const auto human = core::getHumanTeamID();
        // Tested before the human club, so a multi-player association shows (N/A) even when a
        // human club is set.
        if (world.getBool(winMultiPlayer)) {
            setHtml("MajorRecord", "(N/A)");
            setHtml("AppRating", "(N/A)");
        } else if (human != 0) {
            setHtml("MajorRecord", "(" + std::to_string(teamValue(human, "Wins").toLong()) + " - " +
                                       std::to_string(teamValue(human, "Losses").toLong()) + ")");
            // The rating is updated before it is read back from the Team row; the other way round
            // the page would show the old figure.
            season::updateApprovalRating(human, teamValue(human, "regionID").toLong(), this);
            setHtml("AppRating", std::to_string(teamValue(human, "ApprovalRating").toLong()) + "/100");
        } else {
            setHtml("MajorRecord", "(N/A) All Teams CPU-controlled.");
            setHtml("AppRating", "(N/A) All Teams CPU-controlled.");
            if (auto el = pageElement(moDoc_, "appVerbiage"))
                el->setInnerText(
                    "All teams in this association are being controlled by the CPU, so no approval "
                    "rating has been assigned.");
        }
    }
    if (auto* pages = mainPages()) pages->DocVisible(true);
    if (G.unattendedAutoPlay || world.getBool(winMultiPlayer)) {
        // The page change comes last, as it may unload this page. If the rollover fails, the recap
        // stays up.
        if (completeSeason()) switchTo(kPageMainMenu);
    }
}

bool CEndOfSeasonReCap::unload() {
    // The exchange zeroes the handle as it is handed over, so a second unload, or one after an
    // unattended run that never listened, stops nothing.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    return true;
}

void CEndOfSeasonReCap::statusMessage(std::string& text) {
    try {
        ui::showBusyMessage(true, text, false, false);
        // The browser is refreshed after each message, because the rollover runs inside the event
        // or load call that started it.
        ui::refreshBrowser(false);
    } catch (...) {
        // Progress is shown where it can be; the work goes on either way.
    }
}

void CEndOfSeasonReCap::onEvent(dom::Event& e) {
    // Clicks that arrive while the interface is busy are dropped, not queued.
    if (e.type != "click" || !e.srcElement || core::uiState().uiBusy) return;
    const std::string id = e.srcElement->id();
    // A rollover that failed stays here, to be tried again.
    if (id == "MNUEndSeason" && completeSeason()) switchTo(kPageMainMenu);
}

// Passes this page as the progress sink and the page's answers for any questions; the result tells
// the callers whether to leave the page.
bool CEndOfSeasonReCap::completeSeason() { return season::completeSeason(this, pageAnswers()); }

void registerSeasonRecap(CPageHost& host) {
    host.registerPage(kPageEndOfSeason, [] { return std::make_shared<CEndOfSeasonReCap>(); });
}

}  // namespace corvane::ui
