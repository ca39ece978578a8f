/*
 * Converts between civil dates and day numbers, and builds valid dates from loose month and day
 * values. Both directions count days from 1970-01-01 and then shift by the serial of 1899-12-30,
 * so adding days is a trip to a serial and back that crosses months and leap years by itself.
 */
#include "core/date.h"

#include <algorithm>

#include "platform/base/invariants.h"

namespace corvane::core {

using corvane::core::Date;

namespace {

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t civilDays(std::int64_t y, unsigned m, unsigned d) {
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: y = -1 gives era -1 and
    // yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Date civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing: for the last day of an era, 146096,
    // plain division by 365 would give 400, this gives 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// 1899-12-30, day 0 of league dates.
const std::int64_t kSerialEpoch = civilDays(1899, 12, 30);

}  // namespace

std::int32_t toDaySerial(const Date& date) {
    // The arithmetic takes any triple: an impossible date would count on from the month's end.
    CORVANE_ASSERT(date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                       date.day <= Date::daysInMonth(date.year, date.month),
                   "the date " + date.toIso());
    // 1899-12-31 gives 1 and 1900-01-01 gives 2; earlier dates than the epoch come out negative.
    return static_cast<std::int32_t>(civilDays(date.year, static_cast<unsigned>(date.month),
                                               static_cast<unsigned>(date.day)) -
                                     kSerialEpoch);
}

Date fromDaySerial(std::int32_t serial) { return civilFromDays(kSerialEpoch + serial); }

Date addDays(const Date& date, std::int32_t days) { return fromDaySerial(toDaySerial(date) + days); }

Date makeLeagueDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The month is clamped first because daysInMonth asserts 1 to 12. Month 2, day 31 of 2023
    // becomes 28 February.
    const int m = std::clamp(month, 1, 12);
    const int d = std::clamp(day, 1, Date::daysInMonth(year, m));
    return Date{year, m, d};
}

}  // namespace corvane::core
