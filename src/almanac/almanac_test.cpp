// The almanac of a new association (no season completed yet) and the parts
// of the site whose form is fixed: file names, the marker and its
// up-to-date test, a run killed after each page family, a run's work
// database, the sentences of the transactions page, the fielding register's
// starters, the drafted players' picks and a real player's birthplace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "almanac/site_check.h"
#include "core/app_context.h"
#include "core/tests/kill_test_support.h"
#include "core/world_info.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "platform/dao/tests/digest_test_support.h"
#include "records/lookups.h"
#include "records/tests/records_fixture.h"

namespace corvane::almanac {
namespace {

namespace fs = std::filesystem;
using testing::checkSite;
using testing::readAll;

class AlmanacTest : public corvane::test::RecordsTest {};

TEST_F(AlmanacTest, ANewAssociationGetsACompleteSiteThatIsUpToDate) {
    // A reliever with two outs so far leads the season's innings.
    exec("UPDATE Player SET OutsPitched = 2 WHERE PlayerID = 3");
    CAlmanacGenerator generator;
    std::vector<std::string> steps;
    generator.statusMsg = [&](const std::string& text) { steps.push_back(text); };
    generator.init(true);
    const fs::path folder = generator.folder();
    const auto check = checkSite(folder);
    EXPECT_EQ(check.broken, std::vector<std::string>{});
    EXPECT_EQ(check.unreached, std::vector<std::string>{});
    EXPECT_EQ(check.parseErrors, std::vector<std::string>{});
    // Seven pages a club, the season in progress, and no award tables yet.
    for (const char* name : {"team_1.html", "team_b_register_1.html", "team_p_register_1.html", "team_leader_1.html",
                             "team_draft_1.html", "team_starters_1.html", "team_rotations_1.html",
                             "team_1_season_2005.html", "lg_1_season_2005_StatsAnLeaders.html",
                             "lg_1_season_2005_FieldingRegister.html", "lg_1_season_2005_PositionalLeaderBoards.html",
                             "lg_1_season_2005_Rookies.html", "lg_1_season_2005_DraftedPlayers.html",
                             "lg_1_season_2005_Transactions.html", "cookie.dat"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_NE(readAll(folder / "awards.html").find("No seasons have been completed."), std::string::npos);
    EXPECT_NE(readAll(folder / "hof.html").find("No players have been elected to the hall of fame."),
              std::string::npos);
    // Before the first rollover a club's all-time record is its record so far.
    EXPECT_NE(readAll(folder / "teams.html").find("(58-39)"), std::string::npos);
    // A season without picks: both tables with their heads and no row.
    const std::string drafted = readAll(folder / "lg_1_season_2005_DraftedPlayers.html");
    EXPECT_NE(drafted.find("Batting Stats</div>"), std::string::npos);
    EXPECT_NE(drafted.find("Pitching Stats</div>"), std::string::npos);
    EXPECT_EQ(drafted.find("<tr class=tableRowOdd>"), std::string::npos);
    EXPECT_TRUE(generator.almanacIsUpToDate()) << "no season completed: up to date";
    // Innings in a leaderboard box have one decimal and no leading zero.
    const std::string main = readAll(folder / "lg_1_season_2005_StatsAnLeaders.html");
    const auto innings = main.find("Innings Pitched</div>");
    ASSERT_NE(innings, std::string::npos);
    EXPECT_EQ(main.substr(main.find("<td align=right>", innings), 23), "<td align=right>.2</td>");
    // A full leader list has no section of the tab bar active; the leaders index has its own.
    for (const char* list : {"season_leader_Batter_B_HR.html", "career_leader_team_Pitcher_1_P_ERA.html"})
        EXPECT_EQ(readAll(folder / list).find("class=activeTab"), std::string::npos) << list;
    EXPECT_NE(readAll(folder / "leaders.html").find("<li class=activeTab><a href='leaders.html'>"), std::string::npos);
    // The home page's tables close on their last cell or on the row begun
    // after a full one.
    const std::string home = readAll(folder / "index.html");
    EXPECT_TRUE(std::regex_search(home, std::regex("(</span></td>|<tr>\r\n)</table>\r\n</div>\r\n<br>\r\n"
                                                   "<div align=center>\r\n<a href='players.html'")));
    EXPECT_TRUE(std::regex_search(home, std::regex("Z</a><span class=listingStat1>&nbsp;\\(\\d+\\)</span></td></table>")));
    EXPECT_EQ(steps.front(), "Extracting team logos...");
    EXPECT_EQ(steps.back(), "Generating individual player pages ...");
}

TEST_F(AlmanacTest, TheMarkerTellsWhetherTheLatestSeasonIsCovered) {
    CAlmanacGenerator generator;
    generator.init(false);
    const fs::path cookie = fs::path(generator.folder()) / "cookie.dat";
    ASSERT_EQ(fs::file_size(cookie), 4u);
    // A season completed since: out of date until the next run.
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2005, 90, 72, 1)");
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    if (core::worldInfo().getLong(core::winNumSeasonsCompleted) <= 0) GTEST_SKIP() << "no seasons count";
    {
        std::ofstream out(cookie, std::ios::binary | std::ios::trunc);
        const unsigned char year2004[4] = {0xD4, 0x07, 0, 0};
        out.write(reinterpret_cast<const char*>(year2004), 4);
    }
    EXPECT_FALSE(generator.almanacIsUpToDate());
    fs::remove(cookie);
    EXPECT_FALSE(generator.almanacIsUpToDate());
    generator.init(false);
    EXPECT_TRUE(generator.almanacIsUpToDate());
    const std::string bytes = readAll(cookie);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, 2005);
    // A longer marker file: a run rewrites its first four bytes only.
    {
        std::ofstream out(cookie, std::ios::binary | std::ios::trunc);
        out.write("\0\0\0\0xy", 6);
    }
    generator.init(false);
    const std::string longer = readAll(cookie);
    ASSERT_EQ(longer.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(longer[0]) | static_cast<unsigned char>(longer[1]) << 8, 2005);
    EXPECT_EQ(longer.substr(4), "xy");
}

// The awards page tells of every year of every award it lists.
TEST_F(AlmanacTest, TheAwardsPageTellsOfEachYearOfEachAward) {
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2005, 90, 72, 1)");
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber) VALUES (5, 1, 2005)");
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    ASSERT_GT(core::worldInfo().getLong(core::winNumSeasonsCompleted), 0);
    CAlmanacGenerator generator;
    std::vector<std::string> steps;
    generator.statusMsg = [&](const std::string& text) { steps.push_back(text); };
    generator.init(true);
    const std::string page = readAll(fs::path(generator.folder()) / "awards.html");
    std::ptrdiff_t awards = 0;
    for (auto at = page.find("<table id=award_"); at != std::string::npos; at = page.find("<table id=award_", at + 1))
        ++awards;
    ASSERT_GT(awards, 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Generating awards page for 2005 ..."), awards);
}

// A winner's line reads his season row whatever its level.
TEST_F(AlmanacTest, AWinnersLineReadsHisSeasonRowAtAnyLevel) {
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2005, 90, 72, 1)");
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber, LeagueID) VALUES (5, 1, 2005, 1)");
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    const std::int32_t season = 2005 - core::worldInfo().getLong(core::winStartYear) + 1;
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, PlayLevel, Wins, Losses, P_ERA) VALUES (5, " +
         std::to_string(season) + ", 1, 18, 7, 2.95)");
    CAlmanacGenerator generator;
    generator.init(true);
    const std::string page = readAll(fs::path(generator.folder()) / "awards.html");
    EXPECT_NE(page.find("18-7&nbsp;&nbsp;2.95"), std::string::npos);
}

