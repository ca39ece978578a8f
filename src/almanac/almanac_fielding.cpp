// The pages and sections organised by fielding position: a league's
// fielding register and positional leaderboards, and a team season's
// fielding tables.
#include <algorithm>
#include <cmath>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_leaders.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/lookups.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// Pitchers come last wherever all positions are listed.
constexpr std::int32_t kFieldingOrder[] = {2, 3, 4, 5, 6, 7, 8, 9, 1};

// Shared by the register rows and the team season tables, so that a fielding percentage is printed
// the same way in both.
std::string fpctText(const Variant& v) { return rateText(real(v)); }

}  // namespace

// Slot 0 is blank so that a position number, 1 for pitchers to 9 for right fielders, indexes the
// table directly. A number outside that range gives an empty title.
std::string CAlmanacGenerator::positionGroupTitle(std::int32_t position) {
    static const char* const kTitles[] = {"",           "Pitchers",         "Catchers",      "First Baseman",
                                          "Second Baseman", "Third Baseman", "Shortstops",    "Left Fielders",
                                          "Center Fielders", "Right Fielders"};
    return position >= 1 && position <= 9 ? kTitles[position] : "";
}

// Gives the column that tells how much a player was used at a position. For pitchers it holds
// outs, not games, so it can be tested for more than zero but not held against a number of games.
// Callers paste the name into SQL behind "a.", so they must pass 1 to 9: the empty name given for
// other numbers would break the query.
std::string CAlmanacGenerator::positionGamesField(std::int32_t position) {
    static const char* const kFields[] = {"",      "OutsPitched", "GAsC",  "GAs1B", "GAs2B",
                                          "GAs3B", "GAsSS",       "GAsLF", "GAsCF", "GAsRF"};
    return position >= 1 && position <= 9 ? kFields[position] : "";
}

// Lists the positions in the order of kFieldingOrder, the current one as plain text and the others
// as links to the ids pos_2, pos_3 and so on. For position 6, shortstop is plain and its
// neighbours link to #pos_5 and #pos_7. The links work only on a page that writes an element with
// each of those ids.
std::string CAlmanacGenerator::positionBarLinks(std::int32_t position, bool withPitchers) {
    std::string bar;
    for (const std::int32_t p : kFieldingOrder) {
        // The positional leaderboards have sections for 2 to 9 only, so a pitchers' link there
        // would point to an id the page lacks.
        if (p == 1 && !withPitchers) continue;
        const std::string abbrev = records::escapeHtml(records::getPositionAbbrev(p, false, 0));
        bar += p == position ? "<span style='font-size:14pt'>" + abbrev + "</span>&nbsp;&nbsp;"
                             : "<a style='font-size:14pt' href='#pos_" + num(p) + "'>" + abbrev + "</a>&nbsp;&nbsp;";
    }
    return bar;
}

// Leaves the table open: the caller adds the rows and then writes the closing table tag.
void CAlmanacGenerator::writeFieldingPositionHead(PageText& sb, std::int32_t position, bool withBar) {
    // The bar's div carries the position's id, so at most one head for each position on a page may
    // ask for it, or the id would occur twice.
    if (withBar) {
        sb.appendLine("<div id=pos_" + num(position) + ">");
        sb.append(positionBarLinks(position, true));
        sb.appendLine("</div>");
    }
    sb.appendLine("<table width=40%>");
    sb.appendLine("<thead>");
    sb.appendLine("<tr>");
    // These seven titles stand over the seven cells of writeFieldingRow; a column added or moved
    // in one has to follow in the other.
    for (const char* title : {"Player", "Team", "PO", "A", "E", "DP", "FPct"}) {
        sb.appendLine("<td align=center>");
        sb.appendLine(title);
        sb.appendLine("</td>");
    }
    sb.appendLine("</tr>");
    sb.appendLine("</thead>");
}

void CAlmanacGenerator::writePositionBar(PageText& sb, std::int32_t position) {
    sb.appendLine("<div id=pos_" + num(position) + ">");
    sb.append(positionBarLinks(position, false));
    sb.appendLine("</div><br>");
}

// ---------------------------------------------------------------- fielding register

void CAlmanacGenerator::writeFieldingRow(PageText& sb, std::int32_t year, dao::Recordset& rs) {
    // Writes the record the recordset stands on and does not advance it; the caller's loop does
    // that. The query must supply PlayerID and TeamID besides the fielding columns read by name
    // below.
    sb.appendLine("<tr>");
    sb.appendLine("<td align=left>");
    sb.append(playerLink(whole(rs.get("PlayerID")), "", false));
    sb.appendLine("</td>");
    sb.appendLine("<td align=left>");
    sb.append(teamSeasonLink(year, whole(rs.get("TeamID")), "", true, false, ""));
    sb.appendLine("</td>");
    for (const char* column : {"PO", "Assists", "e", "B_DP"}) {
        sb.appendLine("<td align=right>");
        sb.append(num(whole(rs.get(column))));
        sb.appendLine("</td>");
    }
    sb.appendLine("<td align=right>");
    sb.append(fpctText(rs.get("FPCT")));
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
}

