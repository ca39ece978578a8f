#include "core/globals.h"

namespace modGlobals {

Globals& g() {
    static Globals instance;
    return instance;
}

void resetGlobals() { g() = Globals{}; }

}  // namespace modGlobals
