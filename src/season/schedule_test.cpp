// Schedule generation from the shipped templates, cutting, the season start
// and the season-edge look-ups, on a small association of eight teams in
// one league of two divisions.
#include "season/schedule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include <set>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/date.h"
#include "core/engine_settings.h"
#include "platform/xml/document.h"
#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"
#include "season/daily_services.h"
#include "stats/stats_accumulator.h"

namespace {

using corvane::Variant;
namespace cs = corvane::season;

// Two divisions of four teams, the same shape as the World and Team rows that SetUp inserts.
constexpr std::int32_t kConfig8Teams2Div = 18;

// Teams per division of every configuration with a template.
std::int32_t teamsInDivision(std::int32_t config, std::int32_t league, std::int32_t division) {
    static const std::map<std::int32_t, std::vector<std::vector<int>>> structure = {
        {1, {{4}}}, {4, {{10}}}, {5, {{5, 5}}}, {8, {{5, 5, 5}, {5, 5, 5}}}, {9, {{5, 5, 4}, {5, 6, 5}}},
        {10, {{4, 4, 4}}}, {12, {{4, 4}, {4, 4}}}, {14, {{5, 5}, {5, 5}}}, {16, {{6}}}, {18, {{4, 4}}},
        {20, {{7, 7}}}, {22, {{4, 4, 4}, {4, 4, 4}}}, {23, {{8}}}, {24, {{6, 6}}}, {25, {{9, 9}}},
        {26, {{6}, {6}}}, {27, {{8}, {8}}}, {28, {{10}, {8}}}, {29, {{8, 8, 8}}}, {30, {{10}, {10}}},
        {31, {{6, 6}, {6, 6}}}, {32, {{7, 7}, {6, 6}}}, {33, {{7, 7}, {7, 7}}}, {34, {{5, 5, 4}, {5, 5, 4}}},
        {35, {{7}, {7}}}, {36, {{10, 10}, {10, 10}}}, {37, {{9, 9}, {9, 9}}},
    };
    auto it = structure.find(config);
    // Unknown configurations and leagues give 0 like missing divisions do, because teamsOf asks
    // for places that many configurations lack.
    if (it == structure.end() || league < 1 || league > static_cast<int>(it->second.size())) return 0;
    const auto& divs = it->second[league - 1];
    return division >= 1 && division <= static_cast<int>(divs.size()) ? divs[division - 1] : 0;
}

// Adds up the full grid of two leagues by three divisions, where missing places count 0:
// configuration 18 gives 4 + 4 = 8.
std::int32_t teamsOf(std::int32_t config) {
    std::int32_t n = 0;
    for (int l = 1; l <= 2; ++l)
        for (int d = 1; d <= 3; ++d) n += teamsInDivision(config, l, d);
    return n;
}

// Gives each test an association with one World row and eight teams, the template database, and
// the league structure hook. Tests change World through setWorld and compare schedules as lists of
// rows without their ids.
class ScheduleTest : public corvane::test::AssociationTest {
protected:
    void SetUp() override {
        AssociationTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the database is used.
        if (HasFatalFailure()) return;
        dao::OpenOptions ro;
        // The templates are shipped data; read-only access keeps a test from changing them for the
        // next one.
        ro.readOnly = true;
        corvane::core::session().tablesDb =
            dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
        // This row has to exist before the world settings are loaded below. Its Configuration 18
        // and PointsMult 1.5 are what later tests reckon with, and -1 is the stored form of true.
        exec("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, CurrentYear, "
             "Configuration, PointsMult, FormatCurrency) VALUES ('Schedule League', 0, 1, 162, 2, 8, 2006, 18, 1.5, -1)");
        // Slot 3 holds team 5 and slot 5 team 3; the other slots their own ids.
        const std::int32_t teamOfSlot[] = {0, 1, 2, 5, 4, 3, 6, 7, 8};
        for (std::int32_t slot = 1; slot <= 8; ++slot) {
            // Slots 1 to 4 fill division 1 and slots 5 to 8 division 2. Slot 7 gets sequence (7 -
            // 1) % 4 + 1 = 3 in division 2, matching the order in which generateSchedule counts
            // slots.
            exec("INSERT INTO Team (TeamID, TeamName, LeagueID, DivisionID, DivisionSequence) VALUES (?, ?, 1, ?, ?)",
                 {teamOfSlot[slot], "Team" + std::to_string(slot), slot <= 4 ? 1 : 2, (slot - 1) % 4 + 1});
        }
        corvane::core::createWorldInfo();
        corvane::core::openPersistentRecordsets();
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        cs::scheduleHooks() = {};
        cs::scheduleHooks().teamsInDivision = teamsInDivision;
    }
    // Empties the hooks a test may have filled. One test installs a playoff format function that
    // refers to its own local variable, which must not be called once that test is over.
    void TearDown() override {
        cs::scheduleHooks() = {};
        cs::dailyCycleServices().getPlayoffFormat = nullptr;
        // The pointer is still null when SetUp stopped early.
        if (auto& t = corvane::core::session().tablesDb) t->Close();
        AssociationTest::TearDown();
    }

