// The season pages of every league and year: the driver, the header with
// its tabs, and the main page "Stats & Leaders" with its standings,
// post-season, association tables, awards, all-stars and salaries.
#include <cmath>
#include <cstdlib>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/team_record_info.h"
#include "season/schedule.h"
#include "season_end/awards.h"
#include "stats/div_standings.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// Writes the HTML pages of a league's season, one page per kind from 1 to 8, which is also the
// index into these captions. writeSeasonPages walks leagues and kinds, decides which pages need
// writing and hands each to the main page's writer or to writeSeasonSubPage. A page is built up in
// one PageText that each section appends to in page order, and is written to its file at the end.
// seasonExists(year) picks the source throughout: history tables for an archived year, live tables
// otherwise.
constexpr const char* kKindCaptions[] = {"",          "Stats &amp; Leaders", "Batting Register",   "Pitching Register",
                                         "Fielding Register", "Positional Leaders", "Rookies", "Drafted Players",
                                         "Transactions"};

// The Totals query's nine sums (false when the season has no line), and
// the opening of the Totals row.
bool readTotals(const std::string& sql, const std::vector<Variant>& params, long long (&t)[9], PageText& sb) {
    // Expects a query of nine sums and no GROUP BY. The nine land in t in the order of the SELECT
    // list, so a caller that changes its list must change the indexes it reads from t as well.
    auto rs = query(sql, params);
    // Sums without GROUP BY give one row, even of no lines.
    CORVANE_ASSERT(!rs->IsEOF() && rs->fieldCount() >= 9, "a totals query of " + std::to_string(rs->fieldCount()) +
                                                               " columns");
    // SUM over no lines gives NULL, while SUM over lines of zeros gives 0. One non-null sum
    // therefore proves that the season has lines, and the callers leave their count cells blank
    // when none is found.
    bool any = false;
    for (int i = 0; i < 9; ++i) {
        any = any || !rs->getValue(i).isNull();
        t[i] = whole(rs->getValue(i));
    }
    rs->Close();
    // The row is opened here whether or not there were lines, and it is left open: the caller
    // appends the remaining cells and the closing tag. Nothing else may be appended to sb between
    // the caller's last club row and this call.
    sb.appendLine("<tr class=tableRowTotals>");
    sb.append("<td align=right>Totals:</td>");
    return any;
}

// The title goes into the markup as it stands, so text that doesn't come from a literal has to be
// escaped by the caller, as writeSeasonPositionAwards does.
void sectionTitle(PageText& sb, const std::string& title) {
    sb.appendLine("<hr class=standardDivider>");
    sb.append("<br>");
    sb.append("<div class='seasonPagesSubHeader'>" + title + "</div>");
    sb.appendLine("");
}

}  // namespace

// The one test for which kinds have a page. The tab bar asks it before linking to a kind, and
// writeSeasonSubPage asks it before using the kind as an index into its titles, so the range must
// not outgrow either caption table.
bool CAlmanacGenerator::seasonKindWritten(std::int32_t kind) { return kind >= 1 && kind <= 8; }

// An archived year is counted from its own history, because the number of leagues may have been
// different then. A year not yet archived has no history rows, so the world's present setting
// answers for it.
std::int32_t CAlmanacGenerator::leagueCountOfYear(std::int32_t year) {
    if (seasonExists(year)) return static_cast<std::int32_t>(scalar("SELECT COUNT(*) FROM LeagueHistory WHERE YearNumber = ?", {year}));
    return core::worldInfo().getLong(winNumLeagues);
}

// For an archived year the count belongs to the one league asked for. For a year not yet archived
// leagueID plays no part: the setting is a single number for all leagues.
std::int32_t CAlmanacGenerator::divisionCountOfYear(std::int32_t year, std::int32_t leagueID) {
    if (seasonExists(year))
        return static_cast<std::int32_t>(
            scalar("SELECT COUNT(*) FROM DivisionHistory WHERE YearNumber = ? AND LeagueID = ?", {year, leagueID}));
    return core::worldInfo().getLong(winNumDivisions);
}

// Finds the club a player belonged to in a year: the latest dated entry of his team history in
// that year, and failing that his archived season line. So a player who moved in May and again in
// July is shown with the July club. Returns 0 when neither source names a club, and callers pass
// that on to teamLink.
std::int32_t CAlmanacGenerator::teamOfPlayerInYear(std::int32_t playerID, std::int32_t year) {
    auto rs = query("SELECT TeamID FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ? ORDER BY "
                    "MonthNumber DESC, DayNumber DESC LIMIT 1",
                    {playerID, year});
    std::int32_t id = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    if (id) return id;
    // PlayerAccum numbers its seasons from 1 at the world's start year, while PlayerTeamHistory
    // holds the calendar year. With a start in 2003, the year 2005 becomes season 3. Mixing the
    // two would find no line or the wrong one.
    const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
    // His season line, at whatever level it was archived.
    rs = query("SELECT TeamID FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?", {playerID, season});
    id = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    return id;
}

