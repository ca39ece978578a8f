/*
 * Checks opening and closing of an association against real files in a test folder. Tests change a
 * file through a handle of its own, open it through the program, and compare the session, the
 * recorded calls and notices, and sometimes the bytes left on disk. The fixture's listener records
 * the states the main window is told, RecordingExtension the databases handed to add-ins. Helpers
 * below the fixture damage a file through SQLite itself and take images of its folder, for the
 * tests that demand that nothing was written.
 */
#include "core/association.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/engine_settings.h"
#include "core/expack_extension.h"
#include "core/notices.h"
#include "core/tests/lifecycle_test_support.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"

namespace {

using corvane::Variant;
using namespace corvane::core;
namespace fs = std::filesystem;

// Records what it is handed; may hand back a database of its own.
class RecordingExtension : public IExPackExtension {
public:
    explicit RecordingExtension(std::vector<std::string>& log) : log_(log) {}
    void setWorkDatabase(std::shared_ptr<dao::Database>&, const std::string&) override {}
    void setLeagueDatabase(std::shared_ptr<dao::Database>& db, const std::string& name) override {
        // Only the file name is logged, so expectations do not depend on where the test folder
        // lies.
        log_.push_back(db ? "db:" + fs::path(name).filename().string() : "none");
        if (db && replacement) db = replacement;
        // Thrown after the entry is logged, so a test can see the call even when it fails.
        if (!db && failOnClose) throw corvane::Error(3000, "extension failed");
    }
    std::shared_ptr<dao::Database> replacement;
    bool failOnClose = false;

private:
    std::vector<std::string>& log_;
};

class AssociationTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        listener_ = std::make_shared<corvane::test::RecordingListener>();
        corvane::core::lifecycleHooks().mainWindow = listener_;
    }
    // Writes the World row through a separate handle, closed before returning. The session does
    // not see the change until the next open loads the row; each question mark in the assignments
    // takes its value from params.
    void setWorld(const std::string& assignments, const std::vector<Variant>& params = {}) {
        auto raw = dao::openDatabase(file_);
        raw->Execute("UPDATE World SET " + assignments, params);
        raw->Close();
    }
    std::shared_ptr<corvane::test::RecordingListener> listener_;
    // Outlives the extensions, which stay registered until the tear-down.
    std::vector<std::string> extLog_;
};

TEST_F(AssociationTest, OpenCloseReopenLeavesNoStaleCursorAndCallsTheKeepersInOrder) {
    std::vector<std::string> log;
    corvane::core::registerTableKeeper(std::make_shared<corvane::test::RecordingKeeper>("first", log));
    corvane::core::registerTableKeeper(std::make_shared<corvane::test::RecordingKeeper>("second", log));

    std::shared_ptr<dao::Recordset> before;
    // Nothing closes between the cycles, so the second and third open must close the association
    // themselves: cycle 0 logs two opens, cycles 1 and 2 log two closes and then two opens.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        log.clear();
        ASSERT_TRUE(open());
        // Opening while open closes first.
        EXPECT_EQ(log, cycle == 0 ? (std::vector<std::string>{"first.open", "second.open"})
                                  : (std::vector<std::string>{"first.close", "second.close", "first.open",
                                                              "second.open"}));
        auto player = corvane::core::persistentRecordset(kRsPlayer);
        ASSERT_TRUE(player);
        EXPECT_TRUE(player->isOpen());
        if (before) {
            // Holding the old recordset keeps its address in use, so a different pointer really
            // means a new object. The old one must also be closed, or a caller that kept it would
            // read through a stale cursor.
            EXPECT_NE(player, before);
            EXPECT_FALSE(before->isOpen());
        }
        player->Seek("=", Variant(3));
        ASSERT_FALSE(player->NoMatch());
        EXPECT_EQ(player->get("LastName"), "Last3");
        before = player;
        EXPECT_TRUE(world().isLoaded());
        EXPECT_EQ(world().getText(winWorldName), "Test League");
    }
    log.clear();
    // Held so that the old cache stays alive; the renewed one then cannot land on the same address
    // and pass for it.
    auto cache = corvane::core::session().assocCache;
    corvane::core::closeAssociation();
    // Keepers are closed in the order of registration, the same order as they are opened, not in
    // reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"first.close", "second.close"}));
    EXPECT_FALSE(before->isOpen());
    EXPECT_FALSE(corvane::core::persistentRecordset(kRsPlayer));
    EXPECT_FALSE(corvane::core::session().assocDb);
    EXPECT_NE(corvane::core::session().assocCache, cache);
    EXPECT_FALSE(world().isOpen());
    EXPECT_EQ(corvane::core::session().currentAssociationFile, file_);  // stays for maintenance

    // Closing again does nothing, not even a cache renewal.
    cache = corvane::core::session().assocCache;
    log.clear();
    // With no database open, closeAssociationFile returns before the hooks, the keepers and
    // createAssocCache, which is why the log stays empty and the cache pointer is unchanged.
    corvane::core::closeAssociation();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(corvane::core::session().assocCache, cache);
}

