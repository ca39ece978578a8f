// Spring training as the home page shows it: its busy box while it runs,
// and the refusal when no player is on a major-league roster.
#pragma once

#include <cstdint>
#include <memory>

#include "season/spring_training.h"

namespace corvane::ui {

using season::agedSeason;
using season::ProgressText;
using season::springERAForAverage;

inline constexpr const char* kNoMajorLeaguePlayers =
    "No players were found on major league rosters.  Please import players and teams before continuing.";

// The run, with its busy box; a refusal is told and leaves the box for the caller.
bool runSpringTraining(const ProgressText& progress);

// The start of a new season with spring training shown, as above.
bool startSpring(core::IProgessInfo* seasonProgress, const ProgressText& progress);

// The start of a new season and the move into it, written as one change and
// shown as above; the refusal is told once the write has ended.
bool springIntoSeason(core::IProgessInfo* seasonProgress, const ProgressText& progress,
                      const std::shared_ptr<core::IStateChangeNotify>& listener);

}  // namespace corvane::ui
