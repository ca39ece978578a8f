// Small program-wide services of league creation.
#pragma once

#include <cstdint>

namespace modGlobals {

// No Team row of the open association is human-owned.
bool noHumanOwnedTeams();
// A money amount of the settings for the association's organisation size:
// unchanged at 35 players, else times RosterSize / 60 (to four decimals),
// as a whole number: 1,000,000 is 833,300 at 50 players.
std::int32_t scaleByRosterSize(double amount);

}  // namespace modGlobals
