// The home page, the indexes of teams, players, seasons and leaders, the
// awards and hall of fame pages and the player pages.
#include <algorithm>
#include <cctype>
#include <set>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "records/html_escape.h"
#include "stats/splits.h"
#include "records/lookups.h"
#include "season_end/awards.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// Both letter loops index this string with 0 to 25. The maps of players are keyed by the
// capitalised first byte of the last name, so a name starting with something other than A to Z is
// filed under a key these loops do not read.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The awards of the awards page, in its order.
constexpr std::int32_t kAwardsShown[] = {1, 2, 25, 26, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                         44, 45, 46, 47, 48, 49, 50, 51};

// The name is escaped here, so callers join the result straight into markup and must not escape it
// again.
std::string worldName() { return records::escapeHtml(core::worldInfo().getText(winWorldName)); }

}  // namespace

// ---------------------------------------------------------------- home page

void CAlmanacGenerator::writeIndexPage() {
    // The page is gathered in memory and reaches the disk in the last statement. There is no catch
    // here: a query that throws leaves the method before index.html is touched, and the exception
    // goes on to the caller.
    PageText sb;
    say("Creating index page...");
    auto& world = core::worldInfo();
    writePageHeader(sb, worldName() + " - Almanac Browser Home", 1);
    sb.appendLine("<div align=center>");
    sb.appendLine("<a href='teams.html' class=titleLink>Teams</a>");
    sb.appendLine("</div>");
    sb.appendLine("<div class=legendText>(All-Time record listed next to each team)</div>");
    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table cellpadding=2 cellspacing=4>");
    sb.appendLine("<tr>");
    auto rs = query("SELECT TeamID FROM Team ORDER BY TeamName COLLATE NAMES ASC");
    // Counts the cells written so far; each fourth one closes the row and opens the next. With 30
    // teams that makes seven full rows and a last one of two.
    int n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        // teamRecordText fills this as a second result. The home page has no use for it, but
        // writeTeamIndexRow prints it in a column of its own.
        std::string pct;
        sb.append("<td NOWRAP align=center>" + teamLink(id, "", true, true) + "&nbsp;<span class=listingStat1>" +
                  teamRecordText(id, pct) + " </span></td>");
        if (++n % 4 == 0) {
            sb.appendLine("</tr>");
            sb.appendLine("<tr>");
        }
    }
    rs->Close();
    sb.appendLine("</table>");
    sb.appendLine("</div>");

    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<a href='players.html' class=titleLink>Players</a>");
    sb.appendLine("</div>");
    sb.appendLine("<div class=legendText>(Number of players on record listed next to each letter)</div>");
    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table border=0 cellpadding=2 cellspacing=4>");
    sb.appendLine("<tr>");
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, kLetters[i]);
        sb.append("<td NOWRAP align=left><a href='" + playerIndexFileName(letter) + "'>" + letter +
                  "</a><span class=listingStat1>&nbsp;(" + num(countPlayersWithInitial(letter)) + ")</span></td>");
        // The index counts from 0, so the breaks fall after J and T and the letters stand in rows
        // of ten, ten and six.
        if (i == 9 || i == 19) {
            sb.appendLine("</tr>");
            sb.appendLine("<tr>");
        }
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");

    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<a href='seasons.html' class=titleLink>Leagues</a>");
    sb.appendLine("</div>");
    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table border=0 cellpadding=2 cellspacing=4>");
    // Ends up as the highest year listed, because the years come in ascending order. It stays 0
    // when there are no season results, which lets the current year pass the comparison further
    // down.
    std::int32_t lastListed = 0;
    std::vector<std::int32_t> years;
    rs = query("SELECT DISTINCT YearNumber FROM SeasonResults ORDER BY YearNumber ASC");
    for (; !rs->IsEOF(); rs->MoveNext()) years.push_back(whole(rs->getValue(0)));
    rs->Close();
    for (std::int32_t y : years) {
        sb.appendLine("<tr>");
        // The leagues come from the history of that year, not from the present League table, so a
        // past year shows the leagues it was played with.
        auto leagues = query("SELECT LeagueID FROM LeagueHistory WHERE YearNumber = ? ORDER BY LeagueID ASC", {y});
        for (; !leagues->IsEOF(); leagues->MoveNext()) {
            const std::int32_t league = whole(leagues->getValue(0));
            // A league that had no teams in that year gets no cell, so the page does not link to
            // an empty season.
            if (scalar("SELECT COUNT(*) FROM TeamHistory WHERE YearNumber = ? AND LeagueID = ?", {y, league}) > 0)
                sb.append("<td NOWRAP align=left>" + leagueSeasonLink(y, league, "", true, true) + "</td>");
        }
        leagues->Close();
        sb.appendLine("</tr>");
        lastListed = y;
    }
    // The season in progress has no results yet and needs a row of its own. It is added once a
    // game has been completed, and when the year is neither listed above nor beyond lastYear().
    // With results up to 2003 and a current year of 2004, one completed game brings the 2004 row;
    // if 2004 were already in the results, it would not be repeated.
    const std::int32_t current = world.getLong(winCurrentYear);
    if (scalar("SELECT COUNT(*) FROM Games WHERE Completed <> 0") > 0 && current > lastListed &&
        current <= lastYear()) {
        sb.appendLine("<tr>");
        // This row is built from the live League and Team tables, where the rows above use the
        // history tables.
        auto leagues = query("SELECT LeagueID FROM League ORDER BY LeagueID ASC");
        for (; !leagues->IsEOF(); leagues->MoveNext()) {
            const std::int32_t league = whole(leagues->getValue(0));
            if (scalar("SELECT COUNT(*) FROM Team WHERE LeagueID = ?", {league}) > 0)
                sb.append("<td NOWRAP align=left>" + leagueSeasonLink(current, league, "", true, true) + "</td>");
        }
        leagues->Close();
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, "index.html");
}

