// Short seasons of new fictional associations in other eras: each strikes
// out as the real major leagues of its year did. The generated players'
// strikeouts follow the era in steps (1947, 1986), so a season just past a
// step plays the era factor of the engine settings against them.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "core/app_context.h"
#include "core/association.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kSeed = 2;
constexpr std::int32_t kGames = 500;  // the first weeks of the schedule
// A sample of this size strikes out within two percent of its whole
// season; the band leaves room for the seasons' spread between seeds.
constexpr double kBand = 0.08;

struct Era {
    std::int32_t year;
    // The American and National Leagues' strikeouts a plate appearance
    // (the public databank, as season_bench reads it).
    double realStrikeouts;
};

TEST(EraSeason, AFictionalLeagueStrikesOutAsItsRealYear) {
    dao::testing::TempDir dir;
    for (const Era era : {Era{1950, 0.09916}, Era{1987, 0.15504}}) {
        SCOPED_TRACE(era.year);
        core::OwnContext context;
        ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, dir.file("home" + std::to_string(era.year)), kSeed));
        buildSeasonAssociation(era.year, kSeed);
        ASSERT_EQ(dealPoolToTeams().teams, 30);
        auto rs = core::session().assocDb->OpenRecordset(
            "SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 ORDER BY GamesID LIMIT 1 OFFSET ?",
            dao::dbOpenSnapshot, 0, {kGames - 1});
        ASSERT_FALSE(rs->IsEOF());
        const std::int32_t month = rs->getValue(0).toLong(), day = rs->getValue(1).toLong();
        rs->Close();
        EXPECT_GE(playRegularSeason(month, day).gamesPlayed, kGames);

        const LeagueRates rates = simulatedRates(*core::session().assocDb);
        std::cout << era.year << " strikeouts a plate appearance " << rates.at("SO_per_PA") << ", real "
                  << era.realStrikeouts << '\n';
        EXPECT_GT(rates.at("SO_per_PA"), era.realStrikeouts * (1 - kBand));
        EXPECT_LT(rates.at("SO_per_PA"), era.realStrikeouts * (1 + kBand));
        core::closeAssociation();
    }
}

}  // namespace
}  // namespace corvane::bench
