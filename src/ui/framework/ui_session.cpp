#include "ui/framework/ui_session.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <optional>
#include <iterator>
#include <utility>

#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/write_scope.h"
#include "core/notices.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dom/json.h"
#include "ui/framework/page_state.h"

namespace corvane::ui {
namespace {

// How long a modal loop waits for a message before it looks at its
// condition again.
constexpr int kModalWaitMs = 50;

// A browser's report of a form control, as the document model keeps it.
dom::ControlState controlState(const dom::Document& doc, std::int64_t nid, const std::string& value) {
    dom::ControlState state;
    state.nid = static_cast<int>(nid);
    const auto node = doc.nodeById(state.nid);
    if (!node) return state;
    const std::string type = lowerAscii(node->attribute("type"));
    if (node->is("input") && (type == "checkbox" || type == "radio")) {
        state.checked = value == "true";
    } else if (node->is("select")) {
        int index = -1;
        std::from_chars(value.data(), value.data() + value.size(), index);
        state.selectedIndex = index;
    } else {
        state.value = value;
    }
    return state;
}

// Asks the browser for the sizes of these elements, now and whenever they change.
std::string measureOp(const std::vector<int>& nids) {
    std::string op = "{\"op\":\"measure\",\"ids\":[";
    for (std::size_t i = 0; i < nids.size(); ++i) op += (i ? "," : "") + std::to_string(nids[i]);
    return op + "]}";
}

// The browser's sizes of an element: "offsetWidth,offsetHeight,clientWidth,
// clientHeight,offsetLeft,offsetTop"; nothing when the text is not that.
std::optional<dom::MeasuredSize> measuredSize(std::string_view text) {
    dom::MeasuredSize size;
    int* fields[] = {&size.offsetWidth, &size.offsetHeight, &size.clientWidth, &size.clientHeight, &size.offsetLeft,
                     &size.offsetTop};
    const char* p = text.data();
    const char* end = p + text.size();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, *fields[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    if (p != end) return std::nullopt;
    return size;
}

// The patch says which of the browser's events had been taken last when it
// was made: a value it sets is older than one sent with a later event.
std::string numbered(std::string patch, std::uint64_t seq) {
    if (seq == 0 || patch.empty() || patch.front() != '{') return patch;
    patch.insert(1, "\"seq\":" + std::to_string(seq) + ",");
    return patch;
}

}  // namespace

void CUiSession::requireAppThread() const {
    CORVANE_ASSERT(std::this_thread::get_id() == appThread_, "the pages called from another thread");
}

void CUiSession::send(std::string message) {
    if (sender_) sender_(std::move(message));
}

void CUiSession::sendLoad(dom::Document& doc, const WindowPlace* place, int z) {
    const dom::Snapshot snap = doc.snapshot();
    std::string m = "{\"doc\":";
    dom::appendJsonString(m, snap.docId);
    m += ",\"ops\":[{\"op\":\"load\",\"doc\":";
    dom::appendJsonString(m, snap.docId);
    m += ",\"html\":";
    dom::appendJsonString(m, snap.html);
    m += ",\"window\":";
    if (place) {
        m += "{\"x\":" + std::to_string(place->x) + ",\"y\":" + std::to_string(place->y) +
             ",\"w\":" + std::to_string(place->w) + ",\"h\":" + std::to_string(place->h) + ",\"title\":";
        dom::appendJsonString(m, place->title);
        m += std::string(",\"modal\":") + (place->modal ? "true" : "false") + ",\"z\":" + std::to_string(z);
        if (place->alpha < 255) m += ",\"alpha\":" + std::to_string(place->alpha);
        if (place->fadeIn) m += ",\"fade\":true";
        m += "}";
    } else {
        m += "null";
    }
    m += "}";
    if (const auto sizes = doc.measuredNodes(); !sizes.empty()) m += "," + measureOp(sizes);
    m += "]}";
    send(std::move(m));
}

void CUiSession::sendMainVisibility() {
    if (!main_ || !main_->body()) return;
    // Kept out of the document: the page's own styles are the handler's.
    std::string m = "{\"doc\":";
    dom::appendJsonString(m, main_->id());
    m += ",\"ops\":[{\"op\":\"style\",\"id\":" + std::to_string(main_->body()->nid()) +
         ",\"prop\":\"visibility\",\"value\":\"" + (mainVisible_ ? "" : "hidden") + "\"}]}";
    send(std::move(m));
}

void CUiSession::sendDimmed() {
    send(std::string("{\"doc\":\"\",\"ops\":[{\"op\":\"dim\",\"on\":") + (dimmed_ ? "true" : "false") + "}]}");
}

void CUiSession::setDimmed(bool dimmed) {
    requireAppThread();
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    sendDimmed();
}

void CUiSession::showMain(std::shared_ptr<dom::Document> doc) {
    requireAppThread();
    if (main_ && main_ != doc) stopListening(*main_);
    main_ = std::move(doc);
    if (!main_) return;
    sendLoad(*main_, nullptr, 0);
    if (!mainVisible_) sendMainVisibility();
}

void CUiSession::setMainVisible(bool visible) {
    requireAppThread();
    if (visible == mainVisible_) return;
    mainVisible_ = visible;
    // The page's own changes first, so that it shows complete.
    flush();
    sendMainVisibility();
}

void CUiSession::openWindow(std::shared_ptr<dom::Document> doc, WindowPlace place) {
    requireAppThread();
    // A page shown twice would be closed once and keep a window in the browser.
    CORVANE_ASSERT(doc && doc != main_ && std::none_of(windows_.begin(), windows_.end(),
                                                       [&](const Window& w) { return w.doc == doc; }),
                   "a window opened on a page already shown");
    // What the work said before a window that waits for the user is read
    // first, never over the window while it waits.
    if (place.modal) core::showNotices();
    windows_.push_back({std::move(doc), std::move(place)});
    sendLoad(*windows_.back().doc, &windows_.back().place, static_cast<int>(windows_.size()));
}

void CUiSession::closeWindow(const dom::Document& doc) {
    requireAppThread();
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.doc.get() == &doc; });
    // The window count dims the page and covers its busy box: a window
    // closed twice would leave them wrong.
    CORVANE_ASSERT(it != windows_.end(), "the window " + doc.id() + " closed while not open");
    if (it == windows_.end()) return;
    std::string m = "{\"doc\":";
    dom::appendJsonString(m, doc.id());
    m += ",\"ops\":[{\"op\":\"close\",\"doc\":";
    dom::appendJsonString(m, doc.id());
    m += "}]}";
    stopListening(doc);
    windows_.erase(it);
    send(std::move(m));
}

