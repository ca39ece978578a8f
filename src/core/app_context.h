// The program's state, owned by one context: the program-wide values
// (Globals) and the state the libraries keep for the run (registries,
// caches, a phase's running state), each made on its first use. app/ makes
// the context at start and ends it at exit; a test makes its own, so that
// nothing one leaves reaches the next. g() and perContext<T>() reach the
// current context.
//
// A static is left only where it is truly the process's own (the log, the
// signal pipe, the timer thread, the libraries loaded into the process);
// each says why.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/globals.h"

namespace corvane::core {

class AppContext {
public:
    AppContext();
    // When it is the current one, none is current afterwards (the next g()
    // finds the start-up context).
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    modGlobals::Globals& globals() { return globals_; }
    // Everything back to what a new context holds: the libraries' state
    // first (its end may still read the values), then the values.
    void renew();

    // The libraries' state, by slot (perContext).
    std::vector<std::shared_ptr<void>> slots;

private:
    modGlobals::Globals globals_;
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
