/*
 * Carries the main window from loading to clean-up. Loading registers the window and builds the
 * work database, showing it loads the form and applies the start switches, and both Quit and
 * Unload end in the same shutdown. In between it remembers the current page, passes page switches
 * to the page host and hands association state changes to the listeners.
 */
#include "core/main_window.h"

#include "core/app_loop.h"
#include "core/association.h"
#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/speech_news.h"
#include "core/user_settings.h"
#include "core/work_db.h"

namespace corvane::core {
namespace {

constexpr const char* kAutoPlaySwitch = "/AUTO_";

}  // namespace

frmMain::~frmMain() = default;

bool frmMain::Load() {
    auto& G = modGlobals::g();
    G.mainWindowHandle = kWindowHandle;
    // shared_from_this needs a shared_ptr that already owns the window, so Load cannot run from a
    // constructor. The hook then shares ownership until shutdown clears it.
    modGlobals::lifecycleHooks().mainWindow = shared_from_this();
    if (!modGlobals::buildWorkDatabase()) {
        modGlobals::quitApplication();
        return false;
    }
    return true;
}

void frmMain::Show() {
    if (!shown_) {
        shown_ = true;
        modGlobals::loadForm(shared_from_this());
    }
    // Runs on each Show, unlike the loading of the form above, which happens once.
    setUpFirstPage();
}

void frmMain::setUpFirstPage() {
    auto& G = modGlobals::g();
    if (G.fatalExitFlag) return;
    const std::string& command = G.commandLine;
    if (command.find(kAutoPlaySwitch) != std::string::npos) {
        G.unattendedAutoPlay = true;
        G.autoPlayFromSwitch = true;
    }
    if (modGlobals::isFastSwitchOn()) G.fastSimulationMode = true;
}

void frmMain::SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& argument) {
    pageIndex_ = pageIndex;
    pageArgument_ = argument;
    if (pageHost_) pageHost_->showPage(pageIndex, argument);
}

void frmMain::Quit() {
    shutdown();
    appLoop().quit();
}

void frmMain::AssnStateChange(std::int32_t& lNewState) {
    // The add-in listener hears only changes, and statePassed_ lets the first state through
    // whatever its value. States 2, 2, 3 reach it as 2 and 3. The state is recorded before the
    // call, so the same state raised from inside the listener is not passed again.
    if (addInListener_ && (!statePassed_ || lNewState != lastPassedState_)) {
        statePassed_ = true;
        lastPassedState_ = lNewState;
        addInListener_(lNewState);
    }
    if (homePageListener_ && pageIndex_ == kPageAssociationHome) homePageListener_(lNewState);
}

void frmMain::Unload() { shutdown(); }

void frmMain::deleteStaleWorkDatabases() {
    try {
        modGlobals::deleteStaleWorkDatabases(modGlobals::g().homeFolder);
    } catch (...) {
        // Left for the next shutdown.
    }
}

void frmMain::shutdown() {
    if (shutDown_) return;
    // Set before any work, so a second call, even one made during the clean-up, returns at once.
    shutDown_ = true;
    if (auto pages = std::move(pageHost_)) {
        try {
            pages->releasePages();
        } catch (...) {
            // The page's own clean-up does not hold up the rest.
        }
    }
    try {
        modGlobals::closeAssociation();
    } catch (...) {
        // The remaining clean-up still runs.
    }
    modGlobals::closeReferenceDatabases();
    try {
        modGlobals::closeWorkDatabase();
    } catch (...) {
    }
    deleteStaleWorkDatabases();
    modGlobals::saveUserSettings();
    auto& hooks = modGlobals::lifecycleHooks();
    // Another window registered since keeps its place. This stays the last step: the hook may hold
    // the last reference, and after the reset no member may be touched.
    if (hooks.mainWindow.get() == this) hooks.mainWindow.reset();
}

}  // namespace corvane::core