    void exec(const std::string& sql, const std::vector<Variant>& params = {}) { db().Execute(sql, params); }
    Variant scalar(const std::string& sql) {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot);
        // No row gives an empty Variant instead of an error.
        Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
        rs->Close();
        return v;
    }
    using Row = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    // Leaves out GamesID on purpose, so that rows of a template and rows of Games can be compared
    // directly. The tuple order is home, visitor, month, day.
    static std::vector<Row> rows(dao::Database& from, const std::string& sql) {
        std::vector<Row> out;
        auto rs = from.OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            out.emplace_back(rs->get("HomeTeamID").toLong(), rs->get("VisTeamID").toLong(),
                             rs->get("GameMonth").toLong(), rs->get("GameDay").toLong());
        }
        return out;
    }
    std::vector<Row> scheduled() { return rows(db(), "SELECT * FROM Games ORDER BY GamesID"); }
    // Uses the same unsorted query as generateSchedule, so both see the template's rows in the
    // same order.
    std::vector<Row> templateRows(const std::string& name) {
        return rows(*corvane::core::session().tablesDb, "SELECT * FROM [" + name + "]");
    }
    // The tested code reads World through worldInfo(), so the settings are loaded again after the
    // direct update. The column name is joined into the SQL because only values can be bound.
    void setWorld(const std::string& column, const Variant& v) {
        exec("UPDATE World SET " + column + " = ?", {v});
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
};

// Covers a shared table (8 and 9), a gap in the numbering (2) and numbers on both sides of the
// range (0, -1 and 38).
TEST_F(ScheduleTest, TemplateNamesByConfiguration) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "Games4"}, {5, "Games"}, {8, "Games30_MLB"}, {9, "Games30_MLB"}, {28, "Games18_2_10_8"},
        {31, "Games_24_4"}, {37, "Games36"}, {2, ""}, {0, ""}, {38, ""}, {-1, ""},
    };
    for (const auto& [config, name] : cases) EXPECT_EQ(corvane::season::getScheduleTemplateName(config), name) << config;
}

