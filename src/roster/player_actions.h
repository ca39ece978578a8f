// The user's actions on one player from the player window and the player
// menus: send down, call up, release, short list, trades; and two look-ups
// of the game and day cycles (archived seasons, rest recovered on a day off).
#pragma once

#include <cstdint>

namespace modGlobals {

// What a trade command says once the trading deadline has passed.
inline constexpr const char* kTradeDeadlineText =
    "The trading deadline has passed.  No trades can be made until after the next free agent signing period has "
    "been completed.";

bool sendDownToMinors(std::int32_t playerID, std::int32_t teamID);
bool callUpToMajors(std::int32_t playerID);
bool releasePlayerWithConfirm(std::int32_t playerID);
bool addToShortList(std::int32_t playerID, std::int32_t teamID);
bool offerPlayerInTrade(std::int32_t playerID);
bool tradeForPlayer(std::int32_t playerID);
bool hasCareerStats(std::int32_t playerID);
// A position player's Rest after a day off: his rest moved toward his
// durability by his position's recovery factor, never above it.
std::int32_t computeRestRecovery(std::int32_t playerID);

}  // namespace modGlobals
