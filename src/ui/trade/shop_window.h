// The shop window ("Trade Offer"): the players the other clubs would give
// straight up for the user's shopped player, read from the trade window's
// candidate table, hitters and pitchers apart; the user picks one and
// makes the trade, or cancels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/html_dialog.h"
#include "ui/framework/html_grid.h"

namespace corvane::ui {

class CShopTradeHTMLHandler : public CHtmlDialog {
public:
    CShopTradeHTMLHandler();
    ~CShopTradeHTMLHandler() override;
    // Shows the window modally over the candidates of the work table;
    // returns when it has closed.
    void init(std::int32_t playerID, const std::string& tableName);
    bool TradeChosen() const { return tradeChosen_; }
    std::int32_t SelectedPlayerID() const { return selected_; }

    std::string DocName() override;
    std::string Caption() override { return "Trade Offer"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    bool OverridePageBehaviors() override { return false; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    struct Sink;
    std::int32_t playerID_ = 0;
    std::string tableName_;
    std::int32_t selected_ = 0;
    bool tradeChosen_ = false;
    std::array<std::shared_ptr<CHTMLGrid>, 2> grids_;
    std::array<std::unique_ptr<Sink>, 2> sinks_;
};

}  // namespace corvane::ui
