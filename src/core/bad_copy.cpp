/*
 * Keeps a copy of the association file when the program fails, then ends the program.
 * assertionFailed leads to saveBadCopyAndExit, which runs saveBadCopy and throws; saveBadCopy
 * relies on keepAssociationCopy for the close and the copy. Errors from the database and the file
 * copy are swallowed so that the exit is still reached.
 */
#include "core/bad_copy.h"

#include "core/app_title.h"
#include "core/association_close.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/main_pages.h"
#include "core/paths.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace corvane::core {
namespace {

constexpr const char* kBadCopySuffix = ".backup.bad";

}  // namespace

void assertionFailed(const std::string& text) {
    corvane::core::showLastMessage("Assertion Failed: " + text, appTitle() + " Fatal Error");
    saveBadCopyAndExit();
}

void saveBadCopy() {
    if (corvane::core::process().badCopySaved) return;
    // Set before the work, so a failure that leads back here returns at once.
    corvane::core::process().badCopySaved = true;
    try {
        if (corvane::core::simulation().unattendedAutoPlay && corvane::core::session().assocDb) {
            corvane::core::session().assocDb->Execute("UPDATE Team Set HumanOwned = True Where TeamID = 1");
        }
    } catch (...) {
        // The copy below matters more.
    }
    keepAssociationCopy();
    if (const auto& release = corvane::core::mainWindowHooks().release) release();
    corvane::core::process().fatalExitFlag = true;
}

void keepAssociationCopy() {
    try {
        closeAssociation();
    } catch (...) {
    }
    try {
        // Still set after the close; League.kva is copied to League.kva.backup.bad.
        const std::string file = corvane::core::session().currentAssociationFile;
        if (!file.empty() && isRegularFile(file)) corvane::os::copyFile(file, file + kBadCopySuffix);
    } catch (...) {
        // The program ends whatever happens.
    }
}

void saveBadCopyAndExit() {
    saveBadCopy();
    throw corvane::core::FatalExit("The program ended after a failure.");
}

}  // namespace corvane::core
