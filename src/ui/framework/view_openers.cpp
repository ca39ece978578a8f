/*
 * Opens views and windows for callers that name only a game, a team or a window. Views come from
 * factories held in records::viewTargets(), are made anew for a call and shown at once, while the
 * almanac and auto-play openers first check conditions and ask the user, and return before they
 * make a view if the answer is no. A second part keeps a table for the current context from window
 * names to type-erased openers, which registration fills, lookup reads and a reset empties.
 */
#include "ui/framework/view_openers.h"

#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/os/files.h"
#include "ui/framework/click_routing.h"
#include "ui/framework/player_menu.h"
#include "records/view_targets.h"

namespace corvane::ui {
namespace {

using corvane::records::Factory;

constexpr std::int32_t kAlmanacBrowser = 1;

const char* const kNoTeamAlmanac = "No browsable almanac exists for this team.";
const char* const kNoPlayerAlmanac = "No browsable almanac pages exist for this player.";
const char* const kNoAlmanac =
    "No browsable almanac exists for this association.  The Almanac is generated/updated at the end of each "
    "season.  Would you like to generate an almanac now?";

// A fresh view from its factory; an error when its subsystem has not set one.
template <class T>
std::shared_ptr<T> make(const Factory<T>& factory, const char* what) {
    // An unset factory and one that returns null end in the same error, so callers use the result
    // without a null check.
    std::shared_ptr<T> view = factory ? factory() : nullptr;
    if (!view) throw corvane::Error(corvane::records::kViewNotAvailable, std::string("The ") + what + " is not available.");
    return view;
}

std::string unattendedPrompt() {
    return "Are you sure you want to run " + core::appTitle() +
           " in unattended auto play mode?  <B>WARNING!</B> During unattended auto play mode the computer takes over "
           "the GM duties for ALL teams including those that are human owned.  If you want to simulate a large number "
           "of games, but still retain control of human owned teams, use the \"Sim through ..., Sim one Week, Sim one "
           "Month, or Sim Season opitons.";
}

}  // namespace

void showGameLog(std::int32_t gameID) { make(records::viewTargets().newGameLogView, "game log view")->showGameLog(gameID); }

void showBoxScore(std::int32_t gameID) {
    make(records::viewTargets().newBoxScoreView, "box score view")->showBoxScore(gameID, nullptr, false);
}

void showMainMenu() { mainHost().SetActiveHandlerByIndex(corvane::core::kPageAssociationHome, corvane::Variant()); }

std::int32_t showDraftRosterView(std::int32_t teamID) {
    auto view = make(records::viewTargets().newDraftRosterView, "draft roster view");
    return view->showRoster(teamID);
}

void showNewsPage() {
    // The date source is checked before the view is made, so a missing one leaves no half-prepared
    // window behind.
    const auto& latest = records::viewTargets().latestIssueDate;
    if (!latest) throw corvane::Error(corvane::records::kViewNotAvailable, "The news generator is not available.");
    auto view = make(records::viewTargets().newNewsIssueView, "news-issue window");
    view->init(latest(), false, false, false);
}

void showRatingsChangesReport(std::int32_t teamID) {
    // Team 0 stands for the human's team here; the amateur draft history report below passes 0 on
    // as it is.
    if (teamID == 0) teamID = core::getHumanTeamID();
    auto report = make(records::viewTargets().newRatingsChangesReport, "ratings changes report");
    report->showReport(teamID);
    report->releaseDocument();
}

void showAmateurDraftHistoryReport(std::int32_t teamID) {
    auto report = make(records::viewTargets().newAmateurDraftHistoryReport, "amateur draft history report");
    report->showReport(teamID);
    report->releaseDocument();
}

void installViewOpeners() {
    // The hook tests both targets when it runs, not when it is installed, so they may be set
    // later. Until then it does nothing, where a direct showNewsPage() would throw.
    core::lifecycleHooks().showNewsPage = [] {
        const auto& views = records::viewTargets();
        if (views.latestIssueDate && views.newNewsIssueView) showNewsPage();
    };
}

// Returns true once the mode is on and the schedule page is active; a refusal returns false with
// both flags untouched. noPrompt skips only the question, not the multiplayer check.
bool confirmUnattendedAutoPlay(bool noPrompt, bool showOptions) {
    if (core::worldInfo().WorldInfoData(corvane::core::winMultiPlayer).toBool() && !core::isCommissionerMode()) {
        corvane::ui::showCommissionerOnlyNotice();
        return false;
    }
    if (!noPrompt && common().confirm(unattendedPrompt(), corvane::core::kConfirmNo) != corvane::core::kConfirmYes)
        return false;
    // Comes before the flags are set: if the window is not available, make() throws and the mode
    // stays off.
    if (showOptions) make(records::viewTargets().newUnattendedOptionsWindow, "unattended auto-play options window")->showModal();
    auto& G = corvane::core::simulation();
    // Set before the page switch, so that the schedule page finds the mode already on when it is
    // activated.
    G.unattendedAutoPlay = true;
    G.autoPlayFromSwitch = false;
    mainHost().SetActiveHandlerByIndex(kPageSchedule, corvane::Variant());
    return true;
}

// A team takes precedence over a player: (12, 345) looks for team_12.html and ignores the player,
// (0, 345) looks for player_345.html, and (0, 0) opens index.html. Only a missing index leads to
// an offer to generate; a missing team or player page ends with a notice.
void browseAlmanac(std::int32_t teamID, std::int32_t playerID) {
    const std::string folder = core::almanacFolder();
    std::string page;
    bool generateNow = false;
    if (teamID != 0) {
        page = folder + "/team_" + std::to_string(teamID) + ".html";
        if (!corvane::os::exists(page)) {
            common().inform(kNoTeamAlmanac, false);
            return;
        }
    } else if (playerID != 0) {
        page = folder + "/player_" + std::to_string(playerID) + ".html";
        if (!corvane::os::exists(page)) {
            common().inform(kNoPlayerAlmanac, false);
            return;
        }
    } else {
        page = folder + "/index.html";
        if (!corvane::os::exists(page)) {
            if (common().confirm(kNoAlmanac, corvane::core::kConfirmNo) != corvane::core::kConfirmYes) return;
            // The page does not exist yet at this point; the browser window gets its path together
            // with this flag.
            generateNow = true;
        }
    }
    auto browser = make(records::viewTargets().newWebBrowserWindow, "almanac browser");
    browser->init(page, kAlmanacBrowser, generateNow);
    browser->showModal();
}

}  // namespace corvane::ui