void CUiSession::setWindowTitle(const dom::Document& doc, const std::string& title) {
    requireAppThread();
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.doc.get() == &doc; });
    if (it == windows_.end() || it->place.title == title) return;
    it->place.title = title;
    std::string m = "{\"doc\":";
    dom::appendJsonString(m, doc.id());
    m += ",\"ops\":[{\"op\":\"title\",\"doc\":";
    dom::appendJsonString(m, doc.id());
    m += ",\"text\":";
    dom::appendJsonString(m, title);
    m += "}]}";
    send(std::move(m));
}

std::vector<std::shared_ptr<dom::Document>> CUiSession::windowDocuments() const {
    std::vector<std::shared_ptr<dom::Document>> out;
    for (const auto& w : windows_) out.push_back(w.doc);
    return out;
}

int CUiSession::listen(const dom::Document& doc, Listener listener, BelowModalClick belowModal) {
    requireAppThread();
    listeners_.push_back(
        {++nextListening_, doc.id(), std::make_shared<Listener>(std::move(listener)), std::move(belowModal)});
    return nextListening_;
}

void CUiSession::stopListening(int listening) {
    requireAppThread();
    std::erase_if(listeners_, [&](const Listening& l) { return l.number == listening; });
}

void CUiSession::stopListening(const dom::Document& doc) {
    std::erase_if(listeners_, [&](const Listening& l) { return l.docId == doc.id(); });
}

std::vector<std::shared_ptr<CUiSession::Listener>> CUiSession::listenersOf(std::string_view docId) const {
    std::vector<std::shared_ptr<Listener>> out;
    for (const auto& l : listeners_) {
        if (l.docId == docId) out.push_back(l.listener);
    }
    return out;
}