// Writes every page of one year. Without allPages, a page of kinds 1 to 5 is skipped when
// pageShowsWhatItDid says so; kinds 6 to 8 are written on every run.
void CAlmanacGenerator::writeSeasonPages(std::int32_t year, bool allPages) {
    std::vector<std::int32_t> leagues;
    auto rs = seasonExists(year)
                  ? query("SELECT LeagueID FROM LeagueHistory WHERE YearNumber = ? ORDER BY LeagueID ASC", {year})
                  : query("SELECT LeagueID FROM League ORDER BY LeagueID ASC");
    // The league numbers are copied out and the result closed first, since the page writers below
    // run many queries of their own.
    for (; !rs->IsEOF(); rs->MoveNext()) leagues.push_back(whole(rs->getValue(0)));
    rs->Close();
    for (std::int32_t league : leagues) {
        for (std::int32_t kind = 1; kind <= 8; ++kind) {
            // The rookies', draft picks' and transactions' pages show the
            // present: careers to date, ages now.
            if (kind >= 6) {
                writeSeasonSubPage(kind, year, league);
                continue;
            }
            // This name must be built just as the writer builds it for writePageFile, from the
            // same kind, year and league. Otherwise the check and the note below would concern a
            // different file from the one written.
            const std::string fileName = leagueSeasonFileName(kind, year, league);
            if (!allPages && pageShowsWhatItDid(fileName)) continue;
            // The leaderboards pick their players by today's positions.
            const bool byPosition = kind == 1 || kind == 5;
            // Only kinds 1 and 5 hand over a list of players; the registers pass an empty one.
            // Kind 1 has to go to its own writer: in writeSeasonSubPage it would fall to the
            // default branch, and a batting register without a title would be written under the
            // main page's file name.
            writeNotingShown(fileName, 'q', byPosition ? playersOfLeague(league, year) : std::vector<std::int32_t>{}, [&] {
                if (kind == 1) writeSeasonMainPage(year, league);
                else writeSeasonSubPage(kind, year, league);
            });
        }
    }
}

// Opens the page and draws the heading and the tabs. The title is markup, so an ampersand in it
// must come already escaped. activeTab is the kind number, not the place in the tab bar.
void CAlmanacGenerator::writeSeasonPageHeader(PageText& sb, std::int32_t year, const std::string& title,
                                              std::int32_t activeTab, std::int32_t leagueID) {
    writePageHeader(sb, "", 4);
    sb.appendLine("<table border=0 style='background-color:white' width=100%>");
    sb.appendLine("<tr>");
    sb.appendLine("<td class=seasonPageHeader align=center colspan=2>");
    sb.appendLine(num(year) + "&nbsp;" + leagueName(leagueID) + " - " + title);
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    // The tab bar lists only the pages the run writes.
    std::vector<std::int32_t> kinds;
    for (std::int32_t kind = 1; kind <= 8; ++kind)
        if (seasonKindWritten(kind)) kinds.push_back(kind);
    // A single tab would lead only to the page it stands on, so with fewer than two kinds the page
    // goes without a tab bar.
    if (kinds.size() < 2) return;
    sb.appendLine("<br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table cellspacing=4 style='border-collapse:collapse' width=80% border=1>");
    sb.appendLine("<tr>");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The break goes by the place in the list, not by the kind: after four tabs a new table
        // row starts. With all eight kinds written, kinds 1 to 4 fill the first row and 5 to 8 the
        // second.
        if (i == 4) {
            sb.appendLine("</tr>");
            sb.appendLine("<tr>");
        }
        const std::int32_t kind = kinds[i];
        sb.appendLine(std::string("<td style='text-align:center'><a ") +
                      (kind == activeTab ? "class=activeSeasonPage" : "") + " href='" +
                      leagueSeasonFileName(kind, year, leagueID) + "'>" + kKindCaptions[kind] + "</a></td>");
    }
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    sb.appendLine("<br>");
    sb.appendLine("<br>");
}

