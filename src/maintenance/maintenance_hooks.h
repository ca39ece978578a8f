// Wires league file maintenance into the association's life cycle: the
// schema upgrade of the open routine and the MiscData keeper among the
// global objects.
#pragma once

namespace corvane::maintenance {

void installMaintenanceHooks();

}  // namespace corvane::maintenance
