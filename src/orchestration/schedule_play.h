// What the schedule plays without showing it: one chosen game with the end
// of the day it completes, and the end of each game day a run passes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/date.h"
#include "core/progress_info.h"
#include "core/questions.h"
#include "sim/results/auto_player.h"

namespace corvane::orchestration {

// No game of the season is left to play.
bool noGameLeft();
// The schedule's next game date, moving the season on as the league's
// calendar does; once no game is left, the last day played.
corvane::core::Date nextScheduleDate();

// A game day's end: the end-of-day pass, then the association's date moved
// to `moveTo` (in the post-season, where the pass keeps the date, to the one
// it left). The month and day the association stands on after it.
struct DayMove {
    std::int32_t month = 0;
    std::int32_t day = 0;
};
DayMove completeGameDay(corvane::core::IProgessInfo* progress, const corvane::core::Date& moveTo,
                        corvane::core::Answerer& answers);

// One open game played without being shown, and the season's check after it.
// When no game of `shownDay` is left open, the day's end follows through the
// sink (as a run's does, with the date moved to the day after `today`), then
// the rest up to the next game date, written whole. The next game date when
// the day ended.
std::optional<corvane::core::Date> playOneScheduledGame(std::int32_t gameID, const corvane::core::Date& shownDay,
                                                        const corvane::core::Date& today,
                                                        const std::shared_ptr<corvane::sim::IAutoPlaySink>& sink,
                                                        const std::shared_ptr<corvane::core::IProgessInfo>& progress,
                                                        std::int32_t assnConfig);

}  // namespace corvane::orchestration
