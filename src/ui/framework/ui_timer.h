// Timers of the pages: an interval in milliseconds (0 stops) and one tick
// per elapsed interval, run on the application thread as a step of the UI
// session. A tick never re-enters its own handler and ticks do not pile up:
// the next interval starts when a tick has run. A timer thread only keeps
// the deadlines and posts the ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane::ui {

class CTimer {
public:
    explicit CTimer(std::function<void()> onTick);
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    void setInterval(int milliseconds);
    int interval() const { return interval_; }
    std::uint64_t ticks() const { return ticks_; }

private:
    friend struct TimerTick;
    void tick(std::uint64_t generation);

    std::function<void()> onTick_;
    int interval_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t ticks_ = 0;
    bool inTick_ = false;
    std::shared_ptr<bool> alive_;
};

// Stops every timer and the timer thread (the program is ending).
void stopAllTimers();

}  // namespace corvane::ui
