// The application thread's message queue. Every piece of program state is
// owned by that thread; other threads (the web server) and signal handlers
// hand work to it by posting a message. Long operations yield through
// DoEvents, which runs the queued messages in the middle of the caller's work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane::core {

class CAppLoop {
public:
    using Message = std::function<void()>;

    CAppLoop();
    ~CAppLoop();
    CAppLoop(const CAppLoop&) = delete;
    CAppLoop& operator=(const CAppLoop&) = delete;

    // Any thread: queues the message and wakes the application thread.
    void post(Message message);

    // Runs messages, waiting for new ones, until quit() is called.
    void run();
    // Ends run() once the running message returns.
    void quit();
    bool quitRequested() const { return quit_; }

    // Runs the messages queued so far (not the ones they post) and returns.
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
    void drainWakeups();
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
