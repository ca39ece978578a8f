// The fatal path: a failed assertion shows its message and ends the program.
// Ending is a FatalExit exception that unwinds to main (or to a test). It
// deliberately derives from no standard exception, so that handlers of
// ordinary errors do not swallow it.
#pragma once

#include <string>

namespace corvane::core {

class FatalExit {
public:
    explicit FatalExit(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

}  // namespace corvane::core

namespace modGlobals {

// Shows "Assertion Failed: " + text as a warning titled with the application
// title + " Fatal Error", then takes the fatal exit (saveBadCopyAndExit).
[[noreturn]] void assertionFailed(const std::string& text);

}  // namespace modGlobals