void CAlmanacGenerator::writeSeasonMainPage(std::int32_t year, std::int32_t leagueID) {
    PageText sb;
    const bool complete = seasonExists(year);
    writeSeasonPageHeader(sb, year, " Stats &amp; Leaders", 1, leagueID);
    // Each section is centred in its own div. When present is false neither the div nor the
    // writer's queries happen, so a writer that reads only archived results isn't run for a season
    // in progress.
    const auto section = [&](bool present, auto&& writer) {
        if (!present) return;
        sb.appendLine("<div align=center>");
        writer();
        sb.appendLine("</div>");
    };
    section(true, [&] { writeSeasonStandings(sb, year, leagueID); });
    // Both conditions are needed: the association must play a post-season at all, and the year
    // must be archived before its series are listed.
    section(season::hasPostseason() && complete, [&] { writeSeasonPostSeason(sb, year); });
    section(true, [&] { writeAssociationBattingTable(sb, year, leagueID); });
    section(true, [&] { writeAssociationPitchingTable(sb, year, leagueID); });
    section(complete, [&] { writeSeasonAwardWinners(sb, year, leagueID); });
    section(true, [&] { writeBattingLeaderboards(sb, year, leagueID); });
    section(true, [&] { writePitchingLeaderboards(sb, year, leagueID); });
    // Both ends of the range count, so each of these two calls covers nine award numbers. Each
    // call makes one section, whose title is taken from the name of the first number.
    section(complete, [&] { writeSeasonPositionAwards(sb, year, leagueID, 44, 52); });
    section(complete, [&] { writeSeasonPositionAwards(sb, year, leagueID, 33, 41); });
    // Always called, because the writer looks for itself whether the league has all-stars for the
    // year. A season in progress can have them before it is archived.
    section(true, [&] { writeSeasonAllStars(sb, year, leagueID); });
    section(true, [&] { writeSeasonTopSalaries(sb, year, leagueID); });
    writePageFooter(sb);
    writePageFile(sb, leagueSeasonFileName(1, year, leagueID));
}

// ---------------------------------------------------------------- standings

void CAlmanacGenerator::writeSeasonStandings(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    auto& world = core::worldInfo();
    const bool complete = seasonExists(year);
    // Two flags give three cases. An archived year takes names and results from history; the
    // current year, while not archived, takes its names and records from the live tables; any
    // other year takes names from the live tables and results from SeasonResults.
    const bool current = year == world.getLong(winCurrentYear);
    sb.append("<div class='seasonPagesSubHeader'>Standings</div>");
    sb.appendLine("");
    auto leagues = complete ? query("SELECT LeagueID, LeagueName FROM LeagueHistory WHERE YearNumber = ? AND "
                                    "LeagueID = ?",
                                    {year, leagueID})
                            : query("SELECT LeagueID, LeagueName FROM League WHERE LeagueID = ?", {leagueID});
    bool first = true;
    for (; !leagues->IsEOF(); leagues->MoveNext()) {
        if (!first) sb.appendLine("<br>");
        first = false;
        const std::string name = records::escapeHtml(text(leagues->getValue(1)));
        // A lone division gets a fixed 40% of the page. Otherwise the table gets 25% for each
        // division in the world's settings, so three divisions give 75%.
        sb.appendLine(divisionCountOfYear(year, leagueID) == 1
                          ? std::string("<table width=40%>")
                          : "<table width=" + num(25 * world.getLong(winNumDivisions)) + "%>");
        sb.appendLine("<tr>");
        std::vector<std::pair<std::int32_t, std::string>> divisions;
        auto rs = complete ? query("SELECT DivisionID, DivisionName FROM DivisionHistory WHERE YearNumber = ? AND "
                                   "LeagueID = ? ORDER BY DivisionID ASC",
                                   {year, leagueID})
                           : query("SELECT DivisionID, DivisionName FROM Division WHERE LeagueID = ? ORDER BY "
                                   "DivisionID ASC",
                                   {leagueID});
        for (; !rs->IsEOF(); rs->MoveNext())
            divisions.emplace_back(whole(rs->getValue(0)), records::escapeHtml(text(rs->getValue(1))));
        rs->Close();
        for (const auto& [division, divisionName] : divisions) {
            sb.appendLine("<td valign=top>");
            sb.appendLine("<table width=100%>");
            sb.appendLine("<thead>");
            sb.appendLine("<tr><td align=center colspan=5>" + name + " " + divisionName + "</td></tr>");
            sb.appendLine("<tr><td align=center>Team</td><td align=center>W</td><td align=center>L</td><td "
                          "align=center>WPct</td><td align=center>GB</td></tr>");
            sb.appendLine("</thead>");
            stats::CDivStandings standings;
            // Games behind have to be worked out only while the season is running. For the other
            // cases the object stays empty and the stored gb column is read instead.
            if (current && !complete) standings.load(leagueID, division, 0, 0);
            // Both queries must give the same seven columns in the same places, since the loop
            // below reads them by number. The live one fills the last four with zeros, which the
            // season results hold as PCT, gb, Place and WorldChamp. The order differs too: by wins
            // while the season runs, by final place afterwards.
            auto teams = current && !complete
                             ? query("SELECT TeamID, Wins, Losses, 0, 0, 0, 0 FROM Team WHERE LeagueID = ? AND "
                                     "DivisionID = ? ORDER BY Wins DESC",
                                     {leagueID, division})
                             : query("SELECT TeamID, Wins, Losses, PCT, gb, Place, WorldChamp FROM SeasonResults "
                                     "WHERE LeagueID = ? AND DivisionID = ? AND YearNumber = ? ORDER BY Place ASC",
                                     {leagueID, division, year});
            std::int32_t row = 0;
            for (; !teams->IsEOF(); teams->MoveNext()) {
                const std::int32_t id = whole(teams->getValue(0));
                const std::int32_t w = whole(teams->getValue(1)), l = whole(teams->getValue(2));
                // The live query has only a filler zero in column 6, so no club is shown in bold
                // as champion before the season is archived.
                const bool champ = !(current && !complete) && whole(teams->getValue(6)) != 0;
                sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
                sb.appendLine("<td align=left>" + teamSeasonNameLink(id, year, champ ? "font-weight:bold" : "", true,
                                                                     false) +
                              " </td>");
                sb.appendLine("<td align=center>" + num(w) + "</td>");
                sb.appendLine("<td align=center>" + num(l) + "</td>");
                // The percentage of the record itself: a stored PCT holds
                // thousandths, which shown as it is would read 625 for .625.
                const double pct = w + l > 0 ? double(w) / double(w + l) : 0.0;
                // Two cases are written out by hand: no games at all shows .000, and an unbeaten
                // record, such as 3 and 0, shows a plain 1. All others go through rateText.
                sb.appendLine("<td align=center>" + (w + l == 0 ? std::string(".000") : pct >= 1 ? std::string("1")
                                                                                                 : rateText(pct)) +
                              "</td>");
                // The dash stays for a club that isn't behind: the leader, and a club level with
                // it.
                std::string gb = " - ";
                if (current && !complete) {
                    for (const auto& r : standings) {
                        if (r->TeamID() != id) continue;
                        const std::string g = text(r->GamesBehind());
                        // The number only decides whether the club is behind; the cell shows the
                        // text as CDivStandings gives it.
                        if (core::leadingNumber(g) > 0) gb = g;
                    }
                } else {
                    const double g = real(teams->getValue(4));
                    // Here the stored place counts as well: the club placed first keeps its dash
                    // whatever gb holds, and so does a lower club with a gb of 0.
                    if (whole(teams->getValue(5)) != 1 && g > 0) gb = text(teams->getValue(4));
                }
                sb.appendLine("<td align=center>" + gb + "</td>");
                sb.appendLine("</tr>");
            }
            teams->Close();
            sb.appendLine("</table>");
            sb.appendLine("</td>");
        }
        sb.appendLine("</tr>");
        sb.appendLine("</table>");
    }
    leagues->Close();
}

