// Player condition after a game: rest lost or regained, a pending retirement
// put off, and the injury recovery roll.
#pragma once

namespace corvane::sim {

class CTeamGameState;

// CTeamGameState.updatePlayerCondition: once per team per finished game.
void updatePlayerCondition(CTeamGameState& team);

}  // namespace corvane::sim
