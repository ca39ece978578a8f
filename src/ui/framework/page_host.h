// The main window's pages: turns a page index or a ProgID into a fresh
// handler, retires the handler it replaces, loads the page file, and runs
// the document-complete sequence when the page has loaded (a message of the
// application loop, as a browser's load event would be).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/framework/main_window.h"
#include "platform/base/variant.h"
#include "ui/framework/page_handler.h"

namespace corvane::ui {

class CUiSession;
class CPageBehaviors2;

// Page indexes.
inline constexpr int kPageMainMenu = 1;
inline constexpr int kPageCreateAssn = 2;
inline constexpr int kPageSpring = 5;
inline constexpr int kPageKVSN = 17;
inline constexpr int kPageTitleMenu = 19;
inline constexpr int kLastPageIndex = 20;

inline constexpr const char* kLoadingText = "Loading, Please Wait...";

// Ends an unattended auto-play session: the run flags and the session's
// options go back to off.
void endUnattendedSession();
// Ends an unattended run that cannot go on: the reason on stderr and in the
// debug log, then the program closes in order and ends with the status.
void endUnattendedRun(const std::string& reason, int exitStatus);
// Ends an unattended session at a step this version has not got ("the
// amateur draft"), saying so.
void stopUnattendedAt(const std::string& step);
// What a page stands for in a message ("the draft" for page 3).
std::string unbuiltPageName(int pageIndex);
// Work done once per run, after the first page has loaded (the release
// information); empty: none.
std::function<void()>& firstPageWork();

class CPageHost : public ui::IPageHost, public std::enable_shared_from_this<CPageHost> {
public:
    using Factory = std::function<HandlerPtr()>;

    explicit CPageHost(CUiSession& session);

    // The handler class of a page index; an index of the table with no
    // factory is a page not built yet. A factory may answer no handler
    // (its page's opening dialog was cancelled): the switch ends.
    void registerPage(int pageIndex, Factory factory);
    void registerProgID(const std::string& progId, Factory factory);
    bool hasPage(int pageIndex) const override { return pages_.count(pageIndex) != 0; }

    // The switch by index: the current handler may veto; the same index
    // again builds a new handler and reloads the page.
    void SetActiveHandlerByIndex(int pageIndex, const corvane::Variant& args = {});
    // The switch by ProgID: the current handler is not asked. An unknown
    // ProgID raises before anything changes.
    void SetActiveHandlerByProgID(const std::string& progId);
    // The second half of both switches; args only when given. False when
    // the page file could not be loaded (said through the message service).
    bool activatePageHandler(HandlerPtr handler, const corvane::Variant* args);
    // The page on or off screen.
    void DocVisible(bool visible);

    // IPageHost
    void showPage(int pageIndex, const corvane::Variant& argument) override {
        SetActiveHandlerByIndex(pageIndex, argument);
    }
    void releasePages() override;
    void showProgress(const std::string& text) override;
    void clearProgress() override;
    // The menu bars shown enable their items for the new state.
    void seasonStateChanged(std::int32_t state) override;

    const HandlerPtr& currentHandler() const { return handler_; }
    const std::shared_ptr<dom::Document>& currentDocument() const { return doc_; }
    // The shared page behaviours of the current page; none for a handler
    // that keeps its own.
    CPageBehaviors2* pageBehaviors() const { return behaviors_.get(); }
    bool pageLoaded() const { return pageLoaded_; }
    int currentPageIndex() const override { return currentPageIndex_; }

private:
    void onDocumentComplete(const std::shared_ptr<dom::Document>& doc);
    void closeBehaviors();

    CUiSession& session_;
    std::map<int, Factory> pages_;
    std::map<std::string, Factory> progIds_;
    HandlerPtr handler_;
    std::shared_ptr<CPageBehaviors2> behaviors_;
    std::shared_ptr<dom::Document> doc_;
    bool pageLoaded_ = false;
    bool firstPageDone_ = false;
    int currentPageIndex_ = kPageMainMenu;
};

// Heard after each page's DocumentComplete, with its document and number.
std::function<void(const std::shared_ptr<dom::Document>&, int pageIndex)>& pageCompleteListener();

// The page host of the main window, when it has one.
CPageHost* mainPages();
// Whether the main window's pages include that index (none without a host).
bool mainWindowHasPage(int pageIndex);

}  // namespace corvane::ui
