/*
 * Builds the history parts of a player's page as HTML: season and post-season tables, minor league
 * lines, awards, transactions, splits and real-life statistics. The major league tables are
 * written straight into the page's elements, which are then shown or hidden, while other parts
 * come back as strings for the caller to place. Player, PlayerAccum and PostSeasonTotals rows pass
 * through the same row builders, so their columns must keep the same names. Years need care:
 * PlayerAccum numbers seasons from 1, whereas awards, minor league and post-season rows use
 * calendar years. The history context gathers across the builders whether he had any major or
 * minor season.
 */
#include "ui/player/player_history.h"

#include <set>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "historical/conversion/lahman_replay.h"
#include "money/transactions.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "ui/widgets/page_markup.h"
#include "ui/widgets/trade_text.h"
#include "records/lookups.h"
#include "core/speech_news.h"
#include "season/schedule.h"
#include "season_end/awards.h"
#include "stats/player_accum_stats.h"
#include "stats/splits.h"
#include "ui/framework/page_answers.h"
#include "ui/player/player_values.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using namespace player;
using season::Awards;

std::string rate(double v) { return records::formatFixed(v, 3, false); }
std::string two(double v) { return records::formatFixed(v, 2); }
std::string esc(const std::string& s) { return records::escapeHtml(s); }

std::int32_t startYear() { return core::worldInfo().getLong(core::winStartYear); }

// Outs become innings in baseball notation, where the digit after the point counts thirds: 200
// outs give 66.2, and 198 give plain 66. The result is for display only and must not be calculated
// with.
std::string innings(long long outs) {
    return num(outs / 3) + (outs % 3 ? "." + num(outs % 3) : std::string());
}

// The player's titles by (award, calendar year), read once per table.
std::set<std::pair<std::int32_t, std::int32_t>> titlesOf(std::int32_t playerID) {
    // The pairs hold calendar years, so a season number must be converted before it is looked up
    // here. A set makes each of the many lookups per row cheap and swallows duplicate awards.
    std::set<std::pair<std::int32_t, std::int32_t>> titles;
    for (auto rs = query("SELECT AwardID, YearNumber FROM Awards WHERE PlayerID = ?", {playerID}); !rs->IsEOF();
         rs->MoveNext())
        titles.emplace(whole(rs->get("AwardID")), whole(rs->get("YearNumber")));
    return titles;
}

std::string headerRow(const std::vector<const char*>& captions) {
    std::string row = "<tr class=pd-hist-head>";
    for (const char* c : captions) row += std::string("<td>") + c + "</td>";
    return row + "</tr>";
}

// The value goes in as markup, so names have to be escaped by whoever passes them. A leader's cell
// gets both the class and a star, which the page's leader note explains.
std::string cell(const std::string& value, bool leader = false) {
    return leader ? "<td class=pd-lead>" + value + "*</td>" : "<td>" + value + "</td>";
}

const std::vector<const char*> kBattingCaptions = {"Year", "G",  "AB", "R",  "H",  "2B",   "3B",  "HR",  "RBI", "BB",
                                                   "SO",   "SB", "CS", "AS", "PO", "E", "FPCT", "OBP", "SLG", "AVG"};
const std::vector<const char*> kBattingPostCaptions = {"Year", "G",  "AB", "R",  "H",   "2B",  "3B", "HR",
                                                       "RBI",  "BB", "SO", "SB", "CS", "OBP", "SLG", "AVG"};
const std::vector<const char*> kPitchingCaptions = {"Year", "App", "GS", "CG", "SHO", "IP", "H", "R",  "ER",
                                                    "HR",   "BB",  "SO", "W",  "L",   "SV", "ERA", "WHIP"};

// With 100 assists, 200 put-outs and 3 errors this is 300 / 303, or .990. A fielder with errors
// but no assist or put-out gets .000, the same as one who had no chances.
std::string fieldingPct(double assists, double putOuts, double errors) {
    return assists + putOuts > 0 ? rate((assists + putOuts) / (assists + putOuts + errors)) : ".000";
}

// A missing element is passed over silently, here and in fill. A page may therefore leave out
// blocks, but a mistyped id shows up only as a part that never appears.
void setDisplay(dom::Document& doc, std::string_view id, std::string_view value) {
    if (auto e = doc.getElementById(id)) e->style().set("display", value);
}
void fill(dom::Document& doc, std::string_view id, const std::string& html) {
    if (auto e = doc.getElementById(id)) e->setInnerHTML(html);
}

// Inverse of the year conversion in the tables: with a start year of 2020, calendar year 2022 is
// season 3, and 2020 + 3 - 1 leads back to 2022.
std::int32_t currentSeasonNumber() { return core::worldInfo().getLong(core::winCurrentYear) - startYear() + 1; }

// The season just played, from the end of its regular season until the
// rollover books it: his Player row, whose season line is final by then
// (post-season games go to their own totals). None otherwise.
std::shared_ptr<dao::Recordset> seasonPlayedRow(std::int32_t playerID) {
    if (!core::isPostseason()) return nullptr;
    // Once the season has its own PlayerAccum row, the Player row would count it a second time in
    // the table and in the totals, so the booked row wins.
    if (!query("SELECT PlayerID FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?",
               {playerID, currentSeasonNumber()})
             ->IsEOF())
        return nullptr;
    auto row = query("SELECT * FROM Player WHERE PlayerID = ?", {playerID});
    if (row->IsEOF()) return nullptr;
    return row;
}

