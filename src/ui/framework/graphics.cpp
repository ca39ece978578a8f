/*
 * Brings the graphics engine up, lays out the box it draws in and fades the title picture in.
 * Start-up puts the engine into the framework state, where the splash picks it up, so the ready
 * flag has to be set before the splash is called. Window updates are locked while the engine
 * starts, and success, refusal and exception each unlock them again. A failure ends as a cleared
 * flag, with a notice if it was an exception, and does not reach the caller.
 */
#include "ui/framework/graphics.h"

#include <algorithm>
#include <exception>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/screen_info.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/window_helpers.h"
#include "platform/base/error.h"

namespace corvane::ui {
namespace {

using corvane::core::kStageHeight;
using corvane::core::kStageWidth;

constexpr double kOpaque = 255;

void tellFailure(const std::string& description) {
    corvane::core::leaveNotice("Error. - The DirectX interface could not be initialized.  Error: " + description +
                               "<BR><BR>" + "Please make sure you have DirectX 8.0 or higher installed.");
}

}  // namespace

corvane::ui::GraphicsDisplaySettings graphicsDisplaySettings(std::int32_t colorDepth, std::int64_t mainWindow,
                                                               std::int64_t renderBox) {
    // The engine reads these by place alone, so an entry may not move: from 0, places 7 and 8 hold
    // the stage size and 12 and 13 the two window handles.
    return {colorDepth, 80, 1, 0, 0, 2, 0, kStageWidth, kStageHeight, 0, 0, 1, mainWindow, renderBox, 0};
}

void layoutRenderBox(const corvane::ui::GraphicsHost& host) {
    const auto& box = host.renderBox;
    if (!box) return;
    box->Move(0, 0, kStageWidth, kStageHeight);
    box->setVisible(true);
    box->ZOrder(0);
}

void initDirectXGraphics(const corvane::ui::GraphicsHost& host) {
    auto& G = corvane::core::windows();
    try {
        // An empty host engine is stored as well: nothing starts then, and the box goes to the
        // back.
        corvane::ui::framework().graphicsEngine = host.engine;
        auto engine = corvane::ui::framework().graphicsEngine;
        if (engine) {
            engine->setMediaFolder(core::programPath("\\html\\images"));
            engine->initialise();
        }
        layoutRenderBox(host);
        core::pumpMessages();
        lockWindowUpdates(false);
        bool started = false;
        if (engine) {
            const int depth = G.screenInfo ? G.screenInfo->ColorDepth() : corvane::core::CFixedStageScreenInfo::kColorDepth;
            engine->setDisplaySettings(
                graphicsDisplaySettings(depth, G.mainWindowHandle, host.renderBox ? host.renderBox->hWnd() : 0));
            started = engine->start();
        }
        if (started) {
            // Set before the splash, which returns at once while the flag is false.
            G.graphicsReady = true;
            if (host.loadSounds) host.loadSounds();
            engine->loadTexture(corvane::ui::kSharedTexture, corvane::ui::kSharedTextureFile);
            engine->applyStartSettings();
            unlockWindowUpdates(false);
            fadeInSplash();
        } else {
            // layoutRenderBox brought the box to the front, where it would cover the page with
            // nothing drawn in it.
            if (host.renderBox) host.renderBox->ZOrder(1);
            unlockWindowUpdates(false);
            G.graphicsReady = false;
        }
    } catch (const std::exception& e) {
        // The exception may come from the sounds or the texture, after the flag was already set.
        G.graphicsReady = false;
        unlockWindowUpdates(false);
        tellFailure(e.what());
    }
}

void fadeInSplash() {
    auto& G = corvane::core::windows();
    if (!G.graphicsReady || !corvane::ui::framework().graphicsEngine) return;
    auto engine = corvane::ui::framework().graphicsEngine;
    try {
        engine->setRendererSetting(corvane::ui::kSplashRendererSetting);
        if (engine->loadTexture(corvane::ui::kSplashTexture, corvane::ui::kSplashTextureFile)) {
            double opacity = 0;
            while (!engine->isKeyDown(corvane::ui::kEscapeKey)) {
                engine->clear();
                // The step follows the frame time, so the fade lasts equally long on any machine:
                // a 16 ms frame adds 3.2, and 255 is reached after about 1275 ms.
                opacity = std::min(kOpaque, opacity + corvane::ui::kSplashFadeRate * engine->frameElapsedMs());
                engine->drawTexture(corvane::ui::kSplashTexture, 0, 0, kStageWidth, kStageHeight, opacity,
                                    corvane::ui::kWhite);
                engine->present();
                core::DoEvents();
                // Tested after present, so the last frame shown is the fully opaque one.
                if (opacity >= kOpaque) break;
            }
        }
    } catch (...) {
        // The splash ends quietly.
    }
}

}  // namespace corvane::ui