// ---------------------------------------------------------------- post-season

std::string CAlmanacGenerator::playoffRoundName(std::int32_t round) {
    // Any other round number gives an empty name. The post-season section then prints an empty
    // heading but still lists the round's series.
    switch (round) {
        case 3: return "Division Series";
        case 4: return "League Championship";
        case 5: return "World Series";
        default: return {};
    }
}

// Takes no league, so the pages of all leagues in a year show the same list of series. Each series
// is one line, worked out from its single games, as no series result is read from the database.
void CAlmanacGenerator::writeSeasonPostSeason(PageText& sb, std::int32_t year) {
    sb.appendLine("<hr class=standardDivider>");
    sb.append("<div class='seasonPagesSubHeader'>Post Season</div>");
    struct Game {
        std::int32_t id, round, home, vis, homeScore, visScore;
    };
    std::vector<Game> games;
    // GameSequence is matched against the calendar year in this table. The order by ID matters:
    // the code below takes a later row for a later game when it looks for the first and last game
    // of a series.
    auto rs = query("SELECT ID, PlayoffRound, HomeTeamID, VisTeamID, HomeScore, VisScore FROM PlayoffGameHistory "
                    "WHERE GameSequence = ? ORDER BY ID ASC",
                    {year});
    for (; !rs->IsEOF(); rs->MoveNext())
        games.push_back({whole(rs->getValue(0)), whole(rs->getValue(1)), whole(rs->getValue(2)),
                         whole(rs->getValue(3)), whole(rs->getValue(4)), whole(rs->getValue(5))});
    rs->Close();
    std::int32_t currentRound = 0;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Game& g = games[i];
        // Starting from 0, the first game of the list opens the first heading. A heading is
        // printed when the round changes from one reported or skipped game to the next, so a
        // round's games have to stand together in the list.
        if (g.round != currentRound) {
            sb.append("<BR><span style='font-weight:bold'>" + playoffRoundName(g.round) + "</span><BR><BR>");
            currentRound = g.round;
        }
        // Testing one club is enough to recognise the series, because a club meets a single
        // opponent within a round. Home and visitor are both compared, since the sides swap parks
        // during a series.
        const auto plays = [&](const Game& o) { return o.home == g.home || o.vis == g.home; };
        bool last = true;
        for (std::size_t j = i + 1; j < games.size(); ++j)
            if (games[j].round == g.round && plays(games[j])) last = false;
        // A series is reported at its last game only. In a series of six games the first five find
        // a later one and are passed over, so the series gets one line, and series appear in the
        // order in which they ended.
        if (!last) continue;
        // The series: every game of the round between the first game's sides.
        const Game* firstGame = nullptr;
        for (const Game& o : games)
            if (o.round == g.round && plays(o)) {
                firstGame = &o;
                break;
            }
        // The two sides are fixed by the first game, so a is the club that opened the series at
        // home. Later games may have them the other way round.
        const std::int32_t a = firstGame->home, b = firstGame->vis;
        // Counts a club's wins within this round, at home or away; a game with level scores counts
        // for neither. If a won four games and b two, the line reads a, then 4 - 2 over, then b.
        const auto winsOf = [&](std::int32_t side) {
            std::int32_t n = 0;
            for (const Game& o : games) {
                if (o.round != g.round) continue;
                if ((o.home == side && o.homeScore > o.visScore) || (o.vis == side && o.visScore > o.homeScore)) ++n;
            }
            return n;
        };
        const std::int32_t wa = winsOf(a), wb = winsOf(b);
        const std::int32_t winner = wa > wb ? a : b, loser = wa > wb ? b : a;
        sb.append("<SPAN class=yearPostSeasonDetail>" + teamSeasonNameLink(winner, year, "", true, true) + "&nbsp;" +
                  num(std::max(wa, wb)) + " - " + num(std::min(wa, wb)) + " over " +
                  teamSeasonNameLink(loser, year, "", true, true) + "</SPAN><BR>");
    }
    sb.appendLine("");
}