// One table of batting seasons; true when it has a row.
bool battingTable(HistoryContext& c, bool post, bool& leaderMarked) {
    // Fills the batting table of the regular seasons or of the post-season. Booked seasons come
    // first, then the season just played, all through addSeason, which writes the row and adds to
    // the totals in one go. Without any season it returns false and leaves the page's element
    // untouched.
    const auto titles = titlesOf(c.playerID);
    // Seasons without games are read too: they count towards the repeated header.
    auto seasons = query(post ? "SELECT * FROM PostSeasonTotals WHERE PlayerID = ? ORDER BY YearNumber"
                              : "SELECT * FROM PlayerAccum WHERE PlayerID = ? ORDER BY YearNumber",
                         {c.playerID});
    // Post-season games are kept in their own table, so the Player row is never added to them.
    const auto played = post ? nullptr : seasonPlayedRow(c.playerID);
    if (seasons->IsEOF() && !played) return false;
    std::string html = headerRow(post ? kBattingPostCaptions : kBattingCaptions);
    long long g = 0, ab = 0, r = 0, h = 0, d = 0, t = 0, hr = 0, rbi = 0, bb = 0, so = 0, sb = 0, cs = 0, as = 0,
              po = 0, e = 0, sf = 0;
    int count = 0;
    auto addSeason = [&](dao::Recordset* rs, std::int32_t yearNumber) {
        // PostSeasonTotals already stores the calendar year. PlayerAccum stores the season number,
        // so season 3 of a world begun in 2020 becomes 2022, the form in which the titles are
        // keyed.
        const std::int32_t year = post ? yearNumber : startYear() + yearNumber - 1;
        // The captions are repeated above the 10th, 20th and so on season. The count goes up
        // before the test for games, so a season without games still moves the next repeat forward
        // and can itself bring the header.
        if (!post && ++count % 10 == 0) html += headerRow(kBattingCaptions);
        if (whole(rs->get("G")) <= 0) return;
        // Post-season rows never carry a star, since the titles are for the regular season and
        // would otherwise match by calendar year.
        auto lead = [&](Awards award) { return !post && titles.count({award, year}) > 0; };
        const std::int32_t rg = whole(rs->get("G")), rab = whole(rs->get("B_AB")), rr = whole(rs->get("R")),
                           rh = whole(rs->get("B_Hits")), rd = whole(rs->get("B_2b")), rt = whole(rs->get("B_3B")),
                           rhr = whole(rs->get("B_HR")), rrbi = whole(rs->get("RBI")), rbb = whole(rs->get("B_BB")),
                           rso = whole(rs->get("B_K")), rsb = whole(rs->get("SB")), rcs = whole(rs->get("CS")),
                           ras = whole(rs->get("Assists")), rpo = whole(rs->get("PO")), re = whole(rs->get("E"));
        // This list must name the same awards as the starred cells below. An award starred there
        // but absent here would leave a star on the page without the note that explains it.
        if (lead(season::kv_BattingTitle) || lead(season::kv_HomeRunKing) || lead(season::kv_RBI) ||
            lead(season::kv_Hits) || lead(season::kv_RunsScored) || lead(season::kv_SB) || lead(season::kv_2B) ||
            lead(season::kv_3B) || lead(season::kv_BB) || lead(season::kv_OBP) || lead(season::kv_SLG))
            leaderMarked = true;
        html += "<tr>" + cell(num(year) + getTeamsOfYearText(c.playerID, yearNumber, post) + (post ? "" : " (Majors)")) +
                cell(num(rg)) + cell(num(rab)) + cell(num(rr), lead(season::kv_RunsScored)) +
                cell(num(rh), lead(season::kv_Hits)) + cell(num(rd), lead(season::kv_2B)) +
                cell(num(rt), lead(season::kv_3B)) + cell(num(rhr), lead(season::kv_HomeRunKing)) +
                cell(num(rrbi), lead(season::kv_RBI)) + cell(num(rbb), lead(season::kv_BB)) + cell(num(rso)) +
                cell(num(rsb), lead(season::kv_SB)) + cell(num(rcs));
        // These four columns exist only in the regular-season captions, so the same condition must
        // guard them here, in the totals and in the choice of captions, or the cells slip under
        // the wrong heading.
        if (!post) html += cell(num(ras)) + cell(num(rpo)) + cell(num(re)) + cell(fieldingPct(ras, rpo, re));
        // A season's rates are taken as stored, whereas the totals row works them out anew from
        // the sums.
        html += cell(rate(number(rs->get("B_OBP"))), lead(season::kv_OBP)) +
                cell(rate(number(rs->get("B_Slug"))), lead(season::kv_SLG)) +
                cell(rate(number(rs->get("B_Avg"))), lead(season::kv_BattingTitle)) + "</tr>";
        g += rg, ab += rab, r += rr, h += rh, d += rd, t += rt, hr += rhr, rbi += rrbi, bb += rbb, so += rso;
        sb += rsb, cs += rcs, as += ras, po += rpo, e += re, sf += whole(rs->get("SAC"));
    };
    for (; !seasons->IsEOF(); seasons->MoveNext()) addSeason(seasons.get(), whole(seasons->get("YearNumber")));
    if (played) addSeason(played.get(), currentSeasonNumber());
    // Hits already count every hit once, so only the extra bases are added. 10 hits with 2
    // doubles, 1 triple and 1 home run give 10 + 2 + 2 + 3 = 17 total bases.
    const long long tb = h + d + 2 * t + 3 * hr;
    if (g > 0) {
        html += "<tr class=pd-hist-total>" + cell(post ? "Post Season Totals:" : "Major League Totals:") +
                cell(num(g)) + cell(num(ab)) + cell(num(r)) + cell(num(h)) + cell(num(d)) + cell(num(t)) +
                cell(num(hr)) + cell(num(rbi)) + cell(num(bb)) + cell(num(so)) + cell(num(sb)) + cell(num(cs));
        if (!post) html += cell(num(as)) + cell(num(po)) + cell(num(e)) + cell(fieldingPct(as, po, e));
        // Each rate guards its own divisor, because a pinch runner has games but no at-bats. 150
        // hits and 50 walks in 500 at-bats with 5 in the SAC column give 200 / 555, or .360 on
        // base.
        html += cell(rate(ab + bb + sf > 0 ? double(h + bb) / double(ab + bb + sf) : 0)) +
                cell(rate(ab > 0 ? double(tb) / double(ab) : 0)) + cell(rate(ab > 0 ? double(h) / double(ab) : 0)) +
                "</tr>";
    }
    // The ids must match the page's spelling letter for letter, as fill ignores one it cannot
    // find.
    fill(c.doc, post ? "HistoticalBatterPost" : "HistoticalBatter", html);
    return true;
}

