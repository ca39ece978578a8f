// The calendar's cells and the page's month arithmetic; the probable
// starters of the day's games on the records fixture.
#include <gtest/gtest.h>

#include "records/tests/records_fixture.h"
#include "ui/schedule/schedule_page.h"

namespace corvane::ui {
namespace {

using corvane::core::Date;

// Each case gives a month and the cells its first and last day must fall in, and the loop then
// checks the whole grid, so a stray number before or after the month fails too.
TEST(ScheduleCalendar, MonthsFillTheirCellsFromTheWeekdayOfTheFirst) {
    struct Case {
        const char* name;
        int year, month;
        // Cells count from 1 here, while the array starts at 0. August 2015 begins on a Saturday,
        // cell 7, and its 31 days end in cell 7 + 31 - 1 = 37.
        int firstCell, lastCell;
    };
    const Case cases[] = {
        {"28-day February from a Sunday", 2015, 2, 1, 28},
        {"31-day month from a Saturday", 2015, 8, 7, 37},
        {"leap February from a Saturday", 2020, 2, 7, 35},
        {"30-day month from a Monday", 2019, 4, 2, 31},
        {"31-day month from a Friday ends in the last row", 2019, 3, 6, 36},
    };
    for (const auto& c : cases) {
        const auto cells = calendarCells(c.year, c.month);
        for (int i = 1; i <= 42; ++i) {
            // With firstCell 7 and lastCell 37, cell 7 expects 7 - 7 + 1 = 1, cell 37 expects 31,
            // and cells 6 and 38 expect 0.
            const int expected = i < c.firstCell || i > c.lastCell ? 0 : i - c.firstCell + 1;
            EXPECT_EQ(cells[static_cast<std::size_t>(i - 1)], expected) << c.name << ", cell " << i;
        }
    }
}

TEST(ScheduleCalendar, MonthMovesKeepTheDayOrTakeTheLastOfAShorterMonth) {
    struct Case {
        Date from;
        int months;
        Date to;
    };
    // The rows cover the clamp to 28 or 29 February, a step back from a longer month, and the turn
    // of the year in both directions.
    const Case cases[] = {
        {{2019, 1, 31}, 1, {2019, 2, 28}}, {{2020, 1, 31}, 1, {2020, 2, 29}}, {{2019, 3, 31}, -1, {2019, 2, 28}},
        {{2019, 12, 15}, 1, {2020, 1, 15}}, {{2019, 1, 10}, -1, {2018, 12, 10}}, {{2019, 4, 20}, 1, {2019, 5, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addMonth(c.from, c.months), c.to) << c.from.toIso() << " " << c.months;
    }
}

// The last date lies before day zero, where a plain C++ remainder of a negative day number would
// be negative and leave the range 1 to 7.
TEST(ScheduleCalendar, WeekdaysCountFromSunday) {
    EXPECT_EQ(weekdayOf(Date{2019, 4, 21}), 1);  // a Sunday
    EXPECT_EQ(weekdayOf(Date{2019, 4, 27}), 7);
    EXPECT_EQ(weekdayOf(Date{1899, 12, 30}), 7);
    EXPECT_EQ(weekdayOf(Date{1899, 12, 29}), 6);  // before the zero date
}

class ScheduleStartersTest : public corvane::test::RecordsTest {};

// A club's probable starter is the pitcher of his rotation slot on the major
// league staff, with his row in the players' table.
TEST_F(ScheduleStartersTest, TheSlotsStarterIsAMajorLeaguePitcherWithAPlayerRow) {
    struct Case {
        const char* name;
        std::int32_t player, level;
        bool named;
    };
    const Case cases[] = {
        {"the club's starter", 1, 2, true},
        {"a minor-league starter in the slot", 1, 1, false},
        {"a role left by a player no longer in the file", 99, 2, false},
    };
    for (const auto& c : cases) {
        // The table is emptied for each case, so the row inserted next is the only role the lookup
        // can find.
        exec("DELETE FROM PitchingStaffRoles");
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (1, ?, ?, 1, 1)",
             {c.player, c.level});
        // The handler derives from enable_shared_from_this, which needs a shared_ptr as owner, so
        // it is not built on the stack.
        auto page = std::make_shared<CScheduleHTMLHandler>();
        page->openTables();
        // The texts and the ID start with marker values. A case without a starter must leave "as
        // before" and -1 untouched, while the team's text is filled in every case.
        std::string team, starter = "as before", weight;
        std::int32_t starterID = -1;
        ASSERT_NO_THROW(page->getTeamAndProbableStarter(1, 1, team, starter, 0, starterID, weight)) << c.name;
        EXPECT_NE(team.find("Anglers"), std::string::npos) << c.name << ": " << team;
        EXPECT_EQ(starterID, c.named ? c.player : -1) << c.name;
        EXPECT_EQ(starter.find("Ace") != std::string::npos, c.named) << c.name << ": " << starter;
        if (!c.named) {
            EXPECT_EQ(starter, "as before") << c.name;
        }
        page->closeTables();
    }
}

}  // namespace
}  // namespace corvane::ui
