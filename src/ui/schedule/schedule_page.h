// The schedule page (page 6): one day's games with their results or their
// commands, a month calendar, and the commands that play or simulate a
// game, a day, a week, a month or the rest of the season through the
// auto-player, with the end-of-day pass between game days and a stop that
// ends a run after the day it is in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/progress_info.h"
#include "core/table_keepers.h"
#include "sim/results/auto_player.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"
#include "ui/widgets/home_values.h"

namespace dao {
class Recordset;
}

namespace corvane::ui {

class CPageHost;
class CStandingsHTMLGen;

// Day numbers of the 42 calendar cells (six weeks, Sunday first) of a
// month; 0 for a cell outside the month.
std::array<int, 42> calendarCells(int year, int month);
// 1 for Sunday to 7 for Saturday.
int weekdayOf(const corvane::core::Date& date);
// One calendar month on, keeping the day or taking the last of a shorter month.
corvane::core::Date addMonth(const corvane::core::Date& date, int months);

class CScheduleHTMLHandler : public IGenericHTMLHandler,
                             public IStandardMenu,
                             public corvane::core::IProgessInfo,
                             public corvane::sim::IAutoPlaySink,
                             public corvane::core::IKeepsTablesOpen,
                             public std::enable_shared_from_this<CScheduleHTMLHandler> {
public:
    CScheduleHTMLHandler();
    ~CScheduleHTMLHandler() override;

    // IGenericHTMLHandler
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant& args) override;
    // A run started here keeps the page: its sink is this page.
    // A run keeps its page, but for the check that sends the user to his
    // club's roster: the run then stops before the game.
    void QueryUnload(bool& bCancel) override;
    bool ShowWindowIcons() override { return true; }

    // IStandardMenu
    std::shared_ptr<dom::Document> HTMLDocument() override { return moDoc_; }
    dom::NodePtr NodeForMenu() override;
    void unload(bool&) override { releasePage(); }
    std::string ActiveOption() override { return "Schedule"; }
    int CellSpacing() override { return 1; }
    bool UseFilter() override { return true; }
    int NumCustomItems() override;
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;
    std::string getItemColor() override { return "white"; }
    std::string getItemNormalColor() override { return "white"; }

    // IProgessInfo
    void statusMessage(std::string& text) override;

    // IAutoPlaySink
    void StartAutoPlaySequence(std::int32_t) override {}
    void GameComplete(std::int32_t) override {}
    void RegularSeasonComplete() override {}
    void DetailedGameComplete(corvane::sim::CTeamGameState& oHomeState,
                              corvane::sim::CTeamGameState& oVisState) override;
    void DayComplete(bool bFromSingleGame, std::int32_t lNewMonth, std::int32_t lNewDay, bool& bStop) override;

    // IKeepsTablesOpen
    void openTables() override;
    void closeTables() override;
    corvane::Variant UniqueID() const override;

    // The page's operations.
    void drawCalendar(const corvane::core::Date& dtShown);
    void showTodaysGames();
    void showSimThroughDate();
    void goToCurrentDay();
    void simulateOneGame(std::int32_t gameID);
    void playThroughSelectedDate();
    void showCalendarLayout();
    void showSimSummaryLayout();
    void fillSimSummary();
    std::int32_t countOpenTeamGames(std::int32_t teamID, const corvane::core::Date& from,
                                    const corvane::core::Date& to);
    void getTeamAndProbableStarter(std::int32_t gameID, std::int32_t teamID, std::string& teamText,
                                   std::string& starterText, std::int32_t gamesAhead, std::int32_t& starterID,
                                   std::string& weight);
    std::string buildSavePitcherText(std::int32_t gameID, std::int32_t playerID);
    std::string buildHomeRunsText(std::int32_t homeVisIndex, std::int32_t teamID, std::int32_t gameID,
                                  std::int32_t playLevel);

    // For the page's tests.
    bool simRunning() const { return simRunning_; }

private:
    void releasePage();
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& el);
    void stopCommand();
    void moveDate(const std::string& id);
    void beginSimDisplay();
    void endSimDisplay();
    // The modes a run sets, off again once it ends.
    void clearRunModes();
    void refreshRunStatus();
    void refreshSimSummary();
    void display(std::string_view id, const std::string& value, bool runtime = false);
    dom::NodePtr el(std::string_view id) const;
    bool restrictedAllowed();
    std::string pitcherText(std::int32_t pitcherID, bool postSeason, bool save);
    std::string logoFor(std::int32_t teamID);
    void buildGameTable(const std::shared_ptr<dao::Recordset>& games, const dom::NodePtr& container);
    // True when the game is scheduled, to be played and not yet completed.
    bool gameOpen(std::int32_t gameID);

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CStandardMenu> menu_;
    std::shared_ptr<corvane::sim::CAutoPlayer> moAutoPlay_;
    std::unique_ptr<CStandingsHTMLGen> standingsGen_;
    std::shared_ptr<dao::Recordset> teamTable_;
    std::shared_ptr<dao::Recordset> playerTable_;
    corvane::core::Date currentDate_;
    corvane::core::Date selectedDate_;
    bool simRunning_ = false;
    bool playThroughActive_ = false;
    bool stopRequested_ = false;
    // Stop was clicked below a question's window: taken at the day's end.
    bool stopPending_ = false;
    std::int32_t customItemCount_ = 0;
    std::uint32_t lastSummaryRefresh_ = 0;
    std::uint32_t lastStandingsRefresh_ = 0;
    bool summaryRefreshed_ = false;
    int listening_ = 0;
    bool registered_ = false;
    std::vector<std::int32_t> listedGames_;
    std::vector<std::int32_t> namedStarters_;
    std::vector<std::pair<std::int32_t, std::string>> logos_;
};

// Page 6 in the main window; the home page's links to today's games come with it.
void registerSchedulePage(CPageHost& host);

}  // namespace corvane::ui
