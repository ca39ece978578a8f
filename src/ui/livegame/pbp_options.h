// The "Play by Play Options" dialog: game speed, continuous play, the
// ball's flight, crowd sound, the information windows, the on-field result
// and the side of new play-by-play lines, kept in user.xml's CONFIGURATION.
#pragma once

#include <cstdint>
#include <string>

#include "ui/livegame/live_dialog.h"

namespace corvane::ui {

// The pacing delay of the current speed option, in milliseconds.
std::int32_t pitchDelayMs();

inline constexpr int kSliderMin = 500;
inline constexpr int kSliderMax = 5000;
inline constexpr int kSliderFallback = 1500;
inline constexpr int kSpeedOptions = 6;

class frmPBPOptions : public livegame::CLiveDialog {
public:
    // OK: the options written, saved and read back.
    void Command1_Click();

protected:
    std::string pageFile() const override { return "pbpoptions.html"; }
    int width() const override { return 520; }
    int height() const override { return 500; }
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void Option1_Click(int index);
    int selectedSpeed() const;
};

}  // namespace corvane::ui
