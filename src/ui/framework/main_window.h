// The main window: the host of the pages, the listener of season-state
// changes and the place where the program's shutdown is done in order.
// Until the browser pages exist it has no page of its own; it remembers the
// page it was asked to show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/forms.h"
#include "core/progress_info.h"
#include "core/world_info_types.h"
#include "platform/base/variant.h"
#include "ui/framework/framework_state.h"

namespace corvane::dom {
class Document;
}

namespace corvane::ui {

// A control's place on its window, in twips.
struct ControlPlace {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class IHost {
public:
    virtual ~IHost() = default;
    // 1 the association home page; 8 the team page of the team id given.
    virtual void SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& argument) = 0;
    // Asks the main window to end.
    virtual void Quit() = 0;
};

// The pages of the main window, where a user interface shows them: the
// main window hands its page switches to it and has it release the page
// first when it shuts down.
class IPageHost {
public:
    virtual ~IPageHost() = default;
    virtual void showPage(int pageIndex, const corvane::Variant& argument) = 0;
    virtual void releasePages() = 0;
    // Whether the page of that index is built: a command that leads to one
    // that is not is left off the pages.
    virtual bool hasPage(int pageIndex) const = 0;
    // The progress of a long operation in the busy message, and its end.
    virtual void showProgress(const std::string& /*text*/) {}
    virtual void clearProgress() {}
    // The season state changed: what the page shows of it follows.
    virtual void seasonStateChanged(std::int32_t /*state*/) {}
    // The page shown now, however it was switched to; 0 for none.
    virtual int currentPageIndex() const { return 0; }
};

class frmMain : public IForm, public IHost, public core::IStateChangeNotify, public core::IProgessInfo,
                public std::enable_shared_from_this<frmMain> {
public:
    // The handle recorded when the window loads.
    static constexpr std::int64_t kWindowHandle = 1;

    frmMain() = default;
    ~frmMain() override;
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // Records the window handle, makes itself the listener of the World
    // record and builds the work database; false when that failed.
    bool Load();
    // Shows the window and runs the first-page set-up.
    void Show();
    // Reads the command line once: "/AUTO_<n>" unattended auto-play of a
    // new association (not after a fatal exit), "/FAST" fast simulation,
    // "/AVGPARK" the average park, "/AUTORESUME" unattended play of the
    // open association (the auto-player reads "/LOGTIME" itself).
    void setUpFirstPage();

    // IHost
    void SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& argument) override;
    void Quit() override;

    // IStateChangeNotify: passes a changed state on to the add-ins, to the
    // page shown, and to the home page while it is showing.
    void AssnStateChange(std::int32_t& lNewState) override;

    // IProgessInfo: shown by the page host's busy message.
    void statusMessage(std::string& text) override;
    void Clear() override;

    // The document in which HTML is built off screen (html/scratch.html),
    // loaded on first use; ClearScratchDoc renews it.
    void ClearScratchDoc();
    const std::shared_ptr<corvane::dom::Document>& scratchDocument();

    // IForm: the shutdown, once: the association, the reference databases
    // and the work database are closed, stale work databases removed and
    // the user settings written back.
    void Unload() override;
    std::string Tag() const override { return {}; }

    // Removes the work database files no running program uses.
    void deleteStaleWorkDatabases();

    // Listeners of state changes: the add-in handler (called only when the
    // state differs from the last one passed on) and the home page.
    void setAddInStateListener(std::function<void(std::int32_t)> listener) { addInListener_ = std::move(listener); }
    void setHomePageStateListener(std::function<void(std::int32_t)> listener) {
        homePageListener_ = std::move(listener);
    }

    // Without one, a page switch is only remembered.
    void setPageHost(std::shared_ptr<IPageHost> host) { pageHost_ = std::move(host); }
    IPageHost* pageHost() const { return pageHost_.get(); }

    int currentPageIndex() const { return pageIndex_; }
    const corvane::Variant& currentPageArgument() const { return pageArgument_; }
    const std::string& progressText() const { return progressText_; }
    bool isShown() const { return shown_; }
    // The live view's scoreboard labels: a control above the page, laid out
    // with the live view's windows; the live view reads its place here.
    ControlPlace& scoreBoardPlace() { return scoreBoard_; }
    bool isShutDown() const { return shutDown_; }

private:
    void shutdown();

    int pageIndex_ = 0;
    corvane::Variant pageArgument_;
    std::string progressText_;
    ControlPlace scoreBoard_;
    bool shown_ = false;
    bool shutDown_ = false;
    bool statePassed_ = false;
    std::int32_t lastPassedState_ = 0;
    std::function<void(std::int32_t)> addInListener_;
    std::function<void(std::int32_t)> homePageListener_;
    std::shared_ptr<IPageHost> pageHost_;
    std::shared_ptr<corvane::dom::Document> scratch_;
};

// The program's main window (none before start-up makes it).
inline std::shared_ptr<frmMain>& mainWindow() { return framework().mainWindow; }

// Makes the main window, loads and shows it (start-up's window); false when
// its work database could not be built.
bool openMainWindow();

// The work below the pages reaches the main window through these hooks
// (core/main_pages.h).
void installMainWindowHooks();

}  // namespace corvane::ui

namespace corvane::ui {

// Orderly shutdown through the main window; when it cannot be told to quit,
// the program ends at once (ImmediateEnd).
void quitApplication();

}  // namespace corvane::ui