// A season line archived below the majors, as a player's who was sent down
// before the season ended, still counts for the league's single-season
// leaders and the season's top salaries, and names his team of the year.
TEST_F(AlmanacTest, ASeasonLineArchivedBelowTheMajorsCountsForTheLeadersAndTheTopSalaries) {
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2005, 90, 72, 1)");
    exec("INSERT INTO LeagueHistory (YearNumber, LeagueID, LeagueName) SELECT 2005, LeagueID, LeagueName FROM League");
    exec("INSERT INTO DivisionHistory (YearNumber, DivisionID, LeagueID, DivisionName) SELECT 2005, DivisionID, "
         "LeagueID, DivisionName FROM Division");
    exec("UPDATE World SET YearsPlayed = 1");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    const std::int32_t season = 2005 - core::worldInfo().getLong(core::winStartYear) + 1;
    exec("INSERT INTO PlayerAccum (PlayerID, TeamID, YearNumber, PlayLevel, G, B_HR, ContractSalary) VALUES (7, 1, ?, "
         "3, 150, 77, 987654321)",
         {season});
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, G) VALUES (7, 1, 2005, 2, 150)");
    // Without a move of the year his team is his season line's.
    exec("DELETE FROM PlayerTeamHistory WHERE PlayerID = 7");
    CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    const std::string link = "href='" + CAlmanacGenerator::playerFileName(7) + "'";
    const std::string leaders = readAll(folder / CAlmanacGenerator::seasonLeaderFileName("B_HR", "Batter", 0));
    const auto at = leaders.find(link);
    ASSERT_NE(at, std::string::npos) << "the home-run leader of the season";
    EXPECT_NE(leaders.find(">77<", at), std::string::npos);
    const std::string page = readAll(folder / CAlmanacGenerator::leagueSeasonFileName(1, 2005, 1));
    const auto salaries = page.find("Top Salaries");
    ASSERT_NE(salaries, std::string::npos);
    const auto row = page.find(link, salaries);
    ASSERT_NE(row, std::string::npos) << "his salary among the season's highest";
    const std::string cells = page.substr(row, page.find("</tr>", row) - row);
    EXPECT_NE(cells.find("href='" + CAlmanacGenerator::teamFileName(1) + "'"), std::string::npos) << cells;
}