// Works like battingTable, with two differences: seasons without games are dropped before they are
// counted, and a star sets the leader mark by itself.
bool pitchingTable(HistoryContext& c, bool post, bool& leaderMarked) {
    const auto titles = titlesOf(c.playerID);
    auto seasons = query(post ? "SELECT * FROM PostSeasonTotals WHERE PlayerID = ? AND G > 0 ORDER BY YearNumber"
                              : "SELECT * FROM PlayerAccum WHERE PlayerID = ? AND G > 0 ORDER BY YearNumber",
                         {c.playerID});
    auto played = post ? nullptr : seasonPlayedRow(c.playerID);
    // The query drops booked seasons without games; the same rule is applied by hand to the season
    // just played. Done before the emptiness test, it keeps a pitcher with no game yet from
    // getting a table of captions only.
    if (played && whole(played->get("G")) <= 0) played.reset();
    if (seasons->IsEOF() && !played) return false;
    std::string html = headerRow(kPitchingCaptions);
    long long app = 0, gs = 0, cg = 0, sho = 0, outs = 0, h = 0, r = 0, er = 0, hr = 0, bb = 0, so = 0, w = 0, l = 0,
              sv = 0;
    int count = 0;
    // Walks and hits per inning, with part innings counted exactly: 6 hits and 3 walks in 18 outs
    // are 9 / 6, or 1.50. No outs gives 0.00 instead of a division by zero.
    auto whip = [](double hits, double walks, double o) {
        return o > 0 && hits + walks > 0 ? two((hits + walks) / (o / 3)) : std::string("0.00");
    };
    auto addSeason = [&](dao::Recordset* rs, std::int32_t yearNumber) {
        const std::int32_t year = post ? yearNumber : startYear() + yearNumber - 1;
        if (!post && ++count % 10 == 0) html += headerRow(kPitchingCaptions);
        // Asking for a title also sets the caller's leader mark, so call it only for a cell that
        // will show the star.
        auto lead = [&](Awards award) {
            const bool won = !post && titles.count({award, year}) > 0;
            if (won) leaderMarked = true;
            return won;
        };
        const std::int32_t ra = whole(rs->get("P_Appearances")), rgs = whole(rs->get("GS")), rcg = whole(rs->get("CG")),
                           rsho = whole(rs->get("SHO")), ro = whole(rs->get("OutsPitched")),
                           rh = whole(rs->get("P_Hits")), rr = whole(rs->get("P_R")), rer = whole(rs->get("ER")),
                           rhr = whole(rs->get("P_HR")), rbb = whole(rs->get("P_BB")), rso = whole(rs->get("P_K")),
                           rw = whole(rs->get("Wins")), rl = whole(rs->get("Losses")), rsv = whole(rs->get("Saves"));
        html += "<tr>" + cell(num(year) + getTeamsOfYearText(c.playerID, yearNumber, post) + (post ? "" : " (Majors)")) +
                cell(num(ra)) + cell(num(rgs), lead(season::kv_GamesStarted)) + cell(num(rcg), lead(season::kv_CG)) +
                cell(num(rsho), lead(season::kv_SHO)) + cell(innings(ro), lead(season::kv_IP)) + cell(num(rh)) +
                cell(num(rr)) + cell(num(rer)) + cell(num(rhr)) + cell(num(rbb)) + cell(num(rso), lead(season::kv_K)) +
                cell(num(rw), lead(season::kv_Wins)) + cell(num(rl)) + cell(num(rsv), lead(season::kv_Saves)) +
                cell(two(number(rs->get("P_Era"))), lead(season::kv_ERA)) + cell(whip(rh, rbb, ro)) + "</tr>";
        app += ra, gs += rgs, cg += rcg, sho += rsho, outs += ro, h += rh, r += rr, er += rer, hr += rhr, bb += rbb;
        so += rso, w += rw, l += rl, sv += rsv;
    };
    for (; !seasons->IsEOF(); seasons->MoveNext()) addSeason(seasons.get(), whole(seasons->get("YearNumber")));
    if (played) addSeason(played.get(), currentSeasonNumber());
    if (app > 0) {
        // The totals divide by innings rounded to the nearest whole: 200 outs count as 67 innings,
        // 199 as 66. The season rows divide by exact innings, so a career of one season can show a
        // slightly different figure in the two rows. A single out rounds to 0 innings, which the
        // test below catches.
        const long long wholeInnings = (outs + 1) / 3;
        html += "<tr class=pd-hist-total>" + cell(post ? "Post Season Totals:" : "Major League Totals:") +
                cell(num(app)) + cell(num(gs)) + cell(num(cg)) + cell(num(sho)) + cell(innings(outs)) + cell(num(h)) +
                cell(num(r)) + cell(num(er)) + cell(num(hr)) + cell(num(bb)) + cell(num(so)) + cell(num(w)) +
                cell(num(l)) + cell(num(sv)) +
                cell(records::formatERA(static_cast<std::int32_t>(er), static_cast<std::int32_t>(outs))) +
                cell(h + bb < 1 || wholeInnings < 1 ? "0.00" : two(double(h + bb) / double(wholeInnings))) + "</tr>";
    }
    fill(c.doc, post ? "HistoticalPitcherPost" : "HistoticalPitcher", html);
    return true;
}

