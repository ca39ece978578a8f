// A file written under a temporary name beside its target and renamed over
// the target by commit(), so that readers and a crash see the old file or
// the new one, never a part. Without commit() the temporary file is removed.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/os/unique_fd.h"

namespace corvane::os {

// Whether a file name is that of a pending file (".<target>.tmp<8 hex>"):
// one left by a run that was killed before its commit.
bool isPendingFileName(std::string_view name);

class PendingFile {
public:
    // target relative to the open folder `dir`, or to the working folder when
    // dir is null. The rename replaces a symbolic link of that name itself,
    // never what it points to.
    PendingFile(const UniqueFd* dir, std::filesystem::path target);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    const UniqueFd& fd() const { return fd_; }

    // Flushes the data to disk, renames it into place and flushes the folder.
    void commit();

private:
    int dirFd() const;
    const UniqueFd* dir_;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    UniqueFd fd_;
    bool committed_ = false;
};

}  // namespace corvane::os
