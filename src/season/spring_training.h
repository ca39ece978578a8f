// Spring training: every rostered player takes a short series of plate
// appearances against a league-average opponent; the counts go into
// SpringTrainingResults for display only. And the start of a new season
// that runs it, ageing the players once per season.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane::core {
class IProgessInfo;
class IStateChangeNotify;
}  // namespace corvane::core

namespace corvane::season {

// A progress text of the run (after every tenth player).
using ProgressText = std::function<void(const std::string&)>;

// What the caller shows of a run: its progress, its start, and its end once
// written. Empty ones show nothing.
struct SpringShow {
    ProgressText progress;
    std::function<void()> starts;
    std::function<void()> ends;
};

// True when the run finished (also with no rostered player); false when no
// player is on a major-league roster (the table is left empty, and the run
// has not ended for the caller's show).
bool runSpringTraining(const SpringShow& show);

// A pitcher's spring ERA times 100 for his opponents' average in thousandths.
std::int32_t springERAForAverage(std::int32_t average);

// The start of a new season: the players age (after a completed season,
// outside a replay, once per season however often this is tried), then
// spring training when the association has it on. False only when spring
// training refused to run.
bool startSpring(core::IProgessInfo* seasonProgress, const SpringShow& show);

// Spring training and the move into the season are one change: a spring
// written but not yet followed by its state would be played again on
// resuming. The listener hears of the new state inside the write. False when
// spring training refused to run.
bool springIntoSeason(core::IProgessInfo* seasonProgress, const SpringShow& show,
                      const std::shared_ptr<core::IStateChangeNotify>& listener);

// The season whose players have been aged; 0 before any.
std::int32_t agedSeason();

}  // namespace corvane::season
