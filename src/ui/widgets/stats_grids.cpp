/*
 * Fills a sortable grid with batters' or pitchers' statistics, one row per record of a query
 * chosen from the year, the team and the short-list flag. Both fills run the same course:
 * beginFill shows the busy message, empties the grid and works out the season number, the loop
 * turns each record into cells, and endFill draws the grid and hides the message. A minor leaguer
 * on the short list has his numbers read from a second recordset, whose columns partly bear other
 * names. Career rows take their names, and for batters some fielding sums, from maps read before
 * the loop.
 */
#include "ui/widgets/stats_grids.h"

#include <map>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_grid.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Both loops stop after this many rows; later records are dropped in whatever order the query
// gives them.
constexpr int kMaxGridRows = 500;
// The same level is written as the literal 2 in the SQL texts below, so the two must change
// together.
constexpr std::int32_t kMajors = 2;

std::string num(std::int32_t v) { return std::to_string(v); }

// A stored value as the cell shows it: plain digits, empty for a null.
std::string value(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    if (v.isNull() || v.isEmpty()) return {};
    // The cast cuts the fraction off without rounding: 12.9 shows as "12".
    return std::to_string(static_cast<long long>(v.toDouble()));
}
std::int32_t whole(const dao::Recordset& rs, const char* column) { return rs.get(column).toLongOrZero(); }
// A null counts as 0.0, so a missing average prints as a zero rate where value() would leave the
// cell empty.
double real(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}
std::string text(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}
std::string rate(const dao::Recordset& rs, const char* column) {
    return records::formatFixed(real(rs, column), 3, false);
}
std::string firstInitial(const std::string& first) { return first.empty() ? std::string() : first.substr(0, 1); }

// The defaults matter: a career row whose player is not in the map gets empty names and position
// 0.
struct Names {
    std::string first, last;
    std::int32_t pos = 0;
};

// Career rows hold no names: every player's names in one pass.
std::map<std::int32_t, Names> playerNames() {
    std::map<std::int32_t, Names> names;
    auto rs = core::openAssocRecordset("SELECT PlayerID, FirstName, LastName, PrimaryPos FROM Player", dao::dbOpenSnapshot,
                                 dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext())
        names[whole(*rs, "PlayerID")] = {text(*rs, "FirstName"), text(*rs, "LastName"), whole(*rs, "PrimaryPos")};
    rs->Close();
    return names;
}

// Assists and putouts of every player's major-league seasons, summed once.
std::map<std::int32_t, std::pair<long long, long long>> careerFielding() {
    std::map<std::int32_t, std::pair<long long, long long>> sums;
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, SUM(Assists) AS A, SUM(PO) AS P FROM PlayerAccum WHERE PlayLevel = 2 GROUP BY PlayerID",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    // A sum over nothing but nulls is itself null in SQL; real() turns it into 0 before the cast.
    for (; !rs->IsEOF(); rs->MoveNext())
        sums[whole(*rs, "PlayerID")] = {static_cast<long long>(real(*rs, "A")), static_cast<long long>(real(*rs, "P"))};
    rs->Close();
    return sums;
}

// Asks for the player's team without a year, so the bold type does not depend on the season the
// row is about.
std::string rowStyle(std::int32_t playerID, std::int32_t humanTeam) {
    return records::getTeamIDOfPlayer(playerID) == humanTeam ? "font-weight:bold" : "";
}

// Hands back an open recordset on the player's line, which the caller must close, or null when he
// has none at that level in that year. Callers then fall back on the main record.
std::shared_ptr<dao::Recordset> minorLine(std::int32_t playerID, std::int32_t level, std::int32_t year) {
    auto rs = core::openAssocRecordset("SELECT * FROM MinorStats WHERE PlayerID = " + num(playerID) +
                                     " AND [Level] = " + num(level) + " AND YearNumber = " + num(year),
                                 dao::dbOpenDynaset, 0);
    if (rs->IsEOF()) {
        rs->Close();
        return nullptr;
    }
    return rs;
}

