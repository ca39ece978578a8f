// The statistics page's miscellaneous reports: the clubs' money and
// salaries (with finances), the clubs' ages, and the opener of the
// association's amateur draft history.
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "platform/base/string_builder.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/busy_message.h"
#include "ui/stats/stats_page.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Four reports are written as HTML into the ReportsOutput element, which the reports shown here
// empty first and do nothing without. buildReportsSelect draws the list of choices, and showReport
// turns a report number into the matching method under a busy message. The money and age reports
// collect a row per club in a temporary work table, because their figures must exist before they
// can be sorted. The salary report needs no such table: its SQL already returns players in display
// order.
constexpr const char* kReportHead =
    "<TABLE cellpadding=1 width=100% style='font-size:9pt'><TR style='color:black;background-color:rgb(170,184,161)'>";

// The callers count from 0 and increment before the call, so the first row is number 1 and gets
// the tinted background, the second is white, and so on.
std::string reportRow(std::int32_t n) {
    return n % 2 == 1 ? "<TR style='background-color:rgb(239,239,231);color:black'>"
                      : "<TR style='background-color:white;color:black'>";
}
// A null or empty column counts as 0, so a player without a value for contract years is listed
// with 0 years remaining.
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
// An age of a level the club has nobody at: shown as a dash.
std::string ageText(const Variant& v, int decimals) {
    // SQL averages over no rows come back null, and printing that as 0 would read as a real age.
    // With two decimals, 27.456 becomes 27.46.
    return v.isNull() || v.isEmpty() ? "-" : records::formatFixed(v.toDouble(), decimals);
}

}  // namespace

// The two money reports are offered only when the world has finances switched on; otherwise the
// list holds just reports 3 and 4. The ReportID values must match the cases in showReport.
void CStatsHTMLHandler::buildReportsSelect() {
    std::string html = "<SELECT ID=Reports style='width:250px;'>";
    if (core::worldInfo().getBool(core::winFinances))
        html += "<option ReportID=1 selected>Team Financials</option><option ReportID=2>Player Salaries</option>";
    html += "<option ReportID=3>Team Ages</option><option ReportID=4>Association Amateur Draft History</option>";
    html += "</SELECT>";
    if (auto container = moDoc_->getElementById("MiscReportsContainer")) container->setInnerHTML(html);
    // This lookup has to follow setInnerHTML, since the Reports element is created by that markup.
    // A rebuild replaces the element, so the member is fetched anew.
    moReports_ = moDoc_->getElementById("Reports");
}

void CStatsHTMLHandler::showReport(std::int32_t reportID) {
    ui::showBusyMessage(true, "Loading Report...", false, false);
    switch (reportID) {
        case 1:
            showTeamFinancials();
            break;
        case 2:
            showPlayerSalaries();
            break;
        case 3:
            showTeamAges();
            break;
        case 4:
            showAmateurDraftHistory();
            break;
        default:
            break;
    }
    // Recorded after the report has been drawn. A number outside 1 to 4 draws nothing but is still
    // stored here.
    currentReportID_ = reportID;
    ui::hideBusyMessage(true);
}

