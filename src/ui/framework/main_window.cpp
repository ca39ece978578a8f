/*
 * Runs the main window from creation to clean-up. Opening registers the window, builds the work
 * database and turns command line switches into simulation settings. While it is up, it passes
 * progress text, page changes and association states to the page host if there is one. Quit and
 * Unload both lead to shutdown, which does its work once, and the installed hooks look the window
 * up at each call.
 */
#include "ui/framework/main_window.h"

#include <algorithm>
#include <charconv>

#include "core/app_loop.h"
#include "core/association.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/progress_info.h"
#include "core/speech_news.h"
#include "core/startup.h"
#include "core/unattended_session.h"
#include "core/user_settings.h"
#include "core/paths.h"
#include "core/startup.h"
#include "core/work_db.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dom/document.h"

namespace corvane::ui {
namespace {

// The underscore keeps this apart from /AUTORESUME, which does not contain it.
constexpr const char* kAutoPlaySwitch = "/AUTO_";
constexpr const char* kAveragePark = "/AVGPARK";  // in capitals only
constexpr const char* kAutoResume = "/AUTORESUME";
constexpr const char* kSeasons = "/SEASONS=";
constexpr const char* kStartYear = "/YEAR=";

// The whole number after a switch of the command line; 0 when it is absent.
std::int32_t switchNumber(const std::string& upper, const char* name) {
    const auto at = upper.find(name);
    if (at == std::string::npos) return 0;
    const char* first = upper.data() + at + std::char_traits<char>::length(name);
    std::int32_t value = 0;
    // Parsing stops at the first character that is no digit: "/YEAR=1998 /SEASONS=3" gives 1998
    // for the year. A space right after the equals sign, or a number too large for 32 bits, leaves
    // 0.
    std::from_chars(first, upper.data() + upper.size(), value);
    return value;
}

}  // namespace

frmMain::~frmMain() = default;

// Needs the window to be owned by a shared_ptr already, because of shared_from_this, and to be set
// as mainWindow(), because quitApplication looks it up there when the work database cannot be
// built.
bool frmMain::Load() {
    auto& G = core::windows();
    G.mainWindowHandle = kWindowHandle;
    core::lifecycleHooks().mainWindow = shared_from_this();
    if (!core::buildWorkDatabase()) {
        quitApplication();
        return false;
    }
    return true;
}

// The form is loaded on the first call only; the switches are read again on each call.
void frmMain::Show() {
    if (!shown_) {
        shown_ = true;
        loadForm(shared_from_this());
    }
    setUpFirstPage();
}

void frmMain::setUpFirstPage() {
    core::newAssociation().gRealPlayersChosen = true;
    core::session().gFictionalPlayers = true;
    // Switches are found anywhere in the command line; some in any case.
    const std::string& command = core::process().commandLine;
    const std::string upper = corvane::upperAscii(command);
    // With the fatal exit flag set, the /AUTO_ switch is not looked at and unattendedAutoPlay
    // keeps its value here.
    if (!core::process().fatalExitFlag) {
        const auto at = upper.find(kAutoPlaySwitch);
        if (at != std::string::npos) {
            core::simulation().unattendedAutoPlay = true;
            core::simulation().autoPlayFromSwitch = true;
            core::simulation().autoCreateRun = true;
            // The number that follows, 0 when none does.
            const char* first = upper.data() + at + std::char_traits<char>::length(kAutoPlaySwitch);
            std::int32_t config = 0;
            std::from_chars(first, upper.data() + upper.size(), config);
            core::simulation().gAutoAssnConfig = config;
        } else {
            core::simulation().unattendedAutoPlay = false;
        }
    }
    if (core::isFastSwitchOn()) core::simulation().fastSimulationMode = true;
    core::simulation().averageParkMode = command.find(kAveragePark) != std::string::npos;
    // Has to come after the /AUTO_ check, which turns unattendedAutoPlay off when only /AUTORESUME
    // is given. If both are present, this one wins and autoCreateRun ends up false.
    if (upper.find(kAutoResume) != std::string::npos) {
        core::simulation().unattendedAutoPlay = true;
        core::simulation().autoPlayFromSwitch = true;
        core::simulation().autoCreateRun = false;
    }
    // A negative number, as in /SEASONS=-2, is parsed as such and raised to 0 here.
    core::simulation().autoPlaySeasons = std::max(0, switchNumber(upper, kSeasons));
    core::simulation().autoStartYear = std::max(0, switchNumber(upper, kStartYear));
}

void frmMain::statusMessage(std::string& text) {
    progressText_ = text;
    if (pageHost_) pageHost_->showProgress(text);
}

void frmMain::Clear() {
    progressText_.clear();
    if (pageHost_) pageHost_->clearProgress();
}

void frmMain::ClearScratchDoc() {
    // Also happens on the first scratchDocument call, since that loads the page through this
    // method.
    core::uiState().homePageShown = false;
    scratch_ = corvane::dom::Document::loadFile(core::programPath("\\html\\scratch.html"), "scratch");
}

const std::shared_ptr<corvane::dom::Document>& frmMain::scratchDocument() {
    if (!scratch_) ClearScratchDoc();
    return scratch_;
}

void frmMain::SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& argument) {
    // Remembered even without a page host; AssnStateChange then uses the index to tell which page
    // shows.
    pageIndex_ = pageIndex;
    pageArgument_ = argument;
    if (pageHost_) pageHost_->showPage(pageIndex, argument);
}

