/*
 * Creates a uniquely named temporary file beside the target, lets the caller write through fd(),
 * and puts it in place on commit(). The paths are resolved through dirFd(), so the folder object
 * passed in must outlive the PendingFile. The destructor unlinks the temporary name unless
 * committed_ is set, which also covers a commit that failed before or at the rename.
 */
#include "platform/os/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/base/invariants.h"
#include "platform/os/os_error.h"

namespace corvane::os {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
constexpr int kTempNameTries = 100;
constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kSuffixDigits = 8;

}  // namespace

bool isPendingFileName(std::string_view name) {
    // The shortest match has 14 characters: the dot, one character of target name, ".tmp" and 8
    // digits, as in ".a.tmp0123abcd".
    if (name.size() < 2 + kTempMark.size() + kSuffixDigits || name.front() != '.') return false;
    const std::string_view suffix = name.substr(name.size() - kSuffixDigits);
    for (char c : suffix) {
        // Lower case only, because the constructor writes the suffix with %08x.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return name.substr(name.size() - kSuffixDigits - kTempMark.size(), kTempMark.size()) == kTempMark;
}

PendingFile::PendingFile(const UniqueFd* dir, std::filesystem::path target) : dir_(dir), target_(std::move(target)) {
    std::random_device rd;
    for (int i = 0; i < kTempNameTries; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        temp_ = target_.parent_path() / ("." + target_.filename().string() + std::string(kTempMark) + suffix);
        // O_EXCL makes the open fail if the name exists, even as a symlink, so another writer's
        // file is not touched. EEXIST leads to a new random name; other errors end the loop at
        // once.
        int fd = ::openat(dirFd(), temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            fd_.reset(fd);
            return;
        }
        if (errno != EEXIST) raiseSystemError(errno, "Cannot create", target_.string());
    }
    raiseSystemError(EEXIST, "Cannot create a temporary file for", target_.string());
}

PendingFile::~PendingFile() {
    if (!committed_) ::unlinkat(dirFd(), temp_.c_str(), 0);
}

int PendingFile::dirFd() const { return dir_ ? dir_->get() : AT_FDCWD; }

void PendingFile::commit() {
    // Once: the temporary file is the target after the first.
    CORVANE_ASSERT(!committed_ && fd_.get() >= 0, target_.string() + " committed twice");
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    syncToDisk(fd_, target_.string());
    fd_.reset();
    if (::renameat(dirFd(), temp_.c_str(), dirFd(), target_.c_str()) != 0)
        raiseSystemError(errno, "Cannot replace", target_.string());
    // Set right after the rename, since from here on the temporary name is no longer this object's
    // to unlink.
    committed_ = true;
    // Makes the rename itself durable; a folder that cannot be flushed
    // (some file systems refuse) leaves the rename done all the same.
    std::filesystem::path folder = target_.parent_path();
    // A bare file name has an empty parent path, which openat would refuse.
    if (folder.empty()) folder = ".";
    int dfd = ::openat(dirFd(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    UniqueFd guard(dfd);
    ::fsync(dfd);
}

}  // namespace corvane::os
