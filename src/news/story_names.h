// The names stories put in their sentences, and a look-up on past issues.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::news {

// The player's linkable name with a short line: a pitcher's "(12-5) 3.45",
// anyone else's "(.287 14 HR 60 RBI)". Empty when there is no such player.
std::string playerNameWithStatLine(std::int32_t playerID);
// "A,  B and C"; one name alone; nothing for no ids.
std::string joinNameList(const std::vector<std::int32_t>& playerIDs);
// An issue of the monthly-standings code is stored (false while the news is
// switched off).
bool monthlyStandingsIssueExists();

}  // namespace corvane::news