void frmMain::Quit() {
    shutdown();
    core::appLoop().quit();
}

void frmMain::AssnStateChange(std::int32_t& lNewState) {
    core::noteUnattendedState(lNewState);
    // The add-in listener hears a state only when it differs from the last one passed on, and the
    // first one in any case. The page host and the home page listener below are told of repeats
    // too.
    if (addInListener_ && (!statePassed_ || lNewState != lastPassedState_)) {
        // Recorded before the call, so a listener that causes the same state to be reported again
        // is not called twice for it.
        statePassed_ = true;
        lastPassedState_ = lNewState;
        addInListener_(lNewState);
    }
    if (pageHost_) pageHost_->seasonStateChanged(lNewState);
    // Pages switch through the host as well as through this window: the
    // host knows which one shows.
    const int shown = pageHost_ ? pageHost_->currentPageIndex() : pageIndex_;
    if (homePageListener_ && shown == core::kPageAssociationHome) homePageListener_(lNewState);
}

void frmMain::Unload() { shutdown(); }

void frmMain::deleteStaleWorkDatabases() {
    try {
        core::deleteStaleWorkDatabases(core::process().homeFolder);
    } catch (...) {
        // Left for the next shutdown.
    }
}

void frmMain::shutdown() {
    // Quit followed by Unload, as in quitApplication, comes here twice; the second call returns at
    // once.
    if (shutDown_) return;
    shutDown_ = true;
    // Pages are released first, while the association and the databases are still open.
    if (auto pages = std::move(pageHost_)) {
        try {
            pages->releasePages();
        } catch (...) {
            // The page's own clean-up does not hold up the rest.
        }
    }
    try {
        core::closeAssociation();
    } catch (...) {
        // The remaining clean-up still runs.
    }
    core::closeReferenceDatabases();
    try {
        core::closeWorkDatabase();
    } catch (...) {
    }
    // Runs after the work database has been closed.
    deleteStaleWorkDatabases();
    core::saveUserSettings();
    auto& hooks = core::lifecycleHooks();
    // The hook holds a shared reference taken in Load and would keep the window alive. The
    // comparison leaves the entry alone if another window has registered since.
    if (hooks.mainWindow.get() == this) hooks.mainWindow.reset();
}

bool openMainWindow() {
    auto window = std::make_shared<frmMain>();
    // Set before Load, which may call quitApplication. That resets mainWindow(), and the local
    // pointer then keeps the object alive until Load has returned.
    mainWindow() = window;
    if (!window->Load()) return false;
    window->Show();
    return true;
}

void installMainWindowHooks() {
    auto& hooks = core::mainWindowHooks();
    hooks.open = openMainWindow;
    hooks.showPage = [](int pageIndex, const corvane::Variant& argument) {
        if (const auto& w = mainWindow()) w->SetActiveHandlerByIndex(pageIndex, argument);
    };
    // Null when there is no window. The pointer is not owned and must not be kept beyond the
    // window's life.
    hooks.statusLine = []() -> core::IProgessInfo* { return mainWindow().get(); };
    hooks.release = [] { mainWindow().reset(); };
}

}  // namespace corvane::ui

namespace corvane::ui {

// Ends in ImmediateEnd with the fatal exit code when there is no main window or when closing it
// raises a standard exception or an Error.
void quitApplication() {
    corvane::core::process().quitting = true;
    try {
        // A copy of the shared pointer, so the window outlives the resets made during shutdown.
        auto window = corvane::ui::mainWindow();
        if (!window) throw corvane::Error(corvane::err::kInvalidProcedureCall, "No main window");
        static_cast<corvane::ui::IHost&>(*window).Quit();
        window->Unload();
        corvane::ui::mainWindow().reset();
    } catch (const corvane::Error&) {
        throw corvane::core::ImmediateEnd(corvane::core::kExitFatal);
    } catch (const std::exception&) {
        throw corvane::core::ImmediateEnd(corvane::core::kExitFatal);
    }
}

}  // namespace corvane::ui
