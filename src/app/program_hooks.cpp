#include "app/program_hooks.h"

#include "records/records_hooks.h"
#include "season/daily/daily_services.h"
#include "season/daily/schedule.h"
#include "season/daily/simulate_minors.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/results/game_writers.h"

namespace corvane::app {

void installProgramHooks() {
    corvane::records::installLifecycleHooks();
    corvane::sim::installEngineSettingsHooks();
    corvane::sim::installTableHooks();
    corvane::season::installDailyCycleHooks();
    modGlobals::installScheduleLifecycleHooks();
    corvane::season::installSimulateMinors();
    corvane::sim::installGameResultWriters();
}

}  // namespace corvane::app
