// The application thread's message queue. Every piece of program state is
// owned by that thread; other threads (the web server) and signal handlers
// hand work to it by posting a message. Long operations yield through
// DoEvents, which runs the queued messages in the middle of the caller's work.
//
// No message that may touch the association runs inside one of its write
// transactions: its cursors and half-written rows belong to the writer. A
// pass reached there runs only the messages posted as leaving the
// association alone and keeps the others, in order, for the next pass
// outside the transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane::core {

// What a message may do to the open association.
enum class MessageKind : std::uint8_t {
    // May read or write it (a page's event, a signal that closes it).
    TouchesAssociation,
    // Leaves it alone (a repaint, a progress text): runs in any pass.
    LeavesAssociationAlone,
};

class CAppLoop {
public:
    using Message = std::function<void()>;

    CAppLoop();
    ~CAppLoop();
    CAppLoop(const CAppLoop&) = delete;
    CAppLoop& operator=(const CAppLoop&) = delete;

    // Any thread: queues the message and wakes the application thread.
    void post(Message message, MessageKind kind = MessageKind::TouchesAssociation);

    // Runs messages, waiting for new ones, until quit() is called.
    void run();
    // Ends run() once the running message returns.
    void quit();
    bool quitRequested() const { return quit_; }

    // Runs the messages queued so far (not the ones they post) and returns;
    // inside a write transaction of the association only those that leave it
    // alone. A message's error goes to the message service and the rest of
    // the pass still runs; the program's exits (fatal, immediate end) leave
    // the messages not yet run queued.
    void doEvents();
    // Waits up to the time for a message or a signal, then runs what came.
    void waitAndRun(int timeoutMs);

    // What the application thread does with a signal caught by the handlers
    // of installSignalHandlers; it runs as a message.
    void setSignalAction(std::function<void(int signal)> action);
    // SIGINT and SIGTERM; the handler only writes the signal's number into
    // the loop's wake-up pipe. The loop stays the target until it ends.
    void installSignalHandlers();

    std::uint64_t messagesRun() const { return messagesRun_; }

private:
    struct State;
    struct Queued;
    void drainWakeups();
    void runOne(Queued& message);
    std::unique_ptr<State> state_;
    bool quit_ = false;
    std::uint64_t messagesRun_ = 0;
};

// The program's loop (created on first use).
CAppLoop& appLoop();

}  // namespace corvane::core

namespace modGlobals {

// Runs the pending messages of the application thread once.
void DoEvents();

}  // namespace modGlobals