// What both fills start with: the busy message, an empty row table and the
// season's numbers.
struct FillStart {
    // beginFill sets these by position, so their order here must match its initializer.
    std::int32_t current, start, human;
    std::string season;
};
FillStart beginFill(corvane::ui::CHTMLGrid& grid, std::int32_t year) {
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    grid.deleteAllRows();
    auto& world = core::worldInfo();
    FillStart f{world.getLong(corvane::core::winCurrentYear), world.getLong(corvane::core::winStartYear),
                core::getHumanTeamID(), {}};
    // Season numbers count from 1 at the start year: with a start of 2020, the year 2022 gives
    // "3".
    f.season = num(year - f.start + 1);
    return f;
}
// Ends what beginFill began: the grid is drawn once, after all rows are in, and the caller's flag
// is set only then. A fill that skipped this would leave the busy message up.
void endFill(corvane::ui::CHTMLGrid& grid, dao::Recordset& rs, bool& filled) {
    grid.refreshDisplay();
    rs.Close();
    filled = true;
    ui::hideBusyMessage(true);
}

}  // namespace

std::string inningsText(std::int32_t outs) {
    // The digit after the point counts outs left over, not tenths: 200 outs are 66 innings and 2
    // outs, "66.2", while 9 outs give "3" with no point.
    if (outs <= 0) return "0";
    return num(outs / 3) + (outs % 3 ? "." + num(outs % 3) : std::string());
}

