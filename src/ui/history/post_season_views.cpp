/*
 * Shows a year's stored post-season games and, from there, one game's kept box score, in two
 * pop-ups that work alike. An entry method stores its input and opens the window, DocumentComplete
 * fills the loaded page from it, and onEvent answers clicks. The results list and its click
 * handler are tied together by attributes in the generated markup: buildPostSeasonResults writes
 * Box and GameID, and a click on that element hands the ID to a CBoxStaticHTMLView. The series
 * helpers query PlayoffGameHistory again for each listed game.
 */
#include "ui/history/post_season_views.h"

#include <cctype>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/string_builder.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/print_support.h"
#include "ui/framework/ui_session.h"
#include "ui/history/box_score_view.h"

#include "ui/history/history_support.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {


// Rounds other than 3 to 5 give an empty name, so their heading holds just the game number.
std::string roundName(std::int32_t round) {
    switch (round) {
        case 3: return "Division Series";
        case 4: return "League Championship";
        case 5: return "World Series";
        default: return {};
    }
}

// Shared tail of the series queries. Its placeholders take the year, the round and the same team
// twice, so that team's home and away games both match; the value of an added condition must come
// last.
constexpr const char* kSeries =
    " FROM PlayoffGameHistory WHERE GameSequence = ? AND PlayoffRound = ? AND (HomeTeamID = ? OR VisTeamID = ?)";

// Counts the series' rows up to and including this one, which relies on IDs rising in playing
// order. With rows 41, 44 and 47 in a series, game 44 counts 41 and 44 and is game 2.
std::int32_t gameNumberInSeries(std::int32_t year, std::int32_t id, std::int32_t team, std::int32_t round) {
    return static_cast<std::int32_t>(
        scalar(std::string("SELECT COUNT(*)") + kSeries + " AND ID <= ?", {year, round, team, team, id}));
}

// A game is the last when no row of its series has a higher ID, so the answer depends on what is
// stored at the moment of the call.
bool isLastSeriesGame(std::int32_t year, std::int32_t id, std::int32_t team, std::int32_t round) {
    return scalar(std::string("SELECT COUNT(*)") + kSeries + " AND ID > ?", {year, round, team, team, id}) == 0;
}

std::string seriesResultText(std::int32_t year, std::int32_t team, std::int32_t round) {
    auto rs = core::openAssocRecordset(std::string("SELECT HomeTeamID, VisTeamID") + kSeries,
                                             dao::dbOpenSnapshot, 0, {year, round, team, team});
    // One row is enough to learn both opponents; which of them is a or b depends on the row that
    // comes first, and the comparison below puts the winner in front either way.
    const std::int32_t a = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    const std::int32_t b = rs->IsEOF() ? 0 : whole(rs->getValue(1));
    rs->Close();
    // A team's wins in the round are its home rows with the higher home score plus its away rows
    // with the higher visitor score.
    auto wins = [&](std::int32_t t) {
        const char* base = "SELECT COUNT(*) FROM PlayoffGameHistory WHERE GameSequence = ? AND PlayoffRound = ? AND ";
        return scalar(std::string(base) + "HomeTeamID = ? AND HomeScore > VisScore", {year, round, t}) +
               scalar(std::string(base) + "VisTeamID = ? AND VisScore > HomeScore", {year, round, t});
    };
    const long long aw = wins(a), bw = wins(b);
    auto name = [](std::int32_t t) { return records::escapeHtml(records::team_getTeamNameByID(t)); };
    // With aw = 2 and bw = 4 the second branch runs, and the text reads "(b's name) wins the
    // series 4 - 2".
    return aw > bw ? name(a) + " wins the series " + std::to_string(aw) + " - " + std::to_string(bw)
                   : name(b) + " wins the series " + std::to_string(bw) + " - " + std::to_string(aw);
}

// Upper-casing lets the click handlers match element IDs whatever their case in the page; a null
// element gives an empty string, which matches none of them.
std::string upperId(const dom::NodePtr& el) { return el ? upper(el->id()) : std::string(); }

}  // namespace

