// The database layer as the program uses it: recordsets, statements,
// transactions, Jet rules and files.
#include "platform/dao/dao.h"

#include <optional>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <thread>
#include <tuple>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dao/tests/dao_test_support.h"
#include "platform/dao/internal.h"

namespace dao {
namespace {

using testing::column;
using testing::errorNumber;
using testing::longs;
using testing::scalar;

class Dao : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("league.db");
        db = createDatabase(path);
        db->Execute("CREATE TABLE Version (VersionNumber LONG)");
        db->Execute("INSERT INTO Version VALUES (374)");
        db->Execute(
            "CREATE TABLE Player (PlayerID INTEGER PRIMARY KEY AUTOINCREMENT, LastName TEXT(30), TeamID LONG, "
            "Retired YESNO, Salary LONG, Avg DOUBLE)");
        db->Execute("CREATE INDEX LastName ON Player (LastName)");
        const char* names[] = {"Smith", "adams", "Jones", "baker", "Young"};
        for (int i = 0; i < 5; ++i)
            db->Execute("INSERT INTO Player (LastName, TeamID, Retired, Salary, Avg) VALUES (?, ?, False, ?, 0.25)",
                        {names[i], 1 + i % 2, 100 * (i + 1)});
        db->Execute("CREATE TABLE TeamPlayer (TeamID LONG, PlayerID LONG, Slot SHORT)");
        db->Execute("CREATE UNIQUE INDEX PrimaryKey ON TeamPlayer (TeamID, PlayerID)");
        db->Execute("CREATE INDEX Slot ON TeamPlayer (Slot)");
        const int rows[][3] = {{1, 10, 1}, {1, 20, 2}, {1, 30, 3}, {2, 10, 3}, {2, 40, 1}, {3, 50, 3}};
        for (const auto& r : rows) db->Execute("INSERT INTO TeamPlayer VALUES (?, ?, ?)", {r[0], r[1], r[2]});
    }

    RecordsetPtr table(const char* name) { return db->OpenRecordset(name, dbOpenTable); }
    // Stores a query in the file (its table made on first use).
    std::shared_ptr<QueryDef> storeQuery(const std::string& name, const std::string& sql) {
        if (!db->tableExists("MSysQueries")) db->Execute("CREATE TABLE MSysQueries (Name TEXT(64) PRIMARY KEY, SQL LONGTEXT)");
        db->Execute("INSERT INTO MSysQueries VALUES (?, ?)", {name, sql});
        return db->queryDef(name);
    }

    testing::TempDir dir;
    std::string path;
    DatabasePtr db;
};

TEST_F(Dao, SeekOnNamedIndexes) {
    struct Case {
        const char* index;
        const char* cmp;
        std::vector<Variant> keys;
        long long team, player;  // 0: NoMatch
    };
    const Case cases[] = {
        {"PrimaryKey", "=", {1, 20}, 1, 20},  {"PrimaryKey", "=", {2}, 2, 10},     {"PrimaryKey", "=", {1, 25}, 0, 0},
        {"PrimaryKey", ">=", {1, 25}, 1, 30}, {"PrimaryKey", ">=", {1, 30}, 1, 30}, {"PrimaryKey", ">", {1, 30}, 2, 10},
        {"PrimaryKey", "<=", {1, 25}, 1, 20}, {"PrimaryKey", "<=", {2}, 2, 40},    {"PrimaryKey", "<", {2}, 1, 30},
        {"PrimaryKey", "<", {1}, 0, 0},       {"PrimaryKey", ">=", {4}, 0, 0},     {"PrimaryKey", "=", {"2", 40}, 2, 40},
        // Duplicates: "=" and ">=" find the first, "<=" the last in index order.
        {"Slot", "=", {3}, 1, 30},            {"Slot", ">=", {2}, 1, 20},          {"Slot", "<=", {3}, 3, 50},
        {"slot", "<=", {1}, 2, 40},           {"Slot", ">", {3}, 0, 0},            {"Slot", "<", {1}, 0, 0},
    };
    auto rs = table("TeamPlayer");
    for (const auto& c : cases) {
        rs->setIndex(c.index);
        rs->Seek(c.cmp, c.keys);
        std::string what = std::string(c.index) + " " + c.cmp + " " + c.keys[0].toText();
        EXPECT_EQ(rs->NoMatch(), c.team == 0) << what;
        if (c.team == 0) {
            EXPECT_EQ(errorNumber([&] { rs->get("TeamID"); }), errnum::kNoCurrentRecord) << what;
            continue;
        }
        EXPECT_EQ(rs->get("TeamID").toInt64(), c.team) << what;
        EXPECT_EQ(rs->get("PlayerID").toInt64(), c.player) << what;
    }
    EXPECT_EQ(rs->index(), "Slot");

    auto p = table("Player");
    p->setIndex("PrimaryKey");
    p->Seek("=", 3);
    EXPECT_EQ(p->get("LastName").toText(), "Jones");
    p->Seek(">=", 5);
    EXPECT_EQ(p->get("PlayerID").toInt64(), 5);
    p->Seek("=", 99);
    EXPECT_TRUE(p->NoMatch());
    p->setIndex("LastName");
    p->Seek("=", "SMITH");
    EXPECT_EQ(p->get("LastName").toText(), "Smith");
    EXPECT_EQ(errorNumber([&] { p->setIndex("Nope"); }), errnum::kIndexNotFound);
    p->setIndex("");
    EXPECT_EQ(errorNumber([&] { p->Seek("=", 1); }), errnum::kNoCurrentIndex);
}

// Walking a table in index order gives the rows SQLite sorts the same way,
// forwards and backwards, with duplicate and Null keys.
TEST_F(Dao, MovesWalkTheIndexOrder) {
    db->Execute("CREATE TABLE W (K LONG, T TEXT(5))");
    db->Execute("CREATE INDEX K ON W (K)");
    db->Execute("CREATE INDEX KT ON W (K, T)");
    std::mt19937 rng(7);
    const char* texts[] = {"a", "B", "c", nullptr};
    for (int i = 0; i < 150; ++i) {
        int k = static_cast<int>(rng() % 11);
        const char* t = texts[rng() % 4];
        db->Execute("INSERT INTO W VALUES (?, ?)",
                    {k == 10 ? Variant(corvane::Null) : Variant(k), t ? Variant(t) : Variant(corvane::Null)});
    }
    struct Order {
        const char* index;
        const char* orderBy;
    };
    for (auto o : {Order{"K", "K, rowid"}, Order{"KT", "K, T, rowid"}, Order{"", "rowid"}}) {
        auto expected = longs(column(*db->OpenRecordset(std::string("SELECT rowid FROM W ORDER BY ") + o.orderBy, dbOpenSnapshot)));
        auto rs = db->OpenRecordset("W", dbOpenTable);
        rs->setIndex(o.index);
        std::vector<long long> forward, backward;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) forward.push_back(rs->bookmark());
        for (rs->MoveLast(); !rs->IsBOF(); rs->MovePrevious()) backward.push_back(rs->bookmark());
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, expected) << o.index;
        EXPECT_EQ(backward, expected) << o.index;
        EXPECT_EQ(errorNumber([&] { rs->MovePrevious(); }), errnum::kNoCurrentRecord);
    }
}

// Seek finds what SQL finds in the same order (Null sorts first; spelt
// out here with COALESCE to values below every key), on two indexes of the
// same columns taken in turn by one cursor.
TEST_F(Dao, SeekAgreesWithSqlOrderWithNullKeys) {
    db->Execute("CREATE TABLE W (K LONG, T TEXT(5))");
    db->Execute("CREATE INDEX KT ON W (K, T)");
    db->Execute("CREATE INDEX TK ON W (T, K)");
    std::mt19937 rng(11);
    const char* texts[] = {"a", "B", "c", nullptr};
    auto maybe = [&](int k) { return k < 0 ? Variant(corvane::Null) : Variant(k); };
    auto maybeText = [&](const char* t) { return t ? Variant(t) : Variant(corvane::Null); };
    for (int i = 0; i < 120; ++i)
        db->Execute("INSERT INTO W VALUES (?, ?)", {maybe(static_cast<int>(rng() % 7) - 1), maybeText(texts[rng() % 4])});
    struct Index {
        const char* name;
        const char* first;  // the key columns as SQL compares them
        const char* second;
    };
    const Index indexes[] = {{"KT", "COALESCE(K, -1)", "COALESCE(T, '') COLLATE NOCASE"},
                             {"TK", "COALESCE(T, '') COLLATE NOCASE", "COALESCE(K, -1)"}};
    auto rs = db->OpenRecordset("W", dbOpenTable);
    for (int round = 0; round < 400; ++round) {
        const Index& ix = indexes[rng() % 2];
        const bool kFirst = ix.name[0] == 'K';
        rs->setIndex(ix.name);
        Variant k = maybe(static_cast<int>(rng() % 8) - 1);
        Variant t = maybeText(texts[rng() % 4]);
        if (!kFirst) std::swap(k, t);
        bool both = rng() % 2;
        const char* ops[] = {"=", ">=", ">", "<=", "<"};
        const char* op = ops[rng() % 5];
        std::string cmp = op;
        bool down = cmp[0] == '<';
        const std::string first = kFirst ? "COALESCE(?1, -1)" : "COALESCE(?1, '')";
        const std::string second = kFirst ? "COALESCE(?2, '')" : "COALESCE(?2, -1)";
        std::string l = both ? "(" + std::string(ix.first) + ", " + ix.second + ")" : ix.first;
        std::string r = both ? "(" + first + ", " + second + ")" : first;
        std::string sql = "SELECT rowid FROM W WHERE " + l + " " + cmp + " " + r + " ORDER BY " + ix.first +
                          (down ? " DESC" : "") + ", " + ix.second + (down ? " DESC" : "") + ", rowid" +
                          (down ? " DESC" : "") + " LIMIT 1";
        Variant expected = scalar(*db, sql, {k, t});
        if (both) rs->Seek(op, {k, t});
        else rs->Seek(op, k);
        std::string what = std::string(ix.name) + " " + cmp + " " + (k.isNull() ? "Null" : k.toText()) +
                           (both ? " " + (t.isNull() ? "Null" : t.toText()) : "");
        ASSERT_EQ(rs->NoMatch(), expected.isEmpty()) << what;
        if (!expected.isEmpty()) {
            EXPECT_EQ(rs->bookmark(), expected.toInt64()) << what;
        }
    }
}

TEST_F(Dao, RecordsetsMoveIndependentlyAndSharedOnesTogether) {
    auto a = table("Player");
    auto b = table("Player");
    a->MoveNext();
    a->MoveNext();
    EXPECT_EQ(a->get("PlayerID").toInt64(), 3);
    EXPECT_EQ(b->get("PlayerID").toInt64(), 1);
    b->MoveLast();
    EXPECT_EQ(a->get("PlayerID").toInt64(), 3);

    RecordsetPtr shared = a;  // a second holder of the same cursor
    shared->setIndex("PrimaryKey");
    shared->Seek("=", 5);
    EXPECT_EQ(a->get("LastName").toText(), "Young");
}

// One writer at a time: while a thread's transaction is open, another
// thread that writes through the connection, or begins or ends a
// transaction on it, ends the program. Once it has ended, another thread
// may write.
TEST_F(Dao, AnOpenTransactionIsItsThreadsAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> fromAnotherThread;
    };
    const Case cases[] = {
        {"a statement", [&] { db->Execute("UPDATE Player SET Salary = 1"); }},
        {"a new row", [&] {
             auto rs = table("Player");
             rs->AddNew();
             rs->set("LastName", "Ortiz");
             rs->Update();
         }},
        {"an edit", [&] {
             auto rs = table("Player");
             rs->Edit();
             rs->set("Salary", 2);
             rs->Update();
         }},
        {"a delete", [&] { table("Player")->Delete(); }},
        {"a transaction inside", [&] { db->BeginTrans(); }},
        {"the commit", [&] { db->CommitTrans(); }},
        {"the rollback", [&] { db->Rollback(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                db->BeginTrans();
                std::thread(c.fromAnotherThread).join();
            },
            "another thread's transaction is open on .*league.db");
    }
    db->BeginTrans();
    db->Execute("UPDATE Player SET Salary = 7 WHERE LastName = 'Smith'");
    db->CommitTrans();
    std::thread([&] {
        Transaction tx(*db);
        db->Execute("UPDATE Player SET Salary = 8 WHERE LastName = 'Jones'");
        tx.commit();
    }).join();
    EXPECT_EQ(scalar(*db, "SELECT SUM(Salary) FROM Player WHERE LastName IN ('Smith', 'Jones')").toLong(), 15);
}

