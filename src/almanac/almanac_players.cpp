// The body of a player's page: his biography box, his ratings season by
// season, his batting or pitching lines in the majors and the minors with a
// totals row per level, and his career splits.
#include <array>
#include <functional>
#include <string_view>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "historical/conversion/lahman_replay.h"
#include "platform/base/invariants.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/schedule_facts.h"
#include "stats/splits.h"

namespace corvane::almanac {

using namespace corvane::core;

namespace {

// The SQL texts below write this level as a plain 2, so they have to change together with it.
constexpr std::int32_t kMajors = 2;
// The levels of the totals rows, lowest first.
constexpr std::array<std::int32_t, 4> kLevels = {-3, -2, 1, 2};
// This is a complete style attribute with its own quotes, to be placed inside a tag as it stands.
constexpr const char* kGrey = "style='color:rgb(128,128,128)'";

// The index selects the level's slot in the totals of writeSeasonLines. A level outside the list
// gives -1, and the caller has to test for that before using it.
int levelIndex(std::int32_t level) {
    for (int i = 0; i < 4; ++i)
        if (kLevels[static_cast<std::size_t>(i)] == level) return i;
    return -1;
}

std::string levelName(std::int32_t level) { return level == kMajors ? "Majors" : core::minorLevelName(level); }

// One column of a season-lines table: a count (summed), the outs pitched
// (summed, shown as innings) or a stored rate or ERA (shown, not summed).
enum class Cell { Count, Outs, Rate, Era };
// A column's place in its array ties it to the same place in the union's SELECT list and in the
// sums. The totals pick several columns by number, so a column cannot be moved on its own.
struct LineColumn {
    const char* title;
    Cell cell;
    bool majorsOnly;  // minor-league lines have no such figure: "-"
};

// The batting lines: the union's columns from G on.
constexpr LineColumn kBattingColumns[] = {
    {"G", Cell::Count, true},   {"AB", Cell::Count, false},  {"R", Cell::Count, true},    {"H", Cell::Count, false},
    {"2B", Cell::Count, false}, {"3B", Cell::Count, false},  {"HR", Cell::Count, false},  {"RBI", Cell::Count, false},
    {"SB", Cell::Count, true},  {"CS", Cell::Count, true},   {"BB", Cell::Count, false},  {"K", Cell::Count, false},
    {"AVG", Cell::Rate, false}, {"OBP", Cell::Rate, false},  {"SLG", Cell::Rate, false},  {"OPS", Cell::Rate, false},
    {"SH", Cell::Count, true}};
// Both halves must give the same columns in the same order, and both placeholders take the
// player's ID. MinorStats supplies no games, runs or SH here, so zeros fill those places. IFNULL
// keeps a missing OBP or SLG from making the whole OPS null. The sort goes by position: year
// upwards, then level downwards, which puts the majors first within a year.
constexpr const char* kBattingUnion =
    "SELECT PlayerID, YearNumber, 2 AS PlayLevel, TeamID, G, B_AB, R, B_Hits, B_2B, B_3B, B_HR, RBI, SB, CS, B_BB, "
    "B_K, B_AVG, B_OBP, B_SLUG, IFNULL(B_OBP, 0) + IFNULL(B_SLUG, 0) AS B_OPS, SAC AS SH FROM CareerTotalsByTeam "
    "WHERE PlayerID = ? UNION ALL SELECT PlayerID, YearNumber, Level, TeamID, 0, B_AB, 0, B_Hits, B_Doubles, "
    "B_Triples, B_HR, B_RBI, B_SB, B_CS, B_BB, B_K, B_AVG, B_OBP, B_SLG, IFNULL(B_OBP, 0) + IFNULL(B_SLG, 0), 0 "
    "FROM MinorStats WHERE PlayerID = ? ORDER BY 2 ASC, 3 DESC";

// The totals row reads the outs at index 7 and the earned runs at index 9 to work out the ERA.
constexpr LineColumn kPitchingColumns[] = {
    {"W", Cell::Count, false},    {"L", Cell::Count, false},  {"G", Cell::Count, true},   {"GS", Cell::Count, false},
    {"CG", Cell::Count, true},    {"SHO", Cell::Count, true}, {"Saves", Cell::Count, false},
    {"IP", Cell::Outs, false},    {"H", Cell::Count, false},  {"ER", Cell::Count, false}, {"HR", Cell::Count, false},
    {"BB", Cell::Count, false},   {"K", Cell::Count, false},  {"ERA", Cell::Era, false}};
// The zeros in the second half stand for games, complete games and shutouts, the three columns
// marked as majors only, and the page shows "-" for them.
constexpr const char* kPitchingUnion =
    "SELECT PlayerID, YearNumber, 2 AS PlayLevel, TeamID, Wins, Losses, G, GS, CG, SHO, Saves, OutsPitched, P_Hits, "
    "ER, P_HR, P_BB, P_K, P_ERA FROM CareerTotalsByTeam WHERE PlayerID = ? UNION ALL SELECT PlayerID, YearNumber, "
    "Level, TeamID, P_Wins, P_Losses, 0, P_GS, 0, 0, P_Saves, P_OutsPitched, P_Hits, P_ER, P_HR, P_BB, P_K, P_ERA "
    "FROM MinorStats WHERE PlayerID = ? ORDER BY 2 ASC, 3 DESC";

// One season gives "1 Season" and three give "3 Seasons".
std::string seasonsText(std::int32_t n) { return num(n) + " Season" + (n > 1 ? "s" : ""); }

// The columns of each table a player's page shows, his career splits aside
// (they count his plays, which his lines follow): a section that reads
// another column lists it here, or a page kept by only what changed would
// show it as it was.
constexpr std::pair<const char*, const char*> kPageColumns[] = {
    {"Player", "FirstName, LastName, PrimaryPos, SecondaryPos, Age, PlayerPicID, G, Retired, Bats, Throws, "
               "SpareTextField1, HomeRegion, College, ht, Wt, PlayLevel, ContractSalary, OutsPitched, B_PA, "
               "StuffRating, VelocityRating, ControlRating, EnduranceRating, ImprovementSeed, ContactRating, "
               "PowerRating, EyeRating, Hands, range"},
    {"PlayerAccum", "YearNumber, PlayLevel, Age, TeamID, ContractSalary, StuffRating, VelocityRating, ControlRating, "
                    "EnduranceRating, ImprovementSeed, ContactRating, PowerRating, EyeRating, Hands, range"},
    {"CareerTotalsByTeam", "YearNumber, TeamID, G, B_AB, R, B_Hits, B_2B, B_3B, B_HR, RBI, SB, CS, B_BB, B_K, B_AVG, "
                           "B_OBP, B_SLUG, SAC, Wins, Losses, GS, CG, SHO, Saves, OutsPitched, P_Hits, ER, P_HR, "
                           "P_BB, P_K, P_ERA"},
    {"MinorStats", "YearNumber, Level, TeamID, B_AB, B_Hits, B_Doubles, B_Triples, B_HR, B_RBI, B_SB, B_CS, B_BB, "
                   "B_K, B_AVG, B_OBP, B_SLG, P_Wins, P_Losses, P_GS, P_Saves, P_OutsPitched, P_Hits, P_ER, P_HR, "
                   "P_BB, P_K, P_ERA"},
    {"TeamPlayer", "TeamID"},
    {"HallOfFame", "YearElected"}};

}  // namespace

// ---------------------------------------------------------------- look-ups

std::int32_t CAlmanacGenerator::seasonsAtLevel(std::int32_t playerID, std::int32_t level) {
    // The count starts with the archived seasons at this level. The majors add one for the season
    // under way if he is in the majors now and has played a game, so four archived seasons become
    // five. A minor level adds his MinorStats lines at that level. Rows are counted, not distinct
    // years.
    auto n = static_cast<std::int32_t>(
        scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ? AND PlayLevel = ?", {playerID, level}));
    if (level == kMajors)
        n += static_cast<std::int32_t>(
            scalar("SELECT COUNT(*) FROM Player WHERE PlayerID = ? AND PlayLevel = 2 AND G > 0", {playerID}));
    else
        n += static_cast<std::int32_t>(
            scalar("SELECT COUNT(*) FROM MinorStats WHERE PlayerID = ? AND Level = ?", {playerID, level}));
    return n;
}

// ---------------------------------------------------------------- the page's digest

void CAlmanacGenerator::digestPlayerPages() {
    // Each player gets one number that changes when the data behind his page changes. It is built
    // up table by table, then mixed with the presence of a photo and, for some players, with the
    // current year. Clearing first keeps players of an earlier call from staying in the map.
    playerDigests_.clear();
    const std::hash<std::string_view> hash;
    for (const auto& [table, columns] : kPageColumns) {
        std::string row;
        // The column list becomes a single SQL expression: "YearNumber, TeamID" turns into
        // quote(YearNumber) || ',' || quote(TeamID). The split looks for a comma and one space, so
        // the lists in kPageColumns must be written that way. quote() turns a null into the word
        // NULL, where a bare null would make the whole joined text null. The commas keep 1 and 12
        // apart from 11 and 2.
        for (std::string_view rest = columns; !rest.empty();) {
            const auto comma = rest.find(", ");
            row += (row.empty() ? "quote(" : " || ',' || quote(") + std::string(rest.substr(0, comma)) + ")";
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
        }
        auto rs = query("SELECT PlayerID, " + row + " FROM " + table);
        // The table's name is mixed in so that the same row text in two tables does not count as
        // the same thing.
        const std::size_t salt = hash(table);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::size_t& digest = playerDigests_[whole(rs->getValue(0))];
            // A player's first row starts from 0, the value a new map entry gets. Multiplying
            // before the XOR makes the order of the rows matter and keeps two equal rows from
            // cancelling each other out, as they would with XOR alone.
            digest = (digest * 1099511628211ULL) ^ hash(text(rs->getValue(1))) ^ salt;
        }
        rs->Close();
    }
    for (auto& [id, digest] : playerDigests_) {
        // Only the presence of the photo file counts, not its content: a photo that appears or
        // disappears changes the digest, but a replaced one does not. A row may belong to an ID
        // without a player, hence the null test.
        const PlayerRow* p = player(id);
        if (p && p->picID != 0 && fileInFolder("photos/player_" + num(id) + ".jpg")) digest ^= 0x9e3779b97f4a7c15ULL;
    }
    auto& world = core::worldInfo();
    const std::int32_t current = world.getLong(winCurrentYear);
    // The year under way stands on the page of a man who plays now or has a
    // line of it or the year before (its row of ratings, his debut, the
    // links of his lines); a retired man's page shows only years gone.
    const std::size_t present =
        std::hash<std::string>{}(num(current) + " " + num(lastYear()) + " " + num(seasonExists(current)));
    // UNION drops duplicates, so a man who meets several of the conditions has the year mixed in
    // once.
    auto rs = query("SELECT PlayerID FROM Player WHERE Retired = 0 OR PlayLevel = 2 OR B_PA > 0 OR OutsPitched > 0 "
                    "UNION SELECT PlayerID FROM CareerTotalsByTeam WHERE YearNumber >= ? UNION SELECT PlayerID FROM "
                    "MinorStats WHERE YearNumber >= ?",
                    {current - 1, current - 1});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::size_t& digest = playerDigests_[whole(rs->getValue(0))];
        digest = (digest * 1099511628211ULL) ^ present;
    }
    rs->Close();
    // This digest covers what the players' pages have in common: the start year, from which season
    // numbers become calendar years, the clubs' names and the list of history files. It is kept
    // apart from the players' own digests because a change in it concerns all pages.
    std::string all = num(world.getLong(winStartYear)) + "\n";
    for (const auto& [id, t] : teams_) all += num(id) + " " + t.name + "\n" + t.nick + "\n";
    // The plays of his career splits.
    for (std::int32_t n = 0; n <= core::lastHistoryFileIndex(); ++n) all += core::historyFilePath(n) + "\n";
    playerPagesDigest_ = std::hash<std::string>{}(all);
}

