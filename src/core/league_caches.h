// Look-up tables filled when an association opens (which leagues use the
// designated hitter, which league each team belongs to) and the
// computer-control override of the teams of an online league.
#pragma once

#include <cstdint>

namespace corvane::core {

// Teams whose computer-control override can be set.
inline constexpr int kOverrideTeams = 40;

}  // namespace corvane::core

namespace corvane::core {

// The leagues' designated-hitter rule and the teams' leagues of the open
// association.
void cacheLeagueDH();
void cacheTeamLeagues();
// False / 0 for an id the tables do not hold.
bool cachedLeagueUsesDH(std::int32_t leagueID);
std::int32_t cachedTeamLeague(std::int32_t teamID);

void setAllTeamFlags(bool on);
// The override of a team (1 to 40); false for any other id.
bool computerControlOverride(std::int32_t teamID);

}  // namespace corvane::core