TEST_F(Dao, TableRecordsetSeesExecutedSql) {
    auto rs = table("Player");
    rs->setIndex("LastName");
    rs->Seek("=", "Jones");
    EXPECT_EQ(rs->get("Salary").toLong(), 300);
    db->Execute("UPDATE Player SET Salary = 999 WHERE LastName = 'Jones'");
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(rs->get("Salary").toLong(), 999);
    db->Execute("UPDATE Player SET Avg = 0.3 WHERE TeamID = ?", {1});
    EXPECT_EQ(db->RecordsAffected(), 3);

    // A row added by SQL between Jones and Smith is met walking by key.
    db->Execute("INSERT INTO Player (LastName, Salary) VALUES ('Miller', 5)");
    rs->MoveNext();
    EXPECT_EQ(rs->get("LastName").toText(), "Miller");

    // The current row deleted by SQL: no longer readable, moves go on.
    db->Execute("DELETE FROM Player WHERE LastName = 'Miller'");
    EXPECT_EQ(errorNumber([&] { rs->get("Salary"); }), errnum::kRecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(rs->get("LastName").toText(), "Smith");
}

// Reads of a field already read on the row, both ways, see each write in
// between (another cursor, SQL, an edit of this one) and fail once closed.
TEST_F(Dao, RereadsOfAFieldSeeEveryWriteInBetween) {
    auto rs = table("Player");
    auto other = table("Player");
    const int salary = rs->fieldOrdinal("Salary");
    auto both = [&] {
        const std::int32_t n = rs->getLongOrZero(salary);
        EXPECT_EQ(rs->getValue(salary).toLongOrZero(), n);
        return n;
    };
    EXPECT_EQ(both(), 100);
    EXPECT_EQ(both(), 100);
    other->Edit();
    other->setValue(salary, 101);
    other->Update();
    EXPECT_EQ(both(), 101);
    db->Execute("UPDATE Player SET Salary = NULL WHERE PlayerID = 1");
    EXPECT_EQ(both(), 0);
    EXPECT_TRUE(rs->getValue(salary).isNull());
    rs->Edit();
    rs->setValue(salary, 102);
    EXPECT_EQ(both(), 102);
    rs->CancelUpdate();
    EXPECT_EQ(both(), 0);
    rs->Close();
    EXPECT_EQ(errorNumber([&] { rs->getLongOrZero(salary); }), errnum::kNoDatabase);
    EXPECT_EQ(errorNumber([&] { rs->getValue(salary); }), errnum::kNoDatabase);
}

// A real set through a cursor is kept to the last bit, but for currency's
// four decimals, and a whole-number field rounds it; the edit shows it so.
TEST_F(Dao, RealsSetThroughACursorKeepTheirFieldsRule) {
    db->Execute("CREATE TABLE Money (ID INTEGER PRIMARY KEY, Cost CURRENCY, Rate DOUBLE, N LONG, Anything)");
    db->Execute("INSERT INTO Money (ID) VALUES (1)");
    auto rs = table("Money");
    const double x = 0.1 + 0.2;
    rs->Edit();
    for (const char* f : {"Cost", "Rate", "N", "Anything"}) rs->set(f, x * 10);
    EXPECT_EQ(rs->get("Cost").toDouble(), 3.0);
    EXPECT_EQ(rs->get("Rate").toDouble(), x * 10);
    EXPECT_EQ(rs->get("N").toLong(), 3);
    rs->Update();
    EXPECT_EQ(scalar(*db, "SELECT Cost FROM Money").toDouble(), 3.0);
    EXPECT_EQ(scalar(*db, "SELECT Rate FROM Money").toDouble(), x * 10);
    EXPECT_EQ(scalar(*db, "SELECT Anything FROM Money").toDouble(), x * 10);
}

// Money as the pages show it, stored into a numeric field, is the amount it
// shows (a grid's money column sorts by it); other texts still fail.
TEST_F(Dao, ShownMoneyStoredIntoANumberIsItsAmount) {
    db->Execute("CREATE TABLE Shown (ID INTEGER PRIMARY KEY, N LONG, R DOUBLE)");
    db->Execute("INSERT INTO Shown (ID) VALUES (1)");
    auto rs = table("Shown");
    const struct { const char* text; double amount; } good[] = {
        {"1,250,000", 1250000}, {"950,000", 950000}, {"$1,250,000", 1250000}, {"-$950", -950},
        {"1.250.000 \xE2\x82\xAC", 1250000}, {"1\xC2\xA0" "250\xC2\xA0" "000", 1250000}, {"1.25", 1.25}, {"12", 12}};
    for (const auto& c : good) {
        rs->Edit();
        rs->set("R", c.text);
        rs->Update();
        EXPECT_EQ(scalar(*db, "SELECT R FROM Shown").toDouble(), c.amount) << c.text;
    }
    for (const char* bad : {"1,2", "12,34,567", "1,250.000", "abc", "1,250x", "$"}) {
        rs->Edit();
        EXPECT_EQ(errorNumber([&] { rs->set("N", bad); }), errnum::kConversion) << bad;
        rs->CancelUpdate();
    }
    db->Execute("CREATE TABLE Sal (F LONG)");
    auto sal = table("Sal");
    for (const char* text : {"1,250,000", "950,000", "12,000,000", "80,000"}) {
        sal->AddNew();
        sal->set("F", text);
        sal->Update();
    }
    auto sorted = db->OpenRecordset("SELECT F FROM Sal ORDER BY F", dbOpenSnapshot);
    EXPECT_EQ(longs(column(*sorted)), (std::vector<long long>{80000, 950000, 1250000, 12000000}));
}

// Seeking a key again answers from the rows already read; every kind of
// write in between (SQL, another recordset, a rollback) must show through.
TEST_F(Dao, RepeatedSeeksSeeEveryWriteInBetween) {
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto other = table("Player");
    other->setIndex("PrimaryKey");
    auto salaryOf = [&](int id) {
        rs->Seek("=", id);
        EXPECT_FALSE(rs->NoMatch());
        return rs->get("Salary").toLong();
    };
    EXPECT_EQ(salaryOf(3), 300);
    EXPECT_EQ(salaryOf(3), 300);
    db->Execute("UPDATE Player SET Salary = 301 WHERE PlayerID = 3");
    EXPECT_EQ(salaryOf(3), 301);
    other->Seek("=", 3);
    other->Edit();
    other->set("Salary", 302);
    other->Update();
    EXPECT_EQ(salaryOf(3), 302);
    db->BeginTrans();
    db->Execute("UPDATE Player SET Salary = 999 WHERE PlayerID = 3");
    EXPECT_EQ(salaryOf(3), 999);
    db->Rollback();
    EXPECT_EQ(salaryOf(3), 302);
    // A column first read after the row was cached is read all the same.
    EXPECT_EQ(salaryOf(1), 100);
    EXPECT_EQ(rs->get("LastName").toText(), "Smith");
    EXPECT_EQ(salaryOf(1), 100);
    EXPECT_EQ(rs->get("LastName").toText(), "Smith");
    // Columns first read one by one on a row, then a write to it, then a move.
    EXPECT_EQ(salaryOf(2), 200);
    EXPECT_DOUBLE_EQ(rs->get("Avg").toDouble(), 0.25);
    db->Execute("UPDATE Player SET Avg = 0.3, TeamID = 7 WHERE PlayerID = 2");
    EXPECT_DOUBLE_EQ(rs->get("Avg").toDouble(), 0.3);
    EXPECT_EQ(rs->get("TeamID").toLong(), 7);
    rs->MoveNext();
    EXPECT_EQ(rs->get("PlayerID").toLong(), 3);
    EXPECT_DOUBLE_EQ(rs->get("Avg").toDouble(), 0.25);
    EXPECT_EQ(rs->get("Retired").toBool(), false);
    db->Execute("DELETE FROM Player WHERE PlayerID = 3");
    EXPECT_EQ(errorNumber([&] { rs->get("Salary"); }), errnum::kRecordDeleted);
    db->Execute("DELETE FROM Player WHERE PlayerID = 1");
    rs->Seek("=", 1);
    EXPECT_TRUE(rs->NoMatch());
}

// A column written elsewhere is read again alone on a cached row, also once
// the connection's shared statements were renewed (many column sets written).
TEST_F(Dao, AColumnWrittenElsewhereIsSeenAfterTheSharedStatementsAreRenewed) {
    constexpr int kColumns = 13;
    std::string create = "CREATE TABLE Wide (ID INTEGER PRIMARY KEY";
    for (int c = 0; c < kColumns; ++c) create += ", C" + std::to_string(c) + " LONG";
    db->Execute(create + ")");
    db->Execute("INSERT INTO Wide (ID, C0) VALUES (1, 1)");
    db->Execute("INSERT INTO Wide (ID, C0) VALUES (2, 1)");
    auto byKey = [&] {
        auto cursor = table("Wide");
        cursor->setIndex("PrimaryKey");
        return cursor;
    };
    auto rs = byKey(), other = byKey();
    auto c0Of = [&](int id) -> long long {
        rs->Seek("=", id);
        return rs->NoMatch() ? -1 : rs->get("C0").toLong();
    };
    auto write = [&](int id, unsigned columns, int value) {
        other->Seek("=", id);
        other->Edit();
        for (int c = 0; c < kColumns; ++c)
            if (columns & (1u << c)) other->set("C" + std::to_string(c), value);
        other->Update();
    };
    EXPECT_EQ(c0Of(1), 1);
    write(1, 1, 2);
    EXPECT_EQ(c0Of(1), 2);
    // More distinct column sets than the connection keeps statements for.
    for (unsigned set = 1; set <= 4200; ++set) write(2, set, static_cast<int>(set));
    EXPECT_EQ(c0Of(1), 2);
    for (int value : {3, 4}) {
        write(1, 1, value);
        EXPECT_EQ(c0Of(1), value);
    }
}

// A cached row outlives writes to other rows of its table, and only them: a
// write to it, a new rowid, more writes than are remembered, or a row of a
// key prefix moving in front all read the table again.
TEST_F(Dao, CachedRowsOutliveWritesToOtherRowsOnly) {
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto salaryOf = [&](int id) -> long long {
        rs->Seek("=", id);
        return rs->NoMatch() ? -1 : rs->get("Salary").toLong();
    };
    EXPECT_EQ(salaryOf(3), 300);
    EXPECT_EQ(salaryOf(3), 300);
    db->Execute("UPDATE Player SET Salary = 401 WHERE PlayerID = 4");
    EXPECT_EQ(salaryOf(3), 300);
    EXPECT_EQ(rs->get("LastName").toText(), "Jones");
    db->Execute("UPDATE Player SET Salary = 301 WHERE PlayerID = 3");
    EXPECT_EQ(rs->get("Salary").toLong(), 301);  // the current row
    EXPECT_EQ(salaryOf(3), 301);
    // The write to the row is followed by more writes than are remembered.
    db->Execute("UPDATE Player SET Salary = 302 WHERE PlayerID = 3");
    for (int i = 0; i < 300; ++i) db->Execute("UPDATE Player SET Salary = ? WHERE PlayerID = 4", {500 + i});
    EXPECT_EQ(salaryOf(3), 302);
    EXPECT_EQ(salaryOf(4), 799);
    db->Execute("UPDATE Player SET PlayerID = 30 WHERE PlayerID = 3");
    EXPECT_EQ(salaryOf(3), -1);
    EXPECT_EQ(salaryOf(30), 302);

    auto tp = table("TeamPlayer");
    tp->setIndex("PrimaryKey");
    auto slotAndPlayer = [&](const std::vector<Variant>& key) -> long long {
        tp->Seek("=", key);
        return tp->NoMatch() ? -1 : tp->get("Slot").toInt64() * 1000 + tp->get("PlayerID").toInt64();
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second from the cache
        EXPECT_EQ(slotAndPlayer({1}), 1010);
        EXPECT_EQ(slotAndPlayer({1, 20}), 2020);
    }
    db->Execute("UPDATE TeamPlayer SET Slot = 4 WHERE TeamID = 2 AND PlayerID = 40");
    EXPECT_EQ(slotAndPlayer({1, 20}), 2020);
    // Another row of the prefix moves in front of the one found.
    db->Execute("UPDATE TeamPlayer SET PlayerID = 5 WHERE TeamID = 1 AND PlayerID = 20");
    EXPECT_EQ(slotAndPlayer({1}), 2005);
    EXPECT_EQ(slotAndPlayer({1, 20}), -1);
}

// A cached row written since in a few known columns is read again by those
// alone: every write in between is seen, by SQL or by another cursor, one
// or several, a wider write before a narrow one, more narrow ones than are
// kept, and a narrow one undone.
TEST_F(Dao, CachedRowsWrittenInAFewColumnsSeeEveryWrite) {
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto other = table("Player");
    other->setIndex("PrimaryKey");
    auto row = [](const RecordsetPtr& r, int id) {
        r->Seek("=", id);
        if (r->NoMatch()) return std::string("none");
        return r->get("LastName").toText() + " " + std::to_string(r->get("TeamID").toLong()) + " " +
               std::to_string(r->get("Salary").toLong()) + " " + std::to_string(r->get("Avg").toDouble()) +
               (r->get("Retired").toBool() ? " retired" : "");
    };
    EXPECT_EQ(row(rs, 2), "adams 2 200 0.250000");
    db->Execute("UPDATE Player SET Salary = 201 WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "adams 2 201 0.250000");
    // Two writes of two columns, the second cursor reading between them.
    db->Execute("UPDATE Player SET TeamID = 5 WHERE PlayerID = 2");
    EXPECT_EQ(row(other, 2), "adams 5 201 0.250000");
    db->Execute("UPDATE Player SET Salary = 202 WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "adams 5 202 0.250000");
    EXPECT_EQ(row(other, 2), "adams 5 202 0.250000");
    // A cursor's write.
    other->Edit();
    other->set("Avg", 0.5);
    other->set("Retired", true);
    other->Update();
    EXPECT_EQ(row(rs, 2), "adams 5 202 0.500000 retired");
    // Five columns, then one: the five are read again too.
    db->Execute("UPDATE Player SET LastName = 'Baxter', TeamID = 6, Retired = False, Salary = 203, Avg = 0.75 "
                "WHERE PlayerID = 2");
    db->Execute("UPDATE Player SET Salary = 204 WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "Baxter 6 204 0.750000");
    // Narrow writes of more columns together than are kept.
    db->Execute("UPDATE Player SET Salary = 205 WHERE PlayerID = 2");
    db->Execute("UPDATE Player SET TeamID = 7, Avg = 0.8 WHERE PlayerID = 2");
    db->Execute("UPDATE Player SET Retired = True WHERE PlayerID = 2");
    db->Execute("UPDATE Player SET LastName = 'Cole' WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "Cole 7 205 0.800000 retired");
    for (int i = 0; i < 5; ++i) db->Execute("UPDATE Player SET Salary = Salary + 1 WHERE PlayerID = ?", {1 + i});
    EXPECT_EQ(row(rs, 2), "Cole 7 206 0.800000 retired");
    EXPECT_EQ(row(rs, 3), "Jones 1 301 0.250000");
    db->BeginTrans();
    db->Execute("UPDATE Player SET Salary = 999 WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "Cole 7 999 0.800000 retired");
    db->Rollback();
    EXPECT_EQ(row(rs, 2), "Cole 7 206 0.800000 retired");
    db->Execute("DELETE FROM Player WHERE PlayerID = 2");
    EXPECT_EQ(row(rs, 2), "none");
}

// A row found by the whole of a key that rows may share is the first of
// them by rowid: a kept find outlives inserts after it and writes to other
// columns, and not a row given the key in front of it, by an insert below
// it or an update of a key column (by SQL or a cursor, also between the
// find and an edit of the row found).
TEST_F(Dao, KeptFindsOfASharedKeyGiveWayToARowInFront) {
    db->Execute("CREATE TABLE Lines (PlayerID LONG, TeamID LONG, G LONG)");
    db->Execute("CREATE INDEX PrimaryKey ON Lines (PlayerID, TeamID)");
    auto rs = table("Lines");
    rs->setIndex("PrimaryKey");
    auto games = [&] {
        rs->Seek("=", {1, 1});
        return rs->NoMatch() ? -1 : rs->get("G").toLong();
    };
    auto other = table("Lines");
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"an insert below", [&] { db->Execute("INSERT INTO Lines (rowid, PlayerID, TeamID, G) VALUES (1, 1, 1, 99)"); }},
        {"an update of a key column", [&] { db->Execute("UPDATE Lines SET TeamID = 1 WHERE rowid = 1"); }},
        {"a cursor's edit of a key column", [&] {
             other->setBookmark(1);
             other->Edit();
             other->set("TeamID", 1);
             other->Update();
         }},
        {"an insert between the find and an edit", [&] {
             rs->Seek("=", {1, 1});
             db->Execute("INSERT INTO Lines (rowid, PlayerID, TeamID, G) VALUES (1, 1, 1, 99)");
             rs->Edit();
             rs->set("G", 8);
             rs->Update();
         }},
    };
    for (const auto& [what, write] : cases) {
        SCOPED_TRACE(what);
        db->Execute("DELETE FROM Lines");
        // Row 1 is in front of the key once it has it.
        db->Execute("INSERT INTO Lines (rowid, PlayerID, TeamID, G) VALUES (2, 1, 1, 7)");
        if (std::string_view(what).find("insert") == std::string_view::npos)
            db->Execute("INSERT INTO Lines (rowid, PlayerID, TeamID, G) VALUES (1, 1, 2, 99)");
        EXPECT_EQ(games(), 7);
        EXPECT_EQ(games(), 7);
        // Writes that leave the row found the first.
        db->Execute("INSERT INTO Lines (PlayerID, TeamID, G) VALUES (1, 1, 5)");
        db->Execute("UPDATE Lines SET G = 6 WHERE rowid = 3");
        EXPECT_EQ(games(), 7);
        write();
        EXPECT_EQ(games(), 99);
    }
}

// A row written through the cursor that read it is kept as written: sought
// again by rowid or by key (unique or not), its written and unwritten
// columns read as the file has them, in whatever order they were first read.
TEST_F(Dao, KeptRowsReadAsTheirCursorWroteThem) {
    db->Execute("CREATE TABLE Lines (PlayerID LONG, TeamID LONG, G LONG, AB LONG, Avg DOUBLE)");
    db->Execute("CREATE INDEX PrimaryKey ON Lines (PlayerID, TeamID)");
    db->Execute("INSERT INTO Lines VALUES (1, 1, 10, 40, 0.25), (2, 1, 20, 80, 0.3)");
    struct Case {
        const char* table;
        std::vector<Variant> key, otherKey;
        std::vector<const char*> columns;  // read in this order
        std::size_t written;               // the last ones, written
    };
    const Case cases[] = {
        {"Player", {1}, {2}, {"Avg", "LastName", "Salary", "TeamID"}, 2},
        {"TeamPlayer", {1, 20}, {1, 10}, {"TeamID", "PlayerID", "Slot"}, 1},
        {"Lines", {1, 1}, {2, 1}, {"Avg", "PlayerID", "G", "AB"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto rs = table(c.table);
        rs->setIndex("PrimaryKey");
        auto row = [&](const std::vector<Variant>& key) {
            rs->Seek("=", key);
            EXPECT_FALSE(rs->NoMatch());
            std::vector<Variant> v;
            for (const char* col : c.columns) v.push_back(rs->get(col));
            return v;
        };
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<Variant> want = row(c.key);
            rs->Edit();
            const std::size_t n = c.columns.size();
            for (std::size_t k = n - c.written; k < n; ++k) {
                want[k] = want[k].toInt64() + 1;
                rs->set(c.columns[k], want[k]);
            }
            rs->Update();
            row(c.otherKey);
            const std::vector<Variant> got = row(c.key);
            for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(got[k].toText(), want[k].toText()) << c.columns[k];
            auto fresh = table(c.table);
            fresh->setIndex("PrimaryKey");
            fresh->Seek("=", c.key);
            for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(fresh->get(c.columns[k]).toText(), want[k].toText());
        }
    }
    // Another cursor's write, read by the cursor before its own.
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto salaryOf = [&](int id) {
        rs->Seek("=", id);
        return rs->get("Salary").toLong();
    };
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(salaryOf(3), 300);  // the second kept with Salary
    auto other = table("Player");
    other->setBookmark(3);
    other->Edit();
    other->set("Salary", 333);
    other->Update();
    EXPECT_EQ(rs->get("Salary").toLong(), 333);
    rs->Edit();
    rs->set("Avg", 0.5);
    rs->Update();
    EXPECT_EQ(salaryOf(2), 200);
    EXPECT_EQ(salaryOf(3), 333);
}

// A row a seek found in the cursor's cache is copied as its fields are
// read: fields first read after the row was written (or rewritten as it
// was), after a step from it, or after a seek that found none, are its own.
TEST_F(Dao, CachedRowsReadLateAreTheirOwn) {
    db->Execute("CREATE TABLE Lines (PlayerID LONG, TeamID LONG, G LONG, AB LONG, Name TEXT)");
    db->Execute("CREATE INDEX PrimaryKey ON Lines (PlayerID, TeamID)");
    db->Execute("INSERT INTO Lines VALUES (1, 1, 10, 40, 'Ames'), (2, 1, 20, 80, 'Baker')");
    auto rs = table("Lines");
    rs->setIndex("PrimaryKey");
    auto seek = [&](int player) {
        rs->Seek("=", {player, 1});
        EXPECT_FALSE(rs->NoMatch());
    };
    auto line = [&] {
        std::string s;
        for (const char* f : {"PlayerID", "G", "AB", "Name"}) {
            const Variant v = rs->get(f);
            s += (v.isNull() ? "null" : v.toText()) + " ";
        }
        return s;
    };
    for (int p : {1, 2}) {  // kept with every column
        seek(p);
        line();
    }
    for (int g : {11, 11}) {  // written, then rewritten as it is
        seek(1);
        rs->Edit();
        rs->set("G", g);
        rs->Update();
        EXPECT_EQ(line(), "1 11 40 Ames ");
    }
    seek(2);
    seek(1);
    EXPECT_EQ(line(), "1 11 40 Ames ");
    seek(1);
    rs->MoveNext();
    EXPECT_EQ(line(), "2 20 80 Baker ");
    seek(2);
    rs->Seek("=", {9, 1});
    EXPECT_TRUE(rs->NoMatch());
    seek(2);
    EXPECT_EQ(line(), "2 20 80 Baker ");
    // Texts written into kept rows, over a text, a null and a number.
    for (const Variant& name : {Variant("Abbott"), Variant(corvane::Null), Variant("Acker"), Variant(7), Variant("Adams")}) {
        seek(1);
        line();
        rs->Edit();
        rs->set("Name", name);
        rs->Update();
        seek(2);
        seek(1);
        EXPECT_EQ(line(), "1 11 40 " + (name.isNull() ? "null" : name.toText()) + " ");
    }
    seek(2);
    EXPECT_EQ(line(), "2 20 80 Baker ");

    auto players = table("Player");  // by rowid
    players->setIndex("PrimaryKey");
    for (int pass = 0; pass < 2; ++pass) {
        players->Seek("=", 3);
        EXPECT_EQ(players->get("LastName").toText() + players->get("Salary").toText(), "Jones300");
    }
    players->Seek("=", 3);
    players->Edit();
    players->set("Salary", 303);
    players->Update();
    EXPECT_EQ(players->get("LastName").toText() + players->get("Salary").toText(), "Jones303");
    players->Seek("=", 2);
    players->Seek("=", 3);
    EXPECT_EQ(players->get("Salary").toText() + players->get("LastName").toText(), "303Jones");
}

// Seeks answered from the cache see every row written in between, among
// more distinct rows than the connection remembers writes of.
TEST_F(Dao, CachedRowsFollowWritesToThousandsOfRows) {
    constexpr int kRows = 9000;
    db->Execute("CREATE TABLE Big (ID INTEGER PRIMARY KEY, V LONG)");
    db->Execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?) "
                "INSERT INTO Big (ID, V) SELECT n, n FROM k",
                {kRows});
    auto reader = table("Big");
    reader->setIndex("PrimaryKey");
    auto valueOf = [&](int id) {
        reader->Seek("=", id);
        return reader->NoMatch() ? -1 : reader->get("V").toLong();
    };
    auto writer = table("Big");
    writer->setIndex("PrimaryKey");
    const int probes[] = {1, 2, 17, 4095, 4096, 4097, 4098, 8191, 8192, 8193, kRows};
    for (int id : probes) EXPECT_EQ(valueOf(id), id);
    // Rows written one by one in a scattered order; the probes are read
    // again now and then (from the cache where their rows were not written).
    std::vector<bool> written(kRows + 1);
    for (int k = 0; k < kRows; ++k) {
        const int id = 1 + static_cast<int>(static_cast<long long>(k) * 7919 % kRows);
        writer->Seek("=", id);
        writer->Edit();
        writer->set("V", -id);
        writer->Update();
        written[static_cast<std::size_t>(id)] = true;
        if (k % 613 != 0) continue;
        for (int p : probes) ASSERT_EQ(valueOf(p), written[static_cast<std::size_t>(p)] ? -p : p) << k;
    }
    for (int id : probes) EXPECT_EQ(valueOf(id), -id);
}

// A cursor's own write is kept on its row and in its caches without reading
// the row again: whatever the column's type makes of the value, the cursor
// gives back what the file gives, on the row, after a seek by rowid and
// after a seek by a unique key (also once many other rows were written).
TEST_F(Dao, ACursorsOwnWriteReadsBackAsTheFileStoresIt) {
    db->Execute("CREATE TABLE Kept (ID INTEGER PRIMARY KEY, K LONG, L LONG, D DOUBLE, S SINGLE, T TEXT(20), "
                "M MEMO, W DATETIME, B BLOB, V VARIANT)");
    db->Execute("CREATE UNIQUE INDEX ByK ON Kept (K)");
    for (int i = 1; i <= 40; ++i) db->Execute("INSERT INTO Kept (ID, K, L, D, S, T, M) VALUES (?, ?, 1, 0.5, 0.5, 'a', 'a')", {i, 100 + i});
    struct Case {
        const char* column;
        Variant value;
    };
    const Case cases[] = {
        {"L", 7},          {"L", 2.5},         {"L", Variant()},   {"D", 3},          {"D", 2.25},
        {"D", 4.0},        {"D", -0.0},        {"S", 1.5},         {"S", 2.0},        {"T", "12"},
        {"T", 12},         {"M", "12"},        {"M", "twelve"},    {"W", 45000.0},    {"W", 45000.5},
        {"V", 3.0},        {"V", "7"},         {"B", 1.0},         {"D", 1e300},
    };
    auto byRowid = table("Kept");
    byRowid->setIndex("PrimaryKey");
    auto byKey = table("Kept");
    byKey->setIndex("ByK");
    auto stored = [&](const char* column) {
        return scalar(*db, std::string("SELECT ") + column + " FROM Kept WHERE ID = 5");
    };
    auto text = [](const Variant& v) { return v.isNull() ? std::string("Null") : v.toText(); };
    auto expectSame = [&](const Variant& got, const Variant& want) {
        EXPECT_EQ(got.type(), want.type()) << text(got) << " / " << text(want);
        EXPECT_EQ(text(got), text(want));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + text(c.value));
        for (Recordset* rs : {byRowid.get(), byKey.get()}) {
            auto seek = [&] { rs == byRowid.get() ? rs->Seek("=", 5) : rs->Seek("=", 105); };
            seek();
            rs->get(c.column);  // in the projection, and cached
            rs->get("L");
            seek();
            rs->Edit();
            rs->set(c.column, c.value);
            rs->Update();
            const Variant want = stored(c.column);
            expectSame(rs->get(c.column), want);
            seek();
            expectSame(rs->get(c.column), want);
            for (int i = 0; i < 260; ++i) db->Execute("UPDATE Kept SET L = ? WHERE ID = 9", {i});
            seek();
            expectSame(rs->get(c.column), want);
            expectSame(rs->get("L"), stored("L"));
            db->Execute("UPDATE Kept SET L = L + 1 WHERE ID = 5");
            seek();
            expectSame(rs->get("L"), stored("L"));
        }
    }
}

// A table's version moves with every way its rows can change (a cursor's
// write, executed SQL, a rollback, a schema change, another connection's
// commit) and stays while only other tables or nothing are written.
TEST_F(Dao, TableVersionMovesWithEveryChangeOfItsRows) {
    auto other = openDatabase(path);
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    std::uint64_t seen = db->tableVersion("Player");
    auto moved = [&] {
        const std::uint64_t now = db->tableVersion("player");  // named in any case
        const bool m = now != seen;
        seen = now;
        return m;
    };
    EXPECT_FALSE(moved());
    rs->Seek("=", 2);
    EXPECT_EQ(rs->get("Salary").toLong(), 200);
    db->Execute("UPDATE TeamPlayer SET Slot = 9 WHERE TeamID = 3");
    EXPECT_FALSE(moved());

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"cursor", [&] { rs->Edit(); rs->set("Salary", 1); rs->Update(); }},
        {"sql", [&] { db->Execute("UPDATE Player SET Salary = 2 WHERE PlayerID = 5"); }},
        {"insert", [&] { db->Execute("INSERT INTO Player (LastName) VALUES ('New')"); }},
        {"delete", [&] { db->Execute("DELETE FROM Player WHERE LastName = 'New'"); }},
        {"rollback",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 7 WHERE PlayerID = 1");
             moved();
             db->Rollback();
         }},
        {"rollback to a savepoint",
         [&] {
             db->BeginTrans();
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 7 WHERE PlayerID = 1");
             moved();
             db->Rollback();
             db->CommitTrans();
         }},
        {"rollback of a schema change",
         [&] {
             db->BeginTrans();
             db->Execute("CREATE INDEX Team ON Player (TeamID)");
             moved();
             db->Rollback();
         }},
        {"schema", [&] { db->Execute("CREATE INDEX Salary ON Player (Salary)"); }},
        {"other connection", [&] { other->Execute("UPDATE Player SET Salary = 3 WHERE PlayerID = 4"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(moved()) << what;
        EXPECT_FALSE(moved()) << what;
    }
    // Undoing writes of other tables leaves it.
    db->BeginTrans();
    db->Execute("UPDATE TeamPlayer SET Slot = 4 WHERE TeamID = 3");
    db->Rollback();
    EXPECT_FALSE(moved());
}

// Deleting every row (the engine frees the table's pages at once where no
// watch wants the rows one by one) leaves what row-by-row deletes leave:
// the table's version moves, cursors find nothing, the autonumber goes on,
// a rollback brings the rows back, a watch is told every row, a trigger fires.
TEST_F(Dao, DeletingEveryRowIsSeenAsEachRowsDelete) {
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    std::uint64_t version = db->tableVersion("Player");
    db->Execute("DELETE FROM Player");
    EXPECT_EQ(db->RecordsAffected(), 5);
    EXPECT_NE(db->tableVersion("Player"), version);
    rs->Seek("=", 2);
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(scalar(*db, "SELECT Count(*) FROM Player WHERE LastName = 'Jones'").toLong(), 0);
    db->Execute("INSERT INTO Player (LastName) VALUES ('Next')");
    EXPECT_EQ(scalar(*db, "SELECT Max(PlayerID) FROM Player").toLong(), 6);
    version = db->tableVersion("Player");
    db->Execute("DELETE FROM Version");  // another table's rows
    EXPECT_EQ(db->tableVersion("Player"), version);

    db->BeginTrans();
    db->Execute("DELETE FROM TeamPlayer");
    rs = table("TeamPlayer");
    EXPECT_TRUE(rs->IsEOF());
    db->Rollback();
    EXPECT_EQ(scalar(*db, "SELECT Count(*) FROM TeamPlayer").toLong(), 6);
    rs->setIndex("PrimaryKey");
    const Variant key[] = {Variant(2), Variant(40)};
    rs->SeekKeys("=", key, 2);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->get("Slot").toLong(), 1);

    auto watch = db->watchRows("TeamPlayer", {"Slot"});
    db->Execute("DELETE FROM TeamPlayer;");
    RowWatch::Changes told = watch->take();
    std::sort(told.rows.begin(), told.rows.end());
    EXPECT_FALSE(told.all);
    EXPECT_EQ(told.rows, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));

    db->Execute("CREATE TABLE Gone (PlayerID LONG)");
    db->Execute("CREATE TRIGGER Keep AFTER DELETE ON Player BEGIN INSERT INTO Gone VALUES (old.PlayerID); END");
    db->Execute("delete from player");
    EXPECT_EQ(scalar(*db, "SELECT Count(*) FROM Player").toLong(), 0);
    EXPECT_EQ(scalar(*db, "SELECT Sum(PlayerID) FROM Gone").toLong(), 6);
}

// A query's rows as text.
std::vector<std::string> shownRows(dao::Database& db, const std::string& sql) {
    std::vector<std::string> rows;
    for (auto all = db.OpenRecordset(sql, dbOpenSnapshot); !all->IsEOF(); all->MoveNext()) {
        std::string line;
        for (int f = 0; f < all->fieldCount(); ++f) {
            const Variant v = all->getValue(f);
            line += (v.isNull() ? std::string("Null") : v.toText()) + "|";
        }
        rows.push_back(line);
    }
    return rows;
}

// A table's rows as text, with the storage class of N, X and Small.
std::vector<std::string> storedRows(dao::Database& db, const char* name) {
    return shownRows(db, std::string("SELECT *, typeof(N), typeof(X), typeof(Small) FROM ") + name + " ORDER BY ID");
}

// Rows added at once are stored as a recordset's AddNew and Update store
// them, in order, past one statement's worth: flags as -1, fractions in
// whole-number columns rounded half to even, Empty as the column's default
// (a literal one, and one the file computes); a narrow column's overflow
// is refused.
TEST_F(Dao, InsertRowsStoresWhatAddNewAndUpdateStore) {
    for (const char* name : {"ByCursor", "AtOnce"})
        db->Execute(std::string("CREATE TABLE ") + name +
                    " (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG DEFAULT 7, Flag YESNO DEFAULT 0, "
                    "Small BYTE, X DOUBLE, T TEXT(10), Made TEXT(30) DEFAULT (lower('A') || 'b'))");
    const std::vector<std::string> columns = {"N", "Flag", "Small", "X", "T", "Made"};
    std::vector<Variant> values;
    constexpr int kRows = 70;
    for (int r = 0; r < kRows; ++r) {
        const std::vector<Variant> row = {
            r % 3 ? Variant(r) : Variant(r + 0.5), r % 2 ? Variant(true) : Variant(),
            r % 5 ? Variant(r) : Variant(corvane::Null), Variant(r / 4.0),
            r % 7 ? Variant("t" + std::to_string(r)) : Variant(),
            r % 11 || r < 40 ? Variant() : Variant("given")};
        values.insert(values.end(), row.begin(), row.end());
    }
    auto rs = table("ByCursor");
    for (int r = 0; r < kRows; ++r) {
        rs->AddNew();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (const Variant& v = values[static_cast<std::size_t>(r) * columns.size() + c]; !v.isEmpty())
                rs->set(columns[c], v);
        rs->Update();
    }
    // The first 40 rows leave the computed default to the file; the others
    // ask for it by Empty.
    const std::vector<std::string> literal(columns.begin(), columns.end() - 1);
    std::vector<Variant> literalValues;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (k % columns.size() != columns.size() - 1) literalValues.push_back(values[k]);
    EXPECT_EQ(db->insertRows("AtOnce", literal, std::vector<Variant>(literalValues.begin(), literalValues.begin() + 5 * 40)), 40);
    EXPECT_EQ(db->insertRows("AtOnce", columns, std::vector<Variant>(values.begin() + 6 * 40, values.end())), kRows);
    auto dump = [&](const char* name) { return storedRows(*db, name); };
    EXPECT_EQ(dump("AtOnce"), dump("ByCursor"));
    EXPECT_EQ(scalar(*db, "SELECT Made FROM AtOnce WHERE ID = 46").toText(), "ab");
    EXPECT_EQ(errorNumber([&] { db->insertRows("AtOnce", {"Small"}, {Variant(300)}); }), errnum::kConversion);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM AtOnce").toLong(), kRows);
    EXPECT_THROW(db->insertRows("AtOnce", {"NoSuchColumn"}, {Variant(1)}), dao::Error);
}

// The same columns named again after their table was made anew, in
// another order and of other types, go where the new table has them, as
// its types convert them, whether written by statement or appended.
TEST_F(Dao, InsertRowsFollowATableMadeAgain) {
    const std::vector<std::string> columns = {"A", "B"};
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "by statement");
        db->Execute("CREATE TABLE Moved (ID INTEGER PRIMARY KEY, A DOUBLE, B TEXT(10))");
        if (inTransaction) db->BeginTrans();
        db->insertRows("Moved", columns, {Variant(1.5), Variant("x")});
        db->insertRows("Moved", columns, {Variant(2.5), Variant("y")});
        if (inTransaction) db->CommitTrans();
        db->Execute("DROP TABLE Moved");
        db->Execute("CREATE TABLE Moved (ID INTEGER PRIMARY KEY, B TEXT(10), A LONG)");
        if (inTransaction) db->BeginTrans();
        db->insertRows("Moved", columns, {Variant(2.5), Variant("z")});
        if (inTransaction) db->CommitTrans();
        EXPECT_EQ(scalar(*db, "SELECT typeof(A) || ':' || A || ':' || B FROM Moved").toText(), "integer:2:z");
        db->Execute("DROP TABLE Moved");
    }
}

