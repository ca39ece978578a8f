// The program's one random source: uniform whole numbers for every random
// decision, normal deviates for generated traits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/random/uniform.h"

namespace corvane::core {

class CRandom2 {
public:
    // Seeded from the tick count, as at start-up.
    CRandom2() { seed(0); }
    explicit CRandom2(std::int32_t fixedSeed) { seed(fixedSeed); }

    // Uniform in lowest..highest; a highest below lowest gives lowest.
    std::int32_t randomInt(std::int32_t lowest, std::int32_t highest) {
        if (highest < lowest) highest = lowest;
        return uniform_.between(lowest, highest);
    }

    // A non-zero seed repeats its sequence; 0 seeds from the tick count.
    void seed(std::int32_t seed);

    // |sd * normal() + mean| rounded half to even: never negative.
    std::int32_t normalInt(double standardDeviation, double mean);

    // Standard normal deviate by the polar method; the second of each pair is
    // kept and returned by the next call. Drawn from a generator of its own
    // that nothing seeds, so the deviates repeat in every run.
    double normal();

private:
    random::UniformInt uniform_;
    random::UnitUniform unit_;
    bool sparePresent_ = false;
    double spare_ = 0;
};

// The program-wide instance (created on first use when start-up has not made it).
CRandom2& randomSource();

}  // namespace corvane::core

namespace modGlobals {

// Puts the values into random order (the same values, each once).
void shuffleArray(std::vector<std::int32_t>& values);
bool arrayContains(const std::vector<std::int32_t>& values, std::int32_t value);

}  // namespace modGlobals
