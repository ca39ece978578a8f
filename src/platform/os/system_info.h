// What the machine offers: memory and the system's version.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::os {

struct MemoryStatus {
    std::uint64_t totalPhysical = 0;      // bytes
    std::uint64_t availablePhysical = 0;  // bytes a program could still get without swapping
    std::uint64_t peakResident = 0;       // bytes, this process's high-water mark
};

MemoryStatus memoryStatus();

// The kernel's name, release, version and machine, as uname gives them.
std::string systemVersionText();

}  // namespace corvane::os
