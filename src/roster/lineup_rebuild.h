// Rebuilding one team's lineups and staff when its roster changed, the
// manager's automatic shuffle of a human-run team, and the computer teams'
// roster pass when the association finalizes its rosters.
#pragma once

#include <cstdint>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::roster {

// Scout 0: the team's own. A computer-run team is always rebuilt; a
// human-run one when forced or when its manager's shuffle fires.
void rebuildTeamLineups(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force);
// Level 2 reads mgr_autoShuffle, any other mgr_autoShuffleMinors.
bool rollManagerAutoShuffle(std::int32_t level, std::int32_t teamID);
// The draw threshold of a shuffle setting; 0 never fires.
std::int32_t autoShuffleThreshold(std::int32_t setting);
bool isScoutTradeAIEmpty(std::int32_t scoutID);

// Builds the organisation, the lineups and the staff of every computer-run
// team (of every team in the first season and in unattended play). The
// progress sink is not used: progress goes to the busy message.
void assignComputerTeamRosters(corvane::core::IProgessInfo* progress);
// The roster pass that ends the roster stage, and the move to spring
// training, as one change: a pass written but not yet followed by its state
// would be made again on resuming.
void advanceToSpringTraining(corvane::core::IProgessInfo* progress);

// The team's two lineups (when asked) and its staff by the generator; a
// build that fails keeps what the team had.
void buildTeamLineupsAndStaff(std::int32_t teamID, std::int32_t scoutID, bool inSeason, bool lineups);

}  // namespace corvane::roster
