// The league structures a new association is offered, in the order the
// options list them: the quick start's list and the wizard's structure step.
#pragma once

#include <array>
#include <cstdint>

namespace corvane::ui {

inline constexpr std::array<std::int32_t, 26> kOfferedStructures = {1,  16, 18, 23, 4,  5,  10, 24, 26,
                                                                    20, 35, 12, 27, 25, 28, 14, 30, 22,
                                                                    29, 31, 32, 33, 34, 9,  37, 36};

}  // namespace corvane::ui
