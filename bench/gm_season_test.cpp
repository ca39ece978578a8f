// The first weeks of a season of 30 computer-run clubs under their general
// managers: every club is whole after every day (roster of the association's
// size, 25 major leaguers, complete lineups, a valid staff), no club trades
// more than the limit, and injured players go on the disabled list.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "gm_season.h"
#include "headless_season.h"
#include "platform/dao/dao_test_support.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kSeed = 5;

TEST(GeneralManagers, EveryClubIsWholeAfterEveryDay) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(kYear, kSeed);
    dealRosters();
    // What the roster pass leaves wrong is shown; the general managers'
    // first turn must mend it, and from then on every day's end is checked.
    for (const std::string& wrong : invalidClubs()) std::cout << "after the roster pass: " << wrong << "\n";

    std::vector<std::string> failures;
    std::int32_t days = 0;
    const SeasonTimes season = playRegularSeason(5, 10, [&] {
        ++days;
        for (const std::string& wrong : invalidClubs()) failures.push_back("day " + std::to_string(days) + " " + wrong);
    });
    EXPECT_GT(season.gamesPlayed, 400);
    EXPECT_GT(days, 30);
    for (std::size_t i = 0; i < failures.size() && i < 10; ++i) ADD_FAILURE() << failures[i];

    const SeasonMoves moves = countSeasonMoves();
    std::cout << movesTable(moves);
    EXPECT_LE(moves.mostTradesOfAClub, 5);
    EXPECT_GT(moves.placedOnDL, 0);
    EXPECT_GT(moves.activated, 0);
    EXPECT_GT(moves.calledUp, 0);
}

}  // namespace
}  // namespace corvane::bench
