// What the pages keep between events: the window-update lock, the last
// window style, the hot keys, the last key, and the player editor's mark.
// Only the pages use it; it is the context's piece of the ui framework.
#pragma once

#include <cstdint>

#include "core/app_context.h"

namespace corvane::ui {

struct PageState {
    // Window and display helpers (window_helpers.h).
    bool updateLockHeld = false;
    bool lastStyleCaptioned = false;
    bool lastStyleApplied = false;

    // Page hot keys (hot_keys.h): flags 1 to 16, slot 0 unused.
    bool hotKeyDisabled[17] = {};
    bool allHotKeysDisabled = false;
    bool lineupEditorOpen = false;
    // The last key-down of a page with page behaviours (the live game view
    // reads and clears keyPressed, and waits for lastKeyCode 13); a page
    // that handles keys itself (the live game, the new association) sets
    // keyboardPageActive while it exists.
    bool keyPressed = false;
    std::int32_t lastKeyCode = 0;
    bool keyboardPageActive = false;

    // Set when the player editor's OK met a changed or new player; the
    // players page refills its grids and clears it.
    bool playerEditedFlag = false;
};

inline PageState& pageState() { return core::perContext<PageState>(); }

}  // namespace corvane::ui
