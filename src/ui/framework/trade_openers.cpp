/*
 * Opens the trade and extension windows through functions kept per application context; false
 * means either no opener or no deal.
 */
#include "ui/framework/trade_openers.h"

#include "core/app_context.h"

namespace corvane::ui {

TradeOpeners& tradeOpeners() {
    return corvane::core::perContext<TradeOpeners>();
}

bool tradeWindowAvailable() { return static_cast<bool>(tradeOpeners().openTradeWindow); }
bool extensionOfferAvailable() { return static_cast<bool>(tradeOpeners().openExtensionOffer); }

bool openTradeWindowIfBuilt(long teamId, long playerId) {
    const auto& open = tradeOpeners().openTradeWindow;
    // Tested first, since calling an empty std::function throws.
    return open && open(teamId, playerId);
}

bool openExtensionOfferIfBuilt(long playerId) {
    const auto& open = tradeOpeners().openExtensionOffer;
    return open && open(playerId);
}

}  // namespace corvane::ui
