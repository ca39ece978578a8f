// A club's seven pages and its season pages: the header with the link grid,
// the home page, the registers, the leaders, draft, starters and rotations
// pages; and the team and player totals of a year.
#include <array>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/team_record_info.h"
#include "season/schedule.h"
#include "stats/div_standings.h"

namespace corvane::almanac {

using namespace corvane::core;

// A club's totals over its CareerTotalsByTeam rows (one year, or all).
struct Sums {
    // The batting half of the line: d and t are read from B_2B and B_3B, k from B_K. The same
    // fields serve a single player, one club's year, and the sums over every club and all years.
    long long g = 0, ab = 0, r = 0, h = 0, d = 0, t = 0, hr = 0, rbi = 0, sb = 0, cs = 0, bb = 0, k = 0, sac = 0;
    // The pitching half, with names starting in p for the counts that batters have too, such as
    // phr beside hr. Pitching time is kept as outs, not innings, so lines add up exactly: 20 outs
    // plus 10 outs is 30 outs, or ten innings, with no thirds to carry.
    long long w = 0, l = 0, pg = 0, gs = 0, cg = 0, sho = 0, sv = 0, bs = 0, outs = 0, pr = 0, er = 0, ph = 0,
              phr = 0, pbb = 0, pk = 0;
    // Tells a club with lines that add up to zero from one with no lines at all. A group read by
    // GROUP BY has at least one row, so false marks a Sums to which nothing was ever added, and
    // the registers leave its counts blank.
    bool any = false;
};

// Every count of a club's totals, in the order of kSumColumns.
template <class S>
auto countsOf(S& s) {
    // Handing out pointers lets readSums fill the fields and add walk them with one list; for a
    // const Sums they are pointers to const. A new count has to go into the struct, into this
    // array and into kSumColumns at the same position, or every later figure lands in the wrong
    // field. The pointers are good only while s lives.
    return std::array{&s.g,  &s.ab,  &s.r,  &s.h,  &s.d,  &s.t,    &s.hr, &s.rbi, &s.sb, &s.cs,
                      &s.bb, &s.k,   &s.sac, &s.w, &s.l,  &s.pg,   &s.gs, &s.cg,  &s.sho, &s.sv,
                      &s.bs, &s.outs, &s.pr, &s.er, &s.ph, &s.phr, &s.pbb, &s.pk};
}


namespace {

// One link of the grid. The number is the page's identity, which teamPageHeader compares with its
// activePage argument; the file name is built per club through a plain function pointer.
struct GridPage {
    std::int32_t number;
    const char* caption;
    std::string (*fileName)(std::int32_t);
};
// The position in the array sets where a link is drawn, the number does not: the batting register
// is page 3 yet stands before page 2. The entry with a null caption only fills out the second row
// and is skipped when the grid is drawn.
const GridPage kGrid[2][4] = {
    {{1, "Team Home Page", &CAlmanacGenerator::teamFileName},
     {3, "Batting Register", &CAlmanacGenerator::teamBattingRegisterFileName},
     {2, "Pitching Register", &CAlmanacGenerator::teamPitchingRegisterFileName},
     {4, "Team Leaders", &CAlmanacGenerator::teamLeadersFileName}},
    {{5, "Amateur Draft History", &CAlmanacGenerator::teamDraftFileName},
     {6, "Positional Starters", &CAlmanacGenerator::teamStartersFileName},
     {7, "Pitching Rotations", &CAlmanacGenerator::teamRotationsFileName},
     {0, nullptr, nullptr}},
};

// The closing COUNT(*) is not one of the counts in countsOf; readSums takes it separately to set
// the any flag. Queries put their key columns in front of this list.
constexpr const char* kSumColumns =
    "SUM(G), SUM(B_AB), SUM(R), SUM(B_Hits), SUM(B_2B), SUM(B_3B), SUM(B_HR), SUM(RBI), SUM(SB), SUM(CS), "
    "SUM(B_BB), SUM(B_K), SUM(SAC), SUM(Wins), SUM(Losses), SUM(P_Appearances), SUM(GS), SUM(CG), SUM(SHO), "
    "SUM(Saves), SUM(BlownSaves), SUM(OutsPitched), SUM(P_R), SUM(ER), SUM(P_Hits), SUM(P_HR), SUM(P_BB), "
    "SUM(P_K), COUNT(*)";

// The parameter first is the index of the SUM(G) column, that is, the number of key columns before
// it: 2 when the row starts with club and year, 1 when it starts with a player.
Sums readSums(const Rows& rs, int first) {
    Sums s;
    int i = first;
    for (long long* count : countsOf(s)) *count = whole(rs->getValue(i++));
    // The loop has left i just past the last sum, on COUNT(*). With first = 2 the 28 sums take
    // columns 2 to 29 and the row count is column 30.
    s.any = whole(rs->getValue(i)) > 0;
    return s;
}

// Adds field by field through the two pointer arrays, which list the fields in the same order. The
// any flag is not a count, so it is joined on its own and stays true once set.
void add(Sums& to, const Sums& s) {
    const auto from = countsOf(s);
    const auto into = countsOf(to);
    for (std::size_t i = 0; i < into.size(); ++i) *into[i] += *from[i];
    to.any = to.any || s.any;
}

// No at bats would divide by zero, so that case gives the fixed text .000, as does a line without
// hits. Otherwise 50 hits in 200 at bats go to rateText as 0.25.
std::string avgOf(const Sums& s) { return s.ab > 0 && s.h > 0 ? rateText(double(s.h) / double(s.ab)) : ".000"; }
// Sacrifices go in as the last argument, besides hits, walks and at bats; no other figure in this
// group of helpers uses them.
double obpValue(const Sums& s) { return onBasePct(s.h, s.bb, s.ab, s.sac); }
double slgValue(const Sums& s) { return sluggingPct(s.h, s.d, s.t, s.hr, s.ab); }
// OPS from the two rounded figures, as the tables show them.
std::string opsOf(const Sums& s) {
    // Each part is rounded to three places before the sum, so the OPS shown equals the sum of the
    // OBP and SLG cells beside it. For 0.3334 and 0.4444 that is .333 + .444 = .777, while
    // rounding the raw sum 0.7778 would show .778.
    return rateText(std::stod(fixed(obpValue(s), 3)) + std::stod(fixed(slgValue(s), 3)));
}
std::string cell(long long v) { return "<td align=right>" + num(v) + "</td>"; }
std::string cell(const std::string& v) { return "<td align=right>" + v + "</td>"; }

}  // namespace

// A club's (or, for club 0, the association's) sums of a year, or of all
// years for year 0, read for every club and year in two queries a run.
struct CAlmanacGenerator::TotalsCache {
    // The key is club, year and whether only lines with outs pitched count. A 0 as club or year
    // stands for all of them, so real clubs and years are expected to be other than 0.
    std::map<std::tuple<std::int32_t, std::int32_t, bool>, Sums> sums;
};

// Every total of a year on these pages comes through here. The first call fills the cache for the
// whole association, and later calls are lookups in memory, so lines stored in CareerTotalsByTeam
// after that do not show while totals_ is held.
Sums CAlmanacGenerator::teamSums(std::int32_t teamID, std::int32_t year, bool pitchingOnly) {
    if (!totals_) {
        totals_ = std::make_shared<TotalsCache>();
        for (bool pitching : {false, true}) {
            // The second pass repeats the sums over the lines with OutsPitched above zero. Its any
            // flag therefore says whether somebody pitched for the club that year, where the first
            // pass says only whether there was a line of some kind.
            auto rs = query(std::string("SELECT TeamID, YearNumber, ") + kSumColumns +
                            " FROM CareerTotalsByTeam" + (pitching ? " WHERE OutsPitched > 0" : "") +
                            " GROUP BY TeamID, YearNumber");
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const std::int32_t club = whole(rs->getValue(0)), y = whole(rs->getValue(1));
                const Sums line = readSums(rs, 2);
                // Each group is added to four entries. Club 7 in 2012 goes to (7, 2012), to the
                // club's all-time line (7, 0), to the association's year (0, 2012) and to the
                // grand total (0, 0), so no further query is needed for the wider sums.
                for (const auto& key : {std::make_tuple(club, y, pitching), std::make_tuple(club, 0, pitching),
                                        std::make_tuple(0, y, pitching), std::make_tuple(0, 0, pitching)})
                    add(totals_->sums[key], line);
            }
            rs->Close();
        }
    }
    // A find, not operator[], so that asking for a year the club did not play adds no empty entry.
    // The miss returns a Sums of zeros with any false.
    const auto at = totals_->sums.find({teamID, year, pitchingOnly});
    return at == totals_->sums.end() ? Sums{} : at->second;
}

