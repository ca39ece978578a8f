// The draft room (main-window pages 3 and 4): starts and watches the
// initial draft of a new association, answers the draft engine for the
// user's clubs through the pick-and-sign view, and pauses between rounds;
// the pick-and-sign view itself and the computer-picks settings window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "money/draft_manager.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"

namespace corvane::ui {

class CPageHost;

// The sort and the listed share of one of the player-pool grids.
struct PoolGridState {
    std::string sortField = "LastName";
    std::string sortDir = "ASC";
    std::string sortCaption = "Name";
    std::int32_t viewPercent = 25;
};

// The settings of "Auto Draft": until which round, by which strategy.
class CAutoDraftParams : public IGenericHostCallBack {
public:
    // The stop round that means the whole rest of the draft.
    static constexpr std::int32_t kRestOfTheDraft = 99;
    // Modal: returns once the window has closed.
    void init(std::int32_t teamID, std::int32_t round);
    bool Cancelled() const { return cancelled_; }
    std::int32_t StopRound() const { return stopRound_; }
    std::int32_t Philosophy() const { return philosophy_; }
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    std::string Caption() override { return "Auto Draft"; }
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 623 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 150 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

private:
    void onEvent(dom::Event& e);

    std::int32_t teamID_ = 0;
    std::int32_t round_ = 0;
    bool cancelled_ = true;
    std::int32_t stopRound_ = 0;
    std::int32_t philosophy_ = 0;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

// The pick-and-sign view: the pool in two grids, the club's figures, one
// contract line per length; reports the choice through CloseWindow. Also
// the players page (page 9): the whole pool with every man's club.
class CDraftPlayerView : public IGenericHostCallBack,
                         public IHTMLGridEvents,
                         public IGenericHTMLHandler,
                         public IStandardMenu {
public:
    ~CDraftPlayerView() override;
    // The players page.
    static std::shared_ptr<CDraftPlayerView> newPlayersPage();
    // Modal: returns once the window has closed and CloseWindow has run.
    void init(std::int32_t lTeamID, std::int32_t lRound, std::int32_t lDraftType);
    std::int32_t StopRound(std::int32_t teamID) const;
    std::int32_t DraftPhilosophy(std::int32_t teamID) const;
    void SigningRound(std::int32_t round) { signingRound_ = round; }

    // (team, player, years, salary, computer picks the rest, pause on computer pick, suggest, round)
    std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool, bool, bool, std::int32_t)>
        CloseWindow;
    std::function<void(std::int32_t teamID)> SkipToEnd;

    // IGenericHostCallBack
    void closeDown() override;
    bool OKToUnload() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override;
    std::int32_t InitialHeight() override { return 9500; }
    std::int32_t InitialWidth() override { return 14000; }
    bool ShowTitleBar() override { return true; }

    // IGenericHTMLHandler (the players page); DocumentComplete serves both roles.
    std::string GetHTMLDocument() override;
    bool unload() override;
    void setArgs(const corvane::Variant&) override {}
    void QueryUnload(bool&) override {}
    bool AllowRosterMoves() override;

    // IStandardMenu
    std::shared_ptr<dom::Document> HTMLDocument() override { return moDoc_; }
    dom::NodePtr NodeForMenu() override;
    void unload(bool&) override {}
    std::string ActiveOption() override { return "Players"; }
    int CellSpacing() override { return 0; }
    int NumCustomItems() override { return 0; }
    void getCustomItemAttributes(int, std::string&, std::string&) override {}
    bool UseFilter() override { return true; }
    void customItemClick(const dom::NodePtr&) override {}
    std::string getItemColor() override { return "white"; }
    std::string getItemNormalColor() override { return "white"; }

