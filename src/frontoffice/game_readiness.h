// What keeps an association playable when owners may have left their
// rosters in a bad state, or an older file has just been upgraded: the
// pre-game check of a game's two clubs and the computer's repair of them,
// and the two passes the opening of an upgraded file asks for.
#pragma once

#include <cstdint>

namespace corvane::frontoffice {

// A club the user manages is his to mend: the check has told him and sent him
// to its roster, and the computer moves none of his players. In an online
// league the commissioner's computer mends an owner's club at game time.
bool usersToMend(std::int32_t teamID);

// Both clubs of the game pass their pre-game roster check (a human-owned
// club the owners' check, which reports; a computer club the roster check,
// reported only to the commissioner). The visitors are not examined when
// the home club fails; an unknown game is not ready.
bool gameTeamsReadyToPlay(std::int32_t gameID);
// Each club of the game that fails the roster check, human-owned or not,
// has its roster assigned again and, if that is not enough, kept by its
// general manager; one transaction.
void repairGameTeams(std::int32_t gameID);

// Open-time passes (each clears its own request flag): every scout's trade
// values computed afresh, then every club's valued; and a new roster
// assignment for every computer club.
void rebuildScoutTradeValues();
void makeComputerTeamsRosterMoves();

}  // namespace corvane::frontoffice

namespace corvane::frontoffice {

// Hands the check and the repair to the auto-player and the schedule page,
// and the passes to the opening of an association.
void installGameReadiness();

}  // namespace corvane::frontoffice
