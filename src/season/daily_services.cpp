/*
 * Supplies the services object of the current context and plugs season functions into the hooks of
 * the lifecycle, statistics and auto-play code. The install functions only assign hooks, so they
 * must run before those hooks are needed, and repeating them is harmless.
 */
#include "season/daily_services.h"

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"
#include "season/schedule.h"
#include "sim/results/auto_player.h"
#include "stats/stats_accumulator.h"

namespace corvane::season {

DailyCycleServices& dailyCycleServices() {
    return corvane::core::perContext<DailyCycleServices>();
}

void installDailyCycleHooks() {
    core::lifecycleHooks().getCurrentDate = [] { return season::getCurrentDate(true); };
    // The season archive asks the one look-up of the playoff format.
    corvane::stats::statsHooks().hasPostseason = [] { return season::hasPostseason(); };
}

void installAutoPlayHooks() {
    // Bound by reference, because assignments to a copy would not reach auto-play.
    auto& services = corvane::sim::autoPlayServices();
    services.applyOffDayRest = season::applyOffDayRest;
    services.processPlayoffGameResult = season::processPlayoffGameResult;
    services.archiveSeasonPlays = [] { return corvane::stats::CStatsAccumulator().archiveBeforePlayoffs(); };
}

}  // namespace corvane::season
