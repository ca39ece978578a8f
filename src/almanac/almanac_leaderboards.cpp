// The season main page's leaderboards: a box of the league's ten best
// players for each statistic, with a line counting the others tied with
// the tenth.
#include <cmath>
#include <cstdlib>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/formatting.h"
#include "records/lookups.h"

namespace corvane::almanac {

using namespace corvane::core;

// The box's players, best first, with their teams of that season: the
// season's archive rows for a complete season, the live rows otherwise.
std::string CAlmanacGenerator::leaderboardQuery(const std::string& column, bool pitching, bool rate, std::int32_t year,
                                                std::int32_t leagueID, std::vector<Variant>& params) {
    // Both branches select the player, the statistic and the club in the same order, so the caller
    // reads either result in one way. Only the source changes: PlayerAccum for an archived season,
    // Player joined to TeamPlayer for one still open.
    const bool complete = seasonExists(year);
    const std::string pos = pitching ? "p.PrimaryPos = 1" : "p.PrimaryPos <> 1";
    std::string sql;
    params.clear();
    if (complete) {
        sql = "SELECT a.PlayerID, a." + column + ", a.TeamID FROM PlayerAccum a JOIN Player p ON p.PlayerID = "
              "a.PlayerID WHERE " + pos + " AND a.YearNumber = ? AND a.TeamID IN (SELECT TeamID FROM Team WHERE "
              "LeagueID = ?)";
        // YearNumber counts seasons from 1, so with a start year of 1990 the year 1993 is season
        // 4. The values must follow the placeholders: season, league, then the qualifier.
        params = {year - core::worldInfo().getLong(winStartYear) + 1, leagueID};
        if (rate) {
            sql += pitching ? " AND a.OutsPitched >= ?" : " AND a.B_PA >= ?";
            params.emplace_back(pitching ? pitchingLeaderQualifier(1) : battingLeaderQualifier(1));
        }
        sql += " ORDER BY a." + column;
    } else {
        sql = "SELECT p.PlayerID, p." + column + ", tp.TeamID FROM Player p JOIN TeamPlayer tp ON tp.PlayerID = "
              "p.PlayerID WHERE " + pos + " AND tp.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?)";
        params = {leagueID};
        if (rate) {
            // The minimum of an open season grows with the games played and is compared unrounded.
            // At 51 games a pitcher needs 153 outs, and a batter needs 158.1 plate appearances,
            // which means 159.
            const double games = records::getTeamGamesPlayed(1);
            sql += pitching ? " AND p.OutsPitched >= ?" : " AND p.B_PA >= ?";
            params.emplace_back(pitching ? 3.0 * games : 3.1 * games);
        }
        sql += " ORDER BY p." + column;
    }
    // ERA is the one statistic here where the lowest value leads. There is no second sort key, so
    // tied players come in whatever order the database gives.
    return sql + (column == "P_ERA" ? " ASC" : " DESC");
}

void CAlmanacGenerator::writeBattingLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    writeLeaderboards(sb, year, leagueID, false);
}

void CAlmanacGenerator::writePitchingLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    writeLeaderboards(sb, year, leagueID, true);
}

void CAlmanacGenerator::writeLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching) {
    const bool complete = seasonExists(year);
    // An open season is read from the live rows, so its club links carry the world's current year
    // rather than the year passed in.
    const std::int32_t linkYear = complete ? year : core::worldInfo().getLong(winCurrentYear);
    const bool photos = core::worldInfo().getBool(winPhotos);
    const char* opener = pitching ? "<td NOWRAP align=left>" : "<td  NOWRAP align=left>";
    sb.appendLine("<hr class=standardDivider>");
    sb.append(std::string("<br><div class='seasonPagesSubHeader'>") +
              (pitching ? "Pitching Leaderboards" : "Batting Leaderboards") + "</div><br>");
    sb.appendLine("<table border=1 style='border-collapse:collapse;'>");
    sb.appendLine("<tr>");
    const auto& boards = pitching ? pitchingLeaderStats() : battingLeaderStats();
    for (std::size_t b = 0; b < boards.size(); ++b) {
        const LeaderStat& board = boards[b];
        // A new table row starts before boards 3, 6, 9 and so on. The test for b > 0 keeps an
        // empty row from opening the table.
        if (b > 0 && b % 3 == 0) sb.appendLine("</tr><tr>");
        const std::string column = board.field;
        const auto value = [&](double v) {
            // ERA is also flagged as a rate, so it has to be tested first. Otherwise it would get
            // four decimals and lose its leading zero.
            if (column == "P_ERA") return fixed(v, 3);
            if (board.rate) return noLeadingZero(v, 4);
            // One decimal always and no leading zero: 245.0 for 735 outs, .2 for 2.
            if (column == "OutsPitched") return noLeadingZero(records::outsToInnings(std::llround(v)), 1);
            return num(std::llround(v));
        };
        std::vector<Variant> params;
        const LeaderBox box =
            readLeaderBox(query(leaderboardQuery(column, pitching, board.rate, year, leagueID, params), params), value);
        std::string rowsText, photo;
        // Only the leader's photo heads the box, and an empty box has no front line to take it
        // from.
        if (photos && !box.lines.empty()) photo = playerPhotoTag(box.lines.front().playerID);
        for (const auto& line : box.lines)
            rowsText += "<tr>" + std::string(opener) + playerLink(line.playerID, "", true) + "</td>" + opener +
                        teamSeasonLink(linkYear, line.teamID, "", true, false, "color:rgb(128,128,128)") +
                        "</td><td align=right>" + line.value + "</td></tr>\r\n";
        sb.appendLine("<td valign=top>");
        sb.appendLine("<div align=center class=seasonLeaderboardHeader>" + photo + board.title + "</div>");
        sb.appendLine("<br>");
        sb.appendLine("<table border=0>");
        sb.append(rowsText);
        // The line spans the three cells of a player row: name, club and value.
        if (box.others > 0)
            sb.appendLine("<tr><td colspan=3 align=left style='font-size:8pt;'><i>" + othersTiedText(box) +
                          "</i></td></tr>");
        sb.appendLine("</table>");
        sb.appendLine("</td>");
    }
    // This closes the last row however full it is: 16 batting boards end in a row of one, as do
    // the 13 pitching boards.
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
}

}  // namespace corvane::almanac