// ---------------------------------------------------------------- the page body

void CAlmanacGenerator::writePlayerSections(PageText& sb, std::int32_t playerID, bool pitcher, bool /*retired*/) {
    // The first two sections catch the exceptions of their own reads, so a failure in one still
    // lets the next be written.
    writeRatings(sb, playerID, pitcher);
    writeSeasonLines(sb, playerID, pitcher);
    writeCareerSplits(sb, playerID);
}

void CAlmanacGenerator::writePlayerBioTable(PageText& sb, std::int32_t playerID) {
    auto rs = query("SELECT SpareTextField1, HomeRegion, College, ht, Wt, Bats, Throws, PlayLevel, Age FROM Player "
                    "WHERE PlayerID = ?",
                    {playerID});
    // Without a Player row nothing is written at all, not even an empty table.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    auto row = [&sb](const std::string& label, const std::string& value) {
        sb.appendLine("<tr><td align=left><b>" + label + ":</b></td><td align=left>" + value + "</td></tr>");
    };
    sb.appendLine("<table style='background-color:white'>");
    const std::string historicalID = text(rs->getValue(0));
    // There are three outcomes. A player without a historical ID shows his stored region, one with
    // an ID shows the birthplace found for it, and one whose ID has no known birthplace gets no
    // region row.
    if (historicalID.empty()) {
        row("Home Region", records::escapeHtml(records::getRegionText(whole(rs->getValue(1)), false)));
    } else if (const auto place = historical::historicalBirthplace(historicalID)) {
        sb.appendLine("<tr style='background-color:white'><td align=left><b>Home Region:</b></td><td>" +
                      records::escapeHtml(*place) + "</td></tr>");
    }
    const std::string college = text(rs->getValue(2));
    row("College", college.empty() ? "(none)" : records::escapeHtml(college));
    const std::string height = text(rs->getValue(3));
    // The weight is shown only together with a height, so an empty height replaces both with
    // "Unknown".
    row("Height/Weight",
        height.empty() ? "Unknown" : records::escapeHtml(height) + "&nbsp;&nbsp;" + text(rs->getValue(4)));
    row("Bats", records::getThrowsLetter(whole(rs->getValue(5))));
    row("Throws", records::getThrowsLetter(whole(rs->getValue(6))));
    // The level and age are read before the recordset is closed, because the debut below may need
    // them.
    const std::int32_t level = whole(rs->getValue(7)), age = whole(rs->getValue(8));
    rs->Close();

    auto& world = core::worldInfo();
    std::string debut;
    // The earliest archived season in the majors gives the debut: season 4 with a start year of
    // 1990 reads 1993, with the age stored for that season. A man now in the majors without such a
    // season gets the current year and his present age. Anyone else gets no debut line.
    auto first = query("SELECT YearNumber, Age FROM PlayerAccum WHERE PlayerID = ? AND PlayLevel = 2 ORDER BY "
                       "YearNumber ASC",
                       {playerID});
    if (!first->IsEOF())
        debut = num(world.getLong(winStartYear) + whole(first->getValue(0)) - 1) + " at age " +
                num(whole(first->getValue(1)));
    else if (level == kMajors)
        debut = num(world.getLong(winCurrentYear)) + " at age " + num(age);
    first->Close();
    if (!debut.empty())
        sb.appendLine("<tr><td colspan=2 align=left>  (Major League Debut: " + debut + ")</td></tr>");
    sb.appendLine("</table>");
    sb.appendLine("<br><br>");
}

