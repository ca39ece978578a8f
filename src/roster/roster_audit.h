// What is wrong with each club's roster today: the check the season
// benchmarks run after every day, the program's debug check of unattended
// play (CORVANE_CHECK_ROSTERS) and its invariant at every day's end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::roster {

// One text per club that is off (empty: every organisation of the
// association's size with a full major-league roster, complete lineups and a
// valid pitching staff). The clubs `leaveOut` names are not looked at.
std::vector<std::string> invalidClubRosters(const std::function<bool(std::int32_t teamID)>& leaveOut = {});

}  // namespace corvane::roster