void CAlmanacGenerator::writeLeadersIndex() {
    // A failing leader list leaves the previous index as it was; the run
    // goes on with the awards.
    try {
        // The page is local and writePageFile comes last, so when either leader list throws, the
        // half-built text is dropped without having reached leaders.html.
        PageText sb;
        writePageHeader(sb, worldName() + " - Leaders", 5);
        sb.appendLine("<div id=Batters align=center>");
        writeBattingLeaders(sb, 0);
        sb.appendLine("</div>");
        sb.appendLine("<BR><BR>");
        sb.appendLine("<div id=Pitchers align=center>");
        writePitchingLeaders(sb, 0);
        sb.appendLine("</div>");
        writePageFooter(sb);
        writePageFile(sb, "leaders.html");
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- players

void CAlmanacGenerator::writePlayersIndex() {
    // Besides players.html this writes the 26 letter pages, one from inside each turn of the row
    // loop below.
    say("Generating player index...");
    PageText sb;
    writePageHeader(sb, worldName() + " - Players", 3);
    sb.appendLine("<div class=center>");
    sb.appendLine("<span class=legendText>( Quick links provided for players with the most career major league games "
                  "played.)</span>");
    sb.appendLine("</div>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<table>");
    // The five players of each letter with most career games, read once.
    std::map<char, std::vector<std::int32_t>> quick;
    // The rows come in descending order of games, so the first five met for a letter are its top
    // five and no sorting per letter is needed. The inner join leaves out players without a career
    // line at level 2; they still appear on the letter pages.
    auto rs = query("SELECT Player.PlayerID, Player.LastName FROM Player INNER JOIN CareerTotals ON Player.PlayerID = "
                    "CareerTotals.PlayerID WHERE CareerTotals.PlayLevel = 2 ORDER BY CareerTotals.G DESC");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string last = text(rs->getValue(1));
        // The first byte of the name becomes the key below, so a player without a last name has to
        // be passed over first.
        if (last.empty()) continue;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which accented letters give where char is signed. The capital makes a name in small
        // letters share the list of its letter.
        auto& list = quick[static_cast<char>(std::toupper(static_cast<unsigned char>(last[0])))];
        if (list.size() < 5) list.push_back(whole(rs->getValue(0)));
    }
    rs->Close();
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, kLetters[i]);
        sb.appendLine(std::string("<tr  class=") + stripe(i + 1) + ">");
        sb.appendLine("<td><a href='" + playerIndexFileName(letter) + "' class=playerLastNameLetter>" + letter +
                      "</a>&nbsp;<span class=playerLastNameLetterCount>(" + num(countPlayersWithInitial(letter)) +
                      ")</span></td>");
        // The letter page is written while this row is still open. It collects its text in a
        // PageText of its own, so the two pages do not mix.
        writePlayerIndexLetterPage(letter);
        // The subscript creates an empty list for a letter without players, so the lines below
        // need no special case.
        const auto& list = quick[kLetters[i]];
        for (std::int32_t id : list) sb.appendLine("<td>" + playerLink(id, "", false) + "</td>");
        // Fills the row up to five player cells: two players give colspan=3, none gives colspan=5.
        // With five players the cell is left out, as nothing remains to span.
        if (list.size() < 5) sb.appendLine("<td colspan=" + num(5 - static_cast<long long>(list.size())) + ">&nbsp;</td>");
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, "players.html");
}

