#include <gtest/gtest.h>

#include "players/real_season.h"

namespace corvane::players {
namespace {

// 540 AB + 60 BB = 600 PA: 90 singles, 30 doubles, 6 triples, 24 home runs.
RealBattingLine batter(double ab = 540) { return {ab, 150, 30, 6, 24, 60, 120, 0, 0}; }
// 180 hits (20 home runs), 60 walks, 120 strikeouts, 600 outs: 840 batters.
RealPitchingLine pitcher(double g, double gs) { return {g, gs, 600, 180, 20, 60, 120}; }

TEST(RealSeasonLine, PlayingTimeThresholds) {
    struct Case {
        const char* what;
        std::int32_t value;
        bool counts;
    };
    const Case cases[] = {
        {"150 at-bats", realBattingRating(batter(150), age2B), true},
        {"149 at-bats", realBattingRating(batter(149), age2B), false},
        {"starter, 15 starts", realPitchingRating(pitcher(15, 15), 1, age1B), true},
        {"starter, 14 starts", realPitchingRating(pitcher(40, 14), 1, age1B), false},
        {"starter, 10 starts and 60 games", realPitchingRating(pitcher(60, 10), 1, age1B), false},
        {"middle reliever, 25 games", realPitchingRating(pitcher(25, 0), 2, age1B), true},
        {"middle reliever, 24 games", realPitchingRating(pitcher(24, 24), 2, age1B), false},
        {"short reliever, 25 games", realPitchingRating(pitcher(25, 0), 3, age1B), true},
        {"short reliever, 24 games", realPitchingRating(pitcher(24, 0), 3, age1B), false},
        {"unclassified pitcher", realPitchingRating(pitcher(60, 30), 0, age1B), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value != 0, c.counts) << c.what << ": " << c.value;
}

TEST(RealSeasonLine, BatterEventsPer600) {
    struct Case {
        std::int32_t stat, expected;
    };
    for (const Case c : {Case{age1B, 90}, Case{age2B, 30}, Case{age3B, 6}, Case{agehR, 24}, Case{ageBB, 60},
                         Case{ageK, 120}, Case{agePitches, 0}, Case{0, 0}, Case{8, 0}}) {
        EXPECT_EQ(realBattingRating(batter(), c.stat), c.expected) << c.stat;
    }
    // No triples in 600 PA still counts one event; sacrifices are plate
    // appearances (PA 480 + 60 + 40 + 20 = 600 with 60 hits fewer).
    RealBattingLine none = batter();
    none.triples = 0;
    EXPECT_EQ(realBattingRating(none, age3B), 1);
    const RealBattingLine withSacrifices{480, 90, 30, 6, 24, 60, 120, 40, 20};
    EXPECT_EQ(realBattingRating(withSacrifices, age1B), 30);
}

TEST(RealSeasonLine, PitcherLinesAllowed) {
    // Doubles 0.21 x 160 = 33.6 -> 34 events, triples 3.2 -> 3; singles are
    // what is left of the non-homer hits: 114.2857 - 24.2857 - 2.1429.
    struct Case {
        std::int32_t stat, expected;
    };
    for (const Case c : {Case{age1B, 88}, Case{age2B, 24}, Case{age3B, 2}, Case{agehR, 14}, Case{ageBB, 43},
                         Case{ageK, 86}, Case{agePitches, 0}}) {
        EXPECT_EQ(realPitchingRating(pitcher(30, 30), 1, c.stat), c.expected) << c.stat;
    }
    // Without a home run the floor of one event gives half an event per 600
    // at 1,200 batters (rounded to the even 0), a little more at 1,199.
    const RealPitchingLine at1200{30, 30, 900, 200, 0, 100, 150};
    EXPECT_EQ(realPitchingRating(at1200, 1, agehR), 0);
    const RealPitchingLine at1199{30, 30, 899, 200, 0, 100, 150};
    EXPECT_EQ(realPitchingRating(at1199, 1, agehR), 1);
    // A share of exactly half an event rounds to even: 0.21 x 150 = 31.5 -> 32.
    const RealPitchingLine half{30, 30, 640, 150, 0, 10, 100};
    EXPECT_EQ(realPitchingRating(half, 1, age2B), 24) << "32 / 800 x 600";
}

}  // namespace
}  // namespace corvane::players
