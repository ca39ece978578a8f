/*
 * Checks the GUID generator, the life of the work database file and the temporary tables, using
 * real databases in a temporary home folder. WorkDbTest prepares the globals and that folder;
 * WorkTableTest builds on it, opens the work database and then puts a RecordingDatabase in its
 * place in the session. The table tests can therefore compare the exact SQL that a
 * CWorkTableWrapper sends while the statements still run on the real database. Fatal paths are
 * seen as a thrown FatalExit, with MessageLog giving the text of the message box.
 */
#include "core/work_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "core/app_title.h"
#include "core/expack_extension.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/tests/shown_test_support.h"
#include "core/tests/test_association.h"
#include "platform/dao/dao.h"
#include "platform/os/file_lock.h"

namespace {

namespace fs = std::filesystem;
using corvane::Variant;
using corvane::core::CGUIDGen;
using corvane::core::CWorkTableWrapper;
using corvane::core::FatalExit;
using corvane::test::TempFolder;

// Forwards to a real database and records the statements it is given; a test
// may make the next Execute fail.
class RecordingDatabase : public dao::Database {
public:
    // Shares ownership of the wrapped database, which therefore lives at least as long as the
    // recorder.
    explicit RecordingDatabase(dao::DatabasePtr inner) : inner_(std::move(inner)) {}

    const std::string& Name() const override { return inner_->Name(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void Close() override { inner_->Close(); }
    dao::RecordsetPtr OpenRecordset(std::string_view source, int type, int options,
                                    const std::vector<Variant>& params) override {
        // Noted before the call, so a source that the database refuses is on the list too.
        opened.emplace_back(source);
        return inner_->OpenRecordset(source, type, options, params);
    }
    void Execute(std::string_view sql, const std::vector<Variant>& params) override {
        // Recorded before anything can throw, so a failed statement counts as well. The test of
        // taken table names needs this to see three CREATE TABLE statements for two tables.
        executed.emplace_back(sql);
        if (failNextExecute) {
            // The callback is taken out and the member cleared before the call, because the
            // callback may throw: it fires once, and a retry of the statement goes through. The
            // explicit null is needed since a moved-from std::function has an unspecified state.
            // If the callback returns normally, the statement still runs.
            auto fail = std::move(failNextExecute);
            failNextExecute = nullptr;
            fail();
        }
        inner_->Execute(sql, params);
    }
    std::int64_t RecordsAffected() const override { return inner_->RecordsAffected(); }
    void BeginTrans() override { inner_->BeginTrans(); }
    void CommitTrans() override { inner_->CommitTrans(); }
    void Rollback() override { inner_->Rollback(); }
    int transactionDepth() const override { return inner_->transactionDepth(); }
    std::vector<std::string> tableNames() override { return inner_->tableNames(); }
    bool tableExists(std::string_view name) override { return inner_->tableExists(name); }
    dao::TableDef tableDef(std::string_view name) override { return inner_->tableDef(name); }
    void refreshTableDefs() override { inner_->refreshTableDefs(); }
    std::shared_ptr<dao::QueryDef> queryDef(std::string_view name) override { return inner_->queryDef(name); }

    // Statements that begin with the prefix.
    std::vector<std::string> executedStarting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& s : executed) {
            // With start position 0, rfind can match at the first character only, so this tests
            // for a prefix and does not search the whole statement.
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        }
        return out;
    }

    std::vector<std::string> executed;
    std::vector<std::string> opened;
    // Empty means that nothing fails. Once set, it is used up by the very next Execute whatever
    // its SQL, so a test sets it directly before the statement that is to fail.
    std::function<void()> failNextExecute;

private:
    dao::DatabasePtr inner_;
};

// Records message boxes instead of showing them.
struct MessageLog {
    corvane::core::testing::ShownRecorder boxes;
};

// Sorted, so that a test can compare with a fixed list whatever order the table definition gives.
std::vector<std::string> indexNames(dao::Database& db, const std::string& table) {
    std::vector<std::string> names;
    for (const auto& ix : db.tableDef(table).indexes) names.push_back(ix.name);
    std::sort(names.begin(), names.end());
    return names;
}

// A directory iterator has no specified order, so the names are sorted before they are compared.
// Names only, without the folder; subfolders would be listed as well.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test fresh globals and a home folder of its own, so files left by one test cannot
// show up in the listings of another.
class WorkDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        // Set after the reset, so that the reset cannot undo it; buildWorkDatabase puts its file
        // here.
        corvane::core::process().homeFolder = folder.path().string();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the database is closed
        // while its folder still exists.
        corvane::core::closeWorkDatabase();
        corvane::core::resetGlobals();
    }
    TempFolder folder;
};

