#include "ui/livegame/pbp_options.h"

#include <string>

#include "core/app_context.h"
#include "core/user_settings.h"
#include "core/xml_attr.h"
#include "platform/base/text.h"
#include "platform/xml/document.h"
#include "ui/livegame/live_texts.h"

namespace corvane::ui {
namespace {

std::string flag(bool on) { return on ? "true" : "false"; }
std::string speedId(int index) { return "Option1_" + std::to_string(index); }

}  // namespace

std::int32_t pitchDelayMs() {
    const auto& o = core::settings().userOptions;
    return livegame::pitchDelayFor(o.pbpSpeed, o.pbpSpeedCustom);
}

void frmPBPOptions::load() {
    const auto& o = core::settings().userOptions;
    // The boxes show the options as loaded, not what the document holds.
    setChecked("chkContinuous", o.continuousAuto);
    setChecked("chkPreserve", o.preserveballgfx);
    setChecked("chkAmbient", o.disableAmbientSound);
    setChecked("chkAnimate", o.animateball);
    setChecked("chkMsgBox", o.hideOnFieldMsg);
    setChecked("chkWindowsAlwaysVisible", o.keepwindows);
    setChecked("chkTeamInfoWindows", o.showteaminfowindows);
    setChecked(o.pbpDir == 0 ? "optTextDir_0" : "optTextDir_1", true);
    // The custom speed's slider; a stored value out of its range shows the fallback.
    const int custom = o.pbpSpeedCustom < kSliderMin || o.pbpSpeedCustom > kSliderMax ? kSliderFallback
                                                                                      : o.pbpSpeedCustom;
    if (auto slider = el("Slider1")) slider->setValue(std::to_string(custom));
    // A stored speed outside the options shows as "Normal".
    const int speed = o.pbpSpeed >= 0 && o.pbpSpeed < kSpeedOptions ? o.pbpSpeed : 2;
    setChecked(speedId(speed).c_str(), true);
    Option1_Click(speed);
}

void frmPBPOptions::Option1_Click(int index) { setEnabled("Slider1", index == kSpeedOptions - 1); }

int frmPBPOptions::selectedSpeed() const {
    for (int i = 0; i < kSpeedOptions; ++i) {
        if (checked(speedId(i).c_str())) return i;
    }
    return 2;
}

void frmPBPOptions::onEvent(dom::Event& e) {
    if (e.type == "keydown" && e.keyCode == 27) {
        close();
        return;
    }
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id.rfind("Option1_", 0) == 0) {
        Option1_Click(std::atoi(id.c_str() + 8));
    } else if (id == "Command1") {
        Command1_Click();
    } else if (id == "CloseBox") {
        close();
    }
}

void frmPBPOptions::Command1_Click() {
    auto& G = core::settings();
    if (!G.userSettings) {
        close();
        return;
    }
    corvane::xml::Node node = G.userSettings->selectSingleNode("//CONFIGURATION");
    if (node) {
        const auto set = [&](std::string_view name, const std::string& value) {
            core::setXMLAttribute(node, name, value);
        };
        // The slider's value is kept only when the custom speed is chosen.
        if (checked(speedId(kSpeedOptions - 1).c_str())) {
            auto slider = el("Slider1");
            int value = slider ? std::atoi(slider->value().c_str()) : kSliderFallback;
            if (value < kSliderMin || value > kSliderMax) value = kSliderFallback;
            set("pbpSpeedCustom", std::to_string(value));
        }
        set("continuousAuto", flag(checked("chkContinuous")));
        set("animateball", flag(checked("chkAnimate")));
        set("preserveballgfx", flag(checked("chkPreserve")));
        set("disableAmbientSound", flag(checked("chkAmbient")));
        set("showteaminfowindows", flag(checked("chkTeamInfoWindows")));
        set("pbpDir", checked("optTextDir_0") ? "0" : "1");
        set("hideOnFieldMsg", flag(checked("chkMsgBox")));
        set("keepwindows", flag(checked("chkWindowsAlwaysVisible")));
        set("pbpSpeed", std::to_string(selectedSpeed()));
        // The options take effect at once, and are kept for the next run.
        core::saveUserSettings();
        core::applyUserOptions();
    }
    // No sounds to stop here: they stop with the audio service.
    close();
}

}  // namespace corvane::ui
