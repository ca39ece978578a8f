// The database layer on the simulation's hot paths: seeking players by key
// and appending one outcome row per plate appearance.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace {

// AutoNumber keys run from 1 to this count, and randomIds draws from exactly that range, so each
// lookup finds a row.
constexpr int kPlayers = 20000;
constexpr int kTextColumns = 20, kLongColumns = 20, kDoubleColumns = 10, kFlagColumns = 5, kShortColumns = 4;
// GameID counts as one of the 26 longs, so the table has N1 to N25, then X0 to X3: 30 columns in
// all.
constexpr int kOutcomeLongs = 26, kOutcomeTexts = 4;

class Folder {
public:
    Folder() {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer ending in a null
        // rather than the string itself.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-dao-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~Folder() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A league file with a Player-like table of about 60 mixed columns.
struct League {
    // Declared before db so that it is destroyed after it: the database pointer is released before
    // the directory is deleted.
    Folder folder;
    dao::DatabasePtr db;

    League() {
        db = dao::createDatabase(folder.file("league.db"));
        std::string cols = "PlayerID INTEGER PRIMARY KEY AUTOINCREMENT";
        for (int i = 0; i < kTextColumns; ++i) cols += ", T" + std::to_string(i) + " TEXT(30)";
        for (int i = 0; i < kLongColumns; ++i) cols += ", L" + std::to_string(i) + " LONG";
        for (int i = 0; i < kDoubleColumns; ++i) cols += ", D" + std::to_string(i) + " DOUBLE";
        for (int i = 0; i < kFlagColumns; ++i) cols += ", F" + std::to_string(i) + " BOOLEAN";
        for (int i = 0; i < kShortColumns; ++i) cols += ", S" + std::to_string(i) + " SHORT";
        db->Execute("CREATE TABLE Player (" + cols + ")");
        std::string outcome = "GameID LONG";
        for (int i = 1; i < kOutcomeLongs; ++i) outcome += ", N" + std::to_string(i) + " LONG";
        for (int i = 0; i < kOutcomeTexts; ++i) outcome += ", X" + std::to_string(i) + " TEXT(20)";
        db->Execute("CREATE TABLE Outcomes2 (" + outcome + ")");

        // One transaction around the whole fill spares a commit for each of the 20000 rows.
        db->BeginTrans();
        auto rs = db->OpenRecordset("Player", dao::dbOpenTable);
        for (int r = 0; r < kPlayers; ++r) {
            rs->AddNew();
            // Field 0 is PlayerID, left for the database to assign. The loops below must keep the
            // column order of the CREATE TABLE: T3 is field 4, L5 is 1 + 20 + 5 = 26.
            int f = 1;
            for (int i = 0; i < kTextColumns; ++i) rs->setValue(f++, "Name" + std::to_string(r % 977));
            for (int i = 0; i < kLongColumns; ++i) rs->setValue(f++, r * 7 + i);
            for (int i = 0; i < kDoubleColumns; ++i) rs->setValue(f++, r * 0.25 + i);
            for (int i = 0; i < kFlagColumns; ++i) rs->setValue(f++, (r + i) % 3 == 0);
            for (int i = 0; i < kShortColumns; ++i) rs->setValue(f++, (r + i) % 300);
            rs->Update();
        }
        db->CommitTrans();
    }
};

// Built on the first call and shared by all the benchmarks. Each of them calls it before its timed
// loop, so the fill is never measured.
League& league() {
    static League l;
    return l;
}

// The fixed seed gives the same ids on every run, so the layer and the SQLite floor look up the
// same players in the same order.
std::vector<int> randomIds(std::size_t n) {
    std::mt19937 rng(20240);
    std::vector<int> ids(n);
    for (auto& id : ids) id = static_cast<int>(rng() % kPlayers) + 1;
    return ids;
}

// Seek by primary key and read a few fields of mixed types by ordinal.
void seekLoop(benchmark::State& state, bool inTransaction) {
    auto& db = *league().db;
    auto rs = db.OpenRecordset("Player", dao::dbOpenTable);
    rs->setIndex("PrimaryKey");
    // Ordinals are looked up once here, which keeps the search by name out of the timed loop.
    const int text = rs->ordinalOf("T3"), whole = rs->ordinalOf("L5"), real = rs->ordinalOf("D2"),
              flag = rs->ordinalOf("F1");
    // The count must be a power of two for the mask in the loop to wrap: at k = 65536, k & 65535
    // is 0 again.
    const auto ids = randomIds(1 << 16);
    if (inTransaction) db.BeginTrans();
    std::size_t k = 0;
    long long sum = 0;
    for (auto _ : state) {
        rs->Seek("=", ids[k++ & (ids.size() - 1)]);
        sum += rs->getValue(whole).toInt64() + static_cast<long long>(rs->getValue(real).toDouble()) +
               rs->getValue(flag).toBool() + static_cast<long long>(rs->getValue(text).textPtr()->size());
    }
    // Makes the sum count as used, so the compiler cannot drop the field reads that feed it.
    benchmark::DoNotOptimize(sum);
    if (inTransaction) db.CommitTrans();
    state.SetItemsProcessed(state.iterations());
}

// As during a simulated game: all of it inside the game's transaction.
void BM_Seek(benchmark::State& state) { seekLoop(state, true); }
BENCHMARK(BM_Seek);

// Outside a transaction every statement takes and drops the file's locks.
void BM_Seek_Autocommit(benchmark::State& state) { seekLoop(state, false); }
BENCHMARK(BM_Seek_Autocommit);

// One row per plate appearance through a table-type recordset, in one
// transaction. Whole-number columns get whole numbers: the rounding rule
// costs nothing here.
void BM_Append(benchmark::State& state) {
    auto& db = *league().db;
    // The library may call this function several times while it settles the iteration count, so
    // each call starts from an empty table.
    db.Execute("DELETE FROM Outcomes2");
    auto rs = db.OpenRecordset("Outcomes2", dao::dbOpenTable);
    const std::string texts[] = {"single", "walk", "strikeout", "double"};
    db.BeginTrans();
    long long n = 0;
    for (auto _ : state) {
        rs->AddNew();
        // Eighty rows share a game: rows 0 to 79 get GameID 0, row 80 gets 1.
        rs->setValue(0, n / 80);
        for (int i = 1; i < kOutcomeLongs; ++i) rs->setValue(i, (n + i) % 97);
        // The mask picks one of the four texts: n = 5 and i = 2 give 7 & 3 = 3, "double".
        for (int i = 0; i < kOutcomeTexts; ++i) rs->setValue(kOutcomeLongs + i, texts[(n + i) & 3]);
        rs->Update();
        ++n;
    }
    db.CommitTrans();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Append);

// The same rows written by executed SQL (bound parameters); every row is
// checked for fractions in whole-number columns. Arg 1: every row has one
// and is rounded after the statement.
void BM_AppendSql(benchmark::State& state) {
    auto& db = *league().db;
    db.Execute("DELETE FROM Outcomes2");
    std::string sql = "INSERT INTO Outcomes2 VALUES (?";
    // Starts at 1 because the text above already holds the first marker; 30 markers result, one
    // per column.
    for (int i = 1; i < kOutcomeLongs + kOutcomeTexts; ++i) sql += ", ?";
    sql += ")";
    const bool fractions = state.range(0) != 0;
    std::vector<dao::Variant> params(kOutcomeLongs + kOutcomeTexts);
    db.BeginTrans();
    long long n = 0;
    for (auto _ : state) {
        params[0] = n / 80;
        for (int i = 1; i < kOutcomeLongs; ++i) params[static_cast<std::size_t>(i)] = (n + i) % 97;
        // Must follow the loop above, which sets params[1] too. It puts 2.5 into N1, a
        // whole-number column.
        if (fractions) params[1] = 2.5;
        for (int i = 0; i < kOutcomeTexts; ++i) params[static_cast<std::size_t>(kOutcomeLongs + i)] = "single";
        db.Execute(sql, params);
        ++n;
    }
    db.CommitTrans();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendSql)->Arg(0)->Arg(1);

// The floor: the same work straight on SQLite's C API, on a second
// connection to the same file, to see what the layer adds.
struct RawConnection {
    sqlite3* db = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once, so the league's own connection must have no
    // write transaction open. The negative cache size is in KiB: 64 MiB.
    RawConnection() {
        sqlite3_open_v2(league().db->Name().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = -65536; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~RawConnection() {
        // Commits what the benchmark wrote. Statements must be finalized before this runs, since
        // sqlite3_close refuses while any remain.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The caller owns the statement and must finalize it. The persistent flag tells SQLite that it
    // will be kept and reused many times.
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        return st;
    }
};

void BM_Seek_SqliteFloor(benchmark::State& state) {
    RawConnection raw;
    // An INTEGER PRIMARY KEY is the rowid in SQLite, so this searches by the same key as the Seek
    // above.
    sqlite3_stmt* st = raw.prepare("SELECT rowid, T3, L5, D2, F1 FROM Player WHERE rowid = ?1");
    const auto ids = randomIds(1 << 16);
    std::size_t k = 0;
    long long sum = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, ids[k++ & (ids.size() - 1)]);
        if (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_int64(st, 2) + static_cast<long long>(sqlite3_column_double(st, 3)) +
                   sqlite3_column_int64(st, 4) + sqlite3_column_bytes(st, 1);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seek_SqliteFloor);

void BM_Append_SqliteFloor(benchmark::State& state) {
    // Runs before the raw connection opens, because that one holds the write lock until it is
    // destroyed.
    league().db->Execute("DELETE FROM Outcomes2");
    RawConnection raw;
    std::string sql = "INSERT INTO Outcomes2 VALUES (?1";
    for (int i = 1; i < kOutcomeLongs + kOutcomeTexts; ++i) sql += ", ?" + std::to_string(i + 1);
    sqlite3_stmt* st = raw.prepare(sql + ")");
    long long n = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, n / 80);
        // Parameters count from 1, columns from 0: N1 is parameter 2, and the texts take 27 to 30.
        for (int i = 1; i < kOutcomeLongs; ++i) sqlite3_bind_int64(st, i + 1, (n + i) % 97);
        // SQLITE_STATIC lets SQLite use the literal without copying it, as it outlives the
        // statement; 6 is its length in bytes.
        for (int i = 0; i < kOutcomeTexts; ++i) sqlite3_bind_text(st, kOutcomeLongs + i + 1, "single", 6, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
        ++n;
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Append_SqliteFloor);

}  // namespace

BENCHMARK_MAIN();
