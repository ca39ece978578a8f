// Checks of what the code relies on (a game's state after a play, a club's
// roster at a day's end, who writes and who shows the pages). They run in
// debug builds and wherever CORVANE_CHECK_INVARIANTS is set, as for every
// test; elsewhere a check is one test of a flag, and what it would look at
// is not even computed.
#pragma once

#include <string>

namespace corvane {

namespace detail {
extern bool invariantsOn;
}

// True in debug builds; elsewhere when the environment variable is set and
// not "0", as ctest sets it for every test.
bool strictWhereAsked(const char* variable);

// Whether the checks run (CORVANE_CHECK_INVARIANTS): read once at start.
inline bool invariantsChecked() { return detail::invariantsOn; }
// Turns them on or off (tests) and returns what it replaces.
bool setInvariantsChecked(bool on);

// Writes "corvane: invariant broken at FILE:LINE: CONDITION (WHAT)" to
// stderr and aborts: the state the code relies on is gone, and nothing that
// follows could be trusted.
[[noreturn]] void invariantBroken(const char* file, int line, const char* condition, const std::string& what);

}  // namespace corvane

// Fails when the condition is false; `what` (a text) is made only then, out
// of line, so that a check costs its caller no more than the flag and the
// condition (the accessors it sits in stay small enough to inline).
#define CORVANE_ASSERT(condition, what)                                                    \
    do {                                                                                   \
        if (::corvane::invariantsChecked() && !(condition)) [[unlikely]]                   \
            [&]() __attribute__((noinline, cold)) {                                        \
                ::corvane::invariantBroken(__FILE__, __LINE__, #condition, (what));        \
            }();                                                                           \
    } while (0)
