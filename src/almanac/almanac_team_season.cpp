// A team's season page: the title banner, the record table, and the
// batting and pitching tables of everyone who played for it that year.
#include <cstdlib>
#include <functional>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/team_record_info.h"
#include "stats/div_standings.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// Gives a winning percentage with three decimals; the division runs only when both counts are
// above zero. A 12-7 record gives 12 / 19 = .632. An unbeaten 5-0 is "1.000", and a winless
// record, 0-0 included, is ".000", so the divisor can't be zero.
std::string pctText(long long wins, long long losses) {
    if (wins > 0 && losses > 0) return rateText(static_cast<double>(wins) / static_cast<double>(wins + losses));
    return wins > 0 ? "1.000" : ".000";
}

// One statistics column of a team season table: its title, the value of a
// line and the value of the totals row, both from their rows' columns.
struct SeasonColumn {
    // Printed as the column head, and also the key by which writeTeamSeasonTable picks the team
    // text for a column without a totals function. Renaming "AVG", "OBP", "SLG" or "OPS" therefore
    // means changing the comparisons there too.
    const char* title;
    std::function<std::string(dao::Recordset&)> line;
    // Null for a rate that can't be had by adding up the lines; writeTeamSeasonTable must test it
    // before the call, since calling an empty std::function throws.
    std::function<std::string(dao::Recordset&)> totals;
};

// Builds a reader for a whole-number column, looked up by name, so the same reader serves player
// lines, the sums row and the league register as long as their queries use that column name. A
// null leaves the cell empty instead of showing 0. The lambda keeps the bare pointer, so the name
// has to outlive it, as the string literals below do.
std::function<std::string(dao::Recordset&)> count(const char* column) {
    return [column](dao::Recordset& rs) {
        const Variant v = rs.get(column);
        return v.isNull() ? std::string() : num(whole(v));
    };
}
// Unlike count, a null isn't left blank here: real turns it into 0 and the cell reads ".000".
std::function<std::string(dao::Recordset&)> rate(const char* column) {
    return [column](dao::Recordset& rs) { return rateText(real(rs.get(column))); };
}

// The columns of the team season tables and of the league registers.
const std::vector<SeasonColumn> kBatting = {
    {"G", count("G"), count("G")},
    {"AB", count("B_AB"), count("B_AB")},
    {"R", count("R"), count("R")},
    {"H", count("B_Hits"), count("B_Hits")},
    {"2B", count("B_2B"), count("B_2B")},
    {"3B", count("B_3B"), count("B_3B")},
    {"HR", count("B_HR"), count("B_HR")},
    {"RBI", count("RBI"), count("RBI")},
    {"SB", count("SB"), count("SB")},
    {"CS", count("CS"), count("CS")},
    {"BB", count("B_BB"), count("B_BB")},
    {"SO", count("B_K"), count("B_K")},
    {"AVG", rate("B_AVG"), nullptr},
    {"OBP", rate("B_OBP"), nullptr},
    {"SLG", rate("B_SLUG"), nullptr},
    {"OPS", [](dao::Recordset& rs) { return rateText(real(rs.get("B_OBP")) + real(rs.get("B_SLUG"))); },
     nullptr}};
// Pct and IP use the same calculation for a line and for the totals, because both work from summed
// parts. Pitchers at 10-5 and 2-7 total 12-12, hence .500, not the mean of their percentages.
// Likewise 200 and 101 outs (66.2 and 33.2 innings) total 301 outs, or 100.1, which adding the
// innings texts would not give.
const std::vector<SeasonColumn> kPitching = {
    {"W", count("Wins"), count("Wins")},
    {"L", count("Losses"), count("Losses")},
    {"Pct", [](dao::Recordset& rs) { return pctText(whole(rs.get("Wins")), whole(rs.get("Losses"))); },
     [](dao::Recordset& rs) { return pctText(whole(rs.get("Wins")), whole(rs.get("Losses"))); }},
    {"ERA", [](dao::Recordset& rs) { return fixed(real(rs.get("P_ERA")), 2); }, nullptr},
    {"G", count("G"), count("G")},
    {"GS", count("GS"), count("GS")},
    {"CG", count("CG"), count("CG")},
    {"SHO", count("SHO"), count("SHO")},
    {"SV", count("Saves"), count("Saves")},
    {"IP", [](dao::Recordset& rs) { return inningsText(whole(rs.get("OutsPitched"))); },
     [](dao::Recordset& rs) { return inningsText(whole(rs.get("OutsPitched"))); }},
    {"H", count("P_Hits"), count("P_Hits")},
    {"ER", count("ER"), count("ER")},
    {"HR", count("P_HR"), count("P_HR")},
    {"BB", count("P_BB"), count("P_BB")},
    {"SO", count("P_K"), count("P_K")}};

}  // namespace