void CAlmanacGenerator::writeFieldingRegisterPage(std::int32_t year, std::int32_t leagueID) {
    auto& world = core::worldInfo();
    const bool complete = seasonExists(year);
    // Archive rows count seasons from 1, not by calendar year: with a start year of 2001, the year
    // 2004 is season 4.
    const std::int32_t season = year - world.getLong(winStartYear) + 1;
    // A starter has at least half the season's games at the position, 81 of 162. While the season
    // is played, half the games so far count instead, 22 after 45. Before the first game the
    // full-season figure stays, since a threshold of 0 would list everyone as a starter.
    std::int32_t threshold = world.getLong(winNumGamesPerSeason) / 2;
    if (!complete && records::getTeamGamesPlayed(1) > 0) threshold = records::getTeamGamesPlayed(1) / 2;
    // The rows of the league's players: the season's archive rows once it
    // is complete, the live rows while it is played.
    const auto rowsWhere = [&](const std::string& condition, const std::string& order) {
        // The condition and order are pasted into the SQL as text, so they may only be built from
        // column names and numbers made here; season and league go in as parameters. Both queries
        // call the player rows "a" and deliver a TeamID, so the same conditions and the same row
        // writer serve either one.
        return complete ? query("SELECT a.* FROM PlayerAccum a WHERE a.YearNumber = ? AND a.TeamID IN (SELECT TeamID "
                                "FROM Team WHERE LeagueID = ?) AND " + condition + " ORDER BY " + order,
                                {season, leagueID})
                        : query("SELECT a.*, tp.TeamID AS TeamID FROM Player a INNER JOIN TeamPlayer tp ON "
                                "a.PlayerID = tp.PlayerID WHERE tp.TeamID IN (SELECT TeamID FROM Team WHERE "
                                "LeagueID = ?) AND " + condition + " ORDER BY " + order,
                                {leagueID});
    };
    PageText sb;
    writeSeasonPageHeader(sb, year, "Fielding Register", 4, leagueID);
    sb.appendLine("<div align=center>");
    for (const std::int32_t position : kFieldingOrder) {
        const std::string title = positionGroupTitle(position);
        const std::string games = "a." + positionGamesField(position);
        // Pitchers get no starters' table, because their column counts outs and the threshold
        // counts games.
        if (position != 1) {
            sb.appendLine("<div class=fieldingRegisterPosHead>" + title + " - Starters</div>");
            writeFieldingPositionHead(sb, position, true);
            auto rs = rowsWhere(games + " >= " + num(threshold), "a.FPCT DESC");
            for (; !rs->IsEOF(); rs->MoveNext()) writeFieldingRow(sb, year, *rs);
            rs->Close();
            sb.appendLine("</table>");
            sb.appendLine("<br>");
        }
        sb.appendLine("<br>");
        // The pitchers' section carries the anchor the position bars link to.
        sb.appendLine(std::string("<div align=center class=fieldingRegisterPosHead") +
                      (position == 1 ? " id=pos_1" : "") + ">" + title + " - All Players</div>");
        // No bar here: the position's id is already on the page, from the starters' head or, for
        // pitchers, from the heading just written.
        writeFieldingPositionHead(sb, position, false);
        // Takes in everyone who appeared at the position, starters included. A player used at two
        // positions is listed under both with the same figures, as the row's columns do not depend
        // on the position.
        auto rs = rowsWhere("(" + games + " > 0)", "a.LastName ASC");
        for (; !rs->IsEOF(); rs->MoveNext()) writeFieldingRow(sb, year, *rs);
        rs->Close();
        sb.appendLine("</table>");
        sb.appendLine("<br>");
        sb.appendLine("<br>");
    }
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, leagueSeasonFileName(4, year, leagueID));
}

// ---------------------------------------------------------------- positional leaderboards

