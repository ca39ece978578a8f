// The association's write scope as the application loop sees it. A write
// transaction of the open association is open while its depth is above
// zero; nothing may wait for the user then, since every browser event is
// held until the write ends (the loop never runs a message that may touch
// the association inside one of its writes). A notice asked for inside a
// write waits for the write's end; a window that would wait for the user
// there is a programmer's error, reported to the violation handler.
#pragma once

#include <functional>
#include <string>

namespace corvane::core {

// Runs the action at once when no write is open; else right after the
// outermost transaction ends (kept or undone), in the order asked for.
void afterWrite(std::function<void()> action);
// The open association's writes are heard from now on (each end runs what
// waits for it).
void listenForWriteEnds();
// Runs what waits for the write's end; nothing while a write is open.
void runAfterWriteActions();
// Actions still waiting (tests).
std::size_t afterWriteActionsPending();

// Hears what would have waited for the user inside a write.
using WriteScopeViolationHandler = std::function<void(const std::string& what)>;
// Installs a handler (an empty one restores the default, which writes the
// report to the debug log and stderr, then aborts in debug builds and where
// CORVANE_STRICT_WRITES is set, as for the tests) and returns the one it
// replaces.
WriteScopeViolationHandler setWriteScopeViolationHandler(WriteScopeViolationHandler handler);
// True, after reporting it, when a write is open: the caller must not wait.
bool waitingInsideWrite(const std::string& what);

}  // namespace corvane::core
