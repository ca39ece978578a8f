/*
 * Fills a report page with one grid row per amateur signing found in the Transactions table, for
 * one club or for the whole association. showReport stores the scope and opens the window, which
 * calls back into DocumentComplete once the page is loaded. That sets the captions, writes the
 * grid's column block into the page, builds the grid over it and has fillRows load the data. The
 * scope decides both the column list and the cells, so the two must change together. Clicks arrive
 * through a listener that lives from DocumentComplete until releaseDocument.
 */
#include "ui/stats/draft_history_report.h"

#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "platform/base/string_builder.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/click_routing.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

constexpr std::int32_t kAmateurSigning = 11;

// The lines every report grid page writes before its columns.
constexpr const char* kGridBlockHead[] = {
    "GridHeight = 470", "GridFont = \"arial\"", "GridFontSize = \"9pt\"", "BorderColor = Transparent",
    "AlternateColors = true", "Header.ForeColor = black", "Header.BackColor = rgb(170,184,161)",
    "SortCol.ForeColor = black", "SortCol.BackColor = rgb(170,184,161)", "Row.BackColor=", "Row.ForeColor = Blue",
    "scrollbarBaseColor = RGB(88, 89, 168)", "AllowSelect = false", "DIVHeader = DivHeadBatter",
    "DIVBody = DivBodyBatter"};

// Builds the opening DIV tag whose attributes describe the grid: the shared settings, then Col1,
// Col2 and so on. The closing > is written only after the last column, so the list must not be
// empty.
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

// Null and empty values become an empty string here, so a missing year or round leaves a blank
// cell.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

}  // namespace

std::string CAmmyDraftHistReport::DocName() { return modGlobals::g().programFolder + "/html/rep_container.html"; }

// Both scope fields must be set before init, because DocumentComplete reads them while init is
// still running; the window is modal and init returns only when it has closed.
void CAmmyDraftHistReport::showReport(std::int32_t teamID) {
    teamID_ = teamID;
    wholeAssociation_ = teamID == 0;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

// The listener captures this object, so it is stopped before the document is let go. Exchanging
// the handle for 0 makes a second call harmless.
void CAmmyDraftHistReport::releaseDocument() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    grid_.reset();
    moDoc_.reset();
}

void CAmmyDraftHistReport::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto report = moDoc_->all("ReportData").item(0);
    const std::string title = wholeAssociation_ ? "Association Amateur Draft History"
                                                : modGlobals::team_getTeamNameByID(teamID_) + " - Amateur Draft History";
    for (const char* id : {"Caption1", "Caption2"})
        if (auto el = moDoc_->getElementById(id)) el->setInnerText(title);
    if (auto el = moDoc_->getElementById("Verbiage"))
        el->setInnerText(wholeAssociation_ ? "This report details the picks made by all teams in past amateur drafts."
                                           : "This report details the picks made by this team in all past amateur drafts.");
    std::vector<std::string> columns = {"Year,50,0,1,1,DBField=,Left,Long"};
    if (wholeAssociation_) columns.push_back("Team,150,0,1,1,DBField=,Left,String");
    for (const char* c : {"Round,40,0,1,1,DBField=,Left,Long", "Pos,40,0,1,1,DBField=,Left,String",
                          "Player,210,0,1,1,DBField=,Left,String", "Current Team,150,0,1,1,DBField=,Right,String"})
        columns.push_back(c);
    // The last column gives up 100 units when the Team column is present. The widths then total
    // 790 for the association and 740 for one club.
    columns.push_back(std::string("Major League Career Stats,") + (wholeAssociation_ ? "150" : "250") +
                      ",0,1,1,DBField=,Right,String");
    // Without the ReportData element there is nowhere to put a grid, so the page keeps its
    // captions and no query is run.
    if (!report) return;
    report->setInnerHTML(gridBlock(columns));
    grid_ = std::make_shared<CHTMLGrid>();
    // The grid attaches to the RepGrid element, which exists only once the block above has been
    // written into the page.
    grid_->init(moDoc_, moDoc_->getElementById("RepGrid"), true);
    fillRows();
    report->style().set("display", "");
}

