// The first few hundred games of a new association of 1980 (a fixed seed):
// its starters finish about as many games as the real ones did and its
// clubs use about as many pitchers a game. The one-inning closer is what
// takes a tiring starter out of a save situation in the ninth: a league of
// the late 1970s and the 1980s without him keeps those starters in.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

#include "core/app_context.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 1980;
constexpr std::int32_t kSeed = 3;
constexpr std::int32_t kGames = 400;

TEST(CloserSeason, StartersOf1980FinishAboutAsManyGamesAsTheRealOnes) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(kYear, kSeed);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    const auto [month, day] = dateOfGame(kGames);
    ASSERT_GT(month, 0);
    playRegularSeason(month, day);

    const LeagueRates rates = simulatedRates(*core::session().assocDb);
    // The 1980 major leagues (Teams.csv, Pitching.csv as season_bench reads
    // them); without closers whole seasons finished 1.7 times the complete
    // games, with them 0.9 at 1.09 of the pitchers a game.
    struct Band {
        const char* key;
        double real;
        double low;
        double high;
    } const bands[] = {
        {"CG_per_G", 0.2033, 0.6, 1.35},
        {"pitchers_per_team_game", 2.564, 0.85, 1.25},
        {"starter_IP_per_GS", 6.414, 0.9, 1.1},
    };
    LeagueRates real;
    for (const Band& b : bands) real[b.key] = b.real;
    std::cout << ratesTable(rates, real);
    for (const Band& b : bands) {
        SCOPED_TRACE(b.key);
        ASSERT_TRUE(rates.count(b.key));
        EXPECT_GE(rates.at(b.key), b.real * b.low);
        EXPECT_LE(rates.at(b.key), b.real * b.high);
    }
}

}  // namespace
}  // namespace corvane::bench
