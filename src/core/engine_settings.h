// The engine settings document: every tunable of the simulation and the
// economy, loaded once at start-up (an association may name a file of its
// own), version-checked, turned into engine state and written back only to
// the file it came from when its text changed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/variant.h"

namespace corvane::xml {
class Document;
struct LoadResult;
}

namespace corvane::core {

// The version an engine settings file must carry.
inline constexpr int kEngineSettingsVersion = 374;

// Loads the file (empty: the standard one) and applies it; false when it
// cannot be parsed or carries another version (a message is shown). A
// refused file leaves the previous document in place.
bool loadEngineSettings(const std::string& path);

// The steps that turn the document into engine state, run in this order.
// The subsystems that own them register their loaders.
enum class EngineSettingsStep {
    SimulationTables,  // engine tunables and outcome tables
    EraAdjustments,    // only while an association is open
    MoneySettings,     // only while an association is open
    Injuries,          // a new injury catalogue from the document
};
void registerEngineSettingsStep(EngineSettingsStep step, std::function<void()> loader);
// Answers whether an association is open (its World record loaded); until
// one is registered no association counts as open.
void registerAssociationOpenTest(std::function<bool()> test);
// Drops every registered step and the open test.
void clearEngineSettingsSteps();

void applyEngineSettings();
void readDebugFlags();

// The text of the node the XPath selects; Empty when none does. An empty
// document argument becomes the engine settings document, in the caller's
// variable too.
corvane::Variant getXMLValue(const std::string& xpath);
corvane::Variant getXMLValue(const std::string& xpath, std::shared_ptr<corvane::xml::Document>& doc);
// Sets the text of the selected node; nothing when none matches.
void setXMLValue(const std::string& xpath, const corvane::Variant& value);
void setXMLValue(const std::string& xpath, const corvane::Variant& value,
                 std::shared_ptr<corvane::xml::Document>& doc);
// A path without "/" is first prefixed with "//" (in the caller's variable).
bool xmlNodeExists(std::string& path);
bool xmlNodeExists(std::string& path, std::shared_ptr<corvane::xml::Document>& doc);
bool xmlNodeExists(const std::string& path);

// The message of a settings file that failed to load: the heading, the
// parser's reason, the line and column, and the faulty source line.
std::string describeLoadFailure(const std::string& heading, const corvane::xml::LoadResult& r);

// Writes the document back to its file when its text changed (ignoring case).
void saveEngineSettingsIfChanged();

}  // namespace corvane::core
