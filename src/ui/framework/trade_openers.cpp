#include "ui/framework/trade_openers.h"

namespace corvane::ui {

TradeOpenerHooks& tradeOpenerHooks() {
    static TradeOpenerHooks hooks;
    return hooks;
}

}  // namespace corvane::ui
