// Regular-season pitching lines kept per player, team and year.
#pragma once

namespace corvane::sim {

class CTeamGameState;

// CTeamGameState.savePitchingStatsByTeam: regular-season games only.
void savePitchingStatsByTeam(CTeamGameState& team);

}  // namespace corvane::sim
