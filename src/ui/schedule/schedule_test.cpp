// The calendar's cells and the page's month arithmetic.
#include <gtest/gtest.h>

#include "ui/schedule/schedule_page.h"

namespace corvane::ui {
namespace {

using corvane::core::Date;

TEST(ScheduleCalendar, MonthsFillTheirCellsFromTheWeekdayOfTheFirst) {
    struct Case {
        const char* name;
        int year, month;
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
    const Case cases[] = {
        {{2019, 1, 31}, 1, {2019, 2, 28}}, {{2020, 1, 31}, 1, {2020, 2, 29}}, {{2019, 3, 31}, -1, {2019, 2, 28}},
        {{2019, 12, 15}, 1, {2020, 1, 15}}, {{2019, 1, 10}, -1, {2018, 12, 10}}, {{2019, 4, 20}, 1, {2019, 5, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addMonth(c.from, c.months), c.to) << c.from.toIso() << " " << c.months;
    }
}

TEST(ScheduleCalendar, WeekdaysCountFromSunday) {
    EXPECT_EQ(weekdayOf(Date{2019, 4, 21}), 1);  // a Sunday
    EXPECT_EQ(weekdayOf(Date{2019, 4, 27}), 7);
    EXPECT_EQ(weekdayOf(Date{1899, 12, 30}), 7);
    EXPECT_EQ(weekdayOf(Date{1899, 12, 29}), 6);  // before the zero date
}

}  // namespace
}  // namespace corvane::ui
