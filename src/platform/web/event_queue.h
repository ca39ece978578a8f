// Browser events on their way from the server's threads to the application
// thread: a bounded queue that never blocks the side that pushes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane::web {

// One event as the client script reports it (see app/html/client.js).
struct BrowserEvent {
    std::string doc;                   // the document's id
    std::int64_t node = 0;             // nearest element with a node id; 0 for none
    std::string type;                  // "click", "keydown", "mouseover", ...
    int button = 0;                    // 1 left, 2 right, 4 middle, as the old event model counts
    int keyCode = 0;                   // Windows virtual-key code (character code for keypress)
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int x = 0;                         // client coordinates in the document's own pixels
    int y = 0;
    std::optional<std::int64_t> related;  // the element left or entered (mouseover/mouseout)
    // Form controls changed since the last event: node id and value, in the
    // order the client sent them.
    std::vector<std::pair<std::int64_t, std::string>> values;
    // The client's number of the event, counting up from 1; 0 when it sent none.
    std::uint64_t seq = 0;

    bool operator==(const BrowserEvent&) const = default;
};

// What the server hands to the application thread.
struct InboundMessage {
    enum class Kind {
        Event,      // a browser event
        Connected,  // a window opened the patch stream: it needs the full state
        Capture,    // the picture of the stage the program asked for
    };
    Kind kind = Kind::Event;
    BrowserEvent event;  // for Kind::Event
    // For Kind::Capture: the number of the request, the picture (a Windows
    // bitmap file) or, when the browser could not draw it, why.
    std::uint64_t capture = 0;
    std::string picture;
    std::string captureError;
};

// Bounded, thread-safe; push never waits. When the queue is full, an event
// of a droppable type is the first to go (the incoming one, or the oldest
// queued droppable one to make room); when none can go, the incoming event
// is dropped. Every drop is counted. A Connected message is kept at most
// once (one full state answers any number of connections) and always fits.
class EventQueue {
public:
    explicit EventQueue(std::size_t capacity);

    // Event types the consumer can do without under load ("mouseover", ...).
    void setDroppableTypes(std::set<std::string> types);

    // Returns false when the message was dropped.
    bool push(InboundMessage message);

    using Filter = std::function<bool(const InboundMessage&)>;

    std::optional<InboundMessage> tryPop();
    // The first message that is wanted, past the others, whose order is
    // kept; nothing at once when there is none.
    std::optional<InboundMessage> tryPop(const Filter& wanted);
    // Waits up to timeout; nothing on time-out or when woken.
    std::optional<InboundMessage> pop(std::chrono::milliseconds timeout);
    // The first message the filter takes, the others keeping their places
    // and order; waits up to timeout like pop.
    std::optional<InboundMessage> pop(std::chrono::milliseconds timeout, const Filter& wanted);
    // Ends the current (or the next) wait of pop early, so that a nested
    // loop can look at its own condition again.
    void wake();

    std::size_t size() const;
    std::uint64_t dropped() const;

private:
    bool droppable(const InboundMessage& m) const;
    InboundMessage take(std::deque<InboundMessage>::iterator at);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<InboundMessage> items_;
    std::set<std::string> droppableTypes_;
    bool connectedPending_ = false;
    bool woken_ = false;
    std::uint64_t dropped_ = 0;
};

}  // namespace corvane::web
