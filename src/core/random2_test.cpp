/*
 * Checks the random source through exact sequences where a seed fixes them and through averages
 * where only the distribution matters. The normal generator starts alike in every instance, so its
 * statistics repeat from run to run. The shuffle tests put a source with a fixed seed into the
 * simulation state, which shuffleArray() then draws from, and reset the globals when done.
 */
#include "core/random2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "core/app_context.h"

using corvane::core::CRandom2;

TEST(CRandom2, RandomIntRaisesAHighestBelowLowest) {
    CRandom2 r(11);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is raised to 5, leaving a range of one value; likewise -9 becomes -4
        // below.
        ASSERT_EQ(r.randomInt(5, 3), 5);
        ASSERT_EQ(r.randomInt(1, 1), 1);
        ASSERT_EQ(r.randomInt(-4, -9), -4);
    }
}

TEST(CRandom2, SeedRepeatsTheSequence) {
    CRandom2 a(2024), b(2024), c(2025);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.randomInt(1, 1000000));
        sb.push_back(b.randomInt(1, 1000000));
        sc.push_back(c.randomInt(1, 1000000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Reseeding in the middle of a sequence, after 100 draws, must go back to its first value.
    a.seed(2024);
    EXPECT_EQ(a.randomInt(1, 1000000), sa[0]);
}

TEST(CRandom2, NormalDeviatesComeInPolarPairsFromTheirOwnSource) {
    // Seeds and uniform draws do not touch the normal sequence.
    CRandom2 a(1), b(999);
    std::vector<double> na, nb;
    for (int i = 0; i < 50; ++i) {
        na.push_back(a.normal());
        // A uniform draw on one side only: were the generators shared, na and nb would part from
        // here on.
        a.randomInt(1, 100);
        nb.push_back(b.normal());
    }
    EXPECT_EQ(na, nb);

    // The first two values are y*f and then the kept x*f of one polar draw
    // on the unit source's first accepted pair.
    corvane::random::UnitUniform unit;
    // Repeats the polar method by hand on a fresh unit source. The order matters: x takes the
    // first draw and y the second, as in normal().
    double x, y, s;
    do {
        x = 2 * unit.next() - 1;
        y = 2 * unit.next() - 1;
        s = x * x + y * y;
    } while (s > 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    // The seed is of no account here; a new instance begins its unit source at the same start as
    // the one above.
    CRandom2 c(5);
    EXPECT_DOUBLE_EQ(c.normal(), y * f);
    EXPECT_DOUBLE_EQ(c.normal(), x * f);
}

TEST(CRandom2, NormalHasMeanZeroAndUnitVariance) {
    CRandom2 r(3);
    constexpr int kN = 200000;
    double sum = 0, sq = 0;
    for (int i = 0; i < kN; ++i) {
        double v = r.normal();
        sum += v;
        sq += v * v;
    }
    // The standard error of the mean is about 0.0022 for 200000 draws, and that of the variance
    // about 0.0032, so both tolerances leave ample room.
    EXPECT_NEAR(sum / kN, 0.0, 0.01);
    EXPECT_NEAR(sq / kN, 1.0, 0.02);
}

TEST(CRandom2, NormalIntRoundsHalfToEvenAndIsNeverNegative) {
    CRandom2 r(8);
    // A deviation of 0 leaves just the mean: 2.5 goes to the even 2, 3.5 to the even 4, and -2.5
    // loses its sign before rounding and gives 2.
    EXPECT_EQ(r.normalInt(0, 2.5), 2);
    EXPECT_EQ(r.normalInt(0, 3.5), 4);
    EXPECT_EQ(r.normalInt(0, -2.5), 2);
    EXPECT_EQ(r.normalInt(0, 65), 65);
    bool sawPositive = false;
    for (int i = 0; i < 10000; ++i) {
        // With a mean of 0.2 and a deviation of 10, nearly half the raw values are below zero, so
        // the absolute value is really exercised.
        int v = r.normalInt(10, 0.2);
        ASSERT_GE(v, 0);
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawPositive);
    // Spread first, then the mean.
    double sum = 0;
    for (int i = 0; i < 20000; ++i) sum += r.normalInt(10, 65);
    // Swapped arguments would be caught: a deviation of 65 around 10 averages about 52 once the
    // signs are dropped.
    EXPECT_NEAR(sum / 20000, 65, 0.5);
}

TEST(ShuffleArray, GivesPermutationsOfAnyContents) {
    corvane::core::resetGlobals();
    // Installed before the first shuffle, since randomSource() would otherwise make one seeded
    // from the clock and the test would differ from run to run.
    corvane::core::simulation().random = std::make_shared<CRandom2>(77);
    std::vector<std::int32_t> ten(10);
    std::iota(ten.begin(), ten.end(), 1);
    bool changed = false;
    for (int round = 0; round < 20; ++round) {
        auto v = ten;
        corvane::core::shuffleArray(v);
        // A single shuffle may rightly return the original order, so one change in twenty rounds
        // is enough.
        changed |= v != ten;
        std::sort(v.begin(), v.end());
        // Sorted again, the list must equal the start: no value lost, none doubled.
        ASSERT_EQ(v, ten);
    }
    EXPECT_TRUE(changed);

    // Zeros and repeated values are shuffled too (and the call ends).
    std::vector<std::int32_t> odd{0, 3, 3, 0, 7};
    auto v = odd;
    corvane::core::shuffleArray(v);
    std::sort(v.begin(), v.end());
    std::sort(odd.begin(), odd.end());
    EXPECT_EQ(v, odd);

    std::vector<std::int32_t> none;
    corvane::core::shuffleArray(none);
    EXPECT_TRUE(none.empty());
    corvane::core::resetGlobals();
}

TEST(ShuffleArray, EveryValueLandsEverywhereEquallyOften) {
    corvane::core::resetGlobals();
    corvane::core::simulation().random = std::make_shared<CRandom2>(5);
    constexpr int kRounds = 40000;
    std::array<std::array<int, 4>, 4> seen{};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::int32_t> v{1, 2, 3, 4};
        corvane::core::shuffleArray(v);
        // Rows stand for the value, columns for the position it landed in.
        for (int pos = 0; pos < 4; ++pos) ++seen[v[pos] - 1][pos];
    }
    for (const auto& row : seen) {
        // Each cell expects 10000 of 40000 rounds; the tolerance admits 9400 to 10600.
        for (int n : row) EXPECT_NEAR(n / double(kRounds), 0.25, 0.015);
    }
    EXPECT_TRUE(corvane::core::arrayContains({4, 5, 6}, 5));
    EXPECT_FALSE(corvane::core::arrayContains({4, 5, 6}, 7));
    corvane::core::resetGlobals();
}

// A saved state carried into a fresh source goes on with the very draws the
// first would have made, the kept normal deviate included; text that is no
// saved state changes nothing.
TEST(CRandom2, ASavedStateGoesOnWhereItStoppedInAnotherSource) {
    CRandom2 a(77);
    for (int i = 0; i < 13; ++i) a.randomInt(1, 100);
    a.normal();  // keeps its pair's second deviate
    const std::string saved = a.savedState();
    CRandom2 b(5);
    ASSERT_TRUE(b.restoreState(saved));
    for (int i = 0; i < 50; ++i) {
        // The first pass compares the deviate kept before saving, later ones the restored unit
        // generator.
        ASSERT_EQ(a.normal(), b.normal()) << i;
        ASSERT_EQ(a.randomInt(1, 1000000), b.randomInt(1, 1000000)) << i;
    }
    // The first draw of an untouched source with seed 5; a refused restore must leave c at exactly
    // this point.
    const int next = CRandom2(5).randomInt(1, 1000000);
    // Among the refused texts are one with too few words, one whose first generator is four zeros,
    // one with a flag of 2, one with an eleventh word and one that is not hexadecimal.
    for (const char* bad : {"", "1 2 3", "0 0 0 0 1 1 1 1 0 0", "1 1 1 1 1 1 1 1 2 0", "1 1 1 1 1 1 1 1 0 0 9", "x"}) {
        CRandom2 c(5);
        EXPECT_FALSE(c.restoreState(bad)) << bad;
        EXPECT_EQ(c.randomInt(1, 1000000), next) << bad;
    }
}