void CAlmanacGenerator::writePlayerIndexLetterPage(const std::string& letter) {
    // The letter must be a non-empty string holding a capital, because its first character is
    // looked up among keys that were capitalised when the lists were built.
    say("Generating index page for '" + letter + "' ...");
    PageText sb;
    writePageHeader(sb, "&quot;" + letter + "&quot; - Player Index", 3);
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<br>");
    sb.appendLine("<table width=60%>");
    sb.appendLine("<thead><tr><td>Player</td><td>Seasons</td><td>Career Stats</td></tr></thead>");
    // Every player with a career line or a page of his own, by last name.
    if (letterPlayers_.empty()) {
        // The lists of the whole alphabet are built on the first call that finds the map empty,
        // and later calls reuse them. pagedPlayers_ therefore has to be complete before the first
        // letter page is written. The set drops the duplicates of players found in both sources
        // and puts the IDs in ascending order.
        std::set<std::int32_t> listed(pagedPlayers_.begin(), pagedPlayers_.end());
        auto rs = query("SELECT DISTINCT PlayerID FROM CareerTotals");
        for (; !rs->IsEOF(); rs->MoveNext()) listed.insert(whole(rs->getValue(0)));
        rs->Close();
        for (std::int32_t id : listed) {
            const PlayerRow* p = player(id);
            // Keeps out IDs without a player row or a last name. The sort below dereferences
            // player() without a check and relies on this.
            if (!p || p->lastRaw.empty()) continue;
            letterPlayers_[static_cast<char>(std::toupper(static_cast<unsigned char>(p->lastRaw[0])))].push_back(id);
        }
        for (auto& [initial, ids] : letterPlayers_) {
            // The IDs arrive in ascending order and the sort is stable, so players who share a
            // last name stay in ID order. The comparison is by raw bytes, not by the NAMES
            // collation of the queries, so a name with a small first letter follows the
            // capitalised ones of its list.
            std::stable_sort(ids.begin(), ids.end(), [this](std::int32_t a, std::int32_t b) {
                return player(a)->lastRaw < player(b)->lastRaw;
            });
        }
    }
    std::int32_t row = 0;
    // The lookup inserts an empty list for a letter without players; the page is then written with
    // its heading alone.
    for (std::int32_t id : letterPlayers_[letter[0]]) {
        ++row;
        sb.appendLine(std::string("<tr  class=") + stripe(row) + ">");
        sb.appendLine("<td align=left>" + playerLink(id, "", false) + "</td>");
        sb.appendLine("<td align=center>" + playerYearsText(id) + "</td>");
        sb.appendLine("<td align=right>" + playerCareerStatsCells(id, row) + "</td>");
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, playerIndexFileName(letter));
}

std::string CAlmanacGenerator::playerYearsText(std::int32_t playerID) {
    auto& world = core::worldInfo();
    // PlayerAccum numbers the seasons from 1, with 1 as the start year, so a calendar year is
    // start + season - 1. With a start of 1990, seasons 3 to 7 read as 1992-1996.
    const std::int32_t current = world.getLong(winCurrentYear), start = world.getLong(winStartYear);
    auto rs = query("SELECT MIN(YearNumber), MAX(YearNumber) FROM PlayerAccum WHERE PlayerID = ?", {playerID});
    const std::int32_t first = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    const std::int32_t last = rs->IsEOF() ? 0 : whole(rs->getValue(1));
    rs->Close();
    // A first season of 0 or less counts as nothing on record, and the player is shown with the
    // current year at both ends.
    if (first <= 0) return "(" + num(current) + "-" + num(current) + ")";
    const PlayerRow* p = player(playerID);
    // A player with games in his live row is still adding to his career, so the span runs to the
    // current year. With a start of 1990, a last season of 7 and a current year of 1997, he ends
    // at 1997, and without such games at 1996. The local name hides the method lastYear() here.
    const std::int32_t lastYear = p && p->games > 0 ? current : start + last - 1;
    return "(" + num(start + first - 1) + "-" + num(lastYear) + ")";
}

std::string CAlmanacGenerator::playerCareerStatsCells(std::int32_t playerID, std::int32_t rowNumber) {
    // The result is a complete small table that the caller puts inside one cell. It takes the
    // caller's row number so that both get the same stripe.
    std::string s = std::string("<table><tr  class=") + stripe(rowNumber) + ">";
    const PlayerRow* p = player(playerID);
    // Position 1 gets the won-lost record and ERA. Other positions, and an ID without a player
    // row, get the batting figures.
    if (p && p->primaryPos == 1) {
        // In SQL the comparison PlayLevel = 2 yields 1 or 0, so the level 2 line sorts first and
        // the rest follow from the highest level down. Levels 1, 2 and 3 come as 2, 3, 1, and a
        // player with just 0 and 1 is shown by level 1. One row is read. The won-lost cell spans
        // two columns, which keeps three columns as for batters.
        auto rs = query("SELECT P_ERA, Wins, Losses FROM CareerTotals WHERE PlayerID = ? ORDER BY PlayLevel = 2 DESC, PlayLevel DESC", {playerID});
        if (!rs->IsEOF())
            s += "<td align=right colspan=2>" + num(whole(rs->getValue(1))) + "-" + num(whole(rs->getValue(2))) +
                 "</td><td align=right>" + fixed(real(rs->getValue(0)), 2) + "</td>";
        rs->Close();
    } else {
        // The same preference of levels as for pitchers. A player without a career line gets a
        // table whose row has no cells.
        auto rs = query("SELECT B_AVG, B_HR, RBI FROM CareerTotals WHERE PlayerID = ? ORDER BY PlayLevel = 2 DESC, PlayLevel DESC", {playerID});
        if (!rs->IsEOF())
            s += "<td align=right>" + rateText(real(rs->getValue(0))) + "</td><td align=right>" +
                 num(whole(rs->getValue(1))) + "</td><td align=right>" + num(whole(rs->getValue(2))) + "</td>";
        rs->Close();
    }
    return s + "</tr></table>";
}

// ---------------------------------------------------------------- teams