dom::Document* CUiSession::shownDocument(std::string_view id) const {
    if (main_ && main_->id() == id) return main_.get();
    for (const auto& w : windows_) {
        if (w.doc->id() == id) return w.doc.get();
    }
    return nullptr;
}

bool CUiSession::belowModalWindow(const dom::Document& doc) const {
    for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) {
        if (w->doc.get() == &doc) return false;
        if (w->place.modal) return true;
    }
    return false;
}

void CUiSession::flush() {
    requireAppThread();
    auto flushOne = [this](dom::Document& doc) {
        if (auto m = doc.flush()) send(numbered(std::move(*m), lastSeq_));
        const auto sizes = doc.takeMeasureRequests();
        if (sizes.empty()) return;
        std::string m = "{\"doc\":";
        dom::appendJsonString(m, doc.id());
        m += ",\"ops\":[" + measureOp(sizes) + "]}";
        send(std::move(m));
    };
    // The update lock holds the main page only: windows above it still show
    // (a message raised in the middle of a page switch).
    if (main_ && !ui::pageState().updateLockHeld) flushOne(*main_);
    for (const auto& w : windows_) flushOne(*w.doc);
}

void CUiSession::command(const dom::Document& doc, const std::string& opJson) {
    requireAppThread();
    constexpr std::size_t kKeptCommands = 16;
    if (commands_.size() == kKeptCommands) commands_.erase(commands_.begin());
    commands_.push_back(opJson);
    flush();
    std::string m = "{\"doc\":";
    dom::appendJsonString(m, doc.id());
    m += ",\"ops\":[" + opJson + "]}";
    send(std::move(m));
}

void CUiSession::sendFullState() {
    requireAppThread();
    if (main_) {
        sendLoad(*main_, nullptr, 0);
        if (!mainVisible_) sendMainVisibility();
    }
    if (dimmed_) sendDimmed();
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        sendLoad(*windows_[i].doc, &windows_[i].place, static_cast<int>(i + 1));
    }
}

void CUiSession::receive(const web::InboundMessage& message) {
    requireAppThread();
    if (message.kind == web::InboundMessage::Kind::Capture) {
        // Only the answer to the request still waiting; a late one is dropped.
        if (message.capture == captureNumber_ && !captureAnswer_) {
            captureAnswer_ = Capture{message.picture, message.captureError};
        }
        return;
    }
    runStep([&] {
        if (message.kind == web::InboundMessage::Kind::Connected) {
            sendFullState();
            if (auto action = std::exchange(firstShown_, nullptr)) action();
        } else {
            dispatch(message.event);
        }
    });
}

CUiSession::Capture CUiSession::captureStage(int width, int height, std::chrono::milliseconds timeout) {
    requireAppThread();
    if (!sender_ || (clientProbe_ && !clientProbe_())) return {{}, "no browser window shows the program"};
    const std::uint64_t number = ++captureNumber_;
    captureAnswer_.reset();
    // The page as it stands now, not as it stood at the last flush.
    flush();
    send("{\"doc\":\"\",\"ops\":[{\"op\":\"capture\",\"id\":" + std::to_string(number) +
         ",\"w\":" + std::to_string(width) + ",\"h\":" + std::to_string(height) + "}]}");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The picture's answer leaves the association alone: this wait may run inside a write.
    auto& loop = core::appLoop();
    while (!captureAnswer_.has_value() && std::chrono::steady_clock::now() < deadline && !loop.quitRequested()) {
        flush();
        loop.waitAndRun(kModalWaitMs);
    }
    flush();
    Capture answer = captureAnswer_.value_or(Capture{{}, "the browser did not send the picture in time"});
    captureAnswer_.reset();
    ++captureNumber_;  // an answer that comes later belongs to no request
    return answer;
}

