// Replays of real seasons made from the databank's CSV release: the real
// leagues, divisions and clubs with their cities and nicknames, every player
// of the season who batted or recorded an out (with a fielding line) as a
// rated player with his split lines, and the time of a season's import.
// Skipped when the databank is not beside the project.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "headless_season.h"
#include "historical/conversion/real_import.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::bench {
namespace {

// The path is fixed when the test is compiled, from the source directory; no environment variable
// is consulted here.
const std::string kDatabank = std::string(CORVANE_TEST_SOURCE_DIR) + "/../shared/data/lahman";

// Returns the first column of the first row, or 0 when the query yields no row. The params fill
// the ? marks in the order they stand in the SQL, so a year used three times has to be passed
// three times.
std::int64_t count(dao::Database& db, const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
}

// The expected values for one club. The code is matched against Team.ForceLahman; the other fields
// are compared with the row found that way.
struct Club {
    const char* code;
    const char* city;
    const char* nickname;
    const char* division;
    const char* league;
    const char* region;  // custom.dat's RegionDesc
};

// clubs is the exact number of Team rows the season must have, while known is only a sample of
// them checked by name.
struct Season {
    std::int32_t year;
    std::int32_t clubs;
    std::vector<Club> known;
};

// A skip raised in SetUp keeps the test body from running, so without the databank no program is
// started and no association is built.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDatabank + "/People.csv")) GTEST_SKIP() << "no databank at " << kDatabank;
    }
    // As a fixture member it is destroyed after the test body's locals, among them the historical
    // database opened from the home folder inside it.
    dao::testing::TempDir dir_;
};