std::string buildPostSeasonResults(std::int32_t year) {
    corvane::CString sb;
    sb.init(32768);
    auto rs = core::openAssocRecordset(
        "SELECT ID, PlayoffRound, HomeTeamID, VisTeamID, HomeScore, VisScore FROM PlayoffGameHistory WHERE "
        "GameSequence = ? ORDER BY ID ASC",
        dao::dbOpenSnapshot, 0, {year});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->get("ID")), round = whole(rs->get("PlayoffRound"));
        const std::int32_t home = whole(rs->get("HomeTeamID")), vis = whole(rs->get("VisTeamID"));
        const std::int32_t hs = whole(rs->get("HomeScore")), vs = whole(rs->get("VisScore"));
        sb.append("<HR>");
        // Passing the home team is enough to find the series even though the sides swap between
        // games, because the query matches the team on either side.
        sb.append("<SPAN style='color:black;font-size:11pt;'>" + roundName(round) + " (Game " +
                  num(gameNumberInSeries(year, id, home, round)) + ")</SPAN><BR>");
        sb.append("<DIV style='position:relative;left:10px'>");
        auto teamLine = [&](std::int32_t team, std::int32_t runs, bool won) {
            sb.append(std::string(won ? "<B>" : "") + records::escapeHtml(records::team_getTeamNameByID(team)) +
                      "&nbsp;&nbsp;" + num(runs) + (won ? "</B>" : "") + "<BR>");
        };
        teamLine(vis, vs, vs > hs);
        teamLine(home, hs, hs > vs);
        // Box=1 and GameID are what CPostDetailHTMLHandler::onEvent reads back on a click, so the
        // names must stay the same in both places.
        sb.append("<SPAN Box=1 GameID=" + num(id) +
                  " QZMouseOver=1 QZUnderlineOver=1 QZOverColor=gold style='text-decoration:underline;color:blue;"
                  "position:relative;left:40px;cursor:pointer'>Box Score</SPAN>");
        sb.append("</DIV>");
        if (isLastSeriesGame(year, id, home, round))
            sb.append("<BR><SPAN style='color:red'>" + seriesResultText(year, home, round) + "</SPAN><BR>");
    }
    rs->Close();
    // An empty string means that no game is stored; DocumentComplete relies on it to show its
    // notice instead.
    return sb.length() == 0 ? std::string() : sb.text();
}

void CPostDetailHTMLHandler::showYear(std::int32_t year) {
    // The year must be set before the window opens, as DocumentComplete reads it while showYear is
    // still waiting.
    year_ = year;
    openWindow();
}

std::string CPostDetailHTMLHandler::DocName() { return core::programPath("\\html\\postdetail.html"); }
std::int32_t CPostDetailHTMLHandler::InitialHeight() { return pixelsToTwipsY(600); }
std::int32_t CPostDetailHTMLHandler::InitialWidth() { return pixelsToTwipsX(800); }

void CPostDetailHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    if (auto el = pageElement(moDoc_, "sTitle"))
        el->setInnerText("Results for the " + num(year_) + " Post Season");
    const std::string list = buildPostSeasonResults(year_);
    if (auto el = pageElement(moDoc_, "Results"))
        el->setInnerHTML(list.empty() ? "<DIV class=hist-empty>No post-season games are stored for this year.</DIV>"
                                      : list);
}

void CPostDetailHTMLHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // The view can be a local variable because init is modal and returns after the box score
    // window has closed.
    if (e.srcElement->attributeLong("Box") == 1) {
        CBoxStaticHTMLView view;
        view.init(e.srcElement->attributeLong("GameID"));
    }
    if (upperId(e.srcElement) == "OKSELECT") closeWindow();
}

void CBoxStaticHTMLView::init(std::int32_t gameID) {
    gameID_ = gameID;
    auto rs = core::openAssocRecordset("SELECT BoxHTML FROM PlayoffGameHistory WHERE ID = ?",
                                             dao::dbOpenSnapshot, 0, {gameID});
    // A missing row and a null column both become an empty string, which DocumentComplete takes as
    // "no box score kept".
    stored_ = rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
    rs->Close();
    openWindow();
}

std::string CBoxStaticHTMLView::DocName() { return ui::templatePath(2); }
std::int32_t CBoxStaticHTMLView::InitialHeight() { return pixelsToTwipsY(620); }
std::int32_t CBoxStaticHTMLView::InitialWidth() { return pixelsToTwipsX(900); }

void CBoxStaticHTMLView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    if (stored_.empty()) {
        // A game kept before its box score was: the template's own notice.
        for (const char* id : {"loading", "DialogContents"})
            if (auto el = moDoc_->getElementById(id)) el->style().set("display", "none");
        if (auto el = moDoc_->getElementById("NoData")) el->style().set("display", "");
    } else if (auto body = moDoc_->body()) {
        // The kept markup is the body element itself: its content goes in.
        auto kept = dom::Document::parse("<!DOCTYPE html><html>" + stored_ + "</html>");
        // The inner markup alone is copied, since inserting the kept body whole would put a body
        // inside a body. If the parsed page has no body, the stored text goes in as it is.
        body->setInnerHTML(kept->body() ? kept->body()->innerHTML() : stored_);
    }
    if (auto el = moDoc_->getElementById("ViewLog")) el->style().set("display", "none");
}

void CBoxStaticHTMLView::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    // Cancels the click's default action, so that a link in the kept markup does not navigate the
    // window away.
    e.returnValue = false;
    if (upperId(e.srcElement) == "CLOSE") {
        closeWindow();
        return;
    }
    if (upperId(e.srcElement) == "PRINTPREVIEW" && moDoc_) CPrintSupport().printDialog(moDoc_, true);
    openClickedPlayer(e.srcElement);
}

}  // namespace corvane::ui
