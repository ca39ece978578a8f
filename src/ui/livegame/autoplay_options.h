// The "Auto-Complete Options" dialog: where the computer's play of the rest
// of the live game stops, the end of the game or a later half-inning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/livegame/live_dialog.h"

namespace corvane::ui {

class frmAutoPlayOptions : public livegame::CLiveDialog {
public:
    void setCurrentInning(std::int32_t inning, bool topHalf);
    // 0 cancelled, -99 the end of the game, n the top of inning n, -n its bottom.
    std::int32_t autoPlayTarget() const { return target_; }

protected:
    std::string pageFile() const override { return "autoplayoptions.html"; }
    int width() const override { return 360; }
    int height() const override { return 200; }
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t inning_ = 1;
    bool top_ = true;
    std::vector<std::int32_t> choices_;
    std::int32_t target_ = 0;
};

}  // namespace corvane::ui
