// Small program-wide services of league creation.
#pragma once

#include <cstdint>

namespace corvane::creation {

// Hands league creation's answers to the layers that ask for them: the
// league structure to the schedule, the daily cycle and the season
// archive, the region draw to player generation.
void installCreationHooks();

}  // namespace corvane::creation

namespace modGlobals {

// No Team row of the open association is human-owned.
bool noHumanOwnedTeams();
// A money amount of the settings for the association's organisation size:
// unchanged at 35 players, else times RosterSize / 60 (to four decimals),
// as a whole number: 1,000,000 is 833,300 at 50 players.
std::int32_t scaleByRosterSize(double amount);

}  // namespace modGlobals
