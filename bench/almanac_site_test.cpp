// The almanac of an association played over three short seasons by the
// program itself: every page family is written, every link leads to a file
// of the site and every page is reachable from the home page, every page
// parses as HTML5 without an error, sample figures equal independent
// queries on the file, only-what-changed rewrites what it must and keeps
// what it may, names with markup are escaped, and a stopped run or a folder
// that cannot be written ends as it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "almanac/almanac_generator.h"
#include "almanac/site_check.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/startup.h"
#include "core/world_info.h"
#include "dynasty_run.h"
#include "headless_season.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

// The only-what-changed test asserts a start year earlier than the year before the current one, so
// a smaller number here can leave it without an old season whose pages should be kept.
constexpr int kSeasons = 3;
// Handed to the program as the schedule length for every suite here, which keeps the play short.
// Limits that depend on the schedule are read from the world's settings in the tests and not from
// this constant.
constexpr int kGames = 16;
// Appended to a page to see whether a run writes it again.
constexpr const char* kMark = "<!-- marked -->";

using almanac::testing::readAll;
using almanac::testing::scanPage;

// Looks only at the very end of the file, where the tests append the mark. A page the generator
// has written again ends in its own text, so no mark at the end means rewritten.
bool markedPage(const fs::path& file) {
    const std::string html = readAll(file);
    const std::string mark = kMark;
    // The size test comes first because a page shorter than the mark would make the unsigned
    // subtraction wrap round, and compare would then throw out_of_range. An empty page simply
    // counts as unmarked.
    return html.size() >= mark.size() && html.compare(html.size() - mark.size(), mark.size(), mark) == 0;
}

// An association the program played, open in this process.
class PlayedSite : public ::testing::Test {
protected:
    // The seasons played; with rollOver the last one is rolled over too.
    static void play(int seasons, bool rollOver, std::int32_t seed) {
        // Suite-wide state on the heap: each suite calls play once from its SetUpTestSuite, and
        // TearDownTestSuite deletes both objects. The home has to outlive the open database, whose
        // file the program keeps under it.
        home_ = new dao::testing::TempDir();
        DynastyOptions d;
        d.program = CORVANE_TEST_PROGRAM;
        d.app = CORVANE_TEST_APP_DIR;
        d.home = home_->file("home");
        d.year = 2019;
        d.seed = seed;
        d.numGames = kGames;
        d.echo = false;
        d.checkRosters = false;
        // Kept beyond this function because the tests still need it: it names the association
        // file, and one suite plays a further season with it.
        run_ = new DynastyRun(d);
        // The argument is the total the association should reach, not a number to add: a suite
        // that played 2 here later calls playThrough(3) to get one season more.
        ProgramRun r = run_->playThrough(seasons);
        // Rolling over is tried only after the seasons ended well, and its result then replaces
        // theirs, so status_ holds the outcome of the last step that ran.
        if (r.status == 0 && rollOver) r = run_->rollOverLastSeason(seasons);
        status_ = r.status;
        // The && chain opens the association only when the play ended with status 0 and the
        // headless start worked. Nothing is reported here; the two flags carry the outcome to
        // SetUp, which fails each test with a readable reason.
        opened_ = status_ == 0 && startHeadlessProgram(CORVANE_TEST_APP_DIR, home_->file("home"), 1) &&
                  core::openAssociation(run_->associationFile(), false, 0, false);
    }
    // Undoes play in reverse: the association, then the database, then the globals that refer to
    // them, and last the run and the home directory. An exception from closing is swallowed so
    // that the remaining steps still happen, also for a suite whose association never opened.
    static void TearDownTestSuite() {
        try {
            core::closeAssociation();
        } catch (const std::exception&) {
        }
        auto& G = core::session();
        // Null when the start failed before a database was attached to the session.
        if (G.assocDb) G.assocDb->Close();
        core::resetGlobals();
        delete run_;
        delete home_;
    }

    // A fatal assertion in SetUp keeps googletest from running the test body, so no test touches a
    // session without an open database.
    void SetUp() override {
        ASSERT_EQ(status_, 0) << "the seasons were not played";
        ASSERT_TRUE(opened_) << "the association did not open";
    }

    // Gives the first field of the first row as text. No row and a NULL both come back as an empty
    // string, so MIN or MAX over an empty table reads as empty and callers test for that before
    // they paste the value into a file name or another query.
    static std::string sql1(const std::string& q) {
        auto rs = core::session().assocDb->OpenRecordset(q, dao::dbOpenSnapshot);
        // IsEOF is asked first so that no field is read when the query returned no row.
        const std::string v = rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
        rs->Close();
        return v;
    }
    // Reads the whole result as text, with NULL as an empty string. Callers that take element [0]
    // directly rely on a row being there, which an aggregate without GROUP BY gives even when
    // nothing matched.
    static std::vector<std::vector<std::string>> rows(const std::string& q) {
        std::vector<std::vector<std::string>> out;
        auto rs = core::session().assocDb->OpenRecordset(q, dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::vector<std::string> row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row.push_back(rs->getValue(i).isNull() ? std::string() : rs->getValue(i).toText());
            out.push_back(row);
        }
        rs->Close();
        return out;
    }

    static dao::testing::TempDir* home_;
    static DynastyRun* run_;
    static int status_;
    static bool opened_;
};

dao::testing::TempDir* PlayedSite::home_ = nullptr;
DynastyRun* PlayedSite::run_ = nullptr;
// Starts at a failure value, so SetUp rejects the tests of a suite until play has stored a real
// outcome.
int PlayedSite::status_ = -1;
bool PlayedSite::opened_ = false;

// The tests share one open association and one site folder, and some of them change both: names
// are updated for good and the last test removes the folder. A test that needs a site must
// therefore build it itself and not count on what an earlier one left.
class AlmanacSite : public PlayedSite {
protected:
    static void SetUpTestSuite() { play(kSeasons, false, 5); }
};

