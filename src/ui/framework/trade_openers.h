// The trade window and the contract-extension offer, opened from the
// player window and the team page. The trade library registers them; until
// then the commands that open them are not offered.
#pragma once

#include <functional>

namespace corvane::ui {

struct TradeOpeners {
    // The trade window, modal. teamId 0: playerId is the user's own and goes
    // on the user's side, against the partner list's first club; otherwise
    // playerId of club teamId is asked for. True when a trade was made.
    std::function<bool(long teamId, long playerId)> openTradeWindow;
    // The contract-extension offer to the user's own player, modal; true
    // when his contract was extended.
    std::function<bool(long playerId)> openExtensionOffer;
};

TradeOpeners& tradeOpeners();

bool tradeWindowAvailable();
bool extensionOfferAvailable();
// Each opens its window when it is registered; false (nothing opened, or
// nothing changed) when not.
bool openTradeWindowIfBuilt(long teamId, long playerId);
bool openExtensionOfferIfBuilt(long playerId);

}  // namespace corvane::ui
