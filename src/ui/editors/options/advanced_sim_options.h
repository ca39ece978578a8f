// "Advanced Simulation Options": eight weights from 1 to 100 (50 leaves the
// engine as its settings file makes it) that bias the open association's
// play results and hits. They are rows of its CustomSettings, applied by
// every load of the engine settings while the switch row is there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/model/custom_weights.h"
#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmAdvancedSimOptions : public CHtmlDialog {
public:
    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7300; }
    std::int32_t InitialWidth() override { return 8100; }

    // The weight of row i (0 to 7: the four results, then the four hits) as
    // its slider stands.
    std::int32_t sliderValue(int i) const;
    bool resetPending() const { return resetPending_; }

    // The buttons.
    void resetToDefault();
    void ok();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void setSlider(int i, std::int32_t value);
    void boxTyped(int i);
    void boxLeft(int i);
    void showInBox(int i, std::int32_t value);
    bool resetPending_ = false;
    // Each box's text as last seen: a key that leaves it as it was changes nothing.
    std::array<std::string, sim::kCustomWeightCount> boxText_;
};

}  // namespace corvane::ui