void CAlmanacGenerator::writeTeamPages() {
    say("Generating team pages...");
    auto& world = core::worldInfo();
    PageText sb;
    writePageHeader(sb, worldName() + " - Team Index", 2);
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<table width=75%>");
    sb.appendLine("<thead><tr><td>Team</td><td>Record</td><td>Win PCT</td></tr></thead>");
    std::vector<std::int32_t> order;
    // Once a season is complete the teams are ranked by total wins over their seasons; before that
    // there is nothing to rank by and they go by name.
    const bool completed = world.getLong(winNumSeasonsCompleted) > 0;
    // ORDER BY 2 means the second column, the sum of wins. The inner join drops teams that have no
    // results, which is why a second query follows.
    auto rs = completed ? query("SELECT Team.TeamID, SUM(SeasonResults.Wins) FROM Team INNER JOIN SeasonResults ON "
                                "Team.TeamID = SeasonResults.TeamID GROUP BY Team.TeamID ORDER BY 2 DESC")
                        : query("SELECT TeamID FROM Team ORDER BY TeamName COLLATE NAMES ASC");
    for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(whole(rs->getValue(0)));
    rs->Close();
    // Clubs without a completed season (an expansion) follow the others.
    if (completed) {
        // This runs just for the ranked order. The order by name already holds the whole Team
        // table, and adding to it would list teams twice and write their pages twice.
        rs = query("SELECT TeamID FROM Team WHERE TeamID NOT IN (SELECT TeamID FROM SeasonResults)");
        for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(whole(rs->getValue(0)));
        rs->Close();
    }
    std::int32_t row = 0;
    // A team's own pages are written before its row is added, and teams.html after the last team.
    // A throw on the way leaves teams.html as it was, while the pages of the teams already done
    // are new.
    for (std::int32_t id : order) {
        say("Generating team pages for " + records::team_getTeamNameByID(id) + " ...");
        writeTeamHomePage(id);
        writeTeamBattingRegister(id);
        writeTeamPitchingRegister(id);
        writeTeamLeadersPage(id);
        writeTeamDraftHistoryPage(id);
        writeTeamStartersPage(id);
        writeTeamRotationsPage(id);
        writeTeamIndexRow(sb, id, ++row);
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, "teams.html");
}

void CAlmanacGenerator::writeTeamIndexRow(PageText& sb, std::int32_t teamID, std::int32_t row) {
    std::string pct;
    // This call must come before pct is used, since it is what fills it.
    const std::string record = teamRecordText(teamID, pct);
    sb.appendLine(std::string("<tr  class=") + stripe(row) + ">");
    const TeamRow* t = team(teamID);
    // With a logo, teamLink is asked to leave its link open so that the image lies inside it, and
    // the closing tag after the image ends the link. A team without a row in the cache takes the
    // plain branch.
    if (t && t->hasLogo) {
        sb.appendLine("<td align=left NOWRAP style='font-size:150%'>" + teamLink(teamID, "", false, true) +
                      "<img class=indexLogo alt='' src='" + teamLogoUrl(teamID) + "'></a></td>");
        sb.appendLine("<td valign=top align=center style='font-size:150%'>" + record + "</td>");
        sb.appendLine("<td valign=top align=right style='font-size:150%'>" + pct + "</td>");
    } else {
        sb.appendLine("<td align=left NOWRAP>" + teamLink(teamID, "", true, true) + "</td>");
        sb.appendLine("<td align=center>" + record + "</td>");
        sb.appendLine("<td align=right>" + pct + "</td>");
    }
    sb.appendLine("</tr>");
}

// ---------------------------------------------------------------- seasons

