// The sentence of one side of a trade of player lists, as the transactions
// list and the player window's transactions show it.
#pragma once

#include <cstdint>
#include <string>

#include "money/transactions.h"

namespace corvane::ui {

// Mode 3 the player window's form (the clubs by name, the player of
// emphasisPlayerID in bold), else the list form (the receiving club and
// every player linked).
std::string formatTradeText(std::int32_t mode, const money::TradeSides& sides, std::int32_t emphasisPlayerID);

}  // namespace corvane::ui
