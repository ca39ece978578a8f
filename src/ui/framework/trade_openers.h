// The trade window and the contract-extension offer, for the pages that
// open them (the team page, the player window). The trade library fills
// the hooks when it is registered; a page shows its trade and extension
// commands only while they are set.
#pragma once

#include <functional>

namespace corvane::ui {

struct TradeOpenerHooks {
    // The trade window with teamId as the partner (0: the first in the
    // list) and playerId in the deal (0: none; the user's side for a player
    // of the user's club, else the partner's); true when a trade was made.
    std::function<bool(long teamId, long playerId)> openTradeWindow;
    // The contract-extension offer for one of the user's players; true when
    // his contract was extended.
    std::function<bool(long playerId)> openExtensionOffer;
};

TradeOpenerHooks& tradeOpenerHooks();

}  // namespace corvane::ui