std::string CAlmanacGenerator::placeOrdinalText(std::int32_t place) { return "(" + ordinalText(place) + ")"; }

// Appends the sections to the page in reading order. Each one that needs to know whether the year
// is complete asks for itself, so no state passes between them but the growing text. The outer
// table sets the batting and pitching leaders side by side; each leaders call writes its own
// closed table inside a cell, even when nobody leads, so both cells have content.
void CAlmanacGenerator::writeTeamSeasonSections(PageText& sb, std::int32_t teamID, std::int32_t year) {
    writeTeamSeasonHeader(sb, teamID, year);
    writeTeamSeasonTable(sb, teamID, year, false);
    writeTeamSeasonTable(sb, teamID, year, true);
    writeTeamSeasonFielding(teamID, year, sb);
    sb.append("<table width=100%>");
    sb.append("<tr style='background-color:white'>");
    sb.append("<td valign=top>");
    writeTeamSeasonLeaders(teamID, year, sb, false);
    sb.append("</td>");
    sb.append("<td valign=top>");
    writeTeamSeasonLeaders(teamID, year, sb, true);
    sb.append("</td>");
    sb.append("</tr>");
    sb.append("</table>");
    writeTeamSeasonAllStars(teamID, year, sb);
    writeTeamSeasonSalaries(teamID, year, sb);
}

// Gathers four texts from one of two sources and then prints them in one table. A complete year
// reads the stored season results and the archived totals; a year in progress reads the current
// standings and the team's running run counts. Without a result row, or without the team in a year
// in progress, it returns before writing anything, and the caller still goes on to the later
// sections.
void CAlmanacGenerator::writeTeamSeasonHeader(PageText& sb, std::int32_t teamID, std::int32_t year) {
    const bool complete = seasonExists(year);
    const TeamRow* t = team(teamID);
    // In a complete year a missing team only leaves the league and division names blank, since the
    // figures come from the results row; the other branch can't work without the team and returns.
    const std::string where = " in the " + (t ? leagueName(t->leagueID) : std::string()) + " " +
                              (t ? records::escapeHtml(records::getDivisionName(t->divisionID)) : std::string()) + " Division";
    std::string record, finish, scored, allowed;
    if (complete) {
        auto rs = query("SELECT Wins, Losses, Place, WorldChamp FROM SeasonResults WHERE TeamID = ? AND YearNumber = ?",
                        {teamID, year});
        if (rs->IsEOF()) {
            rs->Close();
            return;
        }
        // Goes straight to the page, so the champions' banner stands above the record table, which
        // is written only after both branches.
        if (whole(rs->getValue(3)) != 0) {
            sb.appendLine("<table border=0 style='background-color:white' width=100%><tr><td class=teamPageHeader "
                          "align=center>(" + num(year) + " World Champions)</td></tr></table>");
        }
        record = num(whole(rs->getValue(0))) + "-" + num(whole(rs->getValue(1)));
        finish = placeOrdinalText(whole(rs->getValue(2))) + where;
        rs->Close();
        // A SUM without GROUP BY returns one row even when no line matches, so there is no
        // end-of-rows test; its nulls then become 0 through whole.
        auto runs = query("SELECT SUM(R), SUM(P_R) FROM CareerTotalsByTeam WHERE TeamID = ? AND YearNumber = ?",
                          {teamID, year});
        scored = num(whole(runs->getValue(0)));
        allowed = num(whole(runs->getValue(1)));
        runs->Close();
    } else {
        if (!t) return;
        stats::CDivStandings standings;
        // The standings are loaded for the team's whole division and searched for its own line. If
        // it has none, record and finish stay empty and their rows are printed without a value.
        standings.load(t->leagueID, t->divisionID, 0, 0);
        for (const auto& r : standings) {
            if (r->TeamID() != teamID) continue;
            record = num(r->Wins()) + "-" + num(r->Losses());
            finish = num(r->Place()) + where;
        }
        auto rs = query("SELECT RunsFrom, RunsAgainst FROM Team WHERE TeamID = ?", {teamID});
        if (!rs->IsEOF()) {
            scored = num(whole(rs->getValue(0)));
            allowed = num(whole(rs->getValue(1)));
        }
        rs->Close();
    }
    sb.appendLine("<table cellpadding=2 cellspacing=2>");
    // The pairs hold references to the four local strings, so nothing is copied, and the strings
    // outlive the loop.
    for (const auto& [label, value] : {std::pair<const char*, const std::string&>{"Record:", record},
                                       {"Finish:", finish},
                                       {"Runs Scored:", scored},
                                       {"Runs Allowed:", allowed}}) {
        sb.appendLine(std::string("<tr><td style='font-weight:bold' align=left>") + label +
                      "</td><td align=left style='font-weight:normal'>" + value + "</td></tr>");
    }
    sb.appendLine("</table>");
}

