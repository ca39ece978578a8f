// The rosters of a benchmark's new association, made by the product: the
// initial draft with computer picks for every club, the computer teams'
// roster pass and the move to the regular season (spring training is not
// played). Also installs a stand-in for the general manager's in-season
// roster repair until the general managers exist.
#pragma once

#include <cstdint>

namespace corvane::bench {

struct PoolDealOptions {};

struct PoolDealResult {
    std::int32_t teams = 0;
    std::int32_t majorLeaguers = 0;
    std::int32_t minorLeaguers = 0;
    std::int32_t leftFree = 0;
    double draftSeconds = 0;
    double rosterPassSeconds = 0;
};

// The open association must be in state 1 (ready for the initial draft).
PoolDealResult dealPoolToTeams(const PoolDealOptions& options = {});

// The general manager's roster repair, answered by a stand-in (a disabled
// major leaguer swapped for the best fitting minor leaguer, then the
// product's lineup rebuild).
void installRosterStandIns();

}  // namespace corvane::bench