// COUNT yields a row even when nothing matches, so the value can be read without an end test.
std::int32_t postSeasonRows(std::int32_t playerID) {
    return query("SELECT COUNT(*) FROM PostSeasonTotals WHERE PlayerID = ?", {playerID})->getValue(0).toLong();
}

// The captions must stay in the order in which minorCells writes its cells. The year is optional
// because a table of one season does not repeat it; with it, the caller writes the year cell ahead
// of minorCells.
std::string minorHead(bool pitcher, bool withYear) {
    std::string h = "<tr class=pd-hist-head>" + std::string(withYear ? "<td>Year</td>" : "") + "<td>Level</td><td>Team</td>";
    for (const char* c : pitcher ? std::vector<const char*>{"IP", "H", "ER", "HR", "BB", "SO", "W", "L", "SV", "ERA"}
                                 : std::vector<const char*>{"AB", "H", "2B", "3B", "HR", "RBI", "BB", "SO", "OBP",
                                                            "SLG", "AVG"})
        h += std::string("<td>") + c + "</td>";
    return h + "</tr>";
}

// Writes the cells from the level onwards, without the row tags, so both minor league tables can
// share it. The team name is escaped here; the numbers need no escaping.
std::string minorCells(dao::Recordset& rs, bool pitcher) {
    std::string row = cell(core::minorLevelName(whole(rs.get("Level")))) +
                      cell(esc(records::team_getTeamNameByID(whole(rs.get("TeamID")))));
    if (pitcher) {
        row += cell(innings(whole(rs.get("P_OutsPitched"))));
        for (const char* c : {"P_Hits", "P_ER", "P_HR", "P_BB", "P_K", "P_Wins", "P_Losses", "P_Saves"})
            row += cell(num(whole(rs.get(c))));
        row += cell(two(number(rs.get("P_ERA"))));
    } else {
        for (const char* c : {"B_AB", "B_Hits", "B_Doubles", "B_Triples", "B_HR", "B_RBI", "B_BB", "B_K"})
            row += cell(num(whole(rs.get(c))));
        for (const char* c : {"B_OBP", "B_SLG", "B_AVG"}) row += cell(rate(number(rs.get(c))));
    }
    return row;
}

}  // namespace

// The meaning of year depends on the flag: a calendar year for the post-season, otherwise a season
// number that is converted for the query. The names come back escaped, with a blank on either side
// so that they can follow the year directly. With no club on record the text is empty, without the
// blanks.
std::string getTeamsOfYearText(std::int32_t playerID, std::int32_t year, bool postSeason) {
    std::vector<std::int32_t> teams;
    if (postSeason) {
        auto rs = query("SELECT TeamID FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ? "
                        "ORDER BY YearNumber, MonthNumber, DayNumber",
                        {playerID, year});
        // Each row replaces the one before, so only the last club of the year is left: a man who
        // moved in mid-season is listed in the post-season with the club he ended the year with.
        for (; !rs->IsEOF(); rs->MoveNext()) teams.assign(1, whole(rs->get("TeamID")));
    } else {
        auto rs = query("SELECT TeamID FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ? "
                        "ORDER BY MonthNumber, DayNumber",
                        {playerID, startYear() + year - 1});
        // In the regular season every stop counts, in date order, and the clubs are joined by
        // commas.
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(whole(rs->get("TeamID")));
    }
    if (teams.empty()) return {};
    std::string out = " ";
    for (std::size_t i = 0; i < teams.size(); ++i)
        out += (i ? "," : "") + esc(records::team_getTeamNameByID(teams[i]));
    return out + " ";
}

void buildBattingHistoryTable(HistoryContext& c) {
    bool leader = false;
    const bool season = battingTable(c, false, leader);
    // The count comes first so that a player without post-season rows costs no further queries.
    // The second call can share the leader flag, since a post-season table never sets it.
    const bool post = postSeasonRows(c.playerID) > 0 && battingTable(c, true, leader);
    // The old value is kept in the condition because the batting and pitching builders write to
    // the same flag; a plain assignment would let the later one wipe out what the earlier one
    // found.
    c.anyMajorSeason = c.anyMajorSeason || season || post;
    // A player with post-season batting but no regular season still gets this block shown.
    setDisplay(c.doc, "HistBatDIV", season || post ? "block" : "none");
    setDisplay(c.doc, "HistBatDIVPost", post ? "block" : "none");
    // The leader note is only ever revealed here. The page has to start with it hidden.
    if (leader) setDisplay(c.doc, "BattingLeader", "");
}

void buildPitchingHistoryTable(HistoryContext& c) {
    bool leader = false;
    const bool season = pitchingTable(c, false, leader);
    const bool post = postSeasonRows(c.playerID) > 0 && pitchingTable(c, true, leader);
    c.anyMajorSeason = c.anyMajorSeason || season || post;
    setDisplay(c.doc, "HistPitchDIV", season ? "" : "none");
    setDisplay(c.doc, "HistPitchDIVPost", post ? "" : "none");
    if (leader) setDisplay(c.doc, "PitchingLeader", "");
    // A pitcher's batting lines stay; his post-season batting goes.
    setDisplay(c.doc, "HistBatDIVPost", "none");
}

