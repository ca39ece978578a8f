// Rest arithmetic on the fatigue tunables.
#pragma once

#include <cstdint>

namespace corvane::sim {

struct EngineTunables;

// A position player's rest after a day without a game: rest + (durability -
// rest) x the recovery of his primary position (C 2 .. DH 10), as a whole
// number, never above his durability.
std::int32_t restAfterDayOff(const EngineTunables& t, std::int32_t durability, std::int32_t rest,
                             std::int32_t primaryPosition);

}  // namespace corvane::sim