// Every shipped template gives each team of its structure 162 games, 81 at
// home and 81 away, at most one a day, in date order; a schedule cut to n
// games per team (here by "/NUMGAMES=n") gives every team exactly n.
TEST_F(ScheduleTest, EveryTemplateIsAFullSeasonForItsStructure) {
    std::int32_t templates = 0;
    for (std::int32_t config = 1; config <= 37; ++config) {
        const std::string name = corvane::season::getScheduleTemplateName(config);
        if (name.empty()) continue;
        ++templates;
        const std::int32_t teams = teamsOf(config);
        ASSERT_GT(teams, 0) << config;
        const auto games = templateRows(name);
        // Each team plays 162 games and each game has two teams, so there are 81 games per team: 8
        // teams make 648.
        ASSERT_EQ(games.size(), static_cast<size_t>(teams) * 81) << name;
        std::map<std::int32_t, int> played, home;
        std::map<std::pair<int, int>, std::set<int>> daySeen;
        int lastDate = 0;
        for (const auto& [h, v, m, d] : games) {
            ASSERT_TRUE(h >= 1 && h <= teams && v >= 1 && v <= teams && h != v) << name;
            ASSERT_TRUE(m >= 4 && m <= 9 && d >= 1 && d <= corvane::core::Date::daysInMonth(2006, m)) << name;
            // Puts month and day into one number that sorts by date: 4 April is 404 and 30
            // September is 930. Equal dates may follow each other, since many games share a day.
            const int date = m * 100 + d;
            ASSERT_GE(date, lastDate) << name;
            lastDate = date;
            auto& busy = daySeen[std::make_pair(m, d)];
            // insert reports false for a slot already in the day's set, so a team with two games
            // on one day fails here, whether it is at home or away.
            ASSERT_TRUE(busy.insert(h).second && busy.insert(v).second) << name << " " << m << "/" << d;
            ++played[h];
            ++played[v];
            ++home[h];
        }
        for (std::int32_t t = 1; t <= teams; ++t) {
            EXPECT_EQ(played[t], 162) << name << " slot " << t;
            EXPECT_EQ(home[t], 81) << name << " slot " << t;
        }
        // Each cut keeps a prefix of the one before.
        corvane::season::generateSchedule(config, false);
        // truncateSchedule takes the team count from World, which would otherwise still describe
        // another configuration.
        setWorld("NumTeams", teams);
        // The numbers have to fall, because the schedule is not generated again between cuts.
        for (const std::int32_t n : {81, 40, 5}) {
            corvane::core::process().commandLine = "/NUMGAMES=" + std::to_string(n);
            // The 0 is what makes the command line count.
            corvane::season::truncateSchedule(0);
            // Lists every game once for each side and counts per team. UNION ALL keeps repeated
            // ids, which a plain UNION would merge. The third column is needed because a team left
            // without any game would not show up in the minimum.
            auto perTeam = db().OpenRecordset(
                "SELECT MIN(n), MAX(n), COUNT(*) FROM (SELECT t, COUNT(*) AS n FROM (SELECT HomeTeamID AS t FROM Games "
                "UNION ALL SELECT VisTeamID FROM Games) GROUP BY t)",
                dao::dbOpenSnapshot);
            EXPECT_EQ(perTeam->getValue(0).toLong(), n) << name << " cut to " << n;
            EXPECT_EQ(perTeam->getValue(1).toLong(), n) << name << " cut to " << n;
            EXPECT_EQ(perTeam->getValue(2).toLong(), teams) << name << " cut to " << n;
            perTeam->Close();
        }
    }
    // Guards the skip above: a template name lost from the table would otherwise just go untested.
    EXPECT_EQ(templates, 27);
}

TEST_F(ScheduleTest, ConfigurationFiveReadsTheTemplateNamedGames) {
    // The template has the same name as the association's own table. This odd row would survive,
    // or be copied, if the delete failed or the rows were read from the wrong database.
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay) VALUES (1, 99, 98, 1, 1)");
    corvane::season::generateSchedule(5, false);
    EXPECT_EQ(scheduled(), templateRows("Games"));
}

// With a count equal to the highest id and a lowest id of 1, the numbering has no gaps.
TEST_F(ScheduleTest, UnmappedScheduleKeepsSlotsAndNumbersGamesFromOne) {
    corvane::season::generateSchedule(kConfig8Teams2Div, false);
    const auto games = scheduled();
    EXPECT_EQ(games, templateRows("Games8"));
    EXPECT_EQ(scalar("SELECT MIN(GamesID) FROM Games").toLong(), 1);
    EXPECT_EQ(scalar("SELECT MAX(GamesID) FROM Games").toLong(), static_cast<std::int32_t>(games.size()));
    // generateSchedule sets neither column, so this checks the values a new row starts with.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games WHERE GameType <> 0 OR Completed <> 0").toLong(), 0);
}

TEST_F(ScheduleTest, MappedSlotsBecomeTeamIdsWithoutMappingARowTwice) {
    corvane::season::generateSchedule(kConfig8Teams2Div, true);
    const std::int32_t teamOfSlot[] = {0, 1, 2, 5, 4, 3, 6, 7, 8};
    auto expected = templateRows("Games8");
    // Replaces each slot exactly once, as the result must look. If a row were mapped twice, a slot
    // 3 game would go to team 5 and then on to team 3.
    for (auto& [h, v, m, d] : expected) {
        h = teamOfSlot[h];
        v = teamOfSlot[v];
    }
    EXPECT_EQ(scheduled(), expected);
}