void buildMinorHistory(HistoryContext& c, bool pitcher) {
    // MinorStats holds calendar years, so the limit is the world's current year as it stands.
    // Within a year the higher Level number comes first.
    auto rs = query("SELECT * FROM MinorStats WHERE PlayerID = ? AND YearNumber <= ? ORDER BY YearNumber ASC, [Level] DESC",
                    {c.playerID, core::worldInfo().getLong(core::winCurrentYear)});
    // Without rows the element and the flag stay as they were, so the page must start with the
    // block hidden.
    if (rs->IsEOF()) return;
    std::string html = "<div class=pd-block-title>Historical Minor League " + std::string(pitcher ? "Pitching" : "Batting") +
                       " Stats</div><table id=MinorHistoryTable class=pd-hist>" + minorHead(pitcher, true);
    for (; !rs->IsEOF(); rs->MoveNext())
        html += "<tr>" + cell(num(whole(rs->get("YearNumber")))) + minorCells(*rs, pitcher) + "</tr>";
    fill(c.doc, "MinorHistory", html + "</table>");
    setDisplay(c.doc, "MinorHistory", "block");
    c.anyMinorSeason = true;
}

// Takes a calendar year, not a season number. No minor league line in that year gives an empty
// string without a title, so the caller can add the result as it is.
std::string currentMinorTable(std::int32_t playerID, bool pitcher, std::int32_t calendarYear) {
    auto rs = query("SELECT * FROM MinorStats WHERE YearNumber = ? AND PlayerID = ? ORDER BY [Level] DESC",
                    {calendarYear, playerID});
    if (rs->IsEOF()) return {};
    std::string html = "<div class=pd-block-title>" +
                       std::string(pitcher ? "Minor League Pitching Stats" : "Minor League Hitting Stats") +
                       "</div><table class=pd-stats>" + minorHead(pitcher, false);
    for (; !rs->IsEOF(); rs->MoveNext()) html += "<tr>" + minorCells(*rs, pitcher) + "</tr>";
    return html + "</table>";
}

// Writes the current season's figures from the player's row into elements of the page, batting or
// pitching but not both. The recordset must already stand on his row. Elements the page does not
// have are skipped.
void writeCurrentSeason(dom::Document& doc, dao::Recordset& p, bool pitcher) {
    auto put = [&](std::string_view id, const std::string& value) {
        // The values are set as text, not markup, so nothing here needs escaping.
        if (auto e = doc.getElementById(id)) e->setInnerText(value);
    };
    auto n = [&](const char* column) { return num(whole(p.get(column))); };
    stats::CPlayerAccumStats splits;
    const std::int32_t last = 0;
    // Loaded ahead of the branch because both sides read their VSL and VSR figures from it, each
    // at its own indexes.
    splits.loadRange(whole(p.get("PlayerID")), last, 0, true, false, true);
    if (pitcher) {
        const double outs = number(p.get("OutsPitched")), hits = number(p.get("P_Hits")), walks = number(p.get("P_BB"));
        const double gs = number(p.get("GS")), pitches = number(p.get("P_NumPitches"));
        put("P_G2", n("G"));
        put("p_APP2", n("P_Appearances"));
        put("p_GS2", n("GS"));
        put("P_CG2", n("CG"));
        put("p_SHO2", n("SHO"));
        put("P_IP2", innings(static_cast<long long>(outs)));
        put("P_H2", n("P_Hits"));
        put("P_R2", n("P_R"));
        put("p_ER2", n("ER"));
        put("P_HR2", n("P_HR"));
        put("P_BB2", n("P_BB"));
        put("P_SO2", n("P_K"));
        put("P_W2", n("Wins"));
        put("P_L2", n("Losses"));
        put("P_SV2", n("Saves"));
        put("p_BS2", n("BlownSaves"));
        put("p_HLD2", n("Holds"));
        put("p_WP2", n("P_WP"));
        put("p_DP2", n("P_DP"));
        // Pitches per start: 270 pitches in 3 starts show 90.0. The dashes tell a pitcher without
        // starts, or without a pitch count, from one with a real figure of zero.
        put("p_PGS2", gs > 0 && pitches > 0 ? records::formatFixed(pitches / gs, 1) : "---");
        put("p_BAA2", outs > 0 ? rate(number(p.get("P_Avg_Against"))) : "---");
        put("P_VSL2", rate(corvane::Variant(splits.stat(31)).toDouble()));
        put("P_VSR2", rate(corvane::Variant(splits.stat(32)).toDouble()));
        put("P_ERA2", two(number(p.get("P_Era"))));
        // This figure waits for a full inning: with 2 outs it stays 0.00 however many hits and
        // walks there were, while 3 outs with 2 hits and 1 walk give 3.00.
        put("P_WHIP2", outs >= 3 && hits + walks > 0 ? two((hits + walks) / (outs / 3)) : "0.00");
    } else {
        put("B_G2", n("G"));
        put("B_AB2", n("B_AB"));
        put("B_R2", n("R"));
        put("B_H2", n("B_Hits"));
        put("B_2B2", n("B_2b"));
        put("B_3B2", n("B_3B"));
        put("B_HR2", n("B_HR"));
        put("B_RBI2", n("RBI"));
        put("B_BB2", n("B_BB"));
        put("B_SO2", n("B_K"));
        put("B_SB2", n("SB"));
        put("B_CS2", n("CS"));
        put("B_GIDP2", n("B_DP_Hit"));
        put("B_OBP2", rate(number(p.get("B_OBP"))));
        put("B_SLG2", rate(number(p.get("B_Slug"))));
        put("B_AVG2", rate(number(p.get("B_Avg"))));
        auto grouped = [&](const char* column) { return records::formatFixed(number(p.get(column)), 0, true, true); };
        put("B_AS2", grouped("Assists"));
        put("B_PO2", grouped("PO"));
        put("B_DP2", grouped("B_DP"));
        put("B_E2", grouped("E"));
        // Passed balls are shown for a man who has position 2 as his first or second position;
        // others get dashes instead of a meaningless 0.
        const bool catcher = whole(p.get("PrimaryPos")) == 2 || whole(p.get("SecondaryPos")) == 2;
        put("B_PB2", catcher ? grouped("PB") : "---");
        put("B_FPCT2", rate(number(p.get("FPCT"))));
        put("B_VSL2", rate(corvane::Variant(splits.stat(63)).toDouble()));
        put("B_VSR2", rate(corvane::Variant(splits.stat(64)).toDouble()));
    }
}

