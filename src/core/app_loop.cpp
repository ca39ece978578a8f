#include "core/app_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/notices.h"
#include "core/write_scope.h"
#include "platform/base/error.h"
#include "platform/os/clock.h"
#include "platform/os/unique_fd.h"

namespace corvane::core {
namespace {

// The wake-up pipe of the loop that receives signals, and the signals caught
// since the loop last looked (one bit per signal number). Both are lock-free
// atomics, the only state a signal handler may touch.
std::atomic<int> gSignalPipe{-1};
std::atomic<std::uint32_t> gPendingSignals{0};

void onSignal(int sig) {
    const int savedErrno = errno;
    gPendingSignals.fetch_or(1u << static_cast<unsigned>(sig));
    const int fd = gSignalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

std::string failureText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const corvane::Error*>(&e)) {
        return "Error " + std::to_string(error->number()) + ": " + error->description();
    }
    return std::string("Error: ") + e.what();
}

struct CAppLoop::Queued {
    Message run;
    MessageKind kind = MessageKind::TouchesAssociation;
    std::uint64_t number = 0;  // in the order posted
};

struct CAppLoop::State {
    os::UniqueFd wakeRead;
    os::UniqueFd wakeWrite;
    std::mutex mutex;
    std::deque<Queued> queue;
    std::uint64_t posted = 0;
    std::function<void(int)> signalAction;
    std::function<void()> showAgainAction;
};

CAppLoop::CAppLoop() : state_(std::make_unique<State>()) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("Unable to create the application loop's wake-up pipe");
    }
    state_->wakeRead.reset(fds[0]);
    state_->wakeWrite.reset(fds[1]);
}

CAppLoop::~CAppLoop() {
    int fd = state_->wakeWrite.get();
    gSignalPipe.compare_exchange_strong(fd, -1);
}

void CAppLoop::post(Message message, MessageKind kind) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back({std::move(message), kind, ++state_->posted});
    }
    // A full pipe already wakes the loop.
    const unsigned char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(state_->wakeWrite.get(), &byte, 1);
}

void CAppLoop::quit() { quit_ = true; }

void CAppLoop::setSignalAction(std::function<void(int)> action) { state_->signalAction = std::move(action); }

void CAppLoop::setShowAgainAction(std::function<void()> action) { state_->showAgainAction = std::move(action); }

void CAppLoop::installSignalHandlers() {
    gSignalPipe.store(state_->wakeWrite.get());
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGUSR1, &sa, nullptr);
}

void CAppLoop::drainWakeups() {
    unsigned char buf[256];
    while (::read(state_->wakeRead.get(), buf, sizeof buf) > 0) {
    }
    if (gSignalPipe.load() != state_->wakeWrite.get()) return;
    const std::uint32_t caught = gPendingSignals.exchange(0);
    if (caught == 0) return;
    for (int sig = 1; sig < 32; ++sig) {
        if ((caught & (1u << static_cast<unsigned>(sig))) == 0) continue;
        if (sig == SIGUSR1) {
            // Runs in this very pass: it is queued before the pass takes the
            // queue. The action is looked up then, as it may have gone.
            post([state = state_.get()] {
                if (state->showAgainAction) state->showAgainAction();
            }, MessageKind::LeavesAssociationAlone);
            continue;
        }
        // Not run here: the pass may be deep in a run or a modal window,
        // even inside a write. The stack unwinds first, then run() acts.
        if (quitSignal_ == 0) quitSignal_ = sig;
        quit_ = true;
        core::process().quitting = true;
    }
}

bool CAppLoop::holdsTouchingMessages() const {
    return core::process().quitting || associationWriteOpen();
}

void CAppLoop::runOne(Queued& message) {
    ++messagesRun_;
    try {
        message.run();
    } catch (const std::exception& e) {
        // The message's own action ends here; the others are not its concern.
        leaveNotice(failureText(e), true);
    }
    // What the message's work left for the user, once it is done.
    showNotices();
}

