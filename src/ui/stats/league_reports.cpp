/*
 * Holds a shared report page and the reports built on it. CReportGridPage opens the window, writes
 * the grid into the loaded page, routes clicks and cleans up; a report supplies its title,
 * description, columns and rows. DocumentComplete asks for these in a fixed order, with the
 * columns before the rows because the grid is built from them. Each fillRows must add its cells in
 * the order and number that its columns() gives, including the Team column that some reports show
 * only for the whole association.
 */
#include "ui/stats/league_reports.h"
#include "core/world_info.h"

#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "platform/base/string_builder.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/view_targets.h"
#include "sim/teamstate/team_load_support.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// These values select rows by TransactionType in the queries below, so they must match what is
// stored in the Transactions table.
constexpr std::int32_t kAmateurSigning = 11;
constexpr std::int32_t kExpansionPick = 18;

// The lines every report grid page writes before its columns.
constexpr const char* kGridBlockHead[] = {
    "GridHeight = 470", "GridFont = \"arial\"", "GridFontSize = \"9pt\"", "BorderColor = Transparent",
    "AlternateColors = true", "Header.ForeColor = black", "Header.BackColor = rgb(170,184,161)",
    "SortCol.ForeColor = black", "SortCol.BackColor = rgb(170,184,161)", "Row.BackColor=", "Row.ForeColor = Blue",
    "scrollbarBaseColor = RGB(88, 89, 168)", "AllowSelect = false", "DIVHeader = DivHeadBatter",
    "DIVBody = DivBodyBatter"};

// Writes one DIV tag whose attributes carry the grid settings and the numbered columns. The tag is
// closed on the last column's line, so at least one column is needed.
std::string gridBlock(const std::vector<std::string>& columns) {
    CString out;
    out.init(32766);
    out.append("<DIV ID=RepGrid \r\n");
    out.append("cols = " + std::to_string(columns.size()) + "\r\n");
    for (const char* line : kGridBlockHead) out.append(std::string(line) + "\r\n");
    for (std::size_t i = 0; i < columns.size(); ++i)
        out.append("Col" + std::to_string(i + 1) + " = \"" + columns[i] + "\"" + (i + 1 == columns.size() ? ">" : "") +
                   "\r\n");
    return out.text();
}

// Gives a blank cell for a null or empty field instead of converting it.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

}  // namespace

std::string CReportGridPage::DocName() { return core::process().programFolder + "/html/rep_container.html"; }

// A team id of 0 selects the whole association. The scope is stored before init because the title,
// columns and rows are worked out from it while the window opens. The report object must outlive
// the window, which holds it as its callback.
void CReportGridPage::showReport(std::int32_t teamID) {
    teamID_ = teamID;
    wholeAssociation_ = teamID == 0;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

// Stops the listener first, as it captures this object, then drops the grid and the document. The
// handle becomes 0, so calling this twice stops it only once.
void CReportGridPage::releaseDocument() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    grid_.reset();
    moDoc_.reset();
}

// Drives the whole report once the page has loaded: listener, captions, grid, rows, then display.
// The report area is made visible only after the rows are in and the grid is refreshed, with the
// busy message covering the time between.
void CReportGridPage::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto report = moDoc_->all("ReportData").item(0);
    const std::string caption = title();
    for (const char* id : {"Caption1", "Caption2"})
        if (auto el = moDoc_->getElementById(id)) el->setInnerText(caption);
    if (auto el = pageElement(moDoc_, "Verbiage")) el->setInnerText(description());
    // A page without ReportData still gets its captions, but no grid is made and fillRows is not
    // called.
    if (!report) return;
    report->setInnerHTML(gridBlock(columns()));
    grid_ = std::make_shared<CHTMLGrid>();
    // RepGrid is the element that gridBlock has just written, so the grid cannot be initialised
    // any earlier.
    grid_->init(moDoc_, moDoc_->getElementById("RepGrid"), navigable());
    showBusyMessageIn(*moDoc_, "");
    fillRows(*grid_);
    grid_->refreshDisplay();
    report->style().set("display", "");
    hideBusyMessageIn(moDoc_.get());
}

// Turns plain cells into the pairs the grid takes, each content followed by an empty string: {"1",
// "SS"} becomes "1", "", "SS", "". Cells are passed on as they are, so a caller escapes any plain
// text beforehand.
void CReportGridPage::addRow(CHTMLGrid& grid, std::int32_t playerID, const std::vector<std::string>& cells) {
    std::vector<Variant> pairs;
    for (const auto& c : cells) {
        pairs.emplace_back(c);
        pairs.emplace_back(std::string());
    }
    std::string none;
    grid.addRow("", playerID, none, pairs);
}