// Ratings by archived season, then the season in progress when he has
// played in it and it has no results yet.
void CAlmanacGenerator::writeRatings(PageText& sb, std::int32_t playerID, bool pitcher) {
    // Each pair holds the title of a column and the field it is read from. The head, the SELECT
    // list and the cells all follow this one order, so a rating is added or moved here alone,
    // though kPageColumns must list its field too.
    static const std::vector<std::pair<const char*, const char*>> kPitcher = {{"Stuff", "StuffRating"},
                                                                              {"Velocity", "VelocityRating"},
                                                                              {"Control", "ControlRating"},
                                                                              {"Endurance", "EnduranceRating"},
                                                                              {"Potential", "ImprovementSeed"}};
    static const std::vector<std::pair<const char*, const char*>> kBatter = {
        {"Contact", "ContactRating"}, {"Power", "PowerRating"}, {"Eye", "EyeRating"},
        {"Hands", "Hands"},           {"Range", "range"},       {"Potential", "ImprovementSeed"}};
    const auto& ratings = pitcher ? kPitcher : kBatter;
    std::string columns;
    std::string head = "<table width=100%><thead><tr><td>Year</td><td>Age</td><td>Team</td><td>Salary</td>";
    for (const auto& [title, column] : ratings) {
        // Every name is preceded by a comma, so the text can only follow other fields in a SELECT
        // list.
        columns += std::string(", ") + column;
        head += std::string("<td>") + title + "</td>";
    }
    sb.appendLine("<div class=seasonPagesSubHeader align=left>Ratings</div>");
    sb.appendLine(head + "</tr></thead>");
    // The argument is the index of the first rating, which depends on the query: 4 after the year,
    // age, club and salary of the archive, 3 after the age, salary and playing time of the live
    // row.
    auto ratingCells = [&](dao::Recordset& rs, int from) {
        std::string cells;
        for (std::size_t i = 0; i < ratings.size(); ++i)
            cells += "<td align=center>" +
                     num(records::toRatingsScale(rs.getValue(from + static_cast<int>(i)))) + "</td>";
        return cells;
    };
    try {
        auto& world = core::worldInfo();
        const std::int32_t start = world.getLong(winStartYear), current = world.getLong(winCurrentYear);
        auto rs = query("SELECT YearNumber, Age, TeamID, ContractSalary" + columns +
                            " FROM PlayerAccum WHERE PlayerID = ? ORDER BY YearNumber ASC",
                        {playerID});
        std::int32_t n = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // A club that is not found leaves its cell empty and the rest of the row is still
            // written.
            const TeamRow* t = team(whole(rs->getValue(2)));
            sb.appendLine(std::string("<tr  class=") + stripe(++n) + "><td>" +
                          num(start + whole(rs->getValue(0)) - 1) + "</td><td>" + num(whole(rs->getValue(1))) +
                          "</td><td>" + (t ? t->name : std::string()) + "</td><td align=right>" +
                          records::formatMoney(rs->getValue(3)) + "</td>" + ratingCells(*rs, 4) + "</tr>");
        }
        rs->Close();
        // Once the current season has its archive row, the loop above has already shown it, and a
        // live row would repeat it.
        if (!seasonExists(current)) {
            auto live = query(std::string("SELECT Age, ContractSalary, ") + (pitcher ? "OutsPitched" : "B_PA") +
                                  columns + " FROM Player WHERE PlayerID = ?",
                              {playerID});
            // Field 2 is the playing time in his own role: outs for a pitcher, plate appearances
            // for a batter. A player without any this season gets no live row.
            if (!live->IsEOF() && whole(live->getValue(2)) > 0) {
                // A club ID of 0 means that he is on no team, and the cell is then filled with a
                // space.
                const std::int32_t club = records::getTeamIDOfPlayer(playerID);
                const TeamRow* t = club ? team(club) : nullptr;
                sb.appendLine("<tr><td>" + num(current) + "</td><td>" + num(whole(live->getValue(0))) + "</td><td>" +
                              (t ? t->name : std::string("&nbsp;")) + "</td><td align=right>" +
                              records::formatMoney(live->getValue(1)) + "</td>" + ratingCells(*live, 3) + "</tr>");
            }
            live->Close();
        }
        sb.appendLine("</table>");
    } catch (const std::exception&) {
        // A section that cannot be read ends where it stands, its table
        // left open; the page goes on.
    }
}

