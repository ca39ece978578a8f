// A calendar date (no time of day), stored and shown as ISO text, and the
// arithmetic on league dates.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/invariants.h"

namespace corvane::core {

struct Date {
    int year = 1899;  // the classic zero date, 1899-12-30
    int month = 12;
    int day = 30;

    auto operator<=>(const Date&) const = default;

    std::string toIso() const {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        return buf;
    }

    // "YYYY-MM-DD"; nothing for any other text or an impossible date.
    static std::optional<Date> fromIso(std::string_view s) {
        Date d;
        if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
        if (std::sscanf(std::string(s).c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day) != 3) return std::nullopt;
        if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
        return d;
    }

    static bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    static int daysInMonth(int year, int month) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        CORVANE_ASSERT(month >= 1 && month <= 12, "month " + std::to_string(month) + " of " + std::to_string(year));
        return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
    }
};

}  // namespace corvane::core

namespace corvane::core {

// Calendar arithmetic on league dates (days since 30 December 1899).
std::int32_t toDaySerial(const corvane::core::Date& date);
corvane::core::Date fromDaySerial(std::int32_t serial);
corvane::core::Date addDays(const corvane::core::Date& date, std::int32_t days);
// A date of the year from a month and a day taken from different games
// (the smallest or largest of each): a day past the month's end is the
// month's last day, so such a pair never makes a date that does not exist.
corvane::core::Date makeLeagueDate(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace corvane::core
