// One procedure per pop-up view or page that many places open: the caller
// passes an id; the view classes, page switching and the confirmations that
// guard some of them stay here. Each call makes a fresh view.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::sim {
class CGameSimulator;
}

namespace corvane::ui {

// The schedule page of the main window; it runs unattended play.
inline constexpr int kPageSchedule = 6;

void showGameLog(std::int32_t gameID);
void showBoxScore(std::int32_t gameID);
// The association home page.
void showMainMenu();
// The view's answer: 1 or -1.
std::int32_t showDraftRosterView(std::int32_t teamID);
// The news-issue window on the newest issue.
void showNewsPage();
// Team 0: the team the logged-in user manages.
void showRatingsChangesReport(std::int32_t teamID);
// Team 0: the whole association.
void showAmateurDraftHistoryReport(std::int32_t teamID);

// Lets the life cycle show the newest issue (the news page hook); without
// the issue viewer (headless runs) no issue is shown. Called once by the
// program as the pages land.
void installViewOpeners();

// Starts unattended auto-play after the commissioner check and (unless
// noPrompt) the user's confirmation; true when it was started.
bool confirmUnattendedAutoPlay(bool noPrompt, bool showOptions);
// The almanac page of the team, else of the player, else the index (with
// the offer to generate the almanac when it does not exist).
void browseAlmanac(std::int32_t teamID, std::int32_t playerID);

}  // namespace corvane::ui

namespace corvane::ui {

// The windows one page owns and other pages open: a page opens another's
// window by its id here, so that pages link the framework and not each
// other. The page that owns a window registers its opener at start; opening
// an id that no page registered raises an error that names it.
template <class Signature>
struct WindowId {
    const char* name;
};

// A player picked from the free-agent pool, with the contract he took.
struct PoolSigning {
    std::int32_t playerID = 0;
    std::int32_t years = 0;
    std::int32_t salary = 0;
};

namespace windows {
// The commissioner's player editor, modal; newPlayer for a man just made
// (an existing player's edit has the editor's refusals). True when OK
// closed it.
inline constexpr WindowId<bool(std::int32_t playerID, bool newPlayer)> kPlayerEditor{"player editor"};
// The player menu's editor on an existing player, whose rule the menu has
// checked, modal; true when it changed the player.
inline constexpr WindowId<bool(std::int32_t playerID)> kPlayerEdit{"player editor of the menus"};
// The player's usage hints, modal.
inline constexpr WindowId<void(std::int32_t playerID)> kUsageHints{"usage hints window"};
// The player's views the player menu and the player window open, modal.
inline constexpr WindowId<void(std::int32_t playerID)> kPlayerGameLog{"player game log"};
inline constexpr WindowId<void(std::int32_t playerID)> kSeasonGraph{"season graph"};
inline constexpr WindowId<void(std::int32_t playerID)> kDefenseChart{"defence chart"};
inline constexpr WindowId<void(std::int32_t playerID)> kRatingsHistory{"ratings history"};
inline constexpr WindowId<void(std::int32_t playerID)> kStatsHistory{"statistics history"};
// The park information window, modal.
inline constexpr WindowId<void(std::int32_t stadiumID)> kParkWindow{"park window"};
// The ball-park editor on the club's park, modal; true when it was saved.
inline constexpr WindowId<bool(std::int32_t teamID)> kParkEditor{"ball-park editor"};
// The lineup card of the game (modal; returns once it has closed).
inline constexpr WindowId<void(corvane::sim::CGameSimulator& game)> kLineupCard{"lineup card"};
// The pre-game lineups before the first pitch (modal), managed or watched.
inline constexpr WindowId<void(corvane::sim::CGameSimulator& game, bool manage)> kPreGameLineups{
    "pre-game lineups"};
// The in-season free-agent pool of the club, modal; no player when none was signed.
inline constexpr WindowId<PoolSigning(std::int32_t teamID)> kFreeAgentPool{"free-agent pool"};
// The club's disabled-list report.
inline constexpr WindowId<void(std::int32_t teamID)> kDisabledListReport{"disabled list report"};
// The password of a club (teamID) or of the commissioner (-1), modal;
// written at once unless writeToDB is off. The typed password when it was
// not written.
inline constexpr WindowId<std::string(std::int32_t teamID, bool writeToDB)> kPassword{"password window"};
// The commissioner's FTP site settings, modal.
inline constexpr WindowId<void()> kFtpSettings{"FTP site settings"};
// An owner's draft profile of the kind (initial or amateur), modal.
inline constexpr WindowId<void(std::int32_t kind)> kDraftProfile{"draft profile"};
// A message after an online exchange: what the exchange left to tell first.
inline constexpr WindowId<void(const std::string& text)> kExchangeMessage{"online exchange message"};
// The home page's about pop-up.
inline constexpr WindowId<void()> kAbout{"about window"};
// The schedule import windows and the schedule definition file's export and
// import, modal.
inline constexpr WindowId<void()> kRetrosheetImport{"Retrosheet schedule import"};
inline constexpr WindowId<void()> kScheduleFileImport{"schedule file import"};
inline constexpr WindowId<void()> kScheduleDefinitionExport{"schedule definition export"};
inline constexpr WindowId<void()> kScheduleDefinitionImport{"schedule definition import"};

// Every id above: the program starts only once each is registered.
inline constexpr const char* kAll[] = {
    kPlayerEditor.name,     kUsageHints.name,         kParkWindow.name,         kParkEditor.name,
    kLineupCard.name,       kPreGameLineups.name,     kFreeAgentPool.name,      kDisabledListReport.name,
    kPassword.name,         kFtpSettings.name,        kDraftProfile.name,       kExchangeMessage.name,
    kAbout.name,            kRetrosheetImport.name,   kScheduleFileImport.name, kScheduleDefinitionExport.name,
    kScheduleDefinitionImport.name, kPlayerEdit.name,       kPlayerGameLog.name,      kSeasonGraph.name,
    kDefenseChart.name,     kRatingsHistory.name,     kStatsHistory.name};
}  // namespace windows

namespace detail {
void registerWindowOpener(const char* name, std::any opener);
// Raises the error naming the window when no page registered it.
const std::any& windowOpener(const char* name);
bool hasWindowOpener(const char* name);
}  // namespace detail

template <class Signature>
void registerWindow(WindowId<Signature> id, std::type_identity_t<std::function<Signature>> opener) {
    detail::registerWindowOpener(id.name, std::move(opener));
}

template <class R, class... A, class... Args>
R openWindow(WindowId<R(A...)> id, Args&&... args) {
    return std::any_cast<const std::function<R(A...)>&>(detail::windowOpener(id.name))(std::forward<Args>(args)...);
}

// Whether a page registered the window (a command that opens it is offered).
template <class Signature>
bool windowRegistered(WindowId<Signature> id) {
    return detail::hasWindowOpener(id.name);
}

// The windows of windows::kAll that no page registered, in that order (the
// program's start refuses to go on while there is one).
std::vector<std::string> unregisteredWindows();
// Forgets every registered opener (tests).
void resetWindows();

}  // namespace corvane::ui