// Lists the awards from the newest year back. All-Star selections have their own sentence with the
// votes; the rest are worded either as won or as leading the league, and the value beside them
// depends on the kind of award.
std::string awardsListHtml(std::int32_t playerID) {
    auto rs = query("SELECT AwardID, YearNumber, fValue FROM Awards WHERE PlayerID = ? ORDER BY YearNumber DESC, "
                    "AwardID",
                    {playerID});
    if (rs->IsEOF()) return "<div class=pd-note>No awards or honours.</div>";
    season::CAwardsCalc names;
    std::string html = "<table id=AwardsTable cellpadding=3 class=pd-list>";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t award = whole(rs->get("AwardID")), year = whole(rs->get("YearNumber"));
        const std::string when = num(year) + " - ";
        // This case writes a single cell and leaves the loop body early, since neither the award's
        // name nor its vote text is used for it.
        if (award == season::kv_AllStarTeam || award == season::kv_AllStarTeamStarter) {
            html += "<tr style='font-size:9pt;color:purple'><td>" +
                    esc(when + "Elected to the All Star Team (" +
                        (award == season::kv_AllStarTeam ? "Reserve" : "Starter") + ").  Received " +
                        records::formatFixed(number(rs->get("fValue")), 0, true, true) + " votes.") +
                    "</td></tr>";
            continue;
        }
        // The base numbers themselves are no awards: one is added per position, so base + 1 to
        // base + 9 are gloves and base + 1 to base + 10 are sluggers. The wider second range
        // leaves room for one more position.
        const bool glove = (award > season::kv_Gold_Glove_Base && award <= season::kv_Gold_Glove_Base + 9) ||
                           (award > season::kv_SilverSlugger_Base && award <= season::kv_SilverSlugger_Base + 10);
        const bool voted = award == season::kv_Vorn || award == season::kv_MVP || award == season::kv_BestRookieBatter ||
                           award == season::kv_BestRookiePitcher;
        // The batting title is worded and coloured as won although it is no vote, so it still gets
        // its value in brackets below.
        const bool won = glove || voted || award == season::kv_BattingTitle;
        std::string value;
        // Voted awards show a blank and position awards nothing; what is left is a statistic whose
        // figure means something to the reader.
        if (voted) value = " ";
        else if (!glove) value = "(" + names.getVoteText(award, year, -1, playerID).toText() + ")";
        html += std::string("<tr style='font-size:9pt") + (won ? ";color:red" : "") + "'><td>" +
                esc(when + (won ? "Won the " : "Led the league - ") + names.getAwardName(award)) + "</td><td>" +
                esc(value) + "</td></tr>";
    }
    return html + "</table>";
}

