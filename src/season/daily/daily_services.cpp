/*
 * Keeps one services object for the whole process, built on first call, and routes the lifecycle
 * date hook to the league calendar.
 */
#include "season/daily/daily_services.h"

#include "core/lifecycle_hooks.h"
#include "season/daily/league_calendar.h"

namespace corvane::season {

DailyCycleServices& dailyCycleServices() {
    static DailyCycleServices services;
    return services;
}

void installDailyCycleHooks() {
    modGlobals::lifecycleHooks().getCurrentDate = [] { return modGlobals::getCurrentDate(true); };
}

}  // namespace corvane::season
