// The association home page (page 1): the title, the standard menu, the
// status panel with the actions of the season state, the user's team pane,
// the news pane and the three leader panes that change on timers in the
// regular season.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/ui_timer.h"

namespace corvane::ui {

// The online league's answers the panel needs; empty until that subsystem
// lands (the counts are then left out and nobody is simulating).
struct HomeOnlineServices {
    std::function<std::int32_t(const std::string& extension)> countFilesByExtension;
    std::function<bool()> commishSimmingGames;
    std::function<bool()> associationFileInSync;
    // The owner's free-agent goals window (FA_PROFILE), modal.
    std::function<void()> showFreeAgentGoals;
};
HomeOnlineServices& homeOnlineServices();

// A panel action is offered while its work is available
// (homeActionAvailable) and the window it opens is installed.
bool panelActionOffered(const std::string& id);

// The interval of a leader pane's next change, drawn from 5 to 15 s.
inline constexpr int kTickerMinMs = 5000;
inline constexpr int kTickerMaxMs = 15000;

class CMainMenuHTMLHandler : public IGenericHTMLHandler, public IStandardMenu {
public:
    CMainMenuHTMLHandler();
    ~CMainMenuHTMLHandler() override;

    // IGenericHTMLHandler
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant&) override {}
    // Never vetoes leaving the page (both interfaces ask the same).
    void QueryUnload(bool&) override {}
    bool ShowWindowIcons() override { return true; }
    bool ShowPlayerTeamNameCaption() override { return false; }

    // IStandardMenu
    std::shared_ptr<dom::Document> HTMLDocument() override { return moDoc_; }
    dom::NodePtr NodeForMenu() override;
    void unload(bool& bCancel) override;
    std::string ActiveOption() override { return "MainMenu"; }
    int CellSpacing() override { return 5; }
    int NumCustomItems() override { return 0; }
    void getCustomItemAttributes(int, std::string&, std::string& sAttribs) override { sAttribs = "QZMouseOver=1"; }
    bool UseFilter() override { return false; }
    void customItemClick(const dom::NodePtr&) override {}
    std::string getItemColor() override { return "navy"; }
    std::string getItemNormalColor() override { return "blue"; }

    // The status panel for the state.
    void StateChange(std::int32_t lState);
    void doQuit() {}
    void stopTickers();
    void statusMessage(const std::string& text);

    // The panes.
    // The season's panes: the leaders, the news, the history, the scores
    // ticker and the user's club.
    void fillSeasonPanes(std::int32_t humanTeamID);
    void buildMyTeamPane();
    std::string buildMyTeamTitle();
    // The club pane's title: the user's club's, or for the commissioner,
    // who runs none, his own with a word on where the clubs are.
    void setClubPaneTitle(std::int32_t humanTeamID);
    static std::string buildTeamHistoryPane(std::int32_t teamID);
    static std::string buildAssociationHistoryPane();
    void buildLoginPanel();
    std::string buildRumorCorner();
    std::string buildPageTitle();

    // The ticks (the page load calls them directly).
    void moTimerBatters_ThatTime();
    void moTimerPitchers_ThatTime();
    void moTimerMyTeam_ThatTime();

    const CTimer* batTimer() const { return moTimerBatters_.get(); }
    const CTimer* pitTimer() const { return moTimerPitchers_.get(); }
    const CTimer* myTeamTimer() const { return moTimerMyTeam_.get(); }
    const std::shared_ptr<dom::Document>& currentDocument() const { return moDoc_; }

    // The actions (home_actions.cpp): the click dispatch on the element's id,
    // the close of the pre-season roster moves, the step from the initial
    // draft to spring training, the start of a new season, and the
    // unattended continuation of a page load.
    void moDoc_onclick(const dom::NodePtr& e);
    // A draft broken off (World.DraftRound set): resume it, or forget the
    // association and end the program (it then does not return).
    bool confirmDraftResume();
    void finalizeRosterMoves();
    void advanceToSpringTraining();
    // Spring training and the move into the season; false when refused.
    bool springIntoSeason();
    void continueUnattended(std::int32_t state);

private:
    void onEvent(dom::Event& e);
    // The real schedule of a replay season, offered once a year per opening.
    void offerRealScheduleOnce();
    void openChosenAssociation(bool forDelete);
    void deleteAssociation(const std::string& file);
    void setMessage(const std::string& text);
    void setPanel(const std::string& html);
    void appendPanel(const std::string& html);
    void pruneUnavailableActions();
    // Before the first season after a completed one: how the user's
    // players' ratings moved, once a season while the association is open.
    void showRatingsChangesOnce();
    dom::NodePtr el(std::string_view id) const;
    void show(std::string_view id, bool shown);
    bool tickAllowed() const;
    void releaseTimers();

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CStandardMenu> menu_;
    std::unique_ptr<CTimer> moTimerBatters_;
    std::unique_ptr<CTimer> moTimerPitchers_;
    std::unique_ptr<CTimer> moTimerMyTeam_;
    int listening_ = 0;
};

// Pages 1, 7 and 16 and the home page as the listener of state changes.
class CPageHost;
void registerHomePages(CPageHost& host);

}  // namespace corvane::ui