// The league's batting lines of the season, with their positions, read once
// for all of the page's boxes.
std::string CAlmanacGenerator::positionLeaderboardQuery(std::int32_t year, std::int32_t leagueID,
                                                        std::vector<Variant>& params) {
    // The caller reads these columns by number: the four fixed ones are 0 to 3 and the statistics
    // follow from 4 in the order of battingLeaderStats. A new fixed column would shift all of
    // them.
    std::string columns = "a.PlayerID, a.PrimaryPos, a.SecondaryPos, a.B_PA";
    for (const LeaderStat& stat : battingLeaderStats()) columns += std::string(", a.") + stat.field;
    if (seasonExists(year)) {
        // The parameters stand in the order of the question marks, season before league. Pitchers
        // are left out by the position the Player table holds, whereas the positions returned are
        // those of the archive row.
        params = {year - core::worldInfo().getLong(winStartYear) + 1, leagueID};
        return "SELECT " + columns + " FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID WHERE p.PrimaryPos "
               "<> 1 AND a.YearNumber = ? AND a.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?)";
    }
    params = {leagueID};
    return "SELECT " + columns + " FROM Player a JOIN TeamPlayer tp ON tp.PlayerID = a.PlayerID WHERE a.PrimaryPos <> 1 "
           "AND tp.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?)";
}

void CAlmanacGenerator::writePositionalLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    const auto& stats = battingLeaderStats();
    // One player's line in memory; values[s] belongs to stats[s], which lets each box sort by its
    // own index.
    struct Line {
        std::int32_t playerID, primary, secondary;
        double pa;
        std::vector<double> values;
    };
    std::vector<Line> lines;
    {
        std::vector<Variant> params;
        auto rs = query(positionLeaderboardQuery(year, leagueID, params), params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            Line line{whole(rs->getValue(0)), whole(rs->getValue(1)), whole(rs->getValue(2)), real(rs->getValue(3)), {}};
            for (std::size_t i = 0; i < stats.size(); ++i) line.values.push_back(real(rs->getValue(4 + static_cast<int>(i))));
            lines.push_back(std::move(line));
        }
        rs->Close();
    }
    // Plate appearances needed to rank in a rate statistic. In a running season it grows with the
    // games played: after 100 games it is 310.
    const double qualifier =
        seasonExists(year) ? battingLeaderQualifier(1) : 3.1 * records::getTeamGamesPlayed(1);
    sb.appendLine("<div align=center>");
    sb.append("<br>");
    std::int32_t boxes = 0;
    for (std::int32_t position = 2; position <= 9; ++position) {
        sb.appendLine("<br><br>");
        sb.appendLine("<div class=fieldingRegisterPosHead>" + positionGroupTitle(position) + " Leaders</div>");
        writePositionBar(sb, position);
        sb.appendLine("<table border=1 style='border-collapse:collapse;'>");
        sb.appendLine("<tr>");
        for (std::size_t s = 0; s < stats.size(); ++s) {
            const LeaderStat& stat = stats[s];
            const auto value = [&](double v) { return stat.rate ? noLeadingZero(v, 4) : num(std::llround(v)); };
            // The players of the position, best first.
            std::vector<const Line*> ranked;
            // A player ranks at both his primary and his secondary position, so one with 4 and 6
            // can lead at second base and at shortstop. Only rates ask for the qualifier; counts
            // take every line. The pointers stay valid because lines no longer changes.
            for (const Line& line : lines)
                if ((line.primary == position || line.secondary == position) && (!stat.rate || line.pa >= qualifier))
                    ranked.push_back(&line);
            // Larger is better for every statistic here, and equal values keep the order in which
            // the query gave them.
            std::stable_sort(ranked.begin(), ranked.end(),
                             [&](const Line* a, const Line* b) { return a->values[s] > b->values[s]; });
            LeaderBox box;
            // Stopping at the first refusal relies on the descending order: nobody further down
            // has a higher value.
            for (const Line* line : ranked)
                if (!box.add(line->playerID, 0, line->values[s], value)) break;
            sb.appendLine("<td valign=top>");
            sb.appendLine(std::string("<div align=center class=seasonLeaderboardHeader>") + stat.title + "</div>");
            sb.appendLine("<br>");
            sb.appendLine("<table border=0>");
            // Only the first player in the box gets a photo.
            bool first = true;
            for (const auto& line : box.lines) {
                sb.appendLine("<tr>");
                sb.appendLine("<td valign=top align=left>");
                if (first) sb.appendLine(playerPhotoTag(line.playerID));
                first = false;
                sb.appendLine(playerLink(line.playerID, "", false));
                sb.appendLine("</td>");
                sb.appendLine("<td valign=top align=right>");
                sb.appendLine(line.value);
                sb.appendLine("</td>");
                sb.appendLine("</tr>");
            }
            if (box.others > 0) {
                sb.appendLine("<tr>");
                sb.appendLine("<td colspan=2 align=left style='font-size:8pt;'><i>" + othersTiedText(box) + "</i>");
                sb.appendLine("</td>");
                sb.appendLine("</tr>");
            }
            sb.appendLine("</table>");
            sb.appendLine("</td>");
            if (++boxes % 4 == 0) sb.appendLine("</tr><tr>");
        }
        sb.appendLine("</tr>");
        sb.appendLine("</table>");
        sb.appendLine("<br>");
    }
    sb.appendLine("</div>");
}

