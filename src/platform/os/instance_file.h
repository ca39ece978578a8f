// Who holds a home folder: the program that holds its lock writes its
// process id and port there once it serves, so that a second start on the
// same folder finds it and asks it for its window again. The lock stays the
// judge of whether a program runs; the file only says which one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace corvane::os {

struct RunningInstance {
    pid_t pid = 0;
    int port = 0;
    // Opens a browser window when asked; else prints the address.
    bool opensWindow = false;
};

inline constexpr const char* kInstanceFile = ".instance";

// This process as the home folder's program (the file 0600, replaced whole).
// Raises corvane::Error when it cannot be written.
void writeInstanceFile(const std::filesystem::path& homeFolder, int port, bool opensWindow);
// Removes the file when it names this process.
void removeInstanceFile(const std::filesystem::path& homeFolder);

// The program the file names, while it runs: the same process (its id and
// start time, so a reused id is not taken for it) of this same program.
// Nothing for a missing, damaged or stale file.
std::optional<RunningInstance> readInstanceFile(const std::filesystem::path& homeFolder);

// The program that holds the home folder's lock, as its file names it; waits
// up to the limit for one that is starting and has not written it yet.
// Nothing once the lock is free or the limit has passed.
std::optional<RunningInstance> findRunningInstance(const std::filesystem::path& homeFolder,
                                                   std::chrono::milliseconds limit);

}  // namespace corvane::os
