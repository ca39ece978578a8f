#include "core/random2.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/globals.h"
#include "platform/base/rounding.h"

namespace corvane::core {

void CRandom2::seed(std::int32_t seed) {
    if (seed == 0) {
        // The tick count: milliseconds of the monotonic clock (time since boot).
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
        seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
    }
    uniform_.init(seed);
}

double CRandom2::normal() {
    if (sparePresent_) {
        sparePresent_ = false;
        return spare_;
    }
    double x, y, s;
    do {
        const double p = unit_.next();
        const double q = unit_.next();
        x = 2 * p - 1;
        y = 2 * q - 1;
        s = x * x + y * y;
    } while (s > 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    spare_ = x * f;
    sparePresent_ = true;
    return y * f;
}

std::int32_t CRandom2::normalInt(double standardDeviation, double mean) {
    return static_cast<std::int32_t>(roundHalfEven(std::fabs(standardDeviation * normal() + mean)));
}

CRandom2& detail::newRandomSource() {
    auto& r = modGlobals::g().random;
    r = std::make_shared<CRandom2>();
    return *r;
}

}  // namespace corvane::core

namespace modGlobals {

// Fisher-Yates: a permutation for any contents (the rejection method it
// replaces never ends on a zero or a repeated value).
void shuffleArray(std::vector<std::int32_t>& values) {
    auto& rng = corvane::core::randomSource();
    const auto n = static_cast<std::int32_t>(values.size());
    for (std::int32_t i = n - 1; i > 0; --i) {
        std::swap(values[i], values[rng.randomInt(0, i)]);
    }
}

bool arrayContains(const std::vector<std::int32_t>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace modGlobals