void CStatsHTMLHandler::showTeamFinancials() {
    auto output = moDoc_->getElementById("ReportsOutput");
    if (!output) return;
    output->setInnerHTML("");
    // Budget, payroll and free money come from CTeamFinancialState, not from a column of the Team
    // query, so SQL cannot order the clubs by them directly. The work table makes the figures
    // sortable.
    core::CWorkTableWrapper work;
    // The order of these names is the order in which addRow takes its values. FranchisePoints
    // holds the Budget() figure, which the report heads as Total Finances.
    for (const char* column : {"TeamID", "FranchisePoints", "PlayerSalaries", "Available"}) work.addColumn(column, "long", true);
    work.createTable();
    auto teams = core::openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenDynaset, dao::dbForwardOnly);
    for (; !teams->IsEOF(); teams->MoveNext()) {
        const std::int32_t id = teams->get("TeamID").toLongOrZero();
        money::CTeamFinancialState state;
        state.init(id, 0);
        // The amounts are cast to 32-bit whole numbers to fit the long columns declared above, so
        // any fraction is dropped.
        work.addRow({Variant(id), Variant(static_cast<std::int32_t>(state.Budget())),
                     Variant(static_cast<std::int32_t>(state.Payroll())),
                     Variant(static_cast<std::int32_t>(state.FreeMoney()))});
    }
    teams->Close();
    // The club with the highest payroll comes first.
    auto rs = work.selectRows("PlayerSalaries", "DESC", "");
    CString out;
    out.init(65536);
    // kReportHead opens both the table and its heading row, so the text added here must close that
    // row. The std::string wrapper is needed because two character pointers cannot be joined with
    // +.
    out.append(std::string(kReportHead) +
               "<TD align=center>Team</TD><TD align=center>Total Finances</TD><TD align=center>Player Salaries</TD>"
               "<TD align=center>Available Finances</TD></TR>");
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        out.append(reportRow(++n) + "<TD>" +
                   records::buildLinkableTeamName(rs->get("TeamID").toLongOrZero(), "color:blue;text-decoration:underline") +
                   "</TD>");
        // These columns must stay in the order of the headings: total, salaries, available.
        for (const char* column : {"FranchisePoints", "PlayerSalaries", "Available"})
            out.append("<TD align=right>" + records::formatMoney(rs->get(column)) + "</TD>");
        out.append("</TR>");
    }
    rs->Close();
    out.append("</TABLE>");
    output->setInnerHTML(out.text());
}

// Rows are written straight from the recordset, so the ORDER BY of the query alone decides their
// order. The inner join to Player supplies the age and leaves out roster entries that have no
// Player row.
void CStatsHTMLHandler::showPlayerSalaries() {
    auto output = moDoc_->getElementById("ReportsOutput");
    if (!output) return;
    output->setInnerHTML("");
    // Every club's rostered players with their contracts, the highest salary first.
    auto rs = core::openAssocRecordset(
        "SELECT RostersAndSalsByTeam.PlayerID, Player.Age, RostersAndSalsByTeam.PrimaryPos, "
        "RostersAndSalsByTeam.SecondaryPos, RostersAndSalsByTeam.ContractSalary, "
        "RostersAndSalsByTeam.ContractYearsRemaining FROM RostersAndSalsByTeam INNER JOIN Player ON Player.PlayerID = "
        "RostersAndSalsByTeam.PlayerID ORDER BY RostersAndSalsByTeam.ContractSalary DESC",
        dao::dbOpenDynaset, dao::dbForwardOnly);
    CString out;
    out.init(65536);
    out.append(std::string(kReportHead) +
               "<TD>Player</TD><TD>Age</TD><TD>Pos</TD><TD>Team</TD><TD>Salary</TD><TD>Yrs Remaining</TD></TR>");
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        const std::int32_t secondary = rs->get("SecondaryPos").toLongOrZero();
        const std::int32_t team = records::getTeamIDOfPlayer(id);
        // A secondary position is added after a slash only when its code is above 0. A team number
        // of 0 from the lookup means the player belongs to no club, and the cell then reads Free
        // Agent instead of a link.
        out.append(reportRow(++n) + "<TD>" +
                   records::buildLinkablePlayerName(id, "font-size:8pt", false, false, false, 0, false) + "</TD><TD>" +
                   std::to_string(rs->get("Age").toLongOrZero()) + "</TD><TD>" +
                   records::getPositionAbbrev(rs->get("PrimaryPos").toLongOrZero(), false, 0) +
                   (secondary > 0 ? "/" + records::getPositionAbbrev(secondary, false, 0) : std::string()) + "</TD>" +
                   (team != 0 ? "<TD align=left>" + records::buildLinkableTeamName(team, "font-size:8pt") + "</TD>"
                              : std::string("<TD align=left>Free Agent</TD>")) +
                   "<TD align=Right>" + records::formatMoney(rs->get("ContractSalary")) + "</TD><TD align=Right>" +
                   records::formatFixed(real(rs->get("ContractYearsRemaining")), 0) + "</TD></TR>");
    }
    rs->Close();
    out.append("</TABLE>");
    output->setInnerHTML(out.text());
}

