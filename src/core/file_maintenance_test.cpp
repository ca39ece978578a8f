/*
 * Exercises compaction, backup and restore on association files in a test folder, and checks the
 * data, the files left on disk and the notices shown. The first fixture opens the association
 * before each test; failures come from a compaction function that throws or an upgrade hook that
 * fails the reopen. The second fixture leaves the opening to a forked child, kills it after
 * growing delays and then opens the file in the parent to count what is there.
 */
#include "core/file_maintenance.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/clock.h"
#include "core/association_state.h"
#include "core/history_files.h"
#include "core/tests/lifecycle_test_support.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
namespace fs = std::filesystem;

class FileMaintenanceTest : public corvane::test::LifecycleTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on an open
    // association.
    void SetUp() override {
        LifecycleTest::SetUp();
        ASSERT_TRUE(open());
    }

    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the next line runs. An existing file is overwritten.
    static void touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every file of the association folder is the association file or one
    // of its journals: nothing temporary is left.
    void expectNoTemporaryFiles() {
        const std::string name = fs::path(file_).filename().string();
        for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path())) {
            const std::string f = e.path().filename().string();
            EXPECT_TRUE(f == name || f == name + "-wal" || f == name + "-shm") << f;
        }
    }
    int promptsContaining(const std::string& part) const {
        int n = 0;
        // The comparison adds 1 for each notice that contains the part, however often the part
        // occurs within it.
        for (const auto& p : said()) n += p.find(part) != std::string::npos;
        return n;
    }
    std::string worldName() { return scalar("SELECT WorldName FROM World").toText(); }
};

TEST_F(FileMaintenanceTest, CompactionKeepsTheDataAndLeavesNoTemporaryFile) {
    // Two leftovers that a compaction removes: the file with "2" appended goes before the copying
    // starts, profile.txt after the reopen.
    touch(file_ + "2");
    touch(folder_.path() / "profile.txt");
    // Six of the 12 seeded games remain, so the count after the reopen shows that the change was
    // carried into the compacted file.
    db().Execute("DELETE FROM Games WHERE GamesID > 6");
    EXPECT_TRUE(corvane::core::compactAssociation(true, false));  // reopened
    ASSERT_TRUE(corvane::core::session().assocDb);
    EXPECT_TRUE(corvane::core::worldInfo().isLoaded());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games"), 6);
    EXPECT_EQ(worldName(), "Test League");
    EXPECT_FALSE(fs::exists(folder_.path() / "profile.txt"));
    EXPECT_TRUE(corvane::core::session().workDb);  // rebuilt
    expectNoTemporaryFiles();
    EXPECT_EQ(promptsContaining("unable to compress"), 0);
}

TEST_F(FileMaintenanceTest, FastModeSkipsCompactionAndSkipReopenLeavesTheFileClosed) {
    corvane::core::simulation().fastSimulationMode = true;
    // Finding the same handle afterwards shows that the call returned before closing anything.
    const auto db0 = corvane::core::session().assocDb;
    EXPECT_FALSE(corvane::core::compactAssociation(true, false));
    EXPECT_EQ(corvane::core::session().assocDb, db0);  // untouched, still open

    corvane::core::simulation().fastSimulationMode = false;
    // False for another reason than above: the compaction runs in full, and the result is false
    // because nothing was reopened.
    EXPECT_FALSE(corvane::core::compactAssociation(false, true));
    EXPECT_FALSE(corvane::core::session().assocDb);
    EXPECT_EQ(scalarOnFile(file_, "SELECT COUNT(*) FROM Games"), 12);
    expectNoTemporaryFiles();
}

