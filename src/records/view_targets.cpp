#include "records/view_targets.h"

namespace modGlobals {

corvane::records::ViewTargets& viewTargets() {
    static corvane::records::ViewTargets targets;
    return targets;
}

void resetViewTargets() { viewTargets() = corvane::records::ViewTargets{}; }

}  // namespace modGlobals
