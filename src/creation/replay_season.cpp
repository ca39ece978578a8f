#include "creation/replay_season.h"

#include "platform/base/error.h"

namespace corvane::creation {

namespace {

std::shared_ptr<IReplaySeason>& installed() {
    static std::shared_ptr<IReplaySeason> replay;
    return replay;
}

}  // namespace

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