void CAlmanacGenerator::writeSeasonsIndex() {
    // Any failure abandons the index (the previous one stays) and the
    // season pages not yet written; the run goes on.
    try {
        auto& world = core::worldInfo();
        const std::int32_t numLeagues = world.getLong(winNumLeagues);
        const std::int32_t current = world.getLong(winCurrentYear);
        PageText sb;
        writePageHeader(sb, worldName() + " - Seasons", 4);
        sb.appendLine("<div align=center>");
        sb.appendLine("<br>");
        sb.appendLine("<br>");
        sb.appendLine(numLeagues == 2 ? "<table width=95%>" : "<table width=75%>");
        sb.appendLine("<thead>");
        sb.appendLine("<tr>");
        sb.appendLine("<td>League</td><td>Season AVG</td><td>Season ERA</td><td>Champion</td>");
        // Decides the heading for the whole table: once league 2 has a history, the four columns
        // are joined by Year and a mirrored set of four, nine in total. Years with a single league
        // are padded to the same width below.
        const bool mirrored = scalar("SELECT COUNT(*) FROM LeagueHistory WHERE LeagueID = 2") > 0;
        if (mirrored) sb.appendLine("<td>Year</td><td>Champion</td><td>Season ERA</td><td>Season AVG</td><td>League</td>");
        sb.appendLine("</tr>");
        sb.appendLine("</thead>");
        const std::int32_t last = lastYear();
        const std::int32_t firstLeague = static_cast<std::int32_t>(scalar("SELECT MIN(LeagueID) FROM League"));
        // The averages are worked out from league sums, not as a mean of player averages: 1,350
        // hits in 5,000 at-bats give .270. No at-bats give 0 instead of a division by zero. The
        // sums have no GROUP BY, so SQL returns one row even when nothing matches, and no end
        // check is needed. YearNumber is the calendar year here, unlike in PlayerAccum.
        const auto leagueAvg = [&](std::int32_t year, std::int32_t league) {
            auto rs = query("SELECT SUM(B_Hits), SUM(B_AB), SUM(ER), SUM(OutsPitched) FROM CareerTotalsByTeam WHERE "
                            "YearNumber = ? AND PlayLevel = 2 AND TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?)",
                            {year, league});
            const double h = real(rs->getValue(0)), ab = real(rs->getValue(1));
            const long long er = whole(rs->getValue(2)), outs = whole(rs->getValue(3));
            rs->Close();
            return std::make_pair(rateText(ab > 0 ? h / ab : 0.0), eraText(er, outs));
        };
        std::int32_t row = 0;
        for (std::int32_t year = world.getLong(winStartYear); year <= last; ++year) {
            say("Generating season page for " + num(year) + " ...");
            // A year is written again when one of its pages is missing, as
            // after a program that wrote fewer kinds of season page.
            bool missing = false;
            // Looks for the first kind of page that should exist but is not in the folder, and
            // stops there. The first league stands for the whole year; kinds that
            // seasonKindWritten rules out do not count as missing.
            for (std::int32_t kind = 1; kind <= 8 && !missing; ++kind)
                missing = seasonKindWritten(kind) && !fileInFolder(leagueSeasonFileName(kind, year, firstLeague));
            // A year the last finished run saw rolled over keeps the pages
            // of its own play.
            const bool allPages = year == current - 1 || year > coveredYear_ || bRebuildAll_ || missing;
            say("Writing season pages for " + num(year));
            // The call is made for each year, and the flag tells whether the full set is due. With
            // a current year of 2005 and coveredYear_ at 2003, the years 2004 and 2005 get it.
            // With coveredYear_ at 2004, 2004 still gets it as the year just before the current
            // one.
            writeSeasonPages(year, allPages);
            // From here on a finished year is read from the history tables and an unfinished one
            // from the live tables.
            const bool complete = seasonExists(year);
            std::vector<std::int32_t> leagues;
            auto rs = complete ? query("SELECT LeagueID FROM LeagueHistory WHERE YearNumber = ? ORDER BY LeagueID ASC",
                                       {year})
                               : query("SELECT LeagueID FROM League ORDER BY LeagueID ASC");
            for (; !rs->IsEOF(); rs->MoveNext()) leagues.push_back(whole(rs->getValue(0)));
            rs->Close();
            // A year without leagues has had its pages written but gets no row. Leaving before the
            // row counter moves keeps the stripes alternating.
            if (leagues.empty()) continue;
            sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
            const std::int32_t l1 = leagues[0];
            sb.appendLine("<td align=left>" + leagueSeasonLink(year, l1, "", numLeagues == 1, numLeagues == 2) +
                          "</td>");
            const auto [avg1, era1] = leagueAvg(year, l1);
            sb.appendLine("<td align=right>" + avg1 + " </td>");
            sb.appendLine("<td align=right>" + era1 + " </td>");
            const std::int32_t config =
                complete ? static_cast<std::int32_t>(
                               scalar("SELECT Configuration FROM WorldHistory WHERE YearNumber = ?", {year}))
                         : static_cast<std::int32_t>(scalar("SELECT Configuration FROM World"));
            // The shape of the row follows the number of leagues in that year's configuration, not
            // the present number, so old and new years can differ within one table.
            const std::int32_t k = league::getNumLeagues(config);
            // 0 stands for no champion, which is what an unfinished year gets.
            const std::int32_t champion =
                complete ? static_cast<std::int32_t>(
                               scalar("SELECT TeamID FROM SeasonResults WHERE YearNumber = ? AND WorldChamp <> 0", {year}))
                         : 0;
            // Finds the league's team in the round 5 series from its last game, the one with the
            // highest ID. The two opponents are taken to come from different leagues: if the home
            // team belongs to the league asked for, it is returned, otherwise the visitor. Without
            // such a game the result is 0.
            const auto pennant = [&](std::int32_t league) -> std::int32_t {
                auto games = query("SELECT HomeTeamID, VisTeamID FROM PlayoffGameHistory WHERE GameSequence = ? AND "
                                   "PlayoffRound = 5 ORDER BY ID DESC",
                                   {year});
                std::int32_t id = 0;
                if (!games->IsEOF()) {
                    const std::int32_t home = whole(games->getValue(0)), vis = whole(games->getValue(1));
                    const TeamRow* h = team(home);
                    id = h && h->leagueID == league ? home : vis;
                }
                games->Close();
                return id;
            };
            // 0 becomes a blank cell, so the columns stay in line. Of the two finalists, the one
            // that also won the title is shown in bold.
            const auto pennantCell = [&](std::int32_t p, const char* align) {
                if (p == 0) return std::string("<td>&nbsp;</td>");
                return std::string("<td align=") + align + ">" +
                       teamLink(p, p == champion && champion != 0 ? "font-weight:bold" : "", true, true) + "</td>";
            };
            // A single league has one champion to show. Otherwise the cell holds the finalist of
            // the first league, and the title winner is told by the bold type alone.
            if (k == 1) {
                sb.appendLine(champion ? "<td align=left>" + teamLink(champion, "", true, true) + "</td>"
                                       : std::string("<td>&nbsp;</td>"));
            } else {
                sb.appendLine(pennantCell(pennant(l1), "left"));
            }
            // Under the nine-column heading a single-league year has four cells so far; the year
            // and four blanks make up the rest.
            if (k == 1 && mirrored) {
                sb.appendLine("<td align=center>" + num(year) + "</td>");
                sb.appendLine("<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>");
            } else if (k == 2 && leagues.size() > 1) {
                // The second league's cells run in reverse order, from champion to league link, to
                // match the mirrored heading. The size check in the condition guards this index.
                const std::int32_t l2 = leagues[1];
                sb.appendLine("<td>" + num(year) + "</td>");
                sb.appendLine(pennantCell(pennant(l2), "right"));
                const auto [avg2, era2] = leagueAvg(year, l2);
                sb.appendLine("<td align=right>" + era2 + " </td>");
                sb.appendLine("<td align=right>" + avg2 + " </td>");
                sb.appendLine("<td align=right>" + leagueSeasonLink(year, l2, "", false, true) + "</td>");
            }
            sb.appendLine("</tr>");
        }
        sb.appendLine("</table>");
        sb.appendLine("</div>");
        writePageFooter(sb);
        writePageFile(sb, "seasons.html");
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- awards

void CAlmanacGenerator::writeAwardsPage() {
    // A std::exception thrown while the page is built is swallowed before anything is saved: the
    // earlier awards.html stays and the method returns normally.
    try {
        say("Generating awards page...");
        auto& world = core::worldInfo();
        PageText sb;
        writePageHeader(sb, worldName() + " - Awards", 6);
        writeAwardsIndexTable(sb);
        sb.appendLine("<div align=center>");
        sb.appendLine("<br>");
        if (world.getLong(winNumSeasonsCompleted) <= 0) {
            sb.appendLine("<div align=center>No seasons have been completed.</div>");
            sb.appendLine("<br>");
        } else {
            sb.appendLine("<br>");
            season::CAwardsCalc calc;
            // Years are calendar years here. The loop ends at the last year found in the Awards
            // table, so later years are not asked for winners.
            const std::int32_t start = world.getLong(winStartYear), latest = latestAwardYear();
            const std::int32_t leagues = world.getLong(winNumLeagues);
            for (std::int32_t award : kAwardsShown) {
                // The id must stay in step with the links that writeAwardsIndexTable makes from
                // the same award numbers.
                sb.appendLine("<table id=award_" + num(award) + " width=60% border=0>");
                sb.appendLine("<tr><td class=statListHead align=center colspan=3>" +
                              records::escapeHtml(calc.getAwardName(award)) + "</td></tr>");
                sb.appendLine("<tr><td class=statListMinorHeadCol style='font-size:9pt'>Year/League</td><td "
                              "class=statListMinorHeadCol>Player</td><td class=statListMinorHeadCol>Stats</td></tr>");
                std::int32_t row = 0;
                for (std::int32_t year = start; year <= latest; ++year) {
                    say("Generating awards page for " + num(year) + " ...");
                    // Leagues are addressed by the numbers 1 up to their count, not by reading IDs
                    // from a table.
                    for (std::int32_t league = 1; league <= leagues; ++league) {
                        const auto winners = calc.getAwardWinners(award, year, league);
                        // Element 0 is skipped and the rest is read in pairs whose first member is
                        // the player ID. Five elements give winners at 1 and 3; a list of none or
                        // one gives none. The bound is written as i + 1 < size because size - 1
                        // would wrap around on an empty list.
                        for (std::size_t i = 1; i + 1 < winners.size(); i += 2) {
                            const std::int32_t id = winners[i];
                            // The row number runs on through the years and leagues of an award and
                            // starts again with the next one.
                            sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
                            sb.appendLine("<td align=left>" + leagueSeasonLink(year, league, "", true, true) + "</td>");
                            sb.appendLine("<td align=left>" + playerLink(id, "", false) + "</td>");
                            sb.appendLine("<td align=right>" + awardStatLine(id, year, award) + "</td>");
                            sb.appendLine("</tr>");
                        }
                    }
                }
                sb.appendLine("</table>");
                sb.appendLine("<br><br>");
            }
        }
        sb.appendLine("</div>");
        writePageFooter(sb);
        writePageFile(sb, "awards.html");
    } catch (const std::exception&) {
    }
}

void CAlmanacGenerator::writeAwardsIndexTable(PageText& sb) {
    season::CAwardsCalc calc;
    sb.appendLine("<div align=center>");
    sb.appendLine("<table cellspacing=4 style='border-collapse:collapse' width=80% border=1>");
    sb.appendLine("<tr>");
    int n = 0;
    for (std::int32_t award : kAwardsShown) {
        sb.append("<td><a href='#award_" + num(award) + "'>" + records::escapeHtml(calc.getAwardName(award)) +
                  "</a></td>");
        // Starts a new row after each fourth award, but not after the last one, which would leave
        // an empty row whenever the count is a multiple of four. The 21 awards make five rows of
        // four and one of a single cell.
        if (++n % 4 == 0 && n < static_cast<int>(std::size(kAwardsShown))) sb.appendLine("</tr><tr>");
    }
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
}

std::int32_t CAlmanacGenerator::latestAwardYear() {
    return static_cast<std::int32_t>(scalar("SELECT MAX(YearNumber) FROM Awards"));
}

std::string CAlmanacGenerator::awardStatLine(std::int32_t playerID, std::int32_t year, std::int32_t awardID) {
    // PlayerAccum counts seasons from 1, so the calendar year is converted: with a start of 1990,
    // 1993 is season 4.
    const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
    auto rs = query("SELECT Wins, Losses, P_ERA, B_AVG, B_HR, RBI, FPCT FROM PlayerAccum WHERE YearNumber = ? AND "
                    "PlayerID = ?",
                    {season, playerID});
    std::string line;
    if (!rs->IsEOF()) {
        // The award decides which figures are shown, whatever the player's position: won-lost and
        // ERA here, average, home runs and RBI in the next branch, fielding percentage in the
        // last. An award number outside these groups, or a player without a line for that season,
        // gives an empty text. A new entry in kAwardsShown needs a place in one of them to show
        // figures.
        if (awardID == 1 || awardID == 26) {
            line = num(whole(rs->getValue(0))) + "-" + num(whole(rs->getValue(1))) + "&nbsp;&nbsp;" +
                   fixed(real(rs->getValue(2)), 2);
        } else if (awardID == 2 || awardID == 25 || (awardID >= 43 && awardID <= 52)) {
            line = rateText(real(rs->getValue(3))) + "&nbsp;&nbsp;" + num(whole(rs->getValue(4))) + "&nbsp;" +
                   num(whole(rs->getValue(5)));
        } else if (awardID >= 33 && awardID <= 41) {
            line = rateText(real(rs->getValue(6)));
        }
    }
    rs->Close();
    return line;
}

std::string CAlmanacGenerator::playerSeasonStatLine(std::int32_t playerID, std::int32_t year) {
    const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
    // A finished season is read from the stored yearly line, the running one from the live Player
    // row. Both queries name the same columns in the same order, so the code below reads either by
    // index; a change to one must be made in the other.
    auto rs = seasonExists(year)
                  ? query("SELECT PrimaryPos, Wins, Losses, P_ERA, B_AVG, B_HR, RBI FROM PlayerAccum WHERE "
                          "YearNumber = ? AND PlayerID = ?",
                          {season, playerID})
                  : query("SELECT PrimaryPos, Wins, Losses, P_ERA, B_AVG, B_HR, RBI FROM Player WHERE PlayerID = ?",
                          {playerID});
    std::string line;
    if (!rs->IsEOF()) {
        // Here the position on the chosen row decides between pitching and batting figures, unlike
        // in awardStatLine, where the award does.
        if (whole(rs->getValue(0)) == 1)
            line = num(whole(rs->getValue(1))) + "-" + num(whole(rs->getValue(2))) + "&nbsp;&nbsp;" +
                   fixed(real(rs->getValue(3)), 2);
        else
            line = rateText(real(rs->getValue(4))) + "&nbsp;&nbsp;" + num(whole(rs->getValue(5))) + "&nbsp;" +
                   num(whole(rs->getValue(6)));
    }
    rs->Close();
    return line;
}

std::string CAlmanacGenerator::allStarStatLine(std::int32_t playerID, std::int32_t year) {
    return playerSeasonStatLine(playerID, year);
}

void CAlmanacGenerator::writeHallOfFamePage() {
    say("Generating hall of fame page...");
    PageText sb;
    writePageHeader(sb, worldName() + " - Hall of Fame", 7);
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    auto rs = query("SELECT PlayerID, YearElected FROM HallOfFame ORDER BY YearElected ASC");
    // Tested before the first row is read, so an empty hall gets a message in place of a table
    // with nothing but a heading.
    if (rs->IsEOF()) {
        sb.appendLine("<div align=center>No players have been elected to the hall of fame.</div>");
        sb.appendLine("<br>");
    } else {
        sb.appendLine("<br>");
        sb.appendLine("<table width=60% border=0>");
        sb.appendLine("<thead><tr><td>Player</td><td>Year Elected</td><td>Career Stats</td></tr></thead>");
        std::int32_t row = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t id = whole(rs->getValue(0));
            const PlayerRow* p = player(id);
            // The counter has to move here, before playerCareerStatsCells is given the same number
            // below, or the inner table would get the stripe of the row above.
            sb.appendLine(std::string("<tr class=") + stripe(++row) + ">");
            // A member without a player row is still listed, with position 0 passed for his
            // position.
            sb.appendLine("<td align=left>" + playerPhotoTag(id) + playerLink(id, "", false) + "&nbsp;&nbsp;" +
                          positionText(p ? p->primaryPos : 0) + "</td>");
            sb.appendLine("<td align=center>" + num(whole(rs->getValue(1))) + "</td>");
            sb.appendLine("<td align=right>" + playerCareerStatsCells(id, row) + "</td>");
            sb.appendLine("</tr>");
        }
        sb.appendLine("</table>");
    }
    rs->Close();
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, "hof.html");
}

