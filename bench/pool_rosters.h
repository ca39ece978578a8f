// BENCHMARK STAND-IN, not the product's draft: deals a new association's free
// pool to the organisations, fills the major-league rosters, writes lineups
// and pitching staffs and opens the regular season, so that a season can be
// simulated before the initial draft and roster finalisation exist. Also
// installs stand-in lineup rebuild and roster repair hooks for the season.
#pragma once

#include <cstdint>

namespace corvane::bench {

struct PoolDealOptions {
    // Rounds of the major-league draft taken in one fixed order (the rest
    // snake): the more, the wider the gap between the first and last clubs.
    std::int32_t straightRounds = 0;
    // The largest scouting error (standard deviation, in runs per 600 plate
    // appearances of worth) of a club; the clubs' errors run evenly from none
    // to this. 60 leaves the best club about 25 runs a man above the worst
    // and a spread of winning percentages of about 0.06 (real leagues: 0.058
    // in 1968, 0.096 in 2019, league standings).
    double judgementSpread = 60;
};

struct PoolDealResult {
    std::int32_t teams = 0;
    std::int32_t majorLeaguers = 0;
    std::int32_t minorLeaguers = 0;
    std::int32_t leftFree = 0;
};

// The open association must be in state 1 (ready for the initial draft).
PoolDealResult dealPoolToTeams(const PoolDealOptions& options = {});

// The team-state, daily-cycle and life-cycle hooks of the roster subsystem,
// answered by this stand-in (lineups from the healthy major leaguers; a
// disabled major leaguer swapped for the best fitting minor leaguer).
void installRosterStandIns();

}  // namespace corvane::bench