// The batting or the pitching table of a team's year, one row a player
// who batted (pitched) for it, and the team's totals.
void CAlmanacGenerator::writeTeamSeasonTable(PageText& sb, std::int32_t teamID, std::int32_t year, bool pitching) {
    // The chosen list drives the heads, the player cells and the totals alike, which keeps all
    // three in step: a column added to the list appears in each of them.
    const auto& columns = pitching ? kPitching : kBatting;

    std::string head = std::string("<table width=95%><thead><tr><td align=center>Player</td><td align=") +
                       (pitching ? "left" : "center") + ">Age</td>";
    for (const auto& c : columns) head += std::string("<td align=center>") + c.title + "</td>";
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine(std::string("<div class='seasonPagesSubHeader'>") +
                  (pitching ? "Team Pitching Stats" : "Team Batting Stats") + "</div>");
    sb.appendLine("<br>");
    sb.appendLine(head + "</tr></thead>");

    const bool complete = seasonExists(year);
    // PlayerAccum counts seasons from 1, while CareerTotalsByTeam is asked for the year itself.
    // With a start year of 2000, the page of 2003 looks for season 4 in the archive. Mixing up the
    // two would find the wrong rows or none.
    const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
    // The age of a complete season is the one its archive row kept.
    auto rs = query(std::string("SELECT c.*, p.Bats, p.Throws, p.Age AS AgeNow, (SELECT a.Age FROM PlayerAccum a WHERE "
                                "a.PlayerID = c.PlayerID AND a.YearNumber = ? LIMIT 1) AS AgeThen FROM "
                                "CareerTotalsByTeam c JOIN Player p ON p.PlayerID = c.PlayerID WHERE c.TeamID = ? AND "
                                "c.YearNumber = ? AND ") +
                        (pitching ? "c.OutsPitched > 0 ORDER BY c.OutsPitched DESC" : "c.B_PA > 0 ORDER BY c.B_AB DESC") +
                        ", p.LastName ASC",
                    {season, teamID, year});
    // Counts the printed rows; it picks the stripe, starting with the odd one, and divides the age
    // sum in the totals row.
    std::int32_t n = 0;
    long long ageSum = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t playerID = whole(rs->get("PlayerID"));
        std::string cells = "<td align=left>" + playerLink(playerID, "", false);
        if (pitching) {
            if (whole(rs->get("Throws")) == 1) cells += "&nbsp;*";
        } else {
            // The codes tested here must agree with the legend at the foot of the table: 1 gets
            // the star for batting left, 5 the hash for a switch hitter. In the pitching table the
            // star depends on Throws instead.
            const std::int32_t bats = whole(rs->get("Bats"));
            cells += bats == 1 ? "&nbsp;*" : bats == 5 ? "&nbsp;#" : "";
            // Without a player record the name stands alone, with no position after it; a
            // secondary position is added only when its code is above 0.
            const PlayerRow* p = player(playerID);
            if (p) {
                cells += "&nbsp;" + positionText(p->primaryPos);
                if (p->secondaryPos > 0) cells += "/" + positionText(p->secondaryPos);
            }
        }
        cells += "</td>";
        std::string age = "&nbsp;";
        if (complete) {
            // A player with no archive row for the season has a null age here, and the cell keeps
            // its blank instead of showing 0.
            const Variant then = rs->get("AgeThen");
            if (!then.isNull()) {
                ageSum += whole(then);
                age = num(whole(then));
            }
        } else {
            ageSum += whole(rs->get("AgeNow"));
            age = num(whole(rs->get("AgeNow")));
        }
        cells += "<td align=center>" + age + "</td>";
        for (const auto& c : columns) cells += "<td align=right>" + c.line(*rs) + "</td>";
        sb.appendLine(std::string("<tr class=") + stripe(++n) + ">" + cells + "</tr>");
    }
    rs->Close();

    // Each sum is named after its source column so that the count readers work on this row
    // unchanged; a new column with a count total needs its sum added here. The sums take every
    // line of the team's year, without the outs or plate appearance filter of the rows above. With
    // no lines at all the sums are null, and the count totals stay empty.
    auto sums = query("SELECT SUM(G) AS G, SUM(B_AB) AS B_AB, SUM(R) AS R, SUM(B_Hits) AS B_Hits, SUM(B_2B) AS B_2B, "
                      "SUM(B_3B) AS B_3B, SUM(B_HR) AS B_HR, SUM(RBI) AS RBI, SUM(SB) AS SB, SUM(CS) AS CS, "
                      "SUM(B_BB) AS B_BB, SUM(B_K) AS B_K, SUM(Wins) AS Wins, SUM(Losses) AS Losses, SUM(GS) AS GS, "
                      "SUM(CG) AS CG, SUM(SHO) AS SHO, SUM(Saves) AS Saves, SUM(OutsPitched) AS OutsPitched, "
                      "SUM(P_Hits) AS P_Hits, SUM(ER) AS ER, SUM(P_HR) AS P_HR, SUM(P_BB) AS P_BB, SUM(P_K) AS P_K "
                      "FROM CareerTotalsByTeam WHERE TeamID = ? AND YearNumber = ?",
                      {teamID, year});
    // The mean age has one decimal: ages 24, 27 and 31 give 82 / 3 = 27.3. With no rows the cell
    // is blank, which also avoids dividing by zero.
    std::string totals = "<tr class=tableRowTotals><td align=right>Totals:</td><td align=right>" +
                         (n ? perGameText(static_cast<double>(ageSum) / n) : std::string("&nbsp;")) + "</td>";
    const std::string obp = teamOnBaseText(teamID, year), slg = teamSluggingText(teamID, year);
    for (const auto& c : columns) {
        std::string value;
        if (c.totals) value = c.totals(*sums);
        else if (std::string(c.title) == "AVG") value = teamBattingAverageText(teamID, year);
        else if (std::string(c.title) == "OBP") value = obp;
        else if (std::string(c.title) == "SLG") value = slg;
        else if (std::string(c.title) == "OPS") value = rateText(std::atof(obp.c_str()) + std::atof(slg.c_str()));
        else value = teamEraText(teamID, year);
        totals += "<td align=right>" + value + "</td>";
    }
    sums->Close();
    sb.appendLine(totals + "</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    sb.appendLine("<br>");
    sb.append(pitching ? "<span style='font-size:9pt;color:black;font-family:arial'><b>*</b>=Throws Left</span>"
                       : "<span style='font-size:9pt;color:black;font-family:arial'><b>*</b>=Bats Left&nbsp;&nbsp;"
                         "<b>#</b>=Switch Hitter</span>");
    sb.appendLine("");
}

