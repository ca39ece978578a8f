// The program's documents as the browser shows them: the main page on the
// stage and the windows above it, in the order they opened. Browser events
// reach the listener of their document on the application thread; what the
// handlers change goes back as one patch message per document when a step
// ends. A browser that (re)connects gets the whole state as it stands.
//
// Headless (no sender) the same documents exist and tests inject events.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dom/document.h"
#include "platform/web/event_queue.h"

namespace corvane::ui {

// A window's place on the 1024 by 768 stage, in pixels, title bar included.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int w = 400;
    int h = 300;
    std::string title;
    bool modal = true;
    // 255 opaque; below it the window shows the page through itself.
    int alpha = 255;
    // The window fades in up to its alpha as it appears.
    bool fadeIn = false;
};

// The session belongs to the thread that makes it, the application thread:
// a call that changes or sends what the pages show from another thread ends
// the program where invariants are checked (invariants.h).
class CUiSession {
public:
    using Sender = std::function<void(std::string message)>;
    using Listener = std::function<void(dom::Event& event)>;

    // Where patch messages go (the web server's stream); none headless.
    void setSender(Sender sender) { sender_ = std::move(sender); }
    // Whether a browser window shows the program now; none headless.
    void setClientProbe(std::function<bool()> probe) { clientProbe_ = std::move(probe); }
    // A browser window shows the program now (never headless).
    bool clientShowing() const { return sender_ && (!clientProbe_ || clientProbe_()); }

    // A picture of the stage as the browser shows it: a Windows bitmap
    // file of width by height pixels from the stage's top-left corner
    // (black beyond it). Waits in a modal loop for the browser's answer.
    struct Capture {
        std::string picture;  // empty when there is none
        std::string error;    // why
    };
    Capture captureStage(int width, int height, std::chrono::milliseconds timeout);

    // The document becomes the main page; it starts hidden or not as
    // mainVisible says.
    void showMain(std::shared_ptr<dom::Document> doc);
    const std::shared_ptr<dom::Document>& mainDocument() const { return main_; }
    // The main page on or off screen.
    void setMainVisible(bool visible);
    bool mainVisible() const { return mainVisible_; }

    // The main page dimmed behind the windows (a translucent layer).
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }

    void openWindow(std::shared_ptr<dom::Document> doc, WindowPlace place);
    void closeWindow(const dom::Document& doc);
    // A new text for the title bar of an open window (kept for a reload).
    void setWindowTitle(const dom::Document& doc, const std::string& title);
    std::size_t openWindowCount() const { return windows_.size(); }
    // The window documents, oldest first.
    std::vector<std::shared_ptr<dom::Document>> windowDocuments() const;

    // Listeners of a document hear its events in the order they came;
    // events of a document without one are dropped. The number ends one.
    // A click the browser sent before it showed a modal window opened over
    // the document is not run; belowModal may note what it asked for (a
    // run's Stop) to act on once the window has gone, and opens nothing.
    using BelowModalClick = std::function<void(const dom::NodePtr& clicked)>;
    int listen(const dom::Document& doc, Listener listener, BelowModalClick belowModal = {});
    void stopListening(int listening);
    // Every listener of the document.
    void stopListening(const dom::Document& doc);

    // Sends what changed in every shown document.
    void flush();
    // Sends one op of a script of the client's own ({"op":"print",...}) for
    // the document, after what changed so far; nothing headless. The last
    // ops asked for are kept for tests to read.
    void command(const dom::Document& doc, const std::string& opJson);
    const std::vector<std::string>& commandsSent() const { return commands_; }
    // Sends every shown document whole (a browser connected or reloaded).
    void sendFullState();
    // Run once, when a browser first shows the program (the window's first
    // activation).
    void setFirstShown(std::function<void()> action) { firstShown_ = std::move(action); }

    // A message from the browser, run as one step.
    void receive(const web::InboundMessage& message);
    // False when the event was dropped: its document is not shown or has
    // no listener, or its element is gone.
    bool dispatch(const web::BrowserEvent& event);
    // While a window fills, the user's input to it waits and then runs in
    // order, so that nothing sent to a window still filling is lost.
    void holdInput(const std::string& docId);
    void releaseInput(const std::string& docId);

    // Runs work as one step of the application thread: what it changed is
    // flushed afterwards, and what it deferred is released once the
    // outermost step has returned.
    void runStep(const std::function<void()>& work);
    // Keeps the object alive until the outermost step returns (a page
    // handler replaced from inside its own event).
    void deferRelease(std::shared_ptr<void> object);
    // A modal loop on the application thread: runs messages until done()
    // or the program is quitting.
    void runModal(const std::function<bool()>& done);

    // A fresh document id with the prefix ("page-3").
    std::string newDocumentId(std::string_view prefix);

    // Checks that the caller runs on the application thread: what writes to
    // the pages calls it first.
    void requireAppThread() const;

private:
    struct Window {
        std::shared_ptr<dom::Document> doc;
        WindowPlace place;
    };
    struct Listening {
        int number;
        std::string docId;
        std::shared_ptr<Listener> listener;
        BelowModalClick belowModal;
    };

    void send(std::string message);
    void sendLoad(dom::Document& doc, const WindowPlace* place, int z);
    void sendMainVisibility();
    void sendDimmed();
    dom::Document* shownDocument(std::string_view id) const;
    // A modal window was opened over the document (the main page or a window).
    bool belowModalWindow(const dom::Document& doc) const;
    std::vector<std::shared_ptr<Listener>> listenersOf(std::string_view docId) const;
    void releaseDeferred();

    Sender sender_;
    std::function<bool()> clientProbe_;
    std::uint64_t captureNumber_ = 0;
    // The number of the browser's event taken last (0 while none came
    // numbered), told with each patch.
    std::uint64_t lastSeq_ = 0;
    std::optional<Capture> captureAnswer_;
    std::shared_ptr<dom::Document> main_;
    bool mainVisible_ = false;
    bool dimmed_ = false;
    std::vector<Window> windows_;
    std::vector<Listening> listeners_;
    std::vector<std::shared_ptr<void>> deferred_;
    std::vector<std::string> commands_;
    std::vector<std::string> held_;
    std::vector<web::BrowserEvent> heldInput_;
    std::function<void()> firstShown_;
    int depth_ = 0;
    int nextId_ = 0;
    int nextListening_ = 0;
    std::thread::id appThread_ = std::this_thread::get_id();
};

// The program's session (created on first use).
CUiSession& uiSession();

}  // namespace corvane::ui
