// The almanac of a new association (no season completed yet) and the parts
// of the site whose form is fixed: file names, the marker and its
// up-to-date test, and the qualifying minimums' legends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "almanac/almanac_generator.h"
#include "almanac/site_check.h"
#include "core/world_info.h"
#include "records/records_fixture.h"

namespace corvane::almanac {
namespace {

namespace fs = std::filesystem;
using testing::checkSite;
using testing::readAll;

class AlmanacTest : public corvane::test::RecordsTest {};

TEST_F(AlmanacTest, ANewAssociationGetsACompleteSiteThatIsUpToDate) {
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
    EXPECT_TRUE(generator.almanacIsUpToDate()) << "no season completed: up to date";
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
    modGlobals::worldInfo().loadAssociationSettings(nullptr, false, 0);
    if (modGlobals::worldInfo().getLong(core::winNumSeasonsCompleted) <= 0) GTEST_SKIP() << "no seasons count";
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

// The names of the work databases of almanac runs in the home folder.
std::vector<std::string> workDatabases() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(modGlobals::g().homeFolder))
        if (e.path().filename().string().rfind("atemp_", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

TEST_F(AlmanacTest, ARunHasItsOwnWorkDatabaseUntilItsGeneratorEndsWithTheLeftoversOfOthers) {
    ASSERT_TRUE(fs::exists(fs::path(modGlobals::g().programFolder) / "almanac.dat"));
    { std::ofstream(fs::path(modGlobals::g().homeFolder) / "atemp_LEFTOVER.mdb") << "a killed run's"; }
    {
        CAlmanacGenerator asked;
        EXPECT_TRUE(asked.almanacIsUpToDate());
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
