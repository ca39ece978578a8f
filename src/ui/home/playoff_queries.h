// What the standings and the home page read of the post-season: the wild
// card under the current standings, a team's record within its division,
// and the champion once the season is decided.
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
// The winner of the last post-season game once every game is played; with
// no post-season the best team of the association; else 0.
std::int32_t getChampionTeamID();

}  // namespace corvane::ui
