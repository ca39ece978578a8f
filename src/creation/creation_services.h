// Small program-wide services of league creation.
#pragma once

#include <cstdint>

namespace modGlobals {

// No Team row of the open association is human-owned.
bool noHumanOwnedTeams();
// A money amount of the settings for the association's organisation size:
// unchanged at 35 players, else times RosterSize / 60, as a whole number.
std::int32_t scaleByRosterSize(double amount);

}  // namespace modGlobals
