/*
 * Lets the user set the engine's custom weights, each with a slider and a number box. The sliders
 * hold the values that OK reads; a box passes its number to its slider only while it is in range.
 * The last known text of each box is kept to tell a real edit from other keys, and a pending-reset
 * flag decides whether OK deletes the stored settings or writes the weights. OK then loads the
 * association's engine settings again before the window closes.
 */
#include "ui/editors/options/advanced_sim_options.h"

#include <string>

#include "core/association.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "sim/model/custom_weights.h"

namespace corvane::ui {
namespace {

using sim::kCustomWeightCount;
using sim::kCustomWeightMax;
using sim::kCustomWeightMin;
using sim::kCustomWeightNeutral;

constexpr int kRowsPerFrame = 4;
constexpr std::size_t kBoxDigits = 3;

// Row i's controls: the results' rows 0 to 3, the hits' 4 to 7.
std::string sliderId(int i) {
    return i < kRowsPerFrame ? "sldResult_" + std::to_string(i) : "sldHit_" + std::to_string(i - kRowsPerFrame);
}
std::string boxId(int i) {
    return i < kRowsPerFrame ? "txtResult_" + std::to_string(i) : "txtHit_" + std::to_string(i - kRowsPerFrame);
}

// The row of a control id; -1 for none.
int rowOf(const std::string& id, const char* slider, const char* box) {
    for (int i = 0; i < kCustomWeightCount; ++i) {
        if ((slider && id == sliderId(i)) || (box && id == boxId(i))) return i;
    }
    return -1;
}

// The number a box's text begins with; 0 for none (an empty box).
std::int32_t leadingNumber(const std::string& text) {
    std::int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Stops long before the number could overflow: "12345" gives 1234, which is already past
        // three digits.
        if (v > 999) break;
    }
    return v;
}

bool inRange(std::int32_t v) { return v >= kCustomWeightMin && v <= kCustomWeightMax; }

}  // namespace

std::string frmAdvancedSimOptions::DocName() { return core::programPath("\\html\\advsimoptions.html"); }

void frmAdvancedSimOptions::load() {
    resetPending_ = false;
    // Every row starts at neutral, so the controls show something valid when no custom weights are
    // in force.
    for (int i = 0; i < kCustomWeightCount; ++i) setSlider(i, kCustomWeightNeutral);
    if (!sim::customWeightsInForce()) return;
    for (int i = 0; i < kCustomWeightCount; ++i) {
        // A weight changed elsewhere to something unusable shows the neutral value.
        setSlider(i, sim::storedCustomWeight(sim::kCustomWeightNames[i]).value_or(kCustomWeightNeutral));
    }
    resetPending_ = false;
}

// A missing slider or an unusable text counts as neutral, so ok does not pick up a weight outside
// the range.
std::int32_t frmAdvancedSimOptions::sliderValue(int i) const {
    auto slider = el(sliderId(i).c_str());
    const std::int32_t v = slider ? leadingNumber(slider->value()) : kCustomWeightNeutral;
    return inRange(v) ? v : kCustomWeightNeutral;
}

void frmAdvancedSimOptions::setSlider(int i, std::int32_t value) {
    if (auto slider = el(sliderId(i).c_str())) {
        // Moving a slider to another value ends a pending reset. It is compared before the new
        // text is set, since afterwards the two would be equal.
        if (slider->value() != std::to_string(value)) resetPending_ = false;
        slider->setValue(std::to_string(value));
    }
    showInBox(i, value);
}

void frmAdvancedSimOptions::showInBox(int i, std::int32_t value) {
    // Remembered as well as shown, so that the next key in the box is compared with this text.
    boxText_[i] = std::to_string(value);
    if (auto box = el(boxId(i).c_str())) box->setValue(boxText_[i]);
}

void frmAdvancedSimOptions::boxTyped(int i) {
    auto box = el(boxId(i).c_str());
    if (!box) return;
    // Digits only, at most three.
    std::string digits;
    for (char c : box->value()) {
        if (c >= '0' && c <= '9' && digits.size() < kBoxDigits) digits += c;
    }
    if (digits != box->value()) box->setValue(digits);
    // Keys such as the arrows raise the event without changing the text; they must neither move
    // the slider nor end a pending reset.
    if (digits == boxText_[i]) return;
    boxText_[i] = digits;
    resetPending_ = false;
    const std::int32_t v = leadingNumber(digits);
    // While the number is out of range, as it can be halfway through typing, the slider keeps its
    // last value.
    if (inRange(v)) {
        if (auto slider = el(sliderId(i).c_str())) slider->setValue(std::to_string(v));
    }
}

void frmAdvancedSimOptions::boxLeft(int i) {
    // Takes in the text first, because a box can change without a key, as when text is pasted with
    // the mouse. A number still out of range then sets both box and slider to neutral.
    boxTyped(i);
    auto box = el(boxId(i).c_str());
    if (box && !inRange(leadingNumber(box->value()))) setSlider(i, kCustomWeightNeutral);
}

void frmAdvancedSimOptions::resetToDefault() {
    if (ui::common().confirm("Are you sure you want to reset all settings to their default values?") !=
        corvane::core::kConfirmYes) {
        return;
    }
    resetPending_ = true;
    for (int row = 0; row < kRowsPerFrame; ++row) {
        setSlider(row + kRowsPerFrame, kCustomWeightNeutral);
        setSlider(row, kCustomWeightNeutral);
    }
    // The stored settings are deleted as soon as the user confirms, without waiting for OK.
    sim::deleteCustomSettings();
}

void frmAdvancedSimOptions::ok() {
    if (resetPending_) {
        sim::deleteCustomSettings();
    } else {
        sim::CustomWeights weights{};
        for (int i = 0; i < kCustomWeightCount; ++i) weights[i] = sliderValue(i);
        // Checked here as the load would check them, so that the user moves a
        // slider now rather than meet a refused association later.
        if (const std::string refused = sim::customWeightsRefusal(weights); !refused.empty()) {
            ui::common().inform("These settings cannot be used with the engine settings file: " + refused +
                                        ".");
            return;
        }
        sim::writeCustomWeights(weights);
    }
    // The association's own engine file, so that it keeps running on it.
    auto& G = core::session();
    // Comes after the write or the delete, so that the load finds the new state.
    core::loadEngineSettings(core::associationEngineSettingsPath(
        core::worldInfo().getText(corvane::core::winXML), G.currentAssociationFile));
    close();
}

void frmAdvancedSimOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        if (id == "Command1") ok();
        else if (id == "Command2") resetToDefault();
        else if (id == "CloseBox") close();
        else if (rowOf(id, nullptr, "box") >= 0) e.srcElement->select();
    } else if (e.type == "keyup") {
        if (const int i = rowOf(id, nullptr, "box"); i >= 0) boxTyped(i);
    } else if (e.type == "change") {
        if (const int i = rowOf(id, "slider", nullptr); i >= 0) {
            resetPending_ = false;
            showInBox(i, sliderValue(i));
        } else if (const int j = rowOf(id, nullptr, "box"); j >= 0) {
            boxLeft(j);
        }
    }
}

}  // namespace corvane::ui