TEST_F(AssociationTest, OpeningLoadsTheWorldRowAndRefreshesTheSessionValues) {
    setWorld("RealPlayers = True, ReplayMode = True, RosterSize = 40");
    // The flag serves one open: it is set here and must be false afterwards, or a later open by
    // maintenance would count as one the user asked for.
    corvane::core::session().userOpenFlag = true;
    ASSERT_TRUE(open());
    EXPECT_EQ(listener_->states, std::vector<std::int32_t>{8});
    // The session keeps the opposite of the column: RealPlayers = True gives gFictionalPlayers =
    // false.
    EXPECT_FALSE(corvane::core::session().gFictionalPlayers);
    EXPECT_EQ(corvane::core::session().rosterSizeCopy, 40);
    EXPECT_FALSE(corvane::core::session().userOpenFlag);
    EXPECT_TRUE(world().isLoaded());
    // Kept relative to the home folder it lies in.
    EXPECT_EQ(corvane::core::getXMLValue("//LAST_ASSOCIATION", corvane::core::settings().userSettings).toText(),
              "kva/Test League.kva");
}

TEST_F(AssociationTest, AFiredUserKeepsNoTeam) {
    setWorld("HumanPlayerFired = True");
    // The hook does nothing here, so the team number left after the open does not come from it.
    corvane::core::lifecycleHooks().refreshHumanTeamGlobals = [](bool) {};
    // Each open asks for team 1 and must end with team 0. The second round shows that the user is
    // told again at every open, hence two notices in the count below.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(corvane::core::openAssociation(file_, false, 1, false));
        EXPECT_EQ(corvane::core::session().humanTeamID, 0);
    }
    int fired = 0;
    // Adds 1 for each notice that begins with the sentence; a notice that merely contains it
    // further on does not count.
    for (const auto& p : said()) fired += p.find("You have been fired.") == 0;
    EXPECT_EQ(fired, 2);
}

TEST_F(AssociationTest, ClosingDropsTheLoginAndHandsExtensionsAnEmptyDatabase) {
    auto& log = extLog_;
    auto ext = std::make_shared<RecordingExtension>(log);
    // The empty entry comes first to show that the open and the close skip it and still reach the
    // extension behind it.
    corvane::core::addInExtensions().registeredExtensions = {nullptr, ext};
    ASSERT_TRUE(corvane::core::openAssociation(file_, false, 2, false));
    EXPECT_EQ(corvane::core::session().humanTeamID, 2);
    // Set by hand, so that the 0 expected after the close proves a reset and not an untouched
    // default.
    corvane::core::session().userScoutID = 2;
    EXPECT_EQ(log, std::vector<std::string>{"db:Test League.kva"});
    ext->failOnClose = true;  // ignored on close
    corvane::core::closeAssociation();
    EXPECT_EQ(log, (std::vector<std::string>{"db:Test League.kva", "none"}));
    EXPECT_EQ(corvane::core::session().humanTeamID, 0);
    EXPECT_EQ(corvane::core::session().userScoutID, 0);
}

// The extension gets the database by reference and may put another in its place. The open must go
// on with that one, both for the World record and as the session's database.
TEST_F(AssociationTest, AnExtensionMaySubstituteTheDatabase) {
    auto& log = extLog_;
    auto ext = std::make_shared<RecordingExtension>(log);
    const std::string other = (folder_.path() / "kva" / "Other.kva").string();
    fs::copy_file(file_, other);
    {
        auto raw = dao::openDatabase(other);
        // The two files differ in the World name, so the name that is loaded tells which database
        // was read.
        raw->Execute("UPDATE World SET WorldName = 'Substituted'");
        raw->Close();
    }
    ext->replacement = dao::openDatabase(other);
    corvane::core::addInExtensions().registeredExtensions = {ext};
    ASSERT_TRUE(open());
    EXPECT_EQ(world().getText(winWorldName), "Substituted");
    EXPECT_EQ(corvane::core::session().assocDb, ext->replacement);
}