// ------------------------------------------------------------------- GUIDs

TEST(CGUIDGenTest, RegistryFormWithTheGivenCharactersRemoved) {
    struct Case {
        std::string remove;
        std::regex form;
    };
    // In the two hyphenated forms the fixed 4 and the [89AB] are the version and variant digits of
    // a random (version 4) GUID. The form without hyphens checks only the length and the
    // upper-case hex digits. The last case removes nothing and so expects the braces too.
    const Case cases[] = {
        {"{}-", std::regex("[0-9A-F]{32}")},
        {"{}", std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")},
        {"", std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}")},
    };
    for (const auto& c : cases) {
        std::string guid = CGUIDGen::CreateGUID(c.remove);
        EXPECT_TRUE(std::regex_match(guid, c.form)) << "remove \"" << c.remove << "\": " << guid;
    }
    std::string withHyphens = CGUIDGen::CreateGUID("{}");
    // 38 characters less the two braces. An ASSERT, because the loop below indexes into the text
    // and must not run on a shorter one.
    ASSERT_EQ(withHyphens.size(), 36u);
    // The positions count from 1, hence the - 1: eight digits put the first hyphen at 9, and
    // groups of four put the others at 14, 19 and 24.
    for (size_t pos : {9u, 14u, 19u, 24u}) EXPECT_EQ(withHyphens[pos - 1], '-') << pos;
}

TEST(CGUIDGenTest, EveryCallGivesANewGuid) {
    std::set<std::string> seen;
    // The set drops duplicates, so a single repeated GUID would leave fewer than 1000 entries.
    for (int i = 0; i < 1000; ++i) seen.insert(CGUIDGen::CreateGUID(""));
    EXPECT_EQ(seen.size(), 1000u);
}

// ---------------------------------------------------------- work database

TEST_F(WorkDbTest, BuildsOnceInTheHomeFolderUnderAGuidName) {
    ASSERT_TRUE(corvane::core::buildWorkDatabase());
    auto& gl = corvane::core::session();
    ASSERT_TRUE(gl.workDb);
    fs::path path(gl.workDbPath);
    EXPECT_EQ(path.parent_path(), folder.path());
    // The 32 digits are the GUID form without braces and hyphens; the clean-up finds its files by
    // this extension.
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex("[0-9A-F]{32}\\.tm~")));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(gl.workDb->Name(), gl.workDbPath);

    auto before = filesIn(folder.path());
    // Holding the pointer keeps the first database alive, so a new one could not turn up at the
    // same address and pass for it.
    auto db = gl.workDb;
    EXPECT_TRUE(corvane::core::buildWorkDatabase());
    EXPECT_EQ(gl.workDb, db);
    // An equal listing shows that the second call created no file, not even a temporary one that
    // stayed behind.
    EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(WorkDbTest, RebuildUsesANewFileAndTheShutdownCleanUpRemovesTheOldOne) {
    ASSERT_TRUE(corvane::core::buildWorkDatabase());
    // Copied out of the session, because the rebuild replaces the path there.
    const fs::path first = corvane::core::session().workDbPath;
    ASSERT_TRUE(corvane::core::rebuildWorkDatabase());
    const fs::path second = corvane::core::session().workDbPath;
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first));  // kept until shutdown
    EXPECT_TRUE(corvane::core::session().workDb->isOpen());

    // The open one is in use by this program and stays; the closed one goes.
    corvane::core::deleteStaleWorkDatabases(folder.path().string());
    EXPECT_FALSE(fs::exists(first));
    // The lock file has the same stem as the database, and it has to go along with it.
    EXPECT_FALSE(fs::exists(fs::path(first).replace_extension(".ldb")));
    EXPECT_TRUE(fs::exists(second));

    // Closing releases the lock, which is the only thing that kept the second file from the first
    // clean-up; now the same call empties the folder.
    corvane::core::closeWorkDatabase();
    corvane::core::deleteStaleWorkDatabases(folder.path().string());
    EXPECT_TRUE(filesIn(folder.path()).empty()) << ::testing::PrintToString(filesIn(folder.path()));
}