// ---------------------------------------------------------------- team season fielding

void CAlmanacGenerator::writeTeamSeasonFielding(std::int32_t teamID, std::int32_t year, PageText& sb) {
    // The team's lines of the year, read once for all positions.
    struct Line {
        std::int32_t playerID;
        // Indexed by position number. Only 2 to 9 are filled; 0 and 1 stay zero from the
        // initialiser.
        long long games[10];
        // The five cells from PO to FPct, made once as HTML, since they are the same in every
        // position table the player appears in.
        std::string cells;
    };
    std::vector<Line> lines;
    {
        std::string columns;
        // The order matters, as the values are read back by number: the player, four counts, the
        // percentage, then the games columns from catcher to right field.
        for (const char* c : {"PlayerID", "PO", "Assists", "e", "B_DP", "FPCT", "GAsC", "GAs1B", "GAs2B", "GAs3B",
                              "GAsSS", "GAsLF", "GAsCF", "GAsRF"})
            columns += std::string(columns.empty() ? "" : ", ") + "a." + c;
        auto rs = seasonExists(year)
                      ? query("SELECT " + columns + " FROM PlayerAccum a WHERE a.YearNumber = ? AND a.TeamID = ?",
                              {year - core::worldInfo().getLong(winStartYear) + 1, teamID})
                      : query("SELECT " + columns + " FROM Player a INNER JOIN TeamPlayer tp ON a.PlayerID = "
                              "tp.PlayerID WHERE tp.TeamID = ?",
                              {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            Line line{whole(rs->getValue(0)), {}, {}};
            for (int c = 1; c <= 4; ++c)
                line.cells += "<td align=right>\r\n" + num(whole(rs->getValue(c))) + "</td>\r\n";
            line.cells += "<td align=right>\r\n" + fpctText(rs->getValue(5)) + "</td>\r\n";
            // The games columns start at index 6, so position 2 is read from 6 and position 9 from
            // 13.
            for (std::int32_t position = 2; position <= 9; ++position)
                line.games[position] = whole(rs->getValue(4 + position));
            lines.push_back(std::move(line));
        }
        rs->Close();
    }
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<div class='seasonPagesSubHeader'>Team Fielding Stats</div>");
    sb.appendLine("<br>");
    sb.appendLine("<div class=legendText>Overall fielding totals displayed by player, sorted by games at a given "
                  "position.</div><br>");
    sb.appendLine("<table width=99%>");
    sb.appendLine("<tr style='background-color:white'>");
    std::int32_t cells = 0;
    for (const std::int32_t position : kFieldingOrder) {
        sb.appendLine("<td valign=top>");
        // The pitchers' cell is written but left empty; coming last, it completes the grid of
        // three rows of three.
        if (position != 1) {
            sb.appendLine("<div class=fieldingRegisterByTeamPosHead>" + positionGroupTitle(position) + "</div>");
            sb.appendLine("<table width=100%>");
            sb.appendLine("<thead>");
            sb.appendLine("<tr>");
            for (const char* title : {"Player", "G", "PO", "A", "E", "DP", "FPct"}) {
                sb.appendLine("<td align=center>");
                sb.appendLine(title);
                sb.appendLine("</td>");
            }
            sb.appendLine("</tr>");
            sb.appendLine("</thead>");
            std::vector<const Line*> at;
            // A player appears in the table of each position he has games at, so the same line may
            // be pointed to several times.
            for (const Line& line : lines)
                if (line.games[position] > 0) at.push_back(&line);
            std::stable_sort(at.begin(), at.end(),
                             [&](const Line* a, const Line* b) { return a->games[position] > b->games[position]; });
            for (const Line* line : at) {
                sb.appendLine("<tr>");
                sb.appendLine("<td nowrap align=left>");
                sb.append(playerLink(line->playerID, "", false));
                sb.appendLine("</td>");
                sb.appendLine("<td align=right>");
                sb.append(num(line->games[position]));
                sb.appendLine("</td>");
                // The cells bring their own tags and line ends, so they are appended as they are.
                // They must follow the player and games cells to match the titles.
                sb.append(line->cells);
                sb.appendLine("</tr>");
            }
            sb.appendLine("</table>");
            sb.appendLine("<br>");
        }
        sb.appendLine("</td>");
        // After the ninth cell this opens one more row, which stays empty and is closed by the tag
        // after the loop.
        if (++cells % 3 == 0) {
            sb.appendLine("</tr>");
            sb.appendLine("<tr style='background-color:white'>");
        }
    }
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
}

}  // namespace corvane::almanac
