// Plays the regular season of the open association without pages: the
// auto-player with a sink that runs the end-of-day pass between game days
// and moves the league's date on, timing the games and the passes apart.
#pragma once

#include <cstdint>

namespace corvane::bench {

struct SeasonTimes {
    double games = 0;      // seconds in the auto-player, passes excluded
    double endOfDay = 0;   // seconds in the end-of-day passes
    std::int32_t gamesPlayed = 0;
    std::int32_t days = 0;
};

// Plays every open regular-season game, or only through month/day when given.
SeasonTimes playRegularSeason(std::int32_t throughMonth = 0, std::int32_t throughDay = 0);

}  // namespace corvane::bench
