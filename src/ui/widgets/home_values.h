// The program-wide values the association pages share (the home page, the
// standings and the injuries page), and the one table of the home page's
// actions whose subsystems are there: an action of the status panel that
// is not in it is left out of the panel, not shown as a dead link.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "ui/framework/view_openers.h"

namespace corvane::dom {
class Document;
}

namespace corvane::ui {

// Page indexes of these pages and of the pages their links lead to.
inline constexpr int kPageHome = 1;
inline constexpr int kPageNewAssociation = 2;
inline constexpr int kPageDraft = 3;
inline constexpr int kPageFreeAgents = 4;
inline constexpr int kPageTodaysGames = 6;  // the schedule page, kPageSchedule (view_openers.h)
inline constexpr int kPageStandings = 7;
inline constexpr int kPageTeamView = 8;
inline constexpr int kPagePlayers = 9;
inline constexpr int kPageLiveGame = 10;
inline constexpr int kPageSeasonRecap = 13;
inline constexpr int kPageInjuries = 16;
inline constexpr int kPageTitle = 19;

struct HomeValues {
    bool homePageActive = false;
    bool assocInSync = false;
    bool syncChecked = false;
    bool expansionProtectMode = false;
    bool quickStartPending = false;
    // The team page opens the user's roster editor until the roster is valid.
    bool rosterRepairMode = false;
    // The sub-view the team page reopens; every other main page empties it.
    std::string lastTeamPageView;
    // The game style (2 historical) and replay year (-1 none) of the
    // new-association dialog of this run.
    std::int32_t createGameStyle = 0;
    std::int32_t createReplayYear = 0;
};
HomeValues& homeValues();

// The team the team page shows; 0 while it is not shown.
std::int32_t& teamPageTeamID();

// Every action id the status panel can write.
const std::set<std::string>& statusPanelActionIds();
// The ids whose work is built.
const std::set<std::string>& builtHomeActions();
// The context's available ids: the built ones unless a caller narrows them.
std::set<std::string>& availableHomeActions();
// The page an action leads to (0: none). Such an action is there only
// while the main window has that page.
int homeActionPage(const std::string& id);
bool homeActionAvailable(const std::string& id);

// Whether the main window has a page of that index (a team link is only a
// link once the team page exists).
bool pageExists(int pageIndex);

// With the user's ShufflePix option on, the page's "BGImage" shows one of
// the sixteen backgrounds, drawn anew at each load.
void shuffleBackground(const std::shared_ptr<dom::Document>& doc);

}  // namespace corvane::ui