// The names of the work databases of almanac runs in the home folder.
std::vector<std::string> workDatabases() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(core::process().homeFolder))
        if (e.path().filename().string().rfind("atemp_", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

// A run killed after any of its page families, the site built whole before:
// the site is not shown as complete (the association untouched) until a
// later run finishes it whole. The kills happen in programs of their own:
// this test binary, building the same fixture's almanac into this home.
TEST_F(AlmanacTest, ARunKilledAtAnyStepLeavesNoSiteThatLooksComplete) {
    CAlmanacGenerator().init(true);
    ASSERT_TRUE(CAlmanacGenerator().almanacIsUpToDate());
    const fs::path folder = CAlmanacGenerator().folder();
    const auto before = dao::testing::tableDigests(db());
    for (const char* step : {"logos", "photos", "home page", "players index", "team pages", "seasons", "leaders",
                             "awards", "hall of fame", "player pages"}) {
        SCOPED_TRACE(std::string("killed after the ") + step);
        ASSERT_EQ(corvane::test::runKilledTest("AlmanacTest.DISABLED_BuildTheAlmanacInTheNamedHome",
                                               {{"CORVANE_KILL_AT", std::string("almanac ") + step},
                                                {"CORVANE_ALMANAC_HOME", core::process().homeFolder}}),
                  "");
        EXPECT_FALSE(CAlmanacGenerator().almanacIsUpToDate());
        EXPECT_EQ(scalar("PRAGMA integrity_check").toText(), "ok");
        EXPECT_EQ(dao::testing::differingTables(before, dao::testing::tableDigests(db())), std::vector<std::string>{});
    }
    CAlmanacGenerator().init(false);
    EXPECT_TRUE(CAlmanacGenerator().almanacIsUpToDate());
    EXPECT_EQ(workDatabases(), std::vector<std::string>{}) << "the killed runs' too";
    const auto check = checkSite(folder);
    EXPECT_EQ(check.broken, std::vector<std::string>{});
    EXPECT_EQ(check.unreached, std::vector<std::string>{});
    for (const auto& e : fs::recursive_directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

// A run with nothing changed since the last finished one writes nothing;
// a change to the data or to a file of the site makes the next do its work.
TEST_F(AlmanacTest, ARunWithNothingChangedStopsAtOnceAndAnyChangeMakesItWork) {
    core::session().currentAssociationFile = assocPath_.string();
    CAlmanacGenerator().init(true);
    const fs::path folder = CAlmanacGenerator().folder();
    const auto run = [] {
        std::vector<std::string> steps;
        CAlmanacGenerator generator;
        generator.statusMsg = [&](const std::string& text) { steps.push_back(text); };
        generator.init(false);
        return steps;
    };
    const std::vector<std::string> upToDate{"The almanac is up to date."};
    EXPECT_EQ(run(), upToDate);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a nickname", [&] { exec("UPDATE Team SET NickName = 'Zebras'"); }},
        {"a page removed", [&] { fs::remove(folder / "teams.html"); }},
        {"a page changed by hand", [&] { std::ofstream(folder / "index.html", std::ios::app) << "x"; }},
        {"a logo removed", [&] { fs::remove(folder / "logos" / "logo_1.svg"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_NE(run(), upToDate);
        EXPECT_EQ(run(), upToDate);
    }
    EXPECT_NE(readAll(folder / "teams.html").find("Zebras"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "logos" / "logo_1.svg"));
    // Rebuild all always rebuilds.
    std::vector<std::string> steps;
    CAlmanacGenerator generator;
    generator.statusMsg = [&](const std::string& text) { steps.push_back(text); };
    generator.init(true);
    EXPECT_NE(steps, upToDate);
    core::session().currentAssociationFile.clear();
}

// The program the test above kills.
TEST_F(AlmanacTest, DISABLED_BuildTheAlmanacInTheNamedHome) {
    const char* home = std::getenv("CORVANE_ALMANAC_HOME");
    ASSERT_NE(home, nullptr);
    core::process().homeFolder = home;
    CAlmanacGenerator().init(false);
}

TEST_F(AlmanacTest, ARunHasItsOwnWorkDatabaseUntilItsGeneratorEndsWithTheLeftoversOfOthers) {
    ASSERT_TRUE(fs::exists(fs::path(core::process().programFolder) / "almanac.dat"));
    { std::ofstream(fs::path(core::process().homeFolder) / "atemp_LEFTOVER.mdb") << "a killed run's"; }
    {
        CAlmanacGenerator asked;
        EXPECT_FALSE(asked.almanacIsUpToDate()) << "never built";
    }
    EXPECT_EQ(workDatabases(), std::vector<std::string>{"atemp_LEFTOVER.mdb"}) << "no run, nothing removed";
    std::vector<std::string> during;
    {
        CAlmanacGenerator generator;
        generator.statusMsg = [&](const std::string&) {
            if (during.empty()) during = workDatabases();
        };
        generator.init(true);
        EXPECT_EQ(during.size(), 2u);
        for (const auto& name : during) {
            if (name == "atemp_LEFTOVER.mdb") continue;
            EXPECT_EQ(name.size(), std::string("atemp_").size() + 32 + std::string(".mdb").size()) << name;
        }
    }
    EXPECT_EQ(workDatabases(), std::vector<std::string>{});
    // A generator that outlives the program's hold on its home (a closed
    // association, globals reset) still removes its copy.
    const std::string home = core::process().homeFolder;
    {
        CAlmanacGenerator generator;
        generator.init(true);
        EXPECT_EQ(workDatabases().size(), 1u);
        core::process().homeFolder.clear();
    }
    core::process().homeFolder = home;
    EXPECT_EQ(workDatabases(), std::vector<std::string>{});
}

// The text of a cell, its tags taken out.
std::string plain(const std::string& html) { return std::regex_replace(html, std::regex("<[^>]*>"), ""); }

TEST_F(AlmanacTest, TheTransactionsPageHasASentenceForEveryMoveAndNoneForTheRest) {
    struct Move {
        int type, source, target, player, variable, variable2, round, ammy;
        const char* guid;
        int year;
        const char* sentence;  // the text shown, tags taken out; empty: no row
    };
    const Move moves[] = {
        {9, 1, 0, 5, 0, 0, 0, 0, "", 2005, ""},
        {3, 1, 0, 5, 0, 0, 0, 0, "", 2005, "Released Ed Catcher"},
        {16, 1, 0, 5, 0, 0, 0, 0, "", 2005, ""},
        {4, 1, 0, 6, 2, 500, -1, 0, "", 2005, "In-Season Signing - Signed Fay Short"},
        {4, 1, 0, 6, 2, 500, 2, 0, "", 2005, ""},
        {4, 1, 0, 6, 2, 500, -2, 0, "", 2005, ""},
        {11, 1, 0, 6, 3, 700, 0, 0, "", 2005, "Draft - Signed Fay Short"},
        {11, 1, 0, 6, 3, 700, 0, -1, "", 2005, ""},
        {12, 1, 0, 5, 0, 15, 0, 0, "", 2005, "Placed Ed Catcher on 15 day DL."},
        {13, 1, 0, 5, 0, 0, 0, 0, "", 2005, "Activated Ed Catcher from the DL"},
        {17, 1, 2, 5, 0, 0, 0, 0, "", 2005, ""},
        {17, 1, 2, 5, 0, 0, 0, 0, "DEAL1", 2005, "Traded  Ed Catcher, Fay Short To Bears For Gus Bench"},
        {17, 2, 1, 7, 0, 0, 0, 0, "DEAL1", 2005, "Traded  Gus Bench To Anglers For Ed Catcher, Fay Short"},
        {1, 1, 2, 5, 7, 0, 0, 0, "", 2005, "Traded Ed Catcher to Bears for Gus Bench"},
        {18, 1, 0, 6, 0, 0, 0, 0, "", 2005, "Signed Fay Short in round 0 of the 2005 expansion draft."},
        {2, 1, 0, 5, 0, 0, 0, 0, "", 2005, "Ed Catcher"},
        {3, 1, 0, 6, 0, 0, 0, 0, "", 2004, ""},
    };
    int day = 28;
    for (const Move& m : moves) {
        // Dates run backwards: the page keeps the order the moves were logged.
        exec("INSERT INTO Transactions (YearNumber, TransactionType, SourceTeamID, TargetTeamID, PlayerID, VariableDate, "
             "variable, variable2, Variable3, RoundDrafted, AmmyRound, GUID_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, "
             "?)",
             {m.year, m.type, m.source, m.target, m.player, "2005-06-" + std::to_string(day--), m.variable, m.variable2,
              m.round, m.ammy, m.guid});
    }
    exec("INSERT INTO TradeDetail (GUID_ID, TeamID, TValue) VALUES ('DEAL1', 1, 5), ('DEAL1', 2, 7), ('DEAL1', 1, 6)");
    exec("UPDATE World SET Finances = 0");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    CAlmanacGenerator generator;
    generator.init(true);
    const std::string html = readAll(fs::path(generator.folder()) / "lg_1_season_2005_Transactions.html");
    const std::regex row("<tr  class=(\\w+)>\r\n<td align=left>[^<]*</td><td NOWRAP align=left>(.*?)</td>"
                         "<td align=left>(.*?)</td></tr>");
    std::vector<std::string> shown, expected;
    int n = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1].str(), ++n % 2 ? "tableRowOdd" : "tableRowEven") << "rows without a sentence are not counted";
        std::string sentence = plain((*it)[3].str());
        // The position-and-age text is the player's own.
        sentence = std::regex_replace(sentence, std::regex(" \\([0-9]+ yr old [^)]*\\)"), "");
        shown.push_back(plain((*it)[2].str()) + "|" + std::regex_replace(sentence, std::regex(" Retired\\.$"), ""));
    }
    for (const Move& m : moves)
        if (*m.sentence) expected.push_back(std::string(m.source == 1 ? "Anglers" : "Bears") + "|" + m.sentence);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(html.find("Ed Catcher (27 yr old C"), std::string::npos) << "a release names age and position";
    EXPECT_NE(html.find(" Retired."), std::string::npos);

    // With finances on the signings name their deal.
    exec("UPDATE World SET Finances = -1");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    CAlmanacGenerator withMoney;
    withMoney.init(true);
    const std::string paid = plain(readAll(fs::path(withMoney.folder()) / "lg_1_season_2005_Transactions.html"));
    EXPECT_TRUE(std::regex_search(paid, std::regex("In-Season Free Agent Signing - Signed Fay Short \\([^)]*\\) to a 2 "
                                                   "Year deal worth [^ ]+ points per season\\.")))
        << paid;
    EXPECT_TRUE(std::regex_search(paid, std::regex("Draft - Signed Fay Short \\([^)]*\\) to a 3 Year deal worth [^ ]+ "
                                                   "points per season\\.")));
}

TEST_F(AlmanacTest, FieldingStartersHaveHalfTheTeamsGamesAndPicksKeepTheirNumberInEitherTable) {
    // Team 1 has played 97 games: 48 at a position make a starter.
    exec("UPDATE Player SET GAsC = 48, GAs1B = 10, PO = 300, Assists = 20, E = 2, B_DP = 4, FPCT = 0.99375 WHERE "
         "PlayerID = 5");
    exec("UPDATE Player SET GAsC = 47, FPCT = 1 WHERE PlayerID = 6");
    // The first year's picks are the initial draft's, logged as signings;
    // a pick whose player is gone keeps its number.
    exec("INSERT INTO Transactions (YearNumber, TransactionType, SourceTeamID, PlayerID, RoundDrafted) VALUES "
         "(2005, 4, 1, 1, 1), (2005, 4, 2, 5, 1), (2005, 4, 1, 99, 2), (2005, 4, 2, 2, 2), (2005, 4, 1, 6, 3), "
         "(2005, 11, 1, 7, 1)");
    CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    const std::string fielding = readAll(folder / "lg_1_season_2005_FieldingRegister.html");
    const auto section = [&](const std::string& heading) {
        const auto at = fielding.find(heading);
        return at == std::string::npos ? std::string() : fielding.substr(at, fielding.find("</table>", at) - at);
    };
    const std::string starters = plain(section("Catchers - Starters"));
    EXPECT_NE(starters.find("Ed Catcher"), std::string::npos);
    EXPECT_EQ(starters.find("Fay Short"), std::string::npos) << "47 games are not half of 97";
    const std::string all = plain(section("Catchers - All Players"));
    EXPECT_NE(all.find("Fay Short"), std::string::npos);
    // A man at two positions shows the same line under both.
    const std::string line = "300</td>\r\n<td align=right>\r\n20</td>\r\n<td align=right>\r\n2</td>\r\n"
                             "<td align=right>\r\n4</td>\r\n<td align=right>\r\n.994</td>";
    EXPECT_NE(section("Catchers - All Players").find(line), std::string::npos);
    EXPECT_NE(section("First Baseman - All Players").find(line), std::string::npos);
    EXPECT_EQ(fielding.find("Pitchers - Starters"), std::string::npos);
    EXPECT_LT(fielding.find("Right Fielders - All Players"), fielding.find("Pitchers - All Players"));

    const std::string drafted = readAll(folder / "lg_1_season_2005_DraftedPlayers.html");
    const std::regex pick("<td align=left>([^<]*)</td><td>(\\d+)</td><td>(\\d+)</td>");
    std::vector<std::string> picks;
    for (auto it = std::sregex_iterator(drafted.begin(), drafted.end(), pick); it != std::sregex_iterator(); ++it)
        picks.push_back((*it)[1].str() + "|" + (*it)[2].str() + "|" + (*it)[3].str());
    EXPECT_EQ(picks, (std::vector<std::string>{"Ed Catcher|1|2", "Fay Short|3|5", "Al Ace|1|1", "Bo Spot|2|4"}));
    EXPECT_NE(drafted.find("No major league playing time."), std::string::npos);
}

TEST_F(AlmanacTest, ARealPlayersPageTellsWhereHeWasBornAndAGeneratedPlayersHisRegion) {
    // A small databank with two men: one born abroad, one in the USA.
    const fs::path bank = fs::path(core::process().homeFolder) / "bank";
    fs::create_directories(bank);
    const std::pair<const char*, const char*> files[] = {
        {"People.csv", "playerID,birthYear,nameFirst,nameLast,weight,height,bats,throws,birthCity,birthState,"
                       "birthCountry\nabroad01,1975,Ed,Catcher,190,72,R,R,Santo Domingo,,D.R.\n"
                       "home01,1980,Fay,Short,180,70,L,L,Austin,TX,USA\n"},
        {"Batting.csv", "playerID,yearID,stint,teamID,lgID,G,AB,R,H,2B,3B,HR,RBI,SB,CS,BB,SO,IBB,HBP,SH,SF,GIDP\n"
                        "abroad01,2000,1,BOS,AL,150,500,80,150,30,5,20,90,10,3,60,100,5,4,2,6,12\n"},
        {"Pitching.csv", "playerID,yearID,stint,teamID,lgID,W,L,G,GS,CG,SHO,SV,IPouts,H,ER,HR,BB,SO,BAOpp,ERA\n"},
        {"Fielding.csv", "playerID,yearID,stint,teamID,lgID,POS,G,GS,InnOuts,PO,A,E,DP\n"},
        {"Appearances.csv", "yearID,teamID,lgID,playerID,G_all,G_lf,G_cf,G_rf,G_of\n"},
        {"Teams.csv", "yearID,lgID,teamID,franchID,divID,G,W,L,CG,name,teamIDretro\n"
                      "2000,AL,BOS,BOS,E,162,85,77,7,\"Boston Red Sox\",BOS\n"},
    };
    for (const auto& [name, text] : files) std::ofstream(bank / name, std::ios::binary) << text;
    historical::makeHistoricalDatabase(bank,
                                       fs::path(core::process().homeFolder) / historical::getHistoricalDbFileName());
    exec("UPDATE Player SET SpareTextField1 = 'abroad01' WHERE PlayerID = 5");
    exec("UPDATE Player SET SpareTextField1 = 'home01' WHERE PlayerID = 6");
    exec("UPDATE Player SET SpareTextField1 = 'missing01' WHERE PlayerID = 7");
    exec("UPDATE Player SET HomeRegion = 4 WHERE PlayerID = 9");
    for (int id : {5, 6, 7, 9})
        exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, G) VALUES (?, 1, 2005, 2, 10)",
             {id});
    CAlmanacGenerator generator;
    generator.init(true);
    historical::closeHistoricalDatabase();
    fs::remove(fs::path(core::process().homeFolder) / historical::getHistoricalDbFileName());
    const auto region = [&](int id) {
        const std::string html = readAll(fs::path(generator.folder()) / ("player_" + std::to_string(id) + ".html"));
        const std::smatch m = [&] {
            std::smatch found;
            std::regex_search(html, found, std::regex("<b>Home Region:</b></td><td[^>]*>([^<]*)</td>"));
            return found;
        }();
        return m.empty() ? std::string("(no row)") : m[1].str();
    };
    EXPECT_EQ(region(5), "Santo Domingo  D.R.");
    EXPECT_EQ(region(6), "Austin, TX") << "the country USA is not named";
    EXPECT_EQ(region(7), "(no row)") << "a real player the databank does not know";
    EXPECT_NE(region(9).find("New Haven"), std::string::npos);
}

// A section that cannot be read ends where it stands: what it appended stays
// and its table is left open; the next section follows.
TEST_F(AlmanacTest, APlayerSectionThatCannotBeReadIsLeftOpen) {
    for (int id : {1, 2, 5, 7}) {
        exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, G) VALUES (?, 1, 2005, 2, 10)",
             {id});
        exec("INSERT INTO MinorStats (PlayerID, TeamID, YearNumber, Level, P_Wins, B_Doubles) "
             "VALUES (?, 1, 2004, 1, 1, 1)",
             {id});
        exec("INSERT INTO PlayerAccum (PlayerID, TeamID, YearNumber, PlayLevel, Age) VALUES (?, 1, 1, 2, 25)", {id});
    }
    // Players 2 (a pitcher) and 7 (a batter): a count and a rating that are no numbers.
    exec("UPDATE MinorStats SET P_Wins = 'many', B_Doubles = 'many' WHERE PlayerID IN (2, 7)");
    exec("UPDATE PlayerAccum SET StuffRating = 'good', range = 'good' WHERE PlayerID IN (2, 7)");
    CAlmanacGenerator generator;
    generator.init(true);
    struct Case {
        int playerID;
        const char* section;
        const char* next;
        bool closed;
    };
    const Case cases[] = {
        {1, "Ratings</div>", "Pitching Stats</div>", true}, {1, "Pitching Stats</div>", "Career Splits</div>", true},
        {5, "Ratings</div>", "Batting Stats</div>", true},  {5, "Batting Stats</div>", "Career Splits</div>", true},
        {2, "Ratings</div>", "Pitching Stats</div>", false}, {2, "Pitching Stats</div>", "Career Splits</div>", false},
        {7, "Ratings</div>", "Batting Stats</div>", false},  {7, "Batting Stats</div>", "Career Splits</div>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerID) + " " + c.section);
        const std::string html =
            readAll(fs::path(generator.folder()) / CAlmanacGenerator::playerFileName(c.playerID));
        const auto from = html.find(c.section);
        ASSERT_NE(from, std::string::npos);
        const auto to = html.find(c.next, from);
        ASSERT_NE(to, std::string::npos) << "the page goes on with its next section";
        EXPECT_EQ(html.substr(from, to - from).find("</table>") != std::string::npos, c.closed);
    }
}