TEST_F(ScheduleTest, MappingWithoutTheLeagueStructureIsAnError) {
    cs::scheduleHooks().teamsInDivision = nullptr;
    EXPECT_THROW(corvane::season::generateSchedule(kConfig8Teams2Div, true), corvane::Error);
}

// The generation is one change: a failed one leaves the old schedule.
TEST_F(ScheduleTest, FailedGenerationKeepsTheOldSchedule) {
    corvane::season::generateSchedule(kConfig8Teams2Div, false);
    // Configuration 2 has no template, so the error comes when the old games have already been
    // deleted inside the transaction.
    EXPECT_THROW(corvane::season::generateSchedule(2, false), corvane::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games").toLong(), 8 * 81);
    exec("DELETE FROM Team WHERE TeamID = 7");  // slot 7 has no team to map to
    // Slots 1 to 6 already carry negative ids when slot 7 finds no team. The two counts below show
    // that neither these ids nor the deletion lasted.
    EXPECT_THROW(corvane::season::generateSchedule(kConfig8Teams2Div, true), corvane::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games WHERE HomeTeamID < 0 OR VisTeamID < 0").toLong(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games").toLong(), 8 * 81);
}

TEST_F(ScheduleTest, CutKeepsTheFirstGamesForTheTeamCount) {
    struct Case {
        std::int32_t config, teams, perTeam;
        std::string commandLine;
        std::int32_t kept;
    };
    // Half the team count times the games per team: 14 * 0.5 * 81 = 567, 30 * 0.5 * 40 = 600, 14 *
    // 0.5 * 40 = 280, and 35 with the default of 5. The last case would need 800 games where the
    // template holds 648.
    const Case cases[] = {
        {20, 14, 81, "", 567},
        {8, 30, 40, "", 600},
        {20, 14, 0, "/auto_8 /numgames=40 /fast", 280},
        {20, 14, 0, "/AUTO_8", 35},
        {18, 8, 200, "", 8 * 81},  // more than the template holds: all stay
    };
    for (const auto& c : cases) {
        corvane::season::generateSchedule(c.config, false);
        setWorld("NumTeams", c.teams);
        corvane::core::process().commandLine = c.commandLine;
        corvane::season::truncateSchedule(c.perTeam);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games").toLong(), c.kept) << c.config << " " << c.perTeam;
        // A highest id equal to the count shows that the games were taken off the end.
        EXPECT_EQ(scalar("SELECT MAX(GamesID) FROM Games").toLong(), c.kept) << c.config << " " << c.perTeam;
    }
}

