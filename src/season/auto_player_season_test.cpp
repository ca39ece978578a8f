// A long run of the auto-player between the fixture's two clubs: every game
// of a summer's schedule, with its rest days, keeps its books.
#include <gtest/gtest.h>

#include "core/random2.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::sim {
namespace {

using testing::GameBooks;
using testing::RecordingSink;

class AutoPlaySeasonTest : public testing::ScheduleTest {};

TEST_F(AutoPlaySeasonTest, ASummerOfGamesKeepsItsBooks) {
    // Six games a week from mid-June to the end of September.
    constexpr std::int32_t kGames = 96;
    replaceSchedule(kGames, 6);
    core::settings().userOptions.save_all_logs = kSaveAll;
    core::randomSource().seed(20050612);
    GameBooks books;
    auto sink = std::make_shared<RecordingSink>();
    autoPlay(sink, auto_PlayRestOfSeason);
    ASSERT_EQ(sink->gamesPlayed.size(), static_cast<std::size_t>(kGames));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), 0);
    books.expectBalanced(true);
    // Ordinary baseball: both clubs win games, and some go to extra innings.
    for (const std::int32_t team : {kHomeTeam, kVisTeam}) {
        EXPECT_GT(count("SELECT COUNT(*) FROM Games WHERE (HomeTeamID = ? AND HomeScore > VisScore) OR "
                        "(VisTeamID = ? AND VisScore > HomeScore)",
                        {team, team}),
                  kGames / 4);
    }
    EXPECT_GT(count("SELECT COUNT(*) FROM Games WHERE InningsPlayed > 9"), 0);
    EXPECT_EQ(core::worldInfo().getLong(core::winCurrentMonth), 9);
}

}  // namespace
}  // namespace corvane::sim