void CReportGridPage::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    if (corvane::upperAscii(e.srcElement->id()) == "OKSELECT") {
        if (window_) window_->closeWindow();
        return;
    }
    // Climbs from the clicked element to the nearest one marked as a player link with a positive
    // id, since the click may land on something inside the link.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            // Until the player window exists a name opens nothing.
            if (records::viewTargets().newPlayerDataWindow)
                handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return;
        }
    }
}

// --- Amateur draft history ---

std::string CAmmyDraftHistReport::title() {
    return wholeAssociation_ ? "Association Amateur Draft History"
                             : records::team_getTeamNameByID(teamID_) + " - Amateur Draft History";
}

std::string CAmmyDraftHistReport::description() {
    return wholeAssociation_ ? "This report details the picks made by all teams in past amateur drafts."
                             : "This report details the picks made by this team in all past amateur drafts.";
}

std::vector<std::string> CAmmyDraftHistReport::columns() {
    std::vector<std::string> columns = {"Year,50,0,1,1,DBField=,Left,Long"};
    // The drafting club is shown only for the whole association; fillRows adds its cell under the
    // same condition and at the same place, right after the year.
    if (wholeAssociation_) columns.push_back("Team,150,0,1,1,DBField=,Left,String");
    for (const char* c : {"Round,40,0,1,1,DBField=,Left,Long", "Pos,40,0,1,1,DBField=,Left,String",
                          "Player,210,0,1,1,DBField=,Left,String", "Current Team,150,0,1,1,DBField=,Right,String"})
        columns.push_back(c);
    // Narrower when the Team column takes up room: the widths total 790 with it and 740 without.
    columns.push_back(std::string("Major League Career Stats,") + (wholeAssociation_ ? "150" : "250") +
                      ",0,1,1,DBField=,Right,String");
    return columns;
}

// Lists signings in Sequence order. Player and career data are looked up one player at a time, so
// a signing still gets a row when either is missing.
void CAmmyDraftHistReport::fillRows(CHTMLGrid& grid) {
    const std::string sql =
        wholeAssociation_
            ? "SELECT * FROM Transactions WHERE TransactionType = " + std::to_string(kAmateurSigning) + " ORDER BY Sequence ASC"
            : "SELECT * FROM Transactions WHERE SourceTeamID = " + std::to_string(teamID_) +
                  " AND TransactionType = " + std::to_string(kAmateurSigning) + " ORDER BY Sequence ASC";
    auto rs = core::openAssocRecordset(sql, dao::dbOpenDynaset, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        // Kept when no Player row is found, in which case the player is treated as not retired and
        // not in the majors.
        std::int32_t pos = 0, level = 0;
        bool retired = false;
        {
            auto p = core::openAssocRecordset("SELECT PrimaryPos, Retired, PlayLevel FROM Player WHERE PlayerID = ?",
                                                    dao::dbOpenSnapshot, 0, {Variant(id)});
            if (!p->IsEOF()) {
                pos = p->get("PrimaryPos").toLongOrZero();
                retired = p->get("Retired").toBool();
                level = p->get("PlayLevel").toLongOrZero();
            }
            p->Close();
        }
        // Shown when CareerTotals has no row at level 2 for the player, which the club label below
        // treats as the majors.
        std::string career = "n/a";
        auto c = core::openAssocRecordset("SELECT * FROM CareerTotals WHERE PlayerID = " + std::to_string(id) +
                                                    " AND PlayLevel = 2",
                                                dao::dbOpenDynaset, 0);
        if (!c->IsEOF()) {
            auto real = [&](const char* col) { return c->get(col).isNull() ? 0.0 : c->get(col).toDouble(); };
            auto whole = [&](const char* col) { return std::to_string(c->get(col).toLongOrZero()); };
            // A pitcher, position 1, gets his ERA and record, so 4.25 with 10 wins and 7 losses
            // gives "4.25 (10-7)". Anyone else gets average, home runs and rbi. A null column
            // counts as zero.
            career = pos == 1 ? records::formatFixed(real("P_ERA"), 2) + " (" + whole("Wins") + "-" + whole("Losses") + ")"
                              : records::formatFixed(real("B_AVG"), 3, false) + " " + whole("B_HR") + " " + whole("rbi");
        }
        c->Close();
        std::string current = "Retired";
        if (!retired) {
            const std::int32_t team = records::getTeamIDOfPlayer(id);
            // A player who has not retired but belongs to no club has team 0 and is listed as a
            // free agent.
            current = team == 0 ? "Free Agent"
                                : records::team_getTeamNameByID(team) + (level == 2 ? " (Majors)" : " (Minors)");
        }
        std::vector<std::string> cells = {text(rs->get("YearNumber"))};
        if (wholeAssociation_)
            cells.push_back(records::escapeHtml(records::team_getTeamNameByID(rs->get("SourceTeamID").toLongOrZero())));
        for (const auto& c : {text(rs->get("RoundDrafted")), records::getPositionAbbrev(pos, false, 0),
                              records::buildLinkablePlayerName(id, "", false, false, false, 0, false),
                              records::escapeHtml(current), career})
            cells.push_back(c);
        addRow(grid, id, cells);
    }
    rs->Close();
}