bool CUiSession::dispatch(const web::BrowserEvent& e) {
    requireAppThread();
    // Taken, even when dropped: its values are not waiting any more.
    if (e.seq != 0) lastSeq_ = e.seq;
    dom::Document* doc = shownDocument(e.doc);
    if (!doc) return false;
    if (e.type == "measure") {
        // The browser's layout, kept on the nodes for the handlers' reads.
        for (const auto& [nid, value] : e.values) {
            const auto node = doc->nodeById(static_cast<int>(nid));
            const auto size = measuredSize(value);
            if (node && size) node->setMeasuredSize(*size);
        }
        return true;
    }
    if (e.type != "mouseover" && e.type != "mouseout" && std::find(held_.begin(), held_.end(), e.doc) != held_.end()) {
        heldInput_.push_back(e);
        return true;
    }
    if (e.type != "mouseover" && e.type != "mouseout" && belowModalWindow(*doc)) {
        // Sent before the browser put the modal window's backdrop over it:
        // what lies below a modal window takes no input, as the window it
        // belongs to is disabled.
        if (e.type == "click" && e.node != 0) {
            if (const auto clicked = doc->nodeById(static_cast<int>(e.node))) {
                std::vector<BelowModalClick> notes;
                for (const auto& l : listeners_) {
                    if (l.docId == e.doc && l.belowModal) notes.push_back(l.belowModal);
                }
                for (const auto& note : notes) note(clicked);
            }
        }
        return false;
    }
    dom::ClientEvent ce;
    ce.type = e.type;
    ce.button = e.button;
    ce.keyCode = e.keyCode;
    ce.shiftKey = e.shift;
    ce.ctrlKey = e.ctrl;
    ce.altKey = e.alt;
    ce.clientX = e.x;
    ce.clientY = e.y;
    ce.target = static_cast<int>(e.node);
    for (const auto& [nid, value] : e.values) ce.controls.push_back(controlState(*doc, nid, value));
    dom::Event ev = doc->receiveEvent(ce);
    if (e.node != 0 && !ev.srcElement) return false;
    // A copy: a listener may stop listening (its page goes) while it runs.
    const auto listeners = listenersOf(e.doc);
    if (listeners.empty()) return false;
    for (const auto& listener : listeners) {
        if (ev.cancelBubble || !shownDocument(e.doc)) break;
        (*listener)(ev);
    }
    return true;
}

void CUiSession::holdInput(const std::string& docId) { held_.push_back(docId); }

void CUiSession::releaseInput(const std::string& docId) {
    const auto at = std::find(held_.begin(), held_.end(), docId);
    // Holds and releases pair up (a window's filling): a release of none
    // would let another page's held clicks through early.
    CORVANE_ASSERT(at != held_.end(), "the input of " + docId + " released while not held");
    if (at == held_.end()) return;
    held_.erase(at);
    std::vector<web::BrowserEvent> waiting;
    const auto mine = std::stable_partition(heldInput_.begin(), heldInput_.end(),
                                            [&](const web::BrowserEvent& e) { return e.doc != docId; });
    waiting.assign(std::make_move_iterator(mine), std::make_move_iterator(heldInput_.end()));
    heldInput_.erase(mine, heldInput_.end());
    for (const auto& e : waiting) dispatch(e);
}

void CUiSession::runStep(const std::function<void()>& work) {
    requireAppThread();
    struct Depth {
        CUiSession& s;
        explicit Depth(CUiSession& session) : s(session) { ++s.depth_; }
        ~Depth() {
            if (--s.depth_ == 0) s.releaseDeferred();
        }
    } depth(*this);
    work();
    flush();
}

void CUiSession::deferRelease(std::shared_ptr<void> object) {
    if (depth_ == 0) return;  // nothing on the stack still uses it
    deferred_.push_back(std::move(object));
}

void CUiSession::releaseDeferred() {
    // Releasing may defer more (a handler's clean-up); each round empties the list first.
    while (!deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        batch.clear();
    }
}

void CUiSession::runModal(const std::function<bool()>& done) {
    requireAppThread();
    auto& loop = core::appLoop();
    // Every click is held while a write is open: a window here could never
    // be answered.
    if (core::waitingInsideWrite("a modal window")) return;
    while (!done() && !loop.quitRequested()) {
        flush();
        loop.waitAndRun(kModalWaitMs);
    }
    flush();
}

std::string CUiSession::newDocumentId(std::string_view prefix) {
    return std::string(prefix) + "-" + std::to_string(++nextId_);
}

CUiSession& uiSession() {
    struct Session {
        CUiSession session;
        Session() {
            core::setScreenFlush([] { uiSession().flush(); });
        }
    };
    return core::perContext<Session>().session;
}

}  // namespace corvane::ui
