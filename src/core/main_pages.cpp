#include "core/main_pages.h"

namespace corvane::core {

MainWindowHooks& mainWindowHooks() {
    // Code, not state: the same hooks reach each context's window.
    static MainWindowHooks hooks;
    return hooks;
}

}  // namespace corvane::core

namespace modGlobals {

void showMainPage(int pageIndex, const corvane::Variant& argument) {
    if (const auto& show = corvane::core::mainWindowHooks().showPage) show(pageIndex, argument);
}

corvane::core::IProgessInfo* mainWindowProgress() {
    const auto& line = corvane::core::mainWindowHooks().statusLine;
    return line ? line() : nullptr;
}

}  // namespace modGlobals