// ---------------------------------------------------------------- totals of a year

std::string CAlmanacGenerator::teamBattingAverageText(std::int32_t teamID, std::int32_t year) {
    // Year 0 gives the club's average over all its years, since the year goes to teamSums
    // unchanged; the other texts of a club's year below work the same way.
    return avgOf(teamSums(teamID, year, false));
}
std::string CAlmanacGenerator::teamOnBaseText(std::int32_t teamID, std::int32_t year) {
    return rateText(obpValue(teamSums(teamID, year, false)));
}
std::string CAlmanacGenerator::teamSluggingText(std::int32_t teamID, std::int32_t year) {
    return rateText(slgValue(teamSums(teamID, year, false)));
}
std::string CAlmanacGenerator::teamEraText(std::int32_t teamID, std::int32_t year) {
    // The ERA is worked out from summed earned runs and outs, not by averaging the pitchers' own
    // ERAs, which would give a man with three outs the same weight as one with six hundred.
    const Sums s = teamSums(teamID, year, false);
    return eraText(s.er, s.outs);
}
std::string CAlmanacGenerator::associationYearERA(std::int32_t year) {
    // Club 0 is the key under which teamSums has added up all clubs, so this is the ERA of the
    // whole association and not of one league.
    const Sums s = teamSums(0, year, false);
    return eraText(s.er, s.outs);
}

// The stored result of the season comes first, even if it says zero games. Without a row the games
// come from the club's present wins and losses, and a club that is not known gives 0. The
// registers divide by this figure and check it for zero first.
std::int32_t CAlmanacGenerator::teamGamesInSeason(std::int32_t teamID, std::int32_t year) {
    auto rs = query("SELECT (Wins + Losses) AS TotalGames FROM SeasonResults WHERE TeamID = ? AND YearNumber = ?",
                    {teamID, year});
    const bool found = !rs->IsEOF();
    const std::int32_t games = found ? whole(rs->getValue(0)) : 0;
    rs->Close();
    if (found) return games;
    const TeamRow* t = team(teamID);
    return t ? t->wins + t->losses : 0;
}

