// The first few hundred games of new fictional associations of other eras
// (a fixed seed): their starters go about as long and finish about as many
// games as the real ones did, their clubs use about as many pitchers a game,
// and they strike out as the real major leagues of their year. The generated
// players' strikeouts follow the era in steps (1947, 1986), so a season just
// past a step plays the era factor of the engine settings against them.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/association.h"
#include "headless_season.h"
#include "league_rates.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kSeed = 3;
constexpr std::int32_t kGames = 400;

// A rate's real figure (the season's major leagues, Teams.csv and
// Pitching.csv as season_bench reads them) and its band as shares of it.
struct Band {
    const char* key;
    double real;
    double low;
    double high;
};

void expectFirstGamesWithin(std::int32_t year, const std::vector<Band>& bands) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(year, kSeed);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    const auto [month, day] = dateOfGame(kGames);
    ASSERT_GT(month, 0);
    playRegularSeason(month, day);

    const LeagueRates rates = simulatedRates(*core::session().assocDb);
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

// A tiring starter in a save situation of the ninth comes out only for a
// closer: without closers whole seasons of 1980 finished 1.7 times the
// complete games, with them 0.9 at 1.09 of the pitchers a game.
TEST(EraSeason, StartersOf1980FinishAboutAsManyGamesAsTheRealOnes) {
    expectFirstGamesWithin(1980, {{"CG_per_G", 0.2033, 0.6, 1.35},
                                  {"pitchers_per_team_game", 2.564, 0.85, 1.25},
                                  {"starter_IP_per_GS", 6.414, 0.9, 1.1}});
}

// Starters of the long-outing seasons after the complete game went out of
// use: whole seasons of 1987 at the one floor of the modern game went 0.88
// of the innings a start with 1.25 of the pitchers a game.
TEST(EraSeason, StartersOf1987GoAboutAsLongAsTheRealOnes) {
    expectFirstGamesWithin(1987, {{"starter_IP_per_GS", 6.140, 0.93, 1.07},
                                  {"pitchers_per_team_game", 2.888, 0.85, 1.2},
                                  {"CG_per_G", 0.1333, 0.6, 1.5}});
}

constexpr std::int32_t kStrikeoutSeed = 2;
constexpr std::int32_t kStrikeoutGames = 500;  // the first weeks of the schedule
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
        ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, dir.file("home" + std::to_string(era.year)), kStrikeoutSeed));
        buildSeasonAssociation(era.year, kStrikeoutSeed);
        ASSERT_EQ(dealPoolToTeams().teams, 30);
        const auto [month, day] = dateOfGame(kStrikeoutGames);
        ASSERT_GT(month, 0);
        EXPECT_GE(playRegularSeason(month, day).gamesPlayed, kStrikeoutGames);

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
