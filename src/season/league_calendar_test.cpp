/*
 * Checks the calendar functions, the reading of numbers from text, date arithmetic and the game
 * lookups, mostly against small hand-built schedules. The database tests add Games rows, set the
 * state where it matters and compare the dates, states or records that come back. Where rows
 * change after a date has been read, a new association cache or a write of the World's day comes
 * before the new date is expected. Lambdas over local flags stand in for services and hooks, so
 * that a test can turn a series from open to decided between two calls.
 */
#include "season/league_calendar.h"

#include <gtest/gtest.h>

#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "season/tests/daily_fixture.h"
#include "season/schedule_lookups.h"

namespace corvane::test {
namespace {

using corvane::core::Date;

class CalendarTest : public DailyTest {};

TEST_F(CalendarTest, CurrentDateFollowsTheScheduleAndStaysCached) {
    addGame(1, 4, 5, 1, 2, 0, true);
    addGame(2, 4, 6, 3, 4);
    addGame(3, 5, 1, 1, 2);
    addGame(4, 9, 30, 1, 2, 3, false);
    addGame(5, 6, 31, 1, 2, -1, false);  // cancelled: never the next game

    // Before the first draft: smallest month and smallest day, independently.
    setState(1);
    // No game is on April 1: the month comes from the April games and the day from game 3 on May
    // 1.
    EXPECT_EQ(season::getCurrentDate(), (Date{kYear, 4, 1}));

    setState(8);
    EXPECT_EQ(season::getCurrentDate(), (Date{kYear, 4, 6}));
    // Completing the game leaves the cached date until the World's day is written.
    exec("UPDATE Games SET Completed = -1 WHERE GamesID = 2");
    EXPECT_EQ(season::getCurrentDate(), (Date{kYear, 4, 6}));
    // Writing the World's day drops the cached date, so the next call reads the schedule again and
    // finds game 3, the earliest open one.
    core::worldInfo().WorldInfoData(corvane::core::winCurrentDay, corvane::Variant(7));
    EXPECT_EQ(season::getCurrentDate(), (Date{kYear, 5, 1}));

    // Everything played: the last game's day, not the largest month with
    // the largest day of another month.
    exec("UPDATE Games SET Completed = -1");
    // Game 3 moves to May 31 and game 4 to September 12. Taking the largest month and the largest
    // day separately would pair September with 31, so only a lookup of the last row gives the
    // 12th.
    exec("UPDATE Games SET GameDay = 31 WHERE GamesID = 3");
    exec("UPDATE Games SET GameDay = 12 WHERE GamesID = 4");
    core::createAssocCache();
    EXPECT_EQ(season::getCurrentDate(), (Date{kYear, 9, 12}));
}

TEST_F(CalendarTest, TradingDeadlineDayStillAllowsTrades) {
    // 162 scheduled games for team 1 give a deadline of July 31.
    for (int i = 1; i <= 162; ++i) addGame(i, 4 + (i - 1) / 30, 1 + (i - 1) % 28, i % 2 ? 1 : 2, i % 2 ? 2 : 1);
    // These two games of other teams make sure that both the deadline day and the day after it
    // have an open game to stand on.
    addGame(200, 7, 31, 3, 4);
    addGame(201, 8, 1, 3, 4);
    // Leaves July 31 as the earliest open day, so today equals the deadline and trading is still
    // allowed.
    exec("UPDATE Games SET Completed = -1 WHERE GameMonth < 7 OR (GameMonth = 7 AND GameDay < 31)");
    reloadWorld();
    EXPECT_FALSE(season::isPastTradingDeadline());
    exec("UPDATE Games SET Completed = -1 WHERE GameMonth = 7");
    // Today was cached as July 31 by the check above; without a new cache the completed July games
    // would not move it to August 1.
    core::createAssocCache();
    EXPECT_TRUE(season::isPastTradingDeadline());
}

TEST_F(CalendarTest, SeasonOverOnlyFromTheRegularSeasonWithNothingOpen) {
    struct Case {
        std::int32_t state;
        bool openGame;
        std::int32_t expected;
        bool openFirst = false;  // the open game in an earlier row than the completed ones
    } cases[] = {{8, false, 99}, {8, true, 8}, {10, false, 10}, {7, false, 7}, {8, true, 8, true}};
    for (const auto& c : cases) {
        exec("DELETE FROM Games");
        if (c.openFirst) addGame(3, 4, 1, 1, 2, 0, false);
        addGame(1, 4, 5, 1, 2, 0, true);
        if (c.openFirst) addGame(4, 4, 6, 1, 2, 0, true);
        if (c.openGame && !c.openFirst) addGame(2, 10, 1, 1, 2, -1, false);  // cancelled but not completed
        setState(c.state);
        season::checkSeasonOver();
        reloadWorld();
        EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), c.expected) << c.state << c.openGame;
    }
}