// The season lines in the majors and the minors, a year's lines sharing one
// stripe, and a totals row per level met.
void CAlmanacGenerator::writeSeasonLines(PageText& sb, std::int32_t playerID, bool pitcher) {
    const LineColumn* columns = pitcher ? kPitchingColumns : kBattingColumns;
    const std::size_t count = pitcher ? std::size(kPitchingColumns) : std::size(kBattingColumns);
    // The batting union carries SH last for the OBP of the totals: not shown.
    const std::size_t shown = pitcher ? count : count - 1;
    sb.appendLine("<br>");
    sb.appendLine(std::string("<div class=seasonPagesSubHeader align=left>") +
                  (pitcher ? "Pitching Stats" : "Batting Stats") + "</div>");
    std::string head = "<table width=100%><thead><tr><td>Year</td><td>Team</td><td>Level</td>";
    for (std::size_t c = 0; c < shown; ++c) head += std::string("<td>") + columns[c].title + "</td>";
    sb.appendLine(head + "</tr></thead>");
    // The first index of both arrays is the one levelIndex gives. The sums have 20 places per
    // level, more than either table needs, and the assertion below guards that width when columns
    // are added.
    std::array<std::int32_t, 4> lines{};
    std::array<std::array<long long, 20>, 4> sums{};
    CORVANE_ASSERT(count <= sums[0].size(), std::to_string(count) + " columns summed in " + std::to_string(sums[0].size()));
    // The totals read SH as the batting's last column.
    CORVANE_ASSERT(pitcher || count == 17, std::to_string(count) + " batting columns");
    try {
        auto rs = query(pitcher ? kPitchingUnion : kBattingUnion, {playerID, playerID});
        // The union gives the player, year, level and club, then one column for each shown.
        CORVANE_ASSERT(rs->fieldCount() == 4 + static_cast<int>(count),
                       "a union of " + std::to_string(rs->fieldCount()) + " columns for " + std::to_string(count));
        // The year 0 matches no season, so the first line opens stripe 1.
        std::int32_t years = 0, previous = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t year = whole(rs->getValue(1)), level = whole(rs->getValue(2));
            const int li = levelIndex(level);
            // A line at a level outside the four is left out before anything is counted, so it
            // affects neither the stripes nor the totals.
            if (li < 0) continue;
            const bool majors = level == kMajors;
            ++lines[static_cast<std::size_t>(li)];
            // Comparing with the line before is enough because the union is sorted by year. Two
            // lines of 1990 and one of 1991 get stripes 1, 1 and 2.
            if (year != previous) ++years;
            std::string row = std::string("<tr ") + (majors ? "" : kGrey) + "  class=" + stripe(years) + "><td>" +
                              num(year) + "</td><td>" + teamSeasonLink(year, whole(rs->getValue(3)), "", true, false, "") +
                              "</td><td>" +
                              (majors ? std::string("Majors") : "<span " + std::string(kGrey) + ">" + levelName(level) +
                                                                    "</span>") +
                              "</td>";
            // The loop runs over all the columns and not just the shown ones, because the hidden
            // SH must still be summed for the totals' on-base percentage.
            for (std::size_t c = 0; c < count; ++c) {
                const LineColumn& col = columns[c];
                const Variant v = rs->getValue(4 + static_cast<int>(c));
                if (col.cell == Cell::Count || col.cell == Cell::Outs) {
                    // For a minor-league line the dash replaces whatever the union holds, and
                    // nothing is added to the sum. The totals row shows a dash in the same
                    // columns.
                    if (col.majorsOnly && !majors) {
                        if (c < shown) row += "<td align=right>-</td>";
                        continue;
                    }
                    // Outs are added up as whole outs and turned into innings only for display.
                    // Adding innings texts would go wrong: 5.2 and 5.2 innings are 17 outs each,
                    // so 34 outs, or 11.1 innings.
                    sums[static_cast<std::size_t>(li)][c] += whole(v);
                    if (c < shown)
                        row += "<td align=right>" + (col.cell == Cell::Outs ? inningsText(whole(v)) : num(whole(v))) +
                               "</td>";
                } else {
                    // A season's stored rate is printed but not summed, since the totals work out
                    // their own from the counts.
                    row += "<td align=right>" + (col.cell == Cell::Rate ? rateText(real(v)) : fixed(real(v), 2)) +
                           "</td>";
                }
            }
            sb.appendLine(row + "</tr>");
            previous = year;
        }
        rs->Close();
        for (std::size_t li = 0; li < 4; ++li) {
            // The line count only tells whether the level was met. The number of seasons printed
            // comes from seasonsAtLevel, as a player with two clubs in a year can have two lines
            // for it.
            if (!lines[li]) continue;
            const std::int32_t level = kLevels[li];
            const bool majors = level == kMajors;
            const auto& s = sums[li];
            std::string row = std::string("<tr ") + (majors ? "" : kGrey) + "  class=tableRowEven><td>" +
                              (majors ? std::string("Major League Totals") : levelName(level) + " Totals") +
                              "</td><td colspan=2>" + seasonsText(seasonsAtLevel(playerID, level)) + "</td>";
            // The totals' own rates: AVG, OBP, SLG, OPS of the batting; ERA of the pitching.
            const long long ab = s[1], h = s[3], bb = s[10], sh = s[16];
            // The indexes are places in kBattingColumns: 1 at-bats, 3 hits, 10 walks, 16 SH. So
            // 150 hits in 500 at-bats give .300, and no at-bats give 0. For a pitcher the same
            // places hold other figures, but his table has no Rate column and the results go
            // unused.
            const double avg = ab < 1 || h < 1 ? 0 : static_cast<double>(h) / static_cast<double>(ab);
            const double obp = onBasePct(h, bb, ab, sh);
            // Places 4, 5 and 6 are the doubles, triples and home runs.
            const double slg = sluggingPct(h, s[4], s[5], s[6], ab);
            for (std::size_t c = 0; c < shown; ++c) {
                const LineColumn& col = columns[c];
                // This test comes before the cell's kind, because a majors-only column is also a
                // Count and would otherwise show a 0 for a minor level.
                if (col.majorsOnly && !majors) row += "<td align='right'>-</td>";
                else if (col.cell == Cell::Count) row += "<td align='right'>" + num(s[c]) + "</td>";
                else if (col.cell == Cell::Outs) row += "<td align='right'>" + inningsText(s[c]) + "</td>";
                else if (col.cell == Cell::Era) row += "<td align=right>" + eraText(s[9], s[7]) + "</td>";
                else {
                    // Columns 12, 13 and 14 are AVG, OBP and SLG, and the one Rate column left is
                    // OPS, the sum of the last two. A column inserted before them would shift
                    // these numbers.
                    const double rate = c == 12 ? avg : c == 13 ? obp : c == 14 ? slg : obp + slg;
                    row += "<td align=right>" + rateText(rate) + "</td>";
                }
            }
            sb.appendLine(row + "</tr>");
        }
        sb.appendLine("</table>");
    } catch (const std::exception&) {
        // A section that cannot be read ends where it stands, its table
        // left open; the page goes on.
    }
}

