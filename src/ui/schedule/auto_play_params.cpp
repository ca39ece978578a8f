#include "ui/schedule/auto_play_params.h"

#include "core/app_context.h"
#include "core/login_state.h"
#include "core/paths.h"
#include "core/user_options.h"
#include "core/user_settings.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/xml/document.h"
#include "sim/results/auto_player.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"

namespace corvane::ui {

namespace {

constexpr const char* kElement = "//AUTO_PLAY_CONFIGURATION";
constexpr const char* kNewsBox = "chkKVSN";

bool optionOf(const core::UserOptions& o, const std::string& name) {
    if (name == "stopInjury") return o.stopInjury;
    if (name == "stopDLEligible") return o.stopDLEligible;
    if (name == "stopNoHitter") return o.stopNoHitter;
    if (name == "stopTrade") return o.stopTrade;
    if (name == "stopKVSN") return o.stopKVSN;
    if (name == "stopShortList") return o.stopShortList;
    return o.stopNewPos;
}

}  // namespace

const frmAutoPlayParams::Condition frmAutoPlayParams::kConditions[7] = {
    {"stopInjury", "chkInjury"},   {"stopDLEligible", "chkDL"},           {"stopNoHitter", "chkNoHitter"},
    {"stopTrade", "chkTrade"},     {"stopKVSN", kNewsBox},                {"stopShortList", "chkTradeDeadline"},
    {"stopNewPos", "chkNewPos"},
};

std::string frmAutoPlayParams::DocName() { return core::programPath("\\html\\autoplayparams.html"); }

void frmAutoPlayParams::load() {
    // The run's busy state ends while the user chooses.
    ui::hideBusyMessage(true);
    const auto& options = core::settings().userOptions;
    for (const auto& c : kConditions) {
        if (auto box = el(c.box)) box->setChecked(optionOf(options, c.attribute));
    }
    // Online, the return from the disabled list is the league's to tell.
    enable("chkDL", !core::worldInfo().getBool(core::winMultiPlayer));
    // Without a club of his own only the news issue concerns the user.
    if (core::getHumanTeamID() == 0 && !core::isCommissionerMode()) {
        for (const auto& c : kConditions) enable(c.box, std::string(c.box) == kNewsBox);
    }
}

void frmAutoPlayParams::ok() {
    auto& G = core::settings();
    // In the stored order, each as shown (the disabled ones too); with no
    // element nothing is stored.
    static const char* const kOrder[] = {"chkInjury", "chkTrade", "chkNoHitter", "chkDL",
                                         kNewsBox,    "chkTradeDeadline", "chkNewPos"};
    bool stored = false;
    for (const char* box : kOrder) {
        corvane::xml::Node node = G.userSettings ? G.userSettings->selectSingleNode(kElement) : corvane::xml::Node();
        if (!node) break;
        for (const auto& c : kConditions) {
            if (std::string(c.box) == box) core::setXMLAttribute(node, c.attribute, isChecked(box) ? "true" : "false");
        }
        stored = true;
    }
    if (stored) {
        core::saveUserSettings();
        core::applyUserOptions();
    }
    close();
}

void frmAutoPlayParams::cancel() {
    cancelled_ = true;
    close();
}

void frmAutoPlayParams::onEvent(dom::Event& e) {
    if (e.type == "keydown" && e.keyCode == kKeyEscape) {
        cancel();
        return;
    }
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "Command1") ok();
    else if (id == "Command2") cancel();
    // The close box stores nothing and is no Cancel: the run goes ahead.
    else if (id == "CloseBox") close();
}

void registerAutoPlayOptions() {
    sim::autoPlayServices().showAutoPlayOptions = [] {
        frmAutoPlayParams dialog;
        dialog.show();
        return !dialog.Cancelled();
    };
}

}  // namespace corvane::ui
