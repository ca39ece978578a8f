// Keys of the manager's intentional-walk tables.
#pragma once

#include <cstdint>

namespace corvane::sim {

// The inning key of IBB_ADJUST_TABLE_5: half-innings (1 = top of the first)
// times 0.5, halves to even.
std::int32_t ibbInningKey(std::int32_t halfInnings);

}  // namespace corvane::sim
