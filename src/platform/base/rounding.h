// The two rounding rules of the program: converting to a whole number rounds
// halves to the even neighbour; number-format patterns round halves away from 0.
#pragma once

#include <cmath>
#include <cstdint>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace corvane {

inline double roundHalfEven(double x) {
    // Adding and taking away 1.5 * 2^52 rounds x to a whole number by the
    // default rounding mode, which sends halves to the even neighbour (strict
    // floating point keeps the pair) while the sum stays in [2^52, 2^53).
    // Far cheaper than nearbyint, a library call on the hot paths.
    constexpr double kShift = 0x1.8p52;
    if (!(std::fabs(x) < 0x1p51)) return std::nearbyint(x);  // large, infinite or NaN
    return std::copysign((x + kShift) - kShift, x);
}

// The whole-number forms: the converting instruction rounds by the same
// default mode in one step and gives the same indefinite value for what lies
// beyond the width (INT64_MIN, INT32_MIN) as converting the rounded double.
#if defined(__SSE2__) && defined(__x86_64__)
inline std::int64_t roundHalfEvenInt(double x) { return _mm_cvtsd_si64(_mm_set_sd(x)); }
inline std::int32_t roundHalfEvenInt32(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }
#else
inline std::int64_t roundHalfEvenInt(double x) { return static_cast<std::int64_t>(roundHalfEven(x)); }
inline std::int32_t roundHalfEvenInt32(double x) { return static_cast<std::int32_t>(roundHalfEven(x)); }
#endif

// A whole number as the program stores it (32 bits), halves to the even neighbour.
inline std::int32_t whole(double x) { return static_cast<std::int32_t>(roundHalfEvenInt(x)); }

// Rounds x to `decimals` places, halves away from zero.
inline double roundHalfAway(double x, int decimals = 0) {
    double p = std::pow(10.0, decimals);
    double y = x * p;
    // Guard against representation error such as 2.675 * 100 = 267.49999.
    double r = std::round(y + (y >= 0 ? 1e-9 : -1e-9));
    return r / p;
}

}  // namespace corvane