TEST_F(AssociationTest, AnOffSeasonLeftHalfDoneIsRecoveredOnlyWhenTheUserOpensIt) {
    setWorld("State = 100");
    ASSERT_TRUE(open());  // compaction, backup and restore open it this way
    EXPECT_EQ(scalar("SELECT State FROM World"), 100);
    // The second open differs from the first only in this flag: without it State stays 100, with
    // it the open stores 4 and tells the user.
    corvane::core::session().userOpenFlag = true;
    ASSERT_TRUE(open());
    EXPECT_EQ(scalar("SELECT State FROM World"), 4);
    EXPECT_EQ(said().back().find("This association appears to have been closed down improperly"), 0u);
    // A direct write: nobody is told.
    EXPECT_EQ(listener_->states, (std::vector<std::int32_t>{100, 100}));
}

TEST_F(AssociationTest, TheLoginCancelledDuringTheLoadClosesTheAssociation) {
    // Stands in for a user who cancels while the load is running. The database is already open by
    // then, so the open has to close it again, return false and leave the main window untold.
    corvane::core::lifecycleHooks().refreshHumanTeamGlobals = [](bool) { corvane::core::login().loginCancelled = true; };
    EXPECT_FALSE(open());
    EXPECT_FALSE(corvane::core::session().assocDb);
    EXPECT_TRUE(listener_->states.empty());
}

TEST_F(AssociationTest, AnOlderSchemaIsRefusedWithoutTheUpgrade) {
    {
        auto raw = dao::openDatabase(file_);
        // One below kSchemaVersion (374), so the file counts as older, and no upgrade hook is
        // installed yet.
        raw->Execute("UPDATE Version SET VersionNumber = 373");
        raw->Close();
    }
    EXPECT_FALSE(open());
    EXPECT_FALSE(corvane::core::session().assocDb);
    const auto refused = corvane::core::takeNotices();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].text.find(" was made by an older version of Corvane and cannot be opened."), std::string::npos);
    EXPECT_TRUE(refused[0].force);

    // The upgrade decides when it is there; its compaction request is run
    // before the open completes.
    int upgrades = 0;
    corvane::core::lifecycleHooks().upgradeLeagueFile = [&upgrades](corvane::core::Answerer&) {
        // Only the first call asks for a compaction; asking on each call would request another one
        // after every reopen.
        if (upgrades++ == 0) corvane::core::session().upgradeWantsCompaction = true;
        return true;
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(upgrades, 3);  // the first pass, the compaction's reopen, the second pass
    EXPECT_FALSE(corvane::core::session().upgradeWantsCompaction);
    EXPECT_EQ(said().front().find("In order to complete the upgrade process "), 0u);
}

// How a file that the program does not know was left: written in the
// rollback journal mode of an older program, in the write-ahead log mode of
// this one and closed, or in that mode with its last commit still in the log
// (the program killed).
enum class Left { Journal, LogClosed, LogHeld };

// The whole file as bytes, unchanged by any text conversion; a file that cannot be opened gives an
// empty string.
std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& file, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Changes the file below the database layer and leaves it as `left` says.
void damage(const std::string& file, const char* sql, Left left) {
    sqlite3* raw = nullptr;
    // A failed ASSERT leaves only this helper and not the test that called it; the test checks the
    // outcome for itself by looking for the log file.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    auto run = [&](const std::string& text) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    };
    if (left == Left::Journal) {
        // Leaving the write-ahead log mode copies the log into the file and removes it, so the
        // change ends up in the main file alone.
        run(std::string(sql) + "; PRAGMA journal_mode = DELETE;");
        sqlite3_close(raw);
        return;
    }
    // Without automatic checkpoints the commit made next stays in the log instead of moving into
    // the main file.
    run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    run(sql);
    // Taken while the log holds the change: a close would copy it in.
    const std::string main = bytesOf(file), log = bytesOf(file + "-wal");
    // Closing the last connection copies the log into the main file and deletes it, which is
    // already the state LogClosed asks for.
    sqlite3_close(raw);
    if (left == Left::LogClosed) return;
    // Puts back both images from before the close: a main file without the change and a log that
    // holds it, as a killed program leaves them.
    writeBytes(file, main);
    writeBytes(file + "-wal", log);
}

// Every file of the folder and its bytes.
std::map<std::string, std::string> folderOf(const fs::path& folder) {
    // Keyed by file name, because the order of a directory listing is unspecified and two images
    // must compare equal whatever that order was.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = bytesOf(e.path().string());
    return out;
}

