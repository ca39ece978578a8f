/*
 * Runs the end-of-day pass after a day's games, moves the league's date on and adds up the cost,
 * keeping the afterDay callback in separate totals so that playRegularSeason can subtract it.
 */
#include "headless_sink.h"

#include <algorithm>

#include "cpu_time.h"
#include "core/app_context.h"
#include "core/day_end_pending.h"
#include "core/questions.h"
#include "core/world_info.h"
#include "season/day_complete.h"

namespace corvane::bench {

void HeadlessSink::DayComplete(bool, std::int32_t month, std::int32_t day, bool& stop) {
    const auto start = Clock::now();
    const double startCpu = processCpuSeconds();
    bool newsIssue = false;
    auto& world = core::worldInfo();
    season::dayCompleteHelper().processDayComplete(nullptr, world, nullptr, newsIssue, core::defaultAnswers(),
                                                       steps_);
    core::moveDateAfterDayEnd(month, day);
    ++days;
    // Read after the pass, so a stop requested during it ends the run at this day.
    stop = core::simulation().stopAutoPlay;
    const auto took = Clock::now() - start;
    dayPasses += took;
    dayPassesCpu += processCpuSeconds() - startCpu;
    longestPass = std::max(longestPass, took);
    // Starts after took is fixed, so slow checks change neither dayPasses nor longestPass.
    if (afterDay) {
        const auto checked = Clock::now();
        const double checkedCpu = processCpuSeconds();
        afterDay();
        checks += Clock::now() - checked;
        checksCpu += processCpuSeconds() - checkedCpu;
    }
}

}  // namespace corvane::bench
