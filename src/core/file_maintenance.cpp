/*
 * Backs up, restores and compacts the open association by closing it, working on whole files and
 * opening it again. A backup closes only the file, so the association's state lasts through it,
 * while a restore ends the association first. Compaction is passed on to compactAssociationFile,
 * which gets the reopen as a function.
 */
#include "core/file_maintenance.h"

#include <exception>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/db_files.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/paths.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"

namespace corvane::core {

namespace {

constexpr const char* kBackupSuffix = ".backup";
constexpr const char* kSlotBackupSuffix = ".backup_";
constexpr std::int32_t kBackupSlots = 2;

}  // namespace

bool compactAssociation(bool showBusyMessage, bool skipReopen, CompactMode mode, Compaction compact) {
    return compactAssociationFile(showBusyMessage, skipReopen, mode, reopenAssociation, compact);
}

std::string nextBackupSuffix() {
    // Steps the slot in a circle: 0 % 2 + 1 gives 1, 1 % 2 + 1 gives 2, and 2 % 2 + 1 gives 1
    // again. It advances even when the plain suffix is returned.
    corvane::core::session().backupSlot = corvane::core::session().backupSlot % kBackupSlots + 1;
    return corvane::core::simulation().unattendedAutoPlay
               ? kSlotBackupSuffix + std::to_string(corvane::core::session().backupSlot)
               : std::string(kBackupSuffix);
}

void backupAssociation(bool showDoneMessage, bool force) {
    auto& G = corvane::core::session();
    if (InIDE() && !force) return;
    const std::string F = G.currentAssociationFile;
    const std::string suffix = nextBackupSuffix();
    closeAssociationFile();
    showBusyText("Backing up association.  Please wait...");
    copyDatabaseFile(F, F + suffix);
    const std::string current = currentHistoryFilePath();
    if (isRegularFile(current)) copyDatabaseFile(current, current + suffix);
    const std::string base = historyBasePath(F);
    for (std::int32_t n = 1; n <= kMaxHistoryFiles; ++n) {
        const std::string numbered = base + "_" + std::to_string(n);
        // Numbered files are expected without gaps: with _1, _2 and _4 present, the loop ends at
        // _3 and _4 is not copied.
        if (!isRegularFile(numbered)) break;
        copyDatabaseFile(numbered, numbered + suffix);
    }
    openAssociation(F, false, 0, false);
    hideBusyText();
    G.databaseReopened = true;
    if (showDoneMessage) {
        corvane::core::leaveNotice("Association Backup Complete.  You may restore to this backup by pressing CTRL-F10");
    }
}

std::optional<std::string> backupCreatedTime() {
    // Looks for the plain suffix only, so the slot backups of unattended play are not reported
    // here.
    const std::string backup = corvane::core::session().currentAssociationFile + kBackupSuffix;
    if (!isRegularFile(backup)) return std::nullopt;
    return corvane::os::fileModifiedTime(backup).isoText();
}

bool restoreAssociationBackup(bool showMessages) {
    const std::string F = corvane::core::session().currentAssociationFile;
    const std::string backup = F + kBackupSuffix;
    // Checked before anything is closed, so without a backup the association stays open and
    // unchanged.
    if (!isRegularFile(backup)) {
        if (showMessages) corvane::core::leaveNotice("No Backup File exists.");
        return false;
    }
    showBusyText("Restoring backup.  Please wait...");
    closeAssociation();
    copyDatabaseFile(backup, F);
    const std::string history = currentHistoryFilePath();
    if (isRegularFile(history + kBackupSuffix)) copyDatabaseFile(history + kBackupSuffix, history);
    openAssociation(F, false, 0, false);
    hideBusyText();
    if (showMessages) corvane::core::leaveNotice("Association Restore Complete.");
    return true;
}

}  // namespace corvane::core
