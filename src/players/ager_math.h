// Rounding of the ageing arithmetic (private to the ageing sources): every
// conversion to a whole number goes to the nearest, halves to even.
#pragma once

#include <cstdint>

#include "platform/base/rounding.h"
#include "sim/model/fixed_point.h"

namespace corvane::players::detail {

// Exactly on the ten-thousandths, without going through a double.
inline std::int32_t wholeOf(corvane::sim::Fixed4 f) {
    using corvane::sim::Fixed4;
    const std::int64_t raw = f.raw();
    std::int64_t q = raw / Fixed4::kScale;
    const std::int64_t r = raw % Fixed4::kScale;
    const std::int64_t twice = (r < 0 ? -r : r) * 2;
    if (twice > Fixed4::kScale || (twice == Fixed4::kScale && q % 2 != 0)) q += raw < 0 ? -1 : 1;
    return static_cast<std::int32_t>(q);
}

inline corvane::sim::Fixed4 fixedOf(std::int64_t n) {
    return corvane::sim::Fixed4::fromRaw(n * corvane::sim::Fixed4::kScale);
}

}  // namespace corvane::players::detail
