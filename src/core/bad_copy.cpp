#include "core/bad_copy.h"

#include "core/app_title.h"
#include "core/association_close.h"
#include "core/fatal.h"
#include "core/globals.h"
#include "core/main_pages.h"
#include "core/paths.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace modGlobals {
namespace {

constexpr const char* kBadCopySuffix = ".backup.bad";

}  // namespace

void assertionFailed(const std::string& text) {
    corvane::core::showLastMessage("Assertion Failed: " + text, modUI::appTitle() + " Fatal Error");
    saveBadCopyAndExit();
}

void saveBadCopy() {
    auto& G = g();
    if (G.badCopySaved) return;
    G.badCopySaved = true;
    try {
        if (G.unattendedAutoPlay && G.assocDb) {
            G.assocDb->Execute("UPDATE Team Set HumanOwned = True Where TeamID = 1");
        }
    } catch (...) {
        // The copy below matters more.
    }
    keepAssociationCopy();
    if (const auto& release = corvane::core::mainWindowHooks().release) release();
    G.fatalExitFlag = true;
}

void keepAssociationCopy() {
    try {
        closeAssociation();
    } catch (...) {
    }
    try {
        const std::string file = g().currentAssociationFile;
        if (!file.empty() && isRegularFile(file)) corvane::os::copyFile(file, file + kBadCopySuffix);
    } catch (...) {
        // The program ends whatever happens.
    }
}

void saveBadCopyAndExit() {
    saveBadCopy();
    throw corvane::core::FatalExit("The program ended after a failure.");
}

}  // namespace modGlobals
