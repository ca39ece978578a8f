// The trade window ("Trades"): the user puts a deal together with one
// partner club from the two clubs' player grids, sees the deal in the
// proposed-terms panel and the partner's answer and suggestions in the
// negotiation panel, shops his player to every club, and makes the trade.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/work_db.h"
#include "platform/base/invariants.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_grid.h"
#include "ui/trade/trade_deal.h"

namespace corvane::ui {

class frmTrades : public IGenericHostCallBack {
public:
    frmTrades();
    ~frmTrades() override;

    // Before Show; zeros keep the defaults (humanTeamID 0: the user's club).
    void init(std::int32_t computerTeamID, std::int32_t humanPlayerID, std::int32_t requestedPlayerID,
              std::int32_t scoutID, std::int32_t humanTeamID);
    // Shows the window modally; returns once it has closed.
    void Show();
    bool TradeMade() const { return mbTradeMade; }

    // The deal, as the window's handlers change it.
    void addPlayerToDeal(std::int32_t side, std::int32_t playerID);
    void removePlayerFromDeal(std::int32_t side, std::int32_t playerID);
    void clearOffer(bool bKeepHumanSide);
    bool isPlayerInDeal(std::int32_t side, std::int32_t playerID);
    std::int32_t getDealValue(std::int32_t side);
    void evaluateDeal();
    void selectPartnerTeam(std::int32_t teamID);
    // "&Make Trade": asks, checks the deal again and the money, records it.
    void makeTrade();
    void shopPlayer();
    std::int32_t partnerTeam() const { return mlComputerTeamID; }
    std::int32_t humanTeam() const;
    std::vector<std::int32_t> sidePlayers(std::int32_t side);
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    // IGenericHostCallBack
    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Trades"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

private:
    struct Sink;
    enum GridIndex { BatterHuman, PitcherHuman, BatterComputer, PitcherComputer };

    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& src);
    void onPartnerChange();
    void fillPartnerList();
    void fillGrid(GridIndex g);
    void showProposedDeal();
    void showComputerInterests(bool append, std::int32_t threshold, bool offerList, bool requestList, bool allTeams);
    void shopPlayerToAllTeams(const std::string& tableName);
    void showTeamStatus(std::int32_t teamID);
    void showWait(const std::string& text);
    void hideWait();
    void addDealRow(std::int32_t side, std::int32_t playerID, std::int32_t tradeValue);
    bool isSideFull(std::int32_t side) const;
    std::string getSideTeamName(std::int32_t side) const;
    std::string getSidePlayerLink(std::int32_t side);
    std::string addLink(std::int32_t side, std::int32_t playerID, bool offerList);
    void highlightPlayerRow(std::int32_t side, std::int32_t playerID);
    void clearDealHighlights(std::int32_t side);
    void rowSelected(GridIndex g, const dom::NodePtr& row, bool cancelled);
    void captionPartnerFrames();
    void enable(const char* id, bool on);
    dom::NodePtr el(const char* id) const;
    // Side 1 is the user's club, 2 the partner.
    core::CWorkTableWrapper& side(std::int32_t s) {
        CORVANE_ASSERT(s == 1 || s == 2, "trade side " + std::to_string(s));
        return *moDealSide[static_cast<std::size_t>(s - 1)];
    }
    const core::CWorkTableWrapper& side(std::int32_t s) const {
        CORVANE_ASSERT(s == 1 || s == 2, "trade side " + std::to_string(s));
        return *moDealSide[static_cast<std::size_t>(s - 1)];
    }

    std::int32_t mlHumanTeamID = 0;
    std::int32_t mlComputerTeamID = 0;
    std::int32_t mlHumanPlayerID = 0;
    std::int32_t mlRequestedPlayerID = 0;
    std::int32_t mlScoutID = 0;
    std::array<std::unique_ptr<core::CWorkTableWrapper>, 2> moDealSide;
    std::unique_ptr<core::CWorkTableWrapper> moStraightUpDeals;
    bool mbSandBox = false;
    bool mbBothHuman = false;
    bool mbTradeMade = false;
    bool activating_ = false;
    std::array<std::shared_ptr<CHTMLGrid>, 4> grids_;
    std::array<std::int32_t, 4> selected_{};
    std::vector<std::unique_ptr<Sink>> sinks_;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

// The window as the program opens it: partner team 0 is the first in the
// list, player 0 none (a player of the user's club goes to the user's side,
// any other to the partner's). True when a trade was made.
bool openTradeWindow(long teamId, long playerId);
// The contract-extension offer for one of the user's players; true when
// his contract was extended.
bool openExtensionOffer(long playerId);

// Fills the hooks of the pages that open these windows, and the rosters'
// and the computer offers' trade window.
void registerTradeWindows();

}  // namespace corvane::ui
