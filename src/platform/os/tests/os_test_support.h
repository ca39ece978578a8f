// Helpers for tests of the platform layers: a fresh temporary folder and
// the error number a call raises.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/base/error.h"

namespace corvane::os::testsupport {

// A new folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The number of the corvane::Error that f raises; 0 when it raises none.
inline int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const corvane::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace corvane::os::testsupport
