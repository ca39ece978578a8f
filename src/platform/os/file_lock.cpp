#include "platform/os/file_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/os/os_error.h"

namespace corvane::os {

namespace {

// The lock covers byte 0 only: SQLite places its own locks far past the
// start of a database file, so a database the program locks stays usable.
constexpr off_t kLockStart = 0;
constexpr off_t kLockLength = 1;

struct flock lockRegion(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockStart;
    fl.l_len = kLockLength;
    fl.l_pid = 0;  // must be 0 for open-file-description locks
    return fl;
}

}  // namespace

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& path) {
    int raw = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (raw < 0) raiseSystemError(errno, "Cannot open the lock file", path.string());
    UniqueFd fd(raw);
    struct flock fl = lockRegion(F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_SETLK, &fl) != 0) {
        if (errno == EAGAIN || errno == EACCES) return std::nullopt;
        raiseSystemError(errno, "Cannot lock", path.string());
    }
    return FileLock(std::move(fd));
}

bool isFileLocked(const std::filesystem::path& path) {
    int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (raw < 0) return true;
    UniqueFd fd(raw);
    struct flock fl = lockRegion(F_WRLCK);
    if (::fcntl(fd.get(), F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

SingleInstanceGuard::SingleInstanceGuard(const std::filesystem::path& homeFolder)
    : lock_(FileLock::tryAcquire(homeFolder / kInstanceLockFile)) {}

}  // namespace corvane::os
