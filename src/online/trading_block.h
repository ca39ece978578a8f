// The trading block: the players an owner offers for trade, each with a
// short note of what he wants in return. The home page's rumours list them
// and the owner's changes file carries his team's rows to the master.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::online {

inline constexpr std::size_t kTradingBlockCommentLength = 50;

bool isOnTradingBlock(std::int32_t playerID);
// One row for the player under his current team (0 for none); the comment
// is cut to its first 50 characters.
void addToTradingBlock(std::int32_t playerID, const std::string& comment);
// Removes one of the player's rows.
void removeFromTradingBlock(std::int32_t playerID);

}  // namespace corvane::online
