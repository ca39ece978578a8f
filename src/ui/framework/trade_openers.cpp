#include "ui/framework/trade_openers.h"

namespace corvane::ui {

TradeOpeners& tradeOpeners() {
    static TradeOpeners openers;
    return openers;
}

bool tradeWindowAvailable() { return static_cast<bool>(tradeOpeners().openTradeWindow); }
bool extensionOfferAvailable() { return static_cast<bool>(tradeOpeners().openExtensionOffer); }

bool openTradeWindow(long teamId, long playerId) {
    const auto& open = tradeOpeners().openTradeWindow;
    return open && open(teamId, playerId);
}

bool openExtensionOffer(long playerId) {
    const auto& open = tradeOpeners().openExtensionOffer;
    if (!open) return false;
    open(playerId);
    return true;
}

}  // namespace corvane::ui
