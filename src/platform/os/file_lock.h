// Advisory locks between processes. The program locks the files it keeps
// open (the single-instance file, a work database in use) so that another
// process can tell they are in use; the locks belong to the open file, not
// to the process, so a second open in this same process also sees them.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/os/unique_fd.h"

namespace corvane::os {

// An exclusive lock held on a file until the object ends.
class FileLock {
public:
    // Opens path (creating it when missing) and takes the lock; empty when
    // someone else holds it. A file that cannot be opened raises an error.
    static std::optional<FileLock> tryAcquire(const std::filesystem::path& path);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;
    ~FileLock() = default;  // closing the descriptor releases the lock

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

// True when the file is missing, cannot be opened for reading, or another
// holder has a FileLock on it; False for an existing file nobody holds.
bool isFileLocked(const std::filesystem::path& path);

// Refuses a second program on the same home folder: the first holds the
// lock file for its whole run.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const std::filesystem::path& homeFolder);
    bool alreadyRunning() const { return !lock_.has_value(); }

private:
    std::optional<FileLock> lock_;
};

inline constexpr const char* kInstanceLockFile = "corvane.lock";

}  // namespace corvane::os
