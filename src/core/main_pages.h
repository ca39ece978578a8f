// What the work below the pages may ask of the main window without knowing
// it: the page it shows (a roster to mend, the home page) and the status
// line of its busy message. Without a main window nothing happens.
#pragma once

#include "platform/base/variant.h"

namespace corvane::core {

class IProgessInfo;

// Page indexes of SetActiveHandlerByIndex.
inline constexpr int kPageAssociationHome = 1;
inline constexpr int kPageTeam = 8;

}  // namespace corvane::core

namespace modGlobals {

void showMainPage(int pageIndex, const corvane::Variant& argument);
// The main window's status line; none without a main window.
corvane::core::IProgessInfo* mainWindowProgress();

}  // namespace modGlobals
