// The salary a player asks for each contract length, as the association
// builder computes it.
#pragma once

#include <array>
#include <cstdint>

#include "league/player_pool.h"

namespace corvane::league {

struct CPlayerPool::SalaryRequests {
    // The Player table holds requests for contracts of 1 to 7 years.
    static constexpr std::int32_t kMostYears = 7;
    // amount[j] for a contract of j years (slot 0 unused); years is how many
    // are filled (MAX_YEAR_DEAL).
    std::array<std::int32_t, kMostYears + 1> amount{};
    std::int32_t years = 0;
};

}  // namespace corvane::league
