#include "ui/framework/ui_timer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "core/app_loop.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using Clock = std::chrono::steady_clock;

// The deadlines, shared with the timer thread. A timer is known by its
// address and the generation of its current interval, so that a tick
// posted before a restart or a stop is recognised as stale.
class TimerThread {
public:
    ~TimerThread() { stop(); }

    void schedule(CTimer* timer, std::uint64_t generation, int intervalMs, std::weak_ptr<bool> alive,
                  std::function<void(std::uint64_t)> post) {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        entries_[timer] = {generation, Clock::now() + std::chrono::milliseconds(intervalMs), std::move(alive),
                           std::move(post)};
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        changed_.notify_all();
    }
    void cancel(CTimer* timer) {
        std::lock_guard lock(mutex_);
        entries_.erase(timer);
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            entries_.clear();
            changed_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Entry {
        std::uint64_t generation;
        Clock::time_point due;
        std::weak_ptr<bool> alive;
        std::function<void(std::uint64_t)> post;
    };

    void run() {
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            auto next = Clock::time_point::max();
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (it->second.due <= Clock::now()) {
                    // Posted once; the tick schedules the next interval.
                    it->second.post(it->second.generation);
                    it = entries_.erase(it);
                } else {
                    next = std::min(next, it->second.due);
                    ++it;
                }
            }
            if (next == Clock::time_point::max()) {
                changed_.wait(lock);
            } else {
                changed_.wait_until(lock, next);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<CTimer*, Entry> entries_;
    std::thread thread_;
    bool stopped_ = false;
};

// One thread for the process, whichever context is current.
TimerThread& timerThread() {
    static TimerThread t;
    return t;
}

}  // namespace

struct TimerTick {
    static void schedule(CTimer& timer) {
        std::weak_ptr<bool> alive = timer.alive_;
        CTimer* self = &timer;
        timerThread().schedule(self, timer.generation_, timer.interval_, alive,
                               [self, alive](std::uint64_t generation) {
                                   core::appLoop().post([self, alive, generation] {
                                       if (alive.lock()) self->tick(generation);
                                   });
                               });
    }
};

CTimer::CTimer(std::function<void()> onTick) : onTick_(std::move(onTick)), alive_(std::make_shared<bool>(true)) {}

CTimer::~CTimer() {
    alive_.reset();
    timerThread().cancel(this);
}

void CTimer::setInterval(int milliseconds) {
    interval_ = milliseconds > 0 ? milliseconds : 0;
    ++generation_;
    timerThread().cancel(this);
    if (interval_ > 0 && !inTick_) TimerTick::schedule(*this);
}

void CTimer::tick(std::uint64_t generation) {
    if (generation != generation_ || interval_ == 0 || inTick_) return;
    inTick_ = true;
    ++ticks_;
    const std::weak_ptr<bool> alive = alive_;
    uiSession().runStep([this] { onTick_(); });
    if (!alive.lock()) return;  // the handler released its timer
    inTick_ = false;
    // A restart inside the tick counts from its end; a stop ends it.
    if (interval_ > 0) TimerTick::schedule(*this);
}

void stopAllTimers() { timerThread().stop(); }

}  // namespace corvane::ui
