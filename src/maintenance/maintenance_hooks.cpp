/*
 * Puts the schema upgrade and a factory for a shared CMiscDataManager into core's hook objects,
 * replacing what either slot held; neither runs here.
 */
#include "maintenance/maintenance_hooks.h"

#include <memory>

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "maintenance/db_convert.h"
#include "maintenance/misc_data.h"

namespace corvane::maintenance {

void installMaintenanceHooks() {
    core::lifecycleHooks().upgradeLeagueFile = maintenance::upgradeLeagueFile;
    core::startupHooks().miscDataManager = [] { return std::make_shared<CMiscDataManager>(); };
}

}  // namespace corvane::maintenance