void CAlmanacGenerator::writeCareerSplits(PageText& sb, std::int32_t playerID) {
    stats::CSplits splits;
    // The player, the career scope and the history files have to be set before the table is asked
    // for. Nothing is caught in this section, so an exception from it ends the player's sections
    // and reaches the caller.
    splits.init(playerID, stats::CSplits::kCareer, historyFiles_);
    sb.appendLine("<br>");
    sb.appendLine("<div class=seasonPagesSubHeader align=left>Career Splits</div>");
    sb.appendLine("<br>");
    sb.append(splits.buildSplitsTable("", "", "", "", "", "", "tableRowOdd", "tableRowEven", false));
}

// A table of one line per player with his major-league career totals;
// `own` are the list's columns between the player and his years.
void CAlmanacGenerator::writeCareerLineTable(PageText& sb, bool pitching, const std::vector<std::string>& own,
                                             const std::vector<CareerLine>& lines) {
    // G has to stay first in both lists, since the per-game figures take the games from field 0. A
    // title ending in "/G" is shown as its column divided by games, which is why P_Hits, P_BB and
    // P_K appear twice in the pitching list.
    static const std::vector<std::pair<const char*, const char*>> kBatting = {
        {"G", "G"},       {"AB", "B_AB"}, {"R", "R"},     {"H", "B_Hits"}, {"2B", "B_2B"},    {"3B", "B_3B"},
        {"HR", "B_HR"},   {"RBI", "RBI"}, {"SB", "SB"},   {"CS", "CS"},    {"BB", "B_BB"},    {"SO", "B_K"},
        {"AVG", "B_AVG"}, {"OBP", "B_OBP"}, {"SLG", "B_SLUG"}, {"OPS", "B_OPS"}};
    static const std::vector<std::pair<const char*, const char*>> kPitching = {
        {"G", "G"},       {"ERA", "P_ERA"}, {"IP", "OutsPitched"}, {"H", "P_Hits"}, {"H/G", "P_Hits"},
        {"HR", "P_HR"},   {"BB", "P_BB"},   {"BB/G", "P_BB"},      {"SO", "P_K"},   {"SO/G", "P_K"},
        {"SV", "Saves"},  {"BS", "BlownSaves"}};
    const auto& stats = pitching ? kPitching : kBatting;
    sb.appendLine("<br>");
    sb.appendLine(std::string("<div class=seasonPagesSubHeader>") + (pitching ? "Pitching Stats" : "Batting Stats") +
                  "</div>");
    // This tag is for the player's heading and the caller's own titles. The cells in CareerLine
    // are appended as they are, so they must bring their own tags, one for each title in `own`.
    const char* listTag = pitching ? "<td align=left>" : "<td align=center>";
    std::string head = std::string("<table width=95%><thead><tr>") + listTag + "Player</td>";
    for (const auto& title : own) head += listTag + title + "</td>";
    head += "<td align=center>Years</td><td align=center>From-To</td>";
    std::string columns;
    for (const auto& [title, column] : stats) {
        head += std::string("<td align=center>") + title + "</td>";
        // The fields are read back by position, so a column that is selected twice causes no
        // confusion.
        columns += std::string(columns.empty() ? "" : ", ") + column;
    }
    sb.appendLine(head + "</tr></thead>");
    std::int32_t n = 0;
    for (const CareerLine& line : lines) {
        std::string row = std::string("<tr class=") + stripe(++n) + "><td align=left>" +
                          playerLink(line.playerID, "", false) + "</td>";
        for (const auto& cell : line.cells) row += cell;
        std::int32_t years = 0, first = 0, last = 0;
        // The call fills the number of years and the first and last of them. With no years both
        // cells stay blank instead of showing a span of zeros.
        getPlayerYearsForTeam(line.playerID, years, first, last, 0);
        row += years ? "<td align=right>" + num(years) + "</td><td align=center>(" + num(first) + "-" + num(last) +
                           ")</td>"
                     : std::string("<td align=right>&nbsp;</td><td align=center>&nbsp;</td>");
        // Only the first row is read. The first sort key puts the majors' row on top, and a man
        // without one is shown with the highest of his other levels.
        auto rs = query("SELECT " + columns + " FROM CareerTotals WHERE PlayerID = ? ORDER BY PlayLevel = 2 DESC, "
                        "PlayLevel DESC",
                        {line.playerID});
        if (rs->IsEOF()) {
            // The single cell spans all the statistics, 16 for batters and 12 for pitchers, so the
            // row keeps its width.
            row += "<td colspan=" + num(static_cast<long long>(stats.size())) +
                   " align=left>No major league playing time.</td>";
        } else {
            const double games = real(rs->getValue(0));
            for (std::size_t c = 0; c < stats.size(); ++c) {
                // The title is made a std::string so that the comparisons below look at its text
                // and not at pointers.
                const std::string title = stats[c].first;
                const Variant v = rs->getValue(static_cast<int>(c));
                std::string t;
                // The title decides how a value is shown. For "/G" the total is divided by games,
                // so 150 hits in 30 games are 5 a game, and with no games or a total of 0 the cell
                // stays blank, which also avoids dividing by zero. In the plain counts a null
                // leaves the cell empty, while a stored 0 is printed as 0.
                if (title == "AVG" || title == "OBP" || title == "SLG" || title == "OPS") t = rateText(real(v));
                else if (title == "ERA") t = fixed(real(v), 2);
                else if (title == "IP") t = inningsText(whole(v));
                else if (title.size() > 2 && title.substr(title.size() - 2) == "/G")
                    t = games > 0 && real(v) > 0 ? perGameText(real(v) / games) : "&nbsp;";
                else t = v.isNull() ? std::string() : num(whole(v));
                row += "<td align=right>" + t + "</td>";
            }
        }
        rs->Close();
        sb.appendLine(row + "</tr>");
    }
    sb.appendLine("</table>");
}

}  // namespace corvane::almanac
