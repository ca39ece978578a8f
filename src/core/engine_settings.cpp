/*
 * Loads the engine settings XML, refuses a file with the wrong version and makes an accepted
 * document the shared one that the value helpers read and edit. loadEngineSettings first saves
 * pending edits of the old document, then checks the new one in a local pointer, swaps it in,
 * records its file and text, and applies it. Applying runs callbacks that other code has
 * registered, so a step registered after a load takes part only from the next apply on. The text
 * recorded at a load or a successful save is what later decides whether the file is written.
 */
#include "core/engine_settings.h"


#include "core/app_title.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/xml_attr.h"
#include "platform/base/text.h"
#include "platform/xml/document.h"

namespace corvane::core {
namespace {

using corvane::Variant;
using corvane::xml::Document;

constexpr const char* kStandardFile = "\\xml\\corvane.xml";
constexpr const char* kEuropeanFile = "\\xml\\corvane_europe.xml";
// Must match the number of EngineSettingsStep values: registerEngineSettingsStep sizes the list by
// it, and a further step would index past the end.
constexpr int kStepCount = 4;

using corvane::lowerAscii;

std::string incompatibleMessage() {
    return "Your engine settings file is incompatible with this version of the game.  Please delete your "
           "corvane.xml file and re-install the latest version of " +
           appTitle() +
           " .  If you are using a custom settings file please see the corvane.xml for changes you'll need to "
           "make in order to be sure your file is compatible with the game.";
}

bool hasRightVersion(const Document& doc) {
    const auto node = doc.selectSingleNode("//VERSION");
    if (!node) return false;
    const auto v = parseLocaleNumber(node.text());
    // Compared as a number, so "374.0" passes as well as "374". A missing node or a text that is
    // not a number is refused.
    return v && *v == kEngineSettingsVersion;
}

void runStep(EngineSettingsStep step) {
    auto& steps = corvane::core::settings().engineSettingsSteps;
    const auto i = static_cast<size_t>(step);
    // Steps nobody registered are skipped. The list may be empty, and the slots that resize adds
    // hold empty functions, which throw when called.
    if (i < steps.size() && steps[i]) steps[i]();
}

}  // namespace

std::string describeLoadFailure(const std::string& heading, const corvane::xml::LoadResult& r) {
    return heading + "\n" + r.reason + "\nLine " + std::to_string(r.line) + ", column " + std::to_string(r.column) +
           "\n" + r.sourceLine;
}

bool loadEngineSettings(const std::string& requested) {
    auto& G = corvane::core::settings();
    const std::string standard = programPath(G.europeanNumberMode ? kEuropeanFile : kStandardFile);
    const std::string path = requested.empty() ? standard : requested;
    const std::string lower = lowerAscii(path);
    const bool standardName = G.europeanNumberMode || lower.find("/corvane.xml") != std::string::npos ||
                              lower.find("\\corvane.xml") != std::string::npos;

    // Must come before the file is read: when the same file is loaded again, edits held only in
    // memory would otherwise be lost.
    saveEngineSettingsIfChanged();

    // A custom file is never used in European number mode, and a missing one
    // falls back to the standard file.
    const std::string file = (!standardName && isRegularFile(path)) ? path : standard;
    auto doc = std::make_shared<Document>();
    if (auto r = doc->loadFile(file); !r) {
        corvane::core::leaveNotice(describeLoadFailure("Unable to Load engine settings file.", r), true);
        return false;
    }
    if (!hasRightVersion(*doc)) {
        corvane::core::leaveNotice(incompatibleMessage(), true);
        return false;
    }
    // Only a document that passed the checks replaces the current one, so
    // single settings and engine state always come from the same file.
    G.engineSettings = std::move(doc);
    G.engineSettingsFile = file;
    // The text as loaded is the baseline for saving. Left at the old document's text, it would
    // make the next save see a change that nobody made.
    G.engineSettingsLoadedText = G.engineSettings->textContent();
    applyEngineSettings();
    return true;
}

void registerEngineSettingsStep(EngineSettingsStep step, std::function<void()> loader) {
    auto& steps = corvane::core::settings().engineSettingsSteps;
    // The first registration makes room for every step, so the steps can be registered in any
    // order.
    if (steps.size() < kStepCount) steps.resize(kStepCount);
    steps[static_cast<size_t>(step)] = std::move(loader);
}

void registerAssociationOpenTest(std::function<bool()> test) {
    corvane::core::settings().associationOpenTest = std::move(test);
}

void clearEngineSettingsSteps() {
    corvane::core::settings().engineSettingsSteps.clear();
    corvane::core::settings().associationOpenTest = nullptr;
}

void applyEngineSettings() {
    runStep(EngineSettingsStep::SimulationTables);
    const auto& open = corvane::core::settings().associationOpenTest;
    // Asked anew at each call, so opening an association has no effect on these two steps until
    // the settings are applied again.
    if (open && open()) {
        runStep(EngineSettingsStep::EraAdjustments);
        runStep(EngineSettingsStep::MoneySettings);
    }
    runStep(EngineSettingsStep::Injuries);
    // Runs last, so the steps above still see the development mode of the settings before.
    readDebugFlags();
}

void readDebugFlags() {
    const auto& doc = corvane::core::settings().engineSettings;
    // Without a document or a DEBUG node the default "0" applies, so loading a file without the
    // flag also switches off a mode that an earlier file forced.
    const auto node = doc ? doc->selectSingleNode("//DEBUG") : corvane::xml::Node();
    corvane::core::process().forcedDevelopmentMode =
        getXMLAttribute(node, "inide", xmlBoolean, "0").toBool();
}

Variant getXMLValue(const std::string& xpath) {
    // A copy of the shared pointer: the overload may fill in its argument, and here that touches
    // only the local one.
    auto doc = corvane::core::settings().engineSettings;
    return getXMLValue(xpath, doc);
}

Variant getXMLValue(const std::string& xpath, std::shared_ptr<Document>& doc) {
    if (!doc) doc = corvane::core::settings().engineSettings;
    // Still null when no settings have been loaded; the caller then gets Empty.
    if (!doc) return {};
    const auto node = doc->selectSingleNode(xpath);
    return node ? Variant(node.text()) : Variant();
}

void setXMLValue(const std::string& xpath, const Variant& value) {
    auto doc = corvane::core::settings().engineSettings;
    setXMLValue(xpath, value, doc);
}

void setXMLValue(const std::string& xpath, const Variant& value, std::shared_ptr<Document>& doc) {
    if (!doc) doc = corvane::core::settings().engineSettings;
    if (!doc) return;
    // Changes the document in memory only; the file follows at the next save.
    if (auto node = doc->selectSingleNode(xpath)) node.setText(value.toText());
}

bool xmlNodeExists(std::string& path, std::shared_ptr<Document>& doc) {
    if (path.find('/') == std::string::npos) path = "//" + path;
    if (!doc) doc = corvane::core::settings().engineSettings;
    return doc && static_cast<bool>(doc->selectSingleNode(path));
}

bool xmlNodeExists(std::string& path) {
    auto doc = corvane::core::settings().engineSettings;
    return xmlNodeExists(path, doc);
}

bool xmlNodeExists(const std::string& path) {
    // The copy must not be const: as a plain string it selects the overload that may add the
    // prefix, while a const one would make this function call itself without end.
    std::string p = path;
    return xmlNodeExists(p);
}

void saveEngineSettingsIfChanged() {
    auto& G = corvane::core::settings();
    if (!G.engineSettings) return;
    const std::string now = G.engineSettings->textContent();
    if (lowerAscii(now) == lowerAscii(G.engineSettingsLoadedText)) return;
    // Written back only to the file it was loaded from.
    if (!isRegularFile(G.engineSettingsFile)) return;
    // The baseline moves only after a successful save, so a failed one is tried again next time.
    if (G.engineSettings->saveFile(G.engineSettingsFile)) G.engineSettingsLoadedText = now;
}

}  // namespace corvane::core
