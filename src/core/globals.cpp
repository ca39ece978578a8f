#include "core/globals.h"

#include "core/notices.h"

namespace modGlobals {

void resetGlobals() {
    g() = Globals{};
    // The notices left and not shown go with the rest.
    corvane::core::takeNotices();
}

}  // namespace modGlobals
