/*
 * Keeps one replay object per application context: setReplaySeason stores it, and replaySeason
 * hands it out by reference or throws while the slot is empty.
 */
#include "creation/replay_season.h"

#include "core/app_context.h"
#include "platform/base/error.h"

namespace corvane::creation {

namespace {

// The context's replay: it keeps the season it lays out.
std::shared_ptr<IReplaySeason>& installed() {
    struct Installed {
        std::shared_ptr<IReplaySeason> replay;
    };
    return core::perContext<Installed>().replay;
}

}  // namespace

// Passing an empty pointer uninstalls the replay, so the next replaySeason() throws again.
void setReplaySeason(std::shared_ptr<IReplaySeason> replay) { installed() = std::move(replay); }

IReplaySeason& replaySeason() {
    auto& replay = installed();
    if (!replay) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Replaying a historical season needs the historical player database, which this "
                             "version cannot read yet.");
    }
    return *replay;
}

}  // namespace corvane::creation