TEST_F(WorkDbTest, CleanUpFollowsTheLockFileRule) {
    const fs::path dir = folder.path();
    auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };
    touch(dir / "AAAA.tm~");                      // no lock file: deleted
    touch(dir / "BBBB.tm~");
    touch(dir / "BBBB.ldb");                      // lock file nobody holds: both deleted
    touch(dir / "CCCC.tm~");
    // Taking the lock also creates CCCC.ldb, which is why the expected list has it although it was
    // never touched. The variable must live past the clean-up, since its lock is what marks CCCC
    // as in use.
    auto held = corvane::os::FileLock::tryAcquire(dir / "CCCC.ldb");  // in use: both stay
    ASSERT_TRUE(held.has_value());
    touch(dir / "DDDD.TM~");                      // the extension matches ignoring case
    touch(dir / "other.dat");                     // not a work database

    corvane::core::deleteStaleWorkDatabases(dir.string());
    // AAAA, BBBB and DDDD are gone. CCCC survives through its held lock and other.dat through its
    // extension.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"CCCC.ldb", "CCCC.tm~", "other.dat"}));
    EXPECT_NO_THROW(corvane::core::deleteStaleWorkDatabases((dir / "missing").string()));
}

// Keeps what it was handed and, if it was given a replacement, swaps it in through the reference
// parameter. With a null replacement it only observes.
class ReplacingExtension : public corvane::core::IExPackExtension {
public:
    explicit ReplacingExtension(dao::DatabasePtr replacement) : replacement_(std::move(replacement)) {}
    void setWorkDatabase(dao::DatabasePtr& db, const std::string& name) override {
        received = db;
        receivedName = name;
        if (replacement_) db = replacement_;
    }
    dao::DatabasePtr received;
    std::string receivedName;

private:
    dao::DatabasePtr replacement_;
};

TEST_F(WorkDbTest, ExtensionsReceiveTheDatabaseInOrderAndMayReplaceIt) {
    // A real database under another name, so that the test can tell the handed-over database from
    // the one built.
    auto substitute = dao::createDatabase((folder.path() / "substitute.db").string());
    auto first = std::make_shared<ReplacingExtension>(substitute);
    auto second = std::make_shared<ReplacingExtension>(nullptr);
    corvane::core::addInExtensions().registeredExtensions = {first, nullptr, second};  // an empty entry is skipped

    ASSERT_TRUE(corvane::core::buildWorkDatabase());
    ASSERT_TRUE(first->received);
    EXPECT_EQ(first->receivedName, corvane::core::session().workDbPath);
    // The second extension sees the result of the first, not the database that was built. The name
    // passed along changes too: it is the substitute's own name and no longer workDbPath.
    EXPECT_EQ(second->received, substitute);
    EXPECT_EQ(second->receivedName, substitute->Name());
    EXPECT_EQ(corvane::core::session().workDb, substitute);
}

// Stands for an extension whose hand-over throws; buildWorkDatabase has to turn this error into
// the fatal end.
class FailingExtension : public corvane::core::IExPackExtension {
public:
    void setWorkDatabase(dao::DatabasePtr&, const std::string&) override {
        throw corvane::Error(5, "the add-in refused");
    }
};

TEST_F(WorkDbTest, AFailedHandOverIsFatal) {
    MessageLog messages;
    corvane::core::addInExtensions().registeredExtensions = {std::make_shared<FailingExtension>()};
    EXPECT_THROW(corvane::core::buildWorkDatabase(), FatalExit);
    EXPECT_TRUE(corvane::core::process().fatalExitFlag);
    ASSERT_EQ(messages.boxes().size(), 1u);
    // The text of the thrown error is carried into the message, after the fixed prefix.
    EXPECT_EQ(messages.boxes()[0].text, "Assertion Failed: Unable to build work database: the add-in refused");
    EXPECT_TRUE(messages.boxes()[0].last);
    EXPECT_EQ(messages.boxes()[0].title, corvane::core::appTitle() + " Fatal Error");
    // The file had been built before the hand-over failed, yet the session must not keep a
    // database that was not fully handed over.
    EXPECT_FALSE(corvane::core::session().workDb);
}

