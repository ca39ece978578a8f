#include "core/file_compaction.h"

#include <exception>

#include "core/app_title.h"
#include "core/association_close.h"
#include "core/db_files.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/work_db.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace corvane::core {

using corvane::core::LifecycleHooks;

namespace {

constexpr const char* kTempBackupSuffix = "_tempBackup";
constexpr const char* kCompactSuffix = "_compact";
constexpr const char* kLeftoverSuffix = "2";
constexpr const char* kProfileFile = "\\profile.txt";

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
    const std::string title = appTitle();
    corvane::core::leaveNotice("Warning! " + title + "  was unable to compress your association database.  " + title +
                               "  has auto-restored a backup made just prior to the compression attempt.  This "
                               "problem could be due to a number of reasons such as insufficient disk space, or a "
                               "badly fragmented hard disk.  Detailed Error Desc:" +
                               e.what());
}

bool fileExists(const std::string& path) { return isRegularFile(path); }

// After a failed reopen the file may still be held open.
void closeQuietly() {
    auto& db = corvane::core::session().assocDb;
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

bool compactAssociationFile(bool showBusyMessage, bool skipReopen, CompactMode mode, const AssociationReopen& reopen,
                            Compaction compact) {
    if (corvane::core::simulation().fastSimulationMode && mode == CompactMode::Normal) return false;
    const std::string F = corvane::core::session().currentAssociationFile;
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
    // The file is copied and replaced whole: no connection may hold it open.
    CORVANE_ASSERT(!F.empty() && !corvane::core::session().assocDb, "compacting '" + F + "' with the association open");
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
            if (!skipReopen) reopen(F);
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

}  // namespace corvane::core
