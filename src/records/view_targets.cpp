/*
 * Keeps one table per context; a reset assigns a fresh table, so references already held see it
 * emptied.
 */
#include "records/view_targets.h"

#include "core/app_context.h"

namespace corvane::records {

corvane::records::ViewTargets& viewTargets() {
    return corvane::core::perContext<corvane::records::ViewTargets>();
}

void resetViewTargets() { viewTargets() = corvane::records::ViewTargets{}; }

}  // namespace corvane::records
