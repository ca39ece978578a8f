/*
 * Checks the two random sources through their public calls: repeatability, range limits and
 * evenness. The seeds are fixed, so a run draws the same numbers as the one before, and the
 * statistical checks do not fail now and then by chance.
 */
#include "platform/random/uniform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using corvane::random::UniformInt;
using corvane::random::UnitUniform;

TEST(UniformInt, SameSeedRepeatsAndOtherSeedsDiffer) {
    UniformInt a(12345), b(12345), c(12346);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 200; ++i) {
        sa.push_back(a.between(1, 1000));
        sb.push_back(b.between(1, 1000));
        sc.push_back(c.between(1, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Reseeding restarts the sequence.
    a.init(12345);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(a.between(1, 1000), sa[i]);
}

TEST(UniformInt, StaysInsideClosedRangesIncludingTheExtremes) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    struct Case { std::int32_t lo, hi; };
    // The cases include a single value, a range across zero and the full 32-bit range, whose 2^32
    // values need a 64-bit span.
    const Case cases[] = {{1, 1}, {-3, 3}, {0, 1}, {kMin, kMax}, {kMax - 1, kMax}, {kMin, kMin + 1}, {-10000, -9990}};
    UniformInt g(7);
    for (const auto& c : cases) {
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 20000; ++i) {
            auto v = g.between(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            sawLo |= v == c.lo;
            sawHi |= v == c.hi;
        }
        // Only narrow ranges must show both ends: 20000 draws cannot be expected to hit one given
        // value in 2^32. The subtraction is done in 64 bits because kMax - kMin overflows 32.
        if (static_cast<std::int64_t>(c.hi) - c.lo < 100) {
            EXPECT_TRUE(sawLo) << c.lo << ".." << c.hi;
            EXPECT_TRUE(sawHi) << c.lo << ".." << c.hi;
        }
    }
}

TEST(UniformInt, FacesOfADieComeUpEquallyOften) {
    UniformInt g(99);
    constexpr int kDraws = 600000;
    // Seven slots let a face index its own count; slot 0 stays unused.
    std::array<int, 7> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[g.between(1, 6)];
    // Chi-square with 5 degrees of freedom; 20.5 is the 0.1 % critical value.
    double chi = 0;
    const double expected = kDraws / 6.0;
    for (int f = 1; f <= 6; ++f) chi += (counts[f] - expected) * (counts[f] - expected) / expected;
    EXPECT_LT(chi, 20.5);
}

TEST(UnitUniform, HalfOpenAndTheSameInEveryInstance) {
    UnitUniform a, b;
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        ASSERT_EQ(x, b.next());
        sum += x;
    }
    // The mean of 100000 uniform draws has a standard deviation of about 0.0009, so 0.01 leaves
    // ample room.
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}
