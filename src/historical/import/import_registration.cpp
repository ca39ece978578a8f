#include "historical/import/import_registration.h"

#include "historical/import/schedule_windows.h"
#include "ui/home/assoc_checks.h"

namespace corvane::historical {

void registerImportWindows() { ui::assocCheckServices().offerRealSchedule = offerRealSchedule; }

}  // namespace corvane::historical
