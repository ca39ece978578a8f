// A whole replay of the 2019 season (its real clubs and players, a fixed
// seed): its books balance and it plays like the real year, the real
// figures read from the databank (the folder holding lahman/ is
// $CORVANE_DATA_DIR, or ../shared/data beside the source tree; the test
// skips without it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/app_context.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_books.h"
#include "season_rosters.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kSeed = 2;

std::string databank() {
    const char* env = std::getenv("CORVANE_DATA_DIR");
    const std::filesystem::path data = env && *env ? env : std::string(CORVANE_TEST_SOURCE_DIR) + "/../shared/data";
    return (data / "lahman").string();
}

// The program starts in this process as it does for a player: one season a
// binary, since the program's state is global.
TEST(ReplaySeason, BooksBalanceAndTheReplayPlaysLikeItsRealYear) {
    const std::string folder = databank();
    if (!std::filesystem::exists(folder + "/People.csv")) {
        GTEST_SKIP() << "no databank at " << folder << " (set CORVANE_DATA_DIR to the folder holding lahman/)";
    }
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildReplayAssociation(kYear, kSeed, folder);
    dealPoolToTeams();
    dao::Database& db = *core::session().assocDb;
    const SeasonBooks books(db);
    playRegularSeason(0, 0);
    for (const std::string& failure : books.check(db)) ADD_FAILURE() << failure;

    const SeasonTables tables = seasonTables(db, folder + "/Teams.csv", folder, kYear);
    std::cout << tables.text;
    ASSERT_TRUE(tables.real);
    LeagueRates sim = tables.sim, real = *tables.real;
    const LeagueRates spread = simulatedSpread(db);
    const auto realSpread = corvane::bench::realSpread(folder, kYear);
    ASSERT_TRUE(realSpread);
    sim["players_500_PA_per_club"] = spread.at("players_500_PA_per_club");
    real["players_500_PA_per_club"] = realSpread->at("players_500_PA_per_club");
    // Share of the real figure a season of one seed stays within: the
    // scoring and the home runs as the real year's, the running game and the
    // regulars' playing time near it.
    const struct {
        const char* key;
        double share;
    } bands[] = {
        {"R_per_G", 0.04},  {"HR_per_PA", 0.05}, {"AVG", 0.05},      {"OBP", 0.05},
        {"SLG", 0.05},      {"SB_per_G", 0.2},   {"players_500_PA_per_club", 0.2},
    };
    for (const auto& band : bands) {
        SCOPED_TRACE(band.key);
        ASSERT_TRUE(sim.count(band.key) && real.count(band.key));
        EXPECT_NEAR(sim.at(band.key) / real.at(band.key), 1.0, band.share);
    }
}

}  // namespace
}  // namespace corvane::bench
