#include "frontoffice/frontoffice_support.h"

#include "core/lifecycle_hooks.h"

namespace corvane::frontoffice {

std::string todayIso() {
    const auto& today = modGlobals::lifecycleHooks().getCurrentDate;
    return today ? today().toIso() : std::string();
}

}  // namespace corvane::frontoffice
