/*
 * Forwards requests for the main window to the hooks of the current context, so each context has
 * its own set.
 */
#include "core/main_pages.h"

#include "core/app_context.h"

namespace corvane::core {

MainWindowHooks& mainWindowHooks() { return perContext<MainWindowHooks>(); }

}  // namespace corvane::core

namespace corvane::core {

void showMainPage(int pageIndex, const corvane::Variant& argument) {
    if (const auto& show = corvane::core::mainWindowHooks().showPage) show(pageIndex, argument);
}

corvane::core::IProgessInfo* mainWindowProgress() {
    const auto& line = corvane::core::mainWindowHooks().statusLine;
    // Callers must allow for null: the hook may be empty, or may itself return none.
    return line ? line() : nullptr;
}

}  // namespace corvane::core
