// What is wrong with each club's roster today: the check the season
// benchmarks run after every day, and the program's debug check of
// unattended play (CORVANE_CHECK_ROSTERS).
#pragma once

#include <string>
#include <vector>

namespace modGlobals {

// One text per club that is off (empty: every organisation of the
// association's size with a full major-league roster, complete lineups and a
// valid pitching staff).
std::vector<std::string> invalidClubRosters();

}  // namespace modGlobals
