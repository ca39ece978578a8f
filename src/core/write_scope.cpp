#include "core/write_scope.h"

#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <utility>

#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/kill_points.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace corvane::core {
namespace {

// The actions waiting for the end of the association's write, the runner's
// flag and the handler of a question asked inside a write.
struct AfterWrite {
    std::deque<std::function<void()>> pending;
    bool running = false;
    WriteScopeViolationHandler handler;
};
AfterWrite& afterWriteState() { return perContext<AfterWrite>(); }

std::deque<std::function<void()>>& pending() { return afterWriteState().pending; }

void reportToLog(const std::string& what) {
    const std::string text = "Internal error: waited for the user inside a database write (" + what + ")";
    try {
        writeDebugLog(text, true, false);
    } catch (...) {
        // The report must not turn into a failure of its own.
    }
    std::cerr << "corvane: " << corvane::terminalSafe(text) << std::endl;
}

// A question nobody can answer is a programmer's error: where it can be
// found (debug builds, the tests) it ends the program; a shipped one keeps
// the report and goes on with the default answer.
bool violationsAreFatal() { return corvane::strictWhereAsked("CORVANE_STRICT_WRITES"); }

void reportByDefault(const std::string& what) {
    reportToLog(what);
    if (violationsAreFatal()) std::abort();
}

WriteScopeViolationHandler& violationHandler() {
    auto& handler = afterWriteState().handler;
    if (!handler) handler = reportByDefault;
    return handler;
}

void onTransactionEnd() {
    noteAssociationWriteEnded();
    // Not from inside an unwinding: a window there could not throw.
    if (std::uncaught_exceptions() > 0) {
        appLoop().post(runAfterWriteActions);
        return;
    }
    runAfterWriteActions();
}

}  // namespace

void afterWrite(std::function<void()> action) {
    if (!associationWriteOpen()) {
        // Earlier ones first.
        pending().push_back(std::move(action));
        runAfterWriteActions();
        return;
    }
    pending().push_back(std::move(action));
    // Set on each use: the association may have been opened again since.
    listenForWriteEnds();
}

void listenForWriteEnds() {
    if (auto& db = core::session().assocDb) db->setTransactionEndListener(onTransactionEnd);
}

void runAfterWriteActions() {
    // One runner at a time: an action that shows a window runs the loop,
    // whose passes call this again.
    auto& state = afterWriteState();
    if (state.running) return;
    state.running = true;
    struct Reset {
        ~Reset() { afterWriteState().running = false; }
    } reset;
    while (!pending().empty() && !associationWriteOpen()) {
        auto action = std::move(pending().front());
        pending().pop_front();
        action();
    }
}

std::size_t afterWriteActionsPending() { return pending().size(); }

WriteScopeViolationHandler setWriteScopeViolationHandler(WriteScopeViolationHandler handler) {
    WriteScopeViolationHandler previous = std::move(violationHandler());
    violationHandler() = handler ? std::move(handler) : WriteScopeViolationHandler(reportByDefault);
    return previous;
}

bool waitingInsideWrite(const std::string& what) {
    if (!associationWriteOpen()) return false;
    violationHandler()(what);
    return true;
}

}  // namespace corvane::core
