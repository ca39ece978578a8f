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
//
// SIGINT and SIGTERM are a request to quit, seen by every loop at its next
// pass: modal loops and long runs end early, nothing new that touches the
// association starts, and once the stack has unwound to run() the signal's
// action closes the program outside any write. SIGUSR1 asks for the
// program's window again and leaves the program running.
#pragma once

#include <cstdint>
#include <functional>
#include <exception>
#include <memory>
#include <string>

namespace corvane::core {

// What a message may do to the open association.
enum class MessageKind : std::uint8_t {
    // May read or write it (a page's event, a signal that closes it).
    TouchesAssociation,
    // Leaves it alone (a repaint, a progress text): runs in any pass.
    LeavesAssociationAlone,
};

// What the user sees of a failure: its number, if any, and its text.
std::string failureText(const std::exception& e);

class CAppLoop {
public:
    using Message = std::function<void()>;

    CAppLoop();
    ~CAppLoop();
    CAppLoop(const CAppLoop&) = delete;
    CAppLoop& operator=(const CAppLoop&) = delete;

    // Any thread: queues the message and wakes the application thread.
    void post(Message message, MessageKind kind = MessageKind::TouchesAssociation);

    // Runs messages, waiting for new ones, until quit() is called or a
    // signal asks to quit; then, for a signal, its action.
    void run();
    // Ends run() once the running message returns.
    void quit();
    bool quitRequested() const { return quit_; }

    // Runs the messages queued so far (not the ones they post) and returns;
    // inside a write transaction of the association, or once the program
    // is quitting, only those that leave it alone. A message's error goes
    // to the message service and the rest of the pass still runs; the
    // program's exits (fatal, immediate end) leave the messages not yet run
    // queued.
    void doEvents();
    // Waits up to the time for a message or a signal, then runs what came.
    void waitAndRun(int timeoutMs);

    // What the application thread does with a signal caught by the handlers
    // of installSignalHandlers: run() calls it once it has ended, with
    // nothing of the program's work left on the stack.
    void setSignalAction(std::function<void(int signal)> action);
    // What the application thread does on SIGUSR1: the next pass runs it as
    // a message that leaves the association alone, so also in the middle of
    // a run or a write. Without one the signal is ignored.
    void setShowAgainAction(std::function<void()> action);
    // SIGINT, SIGTERM and SIGUSR1; the handler only notes the signal and
    // wakes the loop, whose next pass turns SIGINT and SIGTERM into a quit
    // request (and sets the program's quitting flag, which the long runs
    // watch). The loop stays the target until it ends.
    void installSignalHandlers();

    std::uint64_t messagesRun() const { return messagesRun_; }
    // A message is queued that a pass would run now (inside a write, only
    // one that leaves the association alone).
    bool hasRunnable() const;

private:
    struct State;
    struct Queued;
    void drainWakeups();
    bool holdsTouchingMessages() const;
    void runOne(Queued& message);
    std::unique_ptr<State> state_;
    bool quit_ = false;
    int quitSignal_ = 0;  // the signal that asked to quit; 0 for none
    std::uint64_t messagesRun_ = 0;
};

// The program's loop (created on first use).
CAppLoop& appLoop();

// True once the program is asked to quit: its quitting flag is set, or
// SIGINT or SIGTERM came and no pass of the loop has seen it yet. Cheap:
// a game asks it between plays, where no pass runs.
bool quitAsked();

}  // namespace corvane::core

namespace corvane::core {

// Runs the pending messages of the application thread once.
void DoEvents();

// Services the message queue until the time has passed (at least once, and
// no longer once the program is quitting), with the busy flag set.
void waitMilliseconds(std::int32_t milliseconds);
// Sleeps 1 ms, shows what the pages changed so far, then runs the pending
// messages once.
void pumpMessages();
// Gives way to other threads and programs, then runs the pending messages
// once: between the games of a run, after each game's commit, where a timed
// sleep would add up to seconds over a season.
void yieldToMessages();
// Milliseconds since the system started.
std::uint32_t markTime();

// How the screens show what changed (the browser's patches); installed by
// the user interface, none headless before it exists.
void setScreenFlush(std::function<void()> flush);
// Shows what changed now (nothing while the update lock holds the main page).
void flushScreen();

}  // namespace corvane::core
