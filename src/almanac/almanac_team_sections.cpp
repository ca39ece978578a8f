// The closing sections of a team's season page: its leader in every
// statistic, its all-stars and its salaries.
#include <cmath>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_leaders.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// A number with one decimal at most: 251.1, 248.
std::string plainNumber(double v) {
    // The text from fixed ends in one decimal, so dropping a final ".0" leaves a whole number:
    // 248.0 becomes "248", while 251.1 stays. The length test keeps the start position of the
    // comparison from going below zero.
    std::string s = fixed(v, 1);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

}  // namespace

// The team's best batter (pitcher) of the year in each statistic, from its
// season lines, read once for both tables; the rates only among those who
// reach the qualifier. Of equal values the first line read is taken.
void CAlmanacGenerator::writeTeamSeasonLeaders(std::int32_t teamID, std::int32_t year, PageText& sb, bool pitching) {
    // This list sets the selected columns, the slots in leaders and the printed rows, all by the
    // same index, so its order must not differ between them.
    const auto& stats = pitching ? pitchingLeaderStats() : battingLeaderStats();
    // These three come first because the code below reads them by position: 0 is the player, 1 the
    // plate appearances, 2 the outs. Statistic i is then column 3 + i, so another fixed column
    // would shift that offset.
    std::string columns = "c.PlayerID, c.B_PA, c.OutsPitched";
    for (const LeaderStat& stat : stats) columns += std::string(", c.") + stat.field;
    auto rs = query("SELECT " + columns + " FROM CareerTotalsByTeam c INNER JOIN Player p ON p.PlayerID = c.PlayerID "
                    "WHERE p.PrimaryPos " + (pitching ? "= 1" : "<> 1") + " AND c.TeamID = ? AND c.YearNumber = ?",
                    {teamID, year});
    const bool complete = seasonExists(year);
    // Takes no year, so the count serves only the season in progress; a complete year uses the
    // fixed qualifiers.
    const std::int32_t games = records::getTeamGamesPlayed(teamID);
    // In a season in progress a pitcher needs the innings the legend names,
    // one a game played: three outs a game, not one.
    const double qualifier = pitching ? (complete ? pitchingLeaderQualifier(1) : 3.0 * games)
                                      : (complete ? battingLeaderQualifier(1) : std::nearbyint(3.1 * games));
    struct Leader {
        // Stays 0 until somebody has a usable value, and is the mark for "no leader" in the search
        // and in the printing.
        std::int32_t playerID = 0;
        Variant value;
    };
    std::vector<Leader> leaders(stats.size());
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const bool qualifies = real(rs->getValue(pitching ? 2 : 1)) >= qualifier;
        for (std::size_t i = 0; i < stats.size(); ++i) {
            const Variant v = rs->getValue(static_cast<int>(3 + i));
            // The qualifier holds back rates alone; counts such as home runs are open to every
            // line read. A null never competes.
            if (v.isNull() || (stats[i].rate && !qualifies)) continue;
            Leader& best = leaders[i];
            const bool lowest = std::string(stats[i].field) == "P_ERA";
            // The first usable value is taken without a comparison, even if it is 0. That matters
            // for ERA, where the lowest wins: the empty starting value reads as 0, and no ERA
            // could get below it. The strict comparisons after that keep the earlier line on a
            // tie.
            if (best.playerID == 0 || (lowest ? real(v) < real(best.value) : real(v) > real(best.value)))
                best = {whole(rs->getValue(0)), v};
        }
    }
    rs->Close();

    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine(std::string("<div class='seasonPagesSubHeader'>") +
                  (pitching ? "Team Pitching Leaders" : "Team Batting Leaders") + "</div>");
    sb.appendLine("<br>");
    sb.appendLine("<table width=100%>");
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const LeaderStat& stat = stats[i];
        const std::string field = stat.field;
        // The first row is even here.
        sb.appendLine(std::string("<tr  class=") + stripe(static_cast<std::int32_t>(i)) + ">");
        sb.appendLine(std::string("<td align=right>") + stat.title + "</td>");
        const Leader& best = leaders[i];
        if (best.playerID == 0) {
            // Spans the name and value cells, so a statistic without a leader keeps the table's
            // three columns.
            sb.append("<td colspan=2>&nbsp;</td>");
        } else {
            std::string value;
            // ERA is tested before the rate flag so that it gets three decimals and keeps its
            // leading zero. Other rates get four decimals without one, as in .3125, and outs are
            // shown as innings.
            if (field == "P_ERA") value = fixed(real(best.value), 3);
            else if (stat.rate) value = noLeadingZero(real(best.value), 4);
            else if (field == "OutsPitched") value = inningsText(whole(best.value));
            else value = num(whole(best.value));
            sb.append("<td align=left>" + playerLink(best.playerID, "", false) + "</td>");
            sb.append("<td align=right>" + value + "</td>");
        }
        sb.append("</tr>");
    }
    sb.appendLine("</table>");
    if (pitching)
        sb.appendLine("<div class=legendText>* Minimum " +
                      (complete ? inningsText(pitchingLeaderQualifier(1)) : num(games)) + " Innings Pitched</div>");
    else
        sb.appendLine("<div class=legendText>* Minimum " +
                      (complete ? num(battingLeaderQualifier(1)) : plainNumber(3.1 * games)) + " at bats</div>");
    sb.appendLine("</div>");
}

