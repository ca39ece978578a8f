#include "core/app_context.h"

#include <atomic>
#include <utility>

#include "core/notices.h"

namespace corvane::core {

namespace detail {
// The process's own: which of its contexts is the current one.
AppContext* current = nullptr;

std::size_t newContextSlot() {
    // Slot numbers are the program's types, the same in every context.
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::shared_ptr<void>& contextSlot(std::size_t slot) {
    auto& slots = currentContext().slots;
    if (slots.size() <= slot) slots.resize(slot + 1);
    return slots[slot];
}
}  // namespace detail

AppContext::AppContext() = default;

AppContext::~AppContext() {
    // The state goes while its values are still current, as in renew().
    renew();
    if (detail::current == this) makeCurrent(nullptr);
}

void AppContext::renew() {
    // A piece whose end reaches another piece makes it anew in the fresh
    // slots: those go too.
    for (int pass = 0; pass < 2 && !slots.empty(); ++pass) {
        auto old = std::move(slots);
        slots.clear();
        old.clear();
    }
    process = {};
    settings = {};
    session = {};
    newAssociation = {};
    login = {};
    simulation = {};
    addInExtensions = {};
    uiState = {};
    windows = {};
}

AppContext& currentContext() {
    if (detail::current) return *detail::current;
    // The context of a program that makes none (the small hosts, the
    // benchmarks, a test before its fixture): made once and kept for the
    // process, so that a late caller at exit still finds one.
    static AppContext* const startup = new AppContext;
    makeCurrent(startup);
    return *startup;
}

void makeCurrent(AppContext* context) {
    detail::current = context;
}

OwnContext::OwnContext() : previous_(detail::current) { makeCurrent(&context_); }

OwnContext::~OwnContext() {
    // The one current before comes back after this one's state has gone
    // (its end still reads its own parts).
    context_.renew();
    makeCurrent(previous_);
}

}  // namespace corvane::core

namespace corvane::core {

void resetGlobals() {
    corvane::core::currentContext().renew();
    // The notices left and not shown go with the rest.
    corvane::core::takeNotices();
}

}  // namespace corvane::core
