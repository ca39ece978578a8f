// The player data window: one player's profile over the page player.html
// (status header, statistics summary, minor-league lines, scouting,
// availability, biography with the debut, the player card, the history
// tabs) and the commands the user may apply to him. Any linkable player
// name opens it, modally; Previous and Next walk the list it came from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/view_targets.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

class frmPlayerData : public IGenericHostCallBack, public records::IPlayerDataWindow {
public:
    frmPlayerData();
    ~frmPlayerData() override;

    // IPlayerDataWindow
    void showPlayer(std::int32_t playerID, std::int32_t& unused, std::int32_t navigationMode,
                    bool hideRosterCommands, bool hideTradeCommand, bool& reuseDocument) override;
    void showModal() override;
    bool RosterChanged() const override { return mbRosterChanged_; }
    bool PlayerDataChanged() const override { return mbPlayerChanged_; }
    bool TradeActionTaken() const override { return mbTradeMade_; }

    // IGenericHostCallBack
    void closeDown() override;
    bool OKToUnload() override { return !mbFilling_ && !mbLoading_; }
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return caption_; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

    // The shown player and the page (tests).
    std::int32_t playerID() const { return mlPlayerID_; }
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }
    // Handles one click of the page as the browser would deliver it.
    void onClick(dom::Event& e);
    void showTab(int tab);

private:
    void fillPage();
    void buildPlayerPage();
    void showMissingPlayer();
    void updateCommandVisibility();
    void updateShortListLinks();
    bool navigate(bool next);
    std::int32_t neighbourInRoster(bool next);
    std::int32_t neighbourByName(bool next);
    void buildMilestonesList();
    void buildAwardsList();
    void buildTransactionHistory();
    void buildSplits();
    bool runCommand(const std::string& key, bool& rosterMove);
    void afterRosterMove();
    void closeWindow();

    dom::NodePtr el(std::string_view id) const;
    void display(std::string_view id, std::string_view value) const;
    void setText(std::string_view id, const std::string& text) const;
    void setHTML(std::string_view id, const std::string& html) const;

    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
    std::string msBodyHTML_;
    std::string caption_ = "Player Data";

    std::int32_t mlPlayerID_ = 0;
    std::int32_t mlScoutID_ = 0;
    std::int32_t mlTeamID_ = 0;
    std::int32_t mlPlayLevel_ = 0;
    bool mbExists_ = false;
    bool mbNoRosterActions_ = false;
    bool mbNoTradeOffer_ = false;
    bool mbLoading_ = false;
    bool mbFilling_ = false;
    bool mbNavigating_ = false;
    bool mbRetired_ = false;
    bool mbNeverPro_ = false;
    bool mbHallOfFame_ = false;
    bool mbSplitsBuilt_ = false;
    bool mbTransactionsBuilt_ = false;
    bool mbRosterChanged_ = false;
    bool mbTradeMade_ = false;
    bool mbPlayerChanged_ = false;
};

// Sets the program's player window, the player menus' views of a player
// (game log, ratings and statistics history) and the views' openers.
void registerPlayerWindow();

}  // namespace corvane::ui
