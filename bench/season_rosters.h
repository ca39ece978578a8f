// The rosters of a benchmark's new association, made by the product: the
// initial draft with computer picks for every club, the computer teams'
// roster pass and the move to the regular season (spring training is not
// played). The season's roster repairs are the general managers' own.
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

}  // namespace corvane::bench