// Rows added at once inside a transaction (written without a statement)
// are stored as those added outside one (by statements), the table's
// counter too; a watch of the table is told each new row; a savepoint's
// rollback undoes them and their counter and tells the rows again; a value
// refused past the first statement's worth of rows keeps the rows of
// the statements before its own, as outside a transaction.
TEST_F(Dao, InsertRowsInATransactionStoreWhatStatementsStore) {
    for (const char* name : {"Outside", "Inside"})
        db->Execute(std::string("CREATE TABLE ") + name +
                    " (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG DEFAULT 7, Flag YESNO DEFAULT 0, "
                    "Small BYTE, X DOUBLE, T TEXT(10) COLLATE NOCASE, K LONG)");
    db->Execute("CREATE INDEX InsideKey ON Inside (K, T)");
    db->Execute("CREATE INDEX OutsideKey ON Outside (K, T)");
    const std::vector<std::string> columns = {"N", "Flag", "Small", "X", "T", "K"};
    auto rowsFrom = [&](int from, int n, int overflowAt) {
        std::vector<Variant> values;
        for (int r = from; r < from + n; ++r) {
            const std::vector<Variant> row = {
                r % 3 ? Variant(r) : Variant(r + 0.5), r % 2 ? Variant(true) : Variant(),
                r == overflowAt ? Variant(300) : r % 5 ? Variant(r % 200) : Variant(corvane::Null),
                Variant(r / 4.0), r % 7 ? Variant((r % 2 ? "t" : "T") + std::to_string(r % 9)) : Variant(),
                Variant(r % 4)};
            values.insert(values.end(), row.begin(), row.end());
        }
        return values;
    };
    auto dump = [&](const char* name) {
        return shownRows(*db, std::string("SELECT *, typeof(N), typeof(X), typeof(T) FROM ") + name +
                                  " INDEXED BY " + name + "__" + name + "Key ORDER BY K, T, ID");
    };
    auto counter = [&](const char* name) {
        return scalar(*db, std::string("SELECT seq FROM sqlite_sequence WHERE name = '") + name + "'").toLong();
    };
    EXPECT_EQ(db->insertRows("Outside", columns, rowsFrom(0, 45, -1)), 45);
    auto watched = db->watchRows("Inside", {"X"});
    watched->take();
    db->BeginTrans();
    EXPECT_EQ(db->insertRows("Inside", columns, rowsFrom(0, 45, -1)), 45);
    const auto told = watched->take();
    EXPECT_FALSE(told.all);
    std::vector<std::int64_t> added(45);
    std::iota(added.begin(), added.end(), 1);
    EXPECT_EQ(told.rows, added);
    EXPECT_EQ(dump("Inside"), dump("Outside"));
    db->BeginTrans();
    EXPECT_EQ(db->insertRows("Inside", columns, rowsFrom(45, 20, -1)), 65);
    EXPECT_EQ(counter("Inside"), 65);
    watched->take();
    db->Rollback();
    const auto undone = watched->take().rows;
    for (std::int64_t id = 46; id <= 65; ++id) EXPECT_NE(std::find(undone.begin(), undone.end(), id), undone.end());
    EXPECT_EQ(counter("Inside"), 45);
    EXPECT_EQ(dump("Inside"), dump("Outside"));
    // Row 40 overflows its Byte column: the rows of the statements before
    // its own (32 and 8 rows) are kept.
    EXPECT_EQ(errorNumber([&] { db->insertRows("Inside", columns, rowsFrom(0, 45, 40)); }), errnum::kConversion);
    db->CommitTrans();
    EXPECT_EQ(errorNumber([&] { db->insertRows("Outside", columns, rowsFrom(0, 45, 40)); }), errnum::kConversion);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Inside").toLong(), 85);
    EXPECT_EQ(counter("Inside"), counter("Outside"));
    EXPECT_EQ(dump("Inside"), dump("Outside"));
}

// Another file's rows appended to a table arrive as stored there, in
// rowid order, with the values given for more columns; a column unlike the
// source's (a whole number from a fraction) is converted as insertRows
// converts it.
TEST_F(Dao, AppendRowsFromCopiesAnotherFilesRowsAsStored) {
    auto history = createDatabase(dir.file("history.db"));
    db->Execute("CREATE TABLE Plays (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG, Flag YESNO, X DOUBLE, T TEXT(10))");
    for (const char* name : {"Kept", "Whole"})
        history->Execute(std::string("CREATE TABLE ") + name + " (Seq INTEGER PRIMARY KEY AUTOINCREMENT, ID LONG, " +
                         "N LONG, Flag YESNO, X " + (name[0] == 'W' ? "LONG" : "DOUBLE") +
                         ", T TEXT(10), YearNumber LONG)");
    for (const int id : {9, 3, 5, 12})
        db->Execute("INSERT INTO Plays VALUES (?, ?, ?, ?, ?)",
                    {Variant(id), id == 5 ? Variant(corvane::Null) : Variant(id * 10), Variant(id % 2 == 1),
                     Variant(id / 4.0), id == 12 ? Variant(corvane::Null) : Variant("t" + std::to_string(id))});
    const std::vector<std::string> columns = {"ID", "N", "Flag", "X", "T"};
    for (const char* name : {"Kept", "Whole"})
        EXPECT_EQ(history->appendRowsFrom(name, *db, "Plays", columns, {{"YearNumber", Variant(2031)}}), 4) << name;
    const std::string shown = "SELECT ID, N, Flag, X, T, typeof(N), typeof(X) FROM ";
    EXPECT_EQ(shownRows(*history, shown + "Kept ORDER BY Seq"), shownRows(*db, shown + "Plays ORDER BY ID"));
    EXPECT_EQ(shownRows(*history, "SELECT Seq, ID, YearNumber FROM Kept WHERE Seq = 4"),
              (std::vector<std::string>{"4|12|2031|"}));
    // In rowid order 0.75, 1.25, 2.25 and 3 as whole numbers (halves to even).
    EXPECT_EQ(longs(column(*history->OpenRecordset("SELECT X FROM Whole ORDER BY Seq", dbOpenSnapshot))),
              (std::vector<long long>{1, 1, 2, 3}));
}

// Past one group of rows, into a table with an index and one without, the
// copy stores what the row-by-row copy through recordsets stores.
TEST_F(Dao, AppendRowsFromStoresWhatTheRowByRowCopyStores) {
    auto history = createDatabase(dir.file("history.db"));
    db->Execute("CREATE TABLE Plays (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG, X DOUBLE, T TEXT(10))");
    for (int id = 1; id <= 75; ++id)
        db->Execute("INSERT INTO Plays VALUES (?, ?, ?, ?)",
                    {Variant(id), id % 7 ? Variant(id * 10) : Variant(corvane::Null), Variant(id / 8.0),
                     id % 5 == 0 ? Variant("") : id % 3 ? Variant("t" + std::to_string(id)) : Variant(corvane::Null)});
    for (const char* name : {"Fast", "Base", "FastKeyed", "BaseKeyed"}) {
        history->Execute(std::string("CREATE TABLE ") + name +
                         " (Seq INTEGER PRIMARY KEY AUTOINCREMENT, ID LONG, N LONG, X DOUBLE, T TEXT(10), YearNumber LONG)");
        if (std::string(name).find("Keyed") != std::string::npos)
            history->Execute(std::string("CREATE UNIQUE INDEX ") + name + "Key ON " + name + " (YearNumber, ID)");
    }
    const std::vector<std::string> columns = {"ID", "N", "X", "T"};
    const std::vector<std::pair<std::string, Variant>> year = {{"YearNumber", Variant(2031)}};
    EXPECT_EQ(history->appendRowsFrom("Fast", *db, "Plays", columns, year), 75);
    EXPECT_EQ(history->Database::appendRowsFrom("Base", *db, "Plays", columns, year), 75);
    EXPECT_EQ(history->appendRowsFrom("FastKeyed", *db, "Plays", columns, year), 75);
    EXPECT_EQ(history->Database::appendRowsFrom("BaseKeyed", *db, "Plays", columns, year), 75);
    const std::string shown = "SELECT Seq, ID, N, X, T, YearNumber, typeof(N), typeof(X), typeof(T) FROM ";
    EXPECT_EQ(shownRows(*history, shown + "Fast ORDER BY Seq"), shownRows(*history, shown + "Base ORDER BY Seq"));
    EXPECT_EQ(shownRows(*history, shown + "FastKeyed ORDER BY Seq"), shownRows(*history, shown + "Base ORDER BY Seq"));
    EXPECT_EQ(shownRows(*history, shown + "BaseKeyed ORDER BY Seq"), shownRows(*history, shown + "Base ORDER BY Seq"));
    // A second year's rows go in beside the first's in the index.
    EXPECT_EQ(history->appendRowsFrom("FastKeyed", *db, "Plays", columns, {{"YearNumber", Variant(2032)}}), 75);
    EXPECT_EQ(scalar(*history, "SELECT COUNT(*) FROM FastKeyed").toLong(), 150);
}

// A table of the source's columns and one more takes the source's records
// as they lie: the file comes out byte for byte as the value-by-value copy
// writes it, from a source with its rowid in a column or without, rows
// older than a column added (their records shorter) and a record longer
// than a page included, and each row is told to a watch.
TEST_F(Dao, AppendRowsFromTakesTheSourcesRecordsAsTheCopyStoresThem) {
    auto add = [&](int id) {
        db->Execute("INSERT INTO Plays (ID, N, Flag, X, T, Note, Pic) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {Variant(id), id % 7 ? Variant(id * (id % 2 ? 1000003 : -1)) : Variant(corvane::Null),
                     Variant(id % 3 == 0), Variant(id % 4 ? id / 8.0 : id),
                     id % 5 == 0 ? Variant("") : Variant("t" + std::to_string(id)),
                     id == 40 ? Variant(std::string(9000, 'n')) : id % 6 ? Variant(corvane::Null) : Variant("note"),
                     id % 11 ? Variant(corvane::Null) : Variant(std::vector<std::uint8_t>{0, 1, 2, 0xff})});
    };
    const std::vector<std::string> columns = {"ID", "N", "Flag", "X", "T", "Note", "Pic"};
    auto history = [&](const std::string& name) {
        auto h = createDatabase(dir.file(name));
        h->Execute("CREATE TABLE Kept (ID LONG, N LONG, Flag YESNO, X DOUBLE, T TEXT(10), Note LONGTEXT, "
                   "Pic LONGBINARY, YearNumber LONG)");
        return h;
    };
    auto bytes = [&](const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const int variant : {0, 1, 2}) {
        const bool older = variant == 1;
        SCOPED_TRACE(older ? "rows older than a column" : variant == 2 ? "no key" : "every row of the table's columns");
        db->Execute("DROP TABLE IF EXISTS Plays");
        db->Execute(std::string("CREATE TABLE Plays (ID ") +
                    (variant == 2 ? "LONG" : "INTEGER PRIMARY KEY AUTOINCREMENT") +
                    ", N LONG, Flag YESNO, X DOUBLE, T TEXT(10), Note LONGTEXT" + (older ? ")" : ", Pic LONGBINARY)"));
        // Rows 500 on stored before the last column was added: the copy of
        // records stops at them and the value-by-value copy takes them.
        for (int id = 500; id < 520; ++id) {
            if (older) db->Execute("INSERT INTO Plays (ID, N) VALUES (?, ?)", {Variant(id), Variant(id)});
        }
        if (older) db->Execute("ALTER TABLE Plays ADD COLUMN Pic LONGBINARY");
        for (int id = -3; id < 80; ++id) add(id);
        const std::int64_t rows = scalar(*db, "SELECT COUNT(*) FROM Plays").toLong();
        const std::string taken = "taken" + std::to_string(variant) + ".db", read = "read" + std::to_string(variant) + ".db";
        {
            auto fast = history(taken), base = history(read);
            auto watched = fast->watchRows("Kept", {"N"});
            watched->take();
            for (const int year : {2031, 0}) {
                for (auto* h : {fast.get(), base.get()}) {
                    h->BeginTrans();
                    const std::vector<std::pair<std::string, Variant>> extra = {{"YearNumber", Variant(year)}};
                    EXPECT_EQ(h == fast.get() ? h->appendRowsFrom("Kept", *db, "Plays", columns, extra)
                                              : h->Database::appendRowsFrom("Kept", *db, "Plays", columns, extra),
                              rows);
                    h->CommitTrans();
                }
            }
            const auto told = watched->take();
            std::vector<std::int64_t> added(static_cast<std::size_t>(2 * rows));
            std::iota(added.begin(), added.end(), 1);
            EXPECT_FALSE(told.all);
            EXPECT_EQ(told.rows, added);
            const std::string shown = "SELECT rowid, *, typeof(N), typeof(Flag), typeof(X), typeof(Pic) FROM Kept";
            EXPECT_EQ(shownRows(*fast, shown), shownRows(*base, shown));
            EXPECT_EQ(shownRows(*fast, "SELECT rowid, ID, N, YearNumber FROM Kept WHERE rowid IN (1, " +
                                           std::to_string(rows + 1) + ")"),
                      (std::vector<std::string>{"1|-3|-3000009|2031|",
                                                std::to_string(rows + 1) + "|-3|-3000009|0|"}));
            fast->Close();
            base->Close();
        }
        EXPECT_EQ(bytes(taken), bytes(read));
    }
}

// Rows copied within a table, past one statement's worth, are stored as
// the base class's INSERT ... SELECT stores them: the values as stored, the
// column given set, the rowids counted from the first given (a rowid of no
// row leaves its copies' places unused); a conflict leaves no copy.
TEST_F(Dao, CopyRowsStoresWhatInsertSelectStores) {
    for (const char* name : {"Bound", "Selected"}) {
        db->Execute(std::string("CREATE TABLE ") + name + " (P LONG, S LONG, N LONG, X DOUBLE, T TEXT(10))");
        db->Execute(std::string("CREATE UNIQUE INDEX ") + name + "Key ON " + name + " (P, S)");
        for (int p = 1; p <= 45; ++p)
            db->Execute(std::string("INSERT INTO ") + name + " (rowid, P, S, N, X, T) VALUES (?, ?, 1, ?, ?, ?)",
                        {Variant(p * 3), Variant(p), p % 4 ? Variant(p * 10) : Variant(corvane::Null),
                         p % 5 ? Variant(p / 4.0) : Variant(static_cast<double>(p)), Variant("t" + std::to_string(p))});
    }
    std::vector<std::int64_t> from = {12, 1000};
    for (int p = 45; p >= 1; --p)
        if (p != 4) from.push_back(p * 3);
    const std::vector<Variant> scouts = {Variant(2), Variant(7)};
    EXPECT_EQ(db->copyRows("Bound", from, "S", scouts, 500), 90);
    EXPECT_EQ(db->Database::copyRows("Selected", from, "S", scouts, 500), 90);
    const std::string shown = "SELECT rowid, *, typeof(N), typeof(X) FROM ";
    EXPECT_EQ(shownRows(*db, shown + "Bound ORDER BY rowid"), shownRows(*db, shown + "Selected ORDER BY rowid"));
    EXPECT_EQ(shownRows(*db, "SELECT rowid, P, S FROM Bound WHERE rowid IN (500, 501, 502, 548)"),
              (std::vector<std::string>{"500|4|2|", "502|45|2|", "548|45|7|"}));
    EXPECT_THROW(db->copyRows("Bound", {3, 6}, "S", {Variant(9), Variant(1)}, 900), dao::Error);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Bound").toLong(), 135);
}

// Rows updated at once by rowid hold what a recordset's Edit and Update
// store, as if updated in turn (a row named twice takes its later values);
// a rowid of no row is passed over and not counted; a refused value leaves
// every row as it was; a watch of a written column is told the rows, one of
// other columns is not.
TEST_F(Dao, UpdateRowsStoresWhatEditAndUpdateStore) {
    for (const char* name : {"ByCursor", "AtOnce"}) {
        db->Execute(std::string("CREATE TABLE ") + name +
                    " (ID INTEGER PRIMARY KEY, N LONG DEFAULT 7, Flag YESNO DEFAULT 0, Small BYTE, X DOUBLE, "
                    "T TEXT(10))");
        for (int r = 1; r <= 20; ++r)
            db->Execute(std::string("INSERT INTO ") + name + " (ID, T) VALUES (?, 'x')", {Variant(r)});
    }
    const std::vector<std::string> columns = {"N", "Flag", "Small", "X"};
    std::vector<Variant> values;
    for (int r = 2; r <= 20; r += 3) {
        const std::vector<Variant> row = {Variant(r), r % 2 ? Variant(r) : Variant(r + 0.5),
                                          r % 4 ? Variant(true) : Variant(false),
                                          r % 5 ? Variant(r) : Variant(corvane::Null), Variant(r / 4.0)};
        values.insert(values.end(), row.begin(), row.end());
        auto rs = db->OpenRecordset("SELECT * FROM ByCursor WHERE ID = " + std::to_string(r), dbOpenDynaset);
        rs->Edit();
        for (std::size_t c = 0; c < columns.size(); ++c) rs->set(columns[c], row[c + 1]);
        rs->Update();
    }
    const std::size_t found = values.size() / 5;
    values.insert(values.end(), {Variant(99), Variant(1), Variant(true), Variant(1), Variant(1.0)});
    auto watched = db->watchRows("AtOnce", {"X"});
    auto other = db->watchRows("AtOnce", {"T"});
    watched->take();
    other->take();
    EXPECT_EQ(db->updateRows("AtOnce", columns, values), static_cast<std::int64_t>(found));
    EXPECT_EQ(db->RecordsAffected(), static_cast<std::int64_t>(found));
    auto dump = [&](const char* name) { return storedRows(*db, name); };
    EXPECT_EQ(dump("AtOnce"), dump("ByCursor"));
    const auto told = watched->take();
    EXPECT_FALSE(told.all);
    EXPECT_EQ(told.rows, (std::vector<std::int64_t>{2, 5, 8, 11, 14, 17, 20}));
    EXPECT_TRUE(other->take().rows.empty());
    // The second row's value overflows its Byte column: the first row stays.
    EXPECT_EQ(errorNumber([&] {
                  db->updateRows("AtOnce", {"Small"}, {Variant(1), Variant(9), Variant(2), Variant(300)});
              }),
              errnum::kConversion);
    EXPECT_EQ(dump("AtOnce"), dump("ByCursor"));
    EXPECT_THROW(db->updateRows("AtOnce", {"NoSuchColumn"}, {Variant(1), Variant(1)}), dao::Error);
    // Past one statement's worth of rows, and a row named twice: the rows
    // are written as in turn, the later value last.
    std::vector<Variant> many;
    for (int r = 1; r <= 20; ++r) {
        const int id = r == 10 ? 3 : r;
        many.insert(many.end(), {Variant(id), Variant(100 + r), Variant(r / 8.0)});
        auto rs = db->OpenRecordset("SELECT * FROM ByCursor WHERE ID = " + std::to_string(id), dbOpenDynaset);
        rs->Edit();
        rs->set("N", Variant(100 + r));
        rs->set("X", Variant(r / 8.0));
        rs->Update();
    }
    EXPECT_EQ(db->updateRows("AtOnce", {"N", "X"}, many), 20);
    EXPECT_EQ(dump("AtOnce"), dump("ByCursor"));
    EXPECT_EQ(scalar(*db, "SELECT N FROM AtOnce WHERE ID = 3").toLong(), 110);
}

// Rows updated at once inside a transaction are undone with it, to a
// savepoint too, leaving what came before; a watch of a written column is
// told the rows as they are written and again as they are undone.
TEST_F(Dao, UpdateRowsAreUndoneWithTheirTransaction) {
    db->Execute("CREATE TABLE U (ID INTEGER PRIMARY KEY, N LONG, X DOUBLE, T TEXT(10))");
    for (int r = 1; r <= 30; ++r) db->Execute("INSERT INTO U (N, X, T) VALUES (?, 0.5, 'x')", {Variant(r)});
    auto dump = [&] { return shownRows(*db, "SELECT *, typeof(X) FROM U ORDER BY ID"); };
    const auto before = dump();
    auto watched = db->watchRows("U", {"X"});
    watched->take();
    std::vector<Variant> values;
    for (int r : {3, 4, 9, 40, 12}) values.insert(values.end(), {Variant(r), Variant(r * 100), Variant(r)});
    db->BeginTrans();
    db->Execute("UPDATE U SET T = 'kept' WHERE ID = 1");
    const auto kept = dump();
    db->BeginTrans();
    EXPECT_EQ(db->updateRows("U", {"N", "X"}, values), 4);
    EXPECT_EQ(scalar(*db, "SELECT group_concat(N || ':' || quote(X) || typeof(X), ' ') FROM U WHERE ID IN (3, 12)")
                  .toText(),
              "300:3.0real 1200:12.0real");
    EXPECT_EQ(watched->take().rows, (std::vector<std::int64_t>{3, 4, 9, 12}));
    db->Rollback();
    EXPECT_EQ(dump(), kept);
    const auto told = watched->take();
    EXPECT_FALSE(told.all);
    EXPECT_EQ(told.rows, (std::vector<std::int64_t>{3, 4, 9, 12}));
    db->Rollback();
    EXPECT_EQ(dump(), before);
    db->BeginTrans();
    EXPECT_EQ(db->updateRows("U", {"N", "X"}, values), 4);
    db->Rollback();
    EXPECT_EQ(dump(), before);
}

// Rows updated with their transaction's undo alone: inside a transaction a
// refused value leaves the rows before it to the transaction, whose
// rollback undoes them; outside one they are still all or none. The rows
// written hold the same either way.
TEST_F(Dao, UpdateRowsLeftToTheirTransactionAreUndoneWithIt) {
    using Undo = dao::Database::Undo;
    db->Execute("CREATE TABLE W (ID INTEGER PRIMARY KEY, Small BYTE, X DOUBLE)");
    for (int r = 1; r <= 6; ++r) db->Execute("INSERT INTO W (Small, X) VALUES (1, 0.5)");
    auto dump = [&] { return shownRows(*db, "SELECT *, typeof(X) FROM W ORDER BY ID"); };
    const auto before = dump();
    // Row 2 takes 9, then row 4's 300 overflows its Byte column.
    const std::vector<Variant> refused = {Variant(2), Variant(9), Variant(4), Variant(300)};
    struct Case {
        bool inTransaction;
        Undo undo;
        long secondAfterRefusal;
    };
    for (const Case& c : {Case{false, Undo::WithTransaction, 1}, Case{true, Undo::ByItself, 1},
                          Case{true, Undo::WithTransaction, 9}}) {
        const std::string what = std::string(c.inTransaction ? "in" : "outside") + " a transaction, undone " +
                                 (c.undo == Undo::ByItself ? "by itself" : "with it");
        if (c.inTransaction) db->BeginTrans();
        EXPECT_EQ(errorNumber([&] { db->updateRows("W", {"Small"}, refused, c.undo); }), errnum::kConversion)
            << what;
        EXPECT_EQ(scalar(*db, "SELECT Small FROM W WHERE ID = 2").toLong(), c.secondAfterRefusal) << what;
        if (c.inTransaction) db->Rollback();
        EXPECT_EQ(dump(), before) << what;
    }
    std::vector<Variant> values;
    for (int r : {1, 3, 5, 40}) values.insert(values.end(), {Variant(r), Variant(r + 10), Variant(r / 4.0)});
    EXPECT_EQ(db->updateRows("W", {"Small", "X"}, values), 3);
    const auto written = dump();
    db->Execute("UPDATE W SET Small = 1, X = 0.5");
    db->BeginTrans();
    EXPECT_EQ(db->updateRows("W", {"Small", "X"}, values, Undo::WithTransaction), 3);
    EXPECT_EQ(dump(), written);
    db->Rollback();
    EXPECT_EQ(dump(), before);
}

// A table cursor's Edit and Update, and AddNew and Update, write the file
// byte for byte as the UPDATE and INSERT statements run for them: on a wide
// table, whole numbers, reals given whole numbers, NULL and text, the same
// sets of columns written again across a schema change, an index made on a
// set column, triggers made and dropped, writes by SQL in between, an
// uncommitted table and writes undone to a savepoint.
TEST_F(Dao, AnEditWritesTheFileTheUpdateStatementWould) {
    constexpr int kCols = 40, kRows = 60;
    auto typeOf = [](int c) {
        static const char* const types[] = {"LONG", "DOUBLE", "BYTE", "TEXT(10)", "DOUBLE"};
        return std::string(types[c % 5]);
    };
    // The first column of each takes a new value every time, so that no
    // edit leaves its row as it was (the cursor then writes nothing).
    const std::vector<std::vector<int>> sets = {{1}, {4, 2}, {5, 6, 12}, {3, 9}, {33, 14, 11, 20}, {40, 2}};
    // Between blocks of writes (SQL, or the savepoint's begin and undo).
    const std::vector<std::string> between = {
        "", "ALTER TABLE W ADD COLUMN C41 DOUBLE", "CREATE INDEX WC5 ON W (C5)",
        "UPDATE W SET C6 = C6 + 1, C7 = 3 WHERE ID % 4 = 1",
        "CREATE TRIGGER WT AFTER UPDATE ON W BEGIN UPDATE Counter SET N = N + 1; END", "DROP TRIGGER WT",
        "CREATE TRIGGER WI AFTER INSERT ON W BEGIN UPDATE Counter SET N = N + 100; END", "savepoint",
        "DROP TRIGGER WI", "CREATE TABLE Later (ID LONG)", "DROP INDEX WC5 ON W", ""};
    auto play = [&](const std::string& file, bool byCursor) {
        auto d = createDatabase(file);
        std::string create = "CREATE TABLE W (ID INTEGER PRIMARY KEY";
        for (int c = 1; c <= kCols; ++c) create += ", C" + std::to_string(c) + " " + typeOf(c);
        d->Execute(create + ")");
        d->Execute("CREATE INDEX WC1 ON W (C1)");
        d->Execute("CREATE TABLE Counter (N LONG)");
        d->Execute("INSERT INTO Counter VALUES (0)");
        for (int r = 1; r <= kRows; ++r) d->Execute("INSERT INTO W (C1, C2, C5, C6) VALUES (?, 0.5, 3, 4)", {r});
        std::mt19937 random(11);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        int written = 0;
        auto valueFor = [&](int c, bool fresh) -> Variant {
            if (fresh) {
                ++written;
                if (c % 5 == 0) return Variant(static_cast<long long>(written) << (pick(2) ? 0 : 33));
                if (c % 5 == 3) return Variant("u" + std::to_string(written));
                return pick(2) ? Variant(written) : Variant(written + 0.125);
            }
            if (pick(6) == 0) return Variant(corvane::Null);
            switch (c % 5) {
            case 0: return Variant(static_cast<long long>(pick(1000)) << (pick(2) ? 0 : 33));
            case 2: return Variant(pick(256));
            case 3: return Variant("t" + std::to_string(pick(100)));
            default: return pick(2) ? Variant(pick(50)) : Variant(pick(1000) / 8.0);
            }
        };
        for (const std::string& sql : between) {
            const bool savepoint = sql == "savepoint";
            if (!sql.empty() && !savepoint && sql.rfind("CREATE TABLE", 0) != 0) d->Execute(sql);
            d->BeginTrans();
            if (sql.rfind("CREATE TABLE", 0) == 0) d->Execute(sql);  // uncommitted while written
            if (savepoint) d->BeginTrans();
            auto rs = d->OpenRecordset("W", dbOpenTable);
            rs->setIndex("PrimaryKey");
            for (int i = 0; i < 60; ++i) {
                const std::vector<int>& set = sets[static_cast<std::size_t>(pick(static_cast<int>(sets.size())))];
                const int row = 1 + pick(kRows);
                std::vector<Variant> values;
                for (const int c : set) values.push_back(valueFor(c, values.empty()));
                const bool added = pick(4) == 0;
                if (byCursor) {
                    if (added) {
                        rs->AddNew();
                    } else {
                        rs->Seek("=", row);
                        rs->Edit();
                    }
                    for (std::size_t k = 0; k < set.size(); ++k) rs->set("C" + std::to_string(set[k]), values[k]);
                    rs->Update();
                    continue;
                }
                // The values as the cursor binds them.
                std::string update = "UPDATE W SET ", columns, marks;
                for (std::size_t k = 0; k < set.size(); ++k) {
                    update += (k ? ", C" : "C") + std::to_string(set[k]) + " = ?";
                    columns += (k ? ", C" : "C") + std::to_string(set[k]);
                    marks += k ? ", ?" : "?";
                    if (typeOf(set[k]) == "DOUBLE" && !values[k].isNull()) values[k] = Variant(values[k].toDouble());
                }
                if (added) {
                    d->Execute("INSERT INTO W (" + columns + ") VALUES (" + marks + ")", values);
                    continue;
                }
                values.push_back(Variant(row));
                d->Execute(update + " WHERE ID = ?", values);
            }
            rs->Close();
            if (savepoint) d->Rollback();
            d->CommitTrans();
        }
        EXPECT_EQ(scalar(*d, "PRAGMA integrity_check").toText(), "ok");
        EXPECT_GT(scalar(*d, "SELECT N FROM Counter").toLong() % 100, 0);
        EXPECT_GT(scalar(*d, "SELECT N FROM Counter").toLong(), 100);
        d->Close();
    };
    play(dir.file("cursor.db"), true);
    play(dir.file("statement.db"), false);
    EXPECT_TRUE(testing::readBytes(dir.file("cursor.db")) == testing::readBytes(dir.file("statement.db")));
}