TEST_F(ScheduleTest, SeasonStartSetsYearOpeningDayAndState) {
    struct Case {
        bool fictional;
        std::int32_t style, startYear, worldYear, realYear, games;
        std::int32_t year, kept;
    };
    // The first two cases take the start year in the two styles that use it. The last two use real
    // players: 1901 in World is kept, while 0 gives way to 1950. Of 648 games, 81 per team leaves
    // 324 and 40 leaves 160.
    const Case cases[] = {
        {true, 0, 1999, 0, 0, 162, 1999, 8 * 81},
        {true, 1, 2150, 0, 0, 81, 2150, 8 * 81 / 2},
        {false, 2, 0, 1901, 1950, 162, 1901, 8 * 81},
        {false, 2, 0, 0, 1950, 40, 1950, 160},
    };
    for (const auto& c : cases) {
        // Each case may cut the table, so the next one needs a full schedule again.
        corvane::season::generateSchedule(kConfig8Teams2Div, false);
        // The switch only counts for a cut asked with 0.
        corvane::core::process().commandLine = "/NUMGAMES=10";
        corvane::core::session().gGameStyle = c.style;
        corvane::core::newAssociation().gStartYear = c.startYear;
        setWorld("CurrentYear", c.worldYear);
        // 23 differs from the 18 in World, so the check on Configuration below proves that it was
        // written.
        corvane::season::setUpSeasonStart(c.games, 23, c.fictional, c.realYear);
        EXPECT_EQ(scalar("SELECT CurrentYear FROM World").toLong(), c.year);
        EXPECT_EQ(scalar("SELECT CurrentMonth FROM World").toLong(), 4);
        EXPECT_EQ(scalar("SELECT CurrentDay FROM World").toLong(), 4);
        EXPECT_EQ(scalar("SELECT Configuration FROM World").toLong(), 23);
        EXPECT_EQ(scalar("SELECT State FROM World").toLong(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games").toLong(), c.kept) << c.games;
    }
}

TEST_F(ScheduleTest, FictionalClassicWithoutStartYearTakesAndKeepsTheClockYear) {
    corvane::season::generateSchedule(kConfig8Teams2Div, false);
    corvane::core::session().gGameStyle = 0;
    corvane::core::newAssociation().gStartYear = 0;
    corvane::season::setUpSeasonStart(162, 18, true, 0);
    // Only a lower bound, because the value follows the clock of the machine that runs the test.
    EXPECT_GE(corvane::core::newAssociation().gStartYear, 2024);
    EXPECT_EQ(scalar("SELECT CurrentYear FROM World").toLong(), corvane::core::newAssociation().gStartYear);
}

TEST_F(ScheduleTest, CurrentDateMovesYearAndMendsADayPastTheMonth) {
    struct Case {
        std::int32_t month, day;
        bool nextYear;
        std::int32_t wantDay, wantYear;
    };
    // 29 February appears twice: in 2006 it becomes the 28th, while with nextYear from 2007 it
    // stays, because 2008 is a leap year.
    const Case cases[] = {{4, 1, true, 1, 2007}, {9, 31, false, 30, 2006}, {2, 29, false, 28, 2006},
                          {2, 29, true, 29, 2008}, {7, 31, false, 31, 2006}};
    for (const auto& c : cases) {
        // With nextYear the league starts one year before the wanted one, so that the step itself
        // leads there.
        setWorld("CurrentYear", c.nextYear ? c.wantYear - 1 : 2006);
        // Fills the cached date first; otherwise the check that the slot is empty would pass
        // without any clearing.
        corvane::core::session().assocCache->setDate(9, corvane::core::Date{2000, 1, 1});
        corvane::season::setCurrentDate(c.month, c.day, c.nextYear);
        EXPECT_EQ(scalar("SELECT CurrentMonth FROM World").toLong(), c.month);
        EXPECT_EQ(scalar("SELECT CurrentDay FROM World").toLong(), c.wantDay) << c.month << "/" << c.day;
        EXPECT_EQ(scalar("SELECT CurrentYear FROM World").toLong(), c.wantYear);
        EXPECT_FALSE(corvane::core::session().assocCache->isSlotSet(9));
    }
}

TEST_F(ScheduleTest, ExpansionTable) {
    struct Case {
        std::int32_t config, to, added;
        bool realign;
    };
    // 8 and 9 have a row without a target, so they return 0 but add 2. 2 and 37 have no row at all
    // and add 0.
    const Case cases[] = {{9, 0, 2, false},  {8, 0, 2, false},  {14, 22, 4, false}, {30, 22, 4, false},
                          {25, 30, 2, true}, {20, 27, 2, true}, {35, 27, 2, true},  {29, 32, 2, true},
                          {18, 5, 2, false}, {34, 8, 2, false}, {2, 0, 0, false},   {37, 0, 0, false}};
    for (const auto& c : cases) {
        setWorld("Configuration", c.config);
        std::int32_t count = -1;
        // Both outputs start with wrong values, so a function that failed to write them would be
        // caught.
        bool realign = !c.realign;
        EXPECT_EQ(corvane::season::getExpansionConfiguration(count, realign), c.to) << c.config;
        EXPECT_EQ(corvane::core::session().expansionTeamCount, c.added) << c.config;
        // NumTeams stays 8 throughout, as only Configuration changes between the cases.
        EXPECT_EQ(count, 8 + c.added) << c.config;
        EXPECT_EQ(realign, c.realign) << c.config;
    }
}

TEST_F(ScheduleTest, PostseasonByPlayoffFormat) {
    EXPECT_FALSE(corvane::season::hasPostseason());  // no league structure: no play-offs
    std::int32_t format = 0;
    // Refers to the local format, so the loop below changes the answer without installing the
    // function again. The -1 for other configurations shows that the current one is passed in.
    cs::dailyCycleServices().getPlayoffFormat = [&](std::int32_t config) { return config == 18 ? format : -1; };
    // The season archive asks the same look-up.
    cs::installDailyCycleHooks();
    for (format = 0; format <= 5; ++format) {
        EXPECT_EQ(corvane::season::hasPostseason(), format >= 2 && format <= 4) << format;
        EXPECT_EQ(corvane::stats::statsHooks().hasPostseason(), corvane::season::hasPostseason()) << format;
    }
    // Resets the statistics hooks, which TearDown does not do.
    corvane::stats::statsHooks() = {};
}

TEST_F(ScheduleTest, PlayerSeasonCounts) {
    exec("INSERT INTO Player (PlayerID, LastName, G) VALUES (1, 'Vet', 0), (2, 'Rookie', 3), (3, 'Farm', 0), "
         "(4, 'New', 0), (5, 'Gone', 0)");
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, Retired, PlayLevel) VALUES (1, 1, 0, 2), (1, 2, 0, 2), "
         "(1, 3, 0, 1), (5, 1, -1, 2)");
    exec("INSERT INTO MinorStats (PlayerID, YearNumber, TeamID, Level) VALUES (3, 2006, 1, 1)");
    // Player 1 has three archived rows, two of them at level 2. Player 2 counts 1 for his games
    // this season and player 3 for his minor-league line. Player 5 has only a retired row, which
    // counts at its level but not as a season, and 99 is in no table.
    const std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> cases[] = {
        // player, seasons, at level 2, at level 1
        {1, 3, 2, 1}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 0, 0, 0}, {5, 0, 1, 0}, {99, 0, 0, 0}};
    for (const auto& [id, seasons, major, aaa] : cases) {
        EXPECT_EQ(corvane::season::countPlayerSeasons(id), seasons) << id;
        EXPECT_EQ(corvane::season::countPlayerSeasonsAtLevel(id, 2), major) << id;
        EXPECT_EQ(corvane::season::countPlayerSeasonsAtLevel(id, 1), aaa) << id;
    }
}

