// Keys of the manager's intentional-walk tables.
#pragma once

#include <cstdint>

namespace corvane::sim {

// The inning key of IBB_ADJUST_TABLE_5: half-innings (1 = top of the first)
// times 0.5, halves to even. In whole numbers and inline, as the manager
// asks several times a plate appearance: the half rounded down, up by one
// when a half is left over and the half is odd.
inline std::int32_t ibbInningKey(std::int32_t halfInnings) {
    const std::int32_t half = halfInnings >> 1;
    return half + (halfInnings & half & 1);
}

}  // namespace corvane::sim