// Writes one row for each known transaction, newest first. The switch picks the sentence, the
// colour and at times the date, and the shared code after it writes the row. The sentence goes in
// as markup, so a new case must escape any name or stored text itself.
std::string transactionHistoryHtml(std::int32_t playerID, bool neverPro) {
    // A player can be part of a trade without being the PlayerID of its transaction; then only a
    // TradeDetail row names him. Hence the join and the second test, both bound to the same id.
    auto rs = query("SELECT Transactions.*, TradeDetail.TValue FROM Transactions LEFT JOIN TradeDetail ON "
                    "Transactions.Sequence = TradeDetail.TransactionsID WHERE PlayerID = ? OR TradeDetail.TValue = ? "
                    "ORDER BY Sequence DESC",
                    {playerID, playerID});
    const bool finances = core::worldInfo().getBool(core::winFinances);
    std::string html = "<table id=TransactionTable width=99% cellpadding=3 class=pd-list>";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t type = whole(rs->get("TransactionType"));
        const std::int32_t source = whole(rs->get("SourceTeamID"));
        // The text carries its own blanks and is empty without a source club, so the sentences can
        // append it without a test.
        const std::string by = source > 0 ? " by " + esc(records::team_getTeamNameByID(source)) + " " : "";
        // Formatted for every row but used only where variable2 is a salary, in types 4 and 11. In
        // types 5 and 10 the same column holds the years of an extension, and in type 12 the days
        // on the list.
        const std::string money2 = records::formatMoney(rs->get("variable2"));
        const std::string stored = text(rs->get("VariableDate"));
        // Only the first ten characters are parsed, so a time after the date does no harm. The
        // length test keeps shorter text away from the parser, and what cannot be read as a date
        // is shown as stored, escaped.
        const auto when = stored.size() >= 10 ? core::Date::fromIso(stored.substr(0, 10)) : std::nullopt;
        std::string date = esc(when ? records::formatShortDate(*when) : stored);
        std::string colour = "black", line;
        switch (type) {
            case 1: {
                // The trade sentence writes both cells, the cash note included.
                RowText cells;
                records::buildTradeText(when.value_or(core::Date{}), source, whole(rs->get("PlayerID")),
                                           whole(rs->get("TargetTeamID")), whole(rs->get("variable")),
                                           whole(rs->get("variable2")), &cells, true, true, "white");
                html += "<tr>" + cells.markup() + "</tr>";
                // The trade text has filled the date cell too, so the shared row code below must
                // be skipped.
                continue;
            }
            case 2: {
                line = "Retired at the age of " +
                       num(whole(query("SELECT Age FROM Player WHERE PlayerID = ?", {playerID})->getValue(0)));
                line += neverPro ? std::string(" after never making it to pro ball.")
                                 : " after a " + num(season::countPlayerSeasons(playerID)) + " Year Career";
                break;
            }
            case 3: line = "Released" + by; break;
            case 4: {
                const std::int32_t round = whole(rs->get("RoundDrafted"));
                const std::string deal = finances ? " to a " + num(whole(rs->get("variable"))) + " Year deal worth " +
                                                        money2 + " per season"
                                                  : std::string();
                // RoundDrafted tells the three kinds of signing apart: -1 is a signing during the
                // season, 0 or any other number below 1 a free agent signing, and above 0 a draft
                // round. Because -1 is also below 1, it must be tested first.
                if (round == -1) line = finances ? " In-Season Free Agent Signing - Signed" + deal + by : " In-Season Signing - " + by;
                else if (round <= 0) line = finances ? "Free Agent Signing - Signed" + deal + by : "Signed " + by;
                else line = num(whole(rs->get("YearNumber"))) + " Draft - Signed in round " + num(round) + deal + by;
                break;
            }
            case 5:
            case 10:
                // An empty colour means that the row gets no style attribute at all and takes the
                // table's colour, unlike black, which is written out.
                colour = type == 5 ? "" : "navy";
                // The years stand in variable2 and the salary in Variable3, one column further on
                // than in the signings of types 4 and 11.
                line = std::string(type == 5 ? "Signed a " : "Rejected a ") + num(whole(rs->get("variable2"))) +
                       " Year Contract Extension worth " + records::formatMoney(rs->get("Variable3")) +
                       " per season" + by;
                break;
            case 7: line = "Sent down to the minors" + by; break;
            case 8: colour = "blue"; line = "Called up from the minors" + by; break;
            case 9:
                // The stored date is replaced, since a filing belongs to an off-season and not to
                // a day.
                date = num(whole(rs->get("YearNumber"))) + " Off Season";
                line = "Filed for Free Agency";
                break;
            case 11: {
                const std::string deal = finances ? " to a " + num(whole(rs->get("variable"))) + " Year deal worth " +
                                                        money2 + " per season"
                                                  : std::string();
                // Kept as a Variant so that a missing round can be told from a stored 0. Above 0
                // the round is named, and a stored 0 is worded as a signing without a round.
                const Variant ammyRound = rs->get("AmmyRound");
                if (whole(ammyRound) > 0)
                    line = num(whole(rs->get("YearNumber"))) + " Draft - Signed in round " +
                           num(whole(rs->get("RoundDrafted"))) + deal + by;
                else if (!ammyRound.isNull() && !ammyRound.isEmpty() && whole(ammyRound) == 0)
                    line = num(whole(rs->get("YearNumber"))) + " Draft - Signed " +
                           (finances ? "a " + num(whole(rs->get("variable"))) + " Year deal worth " + money2 +
                                           " per season"
                                     : std::string()) +
                           by;
                break;
            }
            case 12: line = "placed on " + num(whole(rs->get("variable2"))) + " day DL."; break;
            case 13: line = "Activated from DL"; break;
            case 16:
                colour = "red";
                line = " sustained a " + esc(text(rs->get("VariableText1"))) + " " + esc(text(rs->get("VariableText2"))) +
                       " injury";
                break;
            case 17:
                colour = "";
                line = formatTradeText(3, money::transactions().tradeSides(text(rs->get("GUID_ID")), source), playerID);
                break;
            case 18:
                // The year comes from the parsed date and is left blank when that could not be
                // read.
                line = "Signed in round " + num(whole(rs->get("RoundDrafted"))) + " of the " +
                       (when ? num(when->year) : std::string()) + " expansion draft.";
                break;
            // An unknown type is dropped without a row, so a new kind of transaction stays
            // invisible until it has a case here.
            default: continue;
        }
        html += "<tr" + (colour.empty() ? std::string() : " style='color:" + colour + "'") +
                "><td width=14% style='font-weight:bold'>" + date + "</td><td>" + line + "</td></tr>";
    }
    return html + "</table>";
}

// Puts the season's splits above the career's. The line breaks between them are written in any
// case, so the result is not empty even when both tables are.
std::string splitsHtml(std::int32_t playerID) {
    // An empty table (no plate appearance) is left out.
    auto table = [playerID](std::int32_t aggregation, const char* caption) {
        stats::CSplits splits;
        splits.init(playerID, aggregation);
        return splits.buildSplitsTable("background-color:rgb(114,170,131);color:white;font-size:12px;",
                                       "color:black;font-size:12px", "", caption, "font-size:9pt;font-weight:bold;",
                                       "class=accum", "", "", true);
    };
    return table(stats::CSplits::kSeason, "Season Major League Splits") + "<br><br>" +
           table(stats::CSplits::kCareer, "Career Major League Splits");
}

