// One game played from the schedule on the fixture's two clubs: the day's
// end comes through the sink with the day's last game only, and the rest up
// to the next game date follows it, each step struck off the pending day's
// end.
#include <gtest/gtest.h>

#include <optional>

#include "core/day_end_pending.h"
#include "core/world_info.h"
#include "orchestration/schedule_play.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::orchestration {
namespace {

using corvane::core::Date;
using corvane::sim::testing::RecordingSink;

// Moves the date and strikes the day's end off as the schedule page's pass does.
class DayEndSink : public RecordingSink {
public:
    std::vector<bool> fromSingleGame;
    void DayComplete(bool single, std::int32_t month, std::int32_t day, bool& stop) override {
        fromSingleGame.push_back(single);
        calls.push_back("day " + date(month, day));
        core::strikeDayEndStep(core::DayEndStep::End);
        core::moveDateAfterDayEnd(month, day);
        stop = false;
    }
};

class ScheduledGameTest : public sim::testing::ScheduleTest {
protected:
    std::optional<Date> play(const std::shared_ptr<DayEndSink>& sink, std::int32_t gameID, const Date& day) {
        return playOneScheduledGame(gameID, day, day, sink, nullptr, 0);
    }
    bool completed(std::int32_t gameID) {
        return count("SELECT COUNT(*) FROM Games WHERE GamesID = ? AND Completed", {gameID}) == 1;
    }
};

TEST_F(ScheduledGameTest, TheDaysLastGameEndsTheDayAndRestsUpToTheNextGameDate) {
    const Date june12{kGameDate.year, 6, 12};
    auto sink = std::make_shared<DayEndSink>();
    // Game 4 is still open on June 12: no day's end yet.
    EXPECT_EQ(play(sink, 1, june12), std::nullopt);
    EXPECT_TRUE(completed(1));
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_FALSE(core::pendingDayEnd());

    // The day's last game: its end through the sink, with the date moved to
    // the day after, then the rest; nothing of the day's end is left pending.
    const auto next = play(sink, 4, june12);
    EXPECT_TRUE(completed(4));
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (Date{kGameDate.year, 6, 13}));
    EXPECT_EQ(sink->calls, std::vector<std::string>{"day 6/13"});
    EXPECT_EQ(sink->fromSingleGame, std::vector<bool>{true});
    EXPECT_FALSE(core::pendingDayEnd());
    EXPECT_EQ(core::worldInfo().getLong(core::winCurrentDay), 13);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ScheduledGameTest, TheNextScheduleDateStaysOnTheLastDayPlayedOnceNoGameIsLeft) {
    exec("DELETE FROM Games WHERE GamesID <> ?", {kGameID});
    const Date june12{kGameDate.year, 6, 12};
    auto sink = std::make_shared<DayEndSink>();
    EXPECT_FALSE(noGameLeft());
    // The season's last game ends its day too; the schedule then stays on it.
    EXPECT_EQ(play(sink, kGameID, june12), june12);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"day 6/13"});
    EXPECT_TRUE(noGameLeft());
    EXPECT_EQ(nextScheduleDate(), june12);
}

}  // namespace
}  // namespace corvane::orchestration