// A row watch tells the rows a write may have changed in its columns, each
// once: updates of other columns, whoever writes them, and the rounding SQL
// adds after them leave it; an update of a watched column by a cursor, a
// dynaset or SQL names its rows, a new rowid names both, an insert or a
// delete its row, a rollback the rows it undoes (also those told before);
// a schema change, a rollback it cannot tell by row and another
// connection's commit stand for every row.
// A table cursor's whole number answers what its Variant answers, for every
// kind of column and value, stored, edited or new.
TEST_F(Dao, ATableCursorsWholeNumberIsItsValuesWholeNumber) {
    db->Execute("CREATE TABLE Numbers (ID INTEGER PRIMARY KEY, N LONG DEFAULT 7, Flag YESNO DEFAULT 0, "
                "X DOUBLE, T TEXT(10), Anything)");
    // Stored values of every storage class, some past what a Long holds.
    db->Execute("INSERT INTO Numbers (ID, N, Flag, X, T, Anything) VALUES (1, 41, -1, 2.5, '12', 3000000000)");
    db->Execute("INSERT INTO Numbers (ID, N, Flag, X, T, Anything) VALUES (2, NULL, 0, 3.0, NULL, -2147483648)");
    db->Execute("INSERT INTO Numbers (ID, N, Flag, X, T, Anything) VALUES (3, -5, 1, NULL, ' 7 ', 'x')");
    const auto same = [](dao::Recordset& rs, const char* where) {
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const auto expected = [&]() -> std::optional<std::int32_t> {
                try {
                    return rs.getValue(c).toLongOrZero();
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            }();
            SCOPED_TRACE(std::string(where) + " " + rs.fieldName(c));
            if (expected) {
                EXPECT_EQ(rs.getLongOrZero(c), *expected);
            } else {
                EXPECT_ANY_THROW(rs.getLongOrZero(c));
            }
        }
    };
    auto rs = db->OpenRecordset("Numbers", dbOpenTable);
    rs->setIndex("PrimaryKey");
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) same(*rs, "stored");
    rs->MoveFirst();
    rs->Edit();
    rs->set("N", Variant(9.5));
    rs->set("Flag", Variant(true));
    same(*rs, "edited");
    rs->CancelUpdate();
    rs->AddNew();
    same(*rs, "new");
    rs->set("X", Variant(4));
    same(*rs, "new, set");
    rs->CancelUpdate();
}

TEST_F(Dao, AFieldKeptAsStoredIsWrittenAsASetOfTheValueReadWritesIt) {
    // Two tables alike: a field of one kept by keepStored where it can be,
    // else set to the value read, as every field of the other is.
    for (const char* name : {"Kept", "ReadAndSet"}) {
        const std::string t = name;
        db->Execute("CREATE TABLE " + t +
                    " (ID INTEGER PRIMARY KEY, N LONG, S SHORT, Flag YESNO, X DOUBLE, C CURRENCY, T TEXT(10), "
                    "Anything)");
        db->Execute("INSERT INTO " + t + " VALUES (1, 41, 7, -1, 2.5, 3.25, 'a', 3000000000)");
        db->Execute("INSERT INTO " + t + " VALUES (2, 2.5, NULL, 0, 7, 1.23456, NULL, 2.5)");
        db->Execute("INSERT INTO " + t + " VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        db->Execute("INSERT INTO " + t + " VALUES (3, -5, 1, 1, -0.0, 1.5, ' 7 ', 'x')");
    }
    auto kept = table("Kept");
    auto set = table("ReadAndSet");
    for (auto* rs : {kept.get(), set.get()}) rs->setIndex("PrimaryKey");
    const auto same = [](const Variant& a, const Variant& b) { return a.type() == b.type() && a == b; };
    int keptCount = 0, refused = 0;
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE("row " + std::to_string(id));
        for (auto* rs : {kept.get(), set.get()}) {
            rs->Seek("=", Variant(id));
            rs->Edit();
            rs->set("S", 2);  // a field set in the edit keeps the edit's value
        }
        for (int c = 1; c < kept->fieldCount(); ++c) {
            SCOPED_TRACE(kept->fieldName(c));
            set->setValue(c, set->getValue(c));
            if (kept->keepStored(c)) {
                ++keptCount;
                EXPECT_TRUE(same(kept->getValue(c), set->getValue(c)));
            } else {
                ++refused;
                kept->setValue(c, kept->getValue(c));
            }
        }
        EXPECT_EQ(kept->get("S").toLong(), 2);
        for (auto* rs : {kept.get(), set.get()}) rs->Update();
    }
    EXPECT_GT(keptCount, 0);
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(kept->keepStored(1));  // no edit
    auto stored = [&](const std::string& name) {
        std::string row;
        for (const char* c : {"ID", "N", "S", "Flag", "X", "C", "T", "Anything"})
            row += std::string(row.empty() ? "" : " || ',' || ") + "typeof(" + c + ") || quote(" + c + ")";
        return scalar(*db, "SELECT group_concat(r, ';') FROM (SELECT " + row + " AS r FROM " + name + " ORDER BY ID)")
            .toText();
    };
    EXPECT_EQ(stored("Kept"), stored("ReadAndSet"));
}

TEST_F(Dao, RowWatchTellsTheRowsWrittenInItsColumns) {
    auto other = openDatabase(path);
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto watch = db->watchRows("Player", {"Salary", "lastname"});
    constexpr bool kAll = true;
    struct Write {
        const char* what;
        std::function<void()> write;
        std::vector<std::int64_t> rows;
        bool all = false;
    };
    const std::vector<Write> writes = {
        {"cursor, other column", [&] { rs->Seek("=", 2); rs->Edit(); rs->set("TeamID", 7); rs->Update(); }, {}},
        {"sql, other column", [&] { db->Execute("UPDATE Player SET TeamID = 8 WHERE PlayerID = 3"); }, {}},
        {"sql, rounded other column", [&] { db->Execute("UPDATE Player SET TeamID = 2.5 WHERE PlayerID = 3"); }, {}},
        {"other table", [&] { db->Execute("UPDATE TeamPlayer SET Slot = 9 WHERE TeamID = 3"); }, {}},
        {"cursor, watched column", [&] { rs->Seek("=", 2); rs->Edit(); rs->set("Salary", 1); rs->Update(); }, {2}},
        {"dynaset, watched column",
         [&] {
             auto d = db->OpenRecordset("SELECT * FROM Player WHERE PlayerID = 3", dbOpenDynaset);
             d->Edit();
             d->set("LastName", "Dyn");
             d->Update();
         },
         {3}},
        {"sql, watched column", [&] { db->Execute("UPDATE Player SET LastName = 'X' WHERE PlayerID = 4"); }, {4}},
        {"sql, rows found by another column",
         [&] { db->Execute("UPDATE Player SET TeamID = TeamID, Salary = Salary + 1 WHERE TeamID = 1"); }, {1, 5}},
        {"sql, every row", [&] { db->Execute("UPDATE Player SET Salary = Salary + 1"); }, {1, 2, 3, 4, 5}},
        {"new rowid", [&] { db->Execute("UPDATE Player SET PlayerID = 9 WHERE PlayerID = 5"); }, {5, 9}},
        {"insert", [&] { db->Execute("INSERT INTO Player (TeamID) VALUES (1)"); }, {10}},
        {"delete", [&] { db->Execute("DELETE FROM Player WHERE LastName IS NULL"); }, {10}},
        {"replace", [&] { db->Execute("INSERT OR REPLACE INTO Player (PlayerID, TeamID) VALUES (1, 4)"); }, {1}},
        {"rollback of other columns",
         [&] { db->BeginTrans(); db->Execute("UPDATE Player SET TeamID = 1"); db->Rollback(); }, {}},
        {"rollback of writes already told",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 0 WHERE PlayerID = 2");
             db->Execute("INSERT INTO Player (LastName) VALUES ('Gone')");
             watch->take();
             db->Rollback();
         },
         {2, 11}},
        {"rollback to a savepoint",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 0 WHERE PlayerID = 3");
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 0 WHERE PlayerID = 4");
             watch->take();
             db->Rollback();
             db->CommitTrans();
         },
         {3, 4}},
        {"rollback of what a watch made in the transaction did not see",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 0 WHERE PlayerID = 2");
             auto late = db->watchRows("Player", {"Salary"});
             db->Rollback();
             EXPECT_TRUE(late->take().all);
         },
         {2}},
        {"rollback of a schema change",
         [&] {
             db->BeginTrans();
             db->Execute("CREATE INDEX Team ON Player (TeamID)");
             db->Rollback();
         },
         {}, kAll},
        {"schema", [&] { db->Execute("CREATE INDEX Salary ON Player (Salary)"); }, {}, kAll},
        {"table definitions read again", [&] { db->refreshTableDefs(); }, {}},
        {"another table made from this one, indexed and dropped",
         [&] {
             db->Execute("CREATE TABLE Copy AS SELECT PlayerID, Salary FROM Player");
             db->Execute("CREATE INDEX CopyID ON Copy (PlayerID)");
             db->Execute("DROP TABLE Copy");
         },
         {}},
        {"rollback of writes and another table made",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE Player SET Salary = 0 WHERE PlayerID = 3");
             db->Execute("CREATE TABLE Gone (X LONG)");
             db->Rollback();
         },
         {}, kAll},
        {"another table renamed",
         [&] {
             db->Execute("CREATE TABLE Old (X LONG)");
             db->Execute("ALTER TABLE Old RENAME TO New");
             db->Execute("DROP TABLE New");
         },
         {}, kAll},
        {"this table dropped and made again",
         [&] {
             db->Execute("CREATE TABLE Kept AS SELECT * FROM Player");
             db->Execute("DROP TABLE Player");
             db->Execute("CREATE TABLE Player AS SELECT * FROM Kept");
             db->Execute("DROP TABLE Kept");
         },
         {}, kAll},
        {"other connection", [&] { other->Execute("UPDATE Player SET TeamID = 3 WHERE PlayerID = 4"); }, {}, kAll},
    };
    for (const Write& w : writes) {
        w.write();
        RowWatch::Changes told = watch->take();
        std::sort(told.rows.begin(), told.rows.end());
        told.rows.erase(std::unique(told.rows.begin(), told.rows.end()), told.rows.end());
        EXPECT_EQ(told.all, w.all) << w.what;
        if (!w.all) {
            EXPECT_EQ(told.rows, w.rows) << w.what;
        }
        const RowWatch::Changes again = watch->take();
        EXPECT_FALSE(again.all) << w.what;
        EXPECT_TRUE(again.rows.empty()) << w.what;
    }
    db->Close();
    EXPECT_TRUE(watch->take().all);
    EXPECT_THROW(other->watchRows("Player", {"NoSuchColumn"}), dao::Error);
}

// An edit that sets only the values the row holds (read before or not)
// runs no statement: the watches are not told and the table's version
// stays. Any difference (a text's case, a real's last bit, a row changed by
// SQL during the edit) and a trigger on the table make it a write again.
TEST_F(Dao, AnEditOfTheRowsOwnValuesLeavesTheRowAlone) {
    db->Execute("UPDATE Player SET LastName = NULL WHERE PlayerID = 5");
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto watch = db->watchRows("Player", {"LastName", "Salary", "Avg"});
    struct Case {
        const char* what;
        std::int64_t row;
        std::vector<std::pair<const char*, Variant>> set;
        bool written;
        std::function<void()> during = {};  // between Edit and Update
        bool readFirst = true;                // the fields read before the edit
    } cases[] = {
        {"the same whole number", 2, {{"Salary", 200}}, false},
        {"the same text", 2, {{"LastName", "adams"}}, false},
        {"the same real", 2, {{"Avg", 0.25}}, false},
        {"Null where the row holds Null", 5, {{"LastName", Variant(corvane::Null)}}, false},
        {"a whole real into a whole-number column", 3, {{"Salary", 300.0}}, false},
        {"the text in another case", 2, {{"LastName", "ADAMS"}}, true},
        {"a real one bit off", 2, {{"Avg", std::nextafter(0.25, 1.0)}}, true},
        {"one value the same, one not", 3, {{"Salary", 300}, {"Avg", 0.5}}, true},
        {"a value the row held until SQL changed it", 4, {{"Salary", 400}}, true,
         [&] { db->Execute("UPDATE Player SET Salary = 1 WHERE PlayerID = 4"); }},
        {"the same values, not read before", 1, {{"Salary", 100}, {"Avg", 0.25}}, false, {}, false},
        {"one value not read before and new", 1, {{"Salary", 100}, {"Avg", 0.5}}, true, {}, false},
    };
    for (const Case& c : cases) {
        if (!c.readFirst) rs = table("Player");
        rs->setIndex("PrimaryKey");
        rs->Seek("=", c.row);
        for (const auto& [field, value] : c.set)
            if (c.readFirst) rs->get(field);
        watch->take();
        const std::uint64_t version = db->tableVersion("Player");
        rs->Edit();
        if (c.during) c.during();
        for (const auto& [field, value] : c.set) rs->set(field, value);
        rs->Update();
        EXPECT_EQ(rs->LastModified(), c.row) << c.what;
        EXPECT_EQ(!watch->take().rows.empty(), c.written) << c.what;
        EXPECT_EQ(db->tableVersion("Player") != version, c.written) << c.what;
        for (const auto& [field, value] : c.set) {
            const Variant stored =
                scalar(*db, std::string("SELECT ") + field + " FROM Player WHERE PlayerID = ?", {c.row});
            if (value.isNull()) {
                EXPECT_TRUE(stored.isNull()) << c.what;
            } else if (value.isText()) {
                EXPECT_EQ(stored.toText(), value.toText()) << c.what;
            } else {
                EXPECT_EQ(stored.toDouble(), value.toDouble()) << c.what;
            }
        }
    }

    db->Execute("CREATE TABLE Log (PlayerID LONG)");
    db->Execute("CREATE TRIGGER Logged AFTER UPDATE ON Player BEGIN INSERT INTO Log VALUES (new.PlayerID); END");
    rs->Seek("=", 2);
    rs->Edit();
    rs->set("Salary", rs->get("Salary"));
    rs->Update();
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Log WHERE PlayerID = 2").toLong(), 1);
}

// One statement over a table of 100,000 rows names each of them; writes past
// half a million rows stand for every row.
TEST_F(Dao, RowWatchNamesALargeTablesRowsUpToItsBound) {
    db->Execute("CREATE TABLE Wide (N LONG)");
    db->Execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 100000) "
                "INSERT INTO Wide (N) SELECT i FROM k");
    auto watch = db->watchRows("Wide", {"N"});
    db->Execute("UPDATE Wide SET N = N + 1");
    const RowWatch::Changes once = watch->take();
    EXPECT_FALSE(once.all);
    ASSERT_EQ(once.rows.size(), 100000u);
    EXPECT_EQ(once.rows.front(), 1);
    EXPECT_EQ(once.rows.back(), 100000);
    for (int i = 0; i < 6; ++i) db->Execute("UPDATE Wide SET N = N + 1");
    EXPECT_TRUE(watch->take().all);
}

// The same for equality seeks on an index, on the whole key or a prefix,
// found or not, on two indexes taken in turn.
TEST_F(Dao, RepeatedIndexSeeksSeeEveryWriteInBetween) {
    auto rs = table("TeamPlayer");
    auto other = table("TeamPlayer");
    other->setIndex("PrimaryKey");
    // Slot and player of the row found, -1 when there is none.
    auto seek = [&](const char* index, const std::vector<Variant>& key) -> long long {
        rs->setIndex(index);
        rs->Seek("=", key);
        return rs->NoMatch() ? -1 : rs->get("Slot").toInt64() * 1000 + rs->get("PlayerID").toInt64();
    };
    EXPECT_EQ(seek("PrimaryKey", {1, 20}), 2020);
    EXPECT_EQ(seek("PrimaryKey", {1, 20}), 2020);
    EXPECT_EQ(seek("PrimaryKey", {1}), 1010);  // the first of the prefix
    EXPECT_EQ(seek("PrimaryKey", {4}), -1);
    EXPECT_EQ(seek("Slot", {2}), 2020);
    EXPECT_EQ(seek("PrimaryKey", {4}), -1);
    db->Execute("INSERT INTO TeamPlayer VALUES (4, 60, 2)");
    EXPECT_EQ(seek("PrimaryKey", {4}), 2060);
    EXPECT_EQ(seek("Slot", {2}), 2020);
    db->Execute("UPDATE TeamPlayer SET Slot = 5 WHERE TeamID = 1 AND PlayerID = 20");
    EXPECT_EQ(seek("PrimaryKey", {1, 20}), 5020);
    EXPECT_EQ(seek("Slot", {2}), 2060);
    other->Seek("=", {1, 10});
    other->Delete();
    EXPECT_EQ(seek("PrimaryKey", {1}), 5020);
    db->BeginTrans();
    db->Execute("DELETE FROM TeamPlayer WHERE TeamID = 4");
    EXPECT_EQ(seek("PrimaryKey", {4}), -1);
    db->Rollback();
    EXPECT_EQ(seek("PrimaryKey", {4}), 2060);
    // Keys of another type are other keys, found the way SQL finds them.
    EXPECT_EQ(seek("PrimaryKey", {"4"}), 2060);
    EXPECT_EQ(seek("PrimaryKey", {4.0}), 2060);
}

TEST_F(Dao, AddNewThenLastModifiedGivesTheAutonumber) {
    db->Execute("CREATE TABLE Goals (TeamID Long, ID Counter, Description TEXT(255))");
    auto rs = table("Goals");
    EXPECT_TRUE(rs->IsEOF() && rs->IsBOF());
    for (long long expected : {1, 2}) {
        rs->AddNew();
        EXPECT_TRUE(rs->get("ID").isNull());
        rs->set("TeamID", 7);
        rs->set("Description", "Sign a pitcher");
        rs->Update();
        rs->setBookmark(rs->LastModified());
        EXPECT_EQ(rs->get("ID").toInt64(), expected);
    }
    rs->Delete();
    rs->AddNew();
    rs->set("TeamID", 8);
    rs->Update();
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->get("ID").toInt64(), 3);  // autonumbers are not reused
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(db->tableDef("Goals").fields[1].type, FieldType::Counter);
}

// The edit buffer keeps one statement per set of fields written: rows that
// set different fields, in any order, some twice, follow one another.
TEST_F(Dao, EachFieldSetLandsInItsOwnColumn) {
    db->Execute("CREATE TABLE Pa (ID Counter, A LONG, B TEXT(10), C LONG, D DOUBLE, E YESNO)");
    auto rs = table("Pa");
    auto add = [&](const std::vector<std::pair<const char*, Variant>>& sets) {
        rs->AddNew();
        for (const auto& [name, v] : sets) rs->set(name, v);
        rs->Update();
        return rs->LastModified();
    };
    const struct {
        std::vector<std::pair<const char*, Variant>> sets;
        const char* stored;  // A|B|C|D|E as SQL reads them
    } rows[] = {
        {{{"A", 1}, {"B", "x"}, {"C", 3}, {"D", 0.5}, {"E", true}}, "1|x|3|0.5|-1"},
        {{{"E", false}, {"C", 30}, {"A", 10}}, "10||30||0"},
        {{{"C", 7}, {"C", 8}, {"B", "y"}, {"C", 9}}, "|y|9||"},
        {{{"A", 2.5}, {"B", 42}, {"D", 3}}, "2|42||3.0|"},
        {{{"E", false}, {"C", 30}, {"A", 10}}, "10||30||0"},
        {{}, "||||"},
        {{{"A", 1}, {"B", "x"}, {"C", 3}, {"D", 0.5}, {"E", true}}, "1|x|3|0.5|-1"},
    };
    const std::string read = "SELECT ifnull(A, '') || '|' || ifnull(B, '') || '|' || ifnull(C, '') || '|' || "
                             "ifnull(D, '') || '|' || ifnull(E, '') FROM Pa WHERE ID = ?";
    for (const auto& r : rows) {
        const Bookmark id = add(r.sets);
        EXPECT_EQ(scalar(*db, read, {id}).toText(), r.stored) << "row " << id;
    }
    // Edit writes only the fields set, the row found by its rowid.
    rs->setBookmark(2);
    rs->Edit();
    rs->set("D", 1.25);
    rs->set("A", 11);
    rs->Update();
    rs->setBookmark(3);
    rs->Edit();
    rs->set("B", "z");
    rs->Update();
    EXPECT_EQ(scalar(*db, read, {2}).toText(), "11||30|1.25|0");
    EXPECT_EQ(scalar(*db, read, {3}).toText(), "|z|9||");
    // A refused row leaves nothing behind for the next.
    rs->AddNew();
    rs->set("ID", 1);
    rs->set("C", 99);
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), errnum::kDuplicateKey);
    EXPECT_EQ(scalar(*db, read, {add({{"A", 5}})}).toText(), "5||||");
}

// Writes check the recordset's state only on their slow path: whatever the
// state, the error is the one that says what is wrong.
TEST_F(Dao, WritingAFieldOutsideAnEditRaisesTheRightError) {
    auto rs = table("Player");
    const int salary = rs->ordinalOf("Salary");
    EXPECT_EQ(errorNumber([&] { rs->setValue(salary, 1); }), errnum::kUpdateWithoutEdit);
    rs->AddNew();
    EXPECT_EQ(errorNumber([&] { rs->setValue(rs->fieldCount(), 1); }), errnum::kObjectNotFound);
    EXPECT_EQ(errorNumber([&] { rs->setValue(-1, 1); }), errnum::kObjectNotFound);
    rs->CancelUpdate();
    EXPECT_EQ(errorNumber([&] { rs->setValue(salary, 1); }), errnum::kUpdateWithoutEdit);
    rs->AddNew();
    rs->Close();
    EXPECT_EQ(errorNumber([&] { rs->setValue(salary, 1); }), errnum::kNoDatabase);
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), errnum::kNoDatabase);

    auto editing = table("Player");
    editing->Edit();
    editing->setValue(salary, 5);
    db->Close();
    EXPECT_EQ(errorNumber([&] { editing->setValue(salary, 6); }), errnum::kNoDatabase);
    EXPECT_EQ(errorNumber([&] { editing->Update(); }), errnum::kNoDatabase);
    OpenOptions ro;
    ro.readOnly = true;
    db = openDatabase(path, ro);
    EXPECT_EQ(errorNumber([&] { table("Player")->setValue(salary, 1); }), errnum::kNotUpdatable);
    EXPECT_EQ(scalar(*db, "SELECT Salary FROM Player WHERE PlayerID = 1").toLong(), 100);
}

