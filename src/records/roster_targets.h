// How many pitchers and position players an organisation roster aims at,
// from the era's roster shape and the association's roster size. Both are
// fixed-point currency values (four decimals); callers convert them.
#pragma once

#include <cstdint>

namespace corvane::records {

// Position players of a 25-man roster in a season: 18 up to 1910, 17 to
// 1920, 16 to 1940, 15 from 1941; 0 for a year below 1.
std::int32_t eraPositionPlayersOf(std::int32_t year);

// (the era's position players per 25-man roster / 14, to four decimals) x
// (the roster size x 0.58, to a whole number): 31.0706 for a roster of 50
// from 1941 on.
double getTargetPositionPlayers();
// The roster size less the position players' target.
double getMaxPitchersDrafted();

}  // namespace corvane::records
