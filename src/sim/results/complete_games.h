// The per-game event log of pitchers (PitcherGameEvents) and the career and
// team-season credits that go with its events.
#pragma once

#include <cstdint>

namespace corvane::sim {

// PitcherGameEvents.EventType.
enum pitcherGameEventTypes : std::int32_t {
    pitcherEvent_Started = 1,
    pitcherEvent_CompleteGame = 2,
    pitcherEvent_Shutout = 3,
    pitcherEvent_NoHitter = 4,
};

// Inserts the event row and raises the matching CareerTotals and
// CareerTotalsByTeam column; a no-hitter may first tell the user.
void recordPitcherGameEvent(std::int32_t gameID, std::int32_t pitcherID, std::int32_t eventType);

}  // namespace corvane::sim