// --- Ratings changes ---

// The window's caption names this report; the page itself carries no title.
std::string CRatingsChangesReportView::title() { return {}; }

std::string CRatingsChangesReportView::description() { return {}; }

// Eleven columns: name, age and nine ratings. The last three are filled only for pitchers.
std::vector<std::string> CRatingsChangesReportView::columns() {
    std::vector<std::string> columns = {"Name,210,0,1,1,DBField=,Left,String", "Age,40,0,1,1,DBField=,Left,Long"};
    for (const char* c : {"Contact", "Power", "Eye", "Speed", "Hands", "Arm", "Stuff", "Control", "Velocity"})
        columns.push_back(std::string(c) + ",60,0,1,1,DBField=,Right,Long");
    return columns;
}

// Compares each rating of the roster with the player's latest yearly record and shows the
// difference. Contact, power and eye come from the evaluation of the team's own scout, the other
// ratings from the Player table.
void CRatingsChangesReportView::fillRows(CHTMLGrid& grid) {
    // Here a team id of 0 means the human player's team, not the whole association.
    const std::int32_t team = teamID_ != 0 ? teamID_ : core::getHumanTeamID();
    const std::int32_t scout = records::getScoutIDByTeam(team);
    // The scout is matched inside the join condition, not in WHERE, so a player whom this scout
    // has not evaluated stays on the list with null contact, power and eye.
    auto roster = core::openAssocRecordset(
        "SELECT Player.PlayerID, Player.Age, Player.PrimaryPos, Player.speed, Player.Hands, Player.arm, "
        "Player.StuffRating, Player.ControlRating, Player.VelocityRating, ScoutEvals.Contact, ScoutEvals.Power, "
        "ScoutEvals.Eye FROM (Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID) LEFT JOIN "
        "ScoutEvals ON ScoutEvals.PlayerID = Player.PlayerID AND ScoutEvals.ScoutID = " + std::to_string(scout) +
            " WHERE TeamPlayer.TeamID = " + std::to_string(team) + " ORDER BY Player.LastName COLLATE NAMES ASC",
        dao::dbOpenDynaset, 0);
    for (; !roster->IsEOF(); roster->MoveNext()) {
        const std::int32_t id = roster->get("PlayerID").toLongOrZero();
        // Descending years with TOP 1 pick the most recent record.
        auto past = core::openAssocRecordset(
            "SELECT TOP 1 * FROM PlayerAccum WHERE PlayerID = " + std::to_string(id) + " ORDER BY YearNumber DESC",
            dao::dbOpenSnapshot, 0);
        // Without a past record there is nothing to compare with, so the player is left out. The
        // recordset is closed here because the close at the end of the loop is skipped.
        if (past->IsEOF()) {
            past->Close();
            continue;
        }
        // Both values are put on the ratings scale before subtracting, so the result counts scale
        // points: 60 now against 55 before gives "+5", the reverse gives "-5", and no change gives
        // "0" without a sign. It reads the current roster row and past, so both must still be
        // open.
        auto change = [&](const char* now, const char* before) {
            const std::int32_t d = records::toRatingsScale(roster->get(now)) - records::toRatingsScale(past->get(before));
            return (d > 0 ? "+" : "") + std::to_string(d);
        };
        // styledPlayerLinkTag supplies just the opening tag; the name is escaped and the SPAN
        // closed here.
        std::vector<std::string> cells = {
            records::styledPlayerLinkTag(id, "font-size:9pt;font-family:arial", team, scout) +
                records::escapeHtml(records::player_getPlayerNameByID(id)) + "</SPAN>",
            text(roster->get("Age")),    change("Contact", "ContactRating"), change("Power", "PowerRating"),
            change("Eye", "EyeRating"),  change("speed", "speed"),           change("Hands", "Hands"),
            change("arm", "arm")};
        const bool pitcher = roster->get("PrimaryPos").toLongOrZero() == 1;
        // Other players get three empty cells instead of none, which keeps the row at eleven cells
        // to match the columns.
        for (const auto& [now, before] : {std::pair{"StuffRating", "StuffRating"}, std::pair{"ControlRating", "ControlRating"},
                                          std::pair{"VelocityRating", "VelocityRating"}})
            cells.push_back(pitcher ? change(now, before) : std::string());
        past->Close();
        addRow(grid, id, cells);
    }
    roster->Close();
}

// --- Disabled list ---

// --- Expansion draft results ---

std::string CExpDraftRepView::title() {
    return std::to_string(core::worldInfo().getLong(core::winCurrentYear)) + " Expansion Draft";
}

