// State that belongs to the open association and lives outside its
// database: made on first use, dropped when the association closes (and
// with the program-wide values), so that the next association starts from
// what a fresh program has. Closing the file for maintenance that reopens
// the same association (compaction, backup) keeps it.
//
// A piece of such state is a default-constructible type T reached through
// perAssociation<T>(); the session's values that belong to the association
// are set back by the same drop (dropAssociationState).
#pragma once

#include <cstddef>
#include <memory>

#include "core/app_context.h"

namespace corvane::core {

namespace detail {
// A slot number of its own for every type held.
std::size_t newAssociationSlot();
// The holder of the slot in the open association's state, once the slots
// reach it.
std::shared_ptr<void>& growAssociationSlots(std::size_t slot);
inline std::shared_ptr<void>& associationSlot(std::size_t slot) {
    auto& slots = core::session().associationState;
    return slot < slots.size() ? slots[slot] : growAssociationSlots(slot);
}
// The piece of the slot, made on its first use.
template <class T>
[[gnu::noinline]] T& madeAssociationState(std::size_t slot) {
    std::shared_ptr<void>& held = associationSlot(slot);
    if (!held) held = std::make_shared<T>();
    return *static_cast<T*>(held.get());
}
}  // namespace detail

// The piece held is found inline and made out of line: the engine reads
// some pieces over a hundred times a game.
template <class T>
[[gnu::always_inline]] inline T& perAssociation() {
    static const std::size_t slot = detail::newAssociationSlot();
    const auto& slots = core::session().associationState;
    if (slot < slots.size()) {
        if (void* held = slots[slot].get()) return *static_cast<T*>(held);
    }
    return detail::madeAssociationState<T>(slot);
}

}  // namespace corvane::core

namespace corvane::core {

// Drops every piece of per-association state: the ones reached through
// perAssociation and the association's values among the program-wide ones.
void dropAssociationState();

}  // namespace corvane::core
