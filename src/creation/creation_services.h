// Small program-wide services of league creation.
#pragma once

#include <cstdint>

namespace modGlobals {

// No Team row of the open association is human-owned.
bool noHumanOwnedTeams();

}  // namespace modGlobals
