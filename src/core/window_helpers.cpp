#include "core/window_helpers.h"

#include <utility>

#include "core/app_loop.h"
#include "core/app_title.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/screen_info.h"
#include "core/user_settings.h"
#include "platform/os/clock.h"

namespace modGlobals {
namespace {

using corvane::core::IForm;
namespace ws = corvane::core::windowStyle;

constexpr std::int32_t kFrameBits = ws::WS_SYSMENU | ws::WS_MAXIMIZEBOX | ws::WS_MINIMIZEBOX | ws::WS_CAPTION;
constexpr std::int32_t kFadeStep = 20;
constexpr std::int32_t kFadeOutFloor = 50;
constexpr std::int32_t kOpaque = 255;

std::function<void()>& screenFlush() {
    static std::function<void()> flush;
    return flush;
}

int screenHeight() {
    const auto& info = g().screenInfo;
    return info ? info->ScreenHeight() : corvane::core::kStageHeight;
}

}  // namespace

void setOnScreen(corvane::core::IPlaceable& object, bool visible) {
    if (!visible) {
        object.setTop(kOffScreenTop);
        return;
    }
    object.setTop(0);
    object.ZOrder(0);
}

void applySmallScreenFormStyle(IForm& form, bool captioned, bool force) {
    auto& G = g();
    if (modShell::isWindowedMode()) return;
    if (screenHeight() > corvane::core::kStageHeight && !G.userOptions.force1024) return;

    if (!(captioned == G.lastStyleCaptioned && G.lastStyleApplied && !force)) {
        std::int32_t style = form.windowStyleBits();
        if (captioned) {
            form.setCaption(modUI::appTitle());
            if (form.ControlBox()) style |= ws::WS_SYSMENU;
            if (form.MaxButton()) style |= ws::WS_MAXIMIZEBOX;
            if (form.MinButton()) style |= ws::WS_MINIMIZEBOX;
            if (!form.Caption().empty()) style |= ws::WS_CAPTION;
        } else {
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
    G.lastStyleCaptioned = captioned;
    G.lastStyleApplied = true;
}

namespace {

void pump(bool pause) {
    if (pause) corvane::os::sleepMs(1);
    flushScreen();
    DoEvents();
}

}  // namespace

void waitMilliseconds(std::int32_t milliseconds) {
    auto& G = g();
    G.uiBusy = true;
    const std::uint32_t start = corvane::os::tickCount();
    const auto wanted = static_cast<std::uint32_t>(milliseconds < 0 ? 0 : milliseconds);
    // A program that is quitting waits no longer than one pass.
    do {
        pump(true);
    } while (corvane::os::ticksSince(start) < wanted && !G.quitting);
    G.uiBusy = false;
}

// Unattended play has nobody to give the time to: its thousands of busy
// messages a season would each wait a millisecond.
void pumpMessages() { pump(!g().unattendedAutoPlay); }

void yieldToMessages() {
    corvane::os::yieldToOthers();
    DoEvents();
    // The browser's clicks come one at a time, the next once the last has
    // begun: those already on their way run in this yield too, not one a
    // game, so that a Stop behind a few clicks is answered at once.
    constexpr int kMaxPasses = 16;
    for (int pass = 0; pass < kMaxPasses && corvane::core::appLoop().hasRunnable(); ++pass) DoEvents();
}

std::uint32_t markTime() { return corvane::os::tickCount(); }

void lockWindowUpdates(bool force) {
    auto& G = g();
    if (!force && G.unattendedAutoPlay) return;
    G.updateLockHeld = true;
}

void unlockWindowUpdates(bool force) {
    auto& G = g();
    if (G.updateLockHeld && (!G.unattendedAutoPlay || force)) {
        G.updateLockHeld = false;
        flushScreen();
    }
}

void setScreenFlush(std::function<void()> flush) { screenFlush() = std::move(flush); }

void flushScreen() {
    if (screenFlush()) screenFlush()();
}

std::vector<std::int32_t> fadeLevels(bool skipFX, bool fadeOut, std::int32_t alpha) {
    std::vector<std::int32_t> levels;
    if (skipFX) {
        levels.push_back(kOpaque);
    } else if (fadeOut) {
        for (std::int32_t level = alpha; level >= kFadeOutFloor; level -= kFadeStep) levels.push_back(level);
    } else {
        for (std::int32_t level = 0; level <= alpha; level += kFadeStep) levels.push_back(level);
        levels.push_back(kOpaque);
    }
    return levels;
}

void fadeForm(IForm& form, bool fadeOut, std::int32_t alpha) {
    try {
        for (std::int32_t level : fadeLevels(modHTML::skipFXSetting(), fadeOut, alpha)) {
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
    for (std::size_t i = forms.size(); i-- > 1;) {
        if (!all && forms[i]->Tag() == kAlwaysOpenTag) continue;
        unloadForm(forms[i]);
    }
}

void onFormWindowCreated(std::int64_t /*windowHandle*/) {}

bool alwaysTrue(const std::string& /*text*/) { return true; }

}  // namespace modGlobals

namespace modShell {

bool isWindowedMode() {
    const auto& info = modGlobals::g().screenInfo;
    return info ? info->WindowedMode() : true;
}

}  // namespace modShell