TEST_F(WorkDbTest, AnUnwritableHomeFolderIsFatal) {
    MessageLog messages;
    // The parent folders do not exist, so the database file cannot be created there.
    corvane::core::process().homeFolder = (folder.path() / "no" / "such" / "folder").string();
    EXPECT_THROW(corvane::core::buildWorkDatabase(), FatalExit);
    ASSERT_EQ(messages.boxes().size(), 1u);
    // Only the prefix is compared, because the rest is the text of the underlying error.
    EXPECT_EQ(messages.boxes()[0].text.rfind("Assertion Failed: Unable to build work database: ", 0), 0u);
}

// ------------------------------------------------------------- work tables

class WorkTableTest : public WorkDbTest {
protected:
    // The base set-up comes first because the build needs the home folder. The recorder is swapped
    // in after the build, so its lists start empty and hold only what the test's own tables send.
    void SetUp() override {
        WorkDbTest::SetUp();
        ASSERT_TRUE(corvane::core::buildWorkDatabase());
        recorder = std::make_shared<RecordingDatabase>(corvane::core::session().workDb);
        corvane::core::session().workDb = recorder;
    }
    // Reads the column of every row of a recordset.
    static std::vector<Variant> column(dao::Recordset& rs, const std::string& name) {
        std::vector<Variant> out;
        // Moves the recordset to its end, so a forward-only result can be read this way just once.
        // The recordset is left open for the caller.
        for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.get(name));
        return out;
    }
    // The fixture shares the recorder with the session, so a test can still read its lists after a
    // table wrapper has ended.
    std::shared_ptr<RecordingDatabase> recorder;
};

TEST_F(WorkTableTest, CreatesTheTableFromTheDeclaredColumnsAndIndexesAtTheFirstSelection) {
    CWorkTableWrapper t;
    t.addColumn("PlayerID", "long", true);
    t.addColumn("StatValue", "double", true);
    t.createTable();
    const std::string name = t.TableName();
    EXPECT_EQ(recorder->executed, (std::vector<std::string>{"CREATE TABLE " + name + "(PlayerID long,StatValue double)"}));
    // Both columns are flagged as indexed, but no selection has been made yet.
    EXPECT_TRUE(indexNames(*recorder, name).empty());

    t.addRow({Variant(7), Variant(0.5)});
    // Closed at once: the selection is made only for its side effect of creating the indexes.
    t.selectRows("", "", "")->Close();
    EXPECT_EQ(recorder->executedStarting("CREATE INDEX"),
              (std::vector<std::string>{"CREATE INDEX I1 ON " + name + "(PlayerID)",
                                        "CREATE INDEX I2 ON " + name + "(StatValue)"}));
    EXPECT_EQ(indexNames(*recorder, name), (std::vector<std::string>{"I1", "I2"}));

    // Both kinds of selection must respect the flag that the indexes exist; a second CREATE INDEX
    // would raise the count checked below.
    t.selectOrdered({"PlayerID", "ASC"});
    t.selectRows("PlayerID", "ASC", "")->Close();
    EXPECT_EQ(recorder->executedStarting("CREATE INDEX").size(), 2u);  // created once
}

TEST_F(WorkTableTest, AnUnflaggedColumnStillCountsInTheIndexNumbers) {
    CWorkTableWrapper t;
    t.addColumn("TeamID", "long", true);
    t.addColumn("Name", "TEXT(50)", false);
    t.addColumn("Points", "double", true);
    t.createTable();
    t.selectRows("", "", "")->Close();
    // The number is the column's position and not a running count of indexes: Name takes 2 without
    // getting an index, so Points gets I3.
    EXPECT_EQ(indexNames(*recorder, t.TableName()), (std::vector<std::string>{"I1", "I3"}));
}

