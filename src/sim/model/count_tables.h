// The constant tables the pitch-sequence builder turns an outcome into
// pitches with: on which count a ball in play ends, the paths to the full
// counts, and whole strikeout and walk sequences.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "sim/model/count_codes.h"

namespace corvane::core {
class CSimulator;
class CRandom2;
}  // namespace corvane::core

namespace corvane::sim {

struct CountTables {
    using Lottery = std::shared_ptr<corvane::core::CSimulator>;
    // Percent of plate appearances of an outcome (ABRolls 1..9) that end on
    // a count (1..12); row and column 0 unused.
    std::array<std::array<double, kCountCount + 1>, 10> countChances{};
    // Paths from 0-0 to counts 5, 6, 8, 9, 11 and 12 (percentage lotteries
    // of pitch texts); the other slots are empty.
    std::array<Lottery, kCountCount + 1> countPrefixLotteries;
    Lottery strikeoutSequences;
    Lottery walkSequences;
    // The texts of each lottery's items in the order added, so that a draw
    // by index copies no text out of a Variant.
    std::array<std::vector<std::string_view>, kCountCount + 1> countPrefixTexts;
    std::vector<std::string_view> strikeoutTexts;
    std::vector<std::string_view> walkTexts;
    // The counts a ball in play of an outcome ends on, by whether the pitcher
    // works around the batter: weighted lotteries of countChances that the
    // pitch-sequence builder fills at their first use and every game draws
    // from its own source. A load of the tables empties them with the rest.
    mutable std::array<std::array<Lottery, 2>, 10> inPlayCountLotteries;

    // 0 outside the filled rows.
    double countChance(std::int32_t outcome, std::int32_t count) const;
    // Null for a count without a path lottery.
    corvane::core::CSimulator* countPrefixLottery(std::int32_t count) const;

    // One draw of a path lottery (a count that has one), of the strikeouts
    // and of the walks; empty when nothing is drawn.
    std::string_view drawCountPrefix(std::int32_t count) const;
    std::string_view drawStrikeout() const;
    std::string_view drawWalk() const;
};

// The counts that have a path lottery, in the order they are built.
inline constexpr std::array<std::int32_t, 6> kPrefixCounts = {count_1and1, count_1and2, count_2and1,
                                                              count_2and2, count_3and1, count_3and2};

// Fills the four tables; the lotteries draw on `random` (empty: the
// program-wide source). The sequence lotteries build their draw tables here.
CountTables buildCountTables(const std::shared_ptr<corvane::core::CRandom2>& random = {});

}  // namespace corvane::sim

namespace corvane::sim {

// The tables of the last load (empty before the first).
const corvane::sim::CountTables& countTables();
void loadCountTables();

}  // namespace corvane::sim
