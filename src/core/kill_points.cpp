/*
 * Kills the process at the chosen pass of a named point, and turns changes of the association's
 * committed state into such points. The target is read from the environment once; without one, the
 * functions called from outside do nothing. Opening an association starts the listening for write
 * ends and records its state, against which the state found after later writes is compared.
 */
#include "core/kill_points.h"

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "core/write_scope.h"
#include "platform/dao/dao.h"

namespace corvane::core {
namespace {

struct Target {
    std::string name;
    int pass = 1;
    int passed = 0;
    // The state the file held at its last commit.
    std::int32_t committedState = -1;
};

// Read once: the variable belongs to the run, and the run is the process
// a kill ends, whatever context it is in.
Target* target() {
    static std::optional<Target> chosen = []() -> std::optional<Target> {
        const char* value = std::getenv("CORVANE_KILL_AT");
        if (!value || !*value) return std::nullopt;
        Target t;
        t.name = value;
        // "expansion draft round#3" gives that name without "#3" and pass 3; "#0" or text that is
        // no number gives pass 1.
        if (const auto hash = t.name.rfind('#'); hash != std::string::npos) {
            t.pass = std::max(1, std::atoi(t.name.c_str() + hash + 1));
            t.name.erase(hash);
        }
        return t;
    }();
    return chosen ? &*chosen : nullptr;
}

std::int32_t stateOfFile() {
    auto& db = core::session().assocDb;
    // Inside a transaction the state read could still be rolled back, so it counts as unknown.
    if (!db || !db->isOpen() || db->transactionDepth() != 0) return -1;
    try {
        auto rs = db->OpenRecordset("SELECT State FROM World", dao::dbOpenSnapshot, dao::dbReadOnly);
        return rs->IsEOF() || rs->getValue(0).isNull() ? -1 : static_cast<std::int32_t>(rs->getValue(0).toLong());
    } catch (...) {
        return -1;  // not an association (yet)
    }
}

void noteState() {
    Target* t = target();
    if (!t) return;
    const std::int32_t state = stateOfFile();
    // An unknown state leaves the recorded one alone, so the next readable state is compared with
    // the last known one.
    if (state < 0 || state == t->committedState) return;
    t->committedState = state;
    killPoint("state " + std::to_string(state));
}

}  // namespace

void killPoint(std::string_view name) {
    Target* t = target();
    // The count rises only when the name matches, so passes of other points do not use it up.
    if (!t || name != t->name || ++t->passed != t->pass) return;
    ::raise(SIGKILL);
}

void watchAssociationWrites() {
    Target* t = target();
    if (!t) return;
    listenForWriteEnds();
    t->committedState = stateOfFile();
}

void noteAssociationOpened() {
    Target* t = target();
    if (!t) return;
    listenForWriteEnds();
    t->committedState = stateOfFile();
    if (t->committedState >= 0) killPoint("state " + std::to_string(t->committedState));
}

void noteAssociationWriteEnded() {
    if (target()) noteState();
}

}  // namespace corvane::core
