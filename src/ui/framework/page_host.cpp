#include "ui/framework/page_host.h"

#include <iostream>
#include <utility>

#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/debug_log.h"
#include "core/exits.h"
#include "platform/base/invariants.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/notices.h"
#include "core/startup.h"
#include "core/unattended_session.h"
#include "ui/framework/window_helpers.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

bool hasNoPage(int pageIndex) {
    return pageIndex < 1 || pageIndex > kLastPageIndex || pageIndex == kPageSpring || pageIndex == kPageKVSN;
}

// The error's number for the user; its cause in words goes to the debug
// log. In an unattended run of the command line, where nothing goes on
// after it, the run ends as a failure that names the cause.
void reportUnexpected(const std::exception& e) {
    const auto* error = dynamic_cast<const corvane::Error*>(&e);
    const std::string cause = "Unexpected " + core::failureText(e);
    core::writeDebugLog(cause, true);
    ui::msgBox("Unexpected Error: " + (error ? std::to_string(error->number()) : std::string(e.what())), vbExclamation);
    if (core::nobodyAtThePages()) {
        endUnattendedRun("unattended auto play stopped on the error above (" + cause + ")", core::kExitFatal);
    }
}

}  // namespace

void endUnattendedSession() {
    core::simulation().unattendedAutoPlay = false;
    core::simulation().autoPlayRunning = false;
    core::uiState().uiBusy = false;
    core::simulation().fastSimulationMode = false;
    core::simulation().averageParkMode = false;
    core::unattendedSession() = {};
    core::simulation().autoPlayUntilDate = false;
    core::simulation().autoPlayTargetYear = 0;
    core::simulation().autoPlayTargetDate = corvane::core::Date{1967, 12, 13};
}

void endUnattendedRun(const std::string& reason, int exitStatus) {
    // What the work left to say (why a file was refused) comes before the run's end.
    core::showNotices();
    core::writeDebugLog(reason, true, false);
    std::cerr << "corvane: " << corvane::terminalSafe(reason) << std::endl;
    endUnattendedSession();
    core::process().exitStatus = exitStatus;
    core::appLoop().post([] { quitApplication(); });
}

void stopUnattendedAt(const std::string& step) {
    endUnattendedSession();
    ui::common().inform(
        "Unattended auto play has stopped: " + step + " is not part of this version of " + core::appTitle() + " yet.",
        true);
}

std::string unbuiltPageName(int pageIndex) {
    switch (pageIndex) {
    case 3: return "the draft";
    case 4: return "the free agent period";
    case 6: return "the schedule page, which plays the regular season";
    case 8: return "the team page";
    case 9: return "the players page";
    case 10: return "the live game";
    case 13: return "the season recap";
    default: return "page " + std::to_string(pageIndex);
    }
}

namespace {
struct PageCalls {
    std::function<void(const std::shared_ptr<dom::Document>&, int)> completeListener;
    std::function<void()> firstPageWork;
};
}  // namespace

std::function<void(const std::shared_ptr<dom::Document>&, int pageIndex)>& pageCompleteListener() {
    return core::perContext<PageCalls>().completeListener;
}

std::function<void()>& firstPageWork() { return core::perContext<PageCalls>().firstPageWork; }

CPageHost::CPageHost(CUiSession& session) : session_(session) {}

void CPageHost::registerPage(int pageIndex, Factory factory) { pages_[pageIndex] = std::move(factory); }

void CPageHost::registerProgID(const std::string& progId, Factory factory) { progIds_[progId] = std::move(factory); }

void CPageHost::SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& args) {
    unloadAllForms(false);
    core::uiState().uiBusy = false;
    if (handler_) {
        bool cancel = false;
        handler_->QueryUnload(cancel);
        if (cancel) return;
    }
    if (hasNoPage(pageIndex)) return;
    const auto factory = pages_.find(pageIndex);
    if (factory == pages_.end()) {
        if (core::simulation().unattendedAutoPlay) {
            // An unattended run that reaches a step not built yet ends there, saying where.
            stopUnattendedAt(unbuiltPageName(pageIndex));
            return;
        }
        ui::common().inform("That page is not part of this version of " + core::appTitle() + " yet.", true);
        return;
    }
    HandlerPtr handler = factory->second();
    // A page whose opening dialog was cancelled: the request ends here.
    if (!handler) return;
    ui::showBusyMessage(true, kLoadingText, false, false);
    lockWindowUpdates(false);
    const int previous = std::exchange(currentPageIndex_, pageIndex);
    if (!activatePageHandler(std::move(handler), args.isEmpty() ? nullptr : &args)) currentPageIndex_ = previous;
}