void CAppLoop::doEvents() {
    drainWakeups();
    // What waited for a write that ended without being heard (the engine's
    // own rollback) runs before anything queued after it.
    if (afterWriteActionsPending() > 0) runAfterWriteActions();
    // A pass runs what was posted before it began, one message at a time
    // and taken from the queue itself: a message that runs a loop of its own
    // (a modal window) lets that loop run the ones behind it, as a window
    // waiting for a click may wait on them. What is held, or left when the
    // pass ends early (the program's exits), stays where it stood.
    std::uint64_t last = 0;
    {
        std::lock_guard lock(state_->mutex);
        last = state_->posted;
    }
    for (;;) {
        // Asked for each message: one that ran may have left a transaction
        // open, or asked to quit; a quitting program starts nothing new.
        const bool holding = holdsTouchingMessages();
        Queued m;
        {
            std::lock_guard lock(state_->mutex);
            const auto next = std::find_if(state_->queue.begin(), state_->queue.end(), [&](const Queued& q) {
                return q.number <= last && (!holding || q.kind == MessageKind::LeavesAssociationAlone);
            });
            if (next == state_->queue.end()) break;
            m = std::move(*next);
            state_->queue.erase(next);
        }
        runOne(m);
    }
}

bool CAppLoop::hasRunnable() const {
    // Messages held for the end of a write transaction (or for good, once
    // quitting) do not count.
    const bool holding = holdsTouchingMessages();
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->queue.begin(), state_->queue.end(), [&](const Queued& m) {
        return !holding || m.kind == MessageKind::LeavesAssociationAlone;
    });
}

void CAppLoop::waitAndRun(int timeoutMs) {
    // A nested loop waits instead of spinning over what is held.
    if (!hasRunnable()) {
        pollfd p{state_->wakeRead.get(), POLLIN, 0};
        ::poll(&p, 1, timeoutMs);
    }
    doEvents();
}

void CAppLoop::run() {
    while (!quit_) waitAndRun(-1);
    // Once: the action may run a loop of its own.
    if (const int sig = std::exchange(quitSignal_, 0); sig != 0) {
        if (state_->signalAction) state_->signalAction(sig);
    }
}

// The process's own, not a context's: the signals it receives reach the
// process, and the loop's pipe is theirs.
CAppLoop& appLoop() {
    static CAppLoop loop;
    return loop;
}

bool quitAsked() {
    constexpr std::uint32_t kQuitSignals = (1u << SIGINT) | (1u << SIGTERM);
    return core::process().quitting || (gPendingSignals.load(std::memory_order_relaxed) & kQuitSignals) != 0;
}

}  // namespace corvane::core

namespace corvane::core {

void DoEvents() { corvane::core::appLoop().doEvents(); }

namespace {

// Set by the pages' session of the context, when it is made.
std::function<void()>& screenFlush() {
    struct Flush {
        std::function<void()> flush;
    };
    return corvane::core::perContext<Flush>().flush;
}

void pump(bool pause) {
    if (pause) corvane::os::sleepMs(1);
    flushScreen();
    DoEvents();
}

}  // namespace

void waitMilliseconds(std::int32_t milliseconds) {
    corvane::core::uiState().uiBusy = true;
    const std::uint32_t start = corvane::os::tickCount();
    const auto wanted = static_cast<std::uint32_t>(milliseconds < 0 ? 0 : milliseconds);
    // A program that is quitting waits no longer than one pass.
    do {
        pump(true);
    } while (corvane::os::ticksSince(start) < wanted && !corvane::core::process().quitting);
    corvane::core::uiState().uiBusy = false;
}

// Unattended play has nobody to give the time to: its thousands of busy
// messages a season would each wait a millisecond.
void pumpMessages() { pump(!corvane::core::simulation().unattendedAutoPlay); }

void yieldToMessages() {
    corvane::os::yieldToOthers();
    DoEvents();
    // The browser's clicks come one at a time, the next once the last has
    // begun: those already on their way run in this yield too, not one a
    // game, so that a Stop behind a few clicks is answered at once.
    constexpr int kMaxPasses = 16;
    for (int pass = 0; pass < kMaxPasses && corvane::core::appLoop().hasRunnable(); ++pass) DoEvents();
}

std::uint32_t markTime() { return corvane::os::tickCount(); }

void setScreenFlush(std::function<void()> flush) { screenFlush() = std::move(flush); }

void flushScreen() {
    if (screenFlush()) screenFlush()();
}

}  // namespace corvane::core
