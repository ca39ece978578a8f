/*
 * Gathers memory figures and the kernel's version text from /proc, sysconf and uname. A source
 * that cannot be read shows up as 0 or "unknown", not as an error.
 */
#include "platform/os/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace corvane::os {

namespace {

constexpr std::uint64_t kKibibyte = 1024;

// The "Name:   123 kB" lines of a /proc file, in bytes.
std::map<std::string, std::uint64_t> readKbValues(const char* file) {
    std::map<std::string, std::uint64_t> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 1));
        std::uint64_t n = 0;
        std::string unit;
        // Lines whose value is not a number, such as a process name, are skipped.
        if (!(rest >> n)) continue;
        rest >> unit;
        // "VmHWM: 123 kB" gives 125952; a number without that unit is stored as it stands.
        values[line.substr(0, colon)] = unit == "kB" ? n * kKibibyte : n;
    }
    return values;
}

}  // namespace

MemoryStatus memoryStatus() {
    MemoryStatus m;
    auto info = readKbValues("/proc/meminfo");
    // A name that was not read comes back from the map's operator[] as 0.
    m.totalPhysical = info["MemTotal"];
    // count is asked first because operator[] would add the missing name with 0.
    m.availablePhysical = info.count("MemAvailable") ? info["MemAvailable"] : info["MemFree"];
    if (m.totalPhysical == 0) {
        long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            m.totalPhysical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
    }
    m.peakResident = readKbValues("/proc/self/status")["VmHWM"];
    return m;
}

std::string systemVersionText() {
    struct utsname u {};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.version + " " + u.machine;
}

}  // namespace corvane::os