// A letter page's career line is a row of its own table in the form of the
// row around it.
TEST_F(AlmanacTest, ALetterPagesCareerLineSharesItsRowsForm) {
    exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, G, B_AVG, B_HR, RBI) VALUES (5, 2, 120, 0.3124, 14, 66)");
    const std::string last = scalar("SELECT LastName FROM Player WHERE PlayerID = 5").toText();
    ASSERT_FALSE(last.empty());
    CAlmanacGenerator generator;
    generator.init(true);
    const std::string page = readAll(fs::path(generator.folder()) / ("player_" + last.substr(0, 1) + ".html"));
    EXPECT_NE(page.find("<td align=right><table><tr  class=tableRowOdd><td align=right>.312</td><td align=right>14</td>"
                        "<td align=right>66</td></tr></table></td>"),
              std::string::npos)
        << page;
}

// Only what changed: a retired player's page stays as it was, and the run
// still names him as it passes.
TEST_F(AlmanacTest, ARetiredPlayersKeptPageIsStillAnnounced) {
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, G) VALUES (5, 1, 2005, 2, 12)");
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 5");
    CAlmanacGenerator generator;
    generator.init(true);
    const fs::path page = fs::path(generator.folder()) / "player_5.html";
    ASSERT_TRUE(fs::exists(page));
    std::ofstream(page, std::ios::binary | std::ios::trunc) << "kept";
    std::vector<std::string> steps;
    generator.statusMsg = [&](const std::string& text) { steps.push_back(text); };
    generator.init(false);
    EXPECT_EQ(readAll(page), "kept");
    const std::string announced =
        "Generating individual player page for " + records::player_getPlayerNameByID(5) + " ...";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), announced), 1);
}

