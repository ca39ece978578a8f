/*
 * Hands messages from the threads that push to the thread that pops, with all changing state under
 * one mutex and a condition variable to announce arrivals. A push never waits for room: at the
 * limit it discards an event of a droppable type or refuses the newcomer. Messages handed out
 * leave through take, which keeps connectedPending_ in step with the deque. A wake sets a flag
 * that pop consumes, so one sent before the wait begins still counts.
 */
#include "platform/web/event_queue.h"

#include <algorithm>

#include "platform/base/invariants.h"

namespace corvane::web {

EventQueue::EventQueue(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void EventQueue::setDroppableTypes(std::set<std::string> types) {
    std::lock_guard lock(mutex_);
    droppableTypes_ = std::move(types);
}

// Reads droppableTypes_ without locking, so the caller must hold mutex_.
bool EventQueue::droppable(const InboundMessage& m) const {
    return m.kind == InboundMessage::Kind::Event && droppableTypes_.count(m.event.type) > 0;
}

bool EventQueue::push(InboundMessage message) {
    {
        std::lock_guard lock(mutex_);
        // A pending Connected brings its own extra slot, so it takes no event's place: with
        // capacity 2, it and two events make 3, and the next event meets 3 >= 3.
        if (message.kind == InboundMessage::Kind::Connected) {
            if (connectedPending_) return true;
            connectedPending_ = true;
        } else if (items_.size() >= capacity_ + (connectedPending_ ? 1 : 0)) {
            if (droppable(message)) {
                ++dropped_;
                return false;
            }
            auto victim = std::find_if(items_.begin(), items_.end(),
                                       [this](const InboundMessage& m) { return droppable(m); });
            // Counted either way: the oldest droppable event goes and push still returns true, or
            // the newcomer goes and it returns false.
            ++dropped_;
            if (victim == items_.end()) return false;
            items_.erase(victim);
        }
        items_.push_back(std::move(message));
        // Full, a new event pushed out an old one or was dropped; a connect waits beside them.
        CORVANE_ASSERT(items_.size() <= capacity_ + (connectedPending_ ? 1 : 0),
                       std::to_string(items_.size()) + " messages waiting in a queue of " + std::to_string(capacity_));
    }
    ready_.notify_one();
    return true;
}

InboundMessage EventQueue::take(std::deque<InboundMessage>::iterator at) {
    CORVANE_ASSERT(at != items_.end(), "a message taken from past the queue's end");
    InboundMessage m = std::move(*at);
    items_.erase(at);
    if (m.kind == InboundMessage::Kind::Connected) connectedPending_ = false;
    return m;
}

std::optional<InboundMessage> EventQueue::tryPop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    return take(items_.begin());
}

std::optional<InboundMessage> EventQueue::tryPop(const Filter& wanted) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(items_.begin(), items_.end(), wanted);
    if (found == items_.end()) return std::nullopt;
    return take(found);
}

std::optional<InboundMessage> EventQueue::pop(std::chrono::milliseconds timeout) {
    return pop(timeout, [](const InboundMessage&) { return true; });
}

std::optional<InboundMessage> EventQueue::pop(std::chrono::milliseconds timeout, const Filter& wanted) {
    std::unique_lock lock(mutex_);
    auto found = items_.end();
    // The search runs again at each wake-up because the deque may have changed while the lock was
    // released, which invalidates iterators. The filter runs under mutex_, so it must not call
    // into this queue.
    ready_.wait_for(lock, timeout, [&] {
        found = std::find_if(items_.begin(), items_.end(), wanted);
        return found != items_.end() || woken_;
    });
    // A wake wins over a message just found, which stays queued for a later pop.
    if (woken_) {
        woken_ = false;
        return std::nullopt;
    }
    if (found == items_.end()) return std::nullopt;
    return take(found);
}

void EventQueue::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    ready_.notify_all();
}

std::size_t EventQueue::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::uint64_t EventQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace corvane::web
