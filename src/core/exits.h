// How the program ends: the immediate end main turns into an exit code, the
// codes, and the error of a component that cannot be created.
#pragma once

namespace corvane::core {

// Ends the program at once, without clean-up: thrown to main, which returns
// the code.
class ImmediateEnd {
public:
    explicit ImmediateEnd(int exitCode) : exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// The error a component that cannot be created raises; start-up then tells
// the user the installation is incomplete and ends.
inline constexpr int kCannotCreateObject = 429;

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartupRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFatal = 3;

}  // namespace corvane::core
