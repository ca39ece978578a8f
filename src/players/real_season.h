// A historical player's real season turned into one value on the split-rating
// scale: events per 600 plate appearances (batters) or per 600 batters faced
// (pitchers). 0 means there is no usable line.
#pragma once

#include <cstdint>

#include "players/ager_types.h"

namespace corvane::players {

// Season totals of one batter, summed over his stints; an empty count is 0.
struct RealBattingLine {
    double ab = 0;
    double h = 0;
    double doubles = 0;
    double triples = 0;
    double hr = 0;
    double bb = 0;
    double so = 0;
    double sh = 0;
    double sf = 0;
};

// Season totals of one pitcher; ipOuts are the outs he recorded.
struct RealPitchingLine {
    double g = 0;
    double gs = 0;
    double ipOuts = 0;
    double h = 0;
    double hr = 0;
    double bb = 0;
    double so = 0;
};

// Seasons below these do not count.
inline constexpr double kRealMinAtBats = 150;
inline constexpr double kRealMinStarts = 15;
inline constexpr double kRealMinGames = 25;

// The batter's value of the stat (ageStats 1 to 6); 0 for another code or a
// season under the at-bat threshold.
std::int32_t realBattingRating(const RealBattingLine& line, std::int32_t stat);

// The pitcher's value of the stat: starters (class 1) qualify by starts,
// relievers (classes 2 and 3) by games, any other class never.
std::int32_t realPitchingRating(const RealPitchingLine& line, std::int32_t pitcherClass, std::int32_t stat);

}  // namespace corvane::players
