#include "ui/framework/page_shortcuts.h"

#include "core/app_context.h"
#include <string>

#include "core/assoc_cache.h"
#include "core/file_maintenance.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "ui/framework/hot_keys.h"
#include "core/main_pages.h"
#include "ui/framework/message_service.h"
#include "ui/framework/message_view.h"
#include "core/season_start.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "ui/framework/view_openers.h"
#include "season/league_calendar.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/page_state.h"

namespace corvane::ui {

namespace {

constexpr int kPageHome = 1;
constexpr int kPageSchedule = 6;
constexpr int kPageTeam = 8;
constexpr int kPageAddIns = 18;

constexpr const char* kDeadlinePassed =
    "The trading deadline has passed.  No trades can be made until after the next free agent signing period has "
    "been completed.";
constexpr const char* kBackupPrompt = "Are you sure you want to SAVE A BACKUP copy of the association?";
// Followed by when the backup was made.
constexpr std::string_view kRestorePrompt =
    "Are you sure you want to RESTORE THE LAST BACKUP COPY you made?<BR><BR>This association backup file was created ";
constexpr const char* kResetPrompt = "Are you sure you want to reset this association?";
constexpr const char* kResetBusy = "Clearing season data.  This could take a few moments, please wait...";
// The debug dump's page file (a fixed place: the home folder).
constexpr const char* kDumpFile = "test.html";

void switchTo(int page, const corvane::Variant& args = {}) {
    if (auto& window = corvane::ui::mainWindow()) window->SetActiveHandlerByIndex(page, args);
}

// The file's own notice is read here, over the page the key was pressed
// on: shown after the switch it would wait under what the home page's load
// opens (its pre-season report), whose window would cover it.
void readBeforeTheHomePage() { core::showNotices(); }

// In a multiplayer association only the commissioner; the others are told.
bool commissionerAllowed() {
    if (!isMultiplayerAssociation() || core::isCommissionerMode()) return true;
    showCommissionerOnlyNotice();
    return false;
}

// The team page's sections by key: lineups, pitching staff, roster, injuries,
// manager tendencies, trades.
int teamSection(int key) {
    switch (key) {
        case 'L': return 1;
        case 'R': return 2;
        case 'M': return 3;
        case 'I': return 4;
        case 'U': return 5;
        case 'K': return 6;
        default: return 0;
    }
}

void runCtrlShortcut(int key, bool inSeason, const dom::Document* doc) {
    const std::int32_t team = core::getHumanTeamID();
    if (key == kKeyTeamAlternate) key = 'T';
    if (key == 'H') {
        switchTo(kPageHome);
    } else if (key == kKeyF9) {
        if (ui::common().confirm(kBackupPrompt) == core::kConfirmYes) {
            core::backupAssociation(true, true);
            readBeforeTheHomePage();
            switchTo(kPageHome);
        }
    } else if (key == kKeyF10) {
        const auto created = core::backupCreatedTime();
        if (created && ui::common().confirm(std::string(kRestorePrompt) + *created) != core::kConfirmYes) return;
        const bool restored = core::restoreAssociationBackup(true);
        readBeforeTheHomePage();
        if (restored) switchTo(kPageHome);
    } else if (key == kKeyF12) {
        if (doc) {
            ui::beep(*doc);
            try {
                saveDocumentToFile(*doc, core::process().homeFolder + "/" + kDumpFile);
            } catch (const corvane::Error& e) {
                ui::common().inform("The page could not be saved: " + e.description());
            }
        }
        saveScreenShot("", true, 0);
    } else if (!inSeason) {
        // The others wait for the regular season.
    } else if (key == 'G') {
        switchTo(kPageSchedule);
    } else if (key == 'A') {
        if (commissionerAllowed()) switchTo(kPageSchedule, corvane::Variant(1));
    } else if (key == 'X') {
        // A key to a page not built leads nowhere: it does nothing.
        if (mainWindowHasPage(kPageAddIns)) switchTo(kPageAddIns);
    } else if (key == 'T') {
        if (team != 0) switchTo(kPageTeam, corvane::Variant(team));
    } else if (const int section = teamSection(key); section != 0 && team != 0) {
        if (section == 6) {
            if (season::isPastTradingDeadline()) {
                ui::common().inform(kDeadlinePassed);
                return;
            }
            if (!commissionerAllowed()) return;
        }
        switchTo(kPageTeam, pageArgs({corvane::Variant(team), corvane::Variant(section)}));
    }
}

void runPlainShortcut(int key, bool inSeason) {
    if (key == kKeyF8) {
        if (!commissionerAllowed()) return;
        if (ui::common().confirm(kResetPrompt) != core::kConfirmYes) return;
        resetSeason();
        switchTo(kPageHome);
    } else if (key == kKeyF11) {
        if (!commissionerAllowed() || !inSeason) return;
        confirmUnattendedAutoPlay(false, true);
    } else if (key == kKeyPlus && inSeason) {
        const auto& panel = shortcutServices().showDebugPanel;
        if (!panel) return;
        panel();
        if (core::uiState().teamPageShowing) switchTo(kPageHome);
    }
}

}  // namespace

ShortcutServices& shortcutServices() {
    return corvane::core::perContext<ShortcutServices>();
}

bool shortcutSeasonCondition() {
    if (!core::session().assocDb) return true;
    auto& world = core::worldInfo();
    if (world.WorldEOF()) return true;
    return world.getLong(core::winState) >= 8;
}

void resetSeason() {
    ui::showBusyMessage(true, kResetBusy, false, false);
    try {
        core::resetStatistics();
        core::resetAssociationToSeasonStart(true);
        if (auto& news = core::session().newsGenerator) {
            core::Date date = season::getCurrentDate(true);
            news->publishIssue(date);
        }
        core::createAssocCache();
    } catch (...) {
        ui::hideBusyMessage(true);
        throw;
    }
    ui::hideBusyMessage(true);
}

namespace {
// The message window waits for its own answer (Enter, Y, N): a shortcut
// pressed in it would stack a second message over it, which the first one
// cannot outlive.
bool inMessageWindow(const dom::Document* doc) {
    const auto* web = dynamic_cast<const CWebCommon*>(&installedMessageService());
    const auto* view = web ? web->messageView() : nullptr;
    return doc && view && view->document().get() == doc;
}
}  // namespace

void handlePageKeyDown(const dom::Event& e, const dom::Document* doc) {
    const bool inSeason = shortcutSeasonCondition();
    if (core::uiState().uiBusy || ui::pageState().keyboardPageActive || inMessageWindow(doc)) return;
    ui::pageState().keyPressed = true;
    ui::pageState().lastKeyCode = e.keyCode;
    const int key = e.keyCode;
    if (isHotKeyDisabled(key) || !core::session().assocDb || core::simulation().autoPlayRunning) return;
    if (e.ctrlKey) {
        runCtrlShortcut(key, inSeason, doc);
    } else {
        runPlainShortcut(key, inSeason);
    }
}

}  // namespace corvane::ui
