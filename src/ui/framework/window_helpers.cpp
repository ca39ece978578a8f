/*
 * Moves, frames, locks, fades and closes windows, keeping what must be remembered between calls in
 * the shared page state and not in the forms. The frame styling compares each request with the
 * last style recorded there, and the update lock is a flag there that must be cleared before the
 * screen is flushed. Without screen information the display counts as windowed and as high as the
 * stage, so the frame styling then does nothing.
 */
#include "ui/framework/window_helpers.h"

#include <utility>

#include "core/app_loop.h"
#include "core/app_title.h"
#include "ui/framework/forms.h"
#include "core/app_context.h"
#include "core/screen_info.h"
#include "core/user_settings.h"
#include "platform/os/clock.h"
#include "ui/framework/page_state.h"

namespace corvane::ui {
namespace {

using corvane::ui::IForm;
namespace ws = corvane::ui::windowStyle;

constexpr std::int32_t kFrameBits = ws::WS_SYSMENU | ws::WS_MAXIMIZEBOX | ws::WS_MINIMIZEBOX | ws::WS_CAPTION;
constexpr std::int32_t kFadeStep = 20;
constexpr std::int32_t kFadeOutFloor = 50;
constexpr std::int32_t kOpaque = 255;

int screenHeight() {
    const auto& info = corvane::core::windows().screenInfo;
    return info ? info->ScreenHeight() : corvane::core::kStageHeight;
}

}  // namespace

void setOnScreen(corvane::ui::IPlaceable& object, bool visible) {
    if (!visible) {
        object.setTop(kOffScreenTop);
        return;
    }
    object.setTop(0);
    object.ZOrder(0);
}

void applySmallScreenFormStyle(IForm& form, bool captioned, bool force) {
    // Both early returns leave the recorded style alone, so a later call still compares with the
    // last style really applied.
    if (isWindowedMode()) return;
    if (screenHeight() > corvane::core::kStageHeight && !corvane::core::settings().userOptions.force1024) return;

    if (!(captioned == corvane::ui::pageState().lastStyleCaptioned && corvane::ui::pageState().lastStyleApplied &&
          !force)) {
        std::int32_t style = form.windowStyleBits();
        if (captioned) {
            // The title goes in before Caption() is tested below, since an empty caption would
            // leave WS_CAPTION out.
            form.setCaption(core::appTitle());
            if (form.ControlBox()) style |= ws::WS_SYSMENU;
            if (form.MaxButton()) style |= ws::WS_MAXIMIZEBOX;
            if (form.MinButton()) style |= ws::WS_MINIMIZEBOX;
            if (!form.Caption().empty()) style |= ws::WS_CAPTION;
        } else {
            // Clears the frame bits and keeps all others: a style of WS_CAPTION | WS_SYSMENU | 0x1
            // becomes 0x1.
            style &= ~kFrameBits;
        }
        form.setWindowStyleBits(style);
        form.frameChanged();
        try {
            form.moveToTopLeft();
        } catch (...) {
            // The frame is what matters.
        }
        form.Refresh();
    }
    corvane::ui::pageState().lastStyleCaptioned = captioned;
    corvane::ui::pageState().lastStyleApplied = true;
}

void lockWindowUpdates(bool force) {
    if (!force && corvane::core::simulation().unattendedAutoPlay) return;
    corvane::ui::pageState().updateLockHeld = true;
}

void unlockWindowUpdates(bool force) {
    // A lock held during unattended play stays until a forced unlock; without a lock nothing is
    // flushed.
    if (corvane::ui::pageState().updateLockHeld && (!corvane::core::simulation().unattendedAutoPlay || force)) {
        corvane::ui::pageState().updateLockHeld = false;
        core::flushScreen();
    }
}

std::vector<std::int32_t> fadeLevels(bool skipFX, bool fadeOut, std::int32_t alpha) {
    std::vector<std::int32_t> levels;
    if (skipFX) {
        levels.push_back(kOpaque);
    } else if (fadeOut) {
        for (std::int32_t level = alpha; level >= kFadeOutFloor; level -= kFadeStep) levels.push_back(level);
    } else {
        for (std::int32_t level = 0; level <= alpha; level += kFadeStep) levels.push_back(level);
        // Ends opaque even where the steps miss alpha: 50 gives 0, 20, 40, 255.
        levels.push_back(kOpaque);
    }
    return levels;
}

void fadeForm(IForm& form, bool fadeOut, std::int32_t alpha) {
    try {
        for (std::int32_t level : fadeLevels(core::skipFXSetting(), fadeOut, alpha)) {
            setWindowOpacity(form.hWnd(), level);
        }
    } catch (...) {
        // A fade never stops its caller.
    }
}

void setWindowOpacity(std::int64_t /*windowHandle*/, std::int32_t /*alpha*/) {
    // Windows always stay fully opaque.
}

void unloadAllForms(bool all) {
    auto forms = openForms();  // a copy: unloading changes the list
    // The test comes before the decrement, so four forms are visited as 3, 2, 1 and index 0 is
    // never reached; an empty list does not enter the loop.
    for (std::size_t i = forms.size(); i-- > 1;) {
        if (!all && forms[i]->Tag() == kAlwaysOpenTag) continue;
        unloadForm(forms[i]);
    }
}

void onFormWindowCreated(std::int64_t /*windowHandle*/) {}

bool alwaysTrue(const std::string& /*text*/) { return true; }

}  // namespace corvane::ui

namespace corvane::ui {

bool isWindowedMode() {
    const auto& info = corvane::core::windows().screenInfo;
    return info ? info->WindowedMode() : true;
}

}  // namespace corvane::ui
