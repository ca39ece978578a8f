// What the standings read of the post-season: the wild card under the
// current standings and a team's record within its division.
#pragma once

#include <cstdint>

namespace corvane::ui {

// The league's best team that wins no division (percentage, won-lost
// difference, run difference); 0 while a division of the league has no
// team with a win.
std::int32_t getWildCardTeam(std::int32_t leagueID);
// Completed regular-season games against the division's other teams; 0-0
// for a team alone in its division.
void getRecordWithinDivision(std::int32_t teamID, std::int32_t& wins, std::int32_t& losses, std::int32_t divisionID);

}  // namespace corvane::ui