// ---------------------------------------------------------------- association tables

// The section's title and head; the filter of its queries: the year, and
// the league's clubs when the season had two leagues or more.
std::string CAlmanacGenerator::openAssociationTable(PageText& sb, const std::string& title, const std::string& head,
                                                    std::int32_t year, std::int32_t leagueID,
                                                    std::vector<Variant>& params) {
    sectionTitle(sb, title);
    sb.appendLine("<table width=95%>");
    sb.appendLine(head);
    // The returned text and params belong together: one placeholder for the year, which the
    // caller's own WHERE must hold first, and a second for the league only when the filter is not
    // empty. Whatever params held before is replaced.
    params = {year};
    // With a single league no filter is added, and every line of the year counts. The text
    // returned otherwise starts with AND, so it can only follow an existing WHERE condition.
    if (leagueCountOfYear(year) < 2) return {};
    params.push_back(leagueID);
    return " AND (TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?))";
}

void CAlmanacGenerator::writeAssociationBattingTable(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    std::vector<Variant> params;
    const std::string filter =
        openAssociationTable(sb, "Association Batting Stats",
                             headRow({"Team", "R/G", "G", "AB", "R", "H", "2B", "3B", "HR", "BB", "SO", "AVG", "OBP",
                                      "SLG", "OPS"}),
                             year, leagueID, params);
    // Clubs level in runs stand by their numbers, the highest first, as they
    // always have, whichever key the search takes.
    auto rs = query("SELECT TeamID, SUM(R), SUM(B_AB), SUM(B_Hits), SUM(B_2B), SUM(B_3B), SUM(B_HR), SUM(B_BB), "
                    "SUM(B_K), SUM(SAC) FROM CareerTotalsByTeam WHERE YearNumber = ?" +
                        filter + " GROUP BY TeamID ORDER BY 2 DESC, TeamID DESC",
                    params);
    long long runs = 0, games = 0;
    std::int32_t row = 0;
    const auto right = [](const std::string& v) { return "<td align=right>" + v + "</td>"; };
    // Builds the AVG, OBP, SLG and OPS cells. With roundedOps the OPS is the sum of the two
    // rounded rates, so it agrees with the figures beside it: .3336 and .4447 show as .334 and
    // .445 and give .779. Without it the unrounded sum .7783 gives .778. Club rows use the first
    // way, the Totals row the second.
    const auto rates = [&](long long ab, long long h, long long d, long long t, long long hr, long long bb,
                           long long sac, bool roundedOps) {
        const double obp = onBasePct(h, bb, ab, sac);
        const double slg = sluggingPct(h, d, t, hr, ab);
        const double ops = roundedOps ? std::stod(fixed(obp, 3)) + std::stod(fixed(slg, 3)) : obp + slg;
        return right(ab > 0 && h > 0 ? rateText(double(h) / double(ab)) : ".000") + right(rateText(obp)) +
               right(rateText(slg)) + right(rateText(ops));
    };
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        long long v[9];
        // Column 0 is the club, so the sums are shifted by one: v[0] is runs, v[1] at-bats, v[2]
        // hits, and so on to v[8], the SAC sum. The cells below print them in the order of the
        // head, which puts at-bats before runs.
        for (int i = 0; i < 9; ++i) v[i] = whole(rs->getValue(i + 1));
        const std::int32_t g = teamGamesInSeason(id, year);
        sb.appendLine(std::string("<tr class=") + stripe(++row) + ">");
        sb.append("<td NOWRAP align=left>" + teamSeasonNameLink(id, year, "", true, true) + "</td>");
        // Runs and games are added up together and only for clubs that have both, so the league's
        // runs per game divides the runs of these clubs by the games of the same clubs.
        if (v[0] > 0 && g > 0) {
            sb.append(right(perGameText(double(v[0]) / g)));
            runs += v[0];
            games += g;
        } else {
            sb.append("<td>&nbsp;</td>");
        }
        sb.append(right(num(g)) + right(num(v[1])) + right(num(v[0])) + right(num(v[2])) + right(num(v[3])) +
                  right(num(v[4])) + right(num(v[5])) + right(num(v[6])) + right(num(v[7])));
        sb.append(rates(v[1], v[2], v[3], v[4], v[5], v[6], v[8], true));
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    rs->Close();
    long long t[9];
    // Repeats the club query's sums in the same order, without the club column, so t has the same
    // indexes as v. It also shares the filter and params, which keeps the totals to the clubs
    // listed above.
    const bool any = readTotals("SELECT SUM(R), SUM(B_AB), SUM(B_Hits), SUM(B_2B), SUM(B_3B), SUM(B_HR), SUM(B_BB), "
                                "SUM(B_K), SUM(SAC) FROM CareerTotalsByTeam WHERE YearNumber = ?" +
                                    filter,
                                params, t, sb);
    const auto count = [&](long long v) { return right(any ? num(v) : std::string()); };
    // The average over all games, not the mean of the clubs' averages: 700 and 650 runs in 162
    // games each give 1350 / 324, about 4.17.
    sb.append(runs >= 1 && games >= 1 ? right(perGameText(double(runs) / double(games))) : right("&nbsp;"));
    sb.append(right(num(games)) + count(t[1]) + count(t[0]) + count(t[2]) + count(t[3]) + count(t[4]) + count(t[5]) +
              count(t[6]) + count(t[7]));
    sb.append(rates(t[1], t[2], t[3], t[4], t[5], t[6], t[8], false));
    sb.appendLine("");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
}

