// The pages' keyboard shortcuts can be switched off by a screen that must
// not be left by a key; and the flag that the lineup editor is open.
#pragma once

#include <cstdint>

namespace corvane::ui {

// Key code -1 stands for every key.
inline constexpr std::int32_t kAllHotKeys = -1;

// -1 sets the all-keys flag (each key keeps its own); a key of the table
// sets its flag; other codes change nothing.
void setHotKeyDisabled(std::int32_t keyCode, bool disabled);
bool isHotKeyDisabled(std::int32_t keyCode);

void setLineupEditorOpen(bool open);
bool isLineupEditorOpen();

}  // namespace corvane::ui
