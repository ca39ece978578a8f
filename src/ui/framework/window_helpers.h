// Helpers every window and page uses: moving windows out of sight, the
// frame on small screens, the window-update lock, fades and closing the
// pop-up windows. The waits that keep the program responsive are the
// application loop's (core/app_loop.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::ui {
class IForm;
class IPlaceable;
}  // namespace corvane::ui

namespace corvane::ui {

// Where an invisible window goes, in twips: out of sight but still loaded.
inline constexpr std::int32_t kOffScreenTop = -900000;
// Forms tagged so stay open when the pop-ups are closed.
inline constexpr const char* kAlwaysOpenTag = "ALWAYS_OPEN";

void setOnScreen(corvane::ui::IPlaceable& object, bool visible);

// Adapts the form's frame when the display is not windowed and at most
// 768 pixels high, or the force1024 option is on; the last style is shared
// by all forms, so restyling another form needs force.
void applySmallScreenFormStyle(corvane::ui::IForm& form, bool captioned, bool force);

// The main window's update lock; skipped during unattended play or while a
// gallery is open unless forced. While it is held the main page's changes
// wait; releasing it shows them.
void lockWindowUpdates(bool force);
void unlockWindowUpdates(bool force);

// Steps the window's opacity towards or away from the level; windows stay
// opaque, so only the steps are taken.
void fadeForm(corvane::ui::IForm& form, bool fadeOut, std::int32_t alpha);
// The opacity levels a fade steps through.
std::vector<std::int32_t> fadeLevels(bool skipFX, bool fadeOut, std::int32_t alpha);
void setWindowOpacity(std::int64_t windowHandle, std::int32_t alpha);

// Closes the open forms from the last to the second; the main window stays,
// and without the all flag so does every form tagged "ALWAYS_OPEN".
void unloadAllForms(bool all);

void onFormWindowCreated(std::int64_t windowHandle);
bool alwaysTrue(const std::string& text);

}  // namespace corvane::ui

namespace corvane::ui {

// True when the main window runs windowed instead of switching the display.
bool isWindowedMode();

}  // namespace corvane::ui