// ---------------------------------------------------------------- player pages

void CAlmanacGenerator::writePlayerPages() {
    std::vector<std::int32_t> order;
    auto rs = query("SELECT PlayerID FROM Player ORDER BY LastName COLLATE NAMES ASC");
    for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(whole(rs->getValue(0)));
    rs->Close();
    say("Generating individual player pages ...");
    const stats::CSplits::HistoryFiles history;
    // The member points at this local object for the length of the loop, so that one instance
    // serves all the pages.
    historyFiles_ = &history;
    // Clears the pointer on leaving the method, also when a page throws, so it does not outlive
    // the object it points to. The guard is declared after history and is therefore destroyed
    // before it.
    struct Release {
        const stats::CSplits::HistoryFiles*& held;
        ~Release() { held = nullptr; }
    } release{historyFiles_};
    for (std::int32_t id : order) {
        // Not each player in the table has a page; pagedPlayers_ decides.
        if (!pagedPlayers_.count(id)) continue;
        const PlayerRow* p = player(id);
        if (!p) continue;
        // Announced also when his page is kept.
        say("Generating individual player page for " + records::player_getPlayerNameByID(id) + " ...");
        // A page is kept while every row it is made from stands as it did.
        const std::string fileName = playerFileName(id);
        // A full rebuild skips the comparison and writes the page in any case.
        if (!bRebuildAll_ && pageShowsWhatItDid(fileName)) continue;
        writePlayerPage(id);
        // Noted after the page has been written. If writePlayerPage throws, the earlier entry
        // stays and the new page is not recorded as done.
        pageShown_[fileName] = {{'w', 0}, {'g', 0}, {'d', id}};
    }
}

