/*
 * Puts two of this module's functions into hook tables owned elsewhere; before
 * registerImportWindows() runs, nothing here has filled those hooks.
 */
#include "historical/import/import_registration.h"

#include "historical/import/import_real_player.h"
#include "historical/import/schedule_windows.h"
#include "records/view_targets.h"
#include "ui/home/assoc_checks.h"

namespace corvane::historical {

void registerImportWindows() {
    ui::assocCheckServices().offerRealSchedule = offerRealSchedule;
    modGlobals::viewTargets().showImportRealPlayer = showImportRealPlayer;
}

}  // namespace corvane::historical