// The World row's multiplier and currency flag, else the engine settings';
// a missing flag keeps the value it had.
TEST_F(ScheduleTest, MoneySettingsFromWorldOrTheEngineSettings) {
    auto doc = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(doc->loadString("<SIM><FRANCHISE_POINT_MULT formatCurrency='false' desc='dollars'>1000"
                                "</FRANCHISE_POINT_MULT><PLAYER_SALARY_MAX>20</PLAYER_SALARY_MAX></SIM>"));
    auto& G = corvane::core::settings();
    // Has to be in place before the first load, since the maximum salary comes from this document
    // even when the multiplier comes from World: 1.5 * 20 = 30.
    G.engineSettings = doc;
    corvane::season::loadMoneySettings();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 1.5);
    EXPECT_DOUBLE_EQ(G.maxSalary, 30);
    EXPECT_TRUE(G.formatCurrency);

    exec("DELETE FROM World");
    // Set to true so that the false expected below can only come from the load.
    G.formatCurrency = true;
    corvane::season::loadMoneySettings();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 1000);
    EXPECT_DOUBLE_EQ(G.maxSalary, 20000);
    EXPECT_FALSE(G.formatCurrency);  // from the settings' attribute
    EXPECT_EQ(G.moneyUnitWord, "dollars");

    // Applying the settings to an open association runs the money step.
    exec("INSERT INTO World (WorldName, PointsMult, FormatCurrency) VALUES ('Again', 2.25, -1)");
    corvane::season::installScheduleLifecycleHooks();
    // Reports an association as open, the condition under which the money step is expected to run.
    corvane::core::registerAssociationOpenTest([] { return true; });
    corvane::core::applyEngineSettings();
    // Removes the registered step again, so that it does not run in later tests. The new row's
    // multiplier gives 2.25 * 20 = 45.
    corvane::core::clearEngineSettingsSteps();
    EXPECT_DOUBLE_EQ(G.pointsMultiplier, 2.25);
    EXPECT_DOUBLE_EQ(G.maxSalary, 45);
    EXPECT_TRUE(G.formatCurrency);
}

}  // namespace
