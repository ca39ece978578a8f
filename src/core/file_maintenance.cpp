#include "core/file_maintenance.h"

#include <exception>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/db_files.h"
#include "core/globals.h"
#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/app_title.h"
#include "core/paths.h"
#include "core/work_db.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"

namespace modGlobals {

using corvane::core::LifecycleHooks;

namespace {

constexpr const char* kTempBackupSuffix = "_tempBackup";
constexpr const char* kCompactSuffix = "_compact";
constexpr const char* kLeftoverSuffix = "2";
constexpr const char* kBackupSuffix = ".backup";
constexpr const char* kSlotBackupSuffix = ".backup_";
constexpr const char* kProfileFile = "\\profile.txt";
constexpr std::int32_t kBackupSlots = 2;

LifecycleHooks& hooks() { return lifecycleHooks(); }

void statusText(const std::string& text) {
    if (auto& f = hooks().setStatusText) f(text, false);
}

void ignoringErrors(void (*step)(const std::string&), const std::string& path) {
    try {
        step(path);
    } catch (const std::exception&) {
    }
}

void deleteQuietly(const std::string& path) {
    ignoringErrors([](const std::string& p) { deleteDatabaseFile(p); }, path);
}


void warnCompactionFailed(const std::exception& e) {
    const std::string title = modUI::appTitle();
    corvane::core::leaveNotice("Warning! " + title + "  was unable to compress your association database.  " + title +
                               "  has auto-restored a backup made just prior to the compression attempt.  This "
                               "problem could be due to a number of reasons such as insufficient disk space, or a "
                               "badly fragmented hard disk.  Detailed Error Desc:" +
                               e.what());
}

bool fileExists(const std::string& path) { return isRegularFile(path); }

// After a failed reopen the file may still be held open.
void closeQuietly() {
    auto& db = g().assocDb;
    try {
        closeAssociation();
    } catch (const std::exception&) {
    }
    if (db) {
        try {
            db->Close();
        } catch (const std::exception&) {
        }
        db.reset();
    }
}

}  // namespace

void changeDatabasePassword(const std::string& path, const std::string& oldPassword,
                            const std::string& /*newPassword*/) {
    dao::OpenOptions o;
    o.exclusive = true;
    o.connect = ";pwd=" + oldPassword;
    auto db = dao::openDatabase(path, o);
    db->Close();
}

bool compactAssociation(bool showBusyMessage, bool skipReopen, CompactMode mode, Compaction compact) {
    auto& G = g();
    if (G.fastSimulationMode && mode == CompactMode::Normal) return false;
    const std::string F = G.currentAssociationFile;
    const std::string tempBackup = F + kTempBackupSuffix;
    const std::string compacted = F + kCompactSuffix;

    if (showBusyMessage) showBusyText("Compacting Database.  This could take a few moments, please wait...");
    setWaitCursor(true);
    // Reopened, it is the same association; left closed, it has ended.
    if (skipReopen) {
        closeAssociation();
    } else {
        closeAssociationFile();
    }
    deleteQuietly(F + kLeftoverSuffix);
    changeDatabasePassword(F, dao::databasePassword(), "");
    statusText("Backing up association...");
    copyDatabaseFile(F, tempBackup);

    // From here on F is replaced only by a complete file in one atomic step,
    // so it is whole whenever the program ends; the safety copy stands in
    // for any other failure.
    bool recovered = false;
    auto recover = [&](const std::exception& e) {
        if (showBusyMessage) hideBusyText();
        copyDatabaseFile(tempBackup, F);
        recovered = true;
        warnCompactionFailed(e);
    };
    try {
        statusText("Compacting Data...");
        compact(F, compacted);
        moveDatabaseFile(compacted, F);
    } catch (const std::exception& e) {
        deleteQuietly(compacted);
        recover(e);
    }
    for (;;) {
        try {
            changeDatabasePassword(F, "", dao::databasePassword());
            // The safety copy goes only after the reopen, so that a failed
            // reopen still finds it.
            if (!skipReopen) openAssociation(F, false, 0, false);
            if (fileExists(tempBackup)) deleteDatabaseFile(tempBackup);
            break;
        } catch (const std::exception& e) {
            closeQuietly();
            if (recovered) {
                // F already is the safety copy again.
                deleteQuietly(tempBackup);
                throw;
            }
            recover(e);
        }
    }

    deleteQuietly(compacted);
    ignoringErrors([](const std::string& p) { corvane::os::deleteFile(p); }, homePath(kProfileFile));
    try {
        rebuildWorkDatabase();
    } catch (const std::exception&) {
    }
    setWaitCursor(false);
    if (showBusyMessage) hideBusyText();
    return !skipReopen;
}

std::string nextBackupSuffix() {
    auto& G = g();
    G.backupSlot = G.backupSlot % kBackupSlots + 1;
    return G.unattendedAutoPlay ? kSlotBackupSuffix + std::to_string(G.backupSlot) : std::string(kBackupSuffix);
}

void backupAssociation(bool showDoneMessage, bool force) {
    auto& G = g();
    if (InIDE() && !force) return;
    const std::string F = G.currentAssociationFile;
    const std::string suffix = nextBackupSuffix();
    closeAssociationFile();
    showBusyText("Backing up association.  Please wait...");
    copyDatabaseFile(F, F + suffix);
    const std::string current = currentHistoryFilePath();
    if (fileExists(current)) copyDatabaseFile(current, current + suffix);
    const std::string base = historyBasePath(F);
    for (std::int32_t n = 1; n <= kMaxHistoryFiles; ++n) {
        const std::string numbered = base + "_" + std::to_string(n);
        if (!fileExists(numbered)) break;
        copyDatabaseFile(numbered, numbered + suffix);
    }
    openAssociation(F, false, 0, false);
    hideBusyText();
    G.databaseReopened = true;
    if (showDoneMessage) {
        corvane::core::leaveNotice("Association Backup Complete.  You may restore to this backup by pressing CTRL-F10");
    }
}

std::string restoreBackupQuestion() {
    const std::string backup = g().currentAssociationFile + kBackupSuffix;
    if (!fileExists(backup)) return {};
    return "Are you sure you want to RESTORE THE LAST BACKUP COPY you made?<BR><BR>This association backup file was "
           "created " +
           corvane::os::fileModifiedTime(backup).isoText();
}

bool restoreAssociationBackup(bool showMessages) {
    const std::string F = g().currentAssociationFile;
    const std::string backup = F + kBackupSuffix;
    if (!fileExists(backup)) {
        if (showMessages) corvane::core::leaveNotice("No Backup File exists.");
        return false;
    }
    showBusyText("Restoring backup.  Please wait...");
    closeAssociation();
    copyDatabaseFile(backup, F);
    const std::string history = currentHistoryFilePath();
    if (fileExists(history + kBackupSuffix)) copyDatabaseFile(history + kBackupSuffix, history);
    openAssociation(F, false, 0, false);
    hideBusyText();
    if (showMessages) corvane::core::leaveNotice("Association Restore Complete.");
    return true;
}

}  // namespace modGlobals