TEST_F(FileMaintenanceTest, AFailedCompactionPutsTheSafetyCopyBack) {
    // Without captures the lambda converts to the plain function pointer that Compaction is. It
    // writes to the separate compacted file, so the association file is not touched before the
    // error.
    const auto diskFull = [](const std::string&, const std::string& dst) {
        // Half a file, then the disk is full.
        std::ofstream(dst) << "SQLite format 3 and then nothing";
        throw corvane::Error(61, "Disk full");
    };
    corvane::core::compactAssociation(true, false, corvane::core::CompactMode::Normal, diskFull);
    ASSERT_TRUE(corvane::core::session().assocDb);
    EXPECT_TRUE(corvane::core::worldInfo().isLoaded());
    // All 12 games are back, and the open handle shows that the reopen still took place after the
    // recovery.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games"), 12);
    EXPECT_EQ(promptsContaining("  has auto-restored a backup made just prior to the compression attempt."), 1);
    EXPECT_EQ(promptsContaining("Detailed Error Desc:Disk full"), 1);
    expectNoTemporaryFiles();
}

TEST_F(FileMaintenanceTest, AFailedReopenStillFindsTheSafetyCopy) {
    // Counts the reopens. The first one throws, which puts the safety copy back and warns the
    // user; the loop in compactAssociationFile then tries again and succeeds, hence 2.
    int opens = 0;
    corvane::core::lifecycleHooks().upgradeLeagueFile = [&opens](corvane::core::Answerer&) {
        if (opens++ == 0) throw corvane::Error(3000, "reopen failed");
        return true;
    };
    corvane::core::compactAssociation(false, false);
    EXPECT_EQ(opens, 2);
    ASSERT_TRUE(corvane::core::session().assocDb);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games"), 12);
    EXPECT_EQ(promptsContaining("Detailed Error Desc:reopen failed"), 1);
    expectNoTemporaryFiles();

    // A second failure after the recovery reaches the caller.
    corvane::core::lifecycleHooks().upgradeLeagueFile = [](corvane::core::Answerer&) -> bool { throw corvane::Error(3000, "still failing"); };
    // Now both attempts fail: the first leads to the recovery, the second deletes the safety copy
    // and rethrows. The association is left closed, so the games are counted on the file itself.
    EXPECT_THROW(corvane::core::compactAssociation(false, false), corvane::Error);
    EXPECT_EQ(scalarOnFile(file_, "SELECT COUNT(*) FROM Games"), 12);
    expectNoTemporaryFiles();
}

TEST_F(FileMaintenanceTest, TheAssociationsStateLastsThroughMaintenanceUntilItEnds) {
    struct Orders {
        int pinch = 0;
    };
    auto& G = corvane::core::session();
    // The state is kept by type, so a struct local to this test serves as well as one of the
    // program's own.
    corvane::core::perAssociation<Orders>().pinch = 7;
    G.tendencyReviewDue = {false, true};
    G.computerControlOverride[3] = true;
    // A backup and a compaction reopen the same association.
    corvane::core::backupAssociation(false, false);
    corvane::core::compactAssociation(false, false);
    ASSERT_TRUE(G.assocDb);
    EXPECT_EQ(corvane::core::perAssociation<Orders>().pinch, 7);
    EXPECT_EQ(G.tendencyReviewDue.size(), 2u);

    // Ended, it leaves nothing to the next one.
    corvane::core::closeAssociation();
    EXPECT_EQ(corvane::core::perAssociation<Orders>().pinch, 0);
    EXPECT_TRUE(G.tendencyReviewDue.empty());
    EXPECT_FALSE(G.computerControlOverride[3]);
    // A compaction that leaves it closed ends it too.
    ASSERT_TRUE(open());
    corvane::core::perAssociation<Orders>().pinch = 8;
    corvane::core::compactAssociation(false, true);
    EXPECT_EQ(corvane::core::perAssociation<Orders>().pinch, 0);
    // And the program-wide values take it with them.
    corvane::core::perAssociation<Orders>().pinch = 9;
    corvane::core::resetGlobals();
    EXPECT_EQ(corvane::core::perAssociation<Orders>().pinch, 0);
}