// Runs two further queries for each transaction, one for the player's present state and one for
// his career line, then adds the row. Needs grid_ and moDoc_ set. The grid is redrawn once, after
// the last row.
void CAmmyDraftHistReport::fillRows() {
    modHTML::showBusyMessageIn(*moDoc_, "");
    const std::string sql =
        wholeAssociation_
            ? "SELECT * FROM Transactions WHERE TransactionType = " + std::to_string(kAmateurSigning) + " ORDER BY Sequence ASC"
            : "SELECT * FROM Transactions WHERE SourceTeamID = " + std::to_string(teamID_) +
                  " AND TransactionType = " + std::to_string(kAmateurSigning) + " ORDER BY Sequence ASC";
    auto rs = modGlobals::openAssocRecordset(sql, dao::dbOpenDynaset, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        // These defaults stand when the Player table has no row for the id: he counts as not
        // retired and his club, if he has one, is labelled minors.
        std::int32_t pos = 0, level = 0;
        bool retired = false;
        {
            auto p = modGlobals::openAssocRecordset("SELECT PrimaryPos, Retired, PlayLevel FROM Player WHERE PlayerID = ?",
                                                    dao::dbOpenSnapshot, 0, {Variant(id)});
            if (!p->IsEOF()) {
                pos = p->get("PrimaryPos").toLongOrZero();
                retired = p->get("Retired").toBool();
                level = p->get("PlayLevel").toLongOrZero();
            }
            p->Close();
        }
        // Stays "n/a" for a player without career totals at level 2, the level labelled "(Majors)"
        // below.
        std::string career = "n/a";
        auto c = modGlobals::openAssocRecordset("SELECT * FROM CareerTotals WHERE PlayerID = " + std::to_string(id) +
                                                    " AND PlayLevel = 2",
                                                dao::dbOpenDynaset, 0);
        if (!c->IsEOF()) {
            auto real = [&](const char* col) { return c->get(col).isNull() ? 0.0 : c->get(col).toDouble(); };
            auto whole = [&](const char* col) { return std::to_string(c->get(col).toLongOrZero()); };
            // Position 1 is the pitcher: an ERA of 3.5 with 12 wins and 8 losses reads "3.50
            // (12-8)". Others get average, home runs and rbi, separated by spaces. Null figures
            // count as zero.
            career = pos == 1 ? modGlobals::formatFixed(real("P_ERA"), 2) + " (" + whole("Wins") + "-" + whole("Losses") + ")"
                              : modGlobals::formatFixed(real("B_AVG"), 3, false) + " " + whole("B_HR") + " " + whole("rbi");
        }
        c->Close();
        std::string current = "Retired";
        if (!retired) {
            const std::int32_t team = modGlobals::getTeamIDOfPlayer(id);
            current = team == 0 ? "Free Agent"
                                : modGlobals::team_getTeamNameByID(team) + (level == 2 ? " (Majors)" : " (Minors)");
        }
        std::vector<Variant> cells;
        // Each column takes two entries in the row, its content and an empty string, so the
        // association's seven columns make 14 entries and a single club's six make 12.
        auto cell = [&](const std::string& content) {
            cells.emplace_back(content);
            cells.emplace_back(std::string());
        };
        cell(text(rs->get("YearNumber")));
        if (wholeAssociation_)
            cell(modHTML::escapeHtml(modGlobals::team_getTeamNameByID(rs->get("SourceTeamID").toLongOrZero())));
        cell(text(rs->get("RoundDrafted")));
        cell(modGlobals::getPositionAbbrev(pos, false, 0));
        cell(modGlobals::buildLinkablePlayerName(id, "", false, false, false, 0, false));
        // Cells hold markup, as the player link does, so plain names are escaped first.
        cell(modHTML::escapeHtml(current));
        cell(career);
        std::string none;
        grid_->addRow("", id, none, cells);
    }
    rs->Close();
    grid_->refreshDisplay();
    modHTML::hideBusyMessageIn(moDoc_.get());
}

void CAmmyDraftHistReport::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    if (corvane::upperAscii(e.srcElement->id()) == "OKSELECT") {
        if (window_) window_->closeWindow();
        return;
    }
    // A click may land on an element nested inside the link, so the search climbs through the
    // parents until one carries a player link with a positive id. The first match ends the search,
    // even when no player window is registered to open.
    for (auto node = e.srcElement; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            if (modGlobals::viewTargets().newPlayerDataWindow)
                modGlobals::handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return;
        }
    }
}

}  // namespace corvane::ui
