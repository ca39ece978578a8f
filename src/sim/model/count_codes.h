// Light header of the counts of a plate appearance.
#pragma once

#include <cstdint>

namespace corvane::sim {

// Counts numbered 1 + 3 * balls + strikes: 0-0 is 1, 3-2 is 12.
enum countTranslations : std::int32_t {
    count_0and0 = 1,
    count_0and1 = 2,
    count_0and2 = 3,
    count_1and0 = 4,
    count_1and1 = 5,
    count_1and2 = 6,
    count_2and0 = 7,
    count_2and1 = 8,
    count_2and2 = 9,
    count_3and0 = 10,
    count_3and1 = 11,
    count_3and2 = 12,
};
inline constexpr std::int32_t kCountCount = 12;

constexpr std::int32_t countNumber(std::int32_t balls, std::int32_t strikes) { return 1 + 3 * balls + strikes; }

}  // namespace corvane::sim