namespace {

// The databank is an extra, so a failure to open it must not bring down the page: a standard
// exception becomes a null pointer, which the caller turns into an empty string.
std::shared_ptr<dao::Database> historicalDatabase() {
    try {
        return historical::openHomeHistoricalDatabase(corvane::ui::pageAnswers());
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::string buildHistoricalStatsTable(const std::string& historicalID, bool pitcher) {
    const auto hist = historicalDatabase();
    return hist ? buildHistoricalStatsTable(*hist, historicalID, pitcher) : std::string();
}

// Builds the real-life career table, one row per stint and a totals row. All sums are gathered in
// the same pass that writes the rows, as the recordset is forward-only. An id without rows still
// gets the captions and a totals row of zeros.
std::string buildHistoricalStatsTable(dao::Database& hist, const std::string& historicalID, bool pitcher) {
    // A stint of a club the databank has no season of is left out.
    const char* sql = pitcher ? "SELECT DISTINCT p.*, t.name FROM Pitching p INNER JOIN Teams t ON t.yearID = p.yearID "
                                "AND t.teamID = p.teamID WHERE p.playerID = ? ORDER BY p.yearID, p.stint"
                              : "SELECT DISTINCT b.*, t.name FROM Batting b INNER JOIN Teams t ON t.yearID = b.yearID "
                                "AND t.teamID = b.teamID WHERE b.playerID = ? ORDER BY b.yearID, b.stint";
    auto rs = hist.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(historicalID)});
    // The order matters twice: it is the order of the cells, and the rates below pick hits, walks
    // and so on from a row by position. Innings are missing because they come from IPouts and need
    // their own format.
    const std::vector<const char*> counts =
        pitcher ? std::vector<const char*>{"G", "GS", "CG", "SHO", "H", "R", "ER", "HR", "BB", "SO", "W", "L", "SV"}
                : std::vector<const char*>{"G", "AB", "R", "H", "2B", "3B", "HR", "RBI", "BB", "SO", "SB", "CS"};
    std::vector<long long> sums(counts.size(), 0);
    long long outsSum = 0, sacSum = 0;
    // Looks up a sum by column name, comparing the text and not the pointers. A name that is not
    // in the list gives 0, so a misspelt one would pass unnoticed.
    auto sumOf = [&](const char* column) {
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (std::string_view(counts[i]) == column) return sums[i];
        return 0LL;
    };
    auto right = [](const std::string& v) { return "<TD align=right>" + v + "</TD>"; };
    // Takes hits and walks already added together, unlike the helper of the same name in
    // pitchingTable. 9 of them in 18 outs give 9 / 6, or 1.50.
    auto whip = [](double hitsAndWalks, double outs) {
        return hitsAndWalks < 1 || outs < 1 ? std::string("0.00") : two(hitsAndWalks / (outs / 3));
    };
    // Gives the last three cells in the order of the captions: on base, slugging, average. Season
    // rows and the totals row share it, so both follow the same formulas; an empty numerator or
    // divisor gives .000.
    auto rates = [&](double h, double bb, double ab, double sac, double d, double t, double hr) {
        const double tb = h + d + 2 * t + 3 * hr;
        return right(h + bb < 1 || ab + bb + sac < 1 ? ".000" : rate((h + bb) / (ab + bb + sac))) +
               right(tb < 1 || ab < 1 ? ".000" : rate(tb / ab)) + right(h < 1 || ab < 1 ? ".000" : rate(h / ab));
    };
    const char* const rowStyle = "<TR style='background-color:white;color:black;font-size:10pt'>";
    std::string html = "<TABLE id=RealLifeTable width=90% cellpadding=1 style='background-color:rgb(114,170,131);color:white;"
                       "font-size:12px;'><TR style='font-weight:bold'>";
    for (const char* c : pitcher ? std::vector<const char*>{"Year", "Team", "G",  "GS", "CG", "SHO", "IP", "H", "R",
                                                            "ER",   "HR",   "BB", "SO", "W",  "L",   "SV", "ERA", "WHIP"}
                                 : std::vector<const char*>{"Year", "Team", "G",  "AB", "R",  "H",   "2B",  "3B", "HR",
                                                            "RBI",  "BB",   "SO", "SB", "CS", "OBP", "SLG", "AVG"})
        html += std::string("<td align=center>") + c + "</td>";
    html += "</TR>";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string team = text(rs->get("name"));
        html += rowStyle + ("<TD>" + num(whole(rs->get("yearID"))) + "</TD>") +
                (team.empty() ? std::string("<TD>&nbsp;</TD>") : "<TD>" + esc(team) + "</TD>");
        std::vector<long long> row(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            row[i] = whole(rs->get(counts[i]));
            sums[i] += row[i];
        }
        if (pitcher) {
            const long long outs = whole(rs->get("IPouts"));
            outsSum += outs;
            // The innings cell sits between SHO and H, so the counts are written in two runs, the
            // first four before it and the rest after. The totals row splits at the same place.
            for (std::size_t i = 0; i < 4; ++i) html += right(num(row[i]));
            html += right(innings(outs));
            for (std::size_t i = 4; i < counts.size(); ++i) html += right(num(row[i]));
            // In the pitching list position 4 is H and position 8 is BB.
            html += right(two(number(rs->get("ERA")))) + right(whip(double(row[4] + row[8]), double(outs)));
        } else {
            const long long sac = whole(rs->get("SH"));
            sacSum += sac;
            for (const long long v : row) html += right(num(v));
            // In the batting list the positions are 3 for H, 8 for BB, 1 for AB and 4 to 6 for
            // doubles, triples and home runs. Inserting a column before them means changing these
            // numbers.
            html += rates(double(row[3]), double(row[8]), double(row[1]), double(sac), double(row[4]), double(row[5]),
                          double(row[6]));
        }
        html += "</TR>";
    }
    // The label spans the year and team columns, so the sums line up with the season cells above.
    html += rowStyle + std::string("<TD colspan=2>Career Totals:</TD>");
    if (pitcher) {
        for (std::size_t i = 0; i < 4; ++i) html += right(num(sums[i]));
        html += right(innings(outsSum));
        for (std::size_t i = 4; i < counts.size(); ++i) html += right(num(sums[i]));
        // As in the world's own tables, the career figure is worked out from the sums and not from
        // the yearly ERAs.
        html += right(records::formatERA(static_cast<std::int32_t>(sumOf("ER")), static_cast<std::int32_t>(outsSum))) +
                right(whip(double(sumOf("H") + sumOf("BB")), double(outsSum)));
    } else {
        for (const long long v : sums) html += right(num(v));
        html += rates(double(sumOf("H")), double(sumOf("BB")), double(sumOf("AB")), double(sacSum), double(sumOf("2B")),
                      double(sumOf("3B")), double(sumOf("HR")));
    }
    return html + "</TR></TABLE>";
}

}  // namespace corvane::ui
