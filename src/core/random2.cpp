/*
 * Draws whole numbers and normal deviates from two separate generators, and shuffles lists with
 * the first. Seeding reaches the uniform generator alone; the normal one runs on from its own
 * start, with one deviate kept between calls. Saving and restoring therefore has to carry both
 * generators and the kept deviate. The shuffle draws from the shared source, which is made on
 * first use.
 */
#include "core/random2.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>

#include "core/app_context.h"
#include "platform/base/rounding.h"
#include "platform/base/invariants.h"

namespace corvane::core {

void CRandom2::seed(std::int32_t seed) {
    if (seed == 0) {
        // The tick count: milliseconds of the monotonic clock (time since boot).
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
        // Keeps the low 32 bits of the count, so the seed may come out negative and repeats after
        // about 49.7 days of clock time.
        seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
    }
    // Leaves unit_ and the kept deviate alone, so reseeding does not restart normal().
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
        // Accepts points inside the unit circle only. A zero s must be drawn again too, since the
        // logarithm and the division below would fail on it. With x = y = 0.5, s is 0.5 and f
        // about 1.665, so both deviates are about 0.833.
        s = x * x + y * y;
    } while (s > 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    spare_ = x * f;
    sparePresent_ = true;
    return y * f;
}

std::string CRandom2::savedState() const {
    // Both generators, then the kept deviate (its bits: exact).
    std::string text;
    const auto word = [&](std::uint64_t w) {
        // A 64-bit word takes at most 16 hex digits, so the conversion always fits; no terminator
        // is written, and the append goes by the end pointer.
        char buf[17];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, w, 16);
        (void)ec;
        if (!text.empty()) text += ' ';
        text.append(buf, end);
    };
    // The order of the ten words is the format: four uniform, four unit, the flag, the deviate.
    // restoreState() reads them by position.
    for (const auto w : uniform_.generator().state()) word(w);
    for (const auto w : unit_.generator().state()) word(w);
    word(sparePresent_ ? 1 : 0);
    word(std::bit_cast<std::uint64_t>(spare_));
    return text;
}

bool CRandom2::restoreState(const std::string& text) {
    std::uint64_t words[10];
    const char* p = text.data();
    const char* const end = p + text.size();
    for (auto& w : words) {
        while (p < end && *p == ' ') ++p;
        const auto [next, ec] = std::from_chars(p, end, w, 16);
        if (ec != std::errc() || next == p) return false;
        p = next;
    }
    // Anything after the tenth word, even a space, refuses the text.
    if (p != end) return false;
    const random::Xoshiro256::State u{words[0], words[1], words[2], words[3]};
    const random::Xoshiro256::State v{words[4], words[5], words[6], words[7]};
    if (words[8] > 1) return false;
    // Both or neither: a refused half would leave a state nobody saved.
    random::Xoshiro256 check;
    // Tries both states on a scratch generator first, so that the members change only once nothing
    // can be refused any more.
    if (!check.setState(u) || !check.setState(v)) return false;
    uniform_.generator().setState(u);
    unit_.generator().setState(v);
    sparePresent_ = words[8] == 1;
    spare_ = std::bit_cast<double>(words[9]);
    return true;
}

std::int32_t CRandom2::normalInt(double standardDeviation, double mean) {
    return static_cast<std::int32_t>(roundHalfEven(std::fabs(standardDeviation * normal() + mean)));
}

CRandom2& detail::newRandomSource() {
    auto& r = core::simulation().random;
    // The simulation state owns the source; the reference returned is good until that pointer is
    // reset or replaced.
    r = std::make_shared<CRandom2>();
    return *r;
}

}  // namespace corvane::core

namespace corvane::core {

// Fisher-Yates: a permutation for any contents (the rejection method it
// replaces never ends on a zero or a repeated value).
void shuffleArray(std::vector<std::int32_t>& values) {
    auto& rng = corvane::core::randomSource();
    const auto n = static_cast<std::int32_t>(values.size());
    for (std::int32_t i = n - 1; i > 0; --i) {
        // The draw includes i itself, so a value may stay where it is; without that, some orders
        // could never come up. Lists of none or one skip the loop.
        const std::int32_t j = rng.randomInt(0, i);
        CORVANE_ASSERT(j >= 0 && j <= i, "shuffle drew " + std::to_string(j) + " of 0 to " + std::to_string(i));
        std::swap(values[i], values[j]);
    }
}

bool arrayContains(const std::vector<std::int32_t>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace corvane::core
