// The all-time leader lists: single-season and career, league-wide and per
// club, a summary table and one full-list page per statistic. The four
// sources are read once a run and sorted in memory.
#include <algorithm>
#include <cmath>
#include <memory>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_leaders.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "records/lookups.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// The cast to unsigned char is needed because toupper is undefined for a negative char, which a
// byte above 127 can be.
std::string upperOf(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The order here is the order of the boards, the summary rows and the page links. The field names
// serve twice: leaderboardQuery puts them into its SQL as column names, and columnOf looks them up
// after upper-casing. A new statistic therefore needs a real column in the live and the archived
// table, and an entry in columnOf.
const std::vector<LeaderStat>& battingLeaderStats() {
    static const std::vector<LeaderStat> stats = {
        {"B_AVG", "AVG*", true},       {"B_Slug", "SLG*", true},          {"B_OPS", "OPS*", true},
        {"B_OBP", "OBP*", true},       {"G", "Games", false},             {"B_AB", "At-Bats", false},
        {"B_HITS", "Hits", false},     {"B_TB", "Total Bases", false},    {"B_2B", "Doubles", false},
        {"B_3B", "Triples", false},    {"B_HR", "Home Runs", false},      {"RBI", "RBIs", false},
        {"SB", "Stolen Bases", false}, {"CS", "Caught Stealing", false},  {"B_BB", "Walks", false},
        {"B_K", "Strikeouts", false}};
    return stats;
}

// P_ERA must keep this exact spelling, since the season boards compare it with regard to case when
// they choose the sort direction and the number format.
const std::vector<LeaderStat>& pitchingLeaderStats() {
    static const std::vector<LeaderStat> stats = {
        {"P_ERA", "ERA*", true},           {"Wins", "Wins", false},
        {"Losses", "Losses", false},       {"Saves", "Saves", false},
        {"G", "Games", false},             {"GS", "Games Started", false},
        {"CG", "Complete Games", false},   {"SHO", "Shutouts", false},
        {"OutsPitched", "Innings Pitched", false}, {"P_Hits", "Hits Allowed", false},
        {"P_HR", "Homeruns Allowed", false}, {"P_K", "Strikeouts", false},
        {"P_BB", "Walks Allowed", false}};
    return stats;
}

// The batting list is searched first. The only field in both lists is G, and its title is "Games"
// in each, so the order does not show.
std::string statColumnTitle(const std::string& field) {
    const std::string f = upperOf(field);
    for (const auto* list : {&battingLeaderStats(), &pitchingLeaderStats()})
        for (const auto& s : *list)
            if (upperOf(s.field) == f) return s.title;
    return {};
}

// Columns every leader source provides, in this order.
enum Col {
    // The position of a name is the position of its column in the SELECT lists of
    // LeaderSources::load, counted after the four leading fields. A column added, removed or moved
    // here must change in the same place in both lists there. cPA has no list of its own and
    // serves only the batting qualifier.
    cPA, cAVG, cSLG, cOPS, cOBP, cG, cAB, cH, cTB, c2B, c3B, cHR, cRBI, cSB, cCS, cBB, cK,
    cERA, cW, cL, cSV, cPG, cGS, cCG, cSHO, cOUTS, cPH, cPHR, cPK, cPBB, cCount
};

// teamID is 0 in the league-wide sources and year is 0 in the career sources. In a season row,
// year holds the season's number when it comes from PlayerAccum but the calendar year when it
// comes from CareerTotalsByTeam, and writeLeaderPage tells the two apart when it prints them.
struct LeaderRow {
    std::int32_t playerID = 0, teamID = 0, year = 0;
    bool pitcher = false;
    double v[cCount] = {};
};

// The four sources of the lists, read on first use during one run.
class LeaderSources {
public:
    // Slots 0 and 1 hold the season rows of the league and of the clubs, slots 2 and 3 the career
    // rows. A club slot holds the rows of all clubs, so one read serves every club's lists. A
    // filled slot is not loaded again or changed, which keeps the row pointers in a LeaderList
    // valid as long as this object lives.
    const std::vector<LeaderRow>& rows(std::int32_t kind, bool club) {
        auto& slot = sources_[(kind == 1 ? 0 : 2) + (club ? 1 : 0)];
        if (!slot) slot = std::make_unique<std::vector<LeaderRow>>(load(kind, club));
        return *slot;
    }

private:
    static std::vector<LeaderRow> load(std::int32_t kind, bool club) {
        // The stored rates of a season or career line; a club's career
        // rates come from its sums. Every line counts, whatever level it
        // was archived at: a season line keeps the level the player had when
        // the season ended, as a player's who was sent down in its last weeks.
        const char* stored =
            "t.B_PA, t.B_Avg, t.B_Slug, t.B_OPS, t.B_OBP, t.G, t.B_AB, t.B_Hits, t.B_TB, t.B_2b, t.B_3B, t.B_HR, "
            "t.RBI, t.SB, t.CS, t.B_BB, t.B_K, t.P_Era, t.Wins, t.Losses, t.Saves, t.P_Appearances, t.GS, t.CG, "
            "t.SHO, t.OutsPitched, t.P_Hits, t.P_HR, t.P_K, t.P_BB";
        std::string sql;
        // CareerTotalsByTeam has a row per year, so a club career must be summed per player and
        // club. Rates cannot be summed and are worked out again from the totals.
        if (kind == 2 && club) {
            // The factor 1.0 forces real division, as 150 hits in 500 at-bats would otherwise give
            // 0 with whole numbers. Each CASE turns a zero denominator into 0. On-base percentage
            // is hits plus walks over at-bats, walks and SAC: 150 hits and 50 walks in 500 at-bats
            // with no SAC give 200 / 550, or .3636. ERA uses the 27 outs of nine innings: 80
            // earned runs in 600 outs give 3.60.
            sql = "SELECT c.PlayerID, c.TeamID, 0, p.PrimaryPos, SUM(c.B_PA), "
                  "CASE WHEN SUM(c.B_AB) > 0 THEN 1.0 * SUM(c.B_Hits) / SUM(c.B_AB) ELSE 0 END, "
                  "CASE WHEN SUM(c.B_AB) > 0 THEN 1.0 * SUM(c.B_TB) / SUM(c.B_AB) ELSE 0 END, "
                  "CASE WHEN SUM(c.B_AB) > 0 THEN 1.0 * SUM(c.B_TB) / SUM(c.B_AB) ELSE 0 END + "
                  "CASE WHEN SUM(c.B_AB) + SUM(c.B_BB) + SUM(c.SAC) > 0 THEN 1.0 * (SUM(c.B_Hits) + SUM(c.B_BB)) / "
                  "(SUM(c.B_AB) + SUM(c.B_BB) + SUM(c.SAC)) ELSE 0 END, "
                  "CASE WHEN SUM(c.B_AB) + SUM(c.B_BB) + SUM(c.SAC) > 0 THEN 1.0 * (SUM(c.B_Hits) + SUM(c.B_BB)) / "
                  "(SUM(c.B_AB) + SUM(c.B_BB) + SUM(c.SAC)) ELSE 0 END, "
                  "SUM(c.G), SUM(c.B_AB), SUM(c.B_Hits), SUM(c.B_TB), SUM(c.B_2b), SUM(c.B_3B), SUM(c.B_HR), SUM(c.RBI), SUM(c.SB), "
                  "SUM(c.CS), SUM(c.B_BB), SUM(c.B_K), "
                  "CASE WHEN SUM(c.OutsPitched) > 0 THEN 27.0 * SUM(c.ER) / SUM(c.OutsPitched) ELSE 0 END, "
                  "SUM(c.Wins), SUM(c.Losses), SUM(c.Saves), SUM(c.P_Appearances), SUM(c.GS), SUM(c.CG), SUM(c.SHO), "
                  "SUM(c.OutsPitched), SUM(c.P_Hits), SUM(c.P_HR), SUM(c.P_K), SUM(c.P_BB) "
                  "FROM CareerTotalsByTeam c INNER JOIN Player p ON p.PlayerID = c.PlayerID GROUP BY c.TeamID, c.PlayerID";
        } else {
            // The season lists of a club read the yearly rows of CareerTotalsByTeam, those of the
            // league read PlayerAccum, and the league's career list reads CareerTotals. A constant
            // 0 stands in for a club or year the source lacks, so that the field positions stay
            // the same. The inner join drops lines whose player has no Player row.
            const char* table = kind == 1 ? (club ? "CareerTotalsByTeam" : "PlayerAccum") : "CareerTotals";
            sql = std::string("SELECT t.PlayerID, ") + (club ? "t.TeamID" : "0") + ", " +
                  (kind == 1 ? "t.YearNumber" : "0") + ", p.PrimaryPos, " + stored + " FROM " + table +
                  " t INNER JOIN Player p ON p.PlayerID = t.PlayerID";
        }
        std::vector<LeaderRow> out;
        auto rs = query(sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            LeaderRow r;
            r.playerID = whole(rs->getValue(0));
            r.teamID = whole(rs->getValue(1));
            r.year = whole(rs->getValue(2));
            // The group follows the primary position in the Player row, not one stored with the
            // season, so all of a man's lines fall into the same group.
            r.pitcher = whole(rs->getValue(3)) == 1;
            // Fields 0 to 3 are the player, club, year and position, so column i of the enum is
            // field 4 + i: cPA is field 4 and cPBB field 33.
            for (int i = 0; i < cCount; ++i) r.v[i] = real(rs->getValue(4 + i));
            out.push_back(r);
        }
        rs->Close();
        return out;
    }
    std::unique_ptr<std::vector<LeaderRow>> sources_[4];
};

namespace {

// The names in both tables must be in upper case, because the field is upper-cased before it is
// compared: "B_Slug" is found as "B_SLUG". G needs the group to be resolved, as it leads to cG for
// batters and cPG for pitchers. An unknown field gives -1.
int columnOf(const std::string& field, bool pitching) {
    static const std::pair<const char*, int> kBat[] = {
        {"B_AVG", cAVG}, {"B_SLUG", cSLG}, {"B_OPS", cOPS}, {"B_OBP", cOBP}, {"G", cG},   {"B_AB", cAB},
        {"B_HITS", cH},  {"B_TB", cTB},    {"B_2B", c2B},   {"B_3B", c3B},   {"B_HR", cHR}, {"RBI", cRBI},
        {"SB", cSB},     {"CS", cCS},      {"B_BB", cBB},   {"B_K", cK}};
    static const std::pair<const char*, int> kPit[] = {
        {"P_ERA", cERA}, {"WINS", cW},           {"LOSSES", cL}, {"SAVES", cSV},  {"G", cPG},
        {"GS", cGS},     {"CG", cCG},            {"SHO", cSHO},  {"OUTSPITCHED", cOUTS},
        {"P_HITS", cPH}, {"P_HR", cPHR},         {"P_K", cPK},   {"P_BB", cPBB}};
    const std::string f = upperOf(field);
    if (pitching) {
        for (const auto& [name, col] : kPit)
            if (f == name) return col;
    } else {
        for (const auto& [name, col] : kBat)
            if (f == name) return col;
    }
    return -1;
}

}  // namespace

LeaderList CAlmanacGenerator::leaderList(std::int32_t kind, const std::string& field, bool pitching,
                                         std::int32_t teamID) {
    // The sources are created by the first list and kept for the later ones. Each list holds plain
    // pointers into their rows, so leaderSources_ must not be replaced while a list is in use.
    if (!leaderSources_) leaderSources_ = std::make_shared<LeaderSources>();
    LeaderList list;
    list.column = columnOf(field, pitching);
    const std::string f = upperOf(field);
    // The rates are recognised by name here, not by the flag in LeaderStat. A new rate has to be
    // named in this line too, or it would have no qualifier and be printed as a whole number.
    const bool rate = pitching ? f == "P_ERA" : (f == "B_AVG" || f == "B_SLUG" || f == "B_OPS" || f == "B_OBP");
    list.format = rate ? (pitching ? "0.000" : ".0000") : "";
    list.ascending = pitching && f == "P_ERA";
    // The minimum is in outs for pitchers and in plate appearances for batters, matching the
    // column it is compared with below. Counting statistics have none.
    const std::int32_t minimum = rate ? (pitching ? pitchingLeaderQualifier(kind) : battingLeaderQualifier(kind)) : 0;
    for (const LeaderRow& r : leaderSources_->rows(kind, teamID != 0)) {
        if (r.pitcher != pitching) continue;
        if (teamID && r.teamID != teamID) continue;
        // A row that is exactly at the minimum stays in: with 162 games a pitcher's season of 486
        // outs qualifies and one of 485 does not.
        if (rate && r.v[pitching ? cOUTS : cPA] < minimum) continue;
        list.rows.push_back(&r);
    }
    const int c = list.column;
    if (c >= 0) {
        // A stable sort leaves tied rows in the order the source returned them. A list without a
        // column stays unsorted, since an index of -1 would read outside the values.
        std::stable_sort(list.rows.begin(), list.rows.end(), [&](const LeaderRow* a, const LeaderRow* b) {
            return list.ascending ? a->v[c] < b->v[c] : a->v[c] > b->v[c];
        });
    }
    return list;
}

// This gives the plate appearances needed, at 3.1 a game. With 162 games a season needs 502 (from
// 502.2). A career needs that many for each completed season up to five: 1507 after three seasons
// and 2511 from the fifth on. Before the first season is complete the career minimum is 0.
std::int32_t CAlmanacGenerator::battingLeaderQualifier(std::int32_t kind) {
    auto& world = core::worldInfo();
    const double g = world.getLong(winNumGames);
    const std::int32_t s = world.getLong(winNumSeasonsCompleted);
    if (kind == 1) return static_cast<std::int32_t>(std::nearbyint(3.1 * g));
    if (kind != 2 || s <= 0) return 0;
    return static_cast<std::int32_t>(std::nearbyint(3.1 * g * std::min(s, 5)));
}

// The result is in outs, not innings: three a game, so 486 outs or 162 innings for a season of 162
// games. The career minimum stops growing after five seasons, here at 2430 outs or 810 innings.
std::int32_t CAlmanacGenerator::pitchingLeaderQualifier(std::int32_t kind) {
    auto& world = core::worldInfo();
    const double g = world.getLong(winNumGames);
    const std::int32_t s = world.getLong(winNumSeasonsCompleted);
    if (kind == 1) return static_cast<std::int32_t>(std::nearbyint(3 * g));
    if (kind != 2 || s <= 0) return 0;
    return static_cast<std::int32_t>(std::nearbyint(3 * g * std::min(s, 5)));
}

namespace {

// The format is matched as a label and not interpreted, so only the two texts that leaderList sets
// have an effect. Outs are recognised by their column, because their format is empty like that of
// the plain counts.
std::string valueText(const LeaderRow& r, int column, const std::string& format) {
    const double v = r.v[column];
    if (format == ".0000") return noLeadingZero(v, 4);
    if (format == "0.000") return fixed(v, 3);
    if (column == cOUTS) return inningsText(std::llround(v));
    return num(std::llround(v));
}

}  // namespace

// The table has seven columns, with the career side mirroring the season side around the
// statistic's name. The spans of 2, 3 and 2 add up to seven, and every row in writeLeaders has to
// fill the same seven.
void CAlmanacGenerator::writeLeaderTableHead(PageText& sb, const std::string& listName,
                                             const std::string& seasonLegend, const std::string& careerLegend) {
    sb.appendLine("<tr>");
    sb.appendLine("<td class=statListHead colspan=2 align=center>Single Season " + listName + "</td>");
    sb.appendLine("<td class=statListHead colspan=3>&nbsp;</td>");
    sb.appendLine("<td class=statListHead colspan=2 align=center>Career " + listName + "</td>");
    sb.appendLine("</tr>");
    sb.appendLine("<tr>");
    sb.appendLine("<td class=statListMinorHead style='font-size:8pt' colspan=2 align=center>(*" + seasonLegend + ")</td>");
    sb.appendLine("<td class=statListMinorHead colspan=3>&nbsp;</td>");
    sb.appendLine("<td class=statListMinorHead style='font-size:8pt' colspan=2 align=center>(*" + careerLegend + ")</td>");
    sb.appendLine("</tr>");
    sb.appendLine("<tr class=tHead>");
    sb.appendLine("<td class=statListMinorHeadCol align=left>Player</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=left>Value</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=left>List</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=center>Stat</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=right>List</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=right>Value</td>");
    sb.appendLine("<td class=statListMinorHeadCol align=right>Player</td>");
    sb.appendLine("</tr>");
}

void CAlmanacGenerator::writeBattingLeaders(PageText& sb, std::int32_t teamID) { writeLeaders(sb, teamID, false); }
void CAlmanacGenerator::writePitchingLeaders(PageText& sb, std::int32_t teamID) { writeLeaders(sb, teamID, true); }

// One pass over the statistics does two jobs. Each list is built once, written out as its own
// page, and its first row is then used for the summary line in sb.
void CAlmanacGenerator::writeLeaders(PageText& sb, std::int32_t teamID, bool pitching) {
    say(pitching ? "Generating pitching leaders pages ..." : "Generating batting leaders pages ...");
    const std::string group = pitching ? "Pitcher" : "Batter";
    std::vector<std::string> fields;
    for (const auto& s : pitching ? pitchingLeaderStats() : battingLeaderStats()) fields.push_back(s.field);
    sb.appendLine("<table width=95% border=0>");
    const auto legend = [&](std::int32_t kind) {
        // The pitching minimum is kept in outs and shown in innings, so 486 outs read "162 IP".
        return pitching ? num(std::llround(pitchingLeaderQualifier(kind) / 3.0)) + " IP required to qualify"
                        : num(battingLeaderQualifier(kind)) + " PA required to qualify";
    };
    writeLeaderTableHead(sb, pitching ? "Pitching" : "Batting", legend(1), legend(2));
    std::int32_t row = 0;
    for (const std::string& field : fields) {
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        const LeaderList season = leaderList(1, field, pitching, teamID);
        writeLeaderPage(season, 1, field, fields, group, teamID);
        const LeaderList career = leaderList(2, field, pitching, teamID);
        writeLeaderPage(career, 2, field, fields, group, teamID);
        // An empty list keeps its link, so that its page is reachable.
        if (season.rows.empty()) {
            // The two cells for player and value are merged into one, which keeps the statistic's
            // name in the fourth column.
            sb.appendLine("<td colspan=2>&nbsp;</td>");
            sb.appendLine("<td align=left>" + leaderListLink(1, field, group, teamID) + "</td>");
        } else {
            sb.appendLine("<td align=left>" + playerLink(season.rows[0]->playerID, "", false) + "</td>");
            // The list is sorted, so its first row is the record. The column has already been
            // checked by writeLeaderPage above, and valueText uses it as an index without a check
            // of its own.
            sb.appendLine("<td align=left>" + valueText(*season.rows[0], season.column, season.format) + "</td>");
            sb.appendLine("<td align=left>" + leaderListLink(1, field, group, teamID) + "</td>");
        }
        sb.appendLine("<td align=center style='font-weight:bold'>" + statColumnTitle(field) + "</td>");
        sb.appendLine("<td align=right>" + leaderListLink(2, field, group, teamID) + "</td>");
        if (career.rows.empty()) {
            sb.appendLine("<td colspan=2>&nbsp;</td>");
        } else {
            sb.appendLine("<td align=right>" + valueText(*career.rows[0], career.column, career.format) + "</td>");
            sb.appendLine("<td align=right>" + playerLink(career.rows[0]->playerID, "", false) + "</td>");
        }
        sb.appendLine("</tr>");
    }
    sb.appendLine("</table>");
}

// The links stay within one kind, group and club, and the page being written links to itself as
// well. The names come from the same two functions that writeLeaderPage uses to save the files, so
// a link and its file agree.
std::string CAlmanacGenerator::leaderPageLinks(const std::vector<std::string>& fields, std::int32_t kind,
                                               const std::string& group, std::int32_t teamID) {
    std::string s = "<br><br><div align=center><table style='border-collapse:collapse' width=80% border=1>\r\n<tr><td>\r\n";
    for (const std::string& f : fields) {
        s += "&nbsp;&nbsp;<a href='" +
             (kind == 1 ? seasonLeaderFileName(f, group, teamID) : careerLeaderFileName(f, group, teamID)) + "'>" +
             statColumnTitle(f) + "</a>";
    }
    return s + "\r\n</td></tr></table></div>";
}

void CAlmanacGenerator::writeLeaderPage(const LeaderList& list, std::int32_t kind, const std::string& field,
                                        const std::vector<std::string>& fields, const std::string& group,
                                        std::int32_t teamID) {
    // A field without a column of the leader rows is never listed: each row is read by the column.
    CORVANE_ASSERT(list.column >= 0 && list.column < cCount, "a leader page of field " + field);
    PageText sb;
    writePageHeader(sb, "", 0);
    sb.appendLine(leaderPageLinks(fields, kind, group, teamID));
    sb.appendLine("<div align=center>");
    sb.appendLine("<br>");
    sb.appendLine("<table border=0 style='background-color:white' width=100%>");
    sb.appendLine("<tr>");
    sb.appendLine("<td class=seasonLeaderPageHeader align=center>");
    sb.appendLine((teamID ? teamName(teamID) + " " : std::string()) + statColumnTitle(field) +
                  (kind == 2 ? " - Career Leaders" : " - Single Season Leaders"));
    sb.appendLine("</td>");
    sb.appendLine("</tr>");
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    sb.appendLine("<div align=center>");
    sb.appendLine("<table width=50%>");
    sb.appendLine(std::string("<tr class=tHead><td class=statListMinorHeadCol align=left>Rank</td><td "
                              "class=statListMinorHeadCol align=left>Player</td>") +
                  (kind == 1 ? "<td class=statListMinorHeadCol align=left>Year</td>" : "") +
                  "<td class=statListMinorHeadCol align=left>Value</td></tr>");
    const std::int32_t start = core::worldInfo().getLong(winStartYear);
    // The limit holds for the league only. A club's list runs to its end, or to the first zero in
    // a list that is sorted downwards.
    constexpr std::size_t kLeagueListLength = 100;
    // The rank goes up by one for each new printed value and ties leave the cell blank, so home
    // runs of 45, 45 and 43 are ranked 1, blank and 2.
    std::int32_t row = 0, rank = 0;
    std::string previous;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const LeaderRow& r = *list.rows[i];
        // The league's list is the top 100 and the rows tied with the 100th.
        if (!teamID && i >= kLeagueListLength &&
            r.v[list.column] != list.rows[kLeagueListLength - 1]->v[list.column])
            break;
        const std::string value = valueText(r, list.column, list.format);
        // In a descending list, the rows from the first zero on are left out. ERA is sorted
        // upwards, and there a zero is the best value and has to stay.
        if (!list.ascending && r.v[list.column] == 0) break;
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        // Ranks compare the printed text, while the cut after the 100th row compares the stored
        // numbers. Averages of .33331 and .33334 both print as .3333 and share a rank, yet they
        // are not tied at the cut.
        sb.appendLine(value != previous ? "<td>" + num(++rank) + "</td>" : std::string("<td>&nbsp;</td>"));
        sb.appendLine("<td align=left>" + playerLink(r.playerID, "", false) + "</td>");
        // A club's rows already carry the calendar year. The league's rows carry the season's
        // number, so number 3 with a start year of 1990 is printed as 1992. The condition on kind
        // must match the one in the table head, or the cells would shift.
        if (kind == 1) sb.appendLine("<td>" + num(teamID ? r.year : start + r.year - 1) + "</td>");
        sb.appendLine("<td align=right>" + value + "</td>");
        sb.appendLine("</tr>");
        previous = value;
    }
    sb.appendLine("</table>");
    sb.appendLine("</div>");
    writePageFooter(sb);
    writePageFile(sb, kind == 1 ? seasonLeaderFileName(field, group, teamID) : careerLeaderFileName(field, group, teamID));
}

}  // namespace corvane::almanac
