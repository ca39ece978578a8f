// The program's state, owned by one context: the parts several libraries
// share, grouped by their owner (context_parts.h), and the state each library
// keeps for the run (registries, caches, a phase's running state), made on
// its first use. app/ makes the context at start and ends it at exit; a test
// makes its own, so that nothing one leaves reaches the next. The owners'
// accessors below and perContext<T>() reach the current context.
//
// A static is left only where it is truly the process's own (the log, the
// signal pipe, the timer thread, the libraries loaded into the process);
// each says why.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/context_parts.h"

namespace corvane::core {

class AppContext {
public:
    AppContext();
    // When it is the current one, none is current afterwards (the next
    // accessor finds the start-up context).
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Everything back to what a new context holds: the libraries' state
    // first (its end may still read the shared parts), then the parts.
    void renew();

    // The shared parts, by owner.
    ProcessState process;
    Settings settings;
    AssociationSession session;
    NewAssociationChoices newAssociation;
    OnlineLogin login;
    SimulationRun simulation;
    AddIns addInExtensions;
    UiState uiState;
    Windows windows;

    // The libraries' state, by slot (perContext).
    std::vector<std::shared_ptr<void>> slots;
};

// The current context: the one made current last, else the start-up
// context, made on first use, of a program or test that makes none.
AppContext& currentContext();
// Makes context the current one; nullptr leaves none current.
void makeCurrent(AppContext* context);

// A context of its own for a scope: current from its start, and the one
// current before it is current again at its end.
class OwnContext {
public:
    OwnContext();
    ~OwnContext();
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;
    AppContext& context() { return context_; }

private:
    AppContext context_;
    AppContext* previous_;
};

namespace detail {
std::size_t newContextSlot();
std::shared_ptr<void>& contextSlot(std::size_t slot);
template <class T>
[[gnu::noinline]] T& madeContextState(std::size_t slot) {
    if (std::shared_ptr<void>& held = contextSlot(slot)) return *static_cast<T*>(held.get());
    // Made before its slot is found again: a piece whose making reaches
    // another piece may grow the slots.
    auto made = std::make_shared<T>();
    std::shared_ptr<void>& held = contextSlot(slot);
    if (!held) held = std::move(made);
    return *static_cast<T*>(held.get());
}
extern AppContext* current;
}  // namespace detail

// The current context's parts; inline, as the engine asks for some of them
// (the random source, the fast mode) many times a plate appearance.
#define CORVANE_CONTEXT_PART(Type, name)                                  \
    [[gnu::always_inline]] inline Type& name() {                          \
        if (AppContext* c = detail::current) [[likely]] return c->name; \
        return currentContext().name;                                     \
    }
CORVANE_CONTEXT_PART(ProcessState, process)
CORVANE_CONTEXT_PART(Settings, settings)
CORVANE_CONTEXT_PART(AssociationSession, session)
CORVANE_CONTEXT_PART(NewAssociationChoices, newAssociation)
CORVANE_CONTEXT_PART(OnlineLogin, login)
CORVANE_CONTEXT_PART(SimulationRun, simulation)
CORVANE_CONTEXT_PART(AddIns, addInExtensions)
CORVANE_CONTEXT_PART(UiState, uiState)
CORVANE_CONTEXT_PART(Windows, windows)
#undef CORVANE_CONTEXT_PART

// The current context's piece of state of type T (default-constructible),
// made on its first use. Found inline: the engine reads some pieces many
// times a plate appearance.
template <class T>
[[gnu::always_inline]] inline T& perContext() {
    static const std::size_t slot = detail::newContextSlot();
    if (AppContext* c = detail::current) [[likely]] {
        if (slot < c->slots.size()) {
            if (void* held = c->slots[slot].get()) return *static_cast<T*>(held);
        }
    }
    return detail::madeContextState<T>(slot);
}

}  // namespace corvane::core

namespace corvane::core {

// Makes the current context a fresh one: every shared part, the libraries'
// state and the notices not yet shown go (tests start from a clean state).
void resetGlobals();

}  // namespace corvane::core
