// Small program-wide services of league creation.
#pragma once

#include <cstdint>

namespace corvane::creation {

// No Team row of the open association is human-owned.
bool noHumanOwnedTeams();

}  // namespace corvane::creation
