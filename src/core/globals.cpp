#include "core/globals.h"

namespace modGlobals {

void resetGlobals() { g() = Globals{}; }

}  // namespace modGlobals
