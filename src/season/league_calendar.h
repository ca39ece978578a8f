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

namespace corvane::season {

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
// The current year and the first and last of the past seasons' results
// (0 and 0 without any), for the season choosers of the pages.
struct SeasonYears {
    std::int32_t current = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
};
SeasonYears seasonYears();
// What an option for the owner of a franchise says to a user who owns none.
inline constexpr const char* kOwnerOnlyText = "This option is only available if you own a franchise.";
bool showOwnerOnlyMessage();
corvane::core::Date getNextGameDate();
void processPlayoffGameResult(std::int32_t gameID);
bool wasDatabaseReopened();
void setDatabaseReopened(bool value);
void preparePostseasonRosters();

}  // namespace corvane::season
