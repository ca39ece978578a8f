// The program's one random source: uniform whole numbers for every random
// decision, normal deviates for generated traits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_context.h"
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

    // The whole state as text, and back: work that commits step by step
    // keeps it with its progress, so that a run resumed by another process
    // draws what the uninterrupted run would have drawn. A text that is no
    // saved state leaves the source as it is and answers false.
    std::string savedState() const;
    bool restoreState(const std::string& text);

private:
    random::UniformInt uniform_;
    random::UnitUniform unit_;
    bool sparePresent_ = false;
    double spare_ = 0;
};

namespace detail {
CRandom2& newRandomSource();
}  // namespace detail

// The program-wide instance (created on first use when start-up has not made
// it). Inline: every draw of the engine goes through it.
inline CRandom2& randomSource() {
    if (CRandom2* r = core::simulation().random.get()) return *r;
    return detail::newRandomSource();
}

}  // namespace corvane::core

namespace corvane::core {

// Puts the values into random order (the same values, each once).
void shuffleArray(std::vector<std::int32_t>& values);
bool arrayContains(const std::vector<std::int32_t>& values, std::int32_t value);

}  // namespace corvane::core
