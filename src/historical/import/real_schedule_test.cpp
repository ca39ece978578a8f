// The real 2019 schedule as Retrosheet publishes it, imported into a
// thirty-club association of 2019 whose clubs stand for the real ones:
// every game on its real date, checked against the file by a count of our
// own per club and per date. Skipped when the public data is not beside
// the project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "historical/import/schedule_files.h"

namespace corvane::historical {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

fs::path dataFolder() {
    if (const char* env = std::getenv("CORVANE_DATA_DIR"); env && *env) return env;
    return fs::path(CORVANE_TEST_SOURCE_DIR) / ".." / "shared" / "data";
}

// A CSV line's fields, quotes removed (the files quote no commas).
std::vector<std::string> fields(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) {
        if (f.size() >= 2 && f.front() == '"') f = f.substr(1, f.size() - 2);
        out.push_back(f);
    }
    return out;
}

class RealScheduleTest : public creation::testing::CreationTest {};

TEST_F(RealScheduleTest, The2019ScheduleGivesEveryRealGameOnItsRealDate) {
    const fs::path file = dataFolder() / "retrosheet" / "2019SKED.TXT";
    const fs::path teamsCsv = dataFolder() / "lahman" / "Teams.csv";
    if (!fs::exists(file) || !fs::exists(teamsCsv)) {
        GTEST_SKIP() << "The Retrosheet schedule and the databank's Teams.csv are not under " << dataFolder()
                     << " (set CORVANE_DATA_DIR): the real schedule is not tried.";
    }
    // The real clubs of 2019 from the databank, as the historical database holds them.
    auto hist = dao::createDatabase((home() / "hist.db").string());
    hist->Execute("CREATE TABLE Teams (yearID LONG, lgID TEXT, TeamID TEXT, DivID TEXT, TeamIDRetro TEXT)");
    std::ifstream teams(teamsCsv);
    std::string line;
    std::getline(teams, line);
    const auto header = fields(line);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::vector<std::string> clubs;
    std::map<std::string, std::string> retroOf;
    while (std::getline(teams, line)) {
        const auto f = fields(line);
        if (f[column("yearID")] != "2019") continue;
        hist->Execute("INSERT INTO Teams VALUES (2019, ?, ?, ?, ?)",
                      {Variant(f[column("lgID")]), Variant(f[column("teamID")]), Variant(f[column("divID")]),
                       Variant(f[column("teamIDretro")])});
        clubs.push_back(f[column("teamID")]);
        retroOf[f[column("teamID")]] = f[column("teamIDretro")];
    }
    ASSERT_EQ(clubs.size(), 30u);
    std::sort(clubs.begin(), clubs.end());

    creation::NewAssociationChoices c;
    c.configuration = league::ac_30Teams_2Leagues_3Div_5PerDiv;
    c.name = "Real 2019";
    c.sandbox = true;
    c.rosterSize = 50;
    c.startYear = 2019;
    creation::buildAssociation(c);
    db().Execute("UPDATE World SET CurrentYear = 2019, State = 8, GameStyle = 2, RealPlayers = -1");
    for (std::size_t t = 0; t < clubs.size(); ++t) {
        db().Execute("UPDATE Team SET ForceLahman = ? WHERE TeamID = ?", {Variant(clubs[t]), Variant(std::int32_t(t + 1))});
    }
    auto& world = core::worldInfo();
    world.loadAssociationSettings(nullptr, false, 0);
    ASSERT_TRUE(teamsAreRealClubsOf(*hist, 2019));
    ASSERT_TRUE(retrosheetTeamCountsMatch(file.string()));

    // Our own count from the file: games per club code and per date.
    std::map<std::string, int> perClub, perDate;
    std::ifstream sked(file);
    int lines = 0;
    while (std::getline(sked, line)) {
        const auto f = fields(line);
        if (f.size() < 7) continue;
        ++lines;
        ++perClub[f[3]];
        ++perClub[f[6]];
        ++perDate[f[0].substr(4, 2) + "/" + f[0].substr(6, 2)];
    }
    // The season's 2,430 games but the two that Oakland and Seattle played
    // in Tokyo before the file's opening day.
    ASSERT_EQ(lines, 2428);

    EXPECT_EQ(importRetrosheetSchedule(*hist, file.string()), 2428u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games"), 2428);
    // Numbered in file order: the association's table numbers nothing itself.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT GamesID) FROM Games WHERE GamesID BETWEEN 1 AND 2428"), 2428);
    std::map<std::string, int> storedPerClub, storedPerDate;
    auto rs = db().OpenRecordset("SELECT v.ForceLahman, h.ForceLahman, g.GameMonth, g.GameDay FROM Games g JOIN Team v ON "
                                 "v.TeamID = g.VisTeamID JOIN Team h ON h.TeamID = g.HomeTeamID",
                                 dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ++storedPerClub[retroOf[rs->getValue(0).toText()]];
        ++storedPerClub[retroOf[rs->getValue(1).toText()]];
        char date[8];
        std::snprintf(date, sizeof date, "%02d/%02d", rs->getValue(2).toLong(), rs->getValue(3).toLong());
        ++storedPerDate[date];
    }
    EXPECT_EQ(storedPerClub, perClub);
    EXPECT_EQ(storedPerDate, perDate);
    for (const auto& [club, games] : perClub) EXPECT_EQ(games, club == "OAK" || club == "SEA" ? 160 : 162) << club;
    // Opening day, 28 March 2019, and the season length of team 1.
    world.loadAssociationSettings(nullptr, false, 0);
    EXPECT_EQ(world.getLong(core::winCurrentMonth), 3);
    EXPECT_EQ(world.getLong(core::winCurrentDay), 28);
    EXPECT_EQ(world.getLong(core::winNumGames), 162);
    EXPECT_EQ(world.getText(core::winScheduleFile), file.string());

    // The home page's look-up finds the file where the user keeps it.
    fs::create_directories(home() / "mods" / "retrosheet");
    fs::copy_file(file, home() / "mods" / "retrosheet" / "2019SKED.TXT");
    EXPECT_EQ(realScheduleFile(2019), (home() / "mods" / "retrosheet" / "2019SKED.TXT").string());
    EXPECT_EQ(realScheduleFile(2018), "");
}

// The year's file is found by its name in any letter case, as the user
// unpacked it.
TEST_F(RealScheduleTest, TheYearsFileIsFoundWhateverTheCaseOfItsName) {
    const fs::path folder = home() / "mods" / "retrosheet";
    fs::create_directories(folder / "2017SKED.TXT");  // a folder of the name is no file
    for (const char* name : {"2019sked.txt", "2018SKED.txt"}) std::ofstream(folder / name) << "\"20190328\"\n";
    EXPECT_EQ(realScheduleFile(2019), (folder / "2019sked.txt").string());
    EXPECT_EQ(realScheduleFile(2018), (folder / "2018SKED.txt").string());
    EXPECT_EQ(realScheduleFile(2017), "");
}

}  // namespace
}  // namespace corvane::historical
