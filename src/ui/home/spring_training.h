// Spring training: every rostered player takes a short series of plate
// appearances against a league-average opponent; the counts go into
// SpringTrainingResults for display only. And the start of a new season
// that runs it, ageing the players once per season.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::ui {

// A progress text of the run (after every tenth player).
using ProgressText = std::function<void(const std::string&)>;

inline constexpr const char* kNoMajorLeaguePlayers =
    "No players were found on major league rosters.  Please import players and teams before continuing.";

// True when the run finished (also with no rostered player); false when no
// player is on a major-league roster (the table is left empty and the busy
// message for the caller).
bool runSpringTraining(const ProgressText& progress);

// A pitcher's spring ERA times 100 for his opponents' average in thousandths.
std::int32_t springERAForAverage(std::int32_t average);

// The start of a new season: the players age (after a completed season,
// outside a replay, once per season however often this is tried), then
// spring training when the association has it on. False only when spring
// training refused to run.
bool startSpring(core::IProgessInfo* seasonProgress, const ProgressText& progress);

// The season whose players have been aged; 0 before any.
std::int32_t agedSeason();

}  // namespace corvane::ui