void CAlmanacGenerator::writeAssociationPitchingTable(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    std::vector<Variant> params;
    const std::string filter =
        openAssociationTable(sb, "Association Pitching Stats",
                             headRow({"Team", "R/G", "R", "G", "ERA", "IP", "H", "H/G", "HR", "BB", "BB/G", "SO",
                                      "SO/G", "SV", "BS"}),
                             year, leagueID, params);
    // One text for both queries, so that v and t share their indexes: 0 is outs, 1 runs, 2 hits,
    // and 8 earned runs. The club query sorts by its third column, the runs allowed, so a sum put
    // in front of P_R would change the order of the clubs without any error.
    const std::string sums = "SUM(OutsPitched), SUM(P_R), SUM(P_Hits), SUM(P_HR), SUM(P_BB), SUM(P_K), SUM(Saves), "
                             "SUM(BlownSaves), SUM(ER)";
    // Clubs level in runs allowed stand by their numbers, the lowest first.
    auto rs = query("SELECT TeamID, " + sums + " FROM CareerTotalsByTeam WHERE YearNumber = ?" +
                        filter + " GROUP BY TeamID ORDER BY 3 ASC, TeamID ASC",
                    params);
    const auto right = [](const std::string& v) { return "<td align=right>" + v + "</td>"; };
    // A count of zero gives an empty cell here, not a rate of zero, while the plain count next to
    // it still shows 0.
    const auto perGame = [&](long long v, long long g) {
        return v > 0 && g > 0 ? right(perGameText(double(v) / double(g))) : right("&nbsp;");
    };
    long long games = 0;
    std::int32_t row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        // Lines under club number 0 belong to no club, so they get no row and add no games.
        if (id == 0) continue;
        long long v[9];
        for (int i = 0; i < 9; ++i) v[i] = whole(rs->getValue(i + 1));
        const std::int32_t g = teamGamesInSeason(id, year);
        games += g;
        sb.appendLine(std::string("<tr class=") + stripe(++row) + ">");
        sb.append("<td NOWRAP align=left>" + teamSeasonNameLink(id, year, "", true, true) + "</td>");
        // The innings and the ERA are both worked out from outs, which is why v[0] is never
        // printed as a number itself.
        sb.append(perGame(v[1], g) + right(num(v[1])) + right(num(g)) + right(eraText(v[8], v[0])) +
                  right(inningsText(v[0])) + right(num(v[2])) + perGame(v[2], g) + right(num(v[3])) +
                  right(num(v[4])) + perGame(v[4], g) + right(num(v[5])) + perGame(v[5], g) + right(num(v[6])) +
                  right(num(v[7])));
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    rs->Close();
    long long t[9];
    const bool any = readTotals("SELECT " + sums + " FROM CareerTotalsByTeam WHERE YearNumber = ?" +
                                    filter,
                                params, t, sb);
    // Blank cells, not zeros, when the season has no lines at all; the rates beside them come out
    // empty as well, since perGame needs a count above zero.
    const auto count = [&](long long v) { return right(any ? num(v) : std::string()); };
    sb.append(perGame(t[1], games) + count(t[1]) + right(num(games)) + right(associationYearERA(year)) +
              right(inningsText(t[0])) + count(t[2]) + perGame(t[2], games) + count(t[3]) + count(t[4]) +
              perGame(t[4], games) + count(t[5]) + perGame(t[5], games) + count(t[6]) + count(t[7]));
    sb.appendLine("");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("<br><br>");
}