TEST_F(FileMaintenanceTest, UnattendedBackupsAlternateBetweenTwoSlots) {
    corvane::core::simulation().unattendedAutoPlay = true;
    for (const char* name : {"One", "Two", "Three"}) {
        db().Execute("UPDATE World SET WorldName = ?", {name});
        corvane::core::backupAssociation(false, false);
        ASSERT_TRUE(corvane::core::session().assocDb);
        EXPECT_TRUE(corvane::core::session().databaseReopened);
        // Cleared by hand so that the next round proves again that the backup sets it.
        corvane::core::session().databaseReopened = false;
    }
    // The three backups go to slots 1, 2 and 1, so "Three" has replaced "One" while slot 2 still
    // holds "Two".
    EXPECT_EQ(scalarOnFile(file_ + ".backup_1", "SELECT WorldName FROM World"), "Three");
    EXPECT_EQ(scalarOnFile(file_ + ".backup_2", "SELECT WorldName FROM World"), "Two");
    EXPECT_FALSE(fs::exists(file_ + ".backup"));

    corvane::core::simulation().unattendedAutoPlay = false;
    for (const char* name : {"Four", "Five"}) {
        db().Execute("UPDATE World SET WorldName = ?", {name});
        corvane::core::backupAssociation(true, false);
    }
    // Attended backups share one file, so "Five" overwrites "Four".
    EXPECT_EQ(scalarOnFile(file_ + ".backup", "SELECT WorldName FROM World"), "Five");
    EXPECT_FALSE(fs::exists(file_ + ".backup_3"));
    EXPECT_EQ(promptsContaining("Association Backup Complete.  You may restore to this backup by pressing CTRL-F10"), 2);
}

TEST_F(FileMaintenanceTest, BackupCopiesTheNumberedHistoryFiles) {
    // The association file is "Test League.kva": only the extension changes.
    const std::string base = (folder_.path() / "kva" / "Test League.kvx").string();
    touch(base, "base");
    touch(base + "_1", "one");
    touch(base + "_2", "two");
    // With no _3, the copying stops before it gets here.
    touch(base + "_4", "after a gap");
    corvane::core::backupAssociation(false, false);
    EXPECT_EQ(read(base + "_2.backup"), "two");
    EXPECT_EQ(read(base + "_1.backup"), "one");
    // The file without a number is not copied: the loop starts at _1, and the current history file
    // has a different path.
    EXPECT_FALSE(fs::exists(base + ".backup"));
    EXPECT_FALSE(fs::exists(base + "_4.backup"));
}

TEST_F(FileMaintenanceTest, DevelopmentModeBacksUpOnlyWhenForced) {
    corvane::core::process().forcedDevelopmentMode = true;
    // Returns before the association is closed or a file is copied.
    corvane::core::backupAssociation(false, false);
    EXPECT_FALSE(fs::exists(file_ + ".backup"));
    corvane::core::backupAssociation(false, true);
    EXPECT_TRUE(fs::exists(file_ + ".backup"));
}

// The page asks first, naming when the backup was made; the restore itself
// asks nothing.
TEST_F(FileMaintenanceTest, RestorePutsTheUsersBackupBackAfterAsking) {
    EXPECT_FALSE(corvane::core::backupCreatedTime());
    EXPECT_FALSE(corvane::core::restoreAssociationBackup(false));
    EXPECT_EQ(promptsContaining("No Backup File exists."), 0);
    EXPECT_FALSE(corvane::core::restoreAssociationBackup(true));
    EXPECT_EQ(promptsContaining("No Backup File exists."), 1);
    // The refused restores looked for the backup first and so never closed the association.
    ASSERT_TRUE(corvane::core::session().assocDb);

    const std::string history = corvane::core::currentHistoryFilePath();
    touch(history, "history then");
    corvane::core::backupAssociation(false, false);
    // The history file and the database both change after the backup, so the checks below show
    // that the restore brings back both.
    touch(history, "history now");
    db().Execute("UPDATE World SET WorldName = 'Changed since'");

    EXPECT_EQ(corvane::core::backupCreatedTime(), corvane::os::fileModifiedTime(file_ + ".backup").isoText());
    EXPECT_EQ(worldName(), "Changed since");
    EXPECT_TRUE(corvane::core::restoreAssociationBackup(true));
    ASSERT_TRUE(corvane::core::session().assocDb);
    EXPECT_EQ(worldName(), "Test League");
    EXPECT_EQ(read(history), "history then");
    EXPECT_EQ(promptsContaining("Are you sure"), 0);
    EXPECT_EQ(promptsContaining("Association Restore Complete."), 1);
}

