// The start of a season: returning the season data to it (the
// user's reset in the same year, the rollover in the next one: the league and
// its schedule stay, what the games produced goes) and preparing the players.
#pragma once

#include <cstdint>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::core {

// Zeroes every player's season statistics and deletes the plate-appearance
// rows and the current season's accumulated lines.
void resetStatistics();

// sameSeason keeps the current year (the reset command), otherwise the year
// moves on by one (the rollover). Whoever offers the reset asks first.
void resetAssociationToSeasonStart(bool sameSeason);

// Shortens every injury by the days from last season's last game to this
// season's first.
void healOffSeasonInjuries();

// Days from one date to another (negative when the second lies earlier).
std::int32_t daysBetween(std::int32_t year1, std::int32_t month1, std::int32_t day1, std::int32_t year2,
                         std::int32_t month2, std::int32_t day2);

// Before the spring training of every season after the first: players grow
// older and develop, then are ranked and evaluated again.
void prepareForNewSeason(corvane::core::IProgessInfo* progress);

}  // namespace corvane::core