void CStatsHTMLHandler::showTeamAges() {
    auto output = moDoc_->getElementById("ReportsOutput");
    if (!output) return;
    output->setInnerHTML("");
    // The club ages come from two queries per club, so they are stored here first and then sorted
    // as one set.
    core::CWorkTableWrapper work;
    work.addColumn("TeamID", "long", true);
    // Averages need a double column; the oldest and youngest ages are whole numbers and use long.
    work.addColumn("AgeMaj", "double", true);
    work.addColumn("AgeMin", "double", true);
    for (const char* column : {"OldMaj", "YoungMaj", "OldMin", "YoungMin"}) work.addColumn(column, "long", true);
    work.createTable();
    const std::int32_t teams = core::worldInfo().getLong(core::winNumTeamsInLeague);
    // Clubs are visited by number, which relies on team IDs running from 1 up to and including the
    // league's team count.
    for (std::int32_t id = 1; id <= teams; ++id) {
        // The level text is appended directly after the team number, so it must begin with a space
        // and continue the WHERE clause.
        auto ages = [&](const char* level) {
            auto rs = core::openAssocRecordset(
                "SELECT AVG(Age), MAX(Age), MIN(Age) FROM Player INNER Join TeamPlayer ON Player.PlayerID = "
                "TeamPlayer.PlayerID WHERE TeamID = " + std::to_string(id) + level,
                dao::dbOpenDynaset, 0);
            // The values are read by position: average, oldest, youngest. An aggregate without
            // GROUP BY returns one row even when no player matches, so no end-of-set test is
            // needed; the values are then null.
            std::vector<Variant> v = {rs->getValue(0), rs->getValue(1), rs->getValue(2)};
            rs->Close();
            return v;
        };
        const auto minors = ages(" AND PlayLevel <> 2");
        const auto majors = ages(" AND PlayLevel = 2");
        // The order follows the addColumn calls: both averages first, then the major league
        // extremes, then the minor league ones.
        work.addRow({Variant(id), majors[0], minors[0], majors[1], majors[2], minors[1], minors[2]});
    }
    auto rs = work.selectRows("AgeMaj", "DESC", "");
    CString out;
    out.init(65536);
    out.append(std::string(kReportHead) +
               "<TD>Team</TD><TD>Major League Avg Age</TD><TD>Oldest</TD><TD>Youngest</TD><TD>Minor League Avg Age</TD>"
               "<TD>Oldest</TD><TD>Youngest</TD></TR>");
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        out.append(reportRow(++n) + "<TD>" +
                   records::buildLinkableTeamName(rs->get("TeamID").toLongOrZero(), "color:blue;text-decoration:underline") +
                   "</TD>");
        // The display order differs from the work table's, grouping the three major league figures
        // before the three minor league ones to match the headings. The number beside each name is
        // its count of decimals.
        const std::pair<const char*, int> cells[] = {{"AgeMaj", 2}, {"OldMaj", 0}, {"YoungMaj", 0},
                                                     {"AgeMin", 2}, {"OldMin", 0}, {"YoungMin", 0}};
        for (const auto& [column, decimals] : cells) out.append("<TD>" + ageText(rs->get(column), decimals) + "</TD>");
        out.append("</TR>");
    }
    rs->Close();
    out.append("</TABLE>");
    output->setInnerHTML(out.text());
}

}  // namespace corvane::ui
