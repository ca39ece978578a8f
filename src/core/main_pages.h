// What the work below the pages may ask of the main window without knowing
// it: start-up has it made, the work shows a page on it (a roster to mend,
// the home page) or its busy message's status line, and the fatal exit lets
// it go. The pages' framework makes the window; the program installs these
// hooks at start. Without a main window a page switch does nothing.
#pragma once

#include <functional>

#include "platform/base/variant.h"

namespace corvane::core {

class IProgessInfo;

// Page indexes of SetActiveHandlerByIndex.
inline constexpr int kPageAssociationHome = 1;
inline constexpr int kPageTeam = 8;

struct MainWindowHooks {
    // Makes, loads and shows the main window; false when its work database
    // could not be built.
    std::function<bool()> open;
    // The page of that index, with its argument, on the main window.
    std::function<void(int pageIndex, const corvane::Variant& argument)> showPage;
    // The main window's status line; none without a main window.
    std::function<IProgessInfo*()> statusLine;
    // Lets the main window go without its shutdown (the fatal exit).
    std::function<void()> release;
};

MainWindowHooks& mainWindowHooks();

}  // namespace corvane::core

namespace corvane::core {

void showMainPage(int pageIndex, const corvane::Variant& argument);
// The main window's status line; none without a main window.
corvane::core::IProgessInfo* mainWindowProgress();

}  // namespace corvane::core
