#include "maintenance/patch_files.h"

#include <exception>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/file_maintenance.h"
#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/msgbox.h"
#include "core/window_helpers.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"

namespace modPatch {
namespace {

// A patch works on the open association alone: statements that would reach
// another file or the engine's settings are refused before anything runs.
bool reachesBeyondTheAssociation(const std::string& statement) {
    std::string first;
    for (char c : statement) {
        if ((c == ' ' || c == '\t' || c == '\r' || c == '\n') && first.empty()) continue;
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        first += corvane::lowerAsciiChar(c);
    }
    return first == "attach" || first == "detach" || first == "pragma" || first == "vacuum";
}

}  // namespace

std::string repairUtilityTitle() { return modUI::appTitle() + " Repair Utility"; }

bool applyPatchFile(const std::function<void(const std::string&)>& setStatus, const std::string& fileName) {
    const std::string title = repairUtilityTitle();
    auto status = [&](const std::string& text) {
        if (setStatus) setStatus(text);
    };
    // 1. and 2.
    corvane::xml::Document doc;
    const auto loaded = doc.loadFile(fileName);
    if (!loaded) {
        modUI::msgBox("Unable to Load patch file.\n" + loaded.reason + "\nLine " + std::to_string(loaded.line) +
                          ", position " + std::to_string(loaded.column) + "\n" + loaded.sourceLine,
                      modUI::vbOKOnly, title);
        return false;
    }
    // 3.
    const auto description = doc.selectSingleNode("//DESCRIPTION");
    std::vector<std::string> statements;
    for (const auto& node : doc.selectNodes("//STATEMENTS")) statements.push_back(node.text());
    bool foreign = false;
    for (const auto& s : statements) foreign = foreign || reachesBeyondTheAssociation(s);
    if (!description || foreign) {
        modUI::msgBox("Invalid Patch File.", modUI::vbExclamation, title);
        status("");
        modGlobals::setWaitCursor(false);
        return false;
    }
    // 4. and 6.
    if (modUI::msgBox(description.text() + "\n\nAre you sure you want to process this patch file?",
                      modUI::vbYesNo | modUI::vbQuestion, title) != modUI::vbYes) {
        status("");
        modGlobals::setWaitCursor(false);
        return false;
    }
    // 5.
    status("Processing...");
    modGlobals::pumpMessages();
    const std::string file = modGlobals::g().currentAssociationFile;
    modGlobals::compactAssociation(true, false);
    // The compaction's busy message goes with it: the dialog must close afterwards.
    modGlobals::hideBusyText();
    if (!modGlobals::g().assocDb && !modGlobals::openAssociation(file, false, 0, false)) return false;
    modGlobals::closePersistentRecordsets();
    modGlobals::setWaitCursor(true);
    status("Processing...");
    modGlobals::pumpMessages();
    std::string failure;
    try {
        auto& db = modGlobals::assocDatabase();
        dao::Transaction patch(db);
        for (const auto& s : statements) db.Execute(s);
        patch.commit();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    modGlobals::setWaitCursor(false);
    modGlobals::closeAssociation();
    modGlobals::openAssociation(file, false, 0, false);
    modGlobals::hideBusyText();
    status("");
    if (!failure.empty()) {
        modUI::msgBox("The patch file could not be processed: " + failure +
                          "\n\nNothing of it was applied.  " + modUI::appTitle() + " will now exit.",
                      modUI::vbExclamation, title);
        return false;
    }
    modUI::msgBox("Patch file processed.  " + modUI::appTitle() +
                      " will now exit.  Please attempt to re-load this association.",
                  modUI::vbInformation, title);
    return true;
}

}  // namespace modPatch
