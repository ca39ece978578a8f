// Read-only look-ups over the schedule, the box scores and the teams.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"

namespace corvane::season {

// True for a post-season or exhibition game; false for regular-season and
// cancelled games.
bool getGameType(std::int32_t gameID);
// 0 before any regular-season game is completed.
std::int32_t getLastRegularSeasonGameID();
std::int32_t getRotationTurn(std::int32_t teamID);
// "7-3": wins and losses over the team's ten latest completed games.
std::string getLastTenRecord(std::int32_t teamID);
// The game and box-score ids of the last days; the outputs the operation
// cannot fill keep what the caller passed in.
void getRecentGameRange(std::int32_t days, std::int32_t& firstGameID, std::int32_t& lastGameID,
                        std::int32_t& firstBoxID, std::int32_t& lastBoxID);
corvane::core::Date getFirstGameDate();

}  // namespace corvane::season
