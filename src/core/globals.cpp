#include "core/globals.h"

#include "core/app_context.h"
#include "core/notices.h"

namespace modGlobals {

void resetGlobals() {
    corvane::core::currentContext().renew();
    // The notices left and not shown go with the rest.
    corvane::core::takeNotices();
}

}  // namespace modGlobals