TEST_F(CalendarTest, PlayoffResultActsOnlyOnDecidedSeries) {
    // A rotation of 4 with 5 set aside makes the restoring visible: it must stay 4 while the
    // post-season runs and become 5 when it ends.
    exec("UPDATE Team SET RotationType = 4, PrevRotationSize = 5 WHERE TeamID IN (1, 2)");
    // The state has to lie within the play-off rounds, or the assertion on a decided series would
    // fail.
    setState(12);
    bool decided = false, complete = false;
    std::vector<std::pair<int, bool>> completed;
    auto& s = season::dailyCycleServices();
    s.isSeriesDecided = [&](std::int32_t) { return decided; };
    s.playoffGameCompleted = [&](std::int32_t id, bool all) { completed.emplace_back(id, all); };
    core::lifecycleHooks().isPostseasonComplete = [&] { return complete; };

    // Three games go through the three outcomes: 7 leaves its series open and reports nothing, 8
    // decides a series and reports false, 9 ends the post-season and reports true.
    season::processPlayoffGameResult(7);
    EXPECT_TRUE(completed.empty());
    decided = true;
    season::processPlayoffGameResult(8);
    EXPECT_EQ(completed.back(), std::make_pair(8, false));
    EXPECT_EQ(scalar("SELECT RotationType FROM Team WHERE TeamID = 1").toLong(), 4);
    complete = true;
    season::processPlayoffGameResult(9);
    EXPECT_EQ(completed.back(), std::make_pair(9, true));
    EXPECT_EQ(scalar("SELECT RotationType FROM Team WHERE TeamID = 1").toLong(), 5);
    EXPECT_EQ(scalar("SELECT SUM(PrevRotationSize) FROM Team").toLong(), 0);
    reloadWorld();
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), 99);
    // The lambda refers to a local variable of this test, so the hook is cleared before that
    // variable goes away.
    core::lifecycleHooks().isPostseasonComplete = nullptr;
}

TEST_F(CalendarTest, SeasonYearsSpanThePastSeasonsResults) {
    const auto none = season::seasonYears();
    EXPECT_EQ(std::vector<std::int32_t>({none.current, none.first, none.last}),
              std::vector<std::int32_t>({kYear, 0, 0}));
    // The years are inserted out of order and 2004 twice, so the expected span of 2003 to 2004
    // rests on the smallest and largest value, not on the order or number of rows.
    exec("INSERT INTO SeasonResults (TeamID, YearNumber) VALUES (1, 2004), (1, 2003), (2, 2004)");
    const auto two = season::seasonYears();
    EXPECT_EQ(std::vector<std::int32_t>({two.current, two.first, two.last}),
              std::vector<std::int32_t>({kYear, 2003, 2004}));
}

TEST(ToLongVariant, ReadsTheLeadingNumberRoundedHalfToEven) {
    struct Case {
        corvane::Variant in;
        std::int32_t out;
    } cases[] = {{corvane::Variant(corvane::NullValue{}), 0}, {corvane::Variant(2.5), 2}, {corvane::Variant(3.5), 4},
                 {corvane::Variant("  12.5abc"), 12}, {corvane::Variant("-7.6"), -8}, {corvane::Variant("x1"), 0},
                 {corvane::Variant(""), 0}};
    // The pair 2.5 to 2 and 3.5 to 4 tells half-to-even from half-up, which would give 3 and 4.
    for (const auto& c : cases) EXPECT_EQ(season::toLongVariant(c.in), c.out) << c.in.toText();
}

TEST(DaySerial, RoundTripsAndKnownValues) {
    // Day 0 is December 30, 1899, so January 1, 1900 is day 2; 31 days of January and 28 of
    // February then bring March 1 to 61.
    EXPECT_EQ(core::toDaySerial(Date{1899, 12, 30}), 0);
    EXPECT_EQ(core::toDaySerial(Date{1900, 3, 1}), 61);  // no 29 February 1900
    EXPECT_EQ(core::addDays(Date{2004, 2, 28}, 1), (Date{2004, 2, 29}));
    EXPECT_EQ(core::addDays(Date{2005, 3, 1}, -1), (Date{2005, 2, 28}));
    // September has 30 days, so a day of 31 is brought back to the month's last day instead of
    // running into October.
    EXPECT_EQ(core::makeLeagueDate(2005, 9, 31), (Date{2005, 9, 30}));
}

