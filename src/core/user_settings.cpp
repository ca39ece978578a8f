#include "core/user_settings.h"

#include <filesystem>
#include <string_view>

#include "core/assoc_data.h"
#include "core/engine_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/paths.h"
#include "core/user_options.h"
#include "core/xml_attr.h"
#include "platform/xml/document.h"

namespace modGlobals {
namespace {

using corvane::Variant;
using corvane::xml::Document;
using corvane::xml::Node;

constexpr const char* kUserFile = "\\user.xml";
// What a stored pbpDir of -1 (and a missing one) means: new lines at the bottom.
constexpr int kPbpDirBottom = 1;

Node select(const char* xpath) {
    const auto& doc = g().userSettings;
    return doc ? doc->selectSingleNode(xpath) : Node();
}

// An empty text counts as false.
bool asFlag(const Variant& v) {
    if (const std::string* t = v.textPtr(); t && t->empty()) return false;
    return v.toBool();
}

bool flag(const Node& e, std::string_view name, std::string_view missing = "false") {
    return asFlag(modHTML::getXMLAttribute(e, name, modHTML::xmlBoolean, missing));
}

std::int32_t number(const Node& e, std::string_view name, std::string_view missing = "0") {
    return modHTML::getXMLAttribute(e, name, modHTML::xmlDouble, missing).toLong();
}

std::string text(const Node& e, std::string_view name, std::string_view missing = "false") {
    return modHTML::getXMLAttribute(e, name, modHTML::xmlText, missing).toText();
}

}  // namespace

bool loadUserSettings() {
    auto& G = g();
    if (G.userSettings) saveUserSettings();

    std::string file = homePath(kUserFile);
    if (!isRegularFile(file) && isRegularFile(programPath(kUserFile))) file = programPath(kUserFile);

    auto doc = std::make_shared<Document>();
    const auto r = doc->loadFile(file);
    G.userSettings = std::move(doc);
    if (!r) {
        modUI::msgBox(describeLoadFailure("Unable to Load user.xml", r), modUI::vbOKOnly);
        return false;
    }
    return true;
}

void applyUserOptions() {
    UserOptions& o = g().userOptions;
    const Node cfg = select("//CONFIGURATION");
    o.debug_1 = flag(cfg, "debug_1");
    o.force1024 = flag(cfg, "force1024");
    o.color_mode_256 = flag(cfg, "color_mode_256");
    o.manual_mode = flag(cfg, "manual_mode");
    o.save_all_logs = number(cfg, "save_all_logs");
    if (InIDE()) o.save_all_logs = 1;  // every game log is kept while developing
    o.SkipFX = flag(cfg, "SkipFX");
    o.SoundFX = flag(cfg, "SoundFX");
    o.speech = flag(cfg, "speech");
    o.ShufflePix = flag(cfg, "ShufflePix");
    o.KVSNFreqDays = number(cfg, "KVSNFreqDays", "7");
    if (o.KVSNFreqDays < 1) o.KVSNFreqDays = UserOptions::kDefaultNewsFrequencyDays;
    o.continuousAuto = flag(cfg, "continuousAuto");
    o.pbpDir = number(cfg, "pbpDir", "-1");
    if (o.pbpDir == -1) o.pbpDir = kPbpDirBottom;
    o.preserveballgfx = flag(cfg, "preserveballgfx");
    o.disableAmbientSound = flag(cfg, "disableAmbientSound", "0");
    o.animateball = flag(cfg, "animateball");
    o.hideOnFieldMsg = flag(cfg, "hideOnFieldMsg");
    o.keepwindows = flag(cfg, "keepwindows", "-1");
    o.showteaminfowindows = flag(cfg, "showteaminfowindows", "true");
    o.pbpSpeed = number(cfg, "pbpSpeed");
    o.pbpSpeedCustom = number(cfg, "pbpSpeedCustom");
    o.autoCompressDatabase = flag(cfg, "autoCompressDatabase");
    o.autoBackupDatabase = flag(cfg, "autoBackupDatabase");
    o.autoBackupInterval = number(cfg, "autoBackupInterval");

    const Node stops = select("//AUTO_PLAY_CONFIGURATION");
    o.stopInjury = flag(stops, "stopInjury");
    o.stopTrade = flag(stops, "stopTrade");
    o.stopNoHitter = flag(stops, "stopNoHitter");
    o.stopDLEligible = flag(stops, "stopDLEligible");
    o.stopKVSN = flag(stops, "stopKVSN");
    o.stopShortList = flag(stops, "stopShortList");
    o.stopNewPos = flag(stops, "stopNewPos");

    o.debug_0 = text(cfg, "debug_0");
    o.debug_2 = text(cfg, "debug_2");
}

bool saveUserSettings() {
    const auto& doc = g().userSettings;
    if (!doc || !doc->hasRoot()) return false;
    std::error_code ec;
    std::filesystem::create_directories(g().homeFolder, ec);
    return doc->saveFile(homePath(kUserFile));
}

}  // namespace modGlobals

namespace modHTML {

bool skipFXSetting() { return modGlobals::flag(modGlobals::select("//CONFIGURATION"), "SkipFX"); }

}  // namespace modHTML