// ---------------------------------------------------------------- awards, all-stars, salaries

void CAlmanacGenerator::writeSeasonAwardWinners(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    // Lists the winners of four single awards in this league, in the order of their numbers. An
    // award given to two players takes two rows.
    sectionTitle(sb, "Award Winners");
    sb.appendLine("<table width=65%>");
    season::CAwardsCalc calc;
    auto rs = query("SELECT AwardID, PlayerID FROM Awards WHERE YearNumber = ? AND AwardID IN (1, 2, 25, 26) AND "
                    "LeagueID = ? ORDER BY AwardID ASC",
                    {year, leagueID});
    std::int32_t row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t award = whole(rs->getValue(0)), id = whole(rs->getValue(1));
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        sb.appendLine("<td valign=top align=left>" + records::escapeHtml(calc.getAwardName(award)) + "</td>");
        sb.appendLine("<td valign=top align=left>" + playerPhotoTag(id) + playerLink(id, "", false) + "</td>");
        // The club is looked up for the award's year, so a winner who has moved since is still
        // shown with the club he won it for, or the last one he had that year.
        sb.appendLine("<td valign=top align=left>" + teamLink(teamOfPlayerInYear(id, year), "", true, false) + "</td>");
        sb.appendLine("<td valign=top align=right>" + awardStatLine(id, year, award) + "</td>");
        sb.appendLine("</tr>");
    }
    rs->Close();
    sb.appendLine("</table>");
}

// Prints one family of awards whose numbers run from first to last, both included, one row per
// winner in the order of the numbers.
void CAlmanacGenerator::writeSeasonPositionAwards(PageText& sb, std::int32_t year, std::int32_t leagueID,
                                                  std::int32_t first, std::int32_t last) {
    season::CAwardsCalc calc;
    // The section's title: the award family's name without the position.
    std::string title = calc.getAwardName(first);
    // The name is cut at the first space and bracket: a name of the form "Award (Position)" leaves
    // "Award". A name without a bracket is used whole. Cutting comes before escaping, so the
    // search runs on the plain name.
    if (const auto cut = title.find(" ("); cut != std::string::npos) title.erase(cut);
    sectionTitle(sb, records::escapeHtml(title));
    sb.appendLine("<table width=65%>");
    // The league column appears only when the world has more than one league now; the rows
    // themselves already come from a single league.
    const bool leagues = core::worldInfo().getLong(winNumLeagues) > 1;
    auto rs = query("SELECT AwardID, PlayerID, LeagueID FROM Awards WHERE YearNumber = ? AND AwardID BETWEEN ? AND ? "
                    "AND LeagueID = ? ORDER BY AwardID ASC",
                    {year, first, last, leagueID});
    std::int32_t row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t award = whole(rs->getValue(0)), id = whole(rs->getValue(1));
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        sb.appendLine("<td align=left>" + records::escapeHtml(calc.getAwardName(award)) + "</td>");
        sb.appendLine("<td align=left>" + playerLink(id, "", false) + "</td>");
        sb.appendLine("<td align=left>" + teamLink(teamOfPlayerInYear(id, year), "", true, false) + "</td>");
        sb.appendLine("<td align=right>" + awardStatLine(id, year, award) + "</td>");
        if (leagues) sb.appendLine("<td align=left>" + leagueName(whole(rs->getValue(2))) + "</td>");
        sb.appendLine("</tr>");
    }
    rs->Close();
    sb.appendLine("</table>");
}

