// The keyboard shortcuts of every page with page behaviours, in the main
// window and in pop-up windows alike: jumps to the home, schedule, team and
// add-in pages, backup, restore and reset of the association, unattended
// auto-play, the debug panel and the debug dump. The page behaviours hand
// every key-down to handlePageKeyDown once they have served their own inline
// edit box. The browser side (app/html/menus.js) keeps these keys from the
// browser's own accelerators.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/dom/document.h"

namespace corvane::ui {

// Key codes of the shortcuts (Windows virtual keys).
inline constexpr int kKeyPlus = 107;  // numeric keypad +
inline constexpr int kKeyF8 = 119;
inline constexpr int kKeyF9 = 120;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF11 = 122;
inline constexpr int kKeyF12 = 123;
// Ctrl+Y stands in for Ctrl+T where the browser keeps Ctrl+T (a plain tab).
inline constexpr int kKeyTeamAlternate = 'Y';

// Services of later subsystems the shortcuts call; the key of an empty
// entry does nothing.
struct ShortcutServices {
    // The debug panel, shown modally.
    std::function<void()> showDebugPanel;
};
ShortcutServices& shortcutServices();

// A key-down of a page (doc is the page's document): records the key and
// runs its shortcut. Nothing happens while the interface is busy or a page
// handles keys itself.
void handlePageKeyDown(const dom::Event& e, const dom::Document* doc);

// Before the regular season (states 1 to 7) the season shortcuts do
// nothing; with no association or World row they all work.
bool shortcutSeasonCondition();

// Returns the association to the start of its season (the reset shortcut's
// work after it was confirmed).
void resetSeason();

}  // namespace corvane::ui