// A program killed at any moment of a compaction leaves an association that
// opens with all its data.
class CompactionKillTest : public corvane::test::LifecycleTest {
protected:
    // Together 2000 * 4096 = 8192000 bytes of logs, the sum expectComplete asks for; the bulk
    // gives a compaction enough work for a kill to land in the middle of it.
    static constexpr int kLogs = 2000;
    static constexpr int kLogBytes = 4096;

    void seed(dao::Database& db) override {
        LifecycleTest::seed(db);
        // One transaction for all rows, which spares a commit for each of the 2000 inserts.
        db.BeginTrans();
        for (int i = 1; i <= kLogs; ++i) {
            // Each log is filled with one byte value that differs from its neighbours': row 250
            // holds 250, row 251 holds 0 and row 252 holds 1.
            corvane::Bytes log(kLogBytes, static_cast<std::uint8_t>(i % 251));
            db.Execute("INSERT INTO PlayByPlay (GamesID, PlayLevel, RealSize, CompressedLog, CompressedSize) VALUES "
                       "(?, 2, ?, ?, ?)",
                       {i, kLogBytes, log, kLogBytes});
        }
        db.CommitTrans();
    }

    // Closes the association again at the end, because the next round may not fork with it open.
    void expectComplete() {
        ASSERT_TRUE(open());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayByPlay"), kLogs);
        EXPECT_EQ(scalar("SELECT SUM(LENGTH(CompressedLog)) FROM PlayByPlay"), kLogs * kLogBytes);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Games"), 12);
        EXPECT_EQ(scalar("SELECT WorldName FROM World"), "Test League");
        corvane::core::closeAssociation();
    }
};

TEST_F(CompactionKillTest, SigkillDuringCompactionLosesNothing) {
    // One compaction of this file takes a few hundred milliseconds: the
    // kills are spread over the open, the first compaction (copies,
    // compaction, replacement, reopen) and into the second.
    constexpr int kRounds = 12;
    constexpr int kFirstKillMs = 15;
    constexpr int kKillStepMs = 50;
    // The file is not seeded anew between rounds, so each child starts from what the previous kill
    // and the check after it left on disk.
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // No handle may cross the fork.
        auto& G = corvane::core::session();
        // Closing the association does not settle the work database, so it is closed separately
        // here.
        if (G.workDb) {
            G.workDb->Close();
            G.workDb.reset();
        }
        ASSERT_FALSE(G.assocDb);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit, which runs no destructors or exit handlers;
        // otherwise it would go on as a second test run and tear down the fixture the parent still
        // uses. The catch-all also takes a FatalExit, which derives from no standard exception.
        if (child == 0) {
            try {
                if (!corvane::core::openAssociation(file_, false, 0, false)) _exit(2);
                for (;;) corvane::core::compactAssociation(false, false);
            } catch (...) {
            }
            _exit(3);
        }
        // The delays run from 15 ms in round 0 to 15 + 11 * 50 = 565 ms in round 11.
        std::this_thread::sleep_for(std::chrono::milliseconds(kFirstKillMs + round * kKillStepMs));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end matters before the check: by then the system has closed its
        // files and dropped its locks.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself was not interrupted, so the round would prove nothing.
        // Status 2 means that the open was refused, 3 that an exception came out.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
        expectComplete();
    }
}

}  // namespace