TEST_F(WorkTableTest, SelectRowsStatements) {
    CWorkTableWrapper t;
    t.addColumn("PlayerID", "long", false);
    t.addColumn("LeagueID", "long", false);
    t.createTable();
    // Rows go in as 3, 1, 2 so that insertion order differs from both sorted orders. Only player 2
    // is in league 2, so the condition LeagueID=1 leaves players 1 and 3.
    for (int id : {3, 1, 2}) t.addRow({Variant(id), Variant(id == 2 ? 2 : 1)});
    const std::string from = "SELECT * FROM " + t.TableName();

    struct Case {
        std::string order, direction, condition, statement;
        std::vector<Variant> ids;
    };
    // The statement texts are compared to the character: an empty direction still leaves the blank
    // after the column name, and the direction is passed on in the case it was given.
    const Case cases[] = {
        {"", "DESC", "", from, {3, 1, 2}},  // no order column: the direction is ignored
        {"PlayerID", "", "", from + " ORDER BY PlayerID ", {1, 2, 3}},
        {"PlayerID", "desc", "", from + " ORDER BY PlayerID desc", {3, 2, 1}},
        {"PlayerID", "ASC", "LeagueID=1", from + " WHERE LeagueID=1 ORDER BY PlayerID ASC", {1, 3}},
    };
    for (const auto& c : cases) {
        auto rs = t.selectRows(c.order, c.direction, c.condition);
        // The selection has to be the last recordset opened by selectRows for this to hold.
        EXPECT_EQ(recorder->opened.back(), c.statement);
        EXPECT_EQ(column(*rs, "PlayerID"), c.ids) << c.statement;
        EXPECT_THROW(rs->AddNew(), dao::Error) << "the selection is read-only";
        rs->Close();
    }
    // The table recordset is open again after a selection: rows can still be added.
    t.addRow({Variant(4), Variant(1)});
    // Four rows come back, so the row added after the selections was stored beside the first
    // three.
    EXPECT_EQ(column(*t.selectRows("PlayerID", "ASC", ""), "PlayerID"), (std::vector<Variant>{1, 2, 3, 4}));
}

TEST_F(WorkTableTest, SelectOrderedSortsByEveryPairAndEndsTheAdding) {
    CWorkTableWrapper t;
    t.addColumn("TeamID", "long", true);
    t.addColumn("Points", "double", false);
    t.addColumn("PlayerID", "long", false);
    t.createTable();
    t.addRow({Variant(1), Variant(5.0), Variant(10)});
    t.addRow({Variant(2), Variant(7.0), Variant(20)});
    t.addRow({Variant(1), Variant(9.0), Variant(30)});
    t.addRow({Variant(2), Variant(1.0), Variant(40)});

    auto rs = t.selectOrdered({"TeamID", "ASC", "Points", "DESC"});
    EXPECT_EQ(recorder->opened.back(), "SELECT * FROM " + t.TableName() + " ORDER BY TeamID ASC,Points DESC");
    EXPECT_EQ(rs->type(), dao::dbOpenForwardOnly);
    // Team 1 comes first with 9.0 before 5.0, which gives players 30 and 10; then team 2 with 7.0
    // before 1.0, which gives 20 and 40. Sorting by the first pair alone would not ensure the
    // order inside a team.
    EXPECT_EQ(column(*rs, "PlayerID"), (std::vector<Variant>{30, 10, 20, 40}));
    // The read-only result has replaced the table recordset, so there is nothing left to add to.
    EXPECT_THROW(t.addRow({Variant(3), Variant(0.0), Variant(50)}), dao::Error);
}

TEST_F(WorkTableTest, RowCountFollowsAddsAndDeletions) {
    CWorkTableWrapper t;
    t.addColumn("PlayerID", "long", true);
    t.createTable();
    for (int id : {1, 2, 3}) t.addRow({Variant(id)});
    EXPECT_EQ(t.RowCount(), 3);
    // The wrapper keeps its own count, so it must follow the rows really deleted and not the
    // number of calls; the missing key below checks this.
    t.deleteWhere("PlayerID", 2);
    EXPECT_EQ(t.RowCount(), 2);
    t.deleteWhere("PlayerID", 99);  // missing key: nothing changes
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(column(*t.selectRows("PlayerID", "ASC", ""), "PlayerID"), (std::vector<Variant>{1, 3}));
    t.deleteAllRows();
    EXPECT_EQ(t.RowCount(), 0);
    // The table itself outlives deleteAllRows: a selection still works and simply finds no row.
    EXPECT_TRUE(t.selectRows("", "", "")->IsEOF());
}

