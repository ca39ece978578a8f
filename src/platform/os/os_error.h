// Error numbers of failed file and process operations (with
// corvane::err::kFileNotFound), and the one place
// that turns a system error code into a corvane::Error.
#pragma once

#include <string>

namespace corvane::os {

namespace errnum {
inline constexpr int kBadFileName = 52;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errnum

// The program's number for a system error code (errno).
int errorNumberFor(int systemError);

// Throws corvane::Error for a failed system call: "<what>: <path>: <reason>".
[[noreturn]] void raiseSystemError(int systemError, const std::string& what, const std::string& path);

}  // namespace corvane::os
