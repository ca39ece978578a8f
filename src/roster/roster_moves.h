// Moving players: to another level of their organisation, out of a team's
// lineups and staff, from one team to another one for one; and the
// player-team history of who belonged to which team in which year.
#pragma once

#include <cstdint>

namespace corvane::roster {

// The level move through the ledger; with the bullpen flag the player joins
// that level's bullpen last, then the team's major-league depths are
// renumbered.
void movePlayerToLevel(std::int32_t playerID, std::int32_t teamID, std::int32_t level, bool addToBullpen, bool silent);
void removePlayerFromLineupsAndStaff(std::int32_t teamID, std::int32_t playerID);
// x leaves team A for B, y leaves B for A; A pays the points to B when above 0.
void tradePlayersOneForOne(std::int32_t teamA, std::int32_t teamB, std::int32_t playerLeavingA,
                           std::int32_t playerLeavingB, double points);
// One history row dated with the association's current date; a row whose
// key (player, team, year) exists is kept as it is.
void addPlayerTeamHistory(std::int32_t playerID, std::int32_t teamID);

// The release through the ledger; without it the player just leaves the
// team (a free agent, out of its lineups and staff).
void releaseFromTeam(std::int32_t teamID, std::int32_t playerID);

// Sets the team's roster-changed flag.
void markRosterChanged(std::int32_t teamID);

}  // namespace corvane::roster
