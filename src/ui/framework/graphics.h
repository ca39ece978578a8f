// Start-up of the graphics engine that draws the animations and plays the
// sound effects (in the browser): its drawing surface of 1024 by 768
// pixels in the main window, the shared texture, the sound bank and the
// title splash. The ready flag tells the rest of the program whether it is
// usable; a missing or failing engine never stops the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane::ui {

// The main window's picture box the engine draws into.
class IRenderBox {
public:
    virtual ~IRenderBox() = default;
    // Pixels from the main window's top-left corner.
    virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
    virtual void setVisible(bool visible) = 0;
    // 0 to the front, 1 to the back.
    virtual void ZOrder(int position) = 0;
    virtual std::int64_t hWnd() const = 0;
};

// The engine's display settings, in the order it takes them.
using GraphicsDisplaySettings = std::array<std::int64_t, 15>;

class IGraphicsEngine {
public:
    virtual ~IGraphicsEngine() = default;
    virtual void setMediaFolder(const std::string& folder) = 0;
    virtual void initialise() = 0;
    virtual void setDisplaySettings(const GraphicsDisplaySettings& settings) = 0;
    // False when it refuses to start.
    virtual bool start() = 0;
    // False when the picture cannot be loaded.
    virtual bool loadTexture(int textureID, const std::string& fileName) = 0;
    // The engine's own settings after a start (sub-object values 100, and
    // 2, 100, 2) and the renderer's setting before the splash (60).
    virtual void applyStartSettings() = 0;
    virtual void setRendererSetting(int value) = 0;
    // Per frame.
    virtual bool isKeyDown(int key) = 0;
    virtual void clear() = 0;
    // Milliseconds the last frame took.
    virtual double frameElapsedMs() = 0;
    virtual void drawTexture(int textureID, std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height, double opacity, std::uint32_t tint) = 0;
    virtual void present() = 0;
};

// What the caller of the graphics' start provides: the engine, the render
// box and the sound bank's loader (the audio object's loadSounds). The
// browser's pages draw without one; empty entries: no engine, no box, no
// sounds.
struct GraphicsHost {
    std::shared_ptr<IGraphicsEngine> engine;
    std::shared_ptr<IRenderBox> renderBox;
    std::function<void()> loadSounds;
};

inline constexpr int kSharedTexture = 2;
inline constexpr int kSplashTexture = 1;
inline constexpr const char* kSharedTextureFile = "dxgres1.png";
inline constexpr const char* kSplashTextureFile = "kvtexture2.png";
// Escape in the engine's key numbering.
inline constexpr int kEscapeKey = 1;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr int kSplashRendererSetting = 60;
// Opacity gained per millisecond of the splash.
inline constexpr double kSplashFadeRate = 0.2;

}  // namespace corvane::ui

namespace corvane::ui {

// Starts the host's engine; the graphics-ready flag tells the outcome.
void initDirectXGraphics(const corvane::ui::GraphicsHost& host);
// The render box at the main window's top-left corner, 1024 by 768, in front.
void layoutRenderBox(const corvane::ui::GraphicsHost& host);
// Fades the title splash in (only when the engine is ready).
void fadeInSplash();

// The display settings given to the engine.
corvane::ui::GraphicsDisplaySettings graphicsDisplaySettings(std::int32_t colorDepth, std::int64_t mainWindow,
                                                               std::int64_t renderBox);

}  // namespace corvane::ui