void CPageHost::SetActiveHandlerByProgID(const std::string& progId) {
    const auto factory = progIds_.find(progId);
    if (factory == progIds_.end()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "No page component is registered as " + progId);
    }
    activatePageHandler(factory->second(), nullptr);
}

bool CPageHost::activatePageHandler(HandlerPtr handler, const corvane::Variant* args) {
    // A factory whose opening dialog was cancelled makes none.
    CORVANE_ASSERT(handler, "a page switch without a page handler");
    if (args) handler->setArgs(*args);
    const std::string path = handler->GetHTMLDocument();
    // The page is read before the current one goes, so that a page file
    // that is missing or does not parse leaves the current page as it is.
    std::shared_ptr<dom::Document> doc;
    core::uiState().homePageShown = false;
    if (const auto& sound = records::viewTargets().audio) sound->playSound(records::kSoundPageSwitch, 0);
    try {
        doc = dom::Document::loadFile(path, session_.newDocumentId("page"));
    } catch (const std::exception& e) {
        unlockWindowUpdates(false);
        ui::hideBusyMessage(true);
        ui::common().inform("The page " + path + " could not be loaded: " + e.what(), true);
        return false;
    }
    DocVisible(false);
    if (auto outgoing = std::move(handler_)) {
        try {
            outgoing->unload();
        } catch (...) {
            // Its answer and its errors are ignored alike.
        }
        // It may be the caller of this switch, still on the stack.
        session_.deferRelease(std::move(outgoing));
    }
    closeBehaviors();
    handler_ = std::move(handler);
    if (doc_) session_.deferRelease(doc_);
    // A switch refused or failed before here leaves the page shown as loaded.
    doc_ = doc;
    pageLoaded_ = false;
    session_.showMain(doc);
    std::weak_ptr<CPageHost> self = weak_from_this();
    core::appLoop().post([self, doc] {
        auto host = self.lock();
        if (!host || host->doc_ != doc) return;  // replaced before it loaded
        host->session_.runStep([&] { host->onDocumentComplete(doc); });
    });
    return true;
}

void CPageHost::onDocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    if (!handler_ || !handler_->LocalPageBehaviorObject()) {
        behaviors_ = std::make_shared<CPageBehaviors2>();
        behaviors_->init(doc, handler_);
    }
    insertBusyBox(*doc);
    if (handler_) {
        // The handler goes on being used after a switch from its own DocumentComplete.
        const HandlerPtr handler = handler_;
        try {
            handler->DocumentComplete(doc);
        } catch (const std::exception& e) {
            reportUnexpected(e);
        }
    }
    if (const auto& listener = pageCompleteListener(); listener && doc_ == doc) {
        try {
            listener(doc, currentPageIndex_);
        } catch (const std::exception& e) {
            reportUnexpected(e);
        }
    }
    unlockWindowUpdates(false);
    ui::hideBusyMessage(true);
    if (doc_ == doc) pageLoaded_ = true;
    if (!firstPageDone_) {
        firstPageDone_ = true;
        // After the load has ended: the work may hold a window open.
        if (const auto& work = firstPageWork()) {
            core::appLoop().post([session = &session_, work] { session->runStep(work); });
        }
    }
}

void CPageHost::DocVisible(bool visible) { session_.setMainVisible(visible); }

void CPageHost::showProgress(const std::string& text) {
    ui::showBusyMessage(true, text, false, false);
    ui::refreshBrowser(false);
}

void CPageHost::clearProgress() { ui::hideBusyMessage(true); }

void CPageHost::seasonStateChanged(std::int32_t) { refreshStandardMenus(); }

void CPageHost::closeBehaviors() {
    if (auto behaviors = std::move(behaviors_)) {
        behaviors->closeDown();
        // Its own click may have asked for the switch.
        session_.deferRelease(std::move(behaviors));
    }
}

void CPageHost::releasePages() {
    closeBehaviors();
    doc_.reset();
    if (auto handler = std::move(handler_)) {
        handler->unload();
        session_.deferRelease(std::move(handler));
    }
}

CPageHost* mainPages() {
    const auto& window = corvane::ui::mainWindow();
    return window ? dynamic_cast<CPageHost*>(window->pageHost()) : nullptr;
}

bool mainWindowHasPage(int pageIndex) {
    const auto& window = corvane::ui::mainWindow();
    const auto* host = window ? window->pageHost() : nullptr;
    return host && host->hasPage(pageIndex);
}

}  // namespace corvane::ui