void CAlmanacGenerator::writeTeamSeasonAllStars(std::int32_t teamID, std::int32_t year, PageText& sb) {
    // Asks about the whole year, not this team. With no award 30 that year the section is left out
    // entirely; if there are some but none belong to this team, the heading and an empty table
    // still appear.
    if (scalar("SELECT COUNT(*) FROM Awards WHERE YearNumber = ? AND AwardID = 30", {year}) == 0) return;
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<div class='seasonPagesSubHeader'>All Stars</div>");
    sb.appendLine("<br>");
    sb.appendLine("<table width=50%>");
    // Belonging is to the team of that season: an all-star of another club
    // who played here in some other year is not this team's.
    const bool complete = seasonExists(year);
    // Awards are filed under the year itself and PlayerAccum under the season number, so the first
    // query passes both. EXISTS only tests membership, so several matching rows for one player
    // don't repeat him; he gets one row for each award found. Award 31 sorts ahead of 30.
    auto rs = complete
                  ? query("SELECT w.PlayerID FROM Awards w WHERE w.YearNumber = ? AND w.AwardID IN (30, 31) AND "
                          "EXISTS (SELECT 1 FROM PlayerAccum a WHERE a.PlayerID = w.PlayerID AND a.YearNumber = ? AND "
                          "a.TeamID = ?) ORDER BY w.AwardID DESC",
                          {year, year - core::worldInfo().getLong(winStartYear) + 1, teamID})
                  : query("SELECT w.PlayerID FROM Awards w WHERE w.YearNumber = ? AND w.AwardID IN (30, 31) AND "
                          "EXISTS (SELECT 1 FROM TeamPlayer tp WHERE tp.PlayerID = w.PlayerID AND tp.TeamID = ?) "
                          "ORDER BY w.AwardID DESC",
                          {year, teamID});
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t playerID = whole(rs->getValue(0));
        const PlayerRow* p = player(playerID);
        sb.appendLine(std::string("<tr  class=") + stripe(++n) + ">");
        sb.appendLine("<td align=left valign=top>");
        sb.appendLine(playerPhotoTag(playerID) + playerLink(playerID, "", false) + "&nbsp;&nbsp;(" +
                      positionText(p ? p->primaryPos : 0) + ")");
        sb.appendLine("</td>");
        sb.appendLine("<td valign=top align=right>");
        sb.appendLine(allStarStatLine(playerID, year));
        sb.appendLine("</td>");
        sb.appendLine("</tr>");
    }
    rs->Close();
    sb.appendLine("</table>");
    sb.appendLine("</div>");
}

// Lists the team's players by salary, highest first. A complete year shows the salary and club
// kept in the archive row of that season; a year in progress shows the current contracts of
// today's roster.
void CAlmanacGenerator::writeTeamSeasonSalaries(std::int32_t teamID, std::int32_t year, PageText& sb) {
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<div class='seasonPagesSubHeader'>Player Salaries</div>");
    sb.appendLine("<br>");
    sb.appendLine("<table width=50%>");
    auto rs = seasonExists(year)
                  ? query("SELECT PlayerID, ContractSalary FROM PlayerAccum WHERE YearNumber = ? AND TeamID = ? ORDER BY "
                          "ContractSalary DESC",
                          {year - core::worldInfo().getLong(winStartYear) + 1, teamID})
                  : query("SELECT p.PlayerID, p.ContractSalary FROM Player p INNER JOIN TeamPlayer tp ON tp.PlayerID = "
                          "p.PlayerID WHERE tp.TeamID = ? ORDER BY p.ContractSalary DESC",
                          {teamID});
    // Serves as both the printed rank and the stripe. It rises by one on every row, so players
    // with equal salaries get different numbers.
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        sb.appendLine(std::string("<tr  class=") + stripe(++n) + ">");
        sb.appendLine("<td align=left>");
        sb.appendLine(num(n) + ".");
        sb.appendLine("</td>");
        sb.appendLine("<td align=left>");
        sb.appendLine(playerLink(whole(rs->getValue(0)), "", false));
        sb.appendLine("</td>");
        sb.appendLine("<td align=right>");
        // The salary is passed on as the raw field value, nulls included, and the finished money
        // text is escaped before it goes into the markup.
        sb.appendLine(records::escapeHtml(records::formatMoney(rs->getValue(1))));
        sb.appendLine("</td>");
        sb.appendLine("</tr>");
    }
    rs->Close();
    sb.appendLine("</table>");
    sb.appendLine("</div>");
}

}  // namespace corvane::almanac