void CAlmanacGenerator::writePlayerPage(std::int32_t playerID) {
    const PlayerRow* p = player(playerID);
    // Without a player row no file is written, and one that already exists is left alone.
    if (!p) return;
    PageText sb;
    // The index pages pass a title and a number from 1 to 7 here; a player page passes an empty
    // title and 0.
    writePageHeader(sb, "", 0);
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<table border=0 style='background-color:white' width=100%>");
    sb.appendLine("<tr>");
    // This cell and the club cell each span three rows, so the table must have exactly three: the
    // name, the age and the biography.
    sb.appendLine("<td valign=top width=1% rowspan=3 class=playerPageHeader>");
    sb.appendLine(playerPhotoTag(playerID));
    // The link starts hidden by display:none and stays so unless something changes its style. It
    // carries the player ID as an attribute.
    sb.appendLine("<br><span id=viewPlayerCard PlayerLink=1 PlayerID=" + num(playerID) +
                  " style='color:blue;font-size:9pt;cursor:pointer;text-decoration:underline;display:none'>View "
                  "Card</span>");
    sb.appendLine("</td>");
    std::string details = "<td align=left valign=top class=playerPageHeader>" + p->first + " " + p->last +
                          "&nbsp;&nbsp;" + positionText(p->primaryPos);
    // A secondary position of 0 means there is none, and the heading then shows the primary one
    // alone.
    if (p->secondaryPos > 0) details += " " + positionText(p->secondaryPos);
    auto hof = query("SELECT YearElected FROM HallOfFame WHERE PlayerID = ?", {playerID});
    if (!hof->IsEOF())
        details += "&nbsp;&nbsp;<span style='color:red'>HALL OF FAME MEMBER - Elected in " +
                   num(whole(hof->getValue(0))) + "</span>";
    hof->Close();
    sb.appendLine(details + "</td>");
    sb.appendLine("<td valign=top width=1% rowspan=3>");
    const std::int32_t club = records::getTeamIDOfPlayer(playerID);
    // Both tests are needed: 0 means the player has no club, and a club ID may still have no team
    // row. In either case the cell is filled with a space, so the layout keeps its three columns.
    if (club != 0 && team(club)) {
        sb.appendLine("<table style='background-color:white'>");
        sb.appendLine("<tr>");
        sb.appendLine("<td nowrap align=center valign=top>");
        sb.appendLine("<img class=playerClubLogo alt='' src='" + teamLogoUrl(club) + "'>");
        sb.appendLine("<br>");
        sb.appendLine(teamLink(club, "", true, true));
        sb.appendLine("</td>");
        sb.appendLine("</tr>");
        sb.appendLine("</table>");
    } else {
        sb.appendLine("&nbsp;");
    }
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
    sb.appendLine("<tr>");
    sb.appendLine("<td valign=top align=left style='font-size:10pt;font-weight:bold'>" + num(p->age) + " yrs</td>");
    sb.appendLine("</tr>");
    sb.appendLine("<tr>");
    sb.appendLine("<td valign=top align=left>");
    writePlayerBioTable(sb, playerID);
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    // The pitcher flag uses the same test for position 1 as the career figures, so the sections
    // and the indexes agree on who is shown as a pitcher.
    writePlayerSections(sb, playerID, p->primaryPos == 1, p->retired);
    writePageFooter(sb);
    writePageFile(sb, playerFileName(playerID));
}

}  // namespace corvane::almanac
