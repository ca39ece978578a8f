// The one place that turns a system error code into a corvane::Error (its
// numbers are those of corvane::err).
#pragma once

#include <string>

namespace corvane::os {

// The program's number for a system error code (errno).
int errorNumberFor(int systemError);

// Throws corvane::Error for a failed system call: "<what>: <path>: <reason>".
[[noreturn]] void raiseSystemError(int systemError, const std::string& what, const std::string& path);

}  // namespace corvane::os