// A league's batting or pitching register of a year: everyone who batted
// (pitched) for one of its clubs, by last name.
void CAlmanacGenerator::writeSeasonRegister(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching) {
    // Shares the column lists with the team tables but uses just the line readers, as a register
    // has no totals row. Both queries below must therefore return every column those readers name.
    const auto& columns = pitching ? kPitching : kBatting;
    std::string head = "<table width=95%><thead><tr><td align=center>Player</td>";
    for (const auto& c : columns) head += std::string("<td align=center>") + c.title + "</td>";
    sb.appendLine(head + "</tr></thead>");
    // Has no table alias, because it is joined to "a." in one query and to "p." in the other.
    const std::string filter = pitching ? "OutsPitched > 0" : "B_PA > 0";
    // A complete year takes the archive rows and the club stored in them, by season number counted
    // from the start year. A year in progress takes the running figures on the player rows and
    // today's rosters, so it needs no year parameter.
    auto rs = seasonExists(year)
                  ? query("SELECT a.* FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID WHERE a.TeamID IN "
                          "(SELECT TeamID FROM Team WHERE LeagueID = ?) AND a.YearNumber = ? AND a." + filter +
                              " ORDER BY p.LastName COLLATE NAMES ASC",
                          {leagueID, year - core::worldInfo().getLong(winStartYear) + 1})
                  : query("SELECT p.* FROM Player p JOIN TeamPlayer tp ON tp.PlayerID = p.PlayerID WHERE tp.TeamID IN "
                          "(SELECT TeamID FROM Team WHERE LeagueID = ?) AND p." + filter +
                              " ORDER BY p.LastName COLLATE NAMES ASC",
                          {leagueID});
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::string row = std::string("<tr class=") + stripe(++n) + "><td align=left>" +
                          playerLink(whole(rs->get("PlayerID")), "", false) + "</td>";
        for (const auto& c : columns) row += "<td align=right>" + c.line(*rs) + "</td>";
        sb.appendLine(row + "</tr>");
    }
    rs->Close();
    sb.appendLine("</table>");
}

}  // namespace corvane::almanac
