/*
 * Runs the league statistics page: leader boards written as HTML tables, sortable player grids,
 * team totals and the way into the report windows. DocumentComplete sets the season, finds the
 * page's elements and draws both boards; later clicks and list changes set currentView_,
 * currentYear_, batCategory_ or pitCategory_, and the refresh methods redraw from those fields. A
 * board is built in steps: a qualification clause, sourceTable to pick the table and narrow the
 * clause, a query, then writeBoard with a row writer that takes its cells from a static category
 * table. currentYear_ is a season, 0 for single seasons of every year, or -1 for career totals.
 */
#include "ui/stats/stats_page.h"

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "ui/framework/choice_markup.h"
#include "core/random2.h"
#include "core/user_options.h"
#include "core/world_info.h"
#include "platform/base/string_builder.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/view_targets.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/home_values.h"
#include "ui/stats/league_reports.h"
#include "ui/stats/export_dialog.h"
#include "ui/widgets/stats_grids.h"
#include "ui/framework/view_openers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Cap on the batting board's rows; the pitching board passes 0 and has no cap. The truncation row
// in writeBoard spells out 250 in its text, so the two have to change together.
constexpr int kMaxLeaders = 250;
// Opens the copies of the header inside a board. The top header and the truncation row in
// writeBoard write the same background themselves, so a new colour belongs in all three.
constexpr const char* kHeaderRow = "<TR style='color:black;background-color:rgb(170,184,161)'>";

std::string num(long long v) { return std::to_string(v); }
// A null or empty value counts as 0, so the sums and quotients built on this never meet a null.
double real(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}
long long count(const dao::Recordset& rs, const char* column) { return static_cast<long long>(real(rs, column)); }
// Unlike count, a null gives an empty cell instead of 0, so a missing figure looks different from
// a real zero. A fraction is cut, not rounded: 12.9 shows as 12.
std::string plain(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? std::string() : num(static_cast<long long>(v.toDouble()));
}
std::string rate(double v) { return records::formatFixed(v, 3, false); }
std::string rateOf(const dao::Recordset& rs, const char* column) { return rate(real(rs, column)); }
std::string ratio(double v) { return records::formatFixed(v, 2, false); }

// `bold` counts from the first label, after RANK and NAME, and has to point at the cell the row
// writer makes bold: 1 for P_Loss, 0 for the other categories. Labels go in as raw HTML.
std::string headerCells(const std::vector<const char*>& labels, std::size_t bold, bool eraRight = false) {
    std::string html = "<TD>RANK</TD><TD>NAME</TD>";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i == bold) html += eraRight ? "<TD align=right style='font-weight:bold'>" : "<TD style='font-weight:bold'>";
        else html += "<TD>";
        html += labels[i];
        html += "</TD>";
    }
    return html;
}

using Cells = std::function<std::vector<std::string>(const dao::Recordset&)>;
// The labels in the header and the strings from `cells` pair up by position alone. A figure added
// to one and not the other puts the later columns under the wrong headings.
struct Category {
    std::string header;
    Cells cells;
};

// Summed from three columns, 500 + 60 + 5 giving 565, while the qualification clause tests the
// stored B_PA column instead.
long long tpa(const dao::Recordset& rs) { return count(rs, "B_AB") + count(rs, "B_BB") + count(rs, "SAC"); }
// The double numerator makes this a real division: 500 at-bats over 40 home runs give 12.5. A zero
// divisor shows "-" and nothing is divided.
std::string per(double numerator, long long divisor) { return divisor == 0 ? "-" : ratio(numerator / divisor); }

