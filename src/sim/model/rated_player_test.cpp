/*
 * Checks the position, base and result-bit helpers and the park's fence values against literal
 * expectations. Two tests run through tables of cases, one follows an integer through the flag
 * setters, and two read a new and a default park through the one-based fence accessors.
 */
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "sim/model/ball_park.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {
namespace {

TEST(PositionCompatibility, TableOfPositions) {
    struct Case {
        int fill, player;
        bool ok;
    };
    // Rows give fill before player, so {3, 2} and {2, 3} try both directions of one pairing and
    // expect different answers.
    const Case cases[] = {
        {3, 2, true},  {2, 3, false}, {8, 3, true},  {6, 8, false}, {1, 1, false}, {2, 2, true},
        {3, 7, true},  {3, 9, true},  {3, 8, false}, {4, 6, true},  {5, 4, true},  {6, 3, false},
        {7, 9, true},  {9, 3, true},  {7, 2, false}, {0, 0, false}, {10, 10, false},
    };
    for (const auto& c : cases) {
        // The streamed pair tells which row failed, since the rows share this one check.
        EXPECT_EQ(isCompatiblePosition(c.fill, c.player), c.ok) << c.fill << " by " << c.player;
    }
}

TEST(RunnerSituation, EveryCombinationAndItsRunners) {
    struct Case {
        bool first, second, third;
        baseRunnerSituation sit;
        int runners;
    };
    const Case cases[] = {
        {false, false, false, baseRunnerSituation::sit_Empty, 0},
        {true, false, false, baseRunnerSituation::sit_Runner_1st, 1},
        {true, true, false, baseRunnerSituation::sit_Runner_1st_and_2nd, 2},
        {true, false, true, baseRunnerSituation::sit_Runner_1st_and_3rd, 2},
        {false, true, false, baseRunnerSituation::sit_Runner_2nd, 1},
        {false, true, true, baseRunnerSituation::sit_Runner_2nd_and_3rd, 2},
        {false, false, true, baseRunnerSituation::sit_Runner_3rd, 1},
        {true, true, true, baseRunnerSituation::sit_Bases_Loaded, 3},
    };
    for (const auto& c : cases) {
        // The returned situation feeds the enum overload of countRunners below, so each row checks
        // that the two functions agree.
        const auto s = getBaseRunnerSituation(c.first, c.second, c.third);
        EXPECT_EQ(s, c.sit);
        EXPECT_EQ(countRunners(s), c.runners);
    }
    // Plain integers pick the other overload, where 9 matches no situation and falls to the
    // default.
    EXPECT_EQ(countRunners(0), 0);
    EXPECT_EQ(countRunners(9), 0);
}

TEST(SimHelpers, BaseNamesAndResultBits) {
    EXPECT_EQ(getBaseName(1), "First Base");
    EXPECT_EQ(getBaseName(4), "Home Platee");
    EXPECT_EQ(getBaseName(0), "");
    EXPECT_EQ(getBaseName(5), "");

    std::int32_t bits = 0;
    setHitFlags(rollHr, bits);
    // 64 is 1 << 6, the hit kind plus one; 4096 is the part common to the hit kinds.
    EXPECT_EQ(bits, 4096 + 64);
    bits = 0;
    setHitFlags(roll1B, bits);
    EXPECT_EQ(bits, 4096 + 8);
    bits = 0;
    setFielderFlag(8, bits);
    EXPECT_EQ(bits, 2097152);
    // The value is not reset here, so the bit of position 8 has to survive beside that of position
    // 1.
    setFielderFlag(1, bits);
    EXPECT_EQ(bits, 2097152 + simResult_To1);
    // Setting a bit again leaves the other bits alone.
    setFielderFlag(1, bits);
    EXPECT_EQ(bits, 2097152 + simResult_To1);
    bits = 0;
    setHitFlags(roll2B, bits);
    setHitFlags(roll2B, bits);
    EXPECT_EQ(bits, 4096 + 16);
}

TEST(BallPark, NewParkWritesAndBounds) {
    CBallPark p;
    for (int q = 1; q <= 9; ++q) {
        EXPECT_EQ(p.FenceDistance(q), 0);
        EXPECT_EQ(p.FenceHeight(q), 0);
    }
    EXPECT_TRUE(p.StadiumName.empty());
    p.FenceDistance(quad_CF2, 410);
    EXPECT_EQ(p.FenceDistance(5), 410);
    // The write through quad_CF2 must land in quadrant 5 alone, leaving the other eight at 0.
    for (int q : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(p.FenceDistance(q), 0);
    // Covers both neighbours of the range 1 to 9 and a negative number, through a read and a
    // write.
    for (int bad : {0, 10, -1}) {
        EXPECT_THROW(p.FenceDistance(bad), corvane::Error);
        EXPECT_THROW(p.FenceHeight(bad, 8), corvane::Error);
    }
}

TEST(BallPark, DefaultParkIsSymmetric) {
    const CBallPark p = CBallPark::defaultPark();
    const int expected[] = {330, 350, 375, 390, 410, 390, 375, 350, 330};
    for (int q = 1; q <= 9; ++q) {
        EXPECT_EQ(p.FenceDistance(q), expected[q - 1]);
        EXPECT_EQ(p.FenceHeight(q), 8);
        // Quadrants 2 and 8 both read 350, for example, and 5 is paired with itself.
        EXPECT_EQ(p.FenceDistance(q), p.FenceDistance(10 - q));
    }
    EXPECT_EQ(p.Altitude, 0);
    EXPECT_EQ(p.Surface, turf_RealGrass);
}

}  // namespace
}  // namespace corvane::sim
