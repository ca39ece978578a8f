// BENCHMARK STAND-IN, not the product's draft: deals a new association's free
// pool to the organisations, fills the major-league rosters, has the product
// build their lineups and pitching staffs and opens the regular season, so
// that a season can be simulated before the initial draft exists. The
// season's roster repairs are the computer general managers' own.
#pragma once

#include <cstdint>

namespace corvane::bench {

struct PoolDealOptions {
    // Rounds of the major-league draft taken in one fixed order (the rest
    // snake): the more, the wider the gap between the first and last clubs.
    std::int32_t straightRounds = 0;
    // The largest scouting error (standard deviation, in runs per 600 plate
    // appearances of worth) of a club; the clubs' errors run evenly from none
    // to this. Whole seasons (seeds 3, 5, 7 and 11) end with a spread of
    // winning percentages of about 0.087 in 2019 and 0.062 in 1968 at 150
    // (real leagues: 0.096 and 0.059); 60 gave about 0.06 in both, and the
    // straight rounds hardly move it.
    double judgementSpread = 150;
};

struct PoolDealResult {
    std::int32_t teams = 0;
    std::int32_t majorLeaguers = 0;
    std::int32_t minorLeaguers = 0;
    std::int32_t leftFree = 0;
};

// The open association must be in state 1 (ready for the initial draft).
PoolDealResult dealPoolToTeams(const PoolDealOptions& options = {});

}  // namespace corvane::bench