    // IHTMLGridEvents
    void RowSelect(std::int32_t lRow, dom::NodePtr& oEl, bool& bCancelSelectRow) override;
    void HeaderClick(dom::NodePtr& oEl, std::int32_t lDir, bool& bCustomSort) override;

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

private:
    using GridState = PoolGridState;
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& el);
    void buildPage();
    void showDefaultGrids();
    void fillGrid(bool pitchers);
    // The players page's share (players_page.cpp).
    void setUpPlayersPage();
    void fillListGrid(bool pitchers);
    void writeTitles(bool pitchers);
    // The list commands both roles share; true when the click is over.
    bool runListCommand(const std::string& id);
    void createPlayer(bool pitcher);
    void showViewPercent(std::int32_t n);
    void refreshBothGrids();
    // After the player editor saved a player (its flag): both grids anew.
    void refreshGridsAfterPlayerEdit();
    void runCustomFilters();
    void refreshGridsForFilters(bool refreshBoth);
    // "AND (Player.PlayerID IN ...)" while a custom filter is in force.
    std::string filterClause() const;
    void showContractChoices(const dom::NodePtr& row);
    void chooseContract(const dom::NodePtr& line);
    void sign();
    // The online owner's claim on the association's FTP folder.
    bool isPlayerClaimedOnline(std::int32_t playerID);
    bool uploadClaimFile(std::int32_t playerID);
    void showGrid(bool pitchers);
    void closeHost();
    bool finances() const;
    bool completeChoice() const { return selectedPlayerID_ != 0 && contractYears_ != 0 && contractSalary_ != 0; }
    void show(const char* id, bool shown);
    void setText(const char* id, const std::string& text);
    void releaseObjects();

    std::int32_t teamID_ = 0;
    std::int32_t draftRound_ = 0;
    std::int32_t signingRound_ = 0;
    std::int32_t mode_ = 0;
    std::int32_t selectedPlayerID_ = 0;
    std::int32_t contractYears_ = 0;
    std::int32_t contractSalary_ = 0;
    bool cancelled_ = false;
    bool suggestRequested_ = false;
    bool pauseOnComputerPick_ = false;
    std::array<bool, 41> computerPicksTheRest_{};
    std::array<std::int32_t, 41> autoStopRound_{};
    std::array<std::int32_t, 41> autoDraftPhilosophy_{};
    std::int32_t freeMoney_ = 0;
    bool pitchersShown_ = false;
    GridState batters_, pitchers_;
    std::shared_ptr<CHTMLGrid> moBatterGrid_, moPitcherGrid_;
    std::shared_ptr<CGenericHTMLWindow> hostWindow_;
    std::unique_ptr<CStandardMenu> standardMenu_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
    bool pageRole_ = false;
    std::string customFilterSQL_;
    bool customFiltersApplied_ = false;
};

class CDraftHTMLHandler : public IGenericHTMLHandler, public money::IDraftEngineCallback {
public:
    ~CDraftHTMLHandler() override;
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant&) override {}
    void QueryUnload(bool&) override {}

    // The progress texts of a long step.
    void statusMessage(const std::string& text);

    // IDraftEngineCallback
    void PlayerPicked(const std::string& sPlayerName, const std::string& sTeam, std::int32_t lTeam,
                      std::int32_t lRound, std::int32_t lPlayerID, std::int32_t lYears, std::int32_t lSalary) override;
    void getHumanPick(std::int32_t lTeamID, std::int32_t& lPlayerID, std::int32_t& lNumYears, bool& bCancelDraft,
                      bool& bComputerPicksTheRest, bool& bSuggest, std::int32_t lRound, std::int32_t lDraftType,
                      std::int32_t& lStopRound, std::int32_t& lPhil) override;

    void runDraftEngine();
    // The amateur draft (state 4) or the free-agent period (otherwise) of a
    // played association, then the next state and the home page.
    void runSigningPhase();

private:
    struct PickAnswer {
        std::int32_t playerID = 0, years = 0, salary = 0;
        bool computerPicksTheRest = false, suggest = false;
    };
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& el);
    void RoundCompleted(std::int32_t lRound);
    bool automaticDraft() const;
    void show(const char* id, bool shown);

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CDraftPlayerView> moPickPlayerView_;
    int listening_ = 0;
    bool draftStarted_ = false;
    bool quickDraft_ = false;
    bool nextRound_ = false;
    PickAnswer last_;
};

// Pages 3 and 4.
void registerDraftPages(CPageHost& host);
// Page 9 and the current-roster pop-up.
void registerPlayersPage(CPageHost& host);

}  // namespace corvane::ui