// Builds the site once and checks it from the outside in: the expected files, the links between
// them, then three kinds of figures read out of the HTML with patterns and compared with queries.
// The patterns spell out the page's markup, so a change of cell order or alignment shows up here
// as a failed search.
TEST_F(AlmanacSite, TheWholeSiteIsLinkedParsedAndFiguredAsTheFileHasIt) {
    almanac::CAlmanacGenerator generator;
    std::vector<std::string> progress;
    generator.statusMsg = [&](const std::string& text) { progress.push_back(text); };
    const auto started = std::chrono::steady_clock::now();
    generator.init(true);
    // The time is printed for information only; no limit is asserted, as it depends on the
    // machine.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "almanac of " << kSeasons << " seasons: " << seconds << " s\n";
    const fs::path folder = generator.folder();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "Extracting team logos...");

    auto& world = core::worldInfo();
    const std::int32_t current = world.getLong(core::winCurrentYear);
    // The lowest id gives the same club on every run, and the id is also the part of the file
    // names below that tells the clubs apart.
    const std::string firstTeam = sql1("SELECT MIN(TeamID) FROM Team");
    const std::string lastSeason = sql1("SELECT MAX(YearNumber) FROM SeasonResults");
    const std::string league = sql1("SELECT MIN(LeagueID) FROM League");
    // Taken from CareerTotalsByTeam and not from Player, so the page asked for belongs to someone
    // with at least one archived line.
    const std::string aPlayer = sql1("SELECT MIN(PlayerID) FROM CareerTotalsByTeam");
    // Fatal, because an empty year would be pasted into the file names and into the SQL further
    // down, where it would fail in less obvious ways.
    ASSERT_FALSE(lastSeason.empty()) << "no season was completed";

    // Every page family.
    for (const std::string& name :
         {std::string("index.html"), std::string("players.html"), std::string("player_A.html"),
          std::string("teams.html"), "team_" + firstTeam + ".html", "team_" + firstTeam + "_season_" + lastSeason + ".html",
          "team_b_register_" + firstTeam + ".html", "team_p_register_" + firstTeam + ".html",
          "team_leader_" + firstTeam + ".html", "team_draft_" + firstTeam + ".html",
          "team_starters_" + firstTeam + ".html", "team_rotations_" + firstTeam + ".html", std::string("seasons.html"),
          "lg_" + league + "_season_" + lastSeason + "_StatsAnLeaders.html", std::string("leaders.html"),
          std::string("season_leader_Batter_B_AVG.html"), std::string("career_leader_Pitcher_P_ERA.html"),
          "season_leader_team_Batter_" + firstTeam + "_B_HR.html", std::string("awards.html"), std::string("hof.html"),
          "player_" + aPlayer + ".html", std::string("cookie.dat"),
          "lg_" + league + "_season_" + lastSeason + "_FieldingRegister.html",
          "lg_" + league + "_season_" + lastSeason + "_PositionalLeaderBoards.html",
          "lg_" + league + "_season_" + lastSeason + "_Rookies.html",
          "lg_" + league + "_season_" + lastSeason + "_DraftedPlayers.html",
          "lg_" + league + "_season_" + lastSeason + "_Transactions.html", std::string("almanac.css"),
          "logos/logo_" + firstTeam + ".svg"}) {
        // Not fatal, so one run names every missing file.
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    // True after a run that reached its end; the stopped run in a later test shows the other
    // answer.
    EXPECT_TRUE(generator.almanacIsUpToDate());

    // Links: every target is a file of the site; every page is reachable.
    const auto check = almanac::testing::checkSite(folder);
    // The lists below are also empty when hardly any page was found, so a minimum page count has
    // to stand beside them.
    EXPECT_GT(check.pages, 100u);
    // Compared with an empty list instead of calling empty(), so that a failure prints the
    // offending entries.
    EXPECT_EQ(check.broken, std::vector<std::string>{});
    EXPECT_EQ(check.outside, std::vector<std::string>{});
    EXPECT_EQ(check.unreached, std::vector<std::string>{});
    EXPECT_EQ(check.parseErrors, std::vector<std::string>{});

    // A season's standings: each club's wins and losses as SeasonResults has them.
    const std::string standings = readAll(folder / ("lg_" + league + "_season_" + lastSeason + "_StatsAnLeaders.html"));
    for (const auto& r : rows("SELECT t.TeamName, s.Wins, s.Losses FROM SeasonResults s JOIN Team t ON t.TeamID = "
                              "s.TeamID WHERE s.YearNumber = " + lastSeason + " AND s.LeagueID = " + league)) {
        // The inner replace puts a backslash before each character with a meaning in a pattern, so
        // \"St. Louis\" is searched as \"St\\. Louis\" and the dot matches only a dot. The two
        // groups are the centred cells right after the club's link: wins, then losses. The line
        // breaks between the cells must be CR LF.
        const std::regex row(">" + std::regex_replace(r[0], std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             R"(</a> </td>\r\n<td align=center>(\d+)</td>\r\n<td align=center>(\d+)</td>)");
        std::smatch m;
        // Fatal because the groups in m hold nothing usable when the club's row was not found.
        ASSERT_TRUE(std::regex_search(standings, m, row)) << r[0];
        EXPECT_EQ(m[1].str(), r[1]) << r[0];
        EXPECT_EQ(m[2].str(), r[2]) << r[0];
    }

    // A team's batting register: the year's at-bats, hits and home runs.
    const std::string reg = readAll(folder / ("team_b_register_" + firstTeam + ".html"));
    // A SUM query without GROUP BY returns exactly one row, so taking [0] is valid. Only lines
    // with PlayLevel 2 are added up, for this club and year.
    const auto expected = rows("SELECT SUM(B_AB), SUM(B_Hits), SUM(B_HR) FROM CareerTotalsByTeam WHERE PlayLevel = 2 "
                               "AND TeamID = " + firstTeam + " AND YearNumber = " + lastSeason)[0];
    // From the year's link the pattern steps over two cells of any text, takes the at-bats, skips
    // one number, takes the hits, skips two numbers and takes the home runs. A column added or
    // moved before the home runs breaks it.
    const std::regex yearRow(">" + lastSeason +
                             R"(</a></td>(?:<td[^>]*>[^<]*</td>){2}<td align=right>(\d+)</td><td align=right>\d+</td><td align=right>(\d+)</td>(?:<td align=right>\d+</td>){2}<td align=right>(\d+)</td>)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(reg, m, yearRow));
    EXPECT_EQ(m[1].str(), expected[0]);
    EXPECT_EQ(m[2].str(), expected[1]);
    EXPECT_EQ(m[3].str(), expected[2]);

    // An all-time list: the single-season home run leaders, in order.
    const std::string hr = readAll(folder / "season_leader_Batter_B_HR.html");
    std::vector<std::string> shown;
    // Only cells that hold nothing but digits match, so a rate with a decimal point or a linked
    // name is passed over.
    const std::regex value(R"(<td align=right>(\d+)</td>)");
    for (auto it = std::sregex_iterator(hr.begin(), hr.end(), value); it != std::sregex_iterator(); ++it)
        shown.push_back((*it)[1].str());
    // Every season line counts, whatever level it was archived at.
    const auto best = rows("SELECT a.B_HR FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID WHERE "
                           "p.PrimaryPos <> 1 AND a.B_HR > 0 ORDER BY a.B_HR DESC LIMIT 100");
    ASSERT_FALSE(best.empty());
    // The page may hold further whole numbers after the list, so at least as many are required and
    // only the leading ones are compared.
    ASSERT_GE(shown.size(), best.size());
    // Values alone are compared, not names, so players tied on the same number may stand in either
    // order.
    for (std::size_t i = 0; i < best.size(); ++i) EXPECT_EQ(shown[i], best[i][0]) << "rank row " << i + 1;
    (void)current;
}

// The cells of every row of the table that follows `heading` on a page, tags
// stripped.
std::vector<std::vector<std::string>> tableAfter(const std::string& html, const std::string& heading) {
    // Rows come back in page order, each as its trimmed cell texts. A heading that is not on the
    // page gives an empty result, not an error, so callers that index into the result check for
    // that first.
    std::vector<std::vector<std::string>> out;
    const auto at = html.find(heading);
    if (at == std::string::npos) return out;
    const auto end = html.find("</table>", at);
    // Without a closing tag, end is npos and the length becomes huge; substr then cuts it down to
    // the rest of the page.
    const std::string table = html.substr(at, end - at);
    // Rows up to the end of the table head are dropped, so column titles do not count as data. A
    // table without a head keeps all its rows.
    const auto body = table.find("</thead>");
    // [\\s\\S] stands in for the dot, which does not match line breaks in this pattern syntax. The
    // lazy *? ends a row or a cell at the first closing tag, so a table nested inside a cell would
    // be cut short.
    const std::regex row(R"(<tr[^>]*>([\s\S]*?)</tr>)"), cell(R"(<td[^>]*>([\s\S]*?)</td>)"), tag(R"(<[^>]*>)");
    // A named string is needed here, since the regex iterator keeps positions into it for the
    // whole loop.
    const std::string rowsText = table.substr(body == std::string::npos ? 0 : body);
    for (auto r = std::sregex_iterator(rowsText.begin(), rowsText.end(), row); r != std::sregex_iterator(); ++r) {
        std::vector<std::string> cells;
        // Copied into a variable for the same reason: iterating over a temporary would leave the
        // cell iterator pointing into freed text.
        const std::string inner = (*r)[1].str();
        for (auto c = std::sregex_iterator(inner.begin(), inner.end(), cell); c != std::sregex_iterator(); ++c)
        {
            // Tags go before the entities are decoded. In the other order an escaped name such as
            // &lt;b&gt; would turn into a tag and be deleted with the real ones.
            std::string t = std::regex_replace((*c)[1].str(), tag, "");
            // &amp; has to come last: &amp;lt; then ends as the text &lt;, whereas decoding it
            // first would produce a second entity and a wrong character. &nbsp; is left as it is,
            // and callers cut names at it.
            for (const auto& [entity, ch] : {std::pair<const char*, const char*>{"&#39;", "'"}, {"&quot;", "\""},
                                             {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
                t = std::regex_replace(t, std::regex(entity), ch);
            // Cells written over several lines read as one text.
            const auto first = t.find_first_not_of(" \r\n"), last = t.find_last_not_of(" \r\n");
            cells.push_back(first == std::string::npos ? std::string() : t.substr(first, last - first + 1));
        }
        // A row without td cells is added too, as an empty list, which is why some callers look at
        // the size before they read a cell.
        out.push_back(cells);
    }
    return out;
}

// Takes the half-open range from..to, cut at the row's end, with a bar after each cell: for the
// cells a, b, c and the range 0 to 2 it gives \"a|b|\". A row that is too short gives a shorter
// text and so a visible mismatch instead of a read past the end.
std::string joined(const std::vector<std::string>& cells, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < cells.size(); ++i) s += cells[i] + "|";
    return s;
}

// Follows the same archived figures through the pages that show them: a player's page, a club's
// season page, the league's leaderboards and registers, and a club's draft page. Each part renders
// the query's rows in the page's own notation and compares texts, so rounding and dropped zeros
// are checked along with the numbers.
TEST_F(AlmanacSite, PlayerTeamSeasonAndLeaderboardFiguresEqualTheFile) {
    almanac::CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    // The batter and the pitcher with the most major-league lines.
    for (const bool pitcher : {false, true}) {
        // The player with the most lines gives the longest table to check, and the lowest id
        // settles a tie so that each run picks the same one.
        const std::string id = sql1(std::string("SELECT c.PlayerID FROM CareerTotalsByTeam c JOIN Player p ON "
                                                "p.PlayerID = c.PlayerID WHERE p.PrimaryPos ") +
                                    (pitcher ? "= 1" : "<> 1") +
                                    " GROUP BY c.PlayerID ORDER BY COUNT(*) DESC, c.PlayerID LIMIT 1");
        ASSERT_FALSE(id.empty());
        const std::string html = readAll(folder / ("player_" + id + ".html"));
        EXPECT_EQ(scanPage(html).errors, 0) << id;
        const auto table = tableAfter(html, pitcher ? "Pitching Stats</div>" : "Batting Stats</div>");
        // Every major-league line: its year and counts, in year order.
        const std::string counts = pitcher ? "YearNumber, Wins, Losses, G, GS, CG, SHO, Saves" :
                                             "YearNumber, G, B_AB, R, B_Hits, B_2B, B_3B, B_HR, RBI, SB, CS, B_BB, B_K";
        // A multiset, because a player can have several lines in one year, whose order is not
        // compared here, and two equal lines must still count as two.
        std::multiset<std::string> expected, shown;
        for (const auto& r : rows("SELECT " + counts + " FROM CareerTotalsByTeam WHERE PlayerID = " + id)) {
            std::string s;
            // A NULL figure is expected to read as 0 on the page.
            for (const auto& v : r) s += (v.empty() ? "0" : v) + "|";
            expected.insert(s);
        }
        // The number of columns in counts, the year included: 8 for a pitcher, 13 for a batter. It
        // has to change together with that list.
        const std::size_t width = pitcher ? 8 : 13;
        std::string lastYear;
        for (const auto& cells : table) {
            // Leaves out totals and lines of other levels. The size is tested first because such
            // rows can be shorter than three cells.
            if (cells.size() < 3 || cells[2] != "Majors") continue;
            // Four-digit years sort as text just as they do as numbers, and the empty start value
            // is below all of them.
            EXPECT_GE(cells[0], lastYear) << "years ascend";
            lastYear = cells[0];
            // Puts the year and the figures side by side and leaves out cells 1 and 2, which the
            // query does not return. For a batter that means cells 3 to 14, for a pitcher 3 to 9.
            shown.insert(cells[0] + "|" + joined(cells, 3, 3 + width - 1));
        }
        EXPECT_EQ(shown, expected) << "player " << id;
        // The major-league totals row equals the sums, its rates the formulas.
        const auto totals = std::find_if(table.begin(), table.end(), [](const auto& c) {
            return !c.empty() && c[0] == "Major League Totals";
        });
        // The totals row has one cell fewer ahead of its figures than a season line, so every
        // index below is one lower: a pitcher's wins stand at 2 and not at 3, a batter's at-bats
        // at 3 and not at 4.
        ASSERT_NE(totals, table.end()) << id;
        if (pitcher) {
            const auto sum = rows("SELECT SUM(Wins), SUM(Losses), SUM(OutsPitched), SUM(ER), SUM(P_K) FROM "
                                  "CareerTotalsByTeam WHERE PlayerID = " + id)[0];
            const long long outs = std::stoll(sum[2]), er = std::stoll(sum[3]);
            EXPECT_EQ((*totals)[2], sum[0]);
            EXPECT_EQ((*totals)[3], sum[1]);
            // Innings from outs, with the remainder shown only when there is one: 200 outs read
            // 66.2, and 201 read plain 67.
            EXPECT_EQ((*totals)[9], std::to_string(outs / 3) + (outs % 3 ? "." + std::to_string(outs % 3) : ""));
            EXPECT_EQ((*totals)[14], sum[4]);
            char era[32];
            // Earned runs per nine innings of three outs, hence 27: 20 runs in 200 outs give 2.70.
            // The condition avoids a division by zero and leaves 0.00.
            std::snprintf(era, sizeof era, "%.2f", outs && er ? 27.0 * er / outs : 0.0);
            EXPECT_EQ((*totals)[15], era);
        } else {
            const auto sum = rows("SELECT SUM(B_AB), SUM(B_Hits), SUM(B_HR), SUM(B_BB), SUM(SAC) FROM "
                                  "CareerTotalsByTeam WHERE PlayerID = " + id)[0];
            const double ab = std::stod(sum[0]), h = std::stod(sum[1]), bb = std::stod(sum[3]), sh = std::stod(sum[4]);
            EXPECT_EQ((*totals)[3], sum[0]);
            EXPECT_EQ((*totals)[5], sum[1]);
            EXPECT_EQ((*totals)[8], sum[2]);
            char avg[32], obp[32];
            std::snprintf(avg, sizeof avg, "%.3f", ab > 0 ? h / ab : 0.0);
            // On-base share as the page computes it, with SAC in the denominator: 30 hits and 10
            // walks in 100 at-bats with 2 SAC give 40 / 112, or 0.357. With nothing to divide by
            // it is 0.000.
            std::snprintf(obp, sizeof obp, "%.3f", ab + bb + sh > 0 ? (h + bb) / (ab + bb + sh) : 0.0);
            // The page drops the zero before the point, so it is put back before the comparison:
            // .300 becomes 0.300.
            EXPECT_EQ("0" + (*totals)[14], avg);
            EXPECT_EQ("0" + (*totals)[15], obp);
        }
        // The ratings: one row per archived season.
        const auto ratings = tableAfter(html, "Ratings</div>");
        // At least one row for each PlayerAccum line; the page is allowed to show more.
        EXPECT_GE(ratings.size(), std::stoul(sql1("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = " + id)));
        EXPECT_NE(html.find("Career Splits</div>"), std::string::npos);
        EXPECT_NE(html.find("<b>Bats:</b>"), std::string::npos);
    }

    // A team's last season: its record as SeasonResults has it, one batting
    // row per player with a plate appearance, each with his at-bats and hits,
    // and the pitchers' wins, losses and strikeouts.
    const std::string team = sql1("SELECT MIN(TeamID) FROM Team");
    const std::string year = sql1("SELECT MAX(YearNumber) FROM SeasonResults");
    const std::string html = readAll(folder / ("team_" + team + "_season_" + year + ".html"));
    EXPECT_EQ(scanPage(html).errors, 0);
    // Taking [0][0] relies on this club having a SeasonResults row for the latest year.
    const auto record = rows("SELECT Wins || '-' || Losses FROM SeasonResults WHERE TeamID = " + team +
                             " AND YearNumber = " + year)[0][0];
    EXPECT_NE(html.find("Record:</td><td align=left style='font-weight:normal'>" + record + "</td>"),
              std::string::npos);
    for (const bool pitching : {false, true}) {
        const auto table = tableAfter(html, pitching ? "Team Pitching Stats</div>" : "Team Batting Stats</div>");
        const std::string cols = pitching ? "p.FirstName || ' ' || p.LastName, c.Wins, c.Losses, c.P_K"
                                          : "p.FirstName || ' ' || p.LastName, c.B_AB, c.B_Hits";
        // Keyed by name, so two players of the same name with equal figures remain two entries.
        std::multiset<std::string> expected, shown;
        for (const auto& r : rows("SELECT " + cols + " FROM CareerTotalsByTeam c JOIN Player p ON p.PlayerID = "
                                  "c.PlayerID WHERE c.TeamID = " + team + " AND c.YearNumber = " + year + " AND " +
                                  (pitching ? "c.OutsPitched > 0" : "c.B_PA > 0"))) {
            std::string s;
            for (const auto& v : r) s += v + "|";
            expected.insert(s);
        }
        ASSERT_FALSE(table.empty());
        // Stops before the last row, which holds the club's totals and is checked on its own
        // below.
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            const auto& c = table[i];
            // Whatever follows the name in its cell starts with &nbsp;. Without one, find returns
            // npos and the whole cell is taken.
            std::string name = c[0].substr(0, c[0].find("&nbsp;"));
            shown.insert(name + "|" + (pitching ? c[2] + "|" + c[3] + "|" + c[16] + "|" : c[3] + "|" + c[5] + "|"));
        }
        EXPECT_EQ(shown, expected) << (pitching ? "pitching" : "batting");
        const auto& totals = table.back();
        EXPECT_EQ(totals[0], "Totals:");
        const auto sum = rows(std::string("SELECT ") + (pitching ? "SUM(Wins), SUM(P_K)" : "SUM(B_AB), SUM(B_Hits)") +
                              " FROM CareerTotalsByTeam WHERE TeamID = " + team + " AND YearNumber = " + year)[0];
        EXPECT_EQ(pitching ? totals[2] : totals[3], sum[0]);
        EXPECT_EQ(pitching ? totals[16] : totals[5], sum[1]);
    }

    // The last season's leaderboards of a league: each box's values as the
    // archive ranks them, its qualifier and the tie line.
    const std::string league = sql1("SELECT MIN(LeagueID) FROM League");
    // PlayerAccum numbers its seasons from 1, while SeasonResults and CareerTotalsByTeam hold
    // calendar years. With a start year of 2019, the year 2021 becomes 3. Mixing the two would
    // make the queries below match nothing.
    const std::string season = std::to_string(std::stoi(year) - core::worldInfo().getLong(core::winStartYear) + 1);
    const std::string main = readAll(folder / ("lg_" + league + "_season_" + year + "_StatsAnLeaders.html"));
    // One leaderboard to check: the title that finds it on the page, the PlayerAccum column it
    // ranks, whether it ranks pitchers, the column that must reach a minimum where there is one,
    // and how its values are printed.
    struct Box {
        const char* title;
        const char* column;
        bool pitcher;
        const char* qualifier;
        int decimals;  // -1: a count; 9: innings
    };
    auto& world = core::worldInfo();
    // Minimum plate appearances, 3.1 per game and rounded to a whole number: 16 games give 49.6
    // and so 50.
    const std::string pa = std::to_string(static_cast<long>(std::nearbyint(3.1 * world.getLong(core::winNumGames))));
    // Minimum for pitchers, counted in outs: one inning, or three outs, per game, so 48 for 16
    // games.
    const std::string outs = std::to_string(3 * world.getLong(core::winNumGames));
    for (const Box& box : {Box{"Home Runs", "B_HR", false, "", -1}, Box{"AVG*", "B_AVG", false, "a.B_PA", 4},
                           Box{"ERA*", "P_ERA", true, "a.OutsPitched", 3}, Box{"Innings Pitched", "OutsPitched", true, "", 9},
                           Box{"Stolen Bases", "SB", false, "", -1}}) {
        const auto shown = tableAfter(main, std::string(box.title) + "</div>");
        // Earned run average is the one column here where the lowest value leads.
        const std::string order = std::string(box.column) == "P_ERA" ? " ASC" : " DESC";
        const auto all = rows(std::string("SELECT a.") + box.column + " FROM PlayerAccum a JOIN Player p ON p.PlayerID "
                              "= a.PlayerID WHERE p.PrimaryPos " + (box.pitcher ? "= 1" : "<> 1") +
                              " AND a.YearNumber = " + season + " AND a.TeamID IN (SELECT TeamID FROM Team WHERE "
                              "LeagueID = " + league + ")" +
                              (*box.qualifier ? std::string(" AND ") + box.qualifier + " >= " +
                                                    (box.pitcher ? outs : pa)
                                              : std::string()) +
                              " ORDER BY a." + box.column + order);
        std::vector<std::string> expected;
        for (const auto& r : all) {
            const double v = r[0].empty() ? 0 : std::stod(r[0]);
            if (v == 0) break;
            std::string t;
            char buf[32];
            // Counts are taken as the file has them. Innings always show the remainder here, so
            // 201 outs read 67.0, unlike the totals on a player's page.
            if (box.decimals == -1) t = r[0];
            else if (box.decimals == 9) t = std::to_string(static_cast<long>(v) / 3) + "." + std::to_string(static_cast<long>(v) % 3);
            else {
                std::snprintf(buf, sizeof buf, "%.*f", box.decimals, v);
                t = buf;
                // Batting average loses its leading zero, 0.3125 becoming .3125. The test on the
                // decimals keeps the zero of an earned run average such as 0.950.
                if (t.rfind("0.", 0) == 0 && box.decimals == 4) t.erase(0, 1);
            }
            expected.push_back(t);
        }
        std::vector<std::string> values;
        std::string tieLine;
        for (const auto& c : shown) {
            // A ranked row has three cells with the value in the last one; a row with a single
            // cell is the note about further ties.
            if (c.size() == 3) values.push_back(c[2]);
            else if (c.size() == 1) tieLine = c[0];
        }
        // A box shows ten players at most, fewer when fewer qualify.
        const std::size_t listed = std::min<std::size_t>(expected.size(), 10);
        ASSERT_EQ(values.size(), listed) << box.title;
        for (std::size_t i = 0; i < listed; ++i) EXPECT_EQ(values[i], expected[i]) << box.title << " row " << i + 1;
        std::size_t others = 0;
        // Counts those beyond the tenth whose printed value equals his, so ties are judged at the
        // precision shown. If the tenth has 12 and the next two also have 12, the note reads \"2
        // others tied at 12\". expected[9] is read only when there are more than ten entries.
        for (std::size_t i = 10; i < expected.size() && expected[i] == expected[9]; ++i) ++others;
        EXPECT_EQ(tieLine, others ? std::to_string(others) + " other" + (others > 1 ? "s" : "") + " tied at " +
                                        expected[9]
                                  : std::string())
            << box.title;
    }

    // The league's registers of that season: one row per player who batted
    // (pitched) for its clubs, with his archived at-bats and hits (wins and
    // strikeouts).
    for (const bool pitching : {false, true}) {
        const std::string reg = readAll(folder / ("lg_" + league + "_season_" + year +
                                                  (pitching ? "_PitchingRegister.html" : "_BattingRegister.html")));
        EXPECT_EQ(scanPage(reg).errors, 0);
        EXPECT_NE(reg.find("class=activeSeasonPage"), std::string::npos);
        std::multiset<std::string> expected, shown;
        for (const auto& r : rows(std::string("SELECT p.FirstName || ' ' || p.LastName, ") +
                                  (pitching ? "a.Wins, a.P_K" : "a.B_AB, a.B_Hits") +
                                  " FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID WHERE a.YearNumber = " +
                                  season + " AND a.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = " + league +
                                  ") AND " + (pitching ? "a.OutsPitched > 0" : "a.B_PA > 0")))
            expected.insert(r[0] + "|" + r[1] + "|" + r[2]);
        for (const auto& c : tableAfter(reg, "<table width=95%>"))
            shown.insert(c[0] + "|" + (pitching ? c[1] + "|" + c[15] : c[2] + "|" + c[4]));
        // Without this, two empty sets would agree and the register would pass unchecked.
        EXPECT_FALSE(expected.empty());
        // Only the differences are printed, as a register is too long to read in a failure
        // message. set_difference needs sorted input, which the multisets supply.
        std::vector<std::string> missing, extra;
        std::set_difference(expected.begin(), expected.end(), shown.begin(), shown.end(), std::back_inserter(missing));
        std::set_difference(shown.begin(), shown.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        EXPECT_EQ(missing, std::vector<std::string>{}) << (pitching ? "pitching register" : "batting register");
        EXPECT_EQ(extra, std::vector<std::string>{}) << (pitching ? "pitching register" : "batting register");
    }

    // The club with the most amateur draft picks: every pick of a player
    // still on file, in the order logged, batters and pitchers apart, each
    // with his career games.
    const std::string drafter = sql1("SELECT SourceTeamID FROM Transactions WHERE TransactionType = 11 GROUP BY "
                                     "SourceTeamID ORDER BY COUNT(*) DESC LIMIT 1");
    // Falls back to the first club when nobody was drafted, so the page is still read and parsed;
    // only the comparison of picks is then skipped.
    const std::string picksHtml = readAll(folder / ("team_draft_" + (drafter.empty() ? team : drafter) + ".html"));
    EXPECT_EQ(scanPage(picksHtml).errors, 0);
    if (drafter.empty()) {
        std::cout << "no amateur draft pick in the played seasons\n";
    } else {
        for (const bool pitching : {false, true}) {
            // Vectors and not multisets, because the order in which the picks were logged is part
            // of what is checked.
            std::vector<std::string> expected, shown;
            // The inner join drops picks whose player is no longer on file. The subquery takes one
            // CareerTotals row per player, that of PlayLevel 2 if he has one and otherwise the
            // highest level; a player without such a row gives NULL, for which the page shows a
            // sentence.
            for (const auto& r : rows("SELECT p.FirstName || ' ' || p.LastName, t.YearNumber, t.RoundDrafted, "
                                      "(SELECT G FROM CareerTotals c WHERE c.PlayerID = p.PlayerID ORDER BY "
                                      "c.PlayLevel = 2 DESC, c.PlayLevel DESC LIMIT 1) FROM Transactions t JOIN Player "
                                      "p ON p.PlayerID = t.PlayerID WHERE t.TransactionType = 11 AND t.SourceTeamID = " +
                                      drafter + " AND p.PrimaryPos " + (pitching ? "= 1" : "<> 1") +
                                      " ORDER BY t.Sequence"))
                expected.push_back(r[0] + "|" + r[1] + "|" + r[2] + "|" +
                                   (r[3].empty() ? "No major league playing time." : r[3]));
            // The size test gives an empty text for a row too short to hold the sixth cell, so the
            // comparison fails cleanly instead of reading past the row.
            for (const auto& c : tableAfter(picksHtml, pitching ? "Pitching Stats</div>" : "Batting Stats</div>"))
                shown.push_back(c[0] + "|" + c[1] + "|" + c[2] + "|" + (c.size() > 5 ? c[5] : ""));
            EXPECT_EQ(shown, expected) << (pitching ? "drafted pitchers" : "drafted batters");
        }
    }
}

// The multiset of "a|b|c" lines of rows.
std::multiset<std::string> lineSet(const std::vector<std::vector<std::string>>& rs) {
    // Order is dropped and duplicates are kept. Where the order of the rows matters, the callers
    // check it separately.
    std::multiset<std::string> out;
    for (const auto& r : rs) out.insert(joined(r, 0, r.size()));
    return out;
}

// Goes through the sub-pages of one league season and then the closing sections of one club's
// season page. Most parts compare whole rows as joined texts, so the column order in each query
// has to follow that of the page.
TEST_F(AlmanacSite, SeasonSubPagesAndTeamSeasonSectionsEqualTheFile) {
    almanac::CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    auto& world = core::worldInfo();
    const std::string year = sql1("SELECT MAX(YearNumber) FROM SeasonResults");
    const std::string league = sql1("SELECT MIN(LeagueID) FROM League");
    const std::string season = std::to_string(std::stoi(year) - world.getLong(core::winStartYear) + 1);
    // Selects by the club of the season line. The fragment starts with AND and uses the alias a,
    // so it fits only into a query that has a WHERE clause and names PlayerAccum a.
    const std::string inLeague = " AND a.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = " + league + ")";
    // Loads one sub-page of the league and year chosen above and checks on the way that it parses
    // and marks the active season page. Both checks are non-fatal, so the text is returned in any
    // case.
    const auto page = [&](const std::string& suffix) {
        const std::string html = readAll(folder / ("lg_" + league + "_season_" + year + suffix));
        EXPECT_EQ(scanPage(html).errors, 0) << suffix;
        EXPECT_NE(html.find("class=activeSeasonPage"), std::string::npos) << suffix;
        return html;
    };
    const std::string name = "p.FirstName || ' ' || p.LastName";
    // Prints fielding percentage inside the query as the page does: 0.985 becomes .985, a perfect
    // 1 stays 1.000, and a missing value becomes .000.
    const std::string fpct = "CASE WHEN a.FPCT >= 1 THEN printf('%.3f', a.FPCT) ELSE substr(printf('%.3f', "
                             "IFNULL(a.FPCT, 0)), 2) END";

    // The fielding register: every position's players, with the numbers of
    // their season line, starters from half the scheduled games on.
    const std::string fielding = page("_FieldingRegister.html");
    // Integer half of the scheduled games, so 16 gives 8 and 17 gives 8 as well. This reads
    // winNumGamesPerSeason, while the leaderboard minimums use winNumGames.
    const std::string half = std::to_string(world.getLong(core::winNumGamesPerSeason) / 2);
    // Pairs a heading of the page with the PlayerAccum column that decides who is listed under it.
    // For pitchers that column holds outs and not games.
    struct Position {
        const char* title;
        const char* games;
    };
    for (const Position& pos : {Position{"Catchers", "GAsC"}, Position{"First Baseman", "GAs1B"},
                                Position{"Center Fielders", "GAsCF"}, Position{"Pitchers", "OutsPitched"}}) {
        const std::string cols = name + ", t.TeamName, a.PO, a.Assists, a.E, a.B_DP, " + fpct;
        const std::string from = " FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID JOIN Team t ON "
                                 "t.TeamID = a.TeamID WHERE a.YearNumber = " + season + inLeague;
        const auto all = rows("SELECT " + cols + from + " AND a." + pos.games + " > 0");
        EXPECT_FALSE(all.empty()) << pos.title;
        EXPECT_EQ(lineSet(tableAfter(fielding, std::string(pos.title) + " - All Players</div>")), lineSet(all))
            << pos.title;
        if (std::string(pos.title) == "Pitchers") {
            // Pitchers have one table only, so the starters' checks below are skipped for them.
            EXPECT_EQ(fielding.find("Pitchers - Starters"), std::string::npos);
            continue;
        }
        const auto starters = tableAfter(fielding, std::string(pos.title) + " - Starters</div>");
        EXPECT_EQ(lineSet(starters), lineSet(rows("SELECT " + cols + from + " AND a." + pos.games + " >= " + half)))
            << pos.title;
        // Cell 6 is the fielding percentage. Adding a zero in front makes .985 readable as 0.985,
        // and 1.000 becomes 01.000, which still parses as 1.
        for (std::size_t i = 1; i < starters.size(); ++i)
            EXPECT_GE(std::stod("0" + starters[i - 1][6]), std::stod("0" + starters[i][6])) << "best first";
    }

    // The positional leaderboards: a box of a position holds the players
    // of that primary or secondary position, best first.
    const std::string positional = page("_PositionalLeaderBoards.html");
    for (const auto& [title, position] : {std::pair<const char*, int>{"Catchers", 2}, {"Shortstops", 6},
                                          {"Right Fielders", 9}}) {
        const auto at = positional.find(std::string(title) + " Leaders</div>");
        ASSERT_NE(at, std::string::npos) << title;
        for (const auto& [box, column] : {std::pair<const char*, const char*>{"Home Runs", "B_HR"}, {"Games", "G"}}) {
            // The search starts at the position's own heading because box titles such as Home Runs
            // come back for each position; from the top of the page the first position would be
            // found every time.
            const auto shown = tableAfter(positional.substr(at), std::string(box) + "</div>");
            // Primary and secondary position come from the season line, so a player can be listed
            // under two positions, while the exclusion of pitchers uses the position in Player.
            const auto expected = rows("SELECT " + name + ", a." + column + " FROM PlayerAccum a JOIN Player p ON "
                                       "p.PlayerID = a.PlayerID WHERE p.PrimaryPos <> 1 AND a.YearNumber = " + season +
                                       inLeague + " AND (a.PrimaryPos = " + std::to_string(position) +
                                       " OR a.SecondaryPos = " + std::to_string(position) + ") AND a." + column +
                                       " > 0 ORDER BY a." + column + " DESC");
            std::vector<std::string> values, wanted;
            std::multiset<std::string> names, wantedNames;
            // Ranked rows have two cells here, name and value. Rows of any other size, such as a
            // note on ties, are passed over.
            for (const auto& c : shown)
                if (c.size() == 2) values.push_back(c[1]), names.insert(c[0]);
            for (std::size_t i = 0; i < expected.size() && i < 10; ++i) wanted.push_back(expected[i][1]);
            EXPECT_EQ(values, wanted) << title << " " << box;
            // The names: those above the tenth's value are certain.
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (wanted.size() < 10 || expected[i][1] != wanted.back()) wantedNames.insert(expected[i][0]);
            for (const auto& n : wantedNames) EXPECT_EQ(names.count(n), 1u) << title << " " << box << " " << n;
        }
    }

    // The rookies: the players whose first season with games it was.
    const std::string rookies = page("_Rookies.html");
    for (const bool pitching : {false, true}) {
        // A rookie has games in this season and no PlayerAccum line with games in an earlier one.
        // An earlier line with no games does not count against him.
        const auto expected = rows("SELECT DISTINCT " + name + " FROM PlayerAccum a JOIN Player p ON p.PlayerID = "
                                   "a.PlayerID WHERE a.YearNumber = " + season + inLeague + " AND a.G > 0 AND "
                                   "p.PrimaryPos " + (pitching ? "= 1" : "<> 1") + " AND NOT EXISTS (SELECT 1 FROM "
                                   "PlayerAccum x WHERE x.PlayerID = a.PlayerID AND x.G > 0 AND x.YearNumber < " +
                                   season + ")");
        std::multiset<std::string> shown, wanted;
        for (const auto& c : tableAfter(rookies, pitching ? "Pitching Stats</div>" : "Batting Stats</div>"))
            shown.insert(c[0]);
        for (const auto& r : expected) wanted.insert(r[0]);
        EXPECT_EQ(shown, wanted) << (pitching ? "rookie pitchers" : "rookie batters");
    }

    // The drafted players of the latest year with picks: round and pick
    // number in the league's order, batters and pitchers apart.
    const std::string draftYear = sql1("SELECT MAX(YearNumber) FROM Transactions WHERE TransactionType = 11");
    if (draftYear.empty()) {
        std::cout << "no amateur draft in the played seasons\n";
    } else {
        const std::string html = readAll(folder / ("lg_" + league + "_season_" + draftYear + "_DraftedPlayers.html"));
        EXPECT_EQ(scanPage(html).errors, 0);
        // A left join, so picks of players no longer on file stay in the list with empty fields.
        // They are not compared, but they still take up a pick number.
        const auto picks = rows("SELECT " + name + ", t.RoundDrafted, p.PrimaryPos FROM Transactions t LEFT JOIN "
                                "Player p ON p.PlayerID = t.PlayerID WHERE t.TransactionType = 11 AND t.YearNumber = " +
                                draftYear + " AND t.SourceTeamID IN (SELECT TeamID FROM Team WHERE LeagueID = " +
                                league + ") ORDER BY t.RoundDrafted, t.Sequence");
        EXPECT_FALSE(picks.empty());
        for (const bool pitching : {false, true}) {
            std::vector<std::string> wanted, shown;
            // The pick number is the place among all picks before they are split: if pick 1 is a
            // batter, 2 is no longer on file and 3 is a pitcher, the pitchers' table starts with
            // number 3.
            for (std::size_t i = 0; i < picks.size(); ++i)
                if (!picks[i][2].empty() && (picks[i][2] == "1") == pitching)
                    wanted.push_back(picks[i][0] + "|" + picks[i][1] + "|" + std::to_string(i + 1));
            for (const auto& c : tableAfter(html, pitching ? "Pitching Stats</div>" : "Batting Stats</div>"))
                shown.push_back(c[0] + "|" + c[1] + "|" + c[2]);
            EXPECT_EQ(shown, wanted) << (pitching ? "drafted pitchers" : "drafted batters");
        }
    }

    // The transactions: every move of the league's clubs with a sentence,
    // in the order logged; injuries and draft picks are left out.
    const std::string moves = page("_Transactions.html");
    const auto table = tableAfter(moves, "<td>Transaction</td>");
    const auto ledger = rows("SELECT t.TransactionType, " + name + ", tm.TeamName FROM Transactions t JOIN Team tm ON "
                             "tm.TeamID = t.SourceTeamID JOIN Player p ON p.PlayerID = t.PlayerID WHERE t.YearNumber = " +
                             year + " AND tm.LeagueID = " + league + " AND t.TransactionType IN (2, 3, 7, 8, 12, 13) "
                             "AND t.RoundDrafted <= 0 ORDER BY t.Sequence");
    std::vector<std::string> wanted, shown;
    for (const auto& r : ledger) {
        const int type = std::stoi(r[0]);
        // The opening words of the sentence for each move. Type 2, a retirement, starts with the
        // player's name itself; 13 is what remains for the last branch, as the query lets no other
        // type through.
        const std::string opening = type == 2 ? r[1] : type == 3 ? "Released " + r[1] : type == 7 ? "Sent " + r[1]
                                    : type == 8 ? "Called up " + r[1] : type == 12 ? "Placed " + r[1] : "Activated " + r[1];
        wanted.push_back(r[2] + "|" + opening);
    }
    for (const auto& c : table) {
        // Fatal, because the third cell is read right below.
        ASSERT_EQ(c.size(), 3u);
        // The loop only asks whether one of the known openings fits, and the break keeps a row
        // from being added twice. A retirement has no opening word and is recognised by \"
        // Retired.\" instead. Rows that fit neither are not collected.
        for (const char* opening : {"Released ", "Sent ", "Called up ", "Placed ", "Activated "})
            if (c[2].rfind(opening, 0) == 0 || c[2].find(" Retired.") != std::string::npos) {
                const auto cut = c[2].find(" (");
                const auto dl = c[2].find(" on ");
                const auto from = c[2].find(" from the DL");
                // Cuts the sentence down to its opening and the name, at whichever of the four
                // markers comes first. A marker that is absent gives npos, the largest value, and
                // so never wins: \"Placed John Doe on ...\" leaves \"Placed John Doe\".
                std::string s = c[2].substr(0, std::min({cut, dl, from, c[2].find(" Retired.")}));
                shown.push_back(c[1] + "|" + s);
                break;
            }
        EXPECT_EQ(c[2].find("Injur"), std::string::npos);
    }
    EXPECT_EQ(shown, wanted);
    EXPECT_FALSE(wanted.empty());
    EXPECT_EQ(moves.find("Draft - Signed"), std::string::npos) << "the picks of a draft are not moves";

    // A team season page's closing sections.
    const std::string team = sql1("SELECT MIN(TeamID) FROM Team WHERE LeagueID = " + league);
    const std::string html = readAll(folder / ("team_" + team + "_season_" + year + ".html"));
    EXPECT_EQ(scanPage(html).errors, 0);
    const std::string ofTeam = " FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID WHERE a.YearNumber = " +
                               season + " AND a.TeamID = " + team;
    // Fielding: each position's players by games there.
    for (const Position& pos : {Position{"Catchers", "GAsC"}, Position{"Shortstops", "GAsSS"}}) {
        const auto shown = tableAfter(html, std::string("<div class=fieldingRegisterByTeamPosHead>") + pos.title);
        EXPECT_EQ(lineSet(shown), lineSet(rows("SELECT " + name + ", a." + pos.games + ", a.PO, a.Assists, a.E, "
                                               "a.B_DP, " + fpct + ofTeam + " AND a." + pos.games + " > 0")))
            << pos.title;
        // Cell 1 holds the games at the position, which must not rise from one row to the next.
        for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(std::stoi(shown[i - 1][1]), std::stoi(shown[i][1]));
    }
    EXPECT_EQ(html.find("fieldingRegisterByTeamPosHead>Pitchers"), std::string::npos);
    // Leaders: the best value of the team's season lines.
    const auto batting = tableAfter(html, "Team Batting Leaders</div>");
    const auto pitching = tableAfter(html, "Team Pitching Leaders</div>");
    // The sizes are fixed because the rows below are addressed by number. The checks on the titles
    // then tell a moved row from a wrong value.
    ASSERT_EQ(batting.size(), 16u);
    ASSERT_EQ(pitching.size(), 13u);
    const std::string lines = " FROM CareerTotalsByTeam c JOIN Player p ON p.PlayerID = c.PlayerID WHERE c.TeamID = " +
                              team + " AND c.YearNumber = " + year;
    EXPECT_EQ(batting[10][0], "Home Runs");
    EXPECT_EQ(batting[10][2], sql1("SELECT MAX(c.B_HR)" + lines + " AND p.PrimaryPos <> 1"));
    EXPECT_EQ(pitching[3][0], "Saves");
    EXPECT_EQ(pitching[3][2], sql1("SELECT MAX(c.Saves)" + lines + " AND p.PrimaryPos = 1"));
    const long long outs = std::stoll(sql1("SELECT MAX(c.OutsPitched)" + lines + " AND p.PrimaryPos = 1"));
    // Written as on the player's page: 200 outs are 66.2, and 198 are 66 without a decimal.
    EXPECT_EQ(pitching[8][2], std::to_string(outs / 3) + (outs % 3 ? "." + std::to_string(outs % 3) : ""));
    EXPECT_NE(html.find("* Minimum " + std::to_string(static_cast<long>(std::nearbyint(3.1 * world.getLong(
                                                                                      core::winNumGames)))) +
                        " at bats"),
              std::string::npos);
    // Salaries: every man of the season's roster, the best paid first.
    const auto salaries = tableAfter(html, "Player Salaries</div>");
    const auto paid = rows("SELECT " + name + ", a.ContractSalary" + ofTeam + " ORDER BY a.ContractSalary DESC");
    // Fatal, so that the two lists are known to be of equal length before ranks and names are
    // compared.
    ASSERT_EQ(salaries.size(), paid.size());
    for (std::size_t i = 0; i < salaries.size(); ++i) EXPECT_EQ(salaries[i][0], std::to_string(i + 1) + ".");
    // Names are compared without their order, since players on equal pay can stand either way
    // round.
    std::multiset<std::string> paidNames, shownNames;
    for (const auto& r : paid) paidNames.insert(r[0]);
    for (const auto& c : salaries) shownNames.insert(c[1]);
    EXPECT_EQ(shownNames, paidNames);
    // All-stars: the selections of the year who played for the club then.
    const bool anyAllStars = !sql1("SELECT 1 FROM Awards WHERE AwardID = 30 AND YearNumber = " + year).empty();
    // The section must be there exactly when the year has an award 30: a heading over nothing
    // fails just as a missing one does.
    EXPECT_EQ(html.find("All Stars</div>") != std::string::npos, anyAllStars);
    if (anyAllStars) {
        std::multiset<std::string> stars, shownStars;
        // Awards do not name the club here, so the club is found through the player's PlayerAccum
        // line of that season. Awards 30 and 31 both count as selections.
        for (const auto& r : rows("SELECT " + name + " FROM Awards w JOIN Player p ON p.PlayerID = w.PlayerID WHERE "
                                  "w.AwardID IN (30, 31) AND w.YearNumber = " + year + " AND EXISTS (SELECT 1 FROM "
                                  "PlayerAccum a WHERE a.PlayerID = w.PlayerID AND a.YearNumber = " + season +
                                  " AND a.TeamID = " + team + ")"))
            stars.insert(r[0]);
        for (const auto& c : tableAfter(html, "All Stars</div>"))
            shownStars.insert(c[0].substr(0, c[0].find("&nbsp;&nbsp;(")));
        EXPECT_EQ(shownStars, stars);
    }
}

// Starts from a whole build, marks chosen pages, changes one active player and runs again without
// rebuilding all. Which marks survive shows which pages the run left alone. Afterwards files are
// deleted to see that a gap in an old season is filled.
TEST_F(AlmanacSite, OnlyWhatChangedKeepsOldSeasonsAndRetiredPlayersAndRewritesTheRest) {
    almanac::CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    auto& world = core::worldInfo();
    const std::int32_t current = world.getLong(core::winCurrentYear);
    const std::int32_t start = world.getLong(core::winStartYear);
    const std::string league = sql1("SELECT MIN(LeagueID) FROM League");
    const auto page = [&](std::int32_t year) {
        return folder / ("lg_" + league + "_season_" + std::to_string(year) + "_StatsAnLeaders.html");
    };
    // If the two years were the same, the oldest page and the page of the season before the
    // current one would be one file, of which the test expects both that it is kept and that it is
    // rewritten.
    ASSERT_LT(start, current - 1) << "an older season is needed";
    // Can be empty, as a few seasons need not bring a retirement; the checks on the retired player
    // are then left out.
    const std::string retired = sql1("SELECT MIN(p.PlayerID) FROM Player p JOIN CareerTotalsByTeam c ON c.PlayerID = "
                                     "p.PlayerID WHERE p.Retired <> 0");
    const std::string active = sql1("SELECT MIN(p.PlayerID) FROM Player p JOIN CareerTotalsByTeam c ON c.PlayerID = "
                                    "p.PlayerID WHERE p.Retired = 0");
    // A mark at the end of a page tells whether the next run wrote it
    // again (a page that reads as it stands is left alone).
    std::vector<fs::path> marked{page(start), page(current - 1), folder / "index.html", folder / "teams.html"};
    if (!retired.empty()) marked.push_back(folder / ("player_" + retired + ".html"));
    if (!active.empty()) marked.push_back(folder / ("player_" + active + ".html"));
    for (const auto& f : marked) {
        // Opening for append would create a missing file, and the checks after the run would then
        // judge a page the site never had.
        ASSERT_TRUE(fs::exists(f)) << f;
        std::ofstream(f, std::ios::app) << kMark;
    }
    // What the active player's page shows changes; the retired one's stands.
    if (!active.empty())
        core::session().assocDb->Execute("UPDATE Player SET College = 'Marked College' WHERE PlayerID = " + active);
    // A second generator, so that what it knows of the earlier run comes from the folder and the
    // association, not from the first object's memory.
    almanac::CAlmanacGenerator again;
    const auto t0 = std::chrono::steady_clock::now();
    again.init(false);
    std::cout << "only what changed: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()
              << " s\n";
    const auto rewritten = [&](const fs::path& f) { return !markedPage(f); };
    EXPECT_FALSE(rewritten(page(start))) << "an older season's page is kept";
    EXPECT_TRUE(rewritten(page(current - 1))) << "the season before the current one is rewritten";
    EXPECT_TRUE(rewritten(folder / "index.html"));
    EXPECT_TRUE(rewritten(folder / "teams.html"));
    if (!retired.empty()) {
        EXPECT_FALSE(rewritten(folder / ("player_" + retired + ".html")));
    }
    if (!active.empty()) {
        EXPECT_TRUE(rewritten(folder / ("player_" + active + ".html")));
        EXPECT_NE(readAll(folder / ("player_" + active + ".html")).find("Marked College"), std::string::npos);
    }
    // A missing older season is written again, also when only one of its
    // sub-pages is missing.
    const fs::path moves = folder / ("lg_" + league + "_season_" + std::to_string(start) + "_Transactions.html");
    fs::remove(page(start));
    almanac::CAlmanacGenerator third;
    third.init(false);
    EXPECT_TRUE(fs::exists(page(start)));
    // Deleted only after the third run has completed the season again, so this sub-page is the
    // only gap the fourth run finds.
    fs::remove(moves);
    almanac::CAlmanacGenerator fourth;
    fourth.init(false);
    EXPECT_TRUE(fs::exists(moves));
}

// Puts markup into every kind of name the test can set, breaks off a whole build midway and lets
// an only-what-changed run finish the site. The pages checked are thus the work of two runs, and
// both have to escape. The changed names stay in the association for the tests that follow.
TEST_F(AlmanacSite, NamesWithMarkupAreEscapedAndAStoppedRunIsFinishedByTheNext) {
    const std::string team = sql1("SELECT MIN(TeamID) FROM Team");
    const std::string player = sql1("SELECT MIN(PlayerID) FROM CareerTotalsByTeam");
    // The doubled apostrophe is SQL's way to write one, so the stored name holds all five
    // characters that need escaping: both angle brackets, the ampersand, the quotation mark and
    // the apostrophe.
    core::session().assocDb->Execute("UPDATE Team SET TeamName = '<b>Bad & \"Co''</b>' WHERE TeamID = " + team);
    core::session().assocDb->Execute("UPDATE Player SET LastName = 'O''<i>Neil' WHERE PlayerID = " + player);
    // Every other name a user or a file sets that the site shows (it has no
    // parks), each with an element of its own.
    const std::vector<std::pair<std::string, std::string>> marked = {
        {"<u class=xq>", "UPDATE Player SET FirstName = FirstName || '<u class=xq>' WHERE PlayerID = " + player},
        {"<s class=xq>", "UPDATE Team SET NickName = NickName || '<s class=xq>'"},
        {"<em class=xq>", "UPDATE League SET LeagueName = LeagueName || '<em class=xq>'"},
        {"<q class=xq>", "UPDATE Division SET DivisionName = DivisionName || '<q class=xq>'"},
        {"<ins class=xq>", "UPDATE World SET WorldName = WorldName || '<ins class=xq>'"},
    };
    // Each update adds a different element with the class xq, so a hit in a page can be traced to
    // one kind of name and is not confused with the page's own tags.
    for (const auto& [markup, update] : marked) core::session().assocDb->Execute(update);
    almanac::CAlmanacGenerator generator;
    const fs::path folder = generator.folder();
    // Removed so that finding the file after the next run shows it was written anew. A missing
    // file is no error for fs::remove.
    fs::remove(folder / "cookie.dat");
    // A run stopped halfway leaves its site marked unfinished.
    generator.statusMsg = [](const std::string& text) {
        if (text == "Generating hall of fame page...") throw corvane::Error(1, "stopped");
    };
    // The exception thrown in the progress callback has to travel out of init. If the progress
    // text were reworded, nothing would be thrown and this line would fail.
    EXPECT_THROW(generator.init(true), corvane::Error);
    EXPECT_FALSE(generator.almanacIsUpToDate());
    almanac::CAlmanacGenerator next;
    // Asked only for what changed, the run must still bring an unfinished site to its end.
    next.init(false);
    EXPECT_TRUE(fs::exists(folder / "cookie.dat"));
    EXPECT_TRUE(next.almanacIsUpToDate());
    const std::string year = sql1("SELECT MAX(YearNumber) FROM SeasonResults");
    const std::string league = sql1("SELECT MIN(LeagueID) FROM League");
    for (const std::string& name : std::vector<std::string>{
             "teams.html", "team_" + team + ".html", "index.html", "player_" + player + ".html",
             "team_" + team + "_season_" + year + ".html", "lg_" + league + "_season_" + year + "_FieldingRegister.html",
             "lg_" + league + "_season_" + year + "_PositionalLeaderBoards.html",
             "lg_" + league + "_season_" + year + "_Transactions.html"}) {
        const std::string html = readAll(folder / name);
        EXPECT_EQ(html.find("<b>Bad"), std::string::npos) << name;
        EXPECT_EQ(html.find("<i>Neil"), std::string::npos) << name;
        EXPECT_EQ(scanPage(html).errors, 0) << name;
    }
    EXPECT_NE(readAll(folder / "teams.html").find("&lt;b&gt;Bad &amp; &quot;Co&#39;&lt;/b&gt;"), std::string::npos);
    // No page of the site holds a name's element; each name is shown on some.
    std::map<std::string, int> shown;
    // Goes through the subfolders too, so no page is missed wherever it lies below the site
    // folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        const std::string html = readAll(entry.path());
        for (const auto& [markup, update] : marked) {
            EXPECT_EQ(html.find(markup), std::string::npos) << entry.path().filename() << " " << markup;
            // Takes the angle brackets off and puts their entities on: <u class=xq> is searched as
            // &lt;u class=xq&gt;. The pages are counted so that a name that appears nowhere cannot
            // pass as escaped.
            if (html.find("&lt;" + markup.substr(1, markup.size() - 2) + "&gt;") != std::string::npos) ++shown[markup];
        }
    }
    // Indexing the map creates a zero for a name never counted, so the comparison fails with its
    // message.
    for (const auto& [markup, update] : marked) EXPECT_GT(shown[markup], 0) << markup << " shown nowhere";
}

TEST_F(AlmanacSite, AFolderThatCannotBeMadeIsAClearError) {
    const fs::path folder = core::almanacFolder();
    // A plain file is put where the folder should be, so creating the directory has to fail. The
    // parent is made first in case it is not there, since the file could not be written without
    // it.
    fs::remove_all(folder);
    fs::create_directories(folder.parent_path());
    { std::ofstream(folder) << "in the way"; }
    try {
        almanac::CAlmanacGenerator generator;
        // Reached only when the constructor did not throw: the error is expected there and not
        // later in init.
        ADD_FAILURE() << "no error";
    } catch (const corvane::Error& e) {
        EXPECT_NE(e.description().find("cannot be created"), std::string::npos) << e.description();
    }
    // Takes the blocking file away again, so the path is free for a folder.
    fs::remove(folder);
}

// One season played with its post-season and rolled over: the new year,
// in its off-season, has no game yet.
class AlmanacAfterRollover : public PlayedSite {
protected:
    // One season, with the roll-over, and a seed of its own.
    static void SetUpTestSuite() { play(1, true, 6); }
};

// Every club's home page lists its completed seasons as SeasonResults has
// them and no line for the year not yet begun; the site stays whole.
TEST_F(AlmanacAfterRollover, TeamPagesListTheCompletedSeasonsAndNotTheNextOne) {
    const std::int32_t current = core::worldInfo().getLong(core::winCurrentYear);
    // Both assertions secure the starting point: results end with the year before the current one,
    // and no game of the new year has been completed. Otherwise a line for the current year could
    // be right, and the test would prove nothing.
    ASSERT_EQ(sql1("SELECT MAX(YearNumber) FROM SeasonResults"), std::to_string(current - 1)) << "rolled over";
    ASSERT_EQ(sql1("SELECT COUNT(*) FROM Games WHERE Completed <> 0"), "0") << "the new season is not begun";
    almanac::CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    const auto clubs = rows("SELECT TeamID FROM Team ORDER BY TeamID");
    ASSERT_FALSE(clubs.empty());
    for (const auto& club : clubs) {
        const std::string id = club[0];
        std::vector<std::vector<std::string>> expected;
        long long wins = 0, losses = 0;
        for (const auto& r : rows("SELECT YearNumber, Wins, Losses FROM SeasonResults WHERE TeamID = " + id +
                                  " ORDER BY YearNumber")) {
            expected.push_back(r);
            wins += std::stoll(r[1]);
            losses += std::stoll(r[2]);
        }
        std::vector<std::vector<std::string>> shown;
        const auto table = tableAfter(readAll(folder / ("team_" + id + ".html")), "<table width=95%>");
        ASSERT_FALSE(table.empty()) << id;
        // The last row holds the totals and is compared after the loop with the sums gathered from
        // SeasonResults.
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            ASSERT_GE(table[i].size(), 3u) << id;
            shown.push_back({table[i][0], table[i][1], table[i][2]});
        }
        EXPECT_EQ(shown, expected) << "club " << id;
        const auto& totals = table.back();
        ASSERT_GE(totals.size(), 3u) << id;
        EXPECT_EQ(totals[0], "Totals:") << id;
        EXPECT_EQ(totals[1], std::to_string(wins)) << id;
        EXPECT_EQ(totals[2], std::to_string(losses)) << id;
        // The new year must not have a club season page either, not merely be missing from the
        // list.
        EXPECT_FALSE(fs::exists(folder / ("team_" + id + "_season_" + std::to_string(current) + ".html"))) << id;
    }
    const auto check = almanac::testing::checkSite(folder);
    EXPECT_EQ(check.broken, std::vector<std::string>{});
    EXPECT_EQ(check.unreached, std::vector<std::string>{});
}


// Two seasons with the site built, then one more played by the program.
class AlmanacOneMoreSeason : public PlayedSite {
protected:
    static void SetUpTestSuite() { play(2, false, 7); }
    // Lets go of everything this process holds, in the order file, globals, single-instance claim,
    // so that the program can play on in the same home. TearDownTestSuite does not do the last
    // step, which is needed here because the session is opened again afterwards.
    static void closeFile() {
        core::closeAssociation();
        auto& G = core::session();
        if (G.assocDb) G.assocDb->Close();
        core::resetGlobals();
        core::releaseSingleInstance();
    }
    // Repeats the start and the opening done in play, since closeFile has reset the globals.
    // Everything read from the session before must be fetched again.
    static bool reopen() {
        return startHeadlessProgram(CORVANE_TEST_APP_DIR, home_->file("home"), 1) &&
               core::openAssociation(run_->associationFile(), false, 0, false);
    }
    // Holds each page's full text by file name, so one state of the site can be compared after the
    // next build has overwritten the files. Only the folder itself is read, not its subfolders.
    static std::map<std::string, std::string> pages(const fs::path& folder) {
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".html") out[entry.path().filename().string()] = readAll(entry.path());
        return out;
    }
};

// The site only what changed leaves after a season is, page for page and
// byte for byte, the one a whole build writes, after the season, after a
// run with nothing changed and after a change every page shows; the older
// seasons' club pages are kept, all of them when nothing changed, none
// when the association is renamed.
TEST_F(AlmanacOneMoreSeason, OnlyWhatChangedEqualsAWholeBuildByteForByte) {
    // Declared outside the block so that the path remains while the generator is destroyed before
    // the association is closed.
    fs::path folder;
    {
        almanac::CAlmanacGenerator generator;
        generator.init(true);
        folder = generator.folder();
    }
    const std::int32_t first = core::worldInfo().getLong(core::winStartYear);
    std::vector<fs::path> older;
    // One season page for each club with results in the first year, named by the generator's own
    // function so that the names cannot drift apart.
    for (const auto& row : rows("SELECT TeamID FROM SeasonResults WHERE YearNumber = " + std::to_string(first)))
        older.push_back(folder / almanac::CAlmanacGenerator::teamSeasonFileName(std::stoi(row[0]), first));
    ASSERT_FALSE(older.empty());
    // Existence is asserted first because appending would create a missing page. The assertion
    // leaves only this lambda, not the test.
    const auto mark = [&] {
        for (const auto& f : older) {
            ASSERT_TRUE(fs::exists(f)) << f;
            std::ofstream(f, std::ios::app) << kMark;
        }
    };
    mark();
    const std::string seasons = sql1("SELECT COUNT(DISTINCT YearNumber) FROM SeasonResults");
    closeFile();
    // The total is 3, on a home where 2 have been played, so one season is added. The count of
    // years taken before closing is compared below to confirm it.
    ASSERT_EQ(run_->playThrough(3).status, 0) << "one more season";
    ASSERT_TRUE(reopen());
    ASSERT_EQ(sql1("SELECT COUNT(DISTINCT YearNumber) FROM SeasonResults"), std::to_string(std::stoi(seasons) + 1));
    // A batter of an older club page is renamed and one of its pitchers
    // becomes a fielder: the pages that show either must be written again.
    const std::string firstYear = std::to_string(first);
    const std::string renamed = sql1("SELECT MIN(PlayerID) FROM CareerTotalsByTeam WHERE B_PA > 0 AND YearNumber = " +
                                     firstYear);
    // PrimaryPos 1 marks a pitcher in the queries, so setting it to 3 moves him from the pitchers'
    // tables to the batters'. OutsPitched > 0 makes sure he really stood among that year's
    // pitchers.
    const std::string moved = sql1("SELECT MIN(c.PlayerID) FROM CareerTotalsByTeam c JOIN Player p ON p.PlayerID = "
                                   "c.PlayerID WHERE p.PrimaryPos = 1 AND c.OutsPitched > 0 AND c.YearNumber = " +
                                   firstYear);
    ASSERT_FALSE(renamed.empty());
    ASSERT_FALSE(moved.empty());
    core::session().assocDb->Execute("UPDATE Player SET LastName = LastName || 'son' WHERE PlayerID = " + renamed);
    core::session().assocDb->Execute("UPDATE Player SET PrimaryPos = 3 WHERE PlayerID = " + moved);
    // The order matters: each round starts from the whole build and the fresh marks the round
    // before it left, and the second round counts as unchanged only because nothing is altered
    // after the first.
    for (const std::string run : {"after a season", "with nothing changed", "renamed"}) {
        if (run == "renamed") core::session().assocDb->Execute("UPDATE World SET WorldName = WorldName || ' Two'");
        almanac::CAlmanacGenerator().init(false);
        // A page kept loses its mark; one written again (a player on it is
        // shown otherwise now) must equal the whole build below.
        std::size_t kept = 0;
        for (const auto& f : older) {
            if (!markedPage(f)) continue;
            ++kept;
            std::string html = readAll(f);
            // Cuts off exactly the appended bytes, so a kept page can be compared byte for byte.
            // Binary mode keeps the line ends from being translated when it is written back.
            html.resize(html.size() - std::strlen(kMark));
            std::ofstream(f, std::ios::binary | std::ios::trunc) << html;
        }
        // After a season every older club page may be written again (a man
        // shown otherwise stands on them); with nothing changed all are kept.
        if (run == "with nothing changed") {
            EXPECT_EQ(kept, older.size()) << run;
        }
        if (run == "renamed") {
            EXPECT_EQ(kept, 0u) << run;
        }
        std::cout << run << ": " << kept << " of " << older.size() << " older club pages kept\n";
        // Read into memory before the whole build below writes over the same folder.
        const auto changed = pages(folder);
        almanac::CAlmanacGenerator().init(true);
        const auto whole = pages(folder);
        // Equal counts, together with finding every page of the whole build in the other set, mean
        // that neither build has a page the other lacks.
        ASSERT_EQ(changed.size(), whole.size()) << run;
        for (const auto& [name, html] : whole) {
            const auto at = changed.find(name);
            ASSERT_NE(at, changed.end()) << run << ": " << name;
            if (at->second == html) continue;
            // The first line that differs, to show what went stale.
            std::istringstream keptPage(at->second), built(html);
            std::string a, b;
            // Reads both texts in step and stops at the first pair of lines that differ, or when
            // one of them ends; a and b then hold what is reported.
            while (std::getline(keptPage, a) && std::getline(built, b) && a == b) {
            }
            // Not fatal, so every differing page of the round is listed.
            ADD_FAILURE() << run << ": " << name << " differs:\n  kept:  " << a << "\n  built: " << b;
        }
        // The older pages carry no mark at this point, as it was cut off or written over, so they
        // are marked again for the next round.
        mark();
    }
}

}  // namespace
}  // namespace corvane::bench
