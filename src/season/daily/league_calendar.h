// Where the association stands in its season and how it moves on: today's
// date and the next game's, the trading deadline, the end of the regular
// season and of the post-season, and the database-reopened flag.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"

namespace corvane {
class Variant;
}

namespace modGlobals {

// Slot of the association cache that holds today's date.
inline constexpr int kCurrentDateSlot = 9;

bool allGamesCompleted();
// The number at the start of the value's text (a point as the decimal
// separator), rounded half to even; 0 for Null or no number.
std::int32_t toLongVariant(const corvane::Variant& value);
// The league's current date; the flag has no effect.
corvane::core::Date getCurrentDate(bool unused = true);
bool isPastTradingDeadline();
void checkSeasonOver();
std::string buildSeasonSelect(bool seasonsOnly, bool withCurrentSeason, const std::string& id);
bool showOwnerOnlyMessage();
corvane::core::Date getNextGameDate();
void processPlayoffGameResult(std::int32_t gameID);
bool wasDatabaseReopened();
void setDatabaseReopened(bool value);
bool isPostseason();
void preparePostseasonRosters();

// Calendar arithmetic on league dates (days since 30 December 1899).
std::int32_t toDaySerial(const corvane::core::Date& date);
corvane::core::Date fromDaySerial(std::int32_t serial);
corvane::core::Date addDays(const corvane::core::Date& date, std::int32_t days);
// A date of the year from a month and a day taken from different games
// (the smallest or largest of each): a day past the month's end is the
// month's last day, so such a pair never makes a date that does not exist.
corvane::core::Date makeLeagueDate(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace modGlobals