TEST_F(WorkTableTest, ConditionsBindTheirValue) {
    CWorkTableWrapper t;
    t.addColumn("PlayerID", "long", true);
    t.addColumn("LastName", "TEXT(50)", false);
    t.createTable();
    t.addRow({Variant(1), Variant("O'Brien")});
    t.addRow({Variant(2), Variant("Smith")});

    // The apostrophe would end a quoted SQL literal if the value were pasted into the statement;
    // as a bound value it is plain data.
    EXPECT_TRUE(t.rowExists("LastName", "O'Brien"));
    EXPECT_TRUE(t.rowExists("LastName", "o'brien"));  // text compares ignore case
    // The whole text is compared as one name. Read as SQL, its OR part would be true for every
    // row.
    EXPECT_FALSE(t.rowExists("LastName", "x' OR '1'='1"));
    EXPECT_TRUE(t.rowExists("PlayerID", 2));
    // A double matches the long column when the numbers are equal.
    EXPECT_TRUE(t.rowExists("PlayerID", 2.0));
    EXPECT_FALSE(t.rowExists("PlayerID", 3));

    t.deleteWhere("LastName", "O'Brien");
    // One of two rows went, and the count shows that the other was not touched.
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_FALSE(t.rowExists("LastName", "O'Brien"));
    EXPECT_TRUE(t.rowExists("LastName", "Smith"));

    // A value that is neither text nor a number gives no condition, which the
    // database refuses.
    EXPECT_THROW(t.rowExists("PlayerID", Variant()), corvane::Error);
}

TEST_F(WorkTableTest, TheTableIsDroppedAtTheEndOnlyWhenItWasCreated) {
    std::string name;
    {
        CWorkTableWrapper t;
        t.addColumn("PlayerID", "long", true);
        t.createTable();
        // Copied, because the name is needed after the wrapper has ended with the block.
        name = t.TableName();
        EXPECT_TRUE(recorder->tableExists(name));
    }
    EXPECT_FALSE(recorder->tableExists(name));
    EXPECT_EQ(recorder->executedStarting("DROP TABLE"), (std::vector<std::string>{"DROP TABLE " + name}));

    // Cleared so that the check below sees only what the second wrapper sends. A wrapper without
    // createTable has no table to drop and must send nothing at all.
    recorder->executed.clear();
    {
        CWorkTableWrapper never;
        never.addColumn("PlayerID", "long", true);
    }
    EXPECT_TRUE(recorder->executed.empty());
}

TEST_F(WorkTableTest, TableNamesAreUniqueLowerCaseAndRetriedWhenTaken) {
    CWorkTableWrapper a, b;
    for (auto* t : {&a, &b}) {
        t->addColumn("PlayerID", "long", false);
    }
    // The first CREATE finds its name taken (as another program's table would).
    recorder->failNextExecute = [] { throw dao::Error(dao::errnum::kTableExists, "Table already exists."); };
    a.createTable();
    b.createTable();
    const std::regex form("tmp[0-9]+_[0-9]+");
    EXPECT_TRUE(std::regex_match(a.TableName(), form)) << a.TableName();
    EXPECT_TRUE(std::regex_match(b.TableName(), form)) << b.TableName();
    EXPECT_NE(a.TableName(), b.TableName());
    // Three for two tables: the refused first try of a, its retry under a new name, and b.
    EXPECT_EQ(recorder->executedStarting("CREATE TABLE").size(), 3u);
    EXPECT_TRUE(recorder->tableExists(a.TableName()));
}

TEST_F(WorkTableTest, AnyOtherFailureToCreateTheTableIsFatal) {
    MessageLog messages;
    CWorkTableWrapper t;
    t.addColumn("PlayerID", "nonsense type (", false);
    recorder->failNextExecute = [] { throw dao::Error(dao::errnum::kSyntax, "Syntax error in CREATE TABLE."); };
    // Only the error for a taken name leads to a retry. The injected error is thrown before the
    // statement reaches the database, so the message text is known exactly.
    EXPECT_THROW(t.createTable(), FatalExit);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.boxes()[0].text, "Assertion Failed: Syntax error in CREATE TABLE.");
}

}  // namespace