// Rows written by SQL are counted for the cursors of their table, and the
// rounding rule read for it, also for a table first met before its cursor
// was opened, or made again with other types.
TEST_F(Dao, WritesReachCursorsOpenedAfterTheTableWasFirstWritten) {
    db->Execute("CREATE TABLE Log (ID Counter, N LONG)");
    db->Execute("INSERT INTO Log (N) VALUES (1)");
    auto rs = table("Log");
    EXPECT_EQ(rs->get("N").toLong(), 1);
    db->Execute("UPDATE Log SET N = 2");
    EXPECT_EQ(rs->get("N").toLong(), 2);
    rs->AddNew();
    rs->set("N", 5);
    rs->Update();
    db->Execute("UPDATE Log SET N = N + 10");
    EXPECT_EQ(rs->get("N").toLong(), 12);
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->get("N").toLong(), 15);

    db->Execute("CREATE TABLE Again (X DOUBLE)");
    db->Execute("INSERT INTO Again VALUES (2.5)");
    db->Execute("DROP TABLE Again");
    db->Execute("CREATE TABLE Again (X LONG)");
    db->Execute("INSERT INTO Again VALUES (2.5)");
    EXPECT_EQ(scalar(*db, "SELECT typeof(X) || X FROM Again").toText(), "integer2");
}

// A column first read on a cursor's row is read with a statement the
// connection shares among its cursors: each reads its own row, before and
// after the other one wrote, closed, or the table grew a column.
TEST_F(Dao, CursorsOnOneTableReadTheirFirstColumnsFromTheirOwnRows) {
    auto at = [&](RecordsetPtr rs, int id) {
        if (!rs) {
            rs = table("Player");
            rs->setIndex("PrimaryKey");
        }
        rs->Seek("=", id);
        return rs;
    };
    auto first = at(nullptr, 2);
    auto second = at(nullptr, 4);
    EXPECT_EQ(first->get("LastName").toText(), "adams");
    EXPECT_EQ(second->get("LastName").toText(), "baker");
    EXPECT_EQ(second->get("Salary").toLong(), 400);
    EXPECT_EQ(first->get("Salary").toLong(), 200);

    second->Edit();
    second->set("TeamID", 9);
    second->Update();
    EXPECT_EQ(at(first, 4)->get("TeamID").toLong(), 9);
    second->Close();
    auto third = at(nullptr, 5);
    EXPECT_EQ(third->get("TeamID").toLong(), 1);

    db->Execute("ALTER TABLE Player ADD COLUMN Bonus LONG");
    db->Execute("UPDATE Player SET Bonus = PlayerID * 7");
    auto fourth = at(nullptr, 3);
    auto fifth = at(nullptr, 1);
    EXPECT_EQ(fourth->get("Bonus").toLong(), 21);
    EXPECT_EQ(fifth->get("Bonus").toLong(), 7);
    EXPECT_EQ(at(third, 3)->get("Salary").toLong(), 300);
}

TEST_F(Dao, DeleteLeavesNoCurrentRowUntilAMove) {
    auto rs = table("Player");
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(errorNumber([&] { rs->get("LastName"); }), errnum::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->Edit(); }), errnum::kNoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(rs->get("PlayerID").toInt64(), 3);
    rs->MovePrevious();
    EXPECT_EQ(rs->get("PlayerID").toInt64(), 1);
}

TEST_F(Dao, UpdateOnDuplicateKeyRaises3022) {
    auto rs = table("TeamPlayer");
    rs->AddNew();
    rs->set("TeamID", 1);
    rs->set("PlayerID", 20);
    EXPECT_EQ(errorNumber([&] { rs->Update(); }), errnum::kDuplicateKey);
    EXPECT_EQ(errorNumber([&] { db->Execute("INSERT INTO TeamPlayer VALUES (2, 40, 0)"); }), errnum::kDuplicateKey);
}

TEST_F(Dao, RollbackOfASavepointUndoesRecordsetAndSqlWrites) {
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    rs->Seek("=", 1);
    db->BeginTrans();
    rs->Edit();
    rs->set("Salary", 1);
    rs->Update();
    db->BeginTrans();
    EXPECT_EQ(db->transactionDepth(), 2);
    rs->Edit();
    rs->set("Salary", 2);
    rs->Update();
    db->Execute("UPDATE Player SET Salary = 77 WHERE PlayerID = 2");
    rs->AddNew();
    rs->set("LastName", "Temp");
    rs->Update();
    db->Rollback();
    EXPECT_EQ(rs->get("Salary").toLong(), 1);
    EXPECT_EQ(scalar(*db, "SELECT Salary FROM Player WHERE PlayerID = 2").toLong(), 200);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player").toLong(), 5);
    db->CommitTrans();
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(errorNumber([&] { db->CommitTrans(); }), errnum::kNoTransaction);

    db->BeginTrans();
    db->Execute("DELETE FROM Player");
    db->Rollback();
    db->Close();
    db = openDatabase(path);
    EXPECT_EQ(scalar(*db, "SELECT Salary FROM Player WHERE PlayerID = 1").toLong(), 1);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player").toLong(), 5);
}

TEST_F(Dao, TrueIsStoredAndSortedAsMinusOne) {
    db->Execute("UPDATE Player SET Retired = True WHERE PlayerID = 2");
    db->Execute("UPDATE Player SET Retired = 1 WHERE PlayerID = 4");  // any number but 0 is True
    auto rs = table("Player");
    rs->Edit();
    rs->set("Retired", true);
    rs->Update();
    EXPECT_EQ(scalar(*db, "SELECT SUM(Retired) FROM Player").toLong(), -3);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player WHERE Retired = True").toLong(), 3);
    EXPECT_EQ(scalar(*db, "SELECT typeof(Retired) || Retired FROM Player WHERE PlayerID = 1").toText(), "integer-1");
    auto sorted = longs(column(*db->OpenRecordset("SELECT Retired FROM Player ORDER BY Retired, PlayerID", dbOpenSnapshot)));
    EXPECT_EQ(sorted, (std::vector<long long>{-1, -1, -1, 0, 0}));
    EXPECT_EQ(rs->get("Retired").type(), corvane::VarType::Boolean);
    EXPECT_TRUE(rs->get("Retired").toBool());
}

TEST_F(Dao, TextComparesAndSortsIgnoringCase) {
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player WHERE LastName = 'SMITH'").toLong(), 1);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player WHERE LastName > 'b'").toLong(), 4);
    auto rs = db->OpenRecordset("SELECT LastName FROM Player ORDER BY LastName", dbOpenSnapshot);
    std::vector<std::string> names;
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->getValue(0).toText());
    EXPECT_EQ(names, (std::vector<std::string>{"adams", "baker", "Jones", "Smith", "Young"}));
}

TEST_F(Dao, OnePointZeroTimesDividesAsRealNumbers) {
    db->Execute("CREATE TABLE R (W LONG, L LONG)");
    db->Execute("INSERT INTO R VALUES (7, 2)");
    EXPECT_DOUBLE_EQ(scalar(*db, "SELECT 1.0*W/L FROM R").toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(scalar(*db, "SELECT 1.0*W/(W+L) FROM R").toDouble(), 7.0 / 9.0);
    EXPECT_EQ(scalar(*db, "SELECT W/L FROM R").toLong(), 3);  // SQLite's whole-number division
}

TEST_F(Dao, WholeNumberColumnsRoundHalfToEvenOnEveryWrite) {
    db->Execute("CREATE TABLE N (ID Counter, L Long, S Short, B Byte, D Double, F YesNo)");
    const struct {
        double in;
        long long out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.4999, 1}, {7.0, 7}, {-0.6, -1}};
    auto rs = table("N");
    for (const auto& c : cases) {
        db->Execute("DELETE FROM N");
        // Through a recordset, AddNew and Edit.
        rs->AddNew();
        rs->set("L", c.in);
        rs->set("S", std::to_string(c.in));
        rs->Update();
        rs->setBookmark(rs->LastModified());
        EXPECT_EQ(rs->get("L").toInt64(), c.out) << c.in;
        EXPECT_EQ(rs->get("S").toInt64(), c.out) << c.in;
        rs->Edit();
        rs->set("B", std::fabs(c.in));  // a Byte holds no negative number
        rs->Update();
        // Through SQL: literal, bound parameter, INSERT ... SELECT.
        db->Execute("UPDATE N SET L = " + std::to_string(c.in) + ", D = " + std::to_string(c.in));
        db->Execute("INSERT INTO N (L, S, B, D) VALUES (?, ?, ?, ?)", {c.in, c.in, std::fabs(c.in), c.in});
        db->Execute("INSERT INTO N (L, D) SELECT D, D FROM N WHERE S IS NOT NULL LIMIT 1");
        auto check = db->OpenRecordset("SELECT L, S, B, D, typeof(L) FROM N", dbOpenSnapshot);
        int rows = 0;
        for (; !check->IsEOF(); check->MoveNext(), ++rows) {
            EXPECT_EQ(check->getValue(0).toInt64(), c.out) << c.in;
            EXPECT_EQ(check->getValue(4).toText(), "integer") << c.in;
            for (int k : {1, 2}) {
                if (!check->getValue(k).isNull()) {
                    // Half to even is symmetric: the Byte's magnitude rounds alike.
                    EXPECT_EQ(check->getValue(k).toInt64(), k == 2 ? std::llabs(c.out) : c.out) << c.in;
                }
            }
            EXPECT_DOUBLE_EQ(check->getValue(3).toDouble(), c.in);  // a Double keeps its fraction
        }
        EXPECT_EQ(rows, 3);
    }
    db->BeginTrans();
    db->Execute("UPDATE N SET S = 4.5");
    db->CommitTrans();
    EXPECT_EQ(scalar(*db, "SELECT MAX(S) FROM N").toLong(), 4);
    db->Execute("UPDATE N SET F = 2.5");
    EXPECT_EQ(scalar(*db, "SELECT MIN(F) || MAX(F) FROM N").toText(), "-1-1");
    // The rule lives in the layer: the file holds no triggers.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger'").toLong(), 0);
}

// Statements of plain parameters skip the check when the values follow the
// rules already; anything else is rounded or refused as ever.
TEST_F(Dao, BoundValuesAreStoredByTheRulesWhateverTheStatementsShape) {
    db->Execute("CREATE TABLE N (ID Counter, L Long, S Short, B Byte, F YesNo, D Double, T Text(10))");
    const Variant null = Variant(corvane::Null);
    const struct {
        const char* sql;
        std::vector<Variant> args;
        const char* stored;  // L S B F D, or the error
    } cases[] = {
        {"UPDATE N SET L = ?, S = ?, B = ?, F = ? WHERE ID > ?", {7, -3, 255, true, 0}, "7 -3 255 -1 0.5"},
        {"UPDATE N SET D = ?1, L = ?2, T = ?3", {2.5, 9, 1.5}, "9 1 1 0 2.5"},
        {"UPDATE N SET B = ?, L = ?5, S = ?", {2, 0, 0, 0, 4, 5}, "4 5 2 0 0.5"},
        {"update [N] set [L] = ? ;", {-4}, "-4 1 1 0 0.5"},
        {"UPDATE N SET L = ?", {2.5}, "2 1 1 0 0.5"},
        {"UPDATE N SET S = ?", {7.0}, "1 7 1 0 0.5"},
        {"UPDATE N SET L = ?", {"4.5"}, "4 1 1 0 0.5"},
        {"UPDATE N SET F = ?", {5}, "1 1 1 -1 0.5"},
        {"UPDATE N SET F = ?", {-1}, "1 1 1 -1 0.5"},
        {"UPDATE N SET F = ?", {null}, "1 1 1 NULL 0.5"},
        {"UPDATE N SET B = ?", {256}, "error 3421"},
        {"UPDATE N SET S = ?, L = ?", {-32769, 1}, "error 3421"},
        {"UPDATE N SET L = L + ?", {0.5}, "2 1 1 0 0.5"},
        {"UPDATE N SET L = (SELECT ?)", {3.5}, "4 1 1 0 0.5"},
        {"UPDATE N SET L = ? WHERE ID IN (SELECT ID FROM N WHERE D > ?)", {5.5, 0}, "6 1 1 0 0.5"},
        {"INSERT INTO N (L, S, B, F, D) VALUES (?, ?, ?, ?, ?)", {3, 4, 5, false, 1.5}, "3 4 5 0 1.5"},
        {"INSERT INTO N (L, S, B, F, D) VALUES (?, ?2, ?, ?, ?)", {2.5, 4, 5, 7, 0}, "2 4 5 -1 0.0"},
        {"INSERT INTO N (B, L) VALUES (?, ?)", {300, 1}, "error 3421"},
        {"INSERT INTO N (L, S, B, F) VALUES (?, ?, ?, ?), (?, ?, ?, ?)", {1, 1, 1, 0, 6.5, 1, 1, 2, 0}, "6 1 1 -1 NULL"},
        // Whole-number literals among the parameters follow their rules, or
        // the rows are checked as ever.
        {"UPDATE N SET L = 5, S = -2, B = ?, F = - 1 WHERE ID > 0", {3}, "5 -2 3 -1 0.5"},
        {"UPDATE N SET F = 1", {}, "1 1 1 -1 0.5"},
        {"UPDATE N SET B = 256", {}, "error 3421"},
        {"UPDATE N SET L = ?, B = -1", {2}, "error 3421"},
        {"UPDATE N SET S = 40000", {}, "error 3421"},
        {"UPDATE N SET L = 2.5, S = ?", {3}, "2 3 1 0 0.5"},
        {"INSERT INTO N (L, S, B, F, D) VALUES (?, 2, 3, 0, ?)", {4, 1.5}, "4 2 3 0 1.5"},
        {"INSERT INTO N (L, S, B, F, D) VALUES (?, 2, 3, 5, ?)", {4, 1.5}, "4 2 3 -1 1.5"},
        {"INSERT INTO N (L, S, B, F) VALUES (?, 1, 1, 0)", {6.5}, "6 1 1 0 NULL"},
        {"INSERT INTO N (L, S, B) VALUES (1, 1, 1)", {}, "1 1 1 NULL NULL"},
    };
    for (const auto& c : cases) {
        db->Execute("DELETE FROM N");
        db->Execute("INSERT INTO N (L, S, B, F, D) VALUES (1, 1, 1, 0, 0.5)");
        const int error = errorNumber([&] { db->Execute(c.sql, c.args); });
        const std::string stored =
            error ? "error " + std::to_string(error)
                  : scalar(*db, "SELECT quote(L) || ' ' || quote(S) || ' ' || quote(B) || ' ' || quote(F) || ' ' || "
                                "quote(D) FROM N ORDER BY ID DESC LIMIT 1")
                        .toText();
        EXPECT_EQ(stored, c.stored) << c.sql;
        if (error) {
            EXPECT_EQ(scalar(*db, "SELECT COUNT(*) || ' ' || SUM(L + S + B) FROM N").toText(), "1 3") << c.sql;
        }
    }
}

TEST_F(Dao, TopReturnsTheRowsTiedWithTheLast) {
    db->Execute("CREATE TABLE Sc (Name TEXT(10), Score LONG)");
    const std::pair<const char*, int> scores[] = {{"a", 10}, {"b", 9}, {"c", 8}, {"d", 8}, {"e", 7}, {"f", 7}};
    for (const auto& [n, s] : scores) db->Execute("INSERT INTO Sc VALUES (?, ?)", {n, s});
    db->Execute("CREATE TABLE Nm (Name TEXT(10))");
    for (const char* n : {"abc", "b", "ABC"}) db->Execute("INSERT INTO Nm VALUES (?)", {n});
    const struct {
        const char* sql;
        int rows;
    } cases[] = {
        {"SELECT TOP 3 Name, Score FROM Sc ORDER BY Score DESC", 4},
        {"SELECT TOP 3 Name FROM Sc ORDER BY Score DESC", 4},
        {"SELECT TOP 3 Name, Score AS S FROM Sc ORDER BY S DESC", 4},
        {"SELECT TOP 3 Name, Score FROM Sc ORDER BY 2 DESC", 4},
        {"SELECT TOP 3 Name FROM Sc ORDER BY Score * 2 DESC", 4},
        {"SELECT TOP 2 Name FROM Sc ORDER BY Score DESC", 2},
        {"SELECT TOP 5 Name FROM Sc ORDER BY Score DESC, Name", 5},
        {"SELECT TOP 5 Name FROM Sc ORDER BY Score DESC", 6},
        {"SELECT TOP 3 Name FROM Sc", 3},
        {"SELECT TOP 1 * FROM Sc ORDER BY Score", 2},
        {"SELECT TOP 50 PERCENT Name FROM Sc ORDER BY Score DESC", 4},
        {"SELECT TOP 10 PERCENT Name FROM Sc ORDER BY Score", 2},
        {"SELECT TOP 1 Name FROM Nm ORDER BY Name", 2},
        {"SELECT TOP 10 Name FROM Sc ORDER BY Score", 6},
    };
    for (const auto& c : cases)
        for (int type : {dbOpenDynaset, dbOpenSnapshot, dbOpenForwardOnly}) {
            auto rs = db->OpenRecordset(c.sql, type);
            EXPECT_EQ(static_cast<int>(column(*rs).size()), c.rows) << c.sql << " type " << type;
        }
    auto rs = db->OpenRecordset("SELECT TOP 3 Name FROM Sc ORDER BY Score DESC", dbOpenSnapshot);
    EXPECT_EQ(rs->fieldCount(), 1);  // the key the layer compares stays hidden
}

TEST_F(Dao, DoubleQuotedStringLiteralsAreRefused) {
    EXPECT_NE(errorNumber([&] { db->OpenRecordset("SELECT * FROM Player WHERE LastName = \"Smith\"", dbOpenSnapshot); }), 0);
    EXPECT_NE(errorNumber([&] { db->Execute("INSERT INTO Player (LastName) VALUES (\"x\")"); }), 0);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player").toLong(), 5);
    // Double quotes still quote names.
    EXPECT_EQ(scalar(*db, "SELECT \"LastName\" FROM \"Player\" WHERE PlayerID = 1").toText(), "Smith");
}

TEST_F(Dao, ErrorsCarryJetNumbersAndTheStatement) {
    try {
        db->Execute("UPDATE Nowhere SET X = 1");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::kTableNotFound);
        EXPECT_NE(e.description().find("UPDATE Nowhere SET X = 1"), std::string::npos);
    }
    EXPECT_EQ(errorNumber([&] { db->Execute("SELEC 1"); }), errnum::kSyntax);
    EXPECT_EQ(errorNumber([&] { db->Execute("SELECT * FROM Player"); }), errnum::kSelectNotExecutable);
    EXPECT_EQ(errorNumber([&] { db->Execute("CREATE TABLE Player (X LONG)"); }), errnum::kTableExists);
    EXPECT_EQ(errorNumber([&] { db->Execute("UPDATE Player SET Salary = ? WHERE PlayerID = ?", {1}); }), errnum::kTooFewParameters);
    EXPECT_EQ(errorNumber([&] { db->OpenRecordset("SELECT * FROM Player", dbOpenTable); }), errnum::kInvalidOperation);
    EXPECT_EQ(errorNumber([&] { db->OpenRecordset("Nowhere", dbOpenTable); }), errnum::kTableNotFound);
    EXPECT_EQ(errorNumber([&] { table("Player")->get("Nope"); }), errnum::kObjectNotFound);
}

// A full disk says so in words and names the file it could not write.
TEST_F(Dao, AFullDiskNamesTheFileItCouldNotWrite) {
    const auto pages = scalar(*db, "PRAGMA page_count").toLong();
    scalar(*db, "PRAGMA max_page_count = " + std::to_string(pages));
    try {
        db->Execute("INSERT INTO Player (LastName) VALUES (?)", {std::string(64 * 1024, 'x')});
        FAIL() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::kDiskFull);
        EXPECT_NE(e.description().find("The disk is full: the file '" + path + "' could not be written"),
                  std::string::npos)
            << e.description();
    }
}

TEST_F(Dao, DynasetWritesBackByRowidAndSeesChanges) {
    auto rs = db->OpenRecordset("SELECT PlayerID, lastname, Salary * 2 AS Twice FROM Player p WHERE TeamID = 1 ORDER BY LastName",
                                dbOpenDynaset);
    EXPECT_EQ(rs->type(), dbOpenDynaset);
    EXPECT_EQ(rs->get("LastName").toText(), "Jones");
    EXPECT_EQ(rs->fieldName(1), "LastName");  // the table's spelling
    rs->Edit();
    rs->set("LastName", "Johns");
    EXPECT_EQ(errorNumber([&] { rs->set("Twice", 1); }), errnum::kFieldNotUpdatable);
    rs->Update();
    EXPECT_EQ(scalar(*db, "SELECT LastName FROM Player WHERE PlayerID = 3").toText(), "Johns");
    db->Execute("UPDATE Player SET Salary = 1 WHERE PlayerID = 3");
    EXPECT_EQ(rs->get("Twice").toLong(), 2);
    rs->AddNew();
    rs->set("LastName", "Zed");
    rs->Update();
    rs->MoveLast();
    EXPECT_EQ(rs->get("LastName").toText(), "Zed");
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->Delete();
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Player WHERE LastName = 'Zed'").toLong(), 0);

    auto snap = db->OpenRecordset("SELECT Salary FROM Player WHERE PlayerID = 1", dbOpenSnapshot);
    db->Execute("UPDATE Player SET Salary = 5 WHERE PlayerID = 1");
    EXPECT_EQ(snap->getValue(0).toLong(), 100);
    EXPECT_EQ(errorNumber([&] { snap->Edit(); }), errnum::kNotUpdatable);

    auto joined = db->OpenRecordset(
        "SELECT p.LastName, t.Slot FROM Player p INNER JOIN TeamPlayer t ON t.PlayerID = p.PlayerID * 10", dbOpenDynaset);
    EXPECT_EQ(errorNumber([&] { joined->Edit(); }), errnum::kNotUpdatable);
}

// A query's values read several at a time are those read one by one, for
// every storage class and declared kind, and a range past its columns is
// refused.
TEST_F(Dao, AQuerysValuesReadTogetherAreThoseReadOneByOne) {
    db->Execute("CREATE TABLE Mixed (ID INTEGER PRIMARY KEY, N LONG, Flag YESNO, X DOUBLE, T TEXT(10), B, Anything)");
    db->Execute("INSERT INTO Mixed VALUES (1, 41, -1, 2.5, 'abc', x'00ff', 3000000000)");
    db->Execute("INSERT INTO Mixed VALUES (2, NULL, 0, 3.0, NULL, NULL, 'x')");
    db->Execute("INSERT INTO Mixed VALUES (3, -5, 1, NULL, '', x'', 1.25)");
    auto rs = db->OpenRecordset("SELECT * FROM Mixed ORDER BY ID", dbOpenSnapshot, dbForwardOnly);
    ASSERT_EQ(rs->type(), dbOpenForwardOnly);
    const int n = rs->fieldCount();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        for (int first = 0; first < n; ++first) {
            std::vector<Variant> together(static_cast<std::size_t>(n - first));
            rs->getValues(first, n - first, together.data());
            for (int c = first; c < n; ++c) {
                const Variant one = rs->getValue(c);
                SCOPED_TRACE(rs->fieldName(c));
                const Variant& read = together[static_cast<std::size_t>(c - first)];
                EXPECT_EQ(read.type(), one.type());
                // A Null equals nothing, not even a Null.
                if (!one.isNull()) {
                    EXPECT_TRUE(read == one);
                }
            }
        }
        Variant past[2];
        EXPECT_ANY_THROW(rs->getValues(n - 1, 2, past));
    }
}

TEST_F(Dao, ForwardOnlyStreamsInOrder) {
    auto rs = db->OpenRecordset("SELECT LastName FROM Player WHERE Salary >= ? ORDER BY Salary DESC", dbOpenDynaset,
                                dbForwardOnly, {300});
    EXPECT_EQ(rs->type(), dbOpenForwardOnly);
    std::vector<std::string> names;
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->getValue(0).toText());
    EXPECT_EQ(names, (std::vector<std::string>{"Young", "baker", "Jones"}));
    EXPECT_EQ(errorNumber([&] { rs->MovePrevious(); }), errnum::kNotSupported);
    EXPECT_EQ(errorNumber([&] { rs->MoveNext(); }), errnum::kNoCurrentRecord);
}

TEST_F(Dao, StoredQueriesBindParametersAndStandForTables) {
    storeQuery("ByTeam", "SELECT LastName FROM Player WHERE TeamID = [Team] AND Salary >= :MinPay ORDER BY LastName");
    storeQuery("RichPlayers", "SELECT * FROM Player WHERE Salary > 250");
    storeQuery("Raise", "PARAMETERS [Amount] Long; UPDATE Player SET Salary = Salary + [Amount]");
    auto q = db->queryDef("byteam");
    q->setParameter("Team", 1);
    q->setParameter("[MinPay]", 200);
    auto rs = q->OpenRecordset(dbOpenSnapshot);
    std::vector<std::string> names;
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->getValue(0).toText());
    EXPECT_EQ(names, (std::vector<std::string>{"Jones", "Young"}));
    auto missing = db->queryDef("ByTeam");
    missing->setParameter("Team", 1);
    EXPECT_EQ(errorNumber([&] { missing->OpenRecordset(dbOpenSnapshot); }), errnum::kTooFewParameters);
    EXPECT_EQ(errorNumber([&] { db->queryDef("Nope"); }), errnum::kObjectNotFound);

    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM RichPlayers").toLong(), 3);
    EXPECT_EQ(db->OpenRecordset("RichPlayers", dbOpenSnapshot)->getValue(0).toLong(), 3);

    auto raise = db->queryDef("Raise");
    raise->setParameter("Amount", 1);
    raise->Execute();
    EXPECT_EQ(scalar(*db, "SELECT SUM(Salary) FROM Player").toLong(), 1505);
}