TEST_F(Replay, LaysOutTheRealSeasonWithEveryPlayerOfIt) {
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, dir_.file("home"), 7));
    // City and region are checked apart because they can differ: in 1968 the two New York clubs
    // have the cities "New York(A)" and "New York" but one region, and CAL plays in Anaheim with
    // the region Los Angeles.
    const std::vector<Season> seasons = {
        {1968, 20,
         {{"DET", "Detroit", "Tigers", "Div 1", "AL", "Detroit"},
          {"NYA", "New York(A)", "Yankees", "Div 1", "AL", "New York"},
          {"SLN", "St. Louis", "Cardinals", "Div 1", "NL", "St. Louis"},
          {"NYN", "New York", "Mets", "Div 1", "NL", "New York"},
          {"CAL", "Anaheim", "Angels", "Div 1", "AL", "Los Angeles"}}},
        {2019, 30,
         {{"HOU", "Houston", "Astros", "AL West", "AL", "Houston"},
          {"MIN", "Minneapolis", "Twins", "AL Central", "AL", "Minneapolis-St. Paul"},
          {"BOS", "Boston", "Red Sox", "AL East", "AL", "Boston"},
          {"WAS", "Washington", "Nationals", "NL East", "NL", "Washington"},
          {"LAN", "Los Angeles", "Dodgers", "NL West", "NL", "Los Angeles"},
          {"CHN", "Chicago", "Cubs", "NL Central", "NL", "Chicago"}}},
    };
    // 2019 has to stay the last season, because the rollover after the loop imports 2020 into the
    // association that the last pass leaves behind.
    for (const Season& s : seasons) {
        SCOPED_TRACE(s.year);
        buildReplayAssociation(s.year, 7, kDatabank);
        // Taken after the build, so that it refers to the association database the session holds
        // at that point.
        dao::Database& db = *core::session().assocDb;
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Team"), s.clubs);
        // A club without a code could not be found by the lookups below, which go by ForceLahman
        // alone.
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Team WHERE ForceLahman IS NULL OR ForceLahman = ''"), 0);
        for (const Club& c : s.known) {
            // The inner joins give no row when the club's division or league is missing, so a
            // broken link shows up as a failure of the IsEOF check below.
            auto rs = db.OpenRecordset(
                "SELECT Team.TeamName, Team.NickName, Division.DivisionName, League.LeagueName, Team.RegionID FROM Team "
                "JOIN Division ON Division.DivisionID = Team.DivisionID JOIN League ON League.LeagueID = "
                "Team.LeagueID WHERE Team.ForceLahman = ?",
                dao::dbOpenSnapshot, dao::dbReadOnly, {corvane::Variant(c.code)});
            ASSERT_FALSE(rs->IsEOF()) << c.code;
            EXPECT_EQ(rs->getValue(0).toText(), c.city) << c.code;
            EXPECT_EQ(rs->getValue(1).toText(), c.nickname) << c.code;
            EXPECT_EQ(rs->getValue(2).toText(), c.division) << c.code;
            EXPECT_EQ(rs->getValue(3).toText(), c.league) << c.code;
            // The club's home market, shared by two clubs of one city.
            auto region = core::session().customDb->OpenRecordset("SELECT RegionDesc FROM Regions WHERE RegionsID = ?",
                                                                  dao::dbOpenSnapshot, dao::dbReadOnly,
                                                                  {rs->getValue(4)});
            ASSERT_FALSE(region->IsEOF()) << c.code;
            EXPECT_EQ(region->getValue(0).toText(), c.region) << c.code;
        }
        // Every player with at-bats or outs and a fielding line in the
        // season, once, however many clubs he played for.
        auto hist = historical::openHistoricalDatabase(std::filesystem::path(core::process().homeFolder) /
                                                       historical::getHistoricalDbFileName());
        ASSERT_TRUE(hist);
        // UNION drops repeated ids, so a man who both batted and pitched counts once, and EXISTS
        // keeps several fielding rows from multiplying him.
        const auto expected = count(*hist,
                                    "SELECT COUNT(*) FROM (SELECT PlayerID FROM tbCorvaneBatters WHERE YearID = ? UNION "
                                    "SELECT PlayerID FROM tbCorvanePitchers WHERE YearID = ?) AS s WHERE EXISTS "
                                    "(SELECT 1 FROM Fielding f WHERE f.playerID = s.PlayerID AND f.yearID = ?)",
                                    {s.year, s.year, s.year});
        // Keeps the checks below from passing on empty tables, where a count of 0 would equal an
        // expected 0.
        EXPECT_GT(expected, 600);
        // The two counts work together: the distinct one catches missing players, the plain one
        // repeated rows. With 1000 expected and one man stored twice, the first still gives 1000
        // but the second 1001.
        EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT SpareTextField1) FROM Player WHERE SpareTextField1 <> ''"), expected);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> ''"), expected);
        // Each keeps the season his ratings were converted from.
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> '' AND LahmanYear = ?", {s.year}),
                  expected);
        // Each has his two batting lines; a pitcher his pitching lines too.
        EXPECT_EQ(count(db,
                        "SELECT COUNT(*) FROM Player p WHERE p.SpareTextField1 <> '' AND (SELECT COUNT(*) FROM "
                        "SplitControlStats s WHERE s.PlayerID = p.PlayerID AND s.Type = 1) <> 2"),
                  0);
        EXPECT_EQ(count(db,
                        "SELECT COUNT(*) FROM Player p WHERE p.SpareTextField1 <> '' AND p.PrimaryPos = 1 AND "
                        "(SELECT COUNT(*) FROM SplitControlStats s WHERE s.PlayerID = p.PlayerID AND s.Type = 2) "
                        "<> 2"),
                  0);
        // Converted ratings stay in their ranges.
        EXPECT_EQ(count(db,
                        "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> '' AND (Durability < 60 OR "
                        "Durability > 100 OR speed < 31 OR speed > 100 OR PrimaryPos < 1 OR PrimaryPos > 9)"),
                  0);
        // The query counts offenders, so 0 means that all pitchers conform. A NULL column makes
        // its comparison unknown and does not by itself count as an offence.
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> '' AND PrimaryPos = 1 AND "
                            "(range <> 60 OR Hands <> 61 OR arm < 65 OR arm > 75 OR PitcherClass < 1)"),
                  0);

        // The season again, every player a second time: timed; only the men
        // without a fielding line, never converted, count as new.
        const auto unfielded = count(*hist,
                                     "SELECT COUNT(*) FROM (SELECT PlayerID FROM tbCorvaneBatters WHERE YearID = ? "
                                     "UNION ALL SELECT PlayerID FROM tbCorvanePitchers WHERE YearID = ?) AS s WHERE NOT "
                                     "EXISTS (SELECT 1 FROM Fielding f WHERE f.playerID = s.PlayerID AND f.yearID = ?) "
                                     "AND EXISTS (SELECT 1 FROM Master m WHERE m.playerID = s.PlayerID)",
                                     {s.year, s.year, s.year});
        historical::ImportOptions again;
        again.reimportExisting = true;
        // The steady clock is not moved by changes of the system time, and only the import call
        // stands between the two readings.
        const auto t0 = std::chrono::steady_clock::now();
        const auto added = historical::importRealPlayersOfYear(*hist, nullptr, s.year, again);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::cout << "import of " << s.year << ": " << expected << " players in " << seconds << " s\n";
        // unfielded is built with UNION ALL, so a man listed as both batter and pitcher counts
        // twice there, unlike in expected; the import's result has to count him the same way.
        EXPECT_EQ(added, unfielded);
        // The second import adds rows beside the old ones: 1000 players become 2000 rows. The men
        // counted in added leave no row with this field filled.
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> ''"), 2 * expected);
        EXPECT_LT(seconds, 10.0);
    }

    // The rollover into 2020: the season's men not yet there, as amateurs.
    dao::Database& db = *core::session().assocDb;
    auto hist = historical::openHistoricalDatabase(std::filesystem::path(core::process().homeFolder) /
                                                   historical::getHistoricalDbFileName());
    // Distinct ids are needed because the repeated import left each 2019 player in two rows.
    const auto before = count(db, "SELECT COUNT(DISTINCT SpareTextField1) FROM Player WHERE SpareTextField1 <> ''");
    historical::ImportOptions rookies;
    rookies.amateur = true;
    rookies.seasonRollover = true;
    // Unattended play shows the import's status in the main window.
    std::vector<std::string> statuses;
    // This is a reference to the program's own hook, so assigning to it changes what the import
    // calls. The copy in shownBefore must be made before that.
    auto& setStatusText = core::lifecycleHooks().setStatusText;
    const auto shownBefore = setStatusText;
    setStatusText = [&](const std::string& text, bool) { statuses.push_back(text); };
    const auto added = historical::importRealPlayersOfYear(*hist, nullptr, 2020, rookies);
    // Restored ahead of the assertions, since a failed ASSERT leaves the test at once and the hook
    // would keep a reference to the destroyed statuses.
    setStatusText = shownBefore;
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Importing Year 2020 Rookies...");
    EXPECT_GT(added, 100);
    const auto after = count(db, "SELECT COUNT(DISTINCT SpareTextField1) FROM Player WHERE SpareTextField1 <> ''");
    EXPECT_GT(after, before);
    // added may exceed the number of new ids, as the import can count men for whom it stores no
    // row.
    EXPECT_LE(after - before, added);
    // With n new ids, the n highest PlayerIDs are taken as the newcomers: for a maximum of 5000
    // and n = 200, those above 4800. None of them may be a non-amateur. This relies on new rows
    // getting the highest ids.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> '' AND Amateur = 0 AND PlayerID > "
                        "(SELECT MAX(PlayerID) - ? FROM Player)",
                    {after - before}),
              0);
}

}  // namespace
}  // namespace corvane::bench