namespace corvane::ui {
namespace {

// The context's windows, by id, as the start registers them.
std::map<std::string, std::any>& windowOpeners() {
    struct Openers {
        std::map<std::string, std::any> openers;
    };
    return core::perContext<Openers>().openers;
}

}  // namespace

namespace detail {

// Registering a name again replaces its opener. The name is copied into the key, so the pointer
// need not outlive the call.
void registerWindowOpener(const char* name, std::any opener) { windowOpeners()[name] = std::move(opener); }

const std::any& windowOpener(const char* name) {
    // Uses find because operator[] would add an empty entry, which hasWindowOpener would then
    // count as registered. The returned reference survives further registrations but not
    // resetWindows().
    const auto found = windowOpeners().find(name);
    if (found == windowOpeners().end())
        throw corvane::Error(corvane::records::kViewNotAvailable,
                             std::string("The ") + name + " is not registered: no page opens it.");
    return found->second;
}

bool hasWindowOpener(const char* name) { return windowOpeners().count(name) != 0; }

}  // namespace detail

// Follows the order of windows::kAll; an empty result means each name listed there has an entry.
// Registered names outside that list are not reported.
std::vector<std::string> unregisteredWindows() {
    std::vector<std::string> missing;
    for (const char* name : windows::kAll) {
        if (!detail::hasWindowOpener(name)) missing.emplace_back(name);
    }
    return missing;
}

void resetWindows() { windowOpeners().clear(); }

}  // namespace corvane::ui