// Runs ten kinds of damage in each of the three ways a file can be left, thirty refusals in all.
// Every refusal must give one notice that states the reason and names the file, and leave the
// folder byte for byte as it was. After each round a good file is listed under the same demand.
TEST_F(AssociationTest, FilesItDoesNotKnowAreRefusedBeforeAnythingIsWritten) {
    // Kept outside the kva folder, which is emptied before each case.
    const std::string pristine = (folder_.path() / "pristine.kva").string();
    fs::copy_file(file_, pristine);
    struct Case {
        const char* sql;
        const char* says;
    };
    const Case cases[] = {
        {"UPDATE Version SET VersionNumber = 999", "newer version"},
        {"UPDATE Version SET VersionNumber = 373", "older version"},
        {"DROP TABLE Version", "no version"},
        {"DROP TABLE World", "World table is missing"},
        {"DELETE FROM World", "World table holds no row"},
        // A season state no step of the program goes on from.
        {"UPDATE World SET State = -1", "season state -1"},
        {"UPDATE World SET State = 0", "season state 0"},
        {"UPDATE World SET State = 9", "season state 9"},
        {"UPDATE World SET State = 13", "season state 13"},
        {"UPDATE World SET State = 50", "season state 50"},
    };
    const fs::path kva = fs::path(file_).parent_path();
    for (const Left left : {Left::Journal, Left::LogClosed, Left::LogHeld}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sql) + ", left " + std::to_string(static_cast<int>(left)));
            // Removes a log left by the case before as well; beside a fresh copy of the same name
            // it would belong to another file's history.
            for (const auto& e : fs::directory_iterator(kva)) fs::remove(e.path());
            fs::copy_file(pristine, file_);
            damage(file_, c.sql, left);
            const auto before = folderOf(kva);
            // Confirms that the damage left the file as intended: a log is there only for LogHeld.
            // Without this check the case could pass without testing the log at all.
            ASSERT_EQ(before.count("Test League.kva-wal"), left == Left::LogHeld ? 1u : 0u);
            EXPECT_FALSE(open());
            EXPECT_FALSE(corvane::core::session().assocDb);
            std::vector<std::string> boxes;
            for (const auto& n : corvane::core::takeNotices()) boxes.push_back(n.text);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find("Test League.kva"), std::string::npos) << boxes[0];
            // A list of files says why, reading them the same way.
            EXPECT_NE(corvane::core::associationDefect(file_), "");
            const auto after = folderOf(kva);
            std::string names;
            for (const auto& [name, bytes] : after) names += " " + name;
            // Compared by count first, since an extra or missing file is then reported with the
            // names found.
            EXPECT_EQ(after.size(), before.size()) << names;
            // EXPECT_TRUE on the comparison keeps the binary contents of the files out of the
            // failure message.
            EXPECT_TRUE(after == before) << "the folder is left as it was:" << names;
        }
        // A file it knows is listed, and left as found too.
        for (const auto& e : fs::directory_iterator(kva)) fs::remove(e.path());
        fs::copy_file(pristine, file_);
        // With LogHeld this name is only in the log while the main file still has the old one.
        // Reading "Listed" below therefore shows that the log is taken into account, though
        // neither file may change.
        damage(file_, "UPDATE World SET WorldName = 'Listed'", left);
        const auto before = folderOf(kva);
        EXPECT_EQ(corvane::core::associationDefect(file_), "");
        std::string date;
        EXPECT_EQ(corvane::core::readAssociationHeader(file_, date), "Listed");
        EXPECT_TRUE(folderOf(kva) == before);
    }
}

// The counterpart of the refused states above: 9 is missing from this list, as are 0, 13 and 50,
// which the other test expects to be refused.
TEST_F(AssociationTest, EverySeasonStateTheProgramGoesOnFromOpens) {
    // Nothing the user must read even during unattended play.
    const auto previous = corvane::core::setNoticeShower([](const corvane::core::Notice& n) {
        // Notices without force are let through unexamined; a forced one fails the test with its
        // text.
        if (n.force) ADD_FAILURE() << n.text;
    });
    for (const int state : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 99, 100}) {
        SCOPED_TRACE(state);
        // Closed first, so that State is written to a file the session does not hold open.
        corvane::core::closeAssociation();
        setWorld("State = ?", {state});
        EXPECT_TRUE(open());
        EXPECT_TRUE(corvane::core::session().assocDb);
    }
    // The shower is shared by the whole program, so the one set here must not outlive the test.
    corvane::core::setNoticeShower(previous);
}

