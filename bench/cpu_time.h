// The CPU time this process has used: what a timing goal "on one core" is
// about, and far steadier than the wall clock when the machine is busy.
#pragma once

#include <time.h>

namespace corvane::bench {

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace corvane::bench
