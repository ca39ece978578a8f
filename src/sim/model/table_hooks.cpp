/*
 * Registers the table loaders and the weather factory with the model and start-up, then installs
 * the injury hooks; weatherGen() hands out the object the factory stored.
 */
#include "sim/model/table_hooks.h"

#include "core/startup.h"
#include "sim/model/count_tables.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/model/outcome_tables.h"
#include "sim/model/weather.h"

namespace corvane::sim {

std::shared_ptr<corvane::sim::CWeatherGen> weatherGen() { return corvane::sim::simModel().weatherGen; }

}  // namespace corvane::sim

namespace corvane::sim {

// Loaders are appended on each call, so a second call would enter them twice.
void installTableHooks() {
    // The play-outcome tables first, then the count tables.
    auto& loaders = simModel().tableLoaders;
    loaders.push_back([] { loadPlayOutcomeTables(); });
    loaders.push_back([] { loadCountTables(); });
    // Each run of this hook replaces the stored object.
    corvane::core::startupHooks().weatherGen = []() -> std::shared_ptr<corvane::core::IKeepsTablesOpen> {
        simModel().weatherGen = std::make_shared<CWeatherGen>();
        return simModel().weatherGen;
    };
    installInjuryHooks();
}

}  // namespace corvane::sim