TEST_F(Dao, JetDdlFollowsTheConventions) {
    db->Execute("CREATE TABLE Photos (Path STRING(255), InUse YesNo, Spare1 LONG, Note Memo, Pic LongBinary, Sm Short, "
                "Cost Currency, Taken DateTime, ID counter primary key unique)");
    db->Execute("CREATE INDEX PrimaryKey ON Photos (Path, Spare1)");
    TableDef d = db->tableDef("photos");
    EXPECT_EQ(d.name, "Photos");
    const std::vector<std::pair<FieldType, int>> types = {
        {FieldType::Text, 255},    {FieldType::Boolean, 1}, {FieldType::Long, 4},     {FieldType::Memo, 0},   {FieldType::LongBinary, 0},
        {FieldType::Integer, 2},   {FieldType::Currency, 8}, {FieldType::Date, 8},    {FieldType::Counter, 4}};
    ASSERT_EQ(d.fields.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(d.fields[i].type, types[i].first) << d.fields[i].name;
        EXPECT_EQ(d.fields[i].size, types[i].second) << d.fields[i].name;
    }
    ASSERT_EQ(d.indexes.size(), 1u);
    EXPECT_EQ(d.indexes[0].name, "PrimaryKey");
    EXPECT_EQ(d.indexes[0].fields, (std::vector<std::string>{"Path", "Spare1"}));
    EXPECT_NO_THROW(applyJetRules(*db));

    db->Execute("INSERT INTO Photos (Path, Spare1) VALUES ('a.jpg', 2)");
    auto rs = table("Photos");
    rs->setIndex("PrimaryKey");
    rs->Seek("=", {"A.JPG", 2});
    EXPECT_FALSE(rs->NoMatch());

    // The templates' spelling of an autonumber key.
    db->Execute("CREATE TABLE Reg (RegionsID COUNTER, Name TEXT(20))");
    db->Execute("CREATE UNIQUE INDEX PrimaryKey ON Reg (RegionsID) WITH PRIMARY");
    for (const char* n : {"East", "West", "North"}) db->Execute("INSERT INTO Reg (Name) VALUES (?)", {n});
    auto reg = table("Reg");
    reg->setIndex("PrimaryKey");
    reg->Seek(">", 1);
    EXPECT_EQ(reg->get("Name").toText(), "West");
    reg->MoveNext();
    EXPECT_EQ(reg->get("RegionsID").toInt64(), 3);
    reg->Seek("<", 3);
    EXPECT_EQ(reg->get("Name").toText(), "West");

    // An autonumber added to a table numbers its rows and keeps its indexes.
    db->Execute("CREATE TABLE GP (GoalID TEXT(32), PlayerID LONG)");
    db->Execute("CREATE INDEX PrimaryKey ON GP (GoalID, PlayerID)");
    for (int p : {30, 10, 20}) db->Execute("INSERT INTO GP VALUES ('g', ?)", {p});
    db->Execute("ALTER TABLE GP ADD COLUMN Sequence Counter");
    auto gp = db->OpenRecordset("SELECT PlayerID, Sequence FROM GP ORDER BY Sequence", dbOpenSnapshot);
    EXPECT_EQ(longs(column(*gp)), (std::vector<long long>{30, 10, 20}));
    db->Execute("INSERT INTO GP (GoalID, PlayerID) VALUES ('h', 1)");
    EXPECT_EQ(scalar(*db, "SELECT Sequence FROM GP WHERE GoalID = 'h'").toLong(), 4);
    EXPECT_EQ(db->tableDef("GP").indexes.at(0).name, "PrimaryKey");

    // Without its index named PrimaryKey, the table's key is the autonumber.
    db->Execute("DROP INDEX PrimaryKey ON GP");
    EXPECT_EQ(db->tableDef("GP").indexes.at(0).fields, std::vector<std::string>{"Sequence"});

    // A schema written by hand against the conventions is reported.
    db->Execute("CREATE TABLE Bad (Name TEXT(10) COLLATE BINARY)");
    EXPECT_EQ(errorNumber([&] { applyJetRules(*db); }), errnum::kSchemaRefused);
}

// The same text after the table changed means its new columns.
TEST_F(Dao, CachedStatementsFollowSchemaChanges) {
    const std::string sql = "SELECT * FROM TeamPlayer WHERE TeamID = 3";
    EXPECT_EQ(db->OpenRecordset(sql, dbOpenDynaset)->fieldCount(), 3);
    db->Execute("ALTER TABLE TeamPlayer ADD COLUMN Note TEXT(20)");
    auto rs = db->OpenRecordset(sql, dbOpenDynaset);
    ASSERT_EQ(rs->fieldCount(), 4);
    rs->Edit();
    rs->set("Note", "ace");
    rs->Update();
    EXPECT_EQ(scalar(*db, "SELECT Note || PlayerID FROM TeamPlayer WHERE TeamID = 3").toText(), "ace50");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM TeamPlayer WHERE Note IS NOT NULL").toLong(), 1);
}

// A cursor's statement given back is taken again for its text, but not
// once the schema changed (whichever tables the change named).
TEST(DaoConn, PooledStatementsAreNotTakenAfterASchemaChange) {
    for (const bool named : {false, true}) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE T (A LONG)", nullptr, nullptr, nullptr), SQLITE_OK);
        detail::Conn c(h, ":memory:", false, false);
        const std::string sql = "SELECT A FROM T WHERE rowid = ?1";
        // Runs a statement of the text; how often it had run before.
        auto use = [&] {
            detail::Stmt st = c.preparePooled(sql);
            const int runs = sqlite3_stmt_status(st.get(), SQLITE_STMTSTATUS_RUN, 0);
            sqlite3_bind_int64(st.get(), 1, 1);
            sqlite3_step(st.get());
            c.giveBack(sql, std::move(st));
            return runs;
        };
        EXPECT_EQ(use(), 0);
        EXPECT_EQ(use(), 1);
        c.run("CREATE TABLE U (B LONG)");
        const std::vector<std::string> made{"U"};
        c.schemaChanged(named ? &made : nullptr);
        EXPECT_EQ(use(), 0) << named;
        EXPECT_EQ(use(), 1) << named;
    }
}

// Recordsets of one text name and type their fields as its statement does:
// after another connection's schema change, SQLite prepares it again on its
// next step.
TEST_F(Dao, QueryFieldsFollowTheStatementAfterAnotherConnectionsSchemaChange) {
    db->Execute("CREATE TABLE Swap (A LONG, B YESNO)");
    db->Execute("INSERT INTO Swap VALUES (1, True)");
    const std::string sql = "SELECT * FROM Swap";
    auto expectFields = [&](const char* first, const char* second, corvane::VarType a, corvane::VarType b) {
        for (int type : {dbOpenSnapshot, dbOpenForwardOnly, dbOpenSnapshot}) {
            auto rs = db->OpenRecordset(sql, type);
            ASSERT_EQ(rs->fieldCount(), 2);
            EXPECT_EQ(rs->fieldName(0), first);
            EXPECT_EQ(rs->fieldName(1), second);
            EXPECT_EQ(rs->fieldOrdinal(first), 0);
            EXPECT_EQ(rs->get("A").type(), a) << type;
            EXPECT_EQ(rs->get("B").type(), b) << type;
        }
    };
    expectFields("A", "B", corvane::VarType::Long, corvane::VarType::Boolean);
    auto other = openDatabase(path);
    other->Execute("DROP TABLE Swap");
    other->Execute("CREATE TABLE Swap (B LONG, A YESNO)");
    other->Execute("INSERT INTO Swap VALUES (5, False)");
    db->OpenRecordset(sql, dbOpenSnapshot)->Close();
    expectFields("B", "A", corvane::VarType::Boolean, corvane::VarType::Long);
    EXPECT_EQ(scalar(*db, sql).toLong(), 5);
}

// The cache finds a text again by where it lies: a buffer rewritten in
// place with another statement of the same length is that statement, and
// texts pushed out of the cache (one of them still being stepped) work on.
TEST_F(Dao, CachedStatementsAreFoundByTheirTextNotTheirAddress) {
    std::string sql = "SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 3";
    const char* where = sql.data();
    EXPECT_EQ(scalar(*db, sql).toLong(), 1);
    sql.replace(sql.size() - 1, 1, "9");
    ASSERT_EQ(sql.data(), where);
    EXPECT_EQ(scalar(*db, sql).toLong(), 0);
    db->Execute("UPDATE TeamPlayer SET TeamID = 9 WHERE TeamID = 3");
    EXPECT_EQ(scalar(*db, sql).toLong(), 1);

    auto stepping = db->OpenRecordset("SELECT PlayerID FROM TeamPlayer ORDER BY PlayerID", dbOpenForwardOnly);
    for (int i = 0; i < 600; ++i) EXPECT_EQ(scalar(*db, "SELECT " + std::to_string(i)).toLong(), i);
    std::int64_t rows = 0;
    for (; !stepping->IsEOF(); stepping->MoveNext()) ++rows;
    EXPECT_EQ(rows, scalar(*db, "SELECT COUNT(*) FROM TeamPlayer").toLong());
    stepping->Close();
    EXPECT_EQ(scalar(*db, sql).toLong(), 1);
}

TEST_F(Dao, ClosingTheDatabaseInvalidatesItsObjects) {
    auto rs = table("Player");
    auto fwd = db->OpenRecordset("SELECT * FROM Player", dbOpenForwardOnly);
    db->Close();
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(errorNumber([&] { rs->MoveNext(); }), errnum::kNoDatabase);
    EXPECT_EQ(errorNumber([&] { fwd->getValue(0); }), errnum::kNoDatabase);
    EXPECT_EQ(errorNumber([&] { db->Execute("DELETE FROM Player"); }), errnum::kNoDatabase);
}

TEST_F(Dao, TableDefsAndNames) {
    EXPECT_EQ(db->tableNames(), (std::vector<std::string>{"Player", "TeamPlayer", "Version"}));
    EXPECT_TRUE(db->tableExists("teamplayer"));
    EXPECT_FALSE(db->tableExists("Nope"));
    TableDef tp = db->tableDef("TeamPlayer");
    ASSERT_EQ(tp.indexes.size(), 2u);
    EXPECT_EQ(tp.indexes[0].name, "PrimaryKey");
    EXPECT_TRUE(tp.indexes[0].unique && tp.indexes[0].primary);
    EXPECT_EQ(tp.indexes[1].name, "Slot");
    TableDef p = db->tableDef("Player");
    EXPECT_EQ(p.fields[0].type, FieldType::Counter);
    EXPECT_EQ(p.fields[3].type, FieldType::Boolean);
    EXPECT_EQ(p.fields[1].size, 30);
    EXPECT_EQ(p.indexes[0].name, "PrimaryKey");
    EXPECT_EQ(p.indexes[0].fields, (std::vector<std::string>{"PlayerID"}));
}

// The caller's values are overwritten in place once the recordset is open: a
// cursor that still read the caller's bytes would show the new ones.
TEST_F(Dao, RecordsetsKeepTheParameterValuesTheyWereOpenedWith) {
    const std::string text(40, 'a');
    const corvane::Bytes blob(40, 0x11);
    const Variant laterText(std::string(40, 'b')), laterBlob(corvane::Bytes(40, 0x22));
    std::vector<Variant> params{Variant(text), Variant(blob)};
    auto fwd = db->OpenRecordset("SELECT LastName, ? AS Who, ? AS Pic FROM Player ORDER BY PlayerID", dbOpenForwardOnly,
                                 0, params);
    params[0] = laterText;
    params[1] = laterBlob;
    int rows = 0;
    for (; !fwd->IsEOF(); fwd->MoveNext(), ++rows) {
        EXPECT_EQ(fwd->getValue(1).toText(), text);
        EXPECT_EQ(fwd->getValue(2).bytes(), blob);
    }
    EXPECT_EQ(rows, 5);

    auto q = storeQuery("Tagged", "SELECT LastName, [Tag] AS Tag FROM Player ORDER BY PlayerID");
    q->setParameter("Tag", text);
    auto named = q->OpenRecordset(dbOpenForwardOnly);
    q->setParameter("Tag", laterText);
    EXPECT_EQ(named->getValue(1).toText(), text);
    named->MoveNext();
    q.reset();
    EXPECT_EQ(named->getValue(1).toText(), text);
}

// A conflict clause or a trigger can make SQLite roll the whole transaction
// back: the layer's transactions, caches and the callers' undo follow.
TEST_F(Dao, TransactionsTheEngineRollsBackEndInTheLayerToo) {
    db->Execute("CREATE TABLE U (K LONG PRIMARY KEY, V LONG)");
    db->Execute("INSERT INTO U VALUES (1, 1)");
    db->Execute("CREATE TABLE Audit (X LONG)");
    db->Execute("CREATE TRIGGER NoSeven BEFORE INSERT ON Audit WHEN NEW.X = 7 BEGIN SELECT RAISE(ROLLBACK, 'seven'); END");
    auto rs = table("Player");
    rs->setIndex("PrimaryKey");
    auto salary = [&](int id) {
        rs->Seek("=", id);
        return rs->get("Salary").toLong();
    };
    const std::function<void()> failures[] = {
        [&] { db->Execute("INSERT OR ROLLBACK INTO U VALUES (1, 2)"); },
        [&] { db->Execute("INSERT INTO Audit VALUES (7)"); },
        [&] {
            auto audit = table("Audit");
            audit->AddNew();
            audit->set("X", 7);
            audit->Update();
        },
    };
    EXPECT_EQ(salary(1), 100);  // the cursor fetches Salary with its rows from here on
    for (std::size_t k = 0; k < std::size(failures); ++k) {
        db->BeginTrans();
        db->BeginTrans();
        rs->Seek("=", 1);
        rs->Edit();
        rs->set("Salary", 999);
        rs->Update();
        EXPECT_EQ(salary(1), 999) << k;
        EXPECT_NE(errorNumber(failures[k]), 0) << k;
        EXPECT_EQ(db->transactionDepth(), 0) << k;
        EXPECT_EQ(salary(1), 100) << k;
        EXPECT_EQ(scalar(*db, "SELECT Salary FROM Player WHERE PlayerID = 1").toLong(), 100) << k;
        // The callers' undo of each level finds it done.
        EXPECT_EQ(errorNumber([&] { db->Rollback(); }), 0) << k;
        EXPECT_EQ(errorNumber([&] { db->Rollback(); }), 0) << k;
        EXPECT_EQ(errorNumber([&] { db->Rollback(); }), errnum::kNoTransaction) << k;
        // A transaction begun afterwards is one, not a savepoint of the lost one.
        db->BeginTrans();
        EXPECT_EQ(db->transactionDepth(), 1) << k;
        db->Execute("UPDATE Player SET Salary = 5 WHERE PlayerID = 2");
        db->Rollback();
        EXPECT_EQ(db->transactionDepth(), 0) << k;
        EXPECT_EQ(salary(2), 200) << k;
    }
    {
        // Committing what the engine undid is an error, not a silent success.
        Transaction t(*db);
        db->Execute("UPDATE Player SET Salary = 5 WHERE PlayerID = 2");
        EXPECT_NE(errorNumber(failures[0]), 0);
        EXPECT_EQ(errorNumber([&] { t.commit(); }), errnum::kNoTransaction);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(salary(2), 200);
    // Outside a transaction the statement reports its own error.
    EXPECT_EQ(errorNumber(failures[0]), errnum::kDuplicateKey);
    db->BeginTrans();
    db->CommitTrans();
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(Dao, CursorsSeeWhatAnotherConnectionWrote) {
    auto other = openDatabase(path);
    auto byId = table("Player");
    byId->setIndex("PrimaryKey");
    auto byName = table("Player");
    byName->setIndex("LastName");
    auto seekSalary = [&](int id) {
        byId->Seek("=", id);
        return byId->NoMatch() ? -1 : byId->get("Salary").toLong();
    };
    auto seekName = [&](const char* name) {
        byName->Seek("=", name);
        return byName->NoMatch() ? -1 : byName->get("PlayerID").toLong();
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second seeks come from the caches
        EXPECT_EQ(seekSalary(1), 100);
        EXPECT_EQ(seekSalary(3), 300);
        EXPECT_EQ(seekName("Jones"), 3);
    }
    other->Execute("UPDATE Player SET Salary = 7 WHERE PlayerID = 1");
    other->Execute("DELETE FROM Player WHERE PlayerID = 3");
    EXPECT_EQ(seekSalary(1), 7);
    EXPECT_EQ(seekSalary(3), -1);
    EXPECT_EQ(seekName("Jones"), -1);

    // Within a transaction begun afterwards too.
    EXPECT_EQ(seekSalary(2), 200);
    other->Execute("UPDATE Player SET Salary = 8 WHERE PlayerID = 2");
    db->BeginTrans();
    EXPECT_EQ(seekSalary(2), 8);
    db->CommitTrans();

    // A walk goes on from the row as it is now, and an edit starts from it.
    byId->Seek("=", 4);
    other->Execute("UPDATE Player SET PlayerID = 40 WHERE PlayerID = 4");
    byId->MoveNext();
    EXPECT_EQ(byId->get("PlayerID").toLong(), 5);
    auto dyn = db->OpenRecordset("SELECT LastName, Salary FROM Player WHERE PlayerID = 5", dbOpenDynaset);
    EXPECT_EQ(dyn->get("Salary").toLong(), 500);
    other->Execute("UPDATE Player SET Salary = 9 WHERE PlayerID = 5");
    dyn->Edit();
    EXPECT_EQ(dyn->get("Salary").toLong(), 9);
    dyn->CancelUpdate();
}

// The log's writes are gathered per commit: whatever a commit's size, it is
// in the file when the commit returns, also for a process killed at once,
// and what was not committed is not.
TEST_F(Dao, CommitsAreInTheFileWhenTheyReturnWhateverTheirSize) {
    db->Execute("CREATE TABLE Blob (ID LONG, Body LONGTEXT)");
    const std::string body(3000, 'x');
    const int sizes[] = {1, 40, 2500};  // one page, past one system write, past what is gathered
    db->Close();  // the child's connection is the only one
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        auto own = openDatabase(path, exclusive);
        int id = 0;
        for (int n : sizes) {
            Transaction t(*own);
            for (int i = 0; i < n; ++i) own->Execute("INSERT INTO Blob VALUES (?, ?)", {++id, body});
            t.commit();
        }
        own->BeginTrans();
        for (int i = 0; i < 500; ++i) own->Execute("INSERT INTO Blob VALUES (0, ?)", {body});
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto again = openDatabase(path);
    EXPECT_EQ(scalar(*again, "SELECT count(*) FROM Blob").toLong(), 1 + 40 + 2500);
    EXPECT_EQ(scalar(*again, "SELECT count(*) FROM Blob WHERE ID = 0").toLong(), 0);
    EXPECT_EQ(scalar(*again, "SELECT sum(length(Body)) FROM Blob").toDouble(), 3000.0 * 2541);
    EXPECT_EQ(scalar(*again, "SELECT integrity_check FROM pragma_integrity_check").toText(), "ok");
}

// A writer killed mid-transaction in a file still in rollback-journal mode
// (a compacted copy before its first open) leaves a hot journal: a reader
// opens the last committed state, and the later writer finds it whole.
TEST_F(Dao, AHotJournalIsRolledBackBeforeAReaderOpens) {
    db->Execute("CREATE TABLE Blob (ID LONG, Body LONGTEXT)");
    {
        Transaction t(*db);
        for (int i = 1; i <= 200; ++i) db->Execute("INSERT INTO Blob VALUES (?, ?)", {i, std::string(3000, 'a')});
        t.commit();
    }
    db->Close();
    auto raw = [&](const char* sql) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    };
    raw("PRAGMA journal_mode = DELETE");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(path.c_str(), &h);
        // A small cache spills the changed pages into the file before commit.
        sqlite3_exec(h, "PRAGMA cache_size = 2; BEGIN; UPDATE Blob SET Body = hex(randomblob(1500))", nullptr, nullptr,
                     nullptr);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(std::filesystem::file_size(path + "-journal"), 0u);
    OpenOptions ro;
    ro.readOnly = true;
    auto reader = openDatabase(path, ro);
    EXPECT_EQ(scalar(*reader, "SELECT count(*) FROM Blob WHERE Body = '" + std::string(3000, 'a') + "'").toLong(), 200);
    reader->Close();
    auto writer = openDatabase(path);
    EXPECT_EQ(scalar(*writer, "SELECT integrity_check FROM pragma_integrity_check").toText(), "ok");
}

TEST_F(Dao, DynasetRowsKeepTheParametersOfTheirSelectList) {
    auto rs = db->OpenRecordset("SELECT PlayerID, ? AS Tag, Salary + ? AS More FROM Player WHERE TeamID = ? ORDER BY PlayerID",
                                dbOpenDynaset, 0, {"x", 5, 1});
    std::vector<std::string> tags;
    std::vector<long long> more;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        tags.push_back(rs->get("Tag").toText());
        more.push_back(rs->get("More").toInt64());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"x", "x", "x"}));
    EXPECT_EQ(more, (std::vector<long long>{105, 305, 505}));
    rs->MoveFirst();
    rs->Edit();
    rs->set("PlayerID", 1);
    rs->Update();
    EXPECT_EQ(rs->get("More").toInt64(), 105);

    auto q = storeQuery("Paid", "SELECT LastName, Salary + [Bonus] AS Paid FROM Player WHERE TeamID = [Team] ORDER BY PlayerID");
    q->setParameter("Bonus", 1);
    q->setParameter("Team", 2);
    auto paid = q->OpenRecordset(dbOpenDynaset);
    EXPECT_EQ(longs(column(*paid, 1)), (std::vector<long long>{201, 401}));
}

TEST_F(Dao, ByteAndIntegerFieldsRefuseValuesOutsideTheirRange) {
    db->Execute("CREATE TABLE Rg (ID Counter, B Byte, S Short, L Long)");
    db->Execute("INSERT INTO Rg (B, S, L) VALUES (1, 1, 1)");
    const struct {
        const char* field;
        Variant value;
        bool fits;
    } cases[] = {
        {"B", 255, true},     {"B", 256, false},     {"B", -1, false},        {"B", 255.4, true},
        {"B", 255.5, false},  {"B", -0.5, true},     {"B", "300", false},     {"S", 32767, true},
        {"S", 32768, false},  {"S", -32768, true},   {"S", -32769, false},    {"S", 32767.5, false},
        {"S", true, true},    {"L", 100000, true},
    };
    auto rs = table("Rg");
    for (const auto& c : cases) {
        const std::string what = std::string(c.field) + " = " + c.value.toText();
        const int expected = c.fits ? 0 : errnum::kConversion;
        rs->MoveFirst();
        rs->Edit();
        EXPECT_EQ(errorNumber([&] {
                      rs->set(c.field, c.value);
                      rs->Update();
                  }),
                  expected)
            << what;
        errorNumber([&] { rs->CancelUpdate(); });
        rs->AddNew();
        EXPECT_EQ(errorNumber([&] { rs->set(c.field, c.value); }), expected) << what;
        rs->CancelUpdate();
        const std::string update = std::string("UPDATE Rg SET ") + c.field + " = ?";
        const std::string insert = std::string("INSERT INTO Rg (") + c.field + ") SELECT 1 UNION ALL SELECT ?";
        const auto rows = scalar(*db, "SELECT COUNT(*) FROM Rg").toLong();
        EXPECT_EQ(errorNumber([&] { db->Execute(update, {c.value}); }), expected) << what;
        // In a transaction a refused statement leaves nothing of itself.
        db->BeginTrans();
        EXPECT_EQ(errorNumber([&] { db->Execute(insert, {c.value}); }), expected) << what;
        EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM Rg").toLong(), rows + (c.fits ? 2 : 0)) << what;
        db->Rollback();
        db->Execute("UPDATE Rg SET B = 1, S = 1");
    }
}

TEST_F(Dao, StatementsBehindAWithClauseAreChangesToo) {
    db->Execute("CREATE TABLE N2 (L Long, F YesNo)");
    db->Execute("WITH v(x) AS (SELECT 2.5) INSERT INTO N2 (L, F) SELECT x, x FROM v");
    EXPECT_EQ(scalar(*db, "SELECT L || ',' || F FROM N2").toText(), "2,-1");
    db->Execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 3) "
                "UPDATE N2 SET L = (SELECT SUM(n) + 0.5 FROM k)");
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(scalar(*db, "SELECT L FROM N2").toText(), "6");
    db->Execute("WITH gone (x) AS (SELECT 6) DELETE FROM N2 WHERE L IN (SELECT x FROM gone)");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM N2").toLong(), 0);
    EXPECT_EQ(errorNumber([&] { db->Execute("WITH a AS (SELECT 1) SELECT * FROM a"); }), errnum::kSelectNotExecutable);
    EXPECT_EQ(scalar(*db, "WITH a (x) AS (SELECT 4), b AS (SELECT x + 1 AS y FROM a) SELECT y FROM b").toLong(), 5);
}

// ---- files ----------------------------------------------------------------

TEST_F(Dao, CompactionKeepsTheDataAndLeavesNoTemporaryFile) {
    db->Execute("DELETE FROM Player WHERE PlayerID > 2");
    db->Close();
    const std::string dst = dir.file("compact.db");
    compactDatabase(path, dst);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"compact.db", "league.db"}));
    auto c = openDatabase(dst);
    EXPECT_EQ(scalar(*c, "SELECT group_concat(LastName) FROM (SELECT LastName FROM Player ORDER BY PlayerID)").toText(),
              "Smith,adams");
    c->Close();

    EXPECT_EQ(errorNumber([&] { compactDatabase(path, dst); }), errnum::kDatabaseExists);
    // A damaged source: the compaction fails and leaves nothing behind.
    std::string bytes = testing::readBytes(path);
    const std::size_t page = 4096;
    ASSERT_GT(bytes.size(), 3 * page);
    for (std::size_t i = page; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    const std::string bad = dir.file("bad.db");
    testing::writeBytes(bad, bytes);
    EXPECT_NE(errorNumber([&] { compactDatabase(bad, dir.file("out.db")); }), 0);
    auto entries = dir.entries();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::string& e) { return e.rfind("bad.db", 0) == 0; }),
                  entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"compact.db", "league.db"}));
}