// A row of the all-star and salary lists: the player with his position,
// his club of the year, and the figure on the right.
void CAlmanacGenerator::writePlayerTeamRow(PageText& sb, std::int32_t row, std::int32_t playerID, std::int32_t year,
                                           const std::string& figure) {
    // The lookup may find no player, in which case position 0 is passed on instead of reading
    // through a null pointer. The figure goes into the cell as markup, so the caller escapes it
    // where needed.
    const PlayerRow* p = player(playerID);
    sb.appendLine(std::string("<tr  class=") + stripe(row) + ">");
    sb.appendLine("<td align=left>" + playerLink(playerID, "", false) + "&nbsp;&nbsp;(" +
                  positionText(p ? p->primaryPos : 0) + ")</td>");
    sb.appendLine("<td align=left>" + teamLink(teamOfPlayerInYear(playerID, year), "", true, false) + "</td>");
    sb.appendLine("<td align=right>" + figure + "</td>");
    sb.appendLine("</tr>");
}

void CAlmanacGenerator::writeSeasonAllStars(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    // Award 30 decides whether there is a section at all. Without a single row of it, neither
    // title nor table is written, even if the year has rows of award 31.
    if (scalar("SELECT COUNT(*) FROM Awards WHERE YearNumber = ? AND AwardID = 30 AND LeagueID = ?", {year, leagueID}) ==
        0)
        return;
    sectionTitle(sb, "All Stars");
    sb.appendLine("<table width=65%>");
    // The descending order puts the holders of award 31 above those of award 30. Within one number
    // the order is left to the database.
    auto rs = query("SELECT PlayerID FROM Awards WHERE YearNumber = ? AND AwardID IN (30, 31) AND LeagueID = ? ORDER "
                    "BY AwardID DESC",
                    {year, leagueID});
    std::int32_t row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        writePlayerTeamRow(sb, ++row, id, year, allStarStatLine(id, year));
    }
    rs->Close();
    sb.appendLine("</table>");
}

void CAlmanacGenerator::writeSeasonTopSalaries(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    sectionTitle(sb, "Top Salaries");
    // Every player the league's clubs paid, at whatever level his season
    // line was archived, as the season in progress lists every rostered player.
    sb.appendLine("<table width=65%>");
    sb.appendLine("<thead><tr><td align=left>Player</td><td align=left>Team</td><td align=right>Salary</td></tr></thead>");
    // The archived salaries sit in PlayerAccum, which counts seasons from 1, so the calendar year
    // is converted as in teamOfPlayerInYear.
    const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
    // An archived year shows the salary kept with that season's line, a season in progress the one
    // in the player's present contract. Both queries give player and salary in the same two
    // columns and must sort by salary downwards, because the cut-off below relies on it.
    auto rs = seasonExists(year)
                  ? query("SELECT PlayerID, ContractSalary FROM PlayerAccum WHERE YearNumber = ? AND TeamID IN "
                          "(SELECT TeamID FROM Team WHERE LeagueID = ?) ORDER BY ContractSalary DESC",
                          {season, leagueID})
                  : query("SELECT Player.PlayerID, Player.ContractSalary FROM Player INNER JOIN TeamPlayer ON "
                          "Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID IN (SELECT TeamID FROM Team "
                          "WHERE LeagueID = ?) ORDER BY Player.ContractSalary DESC",
                          {leagueID});
    constexpr int kListed = 20;
    std::int32_t row = 0;
    double twentieth = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const double salary = real(rs->getValue(1));
        // The twenty highest and every salary tied with the twentieth.
        if (row >= kListed && salary != twentieth) break;
        // Has to come before the call below, which raises row; at this point kListed - 1 means
        // that the twentieth player is about to be written.
        if (row == kListed - 1) twentieth = salary;
        writePlayerTeamRow(sb, ++row, whole(rs->getValue(0)), year,
                           records::escapeHtml(records::formatMoney(Variant(salary))));
    }
    rs->Close();
    sb.appendLine("</table>");
}

}  // namespace corvane::almanac