TEST_F(AssociationTest, TheEngineSettingsAnAssociationNamesComeOnlyFromTheXmlFolderOrBesideIt) {
    // The kva folder holds the association file, so this copy lies beside it; the next one lies a
    // level higher, in neither of the folders that are searched.
    const fs::path beside = folder_.path() / "kva" / "mine.xml";
    const fs::path outside = folder_.path() / "elsewhere.xml";
    fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml", beside);
    fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml", outside);
    const std::string standard = "";
    struct Case {
        std::string xmlFile;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", standard},
        {"C:\\Game\\XML\\CORVANE.XML", standard},
        {"/opt/game/xml/corvane.xml", standard},
        {"corvane.xml", standard},
        {"C:\\Game\\xml\\mine.xml", beside.string()},  // only the name counts
        {"mine.xml", beside.string()},
        {outside.string(), standard},  // a file outside both folders is never read
        {"..\\elsewhere.xml", standard},
        {"missing.xml", standard},
    };
    // Directories are dropped from the name before the search. "C:\Game\xml\mine.xml" becomes
    // mine.xml and is found beside the association; "..\elsewhere.xml" becomes elsewhere.xml and
    // is found nowhere, although following it as a path from the kva folder would reach the copy.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xmlFile);
        EXPECT_EQ(corvane::core::associationEngineSettingsPath(c.xmlFile, file_), c.expected);
    }
    // The same rule through a full open: a path from another machine still finds mine.xml beside
    // the association.
    setWorld("XMLFile = ?", {"D:\\old machine\\mine.xml"});
    ASSERT_TRUE(open());
    EXPECT_EQ(corvane::core::settings().engineSettingsFile, beside.string());
    // The association before this one used mine.xml. Opening again must replace it with the
    // standard file, not keep the previous choice.
    setWorld("XMLFile = ?", {outside.string()});
    ASSERT_TRUE(open());
    EXPECT_EQ(corvane::core::settings().engineSettingsFile,
              (fs::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml").string());
}

TEST_F(AssociationTest, TheSharedPasswordIsASettingOfTheDatabaseLayer) {
    const std::string before = dao::databasePassword();
    EXPECT_EQ(corvane::core::sharedConnectString(), "MS Access;PWD=" + before);
    dao::setDatabasePassword("another");
    EXPECT_EQ(corvane::core::sharedConnectString(), "MS Access;PWD=another");
    // An EXPECT, so that a failed open still reaches the next line; the password belongs to the
    // whole process, and later tests would otherwise run with the changed one.
    EXPECT_TRUE(open());
    dao::setDatabasePassword(before);
}

TEST_F(AssociationTest, TheHeaderOfAFileIsReadWithoutOpeningIt) {
    std::string date = "unchanged";
    EXPECT_EQ(corvane::core::readAssociationHeader(file_, date), "Test League");
    EXPECT_NE(date, "unchanged");
    EXPECT_NE(date.find("06"), std::string::npos);
    EXPECT_FALSE(corvane::core::session().assocDb);

    {
        auto raw = dao::openDatabase(file_);
        raw->Execute("DELETE FROM World");
        raw->Close();
    }
    // Set back to the marker because the first read replaced it; only then does the unchanged text
    // prove that a World without a row leaves dateText alone.
    date = "unchanged";
    EXPECT_EQ(corvane::core::readAssociationHeader(file_, date), "");
    EXPECT_EQ(date, "unchanged");
}

TEST_F(AssociationTest, StatementsRunOnTheClosedFileAndTablesAreFoundIgnoringCase) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(corvane::core::tableExists("PlayerTeamHistories", db()));
    EXPECT_TRUE(corvane::core::tableExists("playerteamhistory", db()));
    EXPECT_TRUE(corvane::core::tableExists("WORLD", db()));
    EXPECT_FALSE(corvane::core::tableExists("RostersAndSalsByTeam", db()));  // a stored query, not a table
    corvane::core::closeAssociation();
    // Works after the close because currentAssociationFile stays set; the value is then read back
    // from the file, not through the session.
    corvane::core::executeOnAssociationFile("UPDATE World SET GUID_UPLOAD_TOKEN = 'T-1'");
    EXPECT_EQ(scalarOnFile(file_, "SELECT GUID_UPLOAD_TOKEN FROM World"), "T-1");
}

}  // namespace