// Counts single games, not series. Both outputs are set to zero before the query, so a club
// without playoff games that year gets 0 and 0 whatever the caller passed in.
void CAlmanacGenerator::playoffSeriesResult(std::int32_t teamID, std::int32_t year, std::int32_t& wins,
                                            std::int32_t& losses) {
    wins = losses = 0;
    auto rs = query("SELECT HomeTeamID, HomeScore, VisScore FROM PlayoffGameHistory WHERE GameSequence = ? AND "
                    "(HomeTeamID = ? OR VisTeamID = ?)",
                    {year, teamID, teamID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The club may be on either side of the game. HomeScore is column 1 and VisScore column 2,
        // so a visiting club reads its own score from column 2 and the opponent's from column 1.
        // Only a higher score of its own counts as a win.
        const bool home = whole(rs->getValue(0)) == teamID;
        const std::int32_t own = whole(rs->getValue(home ? 1 : 2)), other = whole(rs->getValue(home ? 2 : 1));
        if (own > other) ++wins;
        else ++losses;
    }
    rs->Close();
}

// ---------------------------------------------------------------- header

std::string CAlmanacGenerator::teamPageHeader(std::int32_t teamID, const std::string& title, std::int32_t activePage,
                                              const std::string& headingText, bool showLinks) {
    PageText sb;
    writePageHeader(sb, "", 2);
    sb.appendLine("<table border=0 style='background-color:white' width=100%>");
    sb.appendLine("<tr>");
    const TeamRow* t = team(teamID);
    // With a logo the row has two cells, 35 and 65 percent wide. Without one, or for an unknown
    // club, a single centred cell spans both columns.
    if (t && t->hasLogo) {
        sb.appendLine("<td width=35% align=right>");
        sb.appendLine("<img class=teamLogo alt='' src='" + teamLogoUrl(teamID) + "'>");
        sb.appendLine("</td>");
        sb.appendLine("<td width=65% class=teamPageHeader align=left>");
    } else {
        sb.appendLine("<td class=teamPageHeader align=center colspan=2>");
    }
    sb.appendLine(headingText.empty() ? teamName(teamID) + " - " + title : headingText);
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    if (showLinks) {
        sb.appendLine("<br>");
        sb.appendLine("<div align=center>");
        sb.appendLine("<table cellspacing=4 style='border-collapse:collapse' width=80% border=1>");
        for (const auto& row : kGrid) {
            sb.appendLine("<tr>");
            for (const auto& page : row) {
                // The filler entry has no caption and a null fileName as well, so this test also
                // keeps the call through the pointer below from being made on it.
                if (!page.caption) continue;
                sb.appendLine(std::string("<td style='text-align:center'><a ") +
                              (page.number == activePage ? "class=activeTeamPage" : "") + " href='" +
                              page.fileName(teamID) + "'>" + page.caption + "</a></td>");
            }
            sb.appendLine("</tr>");
        }
        sb.appendLine("</table>");
        sb.appendLine("</div>");
        sb.appendLine("<br>");
        sb.appendLine("<br>");
    }
    // The caller appends the header as a line of its own.
    std::string s = sb.text();
    // Takes off the two characters that end the last line, as the caller's appendLine puts a line
    // end there again. The size test covers a text shorter than that.
    if (s.size() >= 2) s.resize(s.size() - 2);
    return s;
}

// Writes one year's page of the club, or keeps the one on disk. It is called from the home page's
// loop over the years, so it also decides which season pages are renewed when a home page is
// written.
void CAlmanacGenerator::writeTeamSeasonPages(std::int32_t teamID, std::int32_t year) {
    // A season rolled over before the last finished run was written whole
    // then: only what changed keeps it, unless its page is missing or one
    // of its players or clubs is shown otherwise now.
    const std::string fileName = teamSeasonFileName(teamID, year);
    // All the conditions must hold for the old page to stay. A year without a stored season is
    // always written again, because its figures can still move, and pageShowsWhatItDid is asked
    // last, only when the year itself would allow skipping.
    if (!bRebuildAll_ && year <= coveredYear_ && seasonExists(year) && pageShowsWhatItDid(fileName)) return;
    say("Generating " + num(year) + " season page for " + records::team_getTeamNameByID(teamID));
    // A page that fails is left out; the club's other years go on.
    try {
        // The page is built inside the lambda, on a PageText of its own, while writeNotingShown is
        // also given the players who appear in the club's lines. The lambda holds references to
        // local variables, so it has to run before this call returns.
        writeNotingShown(fileName, 'p', playersOfLines(teamID, year), [&] {
            PageText sb;
            const TeamRow* t = team(teamID);
            const std::string heading = num(year) + " " + (t ? t->name + "&nbsp;" + t->nick : std::string());
            // The heading is given in full and the link grid is off, so the empty title and the
            // page number 1 have no effect here.
            sb.appendLine(teamPageHeader(teamID, "", 1, heading, false));
            writeTeamSeasonSections(sb, teamID, year);
            writePageFooter(sb);
            writePageFile(sb, fileName);
        });
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- home page

std::int32_t CAlmanacGenerator::payrollRank(std::int32_t teamID, std::int32_t year) {
    // A finished season has its payroll stored with the result. For a year without one the payroll
    // is the sum of the present players' contract salaries, the same source that writeTeamHomePage
    // uses for the amount in that row.
    auto rs = seasonExists(year)
                  ? query("SELECT TeamID FROM SeasonResults WHERE YearNumber = ? ORDER BY Payroll DESC", {year})
                  : query("SELECT TeamPlayer.TeamID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                          "TeamPlayer.PlayerID GROUP BY TeamPlayer.TeamID ORDER BY SUM(Player.ContractSalary) DESC");
    std::int32_t rank = 0, found = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ++rank;
        if (whole(rs->getValue(0)) == teamID) {
            found = rank;
            break;
        }
    }
    rs->Close();
    return found;
}

// Writes the club's year-by-year table and, as it goes through the years, the season page behind
// each row. A finished year is read from SeasonResults, the running one from the club's present
// record, standings and contracts.
void CAlmanacGenerator::writeTeamHomePage(std::int32_t teamID) {
    auto& world = core::worldInfo();
    const bool post = season::hasPostseason();
    const bool finances = world.getBool(winFinances);
    PageText sb;
    sb.appendLine(teamPageHeader(teamID, "Home Page", 1, "", true));
    sb.appendLine("<div align=center>");
    sb.appendLine("<table width=95%>");
    sb.appendLine("<thead>");
    if (post) {
        // The spans have to add up to the columns of the title row: six from Year to GB, two for
        // the postseason, then Avg and ERA, and Payroll if finances are on. That makes 11 columns
        // with finances and 10 without.
        sb.appendLine(std::string("<tr><td colspan=6>&nbsp;</td><td align=center colspan=2>Post Season</td>") +
                      (finances ? "<td colspan=3>&nbsp;</td>" : "<td colspan=2>&nbsp;</td>") + "</tr>");
    }
    std::string titles = "<tr>";
    for (const char* t : {"Year", "Wins", "Losses", "WPct", "Place", "GB"}) titles += std::string("<td align=center>") + t + "</td>";
    if (post) titles += "<td align=center>Wins</td><td align=center>Losses</td>";
    titles += "<td align=center>Avg</td><td align=center>ERA</td>";
    if (finances) titles += "<td align=center>Payroll</td>";
    sb.appendLine(titles + "</tr>");
    sb.appendLine("</thead>");
    const TeamRow* t = team(teamID);
    long long wins = 0, losses = 0, postWins = 0, postLosses = 0;
    std::int32_t line = 0;
    for (std::int32_t year = world.getLong(winStartYear); year <= lastYear(); ++year) {
        // Whether the season has stored results picks the source for the whole row, and with it
        // the postseason figures, which are looked up only for a complete year and stay 0 and 0
        // otherwise.
        const bool complete = seasonExists(year);
        std::int32_t w = 0, l = 0, place = 0;
        double pct = 0;
        std::string gb;
        bool champ = false;
        double payroll = 0;
        if (complete) {
            auto rs = query("SELECT Wins, Losses, PCT, Place, gb, WorldChamp, Payroll FROM SeasonResults WHERE "
                            "TeamID = ? AND YearNumber = ?",
                            {teamID, year});
            // The season was played but the club has no result in it. The year gets no row and no
            // season page, and since the line counter has not moved yet, the striping goes on
            // without a gap.
            if (rs->IsEOF()) {
                rs->Close();
                continue;
            }
            w = whole(rs->getValue(0));
            l = whole(rs->getValue(1));
            // PCT is stored in thousandths: 625 becomes 0.625, the scale that the running season's
            // figure below already has.
            pct = real(rs->getValue(2)) / 1000.0;
            place = whole(rs->getValue(3));
            gb = place == 1 ? std::string("&nbsp;") : text(rs->getValue(4));
            champ = whole(rs->getValue(5)) != 0;
            payroll = real(rs->getValue(6));
            rs->Close();
        } else {
            if (!t) continue;
            w = t->wins;
            l = t->losses;
            // The test on wins also covers a season with no games played, where the division would
            // be zero by zero.
            pct = w > 0 ? double(w) / double(w + l) : 0.0;
            stats::CDivStandings standings;
            // The running season has no stored place, so the standings of the club's division are
            // loaded and searched for its row. If the club is not among them, place stays 0 and gb
            // empty, and the cell then gets a blank.
            standings.load(t->leagueID, t->divisionID, 0, 0);
            for (const auto& r : standings) {
                if (r->TeamID() != teamID) continue;
                place = r->Place();
                gb = place == 1 ? std::string("-") : text(r->GamesBehind());
            }
            payroll = scalarReal("SELECT SUM(Player.ContractSalary) FROM Player INNER JOIN TeamPlayer ON "
                                 "TeamPlayer.PlayerID = Player.PlayerID WHERE TeamPlayer.TeamID = ?",
                                 {teamID});
        }
        ++line;
        sb.appendLine(std::string("<tr ") + (champ ? "style='font-weight:bold'" : "") + " class=" + stripe(line) +
                      ">");
        sb.append("<td NOWRAP align=center>" + teamSeasonLink(year, teamID, "", false, true, "") + "</td>");
        // The season page is written in the middle of this row. That does not disturb the row,
        // because the page uses its own PageText and goes to its own file.
        writeTeamSeasonPages(teamID, year);
        sb.append(cell(w) + cell(l));
        // Only years that got a row reach these sums, so the totals of wins and losses at the
        // bottom agree with the rows above them.
        wins += w;
        losses += l;
        sb.append(cell(rateText(pct)) + cell(num(place)) + cell(gb.empty() ? std::string("&nbsp;") : gb));
        if (post) {
            std::int32_t pw = 0, pl = 0;
            if (complete) playoffSeriesResult(teamID, year, pw, pl);
            sb.append(cell(pw) + cell(pl));
            postWins += pw;
            postLosses += pl;
        }
        sb.append(cell(teamBattingAverageText(teamID, year)) + cell(teamEraText(teamID, year)));
        if (finances)
            sb.append(cell(records::escapeHtml(records::formatMoney(Variant(payroll))) + "&nbsp;&nbsp;(" +
                           ordinalText(payrollRank(teamID, year)) + ")"));
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    sb.appendLine("<tr class=tableRowTotals>");
    sb.append("<td align=right>Totals:</td>" + cell(wins) + cell(losses));
    // The quotient is taken only when both sums are above zero. With wins and no losses the text
    // is 1.000, and with no wins it is .000, which also covers a club without any games.
    sb.append(cell(wins > 0 && losses > 0 ? rateText(double(wins) / double(wins + losses))
                                          : (wins > 0 ? std::string("1.000") : std::string(".000"))));
    sb.append("<td colspan=2 align=right>&nbsp;</td>");
    if (post) sb.append(cell(postWins) + cell(postLosses));
    // Year 0 asks teamSums for the club's entry over all years, so these are true career rates and
    // not averages of the yearly ones.
    sb.append(cell(teamBattingAverageText(teamID, 0)) + cell(teamEraText(teamID, 0)));
    if (finances) sb.append("<td>&nbsp;</td>");
    sb.appendLine("");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, teamFileName(teamID));
}

// ---------------------------------------------------------------- registers

void CAlmanacGenerator::getPlayerYearsForTeam(std::int32_t playerID, std::int32_t& numYears, std::int32_t& firstYear,
                                              std::int32_t& lastYear, std::int32_t teamID) {
    auto rs = teamID ? query("SELECT COUNT(*), MIN(YearNumber), MAX(YearNumber) FROM CareerTotalsByTeam WHERE "
                             "TeamID = ? AND PlayerID = ?",
                             {teamID, playerID})
                     : query("SELECT COUNT(*), MIN(YearNumber), MAX(YearNumber) FROM CareerTotalsByTeam WHERE "
                             "PlayerID = ?",
                             {playerID});
    // An aggregate without GROUP BY returns exactly one row even if nothing matches, so no
    // end-of-rows test is needed. The MIN and MAX are null in that case, which is why the two
    // years are read only if the count is not zero.
    numYears = whole(rs->getValue(0));
    firstYear = numYears ? whole(rs->getValue(1)) : 0;
    lastYear = numYears ? whole(rs->getValue(2)) : 0;
    rs->Close();
}

// The flag chooses the sums, the headings, the cells and the output file together.
void CAlmanacGenerator::writeTeamBattingRegister(std::int32_t teamID) { writeTeamRegister(teamID, false); }
void CAlmanacGenerator::writeTeamPitchingRegister(std::int32_t teamID) { writeTeamRegister(teamID, true); }

// The two registers share their frame and year rows; the cells differ.
void CAlmanacGenerator::writeTeamRegister(std::int32_t teamID, bool pitching) {
    PageText sb;
    sb.appendLine(pitching ? teamPageHeader(teamID, "Pitching Register", 2, "", true)
                           : teamPageHeader(teamID, "Batting Register", 3, "", true));
    sb.appendLine("<a href='#PlayerStats'>Player stats</a> are listed below team stats.<br><br>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table width=95%>");
    sb.appendLine(pitching ? headRow({"Year", "R/G", "R", "G", "ERA", "IP", "H", "H/G", "HR", "BB", "BB/G", "SO",
                                      "SO/G", "SV", "BS"})
                           : headRow({"Year", "R/G", "G", "AB", "R", "H", "2B", "3B", "HR", "BB", "SO", "AVG", "OBP",
                                      "SLG", "OPS"}));
    auto& world = core::worldInfo();
    const TeamRow* t = team(teamID);
    std::int32_t row = 0;
    for (std::int32_t year = world.getLong(winStartYear); year <= lastYear(); ++year) {
        // Counting rows gives 0 for a year without a stored result, so the running season is
        // simply not bold and needs no case of its own.
        const bool champ = scalar("SELECT COUNT(*) FROM SeasonResults WHERE TeamID = ? AND YearNumber = ? AND "
                                  "WorldChamp <> 0",
                                  {teamID, year}) > 0;
        sb.appendLine(std::string("<tr ") + (champ ? "style='font-weight:bold'" : "") + " class=" + stripe(++row) +
                      ">");
        const std::int32_t g = teamGamesInSeason(teamID, year);
        // The pitching register takes the sums over lines with outs pitched, so its cells stay
        // blank for a year in which the club has batting lines only.
        const Sums s = teamSums(teamID, year, pitching);
        // A count of zero is printed as 0 if the club has lines for the year and left blank if it
        // has none; without the flag both would look the same.
        const auto count = [&](long long v) { return s.any ? cell(v) : std::string("<td align=right></td>"); };
        const std::string link = leagueSeasonLink(year, t ? t->leagueID : 0, "", true, false);
        if (pitching) {
            // Divides by the club's games, not by the pitchers' appearances: 810 runs in 162 games
            // go to perGameText as 5.0. A zero count or a year without games gives a blank cell.
            const auto perGame = [&](long long v) {
                return v > 0 && g > 0 ? cell(perGameText(double(v) / g)) : std::string("<td align=right>&nbsp;</td>");
            };
            sb.append("<td NOWRAP align=left>" + link + "</td>");
            // These cells follow the heading list one by one, from R/G to BS. A column added to
            // one has to be added to the other at the same place, as nothing ties them together
            // but the order.
            sb.append(perGame(s.pr) + count(s.pr) + cell(g) + cell(eraText(s.er, s.outs)) +
                      (s.any ? cell(inningsText(s.outs)) : std::string("<td align=right></td>")));
            sb.append(count(s.ph) + perGame(s.ph) + count(s.phr) + count(s.pbb) + perGame(s.pbb) + count(s.pk) +
                      perGame(s.pk) + count(s.sv) + count(s.bs));
        } else {
            sb.append("<td NOWRAP align=center>" + link + "</td>");
            sb.append(s.r > 0 && g > 0 ? cell(perGameText(double(s.r) / g)) : std::string("<td>&nbsp;</td>"));
            sb.append(cell(g) + count(s.ab) + count(s.r) + count(s.h) + count(s.d) + count(s.t) + count(s.hr) +
                      count(s.bb) + count(s.k));
            sb.append(cell(avgOf(s)) + cell(rateText(obpValue(s))) + cell(rateText(slgValue(s))) + cell(opsOf(s)));
        }
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    sb.appendLine("<br><br>");
    sb.appendLine("<DIV align=center id=PlayerStats>");
    if (pitching) writeTeamPitchingRegisterPlayers(teamID, sb);
    else writeTeamBattingRegisterPlayers(teamID, sb);
    sb.appendLine("</DIV>");
    writePageFooter(sb);
    writePageFile(sb, pitching ? teamPitchingRegisterFileName(teamID) : teamBattingRegisterFileName(teamID));
}

namespace {

// Every player with a line for the club, with his totals there, in last-name order.
std::vector<std::pair<std::int32_t, Sums>> clubPlayers(std::int32_t teamID) {
    std::vector<std::pair<std::int32_t, Sums>> list;
    auto rs = query(std::string("SELECT s.* FROM (SELECT PlayerID, ") + kSumColumns +
                        " FROM CareerTotalsByTeam WHERE TeamID = ? GROUP BY PlayerID) s INNER JOIN "
                        "Player ON s.PlayerID = Player.PlayerID ORDER BY Player.LastName COLLATE NAMES ASC",
                    {teamID});
    // Column 0 of the joined result is the player, so the sums start at column 1.
    for (; !rs->IsEOF(); rs->MoveNext()) list.emplace_back(whole(rs->getValue(0)), readSums(rs, 1));
    rs->Close();
    return list;
}

}  // namespace

void CAlmanacGenerator::writeTeamBattingRegisterPlayers(std::int32_t teamID, PageText& sb) {
    writeTeamRegisterPlayers(teamID, sb, false);
}
void CAlmanacGenerator::writeTeamPitchingRegisterPlayers(std::int32_t teamID, PageText& sb) {
    writeTeamRegisterPlayers(teamID, sb, true);
}

// Both registers go through the same list of players from clubPlayers; the flag changes only the
// headings and the cells. The text goes into the caller's page, which writes the file.
void CAlmanacGenerator::writeTeamRegisterPlayers(std::int32_t teamID, PageText& sb, bool pitching) {
    sb.appendLine("<table width=95%>");
    sb.appendLine(pitching ? headRow({"Player", "Years", "From-To", "W", "L", "Pct", "ERA", "G", "GS", "CG", "SHO", "SV",
                                      "IP", "H", "ER", "HR", "BB", "SO"})
                           : headRow({"Player", "Years", "From-To", "G", "AB", "R", "H", "2B", "3B", "HR", "RBI", "SB",
                                      "CS", "BB", "SO", "AVG", "OBP", "SLG", "OPS"}));
    std::int32_t row = 0;
    for (const auto& [id, s] : clubPlayers(teamID)) {
        std::int32_t years = 0, first = 0, last = 0;
        getPlayerYearsForTeam(id, years, first, last, teamID);
        sb.appendLine(std::string("<tr class=") + stripe(++row) + ">");
        sb.append("<td align=left>" + playerLink(id, "", false) + "</td>" + cell(years) + "<td align=center>(" +
                  num(first) + "-" + num(last) + ")</td>");
        if (pitching) {
            sb.append(cell(s.w) + cell(s.l));
            // The same three cases as for a club's total: 15 wins and 5 losses give 0.75, wins
            // alone give 1.000, and no wins give .000, so a player without a decision causes no
            // division by zero.
            sb.append(cell(s.w > 0 && s.l > 0 ? rateText(double(s.w) / double(s.w + s.l))
                                              : (s.w > 0 ? std::string("1.000") : std::string(".000"))));
            sb.append(cell(eraText(s.er, s.outs)));
            for (long long v : {s.pg, s.gs, s.cg, s.sho, s.sv}) sb.append(cell(v));
            sb.append(cell(inningsText(s.outs)));
            for (long long v : {s.ph, s.er, s.phr, s.pbb, s.pk}) sb.append(cell(v));
        } else {
            for (long long v : {s.g, s.ab, s.r, s.h, s.d, s.t, s.hr, s.rbi, s.sb, s.cs, s.bb, s.k}) sb.append(cell(v));
            sb.append(cell(avgOf(s)) + cell(rateText(obpValue(s))) + cell(rateText(slgValue(s))) + cell(opsOf(s)));
        }
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
}

// ---------------------------------------------------------------- leaders, draft, starters

void CAlmanacGenerator::writeTeamLeadersPage(std::int32_t teamID) {
    say("Generating team leaders page for " + records::team_getTeamNameByID(teamID) + " ...");
    PageText sb;
    sb.appendLine(teamPageHeader(teamID, "Leaders", 4, "", true));
    sb.appendLine("<div id=Batters align=center>");
    writeBattingLeaders(sb, teamID);
    sb.appendLine("</div>");
    sb.appendLine("<BR><BR>");
    sb.appendLine("<div id=Pitchers align=center>");
    writePitchingLeaders(sb, teamID);
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, teamLeadersFileName(teamID));
}

void CAlmanacGenerator::writeTeamDraftHistoryPage(std::int32_t teamID) {
    PageText sb;
    sb.appendLine(teamPageHeader(teamID, "Amateur Draft History", 5, "", true));
    writeDraftedTables(sb, teamID);
    writePageFooter(sb);
    writePageFile(sb, teamDraftFileName(teamID));
}

void CAlmanacGenerator::writeTeamStartersPage(std::int32_t teamID) {
    PageText sb;
    sb.appendLine(teamPageHeader(teamID, "Positional Starters", 6, "", true));
    sb.appendLine("<div align=center>");
    writePositionalStartersTable(sb, teamID);
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, teamStartersFileName(teamID));
}

// Gives the record and place as one piece of HTML, for example (95-67) followed by the place, in
// bold for a champion. The result is empty for a year without a stored season, so the starters
// table shows just the year for it. Callers must not escape the text again.
std::string CAlmanacGenerator::teamFinishText(std::int32_t teamID, std::int32_t year) {
    auto rs = query("SELECT Wins, Losses, Place, WorldChamp FROM SeasonResults WHERE TeamID = ? AND YearNumber = ?",
                    {teamID, year});
    if (rs->IsEOF()) {
        rs->Close();
        return {};
    }
    const std::string s = "(" + num(whole(rs->getValue(0))) + "-" + num(whole(rs->getValue(1))) + ")&nbsp;&nbsp;" +
                          ordinalText(whole(rs->getValue(2)));
    const bool champ = whole(rs->getValue(3)) != 0;
    rs->Close();
    return champ ? "<B>" + s + "</B>" : s;
}

// Shows who played most at each position in each season, newest first, and under that the most
// frequent name per position. Everything is read up front into maps, so the loops over seasons and
// positions need no query of their own for the players.
void CAlmanacGenerator::writePositionalStartersTable(PageText& sb, std::int32_t teamID) {
    // Indexed by position number. The first two entries are blank because the table starts with
    // the catcher at 2; the designated hitter, position 10, is headed separately.
    static const char* const kTitles[] = {"", "", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    // The club's current league decides the designated hitter's column.
    const TeamRow* club = team(teamID);
    const bool dh = club && leaguesWithDH_.count(club->leagueID);
    const std::int32_t lastPos = dh ? 10 : 9;
    sb.appendLine("<TABLE width=95% class=startersTable>");
    sb.appendLine("<thead>");
    std::string head = "<TR class=startersHead><TD><B>Year&nbsp;/&nbsp;Finish</B></TD>";
    for (std::int32_t p = 2; p <= 9; ++p) head += std::string("<TD align=center><B>") + kTitles[p] + "</B></TD>";
    if (dh) head += "<TD><B>DH</B></TD>";
    sb.appendLine(head + "</TR>");
    sb.appendLine("</thead>");
    const std::int32_t start = core::worldInfo().getLong(winStartYear);
    // PlayerAccum numbers its seasons from 1 and not by calendar year. The maximum is taken over
    // all clubs, so the table can hold seasons in which this club has no rows.
    const std::int32_t seasons = static_cast<std::int32_t>(scalar("SELECT MAX(YearNumber) FROM PlayerAccum"));
    const TeamRow* t = club;
    std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> starts;  // position -> player -> seasons
    std::map<std::int32_t, std::vector<std::int32_t>> order;               // position -> players in first-met order
    std::int32_t row = 0;
    // The club's season rows with their games at each position, and its
    // players' batting lines with it, read once.
    struct SeasonRow {
        std::int32_t playerID;
        // The index is the position, 2 to 10; entries 0 and 1 stay zero and are not used.
        std::int32_t games[11];
    };
    std::map<std::int32_t, std::vector<SeasonRow>> bySeason;
    auto rs = query("SELECT PlayerID, YearNumber, GasC, Gas1B, Gas2B, Gas3B, GasSS, GasLF, GasCF, GasRF, GasDH FROM "
                    "PlayerAccum WHERE TeamID = ?",
                    {teamID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        SeasonRow r{whole(rs->getValue(0)), {}};
        // The query lists its columns so that column number and position agree: GasC is column 2
        // and position 2, GasRF is 9, GasDH is 10. Reordering the SELECT would move players to
        // other positions.
        for (int p = 2; p <= 10; ++p) r.games[p] = whole(rs->getValue(p));
        bySeason[whole(rs->getValue(1))].push_back(r);
    }
    rs->Close();
    struct Line {
        double avg;
        std::int32_t hr, rbi;
    };
    // This map uses calendar years, while bySeason uses season numbers, as their tables do. The
    // loop below converts between the two.
    std::map<std::pair<std::int32_t, std::int32_t>, Line> lines;  // (player, year)
    rs = query("SELECT PlayerID, YearNumber, B_Avg, B_HR, RBI FROM CareerTotalsByTeam WHERE TeamID = ?", {teamID});
    for (; !rs->IsEOF(); rs->MoveNext())
        lines[{whole(rs->getValue(0)), whole(rs->getValue(1))}] = {real(rs->getValue(2)), whole(rs->getValue(3)),
                                                                   whole(rs->getValue(4))};
    rs->Close();
    for (std::int32_t n = seasons; n >= 1; --n) {
        // With a first year of 2010, season 3 is 2012. The season number n finds the games at each
        // position, and the year y finds the batting lines and the finish.
        const std::int32_t y = start + n - 1;
        std::string line = std::string("<tr  class=") + (++row % 2 ? "positionalStartersRowOdd" : "positionalStartersRowEven") +
                           "><TD NOWRAP class=positionalStartersRow>" +
                           leagueSeasonLink(y, t ? t->leagueID : 0, "positionalStartersRow", true, false) +
                           "<br><span class=positionalStartersRow>" + teamFinishText(teamID, y) + "</span></TD>";
        // A season without rows for the club gives an empty list here, and then every position of
        // that row shows a dash.
        const auto& players = bySeason[n];
        for (std::int32_t p = 2; p <= lastPos; ++p) {
            // The most games at the position among those with a line for
            // the club that year; the first met among equals.
            const SeasonRow* best = nullptr;
            for (const SeasonRow& r : players) {
                // The batting line is demanded here, so the lookup for the chosen player further
                // down finds an existing entry and does not make an empty one.
                if (r.games[p] <= 0 || !lines.count({r.playerID, y})) continue;
                // The strict comparison keeps the earlier row on a tie: of two men with 80 games
                // each at the position, the one read first stays.
                if (!best || r.games[p] > best->games[p]) best = &r;
            }
            if (!best) {
                line += "<TD class=positionalStartersRow>&nbsp;-&nbsp;</TD>";
                continue;
            }
            const std::int32_t id = best->playerID;
            const Line& l = lines[{id, y}];
            // The count before the increment is 0 only the first time a player leads the position,
            // so he enters the order list once, however many seasons he leads it.
            if (!starts[p][id]++) order[p].push_back(id);
            line += "<TD NOWRAP class=positionalStartersRow>" + playerLink(id, "positionalStartersRow", false) +
                    "<br><span class=positionalStartersRow>" + rateText(l.avg) + "&nbsp;" + num(l.hr) + "&nbsp;&nbsp;" +
                    num(l.rbi) + "</span></TD>";
        }
        sb.appendLine(line);
        sb.appendLine("</TR>");
    }
    sb.appendLine("<tr class='positionalStartersRow'>");
    sb.appendLine("<td align=right valign=top>Most Common:</td>");
    for (std::int32_t p = 2; p <= lastPos; ++p) {
        std::int32_t best = 0, count = 0;
        // Goes through the players in the order they were met, and that is newest season first. As
        // only a higher count replaces the leader, a tie of 4 seasons each goes to the man whose
        // latest season leading the position is more recent.
        for (std::int32_t id : order[p]) {
            if (starts[p][id] > count) {
                best = id;
                count = starts[p][id];
            }
        }
        if (best)
            sb.appendLine("<TD align=center NOWRAP class=positionalStartersRow>" +
                          playerLink(best, "positionalStartersRow", false) + "<br>(<span class=positionalStartersRow>" +
                          num(count) + " Seasons)</span></td>");
    }
    sb.appendLine("</tr>");
    sb.appendLine("</TABLE>");
}

// Gives each year three groups of pitchers, filled in turn: up to five starters, one closer and up
// to five from the bullpen. Each group leaves out the men already shown in that year.
void CAlmanacGenerator::writeTeamRotationsPage(std::int32_t teamID) {
    PageText sb;
    sb.appendLine(teamPageHeader(teamID, "Pitching Rotations", 7, "", true));
    sb.appendLine("<table width=95% border=0>");
    sb.appendLine("<thead>");
    sb.appendLine("<tr>");
    sb.appendLine("<td>Year</td><td align=center colspan=5>Starting Pitchers</td><td>Closer</td><td align=center "
                  "colspan=5>Bullpen</td>");
    sb.appendLine("</tr>");
    sb.appendLine("</thead>");
    const TeamRow* t = team(teamID);
    // The starts a pitcher needs to count as a starter grow with the length of the season: 162
    // games ask for 10, and 100 games for 6, from 6.17 rounded to the nearest whole number.
    const std::int32_t threshold = static_cast<std::int32_t>(
        std::nearbyint(core::worldInfo().getLong(winNumGames) / 16.2));
    std::vector<std::int32_t> years;
    // The years come from the stored results of all clubs, oldest first, so a season appears here
    // only once it has results.
    auto rs = query("SELECT DISTINCT YearNumber FROM SeasonResults ORDER BY YearNumber ASC");
    for (; !rs->IsEOF(); rs->MoveNext()) years.push_back(whole(rs->getValue(0)));
    rs->Close();
    std::int32_t row = 0;
    for (std::int32_t year : years) {
        // Made anew for each year, so a pitcher is kept from showing twice in one row but can
        // appear in every row. The order starters, closer, bullpen matters, as an earlier group
        // has first claim on a man.
        std::set<std::int32_t> shown;
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        sb.append("<td NOWRAP class=rotationsRow>" + leagueSeasonLink(year, t ? t->leagueID : 0, "rotationsRow", true, false) +
                  "&nbsp;" + teamFinishText(teamID, year) + "</td>");
        const auto pitcherCell = [&](std::int32_t id, const std::string& line) {
            sb.append("<td NOWRAP>" + playerLink(id, "rotationsRow", false) + "<br><span class=rotationsRow>" + line +
                      "</span></td>");
        };
        // Every line of the club and year takes part, whatever level it carries.
        auto starters = query("SELECT PlayerID, Wins, Losses, P_ERA FROM CareerTotalsByTeam WHERE GS >= ? AND "
                              "YearNumber = ? AND TeamID = ? ORDER BY GS DESC",
                              {threshold, year, teamID});
        // The rows come with the most starts first, so the limit of five keeps the busiest of
        // those who reach the threshold.
        for (int i = 0; !starters->IsEOF() && i < 5; starters->MoveNext(), ++i) {
            const std::int32_t id = whole(starters->getValue(0));
            shown.insert(id);
            pitcherCell(id, num(whole(starters->getValue(1))) + "-" + num(whole(starters->getValue(2))) +
                                "&nbsp;&nbsp;" + fixed(real(starters->getValue(3)), 2));
        }
        starters->Close();
        auto closers = query("SELECT PlayerID, Saves, P_ERA FROM CareerTotalsByTeam WHERE Saves > 0 AND YearNumber = ? "
                             "AND TeamID = ? ORDER BY Saves DESC",
                             {year, teamID});
        for (; !closers->IsEOF(); closers->MoveNext()) {
            const std::int32_t id = whole(closers->getValue(0));
            // If the pitcher with the most saves is already listed as a starter, the next one is
            // tried. The loop ends at the first man it can show, and a year without saves gets no
            // closer.
            if (shown.count(id)) continue;
            shown.insert(id);
            pitcherCell(id, num(whole(closers->getValue(1))) + "SV&nbsp;&nbsp;" + fixed(real(closers->getValue(2)), 2));
            break;
        }
        closers->Close();
        auto pen = query("SELECT PlayerID, P_Appearances, P_ERA FROM CareerTotalsByTeam WHERE YearNumber = ? AND "
                         "TeamID = ? ORDER BY P_Appearances DESC",
                         {year, teamID});
        for (int i = 0; !pen->IsEOF() && i < 5; pen->MoveNext()) {
            const std::int32_t id = whole(pen->getValue(0));
            if (shown.count(id)) continue;
            // Only a man who is shown counts towards the five. If the first two by appearances are
            // already in the row, the loop reads on to the seventh and still fills five places.
            ++i;
            pitcherCell(id, num(whole(pen->getValue(1))) + "G&nbsp;&nbsp;" + fixed(real(pen->getValue(2)), 2));
        }
        pen->Close();
        sb.appendLine("");
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
    writePageFooter(sb);
    writePageFile(sb, teamRotationsFileName(teamID));
}

}  // namespace corvane::almanac