std::string CExpDraftRepView::description() { return "This report details the picks made in the expansion draft"; }

std::vector<std::string> CExpDraftRepView::columns() {
    return {"Round,40,0,1,1,DBField=,Left,Long", "Pos,40,0,1,1,DBField=,Left,String",
            "Player,210,0,1,1,DBField=,Left,String", "Team,150,0,1,1,DBField=,Right,String",
            "Prev Team,150,0,1,1,DBField=,Right,String"};
}

// Lists this year's expansion picks by round. The team id given to showReport does not narrow the
// query, so every club's picks appear.
void CExpDraftRepView::fillRows(CHTMLGrid& grid) {
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, RoundDrafted, TargetTeamID FROM Transactions WHERE TransactionType = ? AND YearNumber = ? "
        "ORDER BY RoundDrafted ASC",
        dao::dbOpenSnapshot, dao::dbForwardOnly,
        {Variant(kExpansionPick), Variant(core::worldInfo().getLong(core::winCurrentYear))});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        std::int32_t pos = 0;
        {
            auto p = core::openAssocRecordset("SELECT PrimaryPos FROM Player WHERE PlayerID = ?",
                                                    dao::dbOpenSnapshot, 0, {Variant(id)});
            if (!p->IsEOF()) pos = p->get("PrimaryPos").toLongOrZero();
            p->Close();
        }
        // This is the player's club at the time of the report, so it can differ from the one he
        // joined in the draft if he has moved since.
        const std::int32_t team = records::getTeamIDOfPlayer(id);
        const std::int32_t previous = rs->get("TargetTeamID").toLongOrZero();
        addRow(grid, id,
               {text(rs->get("RoundDrafted")), records::getPositionAbbrev(pos, false, 0),
                records::buildLinkablePlayerName(id, "", false, false, false, 0, false),
                team == 0 ? std::string() : records::escapeHtml(records::team_getTeamNameByID(team)),
                previous == 0 ? std::string("n/a") : records::escapeHtml(records::team_getTeamNameByID(previous))});
    }
    rs->Close();
}

std::string CDLReport::title() {
    return wholeAssociation_ ? "Disabled List Report" : records::team_getTeamNameByID(teamID_) + " - Disabled List Report";
}

std::string CDLReport::description() {
    return "This report details the player's currently on the DL as well as information regarding their injury status.";
}

// Six columns for the association, five for one club, whose name is already in the title.
std::vector<std::string> CDLReport::columns() {
    std::vector<std::string> columns;
    if (wholeAssociation_) columns.push_back("Team,150,0,1,1,DBField=,Left,String");
    for (const char* c : {"Player,210,0,1,1,DBField=,Left,String", "DL,40,0,1,1,DBField=,Right,long",
                          "DL Remaining,120,0,1,1,DBField=,Right,long", "Injury,100,0,1,1,DBField=,Center,string",
                          "Est Days Til Recovery,150,0,1,1,DBField=,Right,string"})
        columns.push_back(c);
    return columns;
}

// Lists the players with the fewest days remaining first. The injury's id comes from the Player
// table, while its description and severity come from the injuries object.
void CDLReport::fillRows(CHTMLGrid& grid) {
    const std::string sql = wholeAssociation_ ? "SELECT * FROM DisabledList ORDER BY DaysRemaining ASC"
                                              : "SELECT * FROM DisabledList WHERE TeamID = " + std::to_string(teamID_) +
                                                    " ORDER BY DaysRemaining ASC";
    auto rs = core::openAssocRecordset(sql, dao::dbOpenDynaset, dao::dbForwardOnly);
    // Taken by reference and reused for each row, so what it holds belongs to the player it was
    // last initialised with.
    auto& injuries = sim::loadsupport::injuries();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        // Stays 0 when the player has no row, and that 0 is then passed to getInjuryDescription.
        std::int32_t injury = 0;
        {
            auto p = core::openAssocRecordset("SELECT InjuryID FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
                                                    {Variant(id)});
            if (!p->IsEOF()) injury = p->get("InjuryID").toLongOrZero();
            p->Close();
        }
        // Must come before getSeverity, which takes no player and so depends on this call; leaving
        // it out would carry over the previous row's state.
        injuries.initWithPlayer(id);
        std::vector<std::string> cells;
        if (wholeAssociation_)
            cells.push_back(records::escapeHtml(records::team_getTeamNameByID(rs->get("TeamID").toLongOrZero())));
        for (const auto& c : {records::buildLinkablePlayerName(id, "", false, false, false, 0, false),
                              text(rs->get("OriginalDays")), text(rs->get("DaysRemaining")),
                              records::escapeHtml(injuries.getInjuryDescription(injury)),
                              std::to_string(injuries.getSeverity())})
            cells.push_back(c);
        addRow(grid, id, cells);
    }
    rs->Close();
}

}  // namespace corvane::ui
