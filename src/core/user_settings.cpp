/*
 * Loads the user settings document, turns its attributes into typed options and writes the
 * document back. The document in the program-wide settings is the master: loading replaces it,
 * saving writes it, and the options are a copy that follows it only when they are applied. A
 * caller therefore loads and then applies, and applies again after changing attributes. Values
 * that cannot be converted are collected during the reading and named together in one notice.
 */
#include "core/user_settings.h"

#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app_title.h"
#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/user_options.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/xml/document.h"

namespace corvane::core {
namespace {

using corvane::Variant;
using corvane::xml::Document;
using corvane::xml::Node;

// What a stored pbpDir of -1 (and a missing one) means: new lines at the bottom.
constexpr int kPbpDirBottom = 1;

// Without a document this gives an empty node, from which each attribute reads as its missing
// value, so options can be applied even when nothing was loaded.
Node select(const char* xpath) {
    const auto& doc = corvane::core::settings().userSettings;
    return doc ? doc->selectSingleNode(xpath) : Node();
}

// The file the settings are read from: the home folder's, on the first run
// the shipped default.
std::string userSettingsPath() {
    const std::string home = homePath(kUserSettingsFile);
    // The shipped file counts only while the home folder has none. With neither present the home
    // path is returned, and the load fails on that one.
    if (!isRegularFile(home) && isRegularFile(programPath(kUserSettingsFile))) return programPath(kUserSettingsFile);
    return home;
}

// Settings whose value cannot be read ("CONFIGURATION@SkipFX"); they take
// their missing values, as they do when the file cannot be loaded.
using Unreadable = std::vector<std::string>;

// An empty text counts as false.
bool asFlag(const Variant& v) {
    if (const std::string* t = v.textPtr(); t && t->empty()) return false;
    return v.toBool();
}

// The value by convert, or (noted in unreadable) the missing value the
// same conversion gives without the element.
template <class T, class Convert>
T readOrMissing(const Node& e, std::string_view name, int kind, std::string_view missing, Unreadable* unreadable,
                Convert convert) {
    // Reading and converting are both inside the try, so an error in either leads to the same
    // missing value.
    try {
        return convert(getXMLAttribute(e, name, kind, missing));
    } catch (const corvane::Error&) {
        // A caller that passes no list, such as skipFXSetting, gets the missing value with no word
        // to the user.
        if (unreadable) unreadable->push_back(e.name() + "@" + std::string(name));
        // The missing text goes through the same conversion: "7" becomes the number 7, "-1" as a
        // flag becomes true. An error here is not caught, so a missing text must itself be
        // convertible.
        return convert(getXMLAttribute(Node(), name, kind, missing));
    }
}

bool flag(const Node& e, std::string_view name, std::string_view missing = "false", Unreadable* unreadable = nullptr) {
    return readOrMissing<bool>(e, name, xmlBoolean, missing, unreadable, asFlag);
}

// The text is read as a double and then made a 32-bit number: "2.5" gives 2, while "2147483648" is
// out of range and counts as unreadable.
std::int32_t number(const Node& e, std::string_view name, std::string_view missing = "0",
                    Unreadable* unreadable = nullptr) {
    return readOrMissing<std::int32_t>(e, name, xmlDouble, missing, unreadable,
                                       [](const Variant& v) { return v.toLong(); });
}

// Texts are not tested as flags here, so debug_0 and debug_2 never appear among the unreadable
// settings.
std::string text(const Node& e, std::string_view name, std::string_view missing = "false") {
    return getXMLAttribute(e, name, xmlText, missing).toText();
}

}  // namespace

bool loadUserSettings() {
    auto& G = corvane::core::settings();
    // Changes made only in memory would be lost by the load, so they are written first; the load
    // goes on whatever the save returns.
    if (G.userSettings) saveUserSettings();

    // The path is chosen after the save: once a first run has saved, the home copy exists and is
    // the one read here.
    const std::string file = userSettingsPath();
    auto doc = std::make_shared<Document>();
    const auto r = doc->loadFile(file);
    // The document is kept even when its load failed. Having no root, it gives missing values on
    // reading and is refused by saveUserSettings.
    G.userSettings = std::move(doc);
    if (!r) {
        corvane::core::leaveNotice(describeLoadFailure("Unable to Load user.xml", r), true);
        return false;
    }
    return true;
}

void applyUserOptions() {
    // Each field is assigned again, so a value switched at run time, such as debug_0, goes back to
    // what the document says.
    UserOptions& o = corvane::core::settings().userOptions;
    Unreadable bad;
    const Node cfg = select("//CONFIGURATION");
    o.debug_1 = flag(cfg, "debug_1", "false", &bad);
    o.force1024 = flag(cfg, "force1024", "false", &bad);
    o.color_mode_256 = flag(cfg, "color_mode_256", "false", &bad);
    o.manual_mode = flag(cfg, "manual_mode", "false", &bad);
    o.save_all_logs = number(cfg, "save_all_logs", "0", &bad);
    // This comes after the reading so that it wins: a stored 3 becomes 1.
    if (InIDE()) o.save_all_logs = 1;  // every game log is kept while developing
    o.SkipFX = flag(cfg, "SkipFX", "false", &bad);
    o.SoundFX = flag(cfg, "SoundFX", "false", &bad);
    o.speech = flag(cfg, "speech", "false", &bad);
    o.ShufflePix = flag(cfg, "ShufflePix", "false", &bad);
    o.KVSNFreqDays = number(cfg, "KVSNFreqDays", "7", &bad);
    // Zero and negative numbers convert without error, so they are caught here and not named in
    // the notice: -3 quietly becomes 7.
    if (o.KVSNFreqDays < 1) o.KVSNFreqDays = UserOptions::kDefaultNewsFrequencyDays;
    o.continuousAuto = flag(cfg, "continuousAuto", "false", &bad);
    o.pbpDir = number(cfg, "pbpDir", "-1", &bad);
    // A missing attribute reads as -1 too, so both cases end up as 1; any other number, 0
    // included, stays as stored.
    if (o.pbpDir == -1) o.pbpDir = kPbpDirBottom;
    o.preserveballgfx = flag(cfg, "preserveballgfx", "false", &bad);
    o.disableAmbientSound = flag(cfg, "disableAmbientSound", "0", &bad);
    o.animateball = flag(cfg, "animateball", "false", &bad);
    o.hideOnFieldMsg = flag(cfg, "hideOnFieldMsg", "false", &bad);
    // As a flag "-1" is true, so windows are kept when the attribute is missing.
    o.keepwindows = flag(cfg, "keepwindows", "-1", &bad);
    o.showteaminfowindows = flag(cfg, "showteaminfowindows", "true", &bad);
    o.pbpSpeed = number(cfg, "pbpSpeed", "0", &bad);
    o.pbpSpeedCustom = number(cfg, "pbpSpeedCustom", "0", &bad);
    o.autoCompressDatabase = flag(cfg, "autoCompressDatabase", "false", &bad);
    o.autoBackupDatabase = flag(cfg, "autoBackupDatabase", "false", &bad);
    o.autoBackupInterval = number(cfg, "autoBackupInterval", "0", &bad);

    const Node stops = select("//AUTO_PLAY_CONFIGURATION");
    // Each row ties a field to its attribute in the file; a new stop option needs a row here, or
    // it is never read.
    constexpr std::pair<bool UserOptions::*, const char*> kStops[] = {
        {&UserOptions::stopInjury, "stopInjury"},         {&UserOptions::stopTrade, "stopTrade"},
        {&UserOptions::stopNoHitter, "stopNoHitter"},     {&UserOptions::stopDLEligible, "stopDLEligible"},
        {&UserOptions::stopKVSN, "stopKVSN"},             {&UserOptions::stopShortList, "stopShortList"},
        {&UserOptions::stopNewPos, "stopNewPos"}};
    for (const auto& [field, name] : kStops) o.*field = flag(stops, name, "false", &bad);

    o.debug_0 = text(cfg, "debug_0");
    o.debug_2 = text(cfg, "debug_2");

    if (bad.empty()) return;
    std::string list;
    for (const auto& b : bad) list += (list.empty() ? "" : ", ") + b;
    corvane::core::leaveNotice("Some settings in " + userSettingsPath() +
                                   " cannot be read (not a number or a flag, or out of range) and take their default "
                                   "values: " + list + ".",
                               true);
}

bool saveUserSettings() {
    const auto& doc = corvane::core::settings().userSettings;
    if (!doc || !doc->hasRoot()) return false;
    std::error_code ec;
    // An error in making the folder is not looked at here, as the save below then fails and
    // reports it.
    std::filesystem::create_directories(corvane::core::process().homeFolder, ec);
    // Writing goes to the home folder even when the document came from the program folder, so the
    // shipped default stays unchanged.
    const std::string file = homePath(kUserSettingsFile);
    if (doc->saveFile(file)) return true;
    // Said where it cannot wait for anyone: the program may be closing.
    const std::string text = "The settings could not be written to " + file + " (the disk refused them, or they "
                             "would make a file larger than " + appTitle() + " reads); the file is left as it was.";
    writeDebugLog(text, true, false);
    std::cerr << "corvane: " << corvane::terminalSafe(text) << std::endl;
    return false;
}

}  // namespace corvane::core

namespace corvane::core {

// This asks the document, not the applied options, so it sees an attribute set since the last
// applyUserOptions. It stands in this file because the helpers it calls are local to it.
bool skipFXSetting() { return corvane::core::flag(corvane::core::select("//CONFIGURATION"), "SkipFX"); }

}  // namespace corvane::core
