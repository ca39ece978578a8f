// Time: millisecond tick counts, sleeping, local date and time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane::os {

// Milliseconds since the system started, on a monotonic clock. The 32-bit
// count wraps after 49.7 days; a difference of two 32-bit counts taken in
// unsigned arithmetic (ticksSince) stays right across the wrap.
std::uint32_t tickCount();
std::uint64_t tickCount64();
inline std::uint32_t ticksSince(std::uint32_t start) { return tickCount() - start; }

void sleepMs(std::uint32_t milliseconds);
// Lets other threads and programs run first, without a timed sleep.
void yieldToOthers();

struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // "YYYY-MM-DD HH:MM:SS", the form dates are stored in.
    std::string isoText() const;
};

LocalDateTime localNow();

// The last modification of a file in local time; raises error 53 when it is missing.
LocalDateTime fileModifiedTime(const std::filesystem::path& path);

}  // namespace corvane::os
