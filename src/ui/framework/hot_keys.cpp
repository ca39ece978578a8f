#include "ui/framework/hot_keys.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/page_state.h"

namespace corvane::ui {
namespace {

struct HotKey {
    std::int32_t keyCode;
    int flag;
};

// Virtual-key codes and their flags; flag 11 belongs to no key.
constexpr HotKey kHotKeys[] = {
    {77, 1},   // M
    {65, 2},   // A
    {71, 3},   // G
    {82, 4},   // R
    {76, 5},   // L
    {84, 6},   // T
    {72, 7},   // H
    {120, 8},  // F9
    {121, 9},  // F10
    {75, 10},  // K
    {107, 12}, // numeric keypad +
    {122, 13}, // F11
    {123, 14}, // F12
    {88, 15},  // X
};
// Page Up, a key only while developing.
constexpr HotKey kPageUp{33, 16};

// The flag of the key; 0 for none.
int flagOf(std::int32_t keyCode) {
    for (const auto& k : kHotKeys) {
        if (k.keyCode == keyCode) return k.flag;
    }
    if (keyCode == kPageUp.keyCode && core::InIDE()) return kPageUp.flag;
    return 0;
}

}  // namespace

void setHotKeyDisabled(std::int32_t keyCode, bool disabled) {
    auto& G = corvane::ui::pageState();
    if (keyCode == kAllHotKeys) {
        G.allHotKeysDisabled = disabled;
        return;
    }
    if (int flag = flagOf(keyCode)) G.hotKeyDisabled[flag] = disabled;
}

bool isHotKeyDisabled(std::int32_t keyCode) {
    const auto& G = corvane::ui::pageState();
    if (G.allHotKeysDisabled) return true;
    const int flag = flagOf(keyCode);
    return flag != 0 && G.hotKeyDisabled[flag];
}

void setLineupEditorOpen(bool open) { corvane::ui::pageState().lineupEditorOpen = open; }
bool isLineupEditorOpen() { return corvane::ui::pageState().lineupEditorOpen; }

}  // namespace corvane::ui