void fillBattingStatsGrid(std::int32_t year, corvane::ui::CHTMLGrid& grid, bool& filled, std::int32_t teamID,
                          bool shortList) {
    const FillStart f = beginFill(grid, year);
    const std::int32_t current = f.current, start = f.start, human = f.human;
    const std::string season = f.season;
    std::string sql;
    // The source table follows the year: Player holds the current season, PlayerAccum the archived
    // ones and CareerTotals the totals. Which table is read also decides how the name cell is
    // built further down.
    if (teamID == 0) {
        if (year == current) sql = "SELECT * FROM Player WHERE PrimaryPos <> 1 AND PlayLevel = 2";
        else if (year > 0)
            sql = "SELECT * FROM PlayerAccum WHERE (YearNumber = " + season + ") AND (PrimaryPos <> 1) AND PlayLevel = 2";
        else if (year == -1) sql = "SELECT * FROM CareerTotals WHERE PlayLevel = 2";
        else sql = "SELECT * FROM PlayerAccum WHERE PlayLevel = 2";
    } else if (shortList) {
        // Tested before the year, and keyed by the user's own team, not by teamID. There is no
        // level condition, so minor leaguers come through here.
        sql = "SELECT * FROM Player WHERE PrimaryPos <> 1 AND Player.PlayerID IN (SELECT PlayerID FROM ShortList WHERE "
              "ShortList.PlayerID = Player.PlayerID AND ShortList.TeamID = " + num(human) + " )";
    } else if (year == current) {
        sql = "SELECT * FROM Player WHERE PlayLevel = 2 AND Player.PlayerID IN (SELECT TeamPlayer.PlayerID FROM "
              "TeamPlayer WHERE TeamID = " + num(teamID) + " AND TeamPLayer.PlayerID = Player.PlayerID)";
    } else if (year != 0) {
        // Archived rows carry their own TeamID, so this needs no look at TeamPlayer, which the
        // current season's query goes through.
        sql = "SELECT * FROM PlayerAccum WHERE (YearNumber = " + season + ") AND (PlayLevel = 2) AND (TeamID = " +
              num(teamID) + ")";
    } else {
        sql = "SELECT * FROM PlayerAccum WHERE (PlayLevel = 2) AND (TeamID = " + num(teamID) + ")";
    }
    auto rs = core::openAssocRecordset(sql, dao::dbOpenDynaset, 0);
    std::map<std::int32_t, Names> names;
    std::map<std::int32_t, std::pair<long long, long long>> fielding;
    // Read once before the loop, to spare a query per career row; for other years both maps stay
    // empty.
    if (year == -1) {
        names = playerNames();
        fielding = careerFielding();
    }
    const std::string nameSize = teamID != 0 ? ";font-size:8pt" : "";
    int count = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The count rises before the test, so 500 rows are added and the 501st record ends the
        // loop.
        if (++count > kMaxGridRows) break;
        const std::int32_t id = whole(*rs, "PlayerID");
        const std::int32_t level = whole(*rs, "PlayLevel");
        std::shared_ptr<dao::Recordset> minor;
        // The minor line is looked up for the current year, whatever year was asked for.
        if (shortList && level != kMajors) minor = minorLine(id, level, current);
        // Statistics are read through st, while identity, names and position still come from *rs.
        // The reference points into minor, so that recordset must stay open until the last cell is
        // made.
        const dao::Recordset& st = minor ? *minor : *rs;
        // Goes by the player's level, not by whether a minor line was found: without one the row
        // still gets the fixed zeros below.
        const bool minorLineShown = year != 0 && year != -1 && level != kMajors;
        const std::string link = records::playerLinkAttributes(id, 0, 0);
        std::string nameCell;
        // Rows of all seasons are mixed here, so each name carries its year: with a start of 2020,
        // YearNumber 3 shows as '2022.
        if (year == 0) {
            nameCell = "<SPAN style='cursor:hand;" + nameSize + "' " + link + ">" +
                       records::escapeHtml(firstInitial(text(*rs, "FirstName")) + ". " + text(*rs, "LastName")) +
                       "&nbsp;'" + num(start + whole(*rs, "YearNumber") - 1) + "</SPAN><SPAN style='font-size:8pt;'> " +
                       records::getPositionAbbrev(whole(*rs, "PrimaryPos"), false, 0) + "</SPAN>";
        } else if (year == -1) {
            // A missing id is added to the map with empty names, so the row still appears instead
            // of failing.
            const Names& n = names[id];
            nameCell = "<SPAN style='cursor:hand;" + nameSize + "' " + link + ">" +
                       records::escapeHtml(firstInitial(n.first) + ". " + n.last) +
                       "</SPAN><SPAN style='font-size:8pt;'> " + records::getPositionAbbrev(n.pos, false, 0) + "</SPAN>";
        } else {
            // On the short list, red marks a player outside the majors and black the others.
            // Elsewhere the colour is empty and browsers ignore the declaration.
            const std::string colour = shortList ? (level != kMajors ? "red" : "black") : "";
            nameCell = "<SPAN style='color:" + colour + ";cursor:hand;" + nameSize + "' " + link + ">" +
                       records::escapeHtml(text(*rs, "LastName")) +
                       "</SPAN>&nbsp;<SPAN style='font-size:8pt;font-family:arial'>" +
                       records::getPositionAbbrev(whole(*rs, "PrimaryPos"), false, 0) + "</SPAN>";
        }
        // Each cell takes two entries, its content and then its attributes. Adding cells only
        // through the lambda keeps the pairs in step.
        std::vector<Variant> cells;
        auto cell = [&](const std::string& content, const char* attributes = "") {
            cells.emplace_back(content);
            cells.emplace_back(std::string(attributes));
        };
        cell(nameCell, "FullName");
        // Tells which column names st understands: the minor table says B_Doubles where the others
        // say B_2B.
        const bool minorNames = static_cast<bool>(minor);
        cell(rate(st, "B_AVG"));
        cell(value(st, "B_AB"));
        cell(value(st, "B_Hits"));
        cell(value(st, minorNames ? "B_Doubles" : "B_2B"));
        cell(value(st, minorNames ? "B_Triples" : "B_3B"));
        cell(value(st, "B_HR"));
        cell(value(st, minorNames ? "B_RBI" : "RBI"));
        cell(value(st, "B_BB"));
        cell(value(st, "B_K"));
        // Plate appearances are summed here: 500 at bats, 50 walks and 5 sacrifices make 555. The
        // minor line leaves sacrifices out, giving 550, and shows 0 runs.
        if (minorLineShown) {
            cell("0");
            cell(num(whole(st, "B_AB") + whole(st, "B_BB")));
        } else {
            cell(value(st, "R"));
            cell(num(whole(st, "B_AB") + whole(st, "B_BB") + whole(*rs, "SAC")));
        }
        cell(rate(st, "B_OBP"));
        cell(rate(st, minorNames ? "B_Slg" : "B_Slug"));
        cell(rate(st, "B_OPS"));
        if (minorLineShown) {
            // Five zeros stand for steals, caught stealing, errors, assists and putouts, so every
            // row has the same 20 cells.
            for (int i = 0; i < 5; ++i) cell("0");
        } else {
            cell(value(st, "SB"));
            cell(value(st, "CS"));
            cell(value(*rs, "E"));
            if (year == -1) {
                // A player without archived seasons gets a new pair of zeros from the map.
                const auto f = fielding[id];
                cell(std::to_string(f.first));
                cell(std::to_string(f.second));
            } else {
                cell(value(*rs, "Assists"));
                cell(value(*rs, "PO"));
            }
        }
        if (minor) minor->Close();
        std::string expandos = "Batter=1 Level=" + num(level) + " PlayerID=" + num(id);
        grid.addRow(rowStyle(id, human), id, expandos, cells);
    }
    endFill(grid, *rs, filled);
}

