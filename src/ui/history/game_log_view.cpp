/*
 * Fills a game log page and shows it in a modal pop-up, drawing on the stored log, the game's
 * Games row and its BoxMaster row at PlayLevel 2. showGameLog keeps the game's id before it opens
 * the window, because DocumentComplete reads that id when it calls fillGameLogPage on the loaded
 * page. The fill checks the three sources before it writes anything, so a page shows either its
 * LogData block or its NoLogData block. Clicks reach onEvent, which opens a clicked player or
 * closes the window.
 */
#include "ui/history/game_log_view.h"

#include <cctype>
#include <utility>

#include "core/assoc_data.h"
#include "core/game_log_store.h"
#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"
#include "ui/history/box_score_view.h"

#include "ui/history/history_support.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {

// Splits the stored log in two: the text before it goes to GameSummaryInfo, the text after it to
// PlayByPlay. A log without it goes whole to PlayByPlay.
constexpr const char* kMarker = "<!-- @@ -->";



// The row's columns by name; empty when there is no row.
struct Row {
    std::shared_ptr<dao::Recordset> rs;
    // An empty Variant becomes "" through text() and 0 through whole(), so callers can read a
    // column of a missing row without testing for it first.
    Variant operator[](const std::string& column) const {
        return rs && !rs->IsEOF() ? rs->get(column) : Variant();
    }
};

// The id fills the query's single placeholder. The caller closes the recordset through the row's
// rs.
Row open(const std::string& sql, std::int32_t id) {
    return {core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, {id})};
}

std::string parkAndWeather(const Row& game, const Row& homeTeam) {
    std::int32_t stadium = whole(homeTeam["HomeStadium"]);
    // A null or zero HomeStadium, or a home club without a Team row, arrives here as 0 and is
    // shown as park 1.
    if (stadium == 0) stadium = 1;
    const Row park = open("SELECT StadiumName FROM Stadium WHERE StadiumID = ?", stadium);
    std::string html = "<SPAN style='color:black'><B>Ball Park:</B> " + records::escapeHtml(text(park["StadiumName"])) +
                       "</SPAN>";
    park.rs->Close();
    html += "<BR><SPAN style='color:black'><B>Game Time Temperature:</B> " + text(game["GameTimeTemp"]) +
            " degrees.</SPAN>";
    const std::string weather = text(game["GameTimeWeather"]);
    // The weather is the engine's own markup (the wind line), kept as written.
    if (!weather.empty()) html += "<BR><SPAN style='color:black'>" + weather + "</SPAN>";
    return html;
}

}  // namespace

bool fillGameLogPage(dom::Document& doc, std::int32_t gameID) {
    const auto log = core::readGameLog(gameID);
    const Row game = open("SELECT * FROM Games WHERE GamesID = ?", gameID);
    const Row box = open("SELECT * FROM BoxMaster WHERE GameID = ? AND PlayLevel = 2", gameID);
    const bool found = log && !game.rs->IsEOF() && !box.rs->IsEOF();
    if (!found) {
        game.rs->Close();
        box.rs->Close();
        setDisplay(doc, "NoLogData", "");
        setDisplay(doc, "LogData", "none");
        return false;
    }
    const Row homeTeam = open("SELECT HomeStadium FROM Team WHERE TeamID = ?", whole(game["HomeTeamID"]));
    // The tenth column is written only past nine innings: a game of 12 fills ten cells, a game of
    // 9 or fewer fills nine and leaves the tenth as the template has it.
    const int cells = whole(game["InningsPlayed"]) > 9 ? 10 : 9;
    for (int n = 1; n <= cells; ++n) {
        const std::string i = std::to_string(n);
        if (auto el = doc.getElementById("Vinning" + i))
            el->setInnerHTML("<A href='#inning_" + i + "_top'>" + text(box["VisLine" + i]) + "</A>");
        if (auto el = doc.getElementById("Hinning" + i))
            el->setInnerHTML("<A href='#inning_" + i + "_bottom'>" + text(box["HomeLine" + i]) + "</A>");
    }
    auto put = [&](const char* id, const std::string& value) {
        if (auto el = doc.getElementById(id)) el->setInnerText(value);
    };
    put("VisTeamName", records::team_getTeamNameByID(whole(game["VisTeamID"])));
    put("HomeTeamName", records::team_getTeamNameByID(whole(game["HomeTeamID"])));
    const char* totals[] = {"VR", "VisTotRuns", "VH", "VisTotHits", "VE", "VisTotErrors",
                            "HR", "HomeTotRuns", "HH", "HomeTotHits", "HE", "HomeTotErrors"};
    // The array holds pairs of element id and BoxMaster column, hence the step of two: VR receives
    // VisTotRuns, then VH receives VisTotHits.
    for (int i = 0; i < 12; i += 2) put(totals[i], text(box[totals[i + 1]]));
    if (auto el = doc.getElementById("weather")) el->setInnerHTML(parkAndWeather(game, homeTeam));
    homeTeam.rs->Close();
    game.rs->Close();
    box.rs->Close();
    setDisplay(doc, "NoLogData", "none");
    setDisplay(doc, "LogData", "");
    std::string body = *log;
    // upper() replaces byte for byte, so a position found in the uppercased copy is also valid in
    // body.
    const auto at = upper(body).find(upper(kMarker));
    if (at != std::string::npos) {
        if (auto el = doc.getElementById("GameSummaryInfo")) el->setInnerHTML(body.substr(0, at));
        // The summary is cut off even if the page has no GameSummaryInfo element, so it does not
        // turn up in the play-by-play.
        body = body.substr(at + std::string(kMarker).size());
    }
    if (auto el = doc.getElementById("PlayByPlay")) el->setInnerHTML(body);
    return true;
}

void CGameLogView::showGameLog(std::int32_t gameID) {
    gameID_ = gameID;
    openWindow();
}

std::string CGameLogView::DocName() { return core::programPath("\\html\\GameLog.html"); }
std::int32_t CGameLogView::InitialHeight() { return pixelsToTwipsY(690); }
std::int32_t CGameLogView::InitialWidth() { return pixelsToTwipsX(922); }

void CGameLogView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    fillGameLogPage(*moDoc_, gameID_);
}

void CGameLogView::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || !moDoc_) return;
    e.returnValue = false;
    openClickedPlayer(e.srcElement);
    if (upper(e.srcElement->id()) == "CLOSE") {
        closeWindow();
        return;
    }
    // The inning links scroll in the browser itself: the line score lets
    // their default action through (data-allow-default in the template).
}

}  // namespace corvane::ui