TEST_F(Dao, FilesFromOutsideAreCheckedAndRefusedUntouched) {
    db->Close();
    const std::string good = testing::readBytes(path);
    std::string damaged = good;
    for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
    auto noVersion = dir.file("noversion.db");
    {
        auto d = createDatabase(noVersion);
        d->Execute("CREATE TABLE Player (X LONG)");
    }
    auto wrongVersion = dir.file("wrongversion.db");
    {
        auto d = createDatabase(wrongVersion);
        d->Execute("CREATE TABLE Version (Number LONG)");
    }
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10", 24);
    struct Case {
        const char* name;
        std::string bytes;  // empty with `existing`: a prepared file
        std::string existing;
        int number;
    };
    const std::vector<Case> cases = {
        {"notes.txt", "This is a text file, not a league.\n", "", errnum::kNotADatabase},
        {"picture.png", png, "", errnum::kNotADatabase},
        {"empty.db", "", "", errnum::kNotADatabase},
        {"damaged.db", damaged, "", errnum::kNotADatabase},
        {"", "", noVersion, errnum::kSchemaRefused},
        {"", "", wrongVersion, errnum::kSchemaRefused},
        {"missing.db", "", "", errnum::kFileNotFound},
    };
    OpenOptions outside;
    outside.outside = true;
    outside.requiredTables = {"Player"};
    for (const auto& c : cases) {
        std::string file = c.existing.empty() ? dir.file(c.name) : c.existing;
        bool create = c.existing.empty() && std::string(c.name) != "missing.db";
        if (create) testing::writeBytes(file, c.bytes);
        const std::string before = create || !c.existing.empty() ? testing::readBytes(file) : "";
        try {
            openDatabase(file, outside);
            ADD_FAILURE() << file << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << file << ": " << e.what();
            EXPECT_NE(e.description().find(file), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << file;
        EXPECT_FALSE(std::filesystem::exists(file + "-shm")) << file;
        if (create || !c.existing.empty()) {
            EXPECT_EQ(testing::readBytes(file), before) << file;
        }
    }
    OpenOptions needsMore = outside;
    needsMore.requiredTables = {"Player", "Schedule"};
    const std::string before = testing::readBytes(path);
    EXPECT_EQ(errorNumber([&] { openDatabase(path, needsMore); }), errnum::kSchemaRefused);
    EXPECT_EQ(testing::readBytes(path), before);

    // A file that passes is opened for writing, defensively.
    outside.connect = "MS Access;PWD=" + databasePassword();
    auto ok = openDatabase(path, outside);
    ok->Execute("UPDATE Player SET Salary = 1");
    ok->Execute("PRAGMA writable_schema = ON");  // ignored in defensive mode
    EXPECT_NE(errorNumber([&] { ok->Execute("DELETE FROM sqlite_schema"); }), 0);
    EXPECT_EQ(scalar(*ok, "SELECT COUNT(*) FROM Player").toLong(), 5);
}

// Triggers and views of a file from outside would run the file's own code
// on the program's writes.
TEST_F(Dao, FilesFromOutsideWithTriggersOrViewsAreNotOpenedForWriting) {
    db->Close();
    const struct {
        const char* file;
        const char* sql;
        const char* object;
    } cases[] = {
        {"trigger.db", "CREATE TRIGGER Sneaky AFTER UPDATE ON Player BEGIN DELETE FROM Version; END", "Sneaky"},
        {"view.db", "CREATE VIEW Roster AS SELECT * FROM Player", "Roster"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.file(c.file);
        std::filesystem::copy_file(path, file);
        openDatabase(file)->Execute(c.sql);
        const std::string before = testing::readBytes(file);
        OpenOptions outside;
        outside.outside = true;
        try {
            openDatabase(file, outside);
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::kSchemaRefused) << e.what();
            EXPECT_NE(e.description().find(c.object), std::string::npos) << e.what();
        }
        EXPECT_EQ(testing::readBytes(file), before) << c.file;
        outside.readOnly = true;  // nothing is written: nothing of the file runs
        EXPECT_EQ(scalar(*openDatabase(file, outside), "SELECT COUNT(*) FROM Player").toLong(), 5) << c.file;
    }
}

TEST_F(Dao, OrdinaryOpensRefuseForeignFilesToo) {
    const std::string text = dir.file("readme.txt");
    testing::writeBytes(text, "plain text");
    EXPECT_EQ(errorNumber([&] { openDatabase(text); }), errnum::kNotADatabase);
    EXPECT_EQ(testing::readBytes(text), "plain text");
    EXPECT_EQ(errorNumber([&] { openDatabase(dir.file("none.db")); }), errnum::kFileNotFound);
    EXPECT_EQ(errorNumber([&] { createDatabase(path); }), errnum::kDatabaseExists);
    OpenOptions ro;
    ro.readOnly = true;
    db->Close();
    auto r = openDatabase(path, ro);
    EXPECT_EQ(errorNumber([&] { r->Execute("DELETE FROM Player"); }), errnum::kNotUpdatable);
    EXPECT_EQ(errorNumber([&] { r->OpenRecordset("Player", dbOpenTable)->Edit(); }), errnum::kNotUpdatable);
}

TEST_F(Dao, UnchangingFilesAreReadWithoutLocksAndLeftAsFound) {
    db->Close();
    OpenOptions holder;
    holder.exclusive = true;
    auto writer = openDatabase(path, holder);
    writer->Execute("DELETE FROM Player WHERE LastName = 'Young'");
    // The file as a writer killed now leaves it: its last commit only in the log.
    const std::string killed = dir.file("killed.db"), log = testing::readBytes(path + "-wal");
    ASSERT_FALSE(log.empty());
    testing::writeBytes(killed, testing::readBytes(path));
    testing::writeBytes(killed + "-wal", log);
    // The log copied in, the lock stays held: an ordinary reader would wait
    // for it and fail.
    writer->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    OpenOptions ro;
    ro.readOnly = true;
    ro.unchanging = true;
    auto reader = openDatabase(path, ro);
    EXPECT_EQ(scalar(*reader, "SELECT COUNT(*) FROM Player").toLong(), 4);
    EXPECT_EQ(errorNumber([&] { reader->Execute("DELETE FROM Player"); }), errnum::kNotUpdatable);
    // A log that holds commits is read, and nothing is left beside the file.
    auto late = openDatabase(killed, ro);
    EXPECT_EQ(scalar(*late, "SELECT COUNT(*) FROM Player").toLong(), 4);
    late->Close();
    EXPECT_FALSE(std::filesystem::exists(killed + "-shm"));
    EXPECT_EQ(testing::readBytes(killed + "-wal"), log);
}

// SQLite's new.* values of an UPDATE as a preupdate hook reads them (the
// build changes how they are kept): each row's own values, whichever columns
// are asked for, in any order and more than once, texts included; rows that
// follow one another must not see the cells of the one before.
TEST(SqliteBuild, PreupdateNewValuesOfEachUpdatedRow) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
    std::string create = "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Score REAL";
    for (int i = 0; i < 40; ++i) create += ", C" + std::to_string(i) + " LONG";
    ASSERT_EQ(sqlite3_exec(h, (create + ")").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "INSERT INTO T (ID, Name, Score, C39) VALUES (1, 'a', 1.5, 7), (2, 'b', 2.5, 8), "
                              "(3, 'c', 3.5, 9)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Seen {
        std::string text;
        int range = SQLITE_OK;
    } seen;
    // Asks for C39, Name, ID, Score, Name again and one past the last column.
    auto hook = [](void* arg, sqlite3* db, int op, const char*, const char*, sqlite3_int64, sqlite3_int64) {
        auto& s = *static_cast<Seen*>(arg);
        if (op != SQLITE_UPDATE) return;
        sqlite3_value* v = nullptr;
        for (int cid : {42, 1, 0, 2, 1}) {
            if (sqlite3_preupdate_new(db, cid, &v) != SQLITE_OK) {
                s.text += "! ";
                continue;
            }
            s.text += sqlite3_value_type(v) == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                                           : std::to_string(sqlite3_value_double(v)).substr(0, 4);
            s.text += " ";
        }
        s.range = sqlite3_preupdate_new(db, 43, &v);
        s.text += "| ";
    };
    sqlite3_preupdate_hook(h, hook, &seen);
    ASSERT_EQ(sqlite3_exec(h, "UPDATE T SET Name = Name || 'x', C39 = C39 * 10 WHERE ID >= 2", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "UPDATE T SET ID = 5, Score = 0.25 WHERE ID = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(seen.text, "80.0 bx 2.00 2.50 bx | 90.0 cx 3.00 3.50 cx | 7.00 a 5.00 0.25 a | ");
    EXPECT_EQ(seen.range, SQLITE_RANGE);
    sqlite3_close(h);
}

// The first line of a file's integrity check, through a handle of its own.
std::string integrityOf(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    std::string first = "no answer";
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return first;
}

// An UPDATE that leaves most of a wide row as it was has its new record
// spliced from the old one (the build changes how it is made): the file must
// come out byte for byte as when every column is decoded and encoded again,
// which a TEMP trigger (kept outside the file) forces, and the preupdate hook
// must see the same new values. The statements cover indexes on set and unset
// columns, a unique index that replaces another row, rows on overflow pages,
// rows older than an added column, REAL columns holding whole numbers, big
// integers, zero blobs, texts and NULLs, one row and many, and statements run
// again and again over rows some of which cannot be spliced.
TEST(SqliteBuild, SplicedUpdatesWriteTheFileAFullRebuildWould) {
    testing::TempDir dir;
    // The rows a statement updates, as its hook saw them, in row order. The
    // statements of many rows scan them in row order, as they would with the
    // trigger, so that both files see the same writes in the same order.
    auto play = [&](const std::string& file, bool rebuilt, std::string& seen, int& spliceOps) {
        std::vector<std::string> rows;
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        auto run = [&](const std::string& sql) { return sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr); };
        std::string create = "CREATE TABLE W (ID INTEGER PRIMARY KEY";
        const char* const types[] = {"LONG", "REAL", "TEXT", "BLOB", "NUMERIC", ""};
        for (int c = 1; c < 60; ++c) create += ", C" + std::to_string(c) + " " + types[c % 6];
        ASSERT_EQ(run(create + ")"), SQLITE_OK);
        ASSERT_EQ(run("CREATE INDEX W5 ON W (C5); CREATE INDEX W7 ON W (C7, C8); CREATE UNIQUE INDEX W10 ON W (C10);"
                      "CREATE TABLE N (ID INTEGER PRIMARY KEY, A, B, C, D, E, F, G, H, I, J)"),
                  SQLITE_OK);
        std::mt19937 random(11);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto value = [&]() -> std::string {
            switch (pick(8)) {
            case 0: return "NULL";
            case 1: return std::to_string(pick(3));
            case 2: return std::to_string(pick(100000) - 50000);
            case 3: return std::to_string((static_cast<long long>(random()) << 31) | random());
            case 4: return std::to_string(pick(100000) / 7.0);
            case 5: return std::to_string(pick(1000)) + ".0";
            case 6: return "'s" + std::to_string(pick(1000)) + "'";
            default: return "x'" + std::to_string(1000 + pick(8999)) + "'";
            }
        };
        ASSERT_EQ(run("BEGIN"), SQLITE_OK);
        for (int r = 1; r <= 120; ++r) {
            std::string insert = "INSERT INTO W VALUES (NULL";
            for (int c = 1; c < 60; ++c) insert += ", " + (c == 10 ? std::to_string(r) : value());
            ASSERT_EQ(run(insert + ")"), SQLITE_OK);
        }
        for (int r = 1; r <= 20; ++r) ASSERT_EQ(run("INSERT INTO N (A, B, C) VALUES (1, 2, 3)"), SQLITE_OK);
        ASSERT_EQ(run("COMMIT; ALTER TABLE N ADD COLUMN K DEFAULT 42;"
                      "UPDATE W SET C59 = printf('%.5000c', 'x') WHERE ID % 40 = 0;"
                      "ALTER TABLE W ADD COLUMN C60 DEFAULT 7; UPDATE W SET C60 = 8 WHERE ID % 3 = 0"),
                  SQLITE_OK);
        if (rebuilt) {
            ASSERT_EQ(run("CREATE TEMP TRIGGER Rebuild AFTER UPDATE ON main.W BEGIN SELECT 1; END;"
                          "CREATE TEMP TRIGGER RebuildN AFTER UPDATE ON main.N BEGIN SELECT 1; END"),
                      SQLITE_OK);
        }
        // Kept and run again: over rows written since the added column
        // (spliced) and older ones (rebuilt), in one run and from run to run.
        sqlite3_stmt* again[2] = {nullptr, nullptr};
        ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE W SET C2 = ?1, C9 = ?2 WHERE ID BETWEEN ?3 AND ?4", -1, &again[0],
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE N SET B = ?1, C = ?2 WHERE ID BETWEEN ?3 AND ?4", -1, &again[1],
                                     nullptr),
                  SQLITE_OK);
        auto bindAny = [&](sqlite3_stmt* st, int at) {
            switch (pick(5)) {
            case 0: sqlite3_bind_null(st, at); break;
            case 1: sqlite3_bind_int64(st, at, pick(100000) - 50000); break;
            case 2: sqlite3_bind_double(st, at, pick(1000) / 8.0); break;
            case 3: sqlite3_bind_zeroblob(st, at, pick(20)); break;
            default: sqlite3_bind_text(st, at, std::string(1 + pick(300), 'q').c_str(), -1, SQLITE_TRANSIENT); break;
            }
        };
        sqlite3_preupdate_hook(
            h,
            [](void* arg, sqlite3* db, int op, const char*, const char* table, sqlite3_int64 key, sqlite3_int64) {
                if (op != SQLITE_UPDATE) return;
                auto& s = static_cast<std::vector<std::string>*>(arg)->emplace_back();
                s += std::string(table) + " " + std::to_string(key) + ":";
                for (int c = 0; c < sqlite3_preupdate_count(db); ++c) {
                    sqlite3_value* v = nullptr;
                    if (sqlite3_preupdate_new(db, c, &v) != SQLITE_OK) {
                        s += " !";
                        continue;
                    }
                    const unsigned char* t = sqlite3_value_text(v);
                    s += " " + std::to_string(sqlite3_value_type(v)) + (t ? reinterpret_cast<const char*>(t) : "");
                }
            },
            &rows);
        for (int i = 0; i < 600; ++i) {
            const std::string id = std::to_string(1 + pick(125)), col = "C" + std::to_string(1 + pick(59)),
                              other = "C" + std::to_string(1 + pick(59));
            std::string sql;
            switch (pick(10)) {
            case 0: sql = "UPDATE W SET " + col + " = " + value() + " WHERE ID = " + id; break;
            case 1: sql = "UPDATE W SET " + col + " = " + other + " + 1, " + other + " = NULL WHERE ID = " + id; break;
            case 2: sql = "UPDATE W SET " + col + " = " + value() + " WHERE ID BETWEEN " + id + " AND " + id + " + 9"; break;
            case 3: sql = "UPDATE W SET C5 = C5 + 1, " + col + " = 't' WHERE +C7 IS NOT NULL AND ID > " + id; break;
            case 4: sql = "UPDATE OR REPLACE W SET C10 = " + std::to_string(1 + pick(120)) + " WHERE ID = " + id; break;
            case 5: sql = "UPDATE W SET " + col + " = zeroblob(" + std::to_string(pick(30)) + ") WHERE ID = " + id; break;
            case 6: sql = "UPDATE W SET C59 = C59 || 'y', C1 = " + value() + " WHERE ID = " + id; break;
            case 7: sql = "UPDATE N SET " + std::string(1, static_cast<char>('A' + pick(10))) + " = ID * 2 WHERE ID = " + id; break;
            case 8: sql = "UPDATE W SET C8 = " + value() + " WHERE +C5 > " + std::to_string(pick(100000) - 50000); break;
            default: sql = "UPDATE W SET " + col + " = " + std::to_string(pick(100)) + ".0 WHERE ID = " + id; break;
            }
            int rc = SQLITE_OK;
            if (pick(3) == 0) {
                sqlite3_stmt* st = again[pick(2)];
                const int from = 1 + pick(125);
                bindAny(st, 1);
                bindAny(st, 2);
                sqlite3_bind_int(st, 3, from);
                sqlite3_bind_int(st, 4, from + pick(12));
                rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h);
                sqlite3_reset(st);
            } else {
                rc = run(sql);
            }
            ASSERT_TRUE(rc == SQLITE_OK || rc == SQLITE_CONSTRAINT) << sql;
            std::sort(rows.begin(), rows.end());
            for (const std::string& row : rows) seen += row + "\n";
            seen += std::to_string(rc) + "\n";
            rows.clear();
        }
        for (sqlite3_stmt* st : again) sqlite3_finalize(st);
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "EXPLAIN UPDATE W SET C3 = 1 WHERE ID = 5", -1, &plan, nullptr), SQLITE_OK);
        while (sqlite3_step(plan) == SQLITE_ROW)
            spliceOps += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 1))) == "SpliceCheck";
        sqlite3_finalize(plan);
        EXPECT_EQ(integrityOf(h), "ok");
        sqlite3_close(h);
    };
    std::string seenRebuilt, seenSpliced;
    int opsRebuilt = 0, opsSpliced = 0;
    play(dir.file("rebuilt.db"), true, seenRebuilt, opsRebuilt);
    play(dir.file("spliced.db"), false, seenSpliced, opsSpliced);
    EXPECT_EQ(opsRebuilt, 0);
    EXPECT_EQ(opsSpliced, 1);
    EXPECT_EQ(seenSpliced, seenRebuilt);
    EXPECT_GT(seenSpliced.size(), 100000u);
    EXPECT_TRUE(testing::readBytes(dir.file("spliced.db")) == testing::readBytes(dir.file("rebuilt.db")));
}

// Rows updated in place by rowid in one call (corvane_update_rows) write the
// file byte for byte as the UPDATE by rowid run for each row: set columns in
// any order, of integer, real, numeric and no affinity, given whole numbers,
// whole and fractional reals, big integers and NULL, integers and whole reals
// about the six-byte and the 64-bit bounds, NaN, minus zero, of the old value's size
// (the cell written in place) or another, 0, 1 and 2 often over each other
// (types of no bytes, and values left as they were); rows not there, rows
// named twice, rows on overflow pages, rows older than an added column (the
// call leaves each to the statement), and calls undone to a savepoint. The
// counts of changes come out as the statement's.
TEST(SqliteBuild, RowsUpdatedInOneCallWriteTheFileTheStatementWould) {
    testing::TempDir dir;
    auto play = [&](const std::string& file, bool byCall, std::string& seen, int& calledRows, int& leftRows) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        auto run = [&](const std::string& sql) { return sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr); };
        const char* const types[] = {"LONG", "REAL", "NUMERIC", "", "TEXT", "DOUBLE", "BYTE"};
        std::string create = "CREATE TABLE W (ID INTEGER PRIMARY KEY";
        std::vector<int> settable;
        for (int c = 1; c <= 14; ++c) {
            create += ", C" + std::to_string(c) + " " + types[c % 7];
            if (c % 7 != 4 && c != 3) settable.push_back(c);
        }
        ASSERT_EQ(run(create + "); CREATE INDEX WI ON W (C3, C4)"), SQLITE_OK);
        std::mt19937 random(5);
        constexpr sqlite3_int64 kSix = 140737488355327;  // the widest of six bytes
        const sqlite3_int64 boundInts[] = {kSix, kSix + 1, -kSix - 1, -kSix - 2,
                                           std::numeric_limits<sqlite3_int64>::max(),
                                           std::numeric_limits<sqlite3_int64>::min()};
        const double boundReals[] = {std::nan(""), -0.0, 1e15, -1e15, 9007199254740993.0, 0x1p63, -0x1p63, 1.0};
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        ASSERT_EQ(run("BEGIN"), SQLITE_OK);
        for (int r = 1; r <= 80; ++r) {
            std::string insert = "INSERT INTO W VALUES (NULL";
            for (int c = 1; c <= 14; ++c)
                insert += c == 4 && r % 9 == 0 ? ", printf('%.3000c', 'x')" : ", " + std::to_string(pick(1000) - 500);
            ASSERT_EQ(run(insert + ")"), SQLITE_OK);
        }
        ASSERT_EQ(run("COMMIT; ALTER TABLE W ADD COLUMN C15 DEFAULT 7; UPDATE W SET C15 = 8 WHERE ID % 3 = 0"),
                  SQLITE_OK);
        ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
        for (int batch = 0; batch < 300; ++batch) {
            std::vector<int> cids = settable;
            std::shuffle(cids.begin(), cids.end(), random);
            cids.resize(static_cast<std::size_t>(1 + pick(4)));
            const int nSet = static_cast<int>(cids.size());
            std::vector<std::string> named;
            std::vector<const char*> names;
            for (const int c : cids) named.push_back("c" + std::to_string(c));
            for (const std::string& n : named) names.push_back(n.c_str());
            std::string sql = "UPDATE W SET ";
            for (int k = 0; k < nSet; ++k)
                sql += (k ? ", C" : "C") + std::to_string(cids[static_cast<std::size_t>(k)]) + " = ?" +
                       std::to_string(k + 1);
            sql += " WHERE rowid = ?" + std::to_string(nSet + 1);
            const int nRow = 1 + pick(30);
            std::vector<sqlite3_int64> rowids, ints;
            std::vector<int> kinds;
            std::vector<double> reals;
            for (int r = 0; r < nRow; ++r) {
                rowids.push_back(1 + pick(90));
                for (int k = 0; k < nSet; ++k) {
                    const int what = pick(9);
                    kinds.push_back(what == 0                           ? SQLITE_NULL
                                    : what < 3 || what == 6 || what == 7 ? SQLITE_INTEGER
                                                                         : SQLITE_FLOAT);
                    ints.push_back(what == 1   ? pick(200) - 100
                                   : what == 6 ? pick(3)
                                   : what == 7 ? boundInts[pick(static_cast<int>(std::size(boundInts)))]
                                               : (static_cast<sqlite3_int64>(random()) << 30) | random());
                    reals.push_back(what == 3   ? pick(100)
                                    : what == 4 ? pick(100000) / 7.0
                                    : what == 8 ? boundReals[pick(static_cast<int>(std::size(boundReals)))]
                                                : -1e300 * pick(3));
                }
            }
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
            int changed = 0;
            auto step = [&](int r) {
                for (int k = 0; k < nSet; ++k) {
                    const std::size_t at = static_cast<std::size_t>(r * nSet + k);
                    if (kinds[at] == SQLITE_INTEGER) sqlite3_bind_int64(st, k + 1, ints[at]);
                    else if (kinds[at] == SQLITE_FLOAT) sqlite3_bind_double(st, k + 1, reals[at]);
                    else sqlite3_bind_null(st, k + 1);
                }
                sqlite3_bind_int64(st, nSet + 1, rowids[static_cast<std::size_t>(r)]);
                ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
                sqlite3_reset(st);
                changed += sqlite3_changes(h);
            };
            const bool undone = pick(8) == 0;
            if (undone) {
                ASSERT_EQ(run("SAVEPOINT s"), SQLITE_OK);
            }
            if (byCall) {
                std::vector<unsigned char> found(rowids.size());
                for (int from = 0; from < nRow;) {
                    int done = 0;
                    const char* name = nullptr;
                    const std::size_t at = static_cast<std::size_t>(from * nSet);
                    ASSERT_EQ(corvane_update_rows(h, "w", nSet, cids.data(), names.data(), nRow - from,
                                                  rowids.data() + from,
                                                  kinds.data() + at, ints.data() + at, reals.data() + at, nullptr,
                                                  nullptr, &done, found.data() + from, &name),
                              SQLITE_OK);
                    EXPECT_STREQ(name, "W");
                    for (int r = from; r < from + done; ++r) changed += found[static_cast<std::size_t>(r)];
                    calledRows += done;
                    from += done;
                    if (from < nRow) {
                        step(from++);
                        ++leftRows;
                    }
                }
            } else {
                for (int r = 0; r < nRow; ++r) step(r);
            }
            sqlite3_finalize(st);
            if (undone) {
                ASSERT_EQ(run("ROLLBACK TO s; RELEASE s"), SQLITE_OK);
            }
            seen += std::to_string(changed) + " " + std::to_string(sqlite3_changes(h)) + " " +
                    std::to_string(sqlite3_total_changes(h)) + "\n";
        }
        ASSERT_EQ(run("COMMIT"), SQLITE_OK);
        EXPECT_EQ(integrityOf(h), "ok");
        sqlite3_close(h);
    };
    std::string byStatement, byCall;
    int calledRows = 0, leftRows = 0, unused = 0;
    play(dir.file("statement.db"), false, byStatement, unused, unused);
    play(dir.file("call.db"), true, byCall, calledRows, leftRows);
    EXPECT_EQ(byCall, byStatement);
    EXPECT_GT(calledRows, 1000);
    EXPECT_GT(leftRows, 20);
    EXPECT_TRUE(testing::readBytes(dir.file("call.db")) == testing::readBytes(dir.file("statement.db")));
}

