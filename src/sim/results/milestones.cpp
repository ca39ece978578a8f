// Milestone steps and the recording hook.
#include "sim/results/milestones.h"

#include "core/app_context.h"

namespace corvane::sim {

namespace {
constexpr std::int32_t kThousandStep = 1000;
constexpr std::int32_t kThousandStepAfter = 500;
constexpr std::int32_t kHundredStep = 100;
constexpr std::int32_t kHundredStepAfter = 50;
}  // namespace

// Below the first mark the step is the mark itself, and from there on half of it: hits land on
// 1000, 1500 and 2000, wins on 100, 150 and 200.
std::int32_t nextMilestone(Milestones kind, std::int32_t total) {
    switch (kind) {
        case Milestones::msb_1000Hits:
        case Milestones::msb_1000Games:
        case Milestones::msp_1000K:
            return total < kThousandStep ? kThousandStep : kThousandStepAfter;
        case Milestones::msb_100HR:
        case Milestones::msp_100wins:
            return total < kHundredStep ? kHundredStep : kHundredStepAfter;
        case Milestones::msp_NoHitter:
            return 1;
    }
    // A value outside the listed kinds gets step 0, which isMilestone tests before dividing.
    return 0;
}

bool isMilestone(Milestones kind, std::int32_t total) {
    const std::int32_t step = nextMilestone(kind, total);
    // A remainder by 0 is undefined, so the step is tested first; a total of 0 would otherwise
    // pass as a multiple of any step.
    return step > 0 && total > 0 && total % step == 0;
}

MilestoneServices& milestoneServices() {
    return corvane::core::perContext<MilestoneServices>();
}

void recordMilestone(std::int32_t playerID, Milestones kind, std::int32_t value, std::int32_t gameID) {
    // Calling an empty std::function throws.
    if (milestoneServices().recordMilestone) milestoneServices().recordMilestone(playerID, kind, value, gameID);
}

}  // namespace corvane::sim
