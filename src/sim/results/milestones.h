// Career milestones reached in a game: the step between milestones of a kind
// and the hook through which the statistics subsystem records one.
#pragma once

#include <cstdint>
#include <functional>

namespace corvane::sim {

// Kinds of milestone, as stored in MileStones.MilestoneID.
enum class Milestones : std::int32_t {
    msb_1000Hits = 0,
    msb_100HR = 1,
    msb_1000Games = 2,
    msp_100wins = 3,
    msp_1000K = 4,
    msp_NoHitter = 5,
};

// The step between milestones of the kind at that total (0: none).
std::int32_t nextMilestone(Milestones kind, std::int32_t total);

// Whether a new total lands on a milestone of the kind.
bool isMilestone(Milestones kind, std::int32_t total);

// What the game results call of the statistics subsystem; empty: nothing.
struct MilestoneServices {
    // CMileStones.recordMilestone(player id, kind, value, game id).
    std::function<void(std::int32_t playerID, Milestones kind, std::int32_t value, std::int32_t gameID)>
        recordMilestone;
};

// The program-wide hooks (made on first use).
MilestoneServices& milestoneServices();

// Records the milestone through the hook when one is set.
void recordMilestone(std::int32_t playerID, Milestones kind, std::int32_t value, std::int32_t gameID);

}  // namespace corvane::sim
