// The lineup checks a game's team load asks before every game, kept per club
// while nothing they read has been written.
#pragma once

#include <cstdint>

namespace corvane::roster {

// areTeamLineupsValid(teamID, report), kept when nothing is reported.
bool keptTeamLineupsValid(std::int32_t teamID, bool report);
// areLineupsComplete(teamID), kept.
bool keptLineupsComplete(std::int32_t teamID);

}  // namespace corvane::roster
