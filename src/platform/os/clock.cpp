/*
 * Keeps two kinds of time apart: tick counts come from the steady clock and suit measuring
 * durations, while dates come from the system clock or a file's timestamp and can jump when the
 * clock is set. Both date sources share one conversion to local time.
 */
#include "platform/os/clock.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/os/os_error.h"

namespace corvane::os {

namespace {

LocalDateTime fromTimespec(const struct timespec& ts) {
    struct tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    LocalDateTime t;
    // struct tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Cut off, not rounded: 999999999 ns gives 999, so the value stays below 1000.
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

}  // namespace

std::uint64_t tickCount64() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Keeps the low 32 bits: 4294967301 becomes 5.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(tickCount64()); }

void sleepMs(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void yieldToOthers() { std::this_thread::yield(); }

std::string LocalDateTime::isoText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

LocalDateTime localNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return fromTimespec(ts);
}

LocalDateTime fileModifiedTime(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) raiseSystemError(errno, "Cannot read the date of", path.string());
    return fromTimespec(st.st_mtim);
}

}  // namespace corvane::os