// Keyed by the id of the heading element chosen on the page. The lambda runs once, on the first
// call, and the table then lasts as long as the program, so the reference and iterators into it
// stay valid.
const std::map<std::string, Category>& battingCategories() {
    static const std::map<std::string, Category> table = [] {
        std::map<std::string, Category> t;
        t["B_Avg"] = {headerCells({"AVG", "AB", "H", "HR", "RBI", "BB", "SO", "OBP", "SLG"}, 0), [](const dao::Recordset& r) {
                          return std::vector<std::string>{rateOf(r, "B_AVG"), plain(r, "B_AB"), plain(r, "B_Hits"),
                                                          plain(r, "B_HR"), plain(r, "RBI"), plain(r, "B_BB"),
                                                          plain(r, "B_K"), rateOf(r, "B_OBP"), rateOf(r, "B_Slug")};
                      }};
        t["B_HR"] = {headerCells({"HR", "RBI", "AVG", "AB/HR", "PA/HR", "BB", "SO", "OBP"}, 0), [](const dao::Recordset& r) {
                         // Zero or missing home runs turn both quotients into "-"; 40 of them in
                         // 520 at-bats give 13.
                         const long long hr = count(r, "B_HR");
                         return std::vector<std::string>{plain(r, "B_HR"), plain(r, "RBI"), rateOf(r, "B_AVG"),
                                                         per(count(r, "B_AB"), hr), per(tpa(r), hr), plain(r, "B_BB"),
                                                         plain(r, "B_K"), rateOf(r, "B_OBP")};
                     }};
        t["B_RBI"] = {headerCells({"RBI", "AVG", "HR", "AB", "AB/BI", "PA/BI", "OBP", "SLG"}, 0), [](const dao::Recordset& r) {
                          const long long rbi = count(r, "RBI");
                          return std::vector<std::string>{plain(r, "RBI"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                          plain(r, "B_AB"), per(count(r, "B_AB"), rbi), per(tpa(r), rbi),
                                                          rateOf(r, "B_OBP"), rateOf(r, "B_Slug")};
                      }};
        t["B_Runs"] = {headerCells({"R", "AVG", "HR", "RBI", "OBP", "SLG"}, 0), [](const dao::Recordset& r) {
                           return std::vector<std::string>{plain(r, "R"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                           plain(r, "RBI"), rateOf(r, "B_OBP"), rateOf(r, "B_Slug")};
                       }};
        t["B_Hits"] = {headerCells({"H", "AVG", "AB"}, 0), [](const dao::Recordset& r) {
                           return std::vector<std::string>{plain(r, "B_Hits"), rateOf(r, "B_AVG"), plain(r, "B_AB")};
                       }};
        t["B_Doubles"] = {headerCells({"2B", "AVG", "AB", "H"}, 0), [](const dao::Recordset& r) {
                              return std::vector<std::string>{plain(r, "B_2B"), rateOf(r, "B_AVG"), plain(r, "B_AB"),
                                                              plain(r, "B_Hits")};
                          }};
        t["B_Triples"] = {headerCells({"3B", "AVG", "AB", "H"}, 0), [](const dao::Recordset& r) {
                              return std::vector<std::string>{plain(r, "B_3B"), rateOf(r, "B_AVG"), plain(r, "B_AB"),
                                                              plain(r, "B_Hits")};
                          }};
        t["B_SB"] = {headerCells({"SB", "CS", "PCT", "OBP"}, 0), [](const dao::Recordset& r) {
                         const long long sb = count(r, "SB");
                         const long long cs = count(r, "CS");
                         // With no steals the share is a fixed .000, which also avoids 0 / (0 + 0)
                         // for a runner without attempts. The cast matters: 30 steals and 10 times
                         // caught give 0.75, where whole numbers would give 0.
                         return std::vector<std::string>{plain(r, "SB"), plain(r, "CS"),
                                                         sb == 0 ? ".000" : rate(static_cast<double>(sb) / (sb + cs)),
                                                         rateOf(r, "B_OBP")};
                     }};
        t["B_BB"] = {headerCells({"BB", "AVG", "HR", "RBI", "TPA", "IBB", "OBP"}, 0), [](const dao::Recordset& r) {
                         return std::vector<std::string>{plain(r, "B_BB"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                         plain(r, "RBI"), num(tpa(r)), "x", rateOf(r, "B_OBP")};
                     }};
        t["B_K"] = {headerCells({"SO", "AVG", "HR", "RBI", "AB", "AB/SO"}, 0), [](const dao::Recordset& r) {
                        return std::vector<std::string>{plain(r, "B_K"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                        plain(r, "RBI"), plain(r, "B_AB"),
                                                        per(count(r, "B_AB"), count(r, "B_K"))};
                    }};
        t["B_GIDP"] = {headerCells({"GIDP", "AVG", "HR", "RBI", "AB"}, 0), [](const dao::Recordset& r) {
                           return std::vector<std::string>{plain(r, "B_DP_Hit"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                           plain(r, "RBI"), plain(r, "B_AB")};
                       }};
        t["B_Slug"] = {headerCells({"SLG", "AVG", "HR", "RBI", "AB", "TB", "OBP", "OPS"}, 0), [](const dao::Recordset& r) {
                           return std::vector<std::string>{rateOf(r, "B_Slug"), rateOf(r, "B_AVG"), plain(r, "B_HR"),
                                                           plain(r, "RBI"), plain(r, "B_AB"), plain(r, "B_TB"),
                                                           rateOf(r, "B_OBP"), rateOf(r, "B_OPS")};
                       }};
        t["B_OBP"] = {headerCells({"OBP", "AVG", "R", "TPA", "H", "BB", "SLG", "OPS"}, 0), [](const dao::Recordset& r) {
                          return std::vector<std::string>{rateOf(r, "B_OBP"), rateOf(r, "B_AVG"), plain(r, "R"),
                                                          num(tpa(r)), plain(r, "B_Hits"), plain(r, "B_BB"),
                                                          rateOf(r, "B_Slug"), rateOf(r, "B_OPS")};
                      }};
        t["B_OPS"] = {headerCells({"OPS", "AVG", "RBI", "AB", "H", "BB", "TB", "OBP", "SLG"}, 0),
                      [](const dao::Recordset& r) {
                          return std::vector<std::string>{rateOf(r, "B_OPS"), rateOf(r, "B_AVG"), plain(r, "RBI"),
                                                          plain(r, "B_AB"), plain(r, "B_Hits"), plain(r, "B_BB"),
                                                          plain(r, "B_TB"), rateOf(r, "B_OBP"), rateOf(r, "B_Slug")};
                      }};
        return t;
    }();
    return table;
}

// Innings as a number the way the boards divide by it: "200.2" is 200.2.
double inningsNumber(const std::string& ip) { return std::atof(ip.c_str()); }
std::string era(const dao::Recordset& r) { return records::formatFixed(real(r, "P_ERA"), 2); }
// 3000 pitches in "200.1" innings are 3000 / 200.1, shown as 14.993. Innings of 0 show "-", and so
// does text that is no number, since atof turns it into 0.
std::string pitchesPerInning(const dao::Recordset& r, double innings) {
    if (innings <= 0) return "-";
    return records::formatFixed(real(r, "P_NumPitches") / innings, 3, false, true);
}
// The innings are turned into nines first: one walk in "0.2" innings is 1 / (0.2 / 9), shown as
// 45.00. A count of zero shows "-" too, so a dash does not by itself mean that there were no
// innings.
std::string perNine(const dao::Recordset& r, const char* column, double innings) {
    const double v = real(r, column);
    const double nine = innings / 9;
    if (v <= 0 || nine <= 0) return "-";
    return records::formatFixed(v / nine, 2, false);
}
// Both counts must be above zero: a pitcher with strikeouts and no walks shows "-", as does one
// with walks and no strikeouts.
std::string soPerWalk(const dao::Recordset& r) {
    const double k = real(r, "P_K");
    const double bb = real(r, "P_BB");
    return k > 0 && bb > 0 ? records::formatFixed(k / bb, 2, false, true) : "-";
}

using PitchCells = std::function<std::vector<std::string>(const dao::Recordset&, const std::string& ip)>;
// The cell functions also take the innings as text, since the row itself holds outs. The same text
// is shown and read back as the divisor of the rates, so the two agree on the page.
struct PitchCategory {
    std::string header;
    PitchCells cells;
};

// Built once like the batting table, but read from two places: renderPitchingLeaders takes the
// header, pitchingLeaderCells the figures.
const std::map<std::string, PitchCategory>& pitchingCategories() {
    static const std::map<std::string, PitchCategory> table = [] {
        std::map<std::string, PitchCategory> t;
        using R = const dao::Recordset&;
        using S = const std::string&;
        t["P_ERA"] = {headerCells({"ERA", "W", "L", "IP", "G", "GS", "ER", "R"}, 0, true), [](R r, S ip) {
                          return std::vector<std::string>{era(r), plain(r, "Wins"), plain(r, "Losses"), ip,
                                                          plain(r, "P_Appearances"), plain(r, "GS"), plain(r, "ER"),
                                                          plain(r, "P_R")};
                      }};
        t["P_Wins"] = {headerCells({"W", "L", "ERA", "IP", "H", "SO", "Run Suppt"}, 0), [](R r, S ip) {
                           return std::vector<std::string>{plain(r, "Wins"), plain(r, "Losses"), era(r), ip,
                                                           plain(r, "P_Hits"), plain(r, "P_K"), plain(r, "P_RunSupport")};
                       }};
        // The figures and their order are those of P_Wins; only the bold heading moves to L.
        // renderPitchingLeaders tests for this key to make the second cell bold, so the key, the
        // label order and that test belong together.
        t["P_Loss"] = {headerCells({"W", "L", "ERA", "IP", "H", "SO", "Run Suppt"}, 1), [](R r, S ip) {
                           return std::vector<std::string>{plain(r, "Wins"), plain(r, "Losses"), era(r), ip,
                                                           plain(r, "P_Hits"), plain(r, "P_K"), plain(r, "P_RunSupport")};
                       }};
        // SvOp is saves plus blown saves, 30 and 5 giving 35. A null in either counts as 0 in the
        // sum though its own cell stays empty.
        t["P_Saves"] = {headerCells({"Svs", "BlSv", "SvOp", "Hld", "W", "L", "ERA"}, 0), [](R r, S) {
                            return std::vector<std::string>{plain(r, "Saves"), plain(r, "BlownSaves"),
                                                            num(count(r, "Saves") + count(r, "BlownSaves")),
                                                            plain(r, "Holds"), plain(r, "Wins"), plain(r, "Losses"), era(r)};
                        }};
        t["P_IP"] = {headerCells({"IP", "App", "GS", "CG", "#Pit", "#Pit/IP"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{ip, plain(r, "P_Appearances"), plain(r, "GS"), plain(r, "CG"),
                                                         plain(r, "P_NumPitches"), pitchesPerInning(r, inningsNumber(ip))};
                     }};
        t["P_Appearances"] = {headerCells({"App", "IP", "Svs", "W", "L", "ERA"}, 0), [](R r, S ip) {
                                  return std::vector<std::string>{plain(r, "P_Appearances"), ip, plain(r, "Saves"),
                                                                  plain(r, "Wins"), plain(r, "Losses"), era(r)};
                              }};
        t["P_GS"] = {headerCells({"GS", "IP", "CG", "ShO", "W", "L", "ERA"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{plain(r, "GS"), ip, plain(r, "CG"), plain(r, "SHO"),
                                                         plain(r, "Wins"), plain(r, "Losses"), era(r)};
                     }};
        t["P_CG"] = {headerCells({"CG", "GS", "IP", "#Pit", "#Pit/IP"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{plain(r, "CG"), plain(r, "GS"), ip, plain(r, "P_NumPitches"),
                                                         pitchesPerInning(r, inningsNumber(ip))};
                     }};
        t["P_SHO"] = {headerCells({"ShO", "GS", "CG", "W", "L", "ERA"}, 0), [](R r, S) {
                          return std::vector<std::string>{plain(r, "SHO"), plain(r, "GS"), plain(r, "CG"),
                                                          plain(r, "Wins"), plain(r, "Losses"), era(r)};
                      }};
        t["P_K"] = {headerCells({"SO", "IP", "BB", "SO/9", "SO/BB"}, 0), [](R r, S ip) {
                        return std::vector<std::string>{plain(r, "P_K"), ip, plain(r, "P_BB"),
                                                        perNine(r, "P_K", inningsNumber(ip)), soPerWalk(r)};
                    }};
        t["P_BB"] = {headerCells({"BB", "IP", "SO", "BB/9", "SO/BB"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{plain(r, "P_BB"), ip, plain(r, "P_K"),
                                                         perNine(r, "P_BB", inningsNumber(ip)), soPerWalk(r)};
                     }};
        t["P_WP"] = {headerCells({"WP", "IP", "BB", "K", "SO/BB"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{plain(r, "P_WP"), ip, plain(r, "P_BB"), plain(r, "P_K"),
                                                         soPerWalk(r)};
                     }};
        t["P_HR"] = {headerCells({"HR", "IP", "W", "L", "ERA"}, 0), [](R r, S ip) {
                         return std::vector<std::string>{plain(r, "P_HR"), ip, plain(r, "Wins"), plain(r, "Losses"),
                                                         era(r)};
                     }};
        t["P_RS"] = {headerCells({"Run Suppt.", "W", "L", "ERA"}, 0), [](R r, S) {
                         return std::vector<std::string>{plain(r, "P_RunSupport"), plain(r, "Wins"), plain(r, "Losses"),
                                                         era(r)};
                     }};
        return t;
    }();
    return table;
}

// The shading follows the rank: odd rows are tinted, even rows white. Header copies between the
// rows therefore do not disturb the alternation.
std::string rowOpen(std::int32_t rank, bool bold) {
    const char* back = rank % 2 == 1 ? "rgb(239,239,231)" : "white";
    return std::string("<TR style='background-color:") + back + ";color:black" + (bold ? ";font-weight:bold" : "") +
           "'>";
}

// Text of a number written into SQL (a point as separator).
std::string sqlNumber(double v) {
    // Fifteen digits drop the binary tail of a product, so 3.1 * 162 enters the query as 502.2.
    // The buffer has room for those digits with sign, point and exponent.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

// Writes cell boundaries between the values only. The caller opens the first cell, in the style it
// wants, and closes the last one; an empty list gives an empty string.
std::string joinCells(const std::vector<std::string>& cells) {
    std::string joined;
    for (std::size_t i = 0; i < cells.size(); ++i) joined += (i ? "</TD><TD>" : "") + cells[i];
    return joined;
}

// A leaders board: the header, one row a player of the query with its rank
// (bold for a player of a human owner's club, now), the truncation after
// `limit` rows (0: none) and a copy of the header after every 21st rank.
// The row writer writes the name and figure cells.
using RowWriter = std::function<void(const dao::Recordset&, std::int32_t playerID, std::int32_t teamID, CString& out)>;
// The rank is the row's place in the query's result, so tied players get successive ranks and the
// ORDER BY alone decides between them. The query has to return PlayerID. The row writer appends
// straight to `out`, between the rank cell and the end of the row.
std::string writeBoard(const std::string& sql, const char* width, const std::string& header, int limit,
                       const RowWriter& writeRow) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenDynaset, dao::dbForwardOnly);
    CString out;
    out.init(65536);
    out.append(std::string("<TABLE class=stats cellpadding=1 width=") + width +
               " style='font-size:9pt'><TR style='text-align:center;color:black;background-color:rgb(170,184,161)'>" +
               header + "</TR>");
    std::int32_t rank = 1;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Tested before a row is written and only while another row is waiting: a result of
        // exactly 250 rows gets no truncation line, one of 251 does.
        if (limit > 0 && rank > limit) {
            out.append("<TR style='background-color:rgb(170,184,161);color:black'>");
            out.append("<TD colspan=99>List truncated at 250 entries...</TD>");
            break;
        }
        const std::int32_t id = rs->get("PlayerID").toLongOrZero();
        // This is the player's present club, on boards of past seasons too. It decides the bold
        // row and is the club that the pitching board names.
        const std::int32_t team = records::getTeamIDOfPlayer(id);
        out.append(rowOpen(rank, roster::isHumanOwned(team)) + "<TD>" + num(rank) + "</TD>");
        writeRow(*rs, id, team, out);
        out.append("</TR>");
        ++rank;
        // The test sees the rank of the next row, so the first copy follows the row ranked 20 and
        // the second the row ranked 41. A board of exactly 20 rows ends with a copy.
        if (rank % 21 == 0) out.append(std::string(kHeaderRow) + header + "</TR>");
    }
    out.append("</TABLE>");
    rs->Close();
    return out.text();
}

// customItemClick recovers the element id from `attributes` by skipping its first three
// characters, so each text has to begin with ID= and end in exactly one blank.
struct MenuItem {
    const char* caption;
    const char* attributes;
};
// An entry's place is its view number, counted from 1. Views 1 to 6 have their pane at the same
// place in kPanes; the last two entries are handled apart. A new order here also means changing
// kPanes, the cases in customItemClick and the tests of currentView_.
constexpr MenuItem kMenu[] = {{"Batting Leaders", "ID=BattingLeaders "},  {"Pitching Leaders", "ID=PitchingLeaders "},
                              {"Sortable Batting", "ID=SortableBatting "}, {"Sortable Pitching", "ID=SortablePitching "},
                              {"Team Batting", "ID=TeamBattingStats "},    {"Team Pitching", "ID=TeamPitchingStats "},
                              {"Misc Reports", "ID=MiscReports "},         {"Export Data...", "ID=Export "}};
// Indexed by view - 1, so view 3 shows SortableBattingDisplay. MiscReports2 is not in the list and
// is shown and hidden by name.
constexpr const char* kPanes[] = {"BattingLeadersDisplay",      "PitchingLeadersDisplay",
                                  "SortableBattingDisplay",     "SortablePitchingDisplay",
                                  "TeamSortableBattingDisplay", "TeamSortablePitchingDisplay"};

}  // namespace

// Returns the figures without rank and name. An unknown key gives an empty list, so a caller has
// to check before it indexes the result.
std::vector<std::string> pitchingLeaderCells(const std::string& key, const dao::Recordset& row, const std::string& ip) {
    const auto& table = pitchingCategories();
    const auto category = table.find(key);
    return category == table.end() ? std::vector<std::string>{} : category->second.cells(row, ip);
}

// Called from a destructor, this runs the unload of this class and, through it, the base's. A page
// already unloaded comes through again, and resetting its empty pointers does nothing.
CStatsHTMLHandler::~CStatsHTMLHandler() { unload(); }

std::string CStatsHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/stats2.html"; }

int CStatsHTMLHandler::NumCustomItems() { return static_cast<int>(std::size(kMenu)); }

// The index counts from 1. Outside the menu's range both strings keep what the caller had in them.
void CStatsHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    if (lIndex < 1 || lIndex > NumCustomItems()) return;
    sCaption = kMenu[lIndex - 1].caption;
    sAttribs = kMenu[lIndex - 1].attributes;
}

// Showing clears the inline display value instead of setting one, which leaves the choice to the
// stylesheet. onClick relies on this when it reads an empty display on MiscReports2 as visible. A
// missing document or element is passed over.
void CStatsHTMLHandler::show(const char* id, bool visible) {
    if (auto el = moDoc_ ? moDoc_->getElementById(id) : nullptr) el->style().set("display", visible ? "" : "none");
}

// Also brings the season list back, so showMiscReports has to hide that list after this call, not
// before.
void CStatsHTMLHandler::hideAllViews() {
    for (const char* pane : kPanes) show(pane, false);
    show("MiscReports2", false);
    show("YearFilters", true);
}

void CStatsHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    homeValues().lastTeamPageView.clear();
    auto& world = core::worldInfo();
    // Set before anything is queried, because the clauses, the source table and the grids all
    // depend on it. The page opens on the current season.
    currentYear_ = world.getLong(core::winCurrentYear);
    currentView_ = 1;
    if (core::settings().userOptions.ShufflePix) {
        const std::int32_t n = corvane::core::randomSource().randomInt(1, 16);
        if (auto bg = pageElement(doc, "BGImage")) bg->setAttribute("src", "images/kvbg_" + std::to_string(n) + ".svg");
    }
    // Chooses the batting heading's column attribute, here DBFld2, and the PlayLevel of the career
    // rows.
    level_ = 2;
    // The lines above work on `doc`. The grids and lookups below use moDoc_ without testing it, so
    // this has to come first.
    attach(doc);
    {
        // The games of the club with the lowest TeamID stand for the whole league in the current
        // season's qualification tests. Without any club the figure is 0 and those tests ask for
        // no minimum.
        auto rs = core::openAssocRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
        gamesPlayedRef_ = rs->IsEOF() ? 0 : records::getTeamGamesPlayed(rs->get("TeamID").toLongOrZero());
        rs->Close();
    }
    auto grid = [&](const char* host, bool navigable) {
        auto g = std::make_shared<CHTMLGrid>();
        g->init(moDoc_, moDoc_->getElementById(host), navigable);
        return g;
    };
    // The two player grids are navigable, the two totals grids are not. onClick offers a clicked
    // name to the grids so that the player window can step through the rows.
    moBatGrid_ = grid("SortBatterGrid", true);
    moPitGrid_ = grid("SortPitcherGrid", true);
    moBatGridTot_ = grid("TeamSortBatterGrid", false);
    moPitGridTot_ = grid("TeamSortPitcherGrid", false);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    // The boards open on batting average and ERA. A heading that is not found leaves its pointer
    // null, and the matching show method then returns without drawing.
    batCategory_ = moDoc_->getElementById("B_AVG");
    pitCategory_ = moDoc_->getElementById("P_ERA");
    if (auto filters = pageElement(moDoc_, "YearFilters"))
        filters->setInnerHTML(ui::buildSeasonSelect(false, true, "YearFilter"));
    // The list exists only once the markup above is written. Looked up earlier it would be null,
    // and onChange would ignore a change of season.
    moYear_ = moDoc_->getElementById("YearFilter");
    buildReportsSelect();
    // Both boards are drawn now, so the menu can later open view 1 or 2 by showing its pane,
    // without a query.
    showBattingLeaders();
    showPitchingLeaders();
}

bool CStatsHTMLHandler::unload() {
    // These fields refer to elements and grids of the page, so they are let go before the base
    // class's unload. Running this part twice does no harm.
    moYear_.reset();
    moReports_.reset();
    batCategory_.reset();
    pitCategory_.reset();
    for (auto* g : {&moBatGrid_, &moPitGrid_, &moBatGridTot_, &moPitGridTot_}) g->reset();
    return CMenuPageHandler::unload();
}

// Clearing first keeps the rows of an earlier season from mixing with the new ones. `filled`
// starts false on each call and is not read afterwards.
void CStatsHTMLHandler::fillBattingGrid() {
    bool filled = false;
    moBatGrid_->clearDisplay();
    fillBattingStatsGrid(currentYear_, *moBatGrid_, filled, 0, false);
}

void CStatsHTMLHandler::fillPitchingGrid() {
    bool filled = false;
    moPitGrid_->clearDisplay();
    fillPitchingStatsGrid(currentYear_, *moPitGrid_, filled, 0, false);
}

void CStatsHTMLHandler::customItemClick(const dom::NodePtr& element) {
    if (!element || !moDoc_) return;
    const std::string id = element->id();
    int view = 0;
    // The id plus a blank is compared with the menu text after its first three characters:
    // "SortableBatting " matches the third entry and gives view 3. An id outside the menu leaves
    // 0.
    for (int i = 0; i < static_cast<int>(std::size(kMenu)); ++i) {
        if (id + " " == std::string(kMenu[i].attributes).substr(3)) view = i + 1;
    }
    // currentView_ keeps the view shown before the reports, which is why onClick looks at the pane
    // itself to learn whether they are up.
    if (id == "MiscReports") {
        showMiscReports();
        return;
    }
    if (id == "Export") {
        // The view shown stays; the dialog is modal.
        show("premiumscreen", false);
        CExportDialog dialog;
        dialog.show();
        return;
    }
    // An unknown id leaves the present view alone, and the index into the six entries of kPanes
    // stays in range.
    if (view == 0 || view > 6) return;
    hideAllViews();
    currentView_ = view;
    // The grids and totals are filled on opening, since selectSeason may have emptied a grid or
    // left it on an earlier season. Views 1 and 2 are already drawn and only need their pane.
    switch (view) {
        case 3:
            fillBattingGrid();
            break;
        case 4:
            ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
            fillPitchingGrid();
            ui::hideBusyMessage(true);
            break;
        case 5:
            showTeamBattingTotals();
            break;
        case 6:
            showTeamPitchingTotals();
            break;
        default:
            break;
    }
    show(kPanes[view - 1], true);
}

void CStatsHTMLHandler::showMiscReports() {
    hideAllViews();
    show("YearFilters", false);
    show("MiscReports2", true);
    // The world's finance setting picks the opening report; with finances off it is the one on
    // team ages.
    if (core::worldInfo().getBool(core::winFinances)) showTeamFinancials();
    else showTeamAges();
}

// The report can live on the stack because showReport returns only after its window has closed.
// The text then put into ReportsOutput carries the id AmmyRep, which onClick leads back to this
// method, so the user can open the report again.
void CStatsHTMLHandler::showAmateurDraftHistory() {
    CAmmyDraftHistReport report;
    report.showReport(0);
    report.releaseDocument();
    if (auto output = moDoc_ ? moDoc_->getElementById("ReportsOutput") : nullptr)
        output->setInnerHTML("<SPAN QZMouseOver=1 QZUnderlineOver=True ID=AmmyRep style='text-decoration:underline;"
                             "cursor:hand;font-size:12pt;color:white;font-family:arial'>Click here to show Amateur Draft "
                             "History Report</SPAN>");
}

// Leader headings are recognised on the clicked element itself, links on its ancestors as well.
// Clicks that arrive while uiBusy is set are dropped.
void CStatsHTMLHandler::onClick(const dom::NodePtr& el) {
    if (core::uiState().uiBusy) return;
    if (el->id() == "AmmyRep") {
        showAmateurDraftHistory();
        return;
    }
    if (getElementAttribute(el, "LeaderField", attrBoolean).toBool()) {
        // Stored before the refresh, which reads the sort column, the caption and the category key
        // from this element.
        batCategory_ = el;
        refreshView();
    }
    if (getElementAttribute(el, "LeaderFieldP", attrBoolean).toBool()) {
        pitCategory_ = el;
        refreshPitchingView();
    }
    // A click may land on something inside a link, so the search climbs until a node carries a
    // link attribute. The nearest one wins, and a team link is tested before a player link.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("TeamLink") == 1) {
            // The base class gets the node that carries the link, not the element that was
            // clicked.
            CMenuPageHandler::onClick(node);
            return;
        }
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            // Until the player window exists a name opens nothing.
            if (!records::viewTargets().newPlayerDataWindow) return;
            // The window's Previous and Next walk the grid the name is in:
            // the grid hears the click only after the page.
            for (auto* grid : {&moBatGrid_, &moPitGrid_, &moBatGridTot_, &moPitGridTot_}) {
                // The first grid that accepts the node ends the search. A name on a leader board
                // lies in none of them and still goes on to the player window.
                if (*grid && (*grid)->navigateFrom(node)) break;
            }
            const auto answer = handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            // Without a reported change the page's figures still hold and nothing is redrawn.
            // moDoc_ is tested again because the page may have been unloaded while the window was
            // open.
            if (answer != kLinkShownChanged || !moDoc_) return;
            // With the reports pane up, the report last chosen is redrawn; refreshView deals with
            // the six menu views only.
            auto reports = moDoc_->getElementById("MiscReports2");
            if (reports && reports->style().get("display").empty()) showReport(currentReportID_);
            else refreshView();
            return;
        }
    }
}

void CStatsHTMLHandler::onChange(const dom::NodePtr& el) {
    // The null test comes first so that an event without an element cannot match a list that does
    // not exist. With nothing selected, report 0 is asked for.
    if (moReports_ && el == moReports_) {
        const int index = moReports_->selectedIndex();
        auto option = index >= 0 ? moReports_->options().item(index) : nullptr;
        showReport(option ? option->attributeLong("ReportID") : 0);
        return;
    }
    if (!moYear_ || el != moYear_) return;
    const int index = moYear_->selectedIndex();
    auto option = index >= 0 ? moYear_->options().item(index) : nullptr;
    if (!option) return;
    // The option's YearNumber is a calendar year, 0 or -1. The database column of the same name
    // counts seasons from 1, and sourceTable converts between the two.
    selectSeason(option->attributeLong("YearNumber"));
}

void CStatsHTMLHandler::selectSeason(std::int32_t year) {
    currentYear_ = year;
    // The two team entries leave the menu for career totals (-1) and return with any other choice.
    for (const char* id : {"TeamBattingStats", "TeamPitchingStats"}) show(id, currentYear_ != -1);
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // Only the sortable grid in view is refilled, then sorted again once its rows are in. From
    // another view both are emptied, and customItemClick fills them when they are opened. With
    // view 3 up, the pitching grid keeps its old rows until then.
    if (currentView_ == 3) {
        fillBattingGrid();
        moBatGrid_->resort();
    } else if (currentView_ == 4) {
        fillPitchingGrid();
        moPitGrid_->resort();
    } else {
        moPitGrid_->clearDisplay();
        moBatGrid_->clearDisplay();
    }
    // Redrawn whichever view is up; this is what lets customItemClick open views 1 and 2 without a
    // query of their own.
    showTeamBattingTotals();
    showTeamPitchingTotals();
    showBattingLeaders();
    showPitchingLeaders();
    ui::hideBusyMessage(true);
}

void CStatsHTMLHandler::refreshView() {
    if (!batCategory_) return;
    ui::showBusyMessage(true, "Processing Stats - Please Wait...", false, false);
    // Batting and pitching are refreshed as a pair here and for views 5 and 6, because a change to
    // a player can touch either side.
    if (currentView_ == 3 || currentView_ == 4) {
        fillBattingGrid();
        fillPitchingGrid();
    } else if (currentView_ == 5 || currentView_ == 6) {
        showTeamPitchingTotals();
        showTeamBattingTotals();
    } else if (getElementAttribute(batCategory_, "LeaderField", attrBoolean).toBool()) {
        // View 2 comes this way as well: the test above looks at the batting heading, but the
        // board drawn is the pitching one, from pitCategory_.
        if (currentView_ == 1) showBattingLeaders();
        else showPitchingLeaders();
    }
    ui::hideBusyMessage(true);
}

// Redraws the pitching side alone after a click on a pitching heading. In views other than 4 and 6
// that means the leader board.
void CStatsHTMLHandler::refreshPitchingView() {
    if (!pitCategory_) return;
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    if (currentView_ == 4) fillPitchingGrid();
    else if (currentView_ == 6) showTeamPitchingTotals();
    else if (getElementAttribute(pitCategory_, "LeaderFieldP", attrBoolean).toBool())
        showPitchingLeaders();
    ui::hideBusyMessage(true);
}

// Returns the table for currentYear_ and adds its conditions to `filter`. They begin with AND, so
// `filter` must already hold a WHERE clause; both callers build theirs first and put the query
// together only afterwards.
std::string CStatsHTMLHandler::sourceTable(std::string& filter) const {
    auto& world = core::worldInfo();
    if (currentYear_ == world.getLong(core::winCurrentYear)) return "Player";
    if (currentYear_ == -1) {
        filter += " AND (PlayLevel = " + num(level_) + ")";
        return "CareerTotals";
    }
    // Seasons count from 1 at the start year: with a start of 2000, 2004 becomes YearNumber 5, and
    // the boards turn it back with 2000 + 5 - 1. Year 0 adds no condition, so the seasons in the
    // table are ranked against one another.
    if (currentYear_ != 0)
        filter += " AND (YearNumber = " + num(currentYear_ - world.getLong(core::winStartYear) + 1) + ")";
    return "PlayerAccum";
}

// --- Batting leaders ---

std::string CStatsHTMLHandler::battingQualificationClause(bool qualified, const std::string& sortColumn) {
    auto& world = core::worldInfo();
    // The games a minimum is measured against: the full schedule for a past season and for year 0,
    // the games played so far for the current season, and 1 for a career.
    std::int32_t games = world.getLong(core::winNumGames);
    if (currentYear_ == world.getLong(core::winCurrentYear)) games = gamesPlayedRef_;
    else if (currentYear_ == -1) games = 1;
    // A category without a minimum lists whoever has played and has a figure above zero.
    if (!qualified) return " Where (G > 0) AND (" + sortColumn + " > 0)";
    // At 162 games the minimum is 502.2, so 503 plate appearances qualify and 502 do not. Before
    // the first game of a season it is 0; for a career it is 3.1, or four appearances.
    return " WHERE (G > 0) AND ( (B_PA) >= " + sqlNumber(3.1 * games) + ")";
}

void CStatsHTMLHandler::showBattingLeaders() {
    if (!batCategory_ || !moDoc_) return;
    const bool qualified = getElementAttribute(batCategory_, "Qual", attrBoolean).toBool();
    // The heading element names the database column, which goes as it stands into both the
    // condition and the ORDER BY. Careers use DBFld2 whatever level_ is.
    const std::string column = batCategory_->attribute("DBFld" + num(currentYear_ == -1 ? 2 : level_));
    std::string filter = battingQualificationClause(qualified, column);
    const std::string table = sourceTable(filter);
    std::string tieBreak;
    const std::string upper = corvane::upperAscii(column);
    // Equal steals are ranked by success: 30 with 2 times caught is 0.9375 and comes before 30
    // with 10, at 0.75. Upper case makes the comparison independent of the page's spelling. For
    // other columns the database decides the order of ties.
    if (upper == "SB") tieBreak = std::string(",") + kStolenBaseShare + " DESC";
    const std::string sql = "SELECT * FROM " + table + " " + filter + " ORDER BY " + column + " DESC " + tieBreak;
    if (auto caption = pageElement(moDoc_, "BattingStat")) caption->setInnerText(batCategory_->innerText());
    renderBattingLeaders(sql, batCategory_->id());
}

// An unknown key gives an empty header and rows with rank and name only. The row writer captures
// locals by reference, which holds because writeBoard has finished with it before it returns.
void CStatsHTMLHandler::renderBattingLeaders(const std::string& sql, const std::string& key) {
    const auto& table = battingCategories();
    const auto category = table.find(key);
    const std::string header = category != table.end() ? category->second.header : std::string();
    const std::int32_t start = core::worldInfo().getLong(core::winStartYear);
    const std::string html =
        writeBoard(sql, "100%", header, kMaxLeaders, [&](const dao::Recordset& rs, std::int32_t id, std::int32_t, CString& out) {
            // Year 0 ranks single seasons, so one player can appear several times. The year goes
            // into his link and is printed after his name to tell the rows apart.
            if (currentYear_ == 0) {
                const std::int32_t year = start + rs.get("YearNumber").toLongOrZero() - 1;
                out.append("<TD align=left>" + records::buildLinkablePlayerName(id, "", false, false, true, year, false) +
                           "<SPAN>&nbsp'" + num(year) + "</SPAN></TD>");
            } else {
                out.append("<TD align=left>" +
                           records::buildLinkablePlayerName(id, "", false, false, true,
                                                               currentYear_ == -1 ? 0 : currentYear_, false) +
                           "</TD>");
            }
            // Opens the first figure's cell, the bold one that matches index 0 in headerCells.
            // joinCells supplies the boundaries after it, and the last cell is closed below.
            out.append("<TD style='font-weight:bold'>");
            if (category == table.end()) return;
            // The figures are all read and joined before anything is appended, so an exception
            // cannot leave half of them in the row.
            try {
                out.append(joinCells(category->second.cells(rs)) + "</TD>");
            } catch (const std::exception&) {
                // A row whose figures do not read keeps its rank and name.
            }
        });
    if (auto details = pageElement(moDoc_, "BattingLeaderDetails")) details->setInnerHTML(html);
}

// --- Pitching leaders ---

std::string CStatsHTMLHandler::pitchingQualificationClause(bool qualified, const std::string& sortColumn) {
    auto& world = core::worldInfo();
    // The minimum is one inning for each game: those played so far in the current season, the full
    // schedule for other years.
    const std::int32_t minimum =
        currentYear_ == world.getLong(core::winCurrentYear) ? gamesPlayedRef_ : world.getLong(core::winNumGames);
    // Decided before `qualified` is looked at: a career list asks for a figure above zero and no
    // minimum, and does not test the position.
    if (currentYear_ == -1) return " Where (G > 0) AND (" + sortColumn + " > 0)";
    // At 162 games, 486 outs are 162 innings and qualify; 485 do not, whether the division gives
    // 161 or 161.67. The separate test for outs keeps out pitchers without any while the minimum
    // is still 0.
    if (qualified)
        return " WHERE (PrimaryPos = 1) AND (OutsPitched > 0) AND ((OutsPitched /3) >= " + num(minimum) + ")";
    return " Where (PrimaryPos = 1) AND (G > 0) AND (" + sortColumn + " > 0)";
}

void CStatsHTMLHandler::showPitchingLeaders() {
    if (!pitCategory_ || !moDoc_) return;
    const bool qualified = getElementAttribute(pitCategory_, "Qual", attrBoolean).toBool();
    // Pitching headings are read from DBFld2 for every season; level_ plays no part here.
    const std::string column = pitCategory_->attribute("DBFld2");
    std::string filter = pitchingQualificationClause(qualified, column);
    const std::string table = sourceTable(filter);
    // A low ERA leads, so that board alone sorts upwards.
    const std::string direction = pitCategory_->id() == "P_ERA" ? " ASC " : " DESC";
    const std::string sql = "SELECT * FROM " + table + " " + filter + " ORDER BY " + column + direction;
    if (auto caption = pageElement(moDoc_, "PitchingStat")) caption->setInnerText(pitCategory_->innerText());
    renderPitchingLeaders(sql, pitCategory_->id());
}

void CStatsHTMLHandler::renderPitchingLeaders(const std::string& sql, const std::string& key) {
    const auto& table = pitchingCategories();
    const auto category = table.find(key);
    const std::string header = category != table.end() ? category->second.header : std::string();
    const std::int32_t start = core::worldInfo().getLong(core::winStartYear);
    const std::string html = writeBoard(sql, "99%", header, 0, [&](const dao::Recordset& rs, std::int32_t id, std::int32_t team, CString& out) {
        // The name is escaped because it goes into markup. TeamLink and TeamID on the span make it
        // a link that onClick recognises.
        const std::string teamSpan = "<SPAN style='cursor:hand' TeamLink=1 TeamID=" + num(team) + ">" +
                                     records::escapeHtml(records::team_getTeamNameByID(team)) + "</SPAN>";
        std::string cell = "<TD align=left>" + records::buildLinkablePlayerName(id, "", false, false, false, 0, false);
        if (currentYear_ == -1) cell += ", " + teamSpan + "</TD>";
        else if (currentYear_ == 0)
            cell += ", " + teamSpan + "<SPAN>&nbsp'" + num(start + rs.get("YearNumber").toLongOrZero() - 1) +
                    "</SPAN></TD>";
        else cell += " " + teamSpan + "</TD>";
        out.append(cell);
        // P_Loss opens its cells further down, since its bold cell is the second one.
        if (key != "P_Loss") out.append("<TD style='font-weight:bold'>");
        if (category == table.end()) return;
        try {
            // The outs become innings text here, and the rates divide by that text read as a
            // number. The category is known to exist at this point, so the list has entries and
            // cells[0] can be read.
            const auto cells = pitchingLeaderCells(key, rs, ui::inningsText(rs.get("OutsPitched").toLongOrZero()));
            if (key == "P_Loss") {
                // The losses bold, after the plain wins.
                out.append("<TD>" + cells[0] + "</TD><TD style='font-weight:bold'>" +
                           joinCells({cells.begin() + 1, cells.end()}) + "</TD>");
            } else {
                out.append(joinCells(cells) + "</TD>");
            }
        } catch (const std::exception&) {
            // As with the batters: the row keeps its rank and name.
        }
    });
    if (auto details = pageElement(moDoc_, "PitchingLeaderDetails")) details->setInnerHTML(html);
}

// Hands out factories, so each opening makes a new page or report object instead of sharing one.
void registerStatsPages(CPageHost& host) {
    host.registerPage(kPageStats, [] { return std::make_shared<CStatsHTMLHandler>(); });
    // The openers of the home page, the team page and this page.
    auto& targets = records::viewTargets();
    targets.newRatingsChangesReport = [] { return std::make_shared<CRatingsChangesReportView>(); };
    targets.newAmateurDraftHistoryReport = [] { return std::make_shared<CAmmyDraftHistReport>(); };
    targets.newExpansionDraftReport = [] { return std::make_shared<CExpDraftRepView>(); };
    // This opener runs the whole window itself: showReport blocks until it is closed, and the
    // document is released before the report leaves the stack.
    registerWindow(windows::kDisabledListReport, [](std::int32_t teamID) {
        CDLReport report;
        report.showReport(teamID);
        report.releaseDocument();
    });
}

}  // namespace corvane::ui
