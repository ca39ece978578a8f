/*
 * Pins the edge cases of the helpers with tables of inputs and expected results. The key, clamp,
 * calendar and name checks need no database; the open-games check runs on a fixture and seeds its
 * own rows.
 */
#include "core/shell_helpers.h"

#include <gtest/gtest.h>

#include "core/tests/test_association.h"
#include "platform/dao/dao.h"

namespace {

TEST(ShellHelpers, KeyFiltersKeepDigitsAndBackspace) {
    struct Case {
        std::int16_t key;
        std::int16_t digits, decimal;
    };
    // The point is the one key here on which the two filters differ.
    const Case cases[] = {{'0', '0', '0'}, {'9', '9', '9'}, {8, 8, 8},  {'.', 0, '.'},
                          {'-', 0, 0},     {',', 0, 0},     {'a', 0, 0}, {'Z', 0, 0}};
    for (const auto& c : cases) {
        // Each filter writes through its reference, so each gets its own copy of the key.
        std::int16_t a = c.key, b = c.key;
        corvane::core::digitKeyFilter(a);
        corvane::core::decimalKeyFilter(b);
        EXPECT_EQ(a, c.digits) << c.key;
        EXPECT_EQ(b, c.decimal) << c.key;
    }
}

TEST(ShellHelpers, ClampPullsTheLeadingNumberIntoRange) {
    // The bounds are 1 to 99. Text in range keeps its spaces and trailing letters, "0.5" counts as
    // below 1 without rounding, and "1e3" is read with its exponent, as 1000.
    const std::pair<const char*, const char*> cases[] = {
        {"", "1"}, {"150", "99"}, {"0.5", "1"}, {"7", "7"}, {"abc", "1"}, {"12ab", "12ab"}, {" 3.25", " 3.25"},
        {"99", "99"}, {"100", "99"}, {"inf", "1"}, {"nan", "1"}, {"0x50", "1"}, {"1e3", "99"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(corvane::core::clampText(in, 1, 99), out) << in;
    EXPECT_EQ(corvane::core::clampText("150", 0, 100), "100");
}

TEST(ShellHelpers, CounterCalendarAndOutfieldNames) {
    EXPECT_EQ(corvane::core::wrapNext(5, 5), 1);
    EXPECT_EQ(corvane::core::wrapNext(0, 5), 1);
    EXPECT_EQ(corvane::core::wrapNext(4, 5), 5);
    // Century years are leap only when 400 divides them: 1900 is not, 2000 is.
    EXPECT_FALSE(corvane::core::isLeapYear(1900));
    EXPECT_TRUE(corvane::core::isLeapYear(2000));
    EXPECT_TRUE(corvane::core::isLeapYear(2004));
    EXPECT_FALSE(corvane::core::isLeapYear(2010));
    EXPECT_EQ(corvane::core::daysInMonth({2000, 2, 17}), 29);
    EXPECT_EQ(corvane::core::daysInMonth({1900, 2, 1}), 28);
    EXPECT_EQ(corvane::core::daysInMonth({2019, 9, 30}), 30);
    EXPECT_EQ(corvane::core::daysInMonth({2019, 12, 1}), 31);
    EXPECT_EQ(corvane::core::alignmentName(7), "Left");
    EXPECT_EQ(corvane::core::alignmentName(8), "Center");
    EXPECT_EQ(corvane::core::alignmentName(9), "Right");
    EXPECT_EQ(corvane::core::alignmentName(6), "");
}

using ShellHelpersDb = corvane::test::AssociationTest;

TEST_F(ShellHelpersDb, OpenGamesOfADayLeaveOutPlayedAndExhibitionRows) {
    db().Execute("DELETE FROM Games");
    // Completed holds -1 for true and 0 for false. May 1 is played, May 2 has only an exhibition
    // row, and May 3 has one open game beside a played one, which is enough.
    db().Execute("INSERT INTO Games (GameMonth, GameDay, Completed, GameType) VALUES (5, 1, -1, 0), (5, 2, 0, -1), "
                 "(5, 3, 0, 0), (5, 3, -1, 0)");
    EXPECT_FALSE(corvane::core::hasOpenGamesOnDate(5, 1));
    EXPECT_FALSE(corvane::core::hasOpenGamesOnDate(5, 2));
    EXPECT_TRUE(corvane::core::hasOpenGamesOnDate(5, 3));
    // Month and day of the open game swapped: this would come out true if the query bound them the
    // wrong way round.
    EXPECT_FALSE(corvane::core::hasOpenGamesOnDate(3, 5));
}

}  // namespace
