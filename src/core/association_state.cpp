#include "core/association_state.h"

#include <atomic>
#include <vector>

#include "core/app_context.h"

namespace corvane::core::detail {

std::size_t newAssociationSlot() {
    // Slot numbers are the program's types, the same in every association.
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::shared_ptr<void>& growAssociationSlots(std::size_t slot) {
    auto& slots = core::session().associationState;
    if (slots.size() <= slot) slots.resize(slot + 1);
    return slots[slot];
}

}  // namespace corvane::core::detail

namespace corvane::core {

void dropAssociationState() {
    auto& G = corvane::core::session();
    // What is dropped lives on until the next drop: the close may come from
    // inside a call of one of the pieces (a compaction in the end-of-day
    // pass that fails to reopen), which must not find itself destroyed.
    // The one dropped before goes now.
    G.droppedAssociationState = std::move(G.associationState);
    G.associationState.clear();
    // The association's values among the program-wide ones.
    G.tendencyReviewDue.clear();
    for (bool& flag : G.computerControlOverride) flag = false;
    G.expansionTeamCount = 0;
    G.expansionTeamChoices.clear();
    G.rosterFixPending = false;
    G.releasedFreeAgentPending = false;
    G.releasedFreeAgentID = 0;
    G.shortListFreeAgentNotice = false;
}

}  // namespace corvane::core
