// Era multipliers of the outcome weights, worked from the association's
// season and kind.
#pragma once

#include <cstdint>

namespace corvane::sim {

struct EngineTunables;

// What the era multipliers depend on.
struct EraInputs {
    std::int32_t currentYear = 0;
    std::int32_t startYear = 0;
    bool realPlayers = false;
    bool replayMode = false;
    std::int32_t gameStyle = 0;
    std::int32_t rosterSize = 0;
    // Rostered players, and those of them who are historical players; read
    // only for real players without replay.
    std::int64_t rosteredPlayers = 0;
    std::int64_t historicalPlayers = 0;
};

// The historical style of play, whose organisations keep no 35-man adjustment.
inline constexpr std::int32_t kHistoricalGameStyle = 2;
inline constexpr std::int32_t kLargeRosterSize = 35;

// Sets the seven era multipliers from the range tables of the engine
// settings. A node holding the season without one of the attributes raises
// a type mismatch; the multipliers set before it keep their new values.
void computeEraMultipliers(EngineTunables& t, const EraInputs& in);

}  // namespace corvane::sim