// The starters page of a club whose league uses the designated hitter:
// his column's title stands apart, not centred.
TEST_F(AlmanacTest, TheStartersPageOfADesignatedHitterLeagueHasItsColumn) {
    exec("UPDATE League SET DH = -1");
    CAlmanacGenerator generator;
    generator.init(true);
    const std::string page = readAll(fs::path(generator.folder()) / "team_starters_1.html");
    EXPECT_NE(page.find("<TD align=center><B>RF</B></TD><TD><B>DH</B></TD></TR>"), std::string::npos);
}

// A club's season line counts for its rotations, its positional starters,
// its registers, a drafted man's years and the season's totals whatever
// level the line carries: a line stored without one, as the table's default
// leaves it, shows like one of the majors.
TEST_F(AlmanacTest, AClubsSeasonLineAtAnyLevelCountsOnItsPagesAndTheSeasons) {
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES (1, 2005, 90, 72, 1)");
    exec("INSERT INTO LeagueHistory (YearNumber, LeagueID, LeagueName) SELECT 2005, LeagueID, LeagueName FROM League");
    exec("INSERT INTO DivisionHistory (YearNumber, DivisionID, LeagueID, DivisionName) SELECT 2005, DivisionID, "
         "LeagueID, DivisionName FROM Division");
    const std::int32_t season = 2005 - core::worldInfo().getLong(core::winStartYear) + 1;
    // Al Ace starts, Bo Spot closes, Cy Long relieves; Ed Catcher catches.
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, GS, Wins, Losses, Saves, "
         "P_Appearances, P_ERA) VALUES (1, 1, 2005, 0, 40, 15, 8, 0, 40, 3.21), (2, 1, 2005, 0, 0, 2, 3, 32, 60, "
         "2.75), (3, 1, 2005, 0, 0, 1, 1, 0, 65, 3.1)");
    exec("INSERT INTO CareerTotalsByTeam (PlayerID, TeamID, YearNumber, PlayLevel, G, B_AB, B_AVG, B_HR, RBI) VALUES "
         "(5, 1, 2005, 0, 120, 4321, 0.285, 14, 66)");
    exec("INSERT INTO PlayerAccum (PlayerID, TeamID, YearNumber, PlayLevel, GAsC) VALUES (5, 1, ?, 2, 120)", {season});
    exec("INSERT INTO Transactions (YearNumber, TransactionType, SourceTeamID, PlayerID, RoundDrafted) VALUES "
         "(2005, 11, 1, 5, 1)");
    CAlmanacGenerator generator;
    generator.init(true);
    const fs::path folder = generator.folder();
    const std::string rotations = readAll(folder / CAlmanacGenerator::teamRotationsFileName(1));
    for (const char* line : {"15-8&nbsp;&nbsp;3.21", "32SV&nbsp;&nbsp;2.75", "65G&nbsp;&nbsp;3.10"})
        EXPECT_NE(rotations.find(line), std::string::npos) << line;
    const std::string starters = readAll(folder / CAlmanacGenerator::teamStartersFileName(1));
    EXPECT_NE(starters.find(".285&nbsp;14&nbsp;&nbsp;66"), std::string::npos);
    EXPECT_NE(starters.find("(<span class=positionalStartersRow>1 Seasons)"), std::string::npos);
    // The season's club and association totals hold his at-bats.
    const std::string main = readAll(folder / CAlmanacGenerator::leagueSeasonFileName(1, 2005, 1));
    const auto batting = main.find("Association Batting Stats");
    ASSERT_NE(batting, std::string::npos);
    const std::string table = main.substr(batting, main.find("</table>", batting) - batting);
    for (const char* sql : {"SELECT SUM(B_AB) FROM CareerTotalsByTeam WHERE YearNumber = 2005 AND TeamID = 1",
                            "SELECT SUM(B_AB) FROM CareerTotalsByTeam WHERE YearNumber = 2005"}) {
        const std::string ab = "<td align=right>" + std::to_string(scalar(sql).toLong()) + "</td>";
        EXPECT_NE(table.find(ab), std::string::npos) << sql << "\n" << table;
    }
    // The club drafted Ed Catcher: one year, 2005, there and in its register,
    // whose season totals hold his line.
    const std::string link = "href='" + CAlmanacGenerator::playerFileName(5) + "'";
    for (const std::string& name : {CAlmanacGenerator::teamDraftFileName(1),
                                    CAlmanacGenerator::teamBattingRegisterFileName(1)}) {
        const std::string page = readAll(folder / name);
        const auto at = page.find(link);
        ASSERT_NE(at, std::string::npos) << name;
        const std::string row = page.substr(at, page.find("</tr>", at) - at);
        EXPECT_NE(row.find("<td align=right>1</td><td align=center>(2005-2005)</td>"), std::string::npos)
            << name << ": " << row;
    }
}

