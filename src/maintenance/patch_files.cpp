#include "maintenance/patch_files.h"

#include <chrono>
#include <exception>

#include "core/app_title.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/db_files.h"
#include "core/file_maintenance.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/app_loop.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/xml/document.h"

namespace corvane::maintenance {
namespace {

constexpr const char* kBackupSuffix = ".backup";
// Far beyond any repair's statements on the largest association: a patch
// still running then is a query without end, and is undone.
constexpr std::chrono::seconds kLongestPatch{20};
constexpr std::size_t kLongestDescription = 1000;

// The association as it is before the patch, beside it: a copy SQLite writes
// from the open file, its log included, so that it opens whatever the log held.
void keepCopyBeforePatch(const std::string& file) {
    const std::string backup = file + kBackupSuffix;
    corvane::core::deleteDatabaseFile(backup);
    dao::compactDatabase(file, backup);
}

}  // namespace

std::string repairUtilityTitle() { return core::appTitle() + " Repair Utility"; }

PatchOutcome applyPatchFile(const std::function<void(const std::string&)>& setStatus, const std::string& fileName,
                            corvane::core::Answerer& owner) {
    auto status = [&](const std::string& text) {
        if (setStatus) setStatus(text);
    };
    // The patch file must read as a document.
    corvane::xml::Document doc;
    const auto loaded = doc.loadFile(fileName);
    if (!loaded) {
        return {PatchVerdict::Unreadable,
                "Unable to Load patch file.\n" +
                    corvane::os::fileFault(fileName, loaded.reason + "\nLine " + std::to_string(loaded.line) +
                                                         ", position " + std::to_string(loaded.column) + "\n" +
                                                         loaded.sourceLine)};
    }
    // Its description and statements; without a description it is no patch.
    const auto description = doc.selectSingleNode("//DESCRIPTION");
    std::vector<std::string> statements;
    for (const auto& node : doc.selectNodes("//STATEMENTS")) statements.push_back(node.text());
    if (!description) {
        status("");
        corvane::core::setWaitCursor(false);
        return {PatchVerdict::Invalid,
                "Invalid Patch File.\n" + corvane::os::fileFault(fileName, "it has no DESCRIPTION element.")};
    }
    // The user confirms the patch by its description.
    // A description of megabytes is damage: the box shows a readable part.
    std::string described = description.text();
    if (described.size() > kLongestDescription) described = described.substr(0, kLongestDescription) + "...";
    if (owner.ask(described + "\n\nAre you sure you want to process this patch file?") != corvane::core::kConfirmYes) {
        status("");
        corvane::core::setWaitCursor(false);
        return {};
    }
    // The association is compacted and reopened before the statements run.
    status("Processing...");
    corvane::core::pumpMessages();
    const std::string file = corvane::core::session().currentAssociationFile;
    corvane::core::compactAssociation(true, false);
    // The compaction's busy message goes with it: the dialog must close afterwards.
    corvane::core::hideBusyText();
    if (!corvane::core::session().assocDb && !corvane::core::openAssociation(file, false, 0, false, owner))
        return {PatchVerdict::Failed};
    corvane::core::closePersistentRecordsets();
    corvane::core::setWaitCursor(true);
    status("Processing...");
    corvane::core::pumpMessages();
    std::string failure;
    // A patch works on the association's rows alone: what would reach another
    // file, a setting or the schema table is refused, and nothing of it runs.
    bool refused = false;
    try {
        keepCopyBeforePatch(file);
        auto& db = corvane::core::assocDatabase();
        dao::ConfinedStatements confined(db, kLongestPatch);
        try {
            dao::Transaction patch(db);
            for (const auto& s : statements) db.Execute(s);
            patch.commit();
        } catch (const std::exception&) {
            refused = confined.refused();
            throw;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    corvane::core::setWaitCursor(false);
    corvane::core::closeAssociation();
    corvane::core::openAssociation(file, false, 0, false, owner);
    corvane::core::hideBusyText();
    status("");
    if (refused) {
        return {PatchVerdict::Invalid,
                "Invalid Patch File.\n" +
                    corvane::os::fileFault(fileName, "a statement reaches past the association's rows.")};
    }
    if (!failure.empty()) {
        return {PatchVerdict::Failed, "The patch file could not be processed: " +
                                          corvane::os::fileFault(fileName, failure) + "\n\nNothing of it was applied.  " +
                                          core::appTitle() + " will now exit."};
    }
    return {PatchVerdict::Applied,
            "Patch file processed.  " + core::appTitle() + " will now exit.  Please attempt to re-load this association."};
}

}  // namespace corvane::maintenance