class LookupTest : public DailyTest {};

TEST_F(LookupTest, GameTypesAndLastRegularSeasonGame) {
    EXPECT_EQ(season::getLastRegularSeasonGameID(), 0);
    addGame(1, 4, 5, 1, 2, 0, true);
    addGame(2, 4, 6, 1, 2, 0, false);
    addGame(3, 10, 1, 1, 2, 5, true);
    addGame(4, 10, 2, 1, 2, -1, false);
    EXPECT_FALSE(season::getGameType(1));
    EXPECT_TRUE(season::getGameType(3));
    EXPECT_FALSE(season::getGameType(4));
    // An id without a row raises an error; it does not read as a regular-season game.
    EXPECT_NE(errorOf([] { season::getGameType(99); }), 0);
    // Only game 1 qualifies: game 2 is still open, game 3 is a play-off game and game 4 is
    // cancelled.
    EXPECT_EQ(season::getLastRegularSeasonGameID(), 1);
}

TEST_F(LookupTest, LastTenCountsTiesAsLossesAndPlayoffGames) {
    EXPECT_EQ(season::getLastTenRecord(1), "0-0");
    addGame(1, 4, 1, 1, 2, 0, true, 5, 3);   // win at home
    addGame(2, 4, 2, 2, 1, 0, true, 2, 4);   // win away
    addGame(3, 4, 3, 1, 2, 0, true, 3, 3);   // tie: a loss
    addGame(4, 4, 4, 2, 1, 0, true, 6, 1);   // loss
    addGame(5, 4, 5, 1, 2, 0, false, 9, 0);  // not played
    EXPECT_EQ(season::getLastTenRecord(1), "2-2");
    for (int i = 6; i <= 14; ++i) addGame(i, 10, i, 1, 3, 3, true, 1, 0);  // nine play-off wins
    // The ten latest: nine play-off wins and the loss of game 4.
    EXPECT_EQ(season::getLastTenRecord(1), "9-1");
    addGame(15, 10, 20, 1, 3, 3, true, 0, 2);
    addGame(16, 10, 21, 3, 1, 3, true, 2, 0);
    // Two play-off losses push games 4 and 6 out of the ten latest, leaving games 7 to 14 as eight
    // wins and games 15 and 16 as two losses.
    EXPECT_EQ(season::getLastTenRecord(1), "8-2");
}

TEST_F(LookupTest, RecentGameRange) {
    // Games on April 5, 6, 8 and 20; today is April 20, not yet played.
    addGame(1, 4, 5, 1, 2, 0, true);
    addGame(2, 4, 6, 1, 2, 0, true);
    addGame(3, 4, 8, 1, 2, 0, true);
    addGame(4, 4, 8, 3, 4, 0, true);
    addGame(5, 4, 20, 1, 2, 0, false);
    addGame(6, 4, 21, 1, 2, 0, false);
    // Game g gets the box rows 2g - 1 and 2g, so games 2 to 4 span boxes 3 to 8. The range must
    // start at a game's first box and end at its second.
    for (int g = 1; g <= 4; ++g) exec("INSERT INTO BoxMaster (BoxID, GameID) VALUES (?, ?), (?, ?)", {2 * g - 1, g, 2 * g, g});
    struct Case {
        std::int32_t days;
        std::int32_t first, last, firstBox, lastBox;
    } cases[] = {
        {30, 1, 4, 1, 8},  // before the first game: the schedule's first
        {13, 2, 4, 3, 8},  // April 7, an off day: the nearest earlier game day
        {12, 3, 4, 5, 8},  // April 8
    };
    for (const auto& c : cases) {
        std::int32_t first = 0, last = 0, fb = 0, lb = 0;
        season::getRecentGameRange(c.days, first, last, fb, lb);
        EXPECT_EQ(first, c.first) << c.days;
        EXPECT_EQ(last, c.last) << c.days;
        EXPECT_EQ(fb, c.firstBox) << c.days;
        EXPECT_EQ(lb, c.lastBox) << c.days;
    }
    // Nothing completed back to March 31: the outputs keep their values.
    exec("UPDATE Games SET Completed = 0");
    core::createAssocCache();
    // The last three start at different negative numbers, so that a write to one of them, or a
    // mix-up between them, would show. The first game is still set, from 0 to 1.
    std::int32_t first = 0, last = -5, fb = -6, lb = -7;
    season::getRecentGameRange(7, first, last, fb, lb);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, -5);
    EXPECT_EQ(fb, -6);
    EXPECT_EQ(lb, -7);
}

}  // namespace
}  // namespace corvane::test