// Exact binary halves, such as 13 of 16 chances, round up as every figure
// of the program's own screens does.
TEST(AlmanacNumbers, HalvesRoundAwayFromZeroLikeTheScreens) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {rateText(13.0 / 16.0), ".813"}, {rateText(0.0625), ".063"}, {rateText(1.0), "1.000"},
        {eraText(1, 24), "1.13"},         {perGameText(0.25), ".3"},  {rateText(0.3125 - 1.0), "-.688"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(AlmanacTest, FileNamesAreTheSitesOwn) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {CAlmanacGenerator::seasonLeaderFileName("B_AVG", "Batter", 0), "season_leader_Batter_B_AVG.html"},
        {CAlmanacGenerator::seasonLeaderFileName("B_AVG", "Batter", 12), "season_leader_team_Batter_12_B_AVG.html"},
        {CAlmanacGenerator::careerLeaderFileName("P_ERA", "Pitcher", 7), "career_leader_team_Pitcher_7_P_ERA.html"},
        {CAlmanacGenerator::leagueSeasonFileName(2, 1996, 1), "lg_1_season_1996_BattingRegister.html"},
        {CAlmanacGenerator::leagueSeasonFileName(9, 1996, 1), ""},
        {CAlmanacGenerator::teamSeasonFileName(12, 1997), "team_12_season_1997.html"},
        {CAlmanacGenerator::playerIndexFileName("Q"), "player_Q.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace corvane::almanac