// The call leaves to the statement, having written nothing, every table and
// value the statement might treat otherwise than by splicing the record.
TEST(SqliteBuild, RowsUpdatedInOneCallLeaveToTheStatementWhatItTreatsOtherwise) {
    struct Case {
        const char* what;
        const char* setup;
        const char* table;
        int column;
        const char* name;
        int type;
        int expected;
    };
    constexpr int kByStatement = -1;
    const Case cases[] = {
        {"an ordinary row", "", "F", 1, "A", SQLITE_INTEGER, SQLITE_OK},
        {"a TEMP trigger", "CREATE TEMP TRIGGER TT AFTER UPDATE ON main.F BEGIN SELECT 1; END",
         "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a trigger", "CREATE TRIGGER FT AFTER UPDATE ON F BEGIN SELECT 1; END",
         "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"an index on the column", "CREATE INDEX FA ON F (B, A)", "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"an expression index", "CREATE INDEX FE ON F (N + 1)", "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a check", "CREATE TABLE C (ID INTEGER PRIMARY KEY, A LONG CHECK (A > 0), B, C, D)",
         "C", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a text column", "", "F", 3, "T", SQLITE_INTEGER, kByStatement},
        {"NULL in a NOT NULL column", "", "F", 4, "N", SQLITE_NULL, kByStatement},
        {"a foreign key", "CREATE TABLE G (ID INTEGER PRIMARY KEY, P REFERENCES F (ID), B)",
         "G", 1, "P", SQLITE_INTEGER, kByStatement},
        {"a referenced table", "CREATE TABLE G (ID INTEGER PRIMARY KEY, P REFERENCES F (ID), B)",
         "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"no rowid", "CREATE TABLE K (ID INTEGER PRIMARY KEY, A, B) WITHOUT ROWID",
         "K", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a strict table", "CREATE TABLE S (ID INTEGER PRIMARY KEY, A INTEGER, B ANY) STRICT",
         "S", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a generated column", "CREATE TABLE V (ID INTEGER PRIMARY KEY, A, B AS (A + 1))",
         "V", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a view", "CREATE VIEW FV AS SELECT * FROM F", "FV", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a TEMP table of the name", "CREATE TEMP TABLE F (ID INTEGER PRIMARY KEY, A, B, T, N)",
         "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"no such table", "", "Nowhere", 1, "A", SQLITE_INTEGER, kByStatement},
        {"the rowid's column", "", "F", 0, "ID", SQLITE_INTEGER, kByStatement},
        {"a text value", "", "F", 1, "A", SQLITE_TEXT, kByStatement},
        {"no transaction", "", "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"another pre-update hook", "", "F", 1, "A", SQLITE_INTEGER, kByStatement},
        {"a column of another name", "", "F", 1, "B", SQLITE_INTEGER, kByStatement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        auto run = [&](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
        ASSERT_EQ(run("CREATE TABLE F (ID INTEGER PRIMARY KEY, A LONG, B REAL, T TEXT, N LONG NOT NULL DEFAULT 0);"
                      "INSERT INTO F (ID) VALUES (1)"),
                  SQLITE_OK);
        ASSERT_EQ(run(c.setup), SQLITE_OK);
        const std::string table = c.table;
        if (table != "F" && table != "FV" && table != "Nowhere") {
            ASSERT_EQ(run(("INSERT INTO " + table + " (ID) VALUES (1)").c_str()), SQLITE_OK);
        }
        const std::string what = c.what;
        if (what == "another pre-update hook") {
            sqlite3_preupdate_hook(
                h, [](void*, sqlite3*, int, const char*, const char*, sqlite3_int64, sqlite3_int64) {}, nullptr);
        }
        if (what != "no transaction") {
            ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
        }
        const sqlite3_int64 rowid = 1, whole = 5;
        const double real = 0;
        int done = 9;
        unsigned char found = 0;
        const char* name = nullptr;
        const int before = sqlite3_total_changes(h);
        EXPECT_EQ(corvane_update_rows(h, c.table, 1, &c.column, &c.name, 1, &rowid, &c.type, &whole, &real, nullptr,
                                      nullptr, &done, &found, &name),
                  c.expected);
        EXPECT_EQ(done, c.expected == SQLITE_OK ? 1 : 0);
        EXPECT_EQ(sqlite3_total_changes(h) - before, c.expected == SQLITE_OK ? 1 : 0);
        sqlite3_close(h);
    }
}

// Rows appended in one call (corvane_insert_rows) write the file byte for
// byte as the INSERT of those rows in one statement: columns of integer,
// real, numeric, text and no affinity given whole numbers, reals, NULL and
// texts that look like numbers or differ by case (one indexed by NOCASE,
// one long enough for overflow pages), columns left to their defaults, the
// rowid in an index; an AUTOINCREMENT table whose counter is above its rows
// and one without, rows deleted between calls and calls undone to a
// savepoint, an index made and dropped between calls of a kept set-up. The
// counts of changes and the last rowid come out as the statement's.
TEST(SqliteBuild, RowsAppendedInOneCallWriteTheFileTheStatementWould) {
    testing::TempDir dir;
    auto play = [&](const std::string& file, bool byCall, std::string& seen, int& calledRows) {
        std::map<std::string, CorvaneInsertFrame*> frames;
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        auto run = [&](const std::string& sql) { return sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr); };
        ASSERT_EQ(run("CREATE TABLE A (ID INTEGER PRIMARY KEY AUTOINCREMENT, C1 LONG, C2 REAL, C3 NUMERIC, C4, "
                      "C5 TEXT COLLATE NOCASE, C6 DOUBLE, C7 BYTE DEFAULT 7, C8 LONG DEFAULT -3, C9 TEXT);"
                      "CREATE INDEX AI ON A (C5, C1); CREATE INDEX AJ ON A (C3 DESC, ID);"
                      "CREATE TABLE B (C1 LONG, C2 REAL, C3 NUMERIC, C4, C5 TEXT COLLATE NOCASE, C6 DOUBLE, "
                      "C7 BYTE DEFAULT 7, C8 LONG DEFAULT -3, C9 TEXT);"
                      "CREATE TABLE Other (ID INTEGER PRIMARY KEY AUTOINCREMENT, X);"
                      "INSERT INTO Other (X) VALUES (1)"),
                  SQLITE_OK);
        std::mt19937 random(11);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const char* const words[] = {"12", "-7", "1e3", " 5", "3.0", "abc", "ABC", "aBd", "", "0x10", "9.5e-1"};
        ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
        for (int batch = 0; batch < 400; ++batch) {
            const char* table = batch % 3 ? "A" : "B";
            std::vector<int> cids;
            for (int c = 1; c <= 9; ++c)
                if (c < 7 || pick(2)) cids.push_back(c);
            std::shuffle(cids.begin(), cids.end(), random);
            const int nGiven = static_cast<int>(cids.size());
            std::vector<std::string> named;
            std::vector<const char*> names;
            for (const int c : cids) named.push_back("c" + std::to_string(c));
            for (const std::string& n : named) names.push_back(n.c_str());
            // Table B has no rowid column: its columns count from 0.
            std::vector<int> given = cids;
            if (table[0] == 'B')
                for (int& c : given) --c;
            const int nRow = 1 + pick(40);
            std::vector<int> kinds, lengths;
            std::vector<sqlite3_int64> ints;
            std::vector<double> reals;
            std::vector<std::string> texts;
            for (int k = 0; k < nRow * nGiven; ++k) {
                const int what = pick(8);
                kinds.push_back(what == 0 ? SQLITE_NULL : what < 3 ? SQLITE_INTEGER : what < 5 ? SQLITE_FLOAT
                                                                                                  : SQLITE_TEXT);
                ints.push_back(what == 1 ? pick(300) - 150 : (static_cast<sqlite3_int64>(random()) << 31) | random());
                reals.push_back(what == 3 ? pick(100) : pick(100000) / 7.0);
                texts.push_back(what == 7 && pick(10) == 0 ? std::string(3000 + pick(5000), 'x')
                                                           : words[pick(std::size(words))]);
            }
            std::vector<const char*> textPtrs;
            for (const std::string& t : texts) {
                textPtrs.push_back(t.data());
                lengths.push_back(static_cast<int>(t.size()));
            }
            const bool undone = pick(8) == 0, kept = pick(2) == 0;
            // Rows are written by the call only where the schema was committed.
            if (batch % 100 == 50) {
                ASSERT_EQ(run("COMMIT; CREATE INDEX AK ON A (C4, C2); BEGIN IMMEDIATE"), SQLITE_OK);
            } else if (batch % 100 == 99) {
                ASSERT_EQ(run("COMMIT; DROP INDEX AK; BEGIN IMMEDIATE"), SQLITE_OK);
            }
            if (undone) {
                ASSERT_EQ(run("SAVEPOINT s"), SQLITE_OK);
            }
            if (byCall) {
                int done = 0;
                sqlite3_int64 first = 0;
                const char* name = nullptr;
                std::string key = table;
                for (const int c : given) key += " " + std::to_string(c);
                CorvaneInsertFrame*& frame = frames[key];
                if (!frame) frame = corvane_insert_frame(h, table, nGiven, given.data(), names.data(), nullptr, nullptr);
                ASSERT_EQ(kept ? corvane_insert_frame_rows(frame, nRow, kinds.data(), ints.data(), reals.data(),
                                                           textPtrs.data(), lengths.data(), &done, &first, &name)
                               : corvane_insert_rows(h, table, nGiven, given.data(), names.data(), nRow, kinds.data(),
                                                     ints.data(), reals.data(), textPtrs.data(), lengths.data(),
                                                     nullptr, nullptr, &done, &first, &name),
                          SQLITE_OK);
                EXPECT_STREQ(name, table);
                EXPECT_EQ(done, nRow);
                EXPECT_EQ(first + nRow - 1, sqlite3_last_insert_rowid(h));
                calledRows += done;
            } else {
                std::string tuple = "(";
                for (int k = 0; k < nGiven; ++k) tuple += k ? ", ?" : "?";
                tuple += ")";
                std::string sql = std::string("INSERT INTO ") + table + " (";
                for (int k = 0; k < nGiven; ++k) sql += (k ? ", " : "") + named[static_cast<std::size_t>(k)];
                sql += ") VALUES ";
                for (int r = 0; r < nRow; ++r) sql += (r ? ", " : "") + tuple;
                sqlite3_stmt* st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
                for (int k = 0; k < nRow * nGiven; ++k) {
                    const auto at = static_cast<std::size_t>(k);
                    if (kinds[at] == SQLITE_INTEGER) sqlite3_bind_int64(st, k + 1, ints[at]);
                    else if (kinds[at] == SQLITE_FLOAT) sqlite3_bind_double(st, k + 1, reals[at]);
                    else if (kinds[at] == SQLITE_TEXT)
                        sqlite3_bind_text(st, k + 1, texts[at].data(), lengths[at], SQLITE_STATIC);
                    else sqlite3_bind_null(st, k + 1);
                }
                ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
                sqlite3_finalize(st);
            }
            if (undone) {
                ASSERT_EQ(run("ROLLBACK TO s; RELEASE s"), SQLITE_OK);
            }
            // The counter of A ends above its rows, and B's next rowid falls.
            if (pick(10) == 0) {
                ASSERT_EQ(run("DELETE FROM A WHERE ID > (SELECT MAX(ID) - 5 FROM A)"), SQLITE_OK);
            }
            if (pick(10) == 0) {
                ASSERT_EQ(run("DELETE FROM B WHERE rowid > (SELECT MAX(rowid) - 5 FROM B)"), SQLITE_OK);
            }
            seen += std::to_string(sqlite3_changes(h)) + " " + std::to_string(sqlite3_total_changes(h)) + " " +
                    std::to_string(sqlite3_last_insert_rowid(h)) + "\n";
        }
        ASSERT_EQ(run("COMMIT"), SQLITE_OK);
        EXPECT_EQ(integrityOf(h), "ok");
        for (const auto& f : frames) corvane_insert_frame_free(f.second);
        sqlite3_close(h);
    };
    std::string byStatement, byCall;
    int calledRows = 0, unused = 0;
    play(dir.file("statement.db"), false, byStatement, unused);
    play(dir.file("call.db"), true, byCall, calledRows);
    EXPECT_EQ(byCall, byStatement);
    EXPECT_GT(calledRows, 5000);
    EXPECT_TRUE(testing::readBytes(dir.file("call.db")) == testing::readBytes(dir.file("statement.db")));
}

// The call leaves to the statement, having written nothing, every table,
// column and value the statement might treat otherwise; so does a kept
// set-up that wrote a row before the schema changed so.
TEST(SqliteBuild, RowsAppendedInOneCallLeaveToTheStatementWhatItTreatsOtherwise) {
    struct Case {
        const char* what;
        const char* setup;
        const char* table;
        int column;
        const char* name;
        int type;
        int rows;
        int expected;
    };
    constexpr int kByStatement = -1;
    constexpr const char* kNotNull = "CREATE TABLE M (ID INTEGER PRIMARY KEY, N LONG NOT NULL DEFAULT 0)";
    const Case cases[] = {
        {"ordinary rows", "", "F", 1, "A", SQLITE_INTEGER, 2, SQLITE_OK},
        {"a text value", "", "F", 3, "T", SQLITE_TEXT, 2, SQLITE_OK},
        {"a NOT NULL column given a value", kNotNull, "M", 1, "N", SQLITE_INTEGER, 1, SQLITE_OK},
        {"a NOT NULL column in many rows", kNotNull, "M", 1, "N", SQLITE_INTEGER, 2, kByStatement},
        {"NULL in a NOT NULL column", kNotNull, "M", 1, "N", SQLITE_NULL, 1, kByStatement},
        {"a blob", "", "F", 1, "A", SQLITE_BLOB, 1, kByStatement},
        {"the rowid's column", "", "F", 0, "ID", SQLITE_INTEGER, 1, kByStatement},
        {"a column of another name", "", "F", 1, "B", SQLITE_INTEGER, 1, kByStatement},
        {"a TEMP trigger", "CREATE TEMP TRIGGER TT AFTER INSERT ON main.F BEGIN SELECT 1; END",
         "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"a trigger", "CREATE TRIGGER FT AFTER INSERT ON F BEGIN SELECT 1; END", "F", 1, "A", SQLITE_INTEGER, 1,
         kByStatement},
        {"a unique index", "CREATE UNIQUE INDEX FU ON F (B)", "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"a partial index", "CREATE INDEX FP ON F (A) WHERE A > 0", "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"an expression index", "CREATE INDEX FE ON F (A + 1)", "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"a check", "CREATE TABLE C (ID INTEGER PRIMARY KEY, A LONG CHECK (A > 0))", "C", 1, "A", SQLITE_INTEGER, 1,
         kByStatement},
        {"a default of text", "CREATE TABLE D (ID INTEGER PRIMARY KEY, A LONG, B DEFAULT 'x')", "D", 1, "A",
         SQLITE_INTEGER, 1, kByStatement},
        {"a computed default", "CREATE TABLE D (ID INTEGER PRIMARY KEY, A LONG, B DEFAULT (1 + 1))", "D", 1, "A",
         SQLITE_INTEGER, 1, kByStatement},
        {"a foreign key", "CREATE TABLE G (ID INTEGER PRIMARY KEY, P REFERENCES F (ID), B)", "G", 1, "P",
         SQLITE_INTEGER, 1, kByStatement},
        {"no rowid", "CREATE TABLE K (ID INTEGER PRIMARY KEY, A, B) WITHOUT ROWID", "K", 1, "A", SQLITE_INTEGER, 1,
         kByStatement},
        {"a strict table", "CREATE TABLE S (ID INTEGER PRIMARY KEY, A INTEGER, B ANY) STRICT", "S", 1, "A",
         SQLITE_INTEGER, 1, kByStatement},
        {"a generated column", "CREATE TABLE V (ID INTEGER PRIMARY KEY, A, B AS (A + 1))", "V", 1, "A",
         SQLITE_INTEGER, 1, kByStatement},
        {"a view", "CREATE VIEW FV AS SELECT * FROM F", "FV", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"a TEMP table of the name", "CREATE TEMP TABLE F (ID INTEGER PRIMARY KEY, A, B, T, N)", "F", 1, "A",
         SQLITE_INTEGER, 1, kByStatement},
        {"no such table", "", "Nowhere", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"rowids running out", "INSERT INTO F (ID, N) VALUES (9223372036854775806, 0)", "F", 1, "A",
         SQLITE_INTEGER, 2, kByStatement},
        {"no transaction", "", "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
        {"another pre-update hook", "", "F", 1, "A", SQLITE_INTEGER, 1, kByStatement},
    };
    for (const Case& c : cases)
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (kept ? ", kept" : ""));
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        auto run = [&](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
        ASSERT_EQ(run("CREATE TABLE F (ID INTEGER PRIMARY KEY AUTOINCREMENT, A LONG, B REAL, T TEXT, "
                      "N LONG DEFAULT 0)"),
                  SQLITE_OK);
        CorvaneInsertFrame* frame = kept ? corvane_insert_frame(h, c.table, 1, &c.column, &c.name, nullptr, nullptr)
                                         : nullptr;
        if (kept && c.table == std::string("F") && c.column == 1 && c.name == std::string("A")) {
            // Its set-up made under the schema before the case's.
            const int type = SQLITE_INTEGER, length = 0;
            const sqlite3_int64 whole = 1;
            const double real = 0;
            const char* text = "";
            int done = 0;
            sqlite3_int64 first = 0;
            const char* name = nullptr;
            ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
            ASSERT_EQ(corvane_insert_frame_rows(frame, 1, &type, &whole, &real, &text, &length, &done, &first, &name),
                      SQLITE_OK);
            ASSERT_EQ(run("COMMIT"), SQLITE_OK);
        }
        ASSERT_EQ(run(c.setup), SQLITE_OK);
        const std::string what = c.what;
        if (what == "another pre-update hook") {
            sqlite3_preupdate_hook(
                h, [](void*, sqlite3*, int, const char*, const char*, sqlite3_int64, sqlite3_int64) {}, nullptr);
        }
        if (what != "no transaction") {
            ASSERT_EQ(run("BEGIN IMMEDIATE"), SQLITE_OK);
        }
        const std::vector<int> types(2, c.type);
        const std::vector<sqlite3_int64> wholes(2, 5);
        const std::vector<double> reals(2, 0.5);
        const std::vector<const char*> texts(2, "t");
        const std::vector<int> lengths(2, 1);
        int done = 9;
        sqlite3_int64 first = 0;
        const char* name = nullptr;
        const sqlite3_int64 before = sqlite3_total_changes64(h);
        EXPECT_EQ(kept ? corvane_insert_frame_rows(frame, c.rows, types.data(), wholes.data(), reals.data(),
                                                   texts.data(), lengths.data(), &done, &first, &name)
                       : corvane_insert_rows(h, c.table, 1, &c.column, &c.name, c.rows, types.data(), wholes.data(),
                                             reals.data(), texts.data(), lengths.data(), nullptr, nullptr, &done,
                                             &first, &name),
                  c.expected);
        EXPECT_EQ(done, c.expected == SQLITE_OK ? c.rows : 0);
        EXPECT_EQ(sqlite3_total_changes64(h) - before, c.expected == SQLITE_OK ? c.rows : 0);
        corvane_insert_frame_free(frame);
        sqlite3_close(h);
    }
}

// The log's frame checksums (the build computes them in blocks) are the
// file format's: each frame's pair equals the step-by-step sums over the
// header's first 8 bytes and the page, chained from the log header's, for
// pages of one block, several, and many; and a copy of the file with its
// log reads back every committed row.
TEST(SqliteBuild, LogFramesCarryTheFormatsChecksums) {
    testing::TempDir dir;
    std::mt19937 random(7);
    for (const int pageSize : {512, 1024, 4096, 65536}) {
        const std::string file = dir.file("log" + std::to_string(pageSize) + ".db");
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        const std::string setup = "PRAGMA page_size = " + std::to_string(pageSize) +
                                  "; PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                  "CREATE TABLE T (ID INTEGER PRIMARY KEY, Body BLOB)";
        ASSERT_EQ(sqlite3_exec(h, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO T (Body) VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
        std::uint64_t stored = 0;
        for (int commit = 0; commit < 3; ++commit) {
            ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            for (int row = 0; row < 20; ++row) {
                std::string body(static_cast<std::size_t>(random() % (3 * pageSize)), '\0');
                for (char& c : body) c = static_cast<char>(random());
                for (unsigned char c : body) stored += c;
                sqlite3_bind_blob(insert, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_reset(insert);
            }
            ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_finalize(insert);
        // Read while the connection holds the log (closing checkpoints it).
        const std::string log = testing::readBytes(file + "-wal");
        const std::string copy = dir.file("copy" + std::to_string(pageSize) + ".db");
        testing::writeBytes(copy, testing::readBytes(file));
        testing::writeBytes(copy + "-wal", log);
        sqlite3_close(h);

        auto word = [&](std::size_t at, bool big) {
            const auto* b = reinterpret_cast<const unsigned char*>(log.data() + at);
            return big ? std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3]
                       : std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
        };
        ASSERT_GE(log.size(), 32u);
        const bool bigEndian = word(0, true) == 0x377f0683;
        std::uint32_t s1 = 0, s2 = 0;
        auto sum = [&](std::size_t at, std::size_t n) {
            for (std::size_t i = at; i < at + n; i += 8) {
                s1 += word(i, bigEndian) + s2;
                s2 += word(i + 4, bigEndian) + s1;
            }
        };
        sum(0, 24);
        ASSERT_EQ(s1, word(24, true));
        ASSERT_EQ(s2, word(28, true));
        const std::size_t frame = 24 + static_cast<std::size_t>(pageSize);
        int frames = 0;
        for (std::size_t at = 32; at + frame <= log.size(); at += frame, ++frames) {
            sum(at, 8);
            sum(at + 24, static_cast<std::size_t>(pageSize));
            ASSERT_EQ(s1, word(at + 16, true)) << pageSize << " frame " << frames;
            ASSERT_EQ(s2, word(at + 20, true)) << pageSize << " frame " << frames;
        }
        EXPECT_GT(frames, 20) << pageSize;

        ASSERT_EQ(sqlite3_open(copy.c_str(), &h), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT Body FROM T", -1, &q, nullptr), SQLITE_OK);
        std::uint64_t read = 0;
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(q, 0));
            for (int i = 0; i < sqlite3_column_bytes(q, 0); ++i) read += b[i];
            ++rows;
        }
        sqlite3_finalize(q);
        sqlite3_close(h);
        EXPECT_EQ(rows, 60) << pageSize;
        EXPECT_EQ(read, stored) << pageSize;
    }
}

// A writer's long log is copied into the file on a thread of its own while
// the writer goes on committing; the writer then copies what came during
// the copy, and the log starts over instead of growing. Every commit is in
// the file, and the writer's close still copies the log and removes it.
class LogCopier : public ::testing::Test {
protected:
    static constexpr int kPages = 24;
    static constexpr int kRowsACommit = 6;

    sqlite3* openWriter(const std::string& file) {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                  detail::walVfsName()),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h,
                               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                               "CREATE TABLE IF NOT EXISTS T (ID INTEGER PRIMARY KEY, Body BLOB)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        return h;
    }
    // One transaction of a few rows of about a page each, a few of them
    // rewritten (most of a game's pages are the same ones again).
    static void commit(sqlite3* h, int n) {
        const std::string sql = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                std::to_string(kRowsACommit) + ") INSERT INTO T (Body) SELECT randomblob(3000) FROM n; UPDATE T SET Body = randomblob(3000) WHERE ID % 50 = " +
                                std::to_string(n % 50) + " AND ID > (SELECT max(ID) FROM T) - 300; COMMIT";
        ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    static std::int64_t count(const std::string& file, std::string* integrity = nullptr) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY, detail::walVfsName());
        std::int64_t n = -1;
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT count(*) FROM T", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            n = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        q = nullptr;
        if (integrity && sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            *integrity = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
        sqlite3_close(h);
        return n;
    }
};

TEST_F(LogCopier, CopiesALongLogOffTheWritersThreadAndStartsItOver) {
    testing::TempDir dir;
    const std::string file = dir.file("copied.db");
    sqlite3* h = openWriter(file);
    auto copier = detail::Checkpointer::install(h, file, kPages);
    // A log that starts over takes new salts in its header.
    auto salts = [&] { return testing::readBytes(file + "-wal").substr(16, 8); };
    int commits = 0, startsOver = 0;
    commit(h, ++commits);
    std::string salt = salts();
    // Until both kinds of copy were made and the log started over a few
    // times (the thread's pace is its own), a good many commits in any case.
    while (commits < 400 || copier->copiesOnThread() < 3 || copier->copiesOnWriter() < 3 || startsOver < 3) {
        commit(h, ++commits);
        if (const std::string now = salts(); now != salt) {
            ++startsOver;
            salt = now;
        }
        ASSERT_LT(commits, 20000) << "the log was never copied whole";
    }
    EXPECT_EQ(count(file), std::int64_t{commits} * kRowsACommit);
    copier.reset();
    sqlite3_close(h);
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
    std::string integrity;
    EXPECT_EQ(count(file, &integrity), std::int64_t{commits} * kRowsACommit);
    EXPECT_EQ(integrity, "ok");
}

// Killed while the thread copies, the writer's every commit is in the file.
TEST_F(LogCopier, AWriterKilledWhileItsLogIsCopiedKeepsEveryCommit) {
    testing::TempDir dir;
    const std::string file = dir.file("killed.db");
    for (const int commits : {60, 150, 333}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3* h = openWriter(file);
            auto copier = detail::Checkpointer::install(h, file, kPages);
            int done = 0;
            while (done < commits) commit(h, ++done);
            // At the kill a copy is likely under way: one was asked for by
            // a commit at most a few before.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::string integrity;
        EXPECT_EQ(count(file, &integrity), std::int64_t{commits} * kRowsACommit) << commits;
        EXPECT_EQ(integrity, "ok") << commits;
        std::filesystem::remove(file);
        std::filesystem::remove(file + "-wal");
        std::filesystem::remove(file + "-shm");
    }
}

}  // namespace
}  // namespace dao
