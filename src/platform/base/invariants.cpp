/*
 * Sets the process-wide flag that CORVANE_ASSERT tests, and reports a failed check before ending
 * the process.
 */
#include "platform/base/invariants.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "platform/base/text.h"

namespace corvane {

bool strictWhereAsked(const char* variable) {
#ifndef NDEBUG
    (void)variable;
    return true;
#else
    const char* on = std::getenv(variable);
    // An unset or empty variable counts as off, and so does any value that begins with '0'.
    return on && *on && *on != '0';
#endif
}

namespace detail {
// The process's own: read from its environment as it loads.
bool invariantsOn = strictWhereAsked("CORVANE_CHECK_INVARIANTS");
}

bool setInvariantsChecked(bool on) { return std::exchange(detail::invariantsOn, on); }

void invariantBroken(const char* file, int line, const char* condition, const std::string& what) {
    std::cerr << "corvane: invariant broken at " << file << ":" << line << ": " << condition;
    // The text may quote data, so control characters are escaped first.
    if (!what.empty()) std::cerr << " (" << terminalSafe(what) << ")";
    std::cerr << std::endl;
    std::abort();
}

}  // namespace corvane