void fillPitchingStatsGrid(std::int32_t year, corvane::ui::CHTMLGrid& grid, bool& filled, std::int32_t teamID,
                           bool shortList) {
    const FillStart f = beginFill(grid, year);
    const std::int32_t current = f.current, start = f.start, human = f.human;
    const std::string season = f.season;
    std::string sql;
    // The order of the tests counts: the short list comes before any year, and the team's year 0
    // before the general team case, which would turn 0 into a season number.
    if (teamID != 0 && shortList) {
        // Unlike the team queries below, this asks for no outs pitched, so a listed pitcher who
        // has not yet appeared is still shown.
        sql = "SELECT * FROM Player WHERE PrimaryPos = 1 AND Player.PlayerID IN (SELECT PlayerID FROM ShortList WHERE "
              "TeamID = " + num(human) + " )";
    } else if (teamID != 0 && year == current) {
        sql = "SELECT * FROM Player WHERE OutsPitched > 0  AND PrimaryPos = 1 AND PlayLevel = 2 AND Player.PlayerID IN "
              "(SELECT TeamPlayer.PlayerID FROM TeamPlayer WHERE TeamID = " + num(teamID) +
              " AND TeamPlayer.PlayerID = Player.PlayerID)";
    } else if (teamID != 0 && year == 0) {
        sql = "SELECT * FROM PlayerAccum WHERE OutsPitched > 0 AND PrimaryPos = 1 AND PlayLevel = 2 AND TeamID = " +
              num(teamID);
    } else if (teamID != 0) {
        sql = "SELECT * FROM PlayerAccum WHERE (YearNumber = " + season +
              ") AND OutsPitched > 0 AND PrimaryPos = 1 AND PlayLevel = 2 AND TeamID = " + num(teamID);
    } else if (year == current) {
        sql = "SELECT * FROM Player WHERE OutsPitched > 0  AND PrimaryPos = 1 AND PlayLevel = 2";
    } else if (year > 0) {
        sql = "SELECT * FROM PlayerAccum WHERE (YearNumber = " + season + ") AND PrimaryPos = 1 AND PlayLevel = 2";
    } else if (year == -1) {
        sql = "SELECT * FROM CareerTotals WHERE OutsPitched > 0 AND PlayLevel = 2";
    } else {
        sql = "SELECT * FROM PlayerAccum WHERE PrimaryPos = 1 AND PlayLevel = 2";
    }
    auto rs = core::openAssocRecordset(sql, dao::dbOpenDynaset, 0);
    const bool career = year == -1;
    // Read off the SQL text itself, so the archive queries must keep the exact spelling "FROM
    // PlayerAccum". It decides whether the name is followed by its year.
    const bool archived = career || sql.find("FROM PlayerAccum") != std::string::npos;
    std::map<std::int32_t, Names> names;
    if (career) names = playerNames();
    int count = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(*rs, "PlayerID");
        const std::int32_t level = whole(*rs, "PlayLevel");
        std::shared_ptr<dao::Recordset> minor;
        if (shortList && level != kMajors) minor = minorLine(id, level, current);
        if (++count > kMaxGridRows) {
            // The minor line is opened before the row cap is tested, so it has to be closed on
            // this way out too.
            if (minor) minor->Close();
            break;
        }
        const dao::Recordset& st = minor ? *minor : *rs;
        const bool m = static_cast<bool>(minor);
        const bool minorLineShown = level != kMajors;
        const std::string link = records::playerLinkAttributes(id, 0, 0);
        const std::string colour = shortList ? (minorLineShown ? "color:red" : "color:black") : "";
        std::string nameCell;
        // Career must be tested first: archived is true for it as well, but its names come from
        // the map and it has no single year to show.
        if (career) {
            const Names& n = names[id];
            nameCell = "<SPAN style='cursor:hand'" + link + ">" + records::escapeHtml(n.first + " " + n.last) + "</SPAN>";
        } else if (archived) {
            nameCell = "<SPAN style='cursor:hand;" + colour + "'" + link + ">" + records::escapeHtml(text(*rs, "LastName")) +
                       "</SPAN><SPAN>&nbsp;'" + num(start + whole(*rs, "YearNumber") - 1) + "</SPAN>";
        } else {
            nameCell = "<SPAN style='cursor:hand;" + colour + "'" + link + ">" + records::escapeHtml(text(*rs, "LastName")) +
                       "</SPAN>";
        }
        std::vector<Variant> cells;
        auto cell = [&](const std::string& content, const char* attributes = "") {
            cells.emplace_back(content);
            cells.emplace_back(std::string(attributes));
        };
        cell(nameCell, "FullName");
        cell(records::formatFixed(real(st, "P_ERA"), 2));
        cell(value(st, m ? "P_Wins" : "Wins"));
        cell(value(st, m ? "P_Losses" : "Losses"));
        const std::int32_t outs = whole(st, m ? "P_OutsPitched" : "OutsPitched");
        // Always one decimal and grouped thousands, unlike inningsText: 3 outs give "1.0" and 3001
        // give "1,000.1". No outs give a plain "0".
        cell(outs > 0 ? records::formatFixed(records::outsToInnings(outs), 1, true, true) : "0");
        cell(value(st, "P_Hits"));
        // Games, complete games, shutouts, blown saves and holds are fixed zeros for a player
        // below the majors, which keeps the row at 15 cells.
        cell(minorLineShown ? "0" : value(st, "G"));
        cell(value(st, m ? "P_GS" : "GS"));
        cell(minorLineShown ? "0" : value(st, "CG"));
        cell(minorLineShown ? "0" : value(st, "SHO"));
        cell(value(st, "P_K"));
        cell(value(st, "P_BB"));
        cell(value(st, m ? "P_Saves" : "Saves"));
        cell(minorLineShown ? "0" : value(st, "BlownSaves"));
        cell(minorLineShown ? "0" : value(st, "Holds"));
        if (minor) minor->Close();
        std::string expandos = "Pitcher=1 Level=" + num(level) + " PlayerID=" + num(id);
        // The player as item data: the player window's Previous and Next walk the grid.
        grid.addRow(rowStyle(id, human), id, expandos, cells);
    }
    endFill(grid, *rs, filled);
}

}  // namespace corvane::ui
