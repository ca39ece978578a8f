// The display information object. The pages keep a fixed 1024 by 768 stage
// in the browser, so the display mode is never switched; the report-window
// subsystem may install an implementation that knows the real screen.
#pragma once

namespace corvane::core {

// The stage every page is laid out on.
inline constexpr int kStageWidth = 1024;
inline constexpr int kStageHeight = 768;

class CScreenInfo {
public:
    virtual ~CScreenInfo() = default;
    // True when the program may go on; false after it has told the user why
    // the display mode could not be set.
    virtual bool ensureDisplayMode() = 0;
    virtual int ScreenHeight() const = 0;
    // 0 when the width of the screen around the program's window is not known.
    virtual int ScreenWidth() const { return 0; }
    // Bits per pixel.
    virtual int ColorDepth() const = 0;
    // True when the program runs in a window instead of switching the
    // display to 1024 by 768.
    virtual bool WindowedMode() const = 0;
};

// The browser's fixed stage: nothing to switch, always usable.
class CFixedStageScreenInfo : public CScreenInfo {
public:
    static constexpr int kColorDepth = 32;
    bool ensureDisplayMode() override { return true; }
    int ScreenHeight() const override { return kStageHeight; }
    int ColorDepth() const override { return kColorDepth; }
    // The stage is a page in a browser window; the display is never switched.
    bool WindowedMode() const override { return true; }
};

}  // namespace corvane::core
