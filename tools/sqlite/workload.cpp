/*
 * Turns a seed into a fixed sequence of SQL steps on one database and writes down everything
 * SQLite answers, so that two builds given the same seed can be compared by text. play sets up the
 * tables and drives Work::step, which draws from one random stream, runs a statement or a row call
 * and adds result codes, counters, rows and hook calls to one log. Draws must not depend on the
 * build: one more or one fewer shifts every later step. dump and integrity open a finished file or
 * a copy by themselves and share no state with Work.
 */
#include "workload.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#ifdef CORVANE_WORKLOAD_ROW_CALLS
// cmake/sqlite_row_calls.c
using CorvaneHook = void (*)(void*, sqlite3*, int, const char*, const char*, sqlite3_int64, sqlite3_int64);
// The values lie row by row: with nSet of 3, row 4 starts at index 12 of types, ints and reals.
// done tells how many leading rows were dealt with, and found has one byte a row telling whether
// that row was there.
extern "C" int corvane_update_rows(sqlite3* db, const char* table, int nSet, const int* cids,
                                   const char* const* names, int nRow, const sqlite3_int64* rowids, const int* types,
                                   const sqlite3_int64* ints, const double* reals, CorvaneHook hook, void* hookArg,
                                   int* done, unsigned char* found, const char** name);
// Laid out like the arrays of corvane_update_rows, with text pointers and byte lengths beside the
// numbers. The rows written get consecutive rowids from firstRowid on, which insertA relies on.
extern "C" int corvane_insert_rows(sqlite3* db, const char* table, int nGiven, const int* cids,
                                   const char* const* names, int nRow, const int* types, const sqlite3_int64* ints,
                                   const double* reals, const char* const* texts, const int* lengths,
                                   CorvaneHook hook, void* hookArg, int* done, sqlite3_int64* firstRowid,
                                   const char** name);
#endif

namespace corvane::sqlitework {
namespace {

// SQLite's own result codes are zero or more, so -1 cannot be mistaken for one of them.
constexpr int kByStatement = -1;  // the row calls' "left to the statement"
// Declared types that give columns different affinities: DOUBLE and REAL store reals, TEXT stores
// text, the empty type converts nothing, and LONG, lacking the letters INT, is numeric like BYTE
// and NUMERIC. The number of entries must match the modulus in Work::type.
const char* const kTypes[] = {"LONG", "DOUBLE", "TEXT", "BYTE", "NUMERIC", "", "REAL"};
// ALTER TABLE can thus add at most 12 columns in one run.
constexpr int kFirstColumns = 48, kMostColumns = 60;

// The whole state is one 64-bit number, so a seed fixes the complete stream of draws.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {  // splitmix64: the same stream on every build
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

// The initializers below such as {SQLITE_INTEGER, x, 0, {}} depend on the order of these fields. t
// holds the bytes of texts and blobs alike, and fields that do not belong to the type keep their
// zero or empty defaults, which the row calls are handed too.
struct Value {
    int type = SQLITE_NULL;  // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
    std::int64_t i = 0;
    double d = 0;
    std::string t;
};

// High half of each byte first, so "A" gives 41. With n of 0 the pointer is not read, which
// matters because SQLite returns a null pointer for an empty blob.
std::string hex(const void* p, int n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    const auto* b = static_cast<const unsigned char*>(p);
    for (int k = 0; k < n; ++k) {
        s += digits[b[k] >> 4];
        s += digits[b[k] & 15];
    }
    return s;
}

// The hexadecimal form loses no bits: reals that differ in the last bit print differently, and
// -0.0 keeps its sign.
std::string realText(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", d);
    return buf;
}

// A value as read back: its type and exact bits.
std::string show(sqlite3_value* v) {
    // The leading letter keeps apart values that would look alike: the integer 1 gives i1, while
    // the text "1" gives t31.
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return "i" + std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return "r" + realText(sqlite3_value_double(v));
        case SQLITE_TEXT: return "t" + hex(sqlite3_value_text(v), sqlite3_value_bytes(v));
        case SQLITE_BLOB: return "b" + hex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
        default: return "n";
    }
}

// The state of one run: the connection, the random stream, the log, and the workload's own record
// of columns, transaction and savepoints, which it uses to choose statements that fit.
struct Work {
    sqlite3* db = nullptr;
    Rng rng;
    std::string log;
    int columns = kFirstColumns;  // W's columns after its ID
    // Kept by step from the statements it issues, not asked of SQLite, so each statement that
    // opens or ends a transaction has to change it.
    bool inTransaction = false;
    // The open savepoints are s0 to s(savepoints - 1).
    int savepoints = 0;
    std::int64_t lastW = 0, lastA = 0, lastL = 0;  // the highest rowids given out
    bool hookValues = true;  // a row call's hook has no values to read
    // The columns whose values the hook logs, drawn anew for each step; 0 is the ID and c0 is 1.
    int hookCols[3] = {0, 0, 0};
    // The step number that starts the log lines, so a difference can be traced to its step; the
    // lines of the setup carry 0.
    int serial = 0;
    std::string path;
    int snapshots = 0;

    std::string col(int c) const { return "c" + std::to_string(c); }
    const char* type(int c) const { return kTypes[c % 7]; }

    // Draws one value of any kind. With forCall the draw stops at case 8, leaving out texts and
    // blobs, because corvane_update_rows has no arguments to carry them.
    Value value(bool forCall) {
        Value v;
        switch (rng.below(forCall ? 9 : 11)) {
            case 0: break;
            case 1: v.type = SQLITE_INTEGER; v.i = rng.below(3); break;
            case 2: v.type = SQLITE_INTEGER; v.i = rng.below(2000) - 500; break;
            case 3: {
                // The largest integers SQLite's record format stores in 1, 2, 3, 4, 6 and 8 bytes.
                // One less, equal or one more is drawn, and half the time the complement: 127
                // gives 126, 127 or 128, or else -127, -128 or -129, so both sides of each change
                // of width are met.
                static const std::int64_t bounds[] = {127, 32767, 8388607, 2147483647, 140737488355327LL,
                                                      std::numeric_limits<std::int64_t>::max()};
                v.type = SQLITE_INTEGER;
                // Past the top bound wraps round to the bottom one, as intended.
                v.i = static_cast<std::int64_t>(static_cast<std::uint64_t>(bounds[rng.below(6)]) + rng.below(3) - 1);
                if (rng.chance(50)) v.i = ~v.i;  // -v.i - 1, without overflow at the bottom bound
                break;
            }
            // Whole reals, which SQLite may store as integers to save room and must give back as
            // reals from a REAL column.
            case 4: v.type = SQLITE_FLOAT; v.d = rng.below(1000); break;
            case 5: v.type = SQLITE_FLOAT; v.d = (rng.below(2000000) - 1000000) / 997.0; break;
            case 6: {
                // A negative zero, very large and very small sizes, and whole numbers at the edge
                // of what a double holds: the fourth, 2^53 + 1, has no double of its own and
                // becomes 2^53.
                static const double odd[] = {-0.0, 1e300, -2.5e-300, 9007199254740993.0, 4611686018427387904.0};
                v.type = SQLITE_FLOAT;
                v.d = odd[rng.below(5)];
                break;
            }
            // The random shift spreads the sizes: by 0 it leaves any 64-bit value, negative ones
            // included, and by 63 just 0 or 1.
            case 7: v.type = SQLITE_INTEGER; v.i = static_cast<std::int64_t>(rng.next() >> rng.below(64)); break;
            case 8: v.type = SQLITE_FLOAT; v.d = rng.below(40); break;
            case 9: {
                // Some of these look like numbers and turn into them in a numeric column, as "12"
                // and "3.5" do, while "abc" and "x1e5" stay texts.
                static const char* const texts[] = {"12", "3.5", "abc", "ABC", " 7", "", "x1e5", "-0"};
                v.type = SQLITE_TEXT;
                v.t = texts[rng.below(8)];
                if (rng.chance(30)) v.t += std::to_string(rng.below(100000));
                break;
            }
            default:
                v.type = SQLITE_BLOB;
                v.t.assign(static_cast<std::size_t>(rng.below(12)), '\0');
                for (char& ch : v.t) ch = static_cast<char>(rng.below(256));
        }
        return v;
    }
    // Between 1000 and 20999 letters; the longer ones do not fit a database page and spill onto
    // overflow pages.
    std::string longText() {
        std::string s(static_cast<std::size_t>(1000 + rng.below(20000)), ' ');
        for (char& ch : s) ch = static_cast<char>('a' + rng.below(26));
        return s;
    }

    // Parameter positions count from 1. SQLITE_TRANSIENT has SQLite copy the bytes, so v need not
    // outlive the call. An empty blob stays a blob and does not turn into NULL, as data() of an
    // empty string is not null.
    static void bind(sqlite3_stmt* st, int at, const Value& v) {
        switch (v.type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(st, at, v.i); break;
            case SQLITE_FLOAT: sqlite3_bind_double(st, at, v.d); break;
            case SQLITE_TEXT: sqlite3_bind_text(st, at, v.t.data(), static_cast<int>(v.t.size()), SQLITE_TRANSIENT); break;
            case SQLITE_BLOB: sqlite3_bind_blob(st, at, v.t.data(), static_cast<int>(v.t.size()), SQLITE_TRANSIENT); break;
            default: sqlite3_bind_null(st, at);
        }
    }

    // Writes the closing line of a step. The counters are part of it, so a row call has to leave
    // changes, total changes and last rowid as the plain statements would.
    void note(const std::string& what, int rc) {
        log += std::to_string(serial) + " " + what + " rc=" + std::to_string(rc);
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) log += std::string(" ") + sqlite3_errmsg(db);
        log += " changes=" + std::to_string(sqlite3_changes64(db)) + " total=" +
               std::to_string(sqlite3_total_changes64(db)) + " last=" + std::to_string(sqlite3_last_insert_rowid(db)) +
               "\n";
    }

    // Runs sql with the values bound in order, stepping it through; each row
    // of a query goes into the log.
    int run(const std::string& sql, const std::vector<Value>& values = {}) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        for (std::size_t k = 0; k < values.size(); ++k) bind(st, static_cast<int>(k) + 1, values[k]);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) log += " " + show(sqlite3_column_value(st, c));
            log += "\n";
        }
        sqlite3_finalize(st);
        // SQLITE_DONE becomes SQLITE_OK, so callers have one success code to test.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    void exec(const std::string& what, const std::string& sql, const std::vector<Value>& values = {}) {
        // run finishes before note begins, so the rows and hook lines of a step stand above its
        // closing line.
        note(what, run(sql, values));
    }

    // SQLite calls this before each row change, with the Work given at registration as self. The
    // values have to be written out here, since they can be read just while the hook runs.
    static void hook(void* self, sqlite3* db, int op, const char* zDb, const char* zName, sqlite3_int64 oldKey,
                     sqlite3_int64 newKey) {
        auto& w = *static_cast<Work*>(self);
        w.log += "  hook " + std::to_string(op) + " " + zDb + "." + zName + " " + std::to_string(oldKey) + " " +
                 std::to_string(newKey);
        if (w.hookValues) {
            const int n = sqlite3_preupdate_count(db);
            for (int c : w.hookCols) {
                // The columns are drawn for W, but A and L have fewer: a drawn 30 is passed over
                // for A, whose count is 4.
                if (c >= n) continue;
                sqlite3_value* v = nullptr;
                // An insert has no old row and a delete no new one; an update logs both.
                if (op != SQLITE_INSERT && sqlite3_preupdate_old(db, c, &v) == SQLITE_OK) w.log += " o" + show(v);
                if (op != SQLITE_DELETE && sqlite3_preupdate_new(db, c, &v) == SQLITE_OK) w.log += " n" + show(v);
            }
        }
        w.log += "\n";
    }

    // The file and its log as a crash would leave them, outside a
    // transaction: whoever opens the copy recovers the log from its frames,
    // each frame's checksum checked.
    void snapshot() {
        if (inTransaction || snapshots >= kSnapshots) return;
        // The number is used up even when copying fails, and the failure goes into the log.
        const std::string to = snapshotPath(path, snapshots++);
        const bool copied = copyFile(path, to) && copyFile(path + "-wal", to + "-wal");
        log += std::to_string(serial) + " snapshot " + (copied ? "made" : "failed") + "\n";
    }

    // What the hook would have logged of a row a row call wrote.
    void noteCalled(int op, const char* table, sqlite3_int64 key) {
        // Must match the text hook writes with hookValues off, or the build with row calls would
        // log other lines than the one without. The key stands twice because the rowid does not
        // change in these updates and inserts.
        log += "  hook " + std::to_string(op) + " main." + (table ? table : "?") + " " + std::to_string(key) + " " +
               std::to_string(key) + "\n";
    }

    // From 1 to lastW + 5, so some rowids name rows deleted or not yet there, and statements that
    // find nothing are tried too.
    std::int64_t someW() { return 1 + rng.below(static_cast<int>(lastW + 5)); }

    void insertW() {
        const int rows = 1 + rng.below(4);
        const bool all = rng.chance(50);
        std::vector<int> cols;
        for (int c = 0; c < columns; ++c)
            if (all || rng.chance(30)) cols.push_back(c);
        // An INSERT with an empty column list is not valid SQL.
        if (cols.empty()) cols.push_back(0);
        std::vector<Value> values;
        for (int r = 0; r < rows * static_cast<int>(cols.size()); ++r) {
            // The values run row by row: with 3 columns, r of 7 is the second column of the third
            // row.
            const int c = cols[static_cast<std::size_t>(r) % cols.size()];
            values.push_back(c == 2 && rng.chance(5) ? Value{SQLITE_TEXT, 0, 0, longText()} : value(false));
        }
        std::string sql = "INSERT INTO W(";
        for (std::size_t k = 0; k < cols.size(); ++k) sql += (k ? "," : "") + col(cols[k]);
        sql += ") VALUES ";
        for (int r = 0; r < rows; ++r) {
            sql += r ? ",(" : "(";
            for (std::size_t k = 0; k < cols.size(); ++k) sql += k ? ",?" : "?";
            sql += ")";
        }
        exec("insertW", sql, values);
        // The maximum keeps lastW from falling when SQLite gives out a lower rowid again after the
        // top rows are deleted.
        lastW = std::max<std::int64_t>(lastW, sqlite3_last_insert_rowid(db));
    }

    // A few columns of rows named by rowid set to whole numbers, reals or
    // NULL; by the row call where it can, else statement by statement.
    void updateByRowid() {
        const int nSet = 1 + rng.below(4), nRow = 1 + rng.below(12);
        std::vector<int> cols;
        // Draws until nSet different columns are found, which ends because nSet is at most 4 and W
        // has 48 columns or more.
        while (static_cast<int>(cols.size()) < nSet) {
            const int c = rng.below(columns);
            bool seen = false;
            for (int k : cols) seen = seen || k == c;
            if (!seen) cols.push_back(c);
        }
        std::vector<sqlite3_int64> rowids;
        std::int64_t at = someW();
        for (int r = 0; r < nRow; ++r) {
            rowids.push_back(at);
            // Rowids never fall, but one in ten repeats the one before, so the same row may be
            // updated twice in a batch; the other gaps are 1 to 3, now and then up to 40.
            at += rng.chance(10) ? 0 : 1 + rng.below(rng.chance(20) ? 40 : 3);
        }
        std::vector<Value> values;
        // All draws are done before the part that depends on the build, which keeps the random
        // stream equal whichever way the rows are written.
        for (int k = 0; k < nSet * nRow; ++k) values.push_back(value(true));
        std::string sql = "UPDATE W SET ";
        for (int k = 0; k < nSet; ++k) sql += (k ? "," : "") + col(cols[static_cast<std::size_t>(k)]) + "=?";
        sql += " WHERE ID=?";
        // Off for single statements as well as for the row call, so that both ways log the same
        // hook lines.
        hookValues = false;
        int rc = SQLITE_OK;
        // The next row still to be written, shared by the row call loop and the statement loop
        // after it.
        std::size_t row = 0;
#ifdef CORVANE_WORKLOAD_ROW_CALLS
        std::vector<int> cids, types;
        std::vector<std::string> nameText;
        std::vector<const char*> names;
        std::vector<sqlite3_int64> ints;
        std::vector<double> reals;
        for (int c : cols) {
            // The ID is column 0 of W, so c0 is column 1.
            cids.push_back(c + 1);
            nameText.push_back(col(c));
        }
        // The pointers are taken once nameText is complete, since a growing vector moves its
        // strings and would leave earlier pointers stale.
        for (const std::string& s : nameText) names.push_back(s.c_str());
        for (const Value& v : values) {
            types.push_back(v.type);
            ints.push_back(v.i);
            reals.push_back(v.d);
        }
        std::vector<unsigned char> found(rowids.size());
        // Row call and statement take turns. Of 10 rows with done at 4, rows 0 to 3 are logged
        // from found, row 4 goes through the UPDATE statement, and the next call starts at row 5.
        while (row < rowids.size()) {
            int done = 0;
            const char* name = nullptr;
            const std::size_t from = row * static_cast<std::size_t>(nSet);
            rc = corvane_update_rows(db, "W", nSet, cids.data(), names.data(), static_cast<int>(rowids.size() - row),
                                     rowids.data() + row, types.data() + from, ints.data() + from,
                                     reals.data() + from, &Work::hook, this, &done, found.data() + row, &name);
            // The call declined, which is no error: rc is cleared and the statement loop below
            // takes over from row.
            if (rc == kByStatement) {
                rc = SQLITE_OK;
                break;
            }
            // The call leaves telling of its rows to its caller, as the hook
            // would have been told of them.
            for (int r = 0; r < done; ++r)
                if (found[row + static_cast<std::size_t>(r)]) noteCalled(SQLITE_UPDATE, name, rowids[row + static_cast<std::size_t>(r)]);
            row += static_cast<std::size_t>(done);
            if (rc != SQLITE_OK || row >= rowids.size()) break;
            std::vector<Value> one(values.begin() + static_cast<std::ptrdiff_t>(row * nSet),
                                   values.begin() + static_cast<std::ptrdiff_t>((row + 1) * nSet));
            one.push_back(Value{SQLITE_INTEGER, rowids[row], 0, {}});
            if ((rc = run(sql, one)) != SQLITE_OK) break;
            ++row;
        }
        // After an error no further row may be tried, just as the statement loop stops at its
        // first failure; rc is kept for note.
        if (rc != SQLITE_OK) row = rowids.size();
#endif
        // Without the row calls this loop writes every row, starting from 0.
        for (; row < rowids.size(); ++row) {
            std::vector<Value> one(values.begin() + static_cast<std::ptrdiff_t>(row * nSet),
                                   values.begin() + static_cast<std::ptrdiff_t>((row + 1) * nSet));
            one.push_back(Value{SQLITE_INTEGER, rowids[row], 0, {}});
            if ((rc = run(sql, one)) != SQLITE_OK) break;
        }
        hookValues = true;
        note("updateByRowid", rc);
    }

    // Rows of A added in one statement, or by the row call where it can.
    void insertA() {
        const int rows = 1 + rng.below(20);
        std::vector<Value> values;
        for (int r = 0; r < rows; ++r) {
            Value n = value(true), x = value(true), t{SQLITE_TEXT, 0, 0, {}};
            // One text in five is NULL, and of the others one in twenty is long.
            if (rng.chance(20)) t = Value{};
            else t.t = rng.chance(5) ? longText() : "r" + std::to_string(rng.below(1000));
            values.push_back(n);
            values.push_back(x);
            values.push_back(t);
        }
        std::string sql = "INSERT INTO A(n,r,t) VALUES ";
        for (int r = 0; r < rows; ++r) sql += r ? ",(?,?,?)" : "(?,?,?)";
        hookValues = false;
        // Left like this when the row calls are not built in, which sends the insert to the
        // statement.
        int rc = kByStatement;
#ifdef CORVANE_WORKLOAD_ROW_CALLS
        const int cids[] = {1, 2, 3};
        const char* const names[] = {"n", "r", "t"};
        std::vector<int> types, lengths;
        std::vector<sqlite3_int64> ints;
        std::vector<double> reals;
        std::vector<const char*> texts;
        for (const Value& v : values) {
            types.push_back(v.type);
            ints.push_back(v.i);
            reals.push_back(v.d);
            // The pointers lead into values, which must stay unchanged until the call returns.
            texts.push_back(v.t.c_str());
            lengths.push_back(static_cast<int>(v.t.size()));
        }
        int done = 0;
        sqlite3_int64 first = 0;
        const char* name = nullptr;
        rc = corvane_insert_rows(db, "A", 3, cids, names, rows, types.data(), ints.data(), reals.data(), texts.data(),
                                 lengths.data(), &Work::hook, this, &done, &first, &name);
        // With first at 11 and done at 3, the rows logged are 11, 12 and 13.
        for (int r = 0; r < done; ++r) noteCalled(SQLITE_INSERT, name, first + r);
#endif
        // Here the answer hands over the whole insert, not a remainder as in updateByRowid.
        if (rc == kByStatement) rc = run(sql, values);
        hookValues = true;
        note("insertA", rc);
        lastA = std::max<std::int64_t>(lastA, sqlite3_last_insert_rowid(db));
    }

    // Reads a run of W's rows.
    void readW() {
        const std::int64_t from = someW();
        exec("readW", "SELECT * FROM W WHERE ID BETWEEN ? AND ?",
             {Value{SQLITE_INTEGER, from, 0, {}}, Value{SQLITE_INTEGER, from + rng.below(30), 0, {}}});
    }

    void step() {
        ++serial;
        // Drawn in every step, whether or not a hook will run; the + 1 lets the last column be
        // drawn, as 0 stands for the ID.
        for (int& c : hookCols) c = rng.below(columns + 1);
        // Each test below takes the picks up to its limit that the ones before left over: 16 in
        // 100 go to insertW, the next 18 to updateByRowid. Moving a limit changes what every seed
        // plays.
        const int pick = rng.below(100);
        if (pick < 16) return insertW();
        if (pick < 34) return updateByRowid();
        if (pick < 44) {  // an UPDATE statement of a few columns: the record spliced
            const int nSet = 1 + rng.below(3);
            std::string sql = "UPDATE W SET ";
            std::vector<Value> values;
            for (int k = 0; k < nSet; ++k) {
                // Unlike in updateByRowid a column may come up twice, and SQLite then uses the
                // last assignment.
                const int c = rng.below(columns);
                if (rng.chance(25)) {
                    // Has no parameter, so no value is added; values must hold one entry for each
                    // question mark, in order.
                    sql += (k ? "," : "") + col(c) + "=" + col(c) + "+1";
                } else {
                    sql += (k ? "," : "") + col(c) + "=?";
                    values.push_back(c == 2 && rng.chance(5) ? Value{SQLITE_TEXT, 0, 0, longText()} : value(false));
                }
            }
            const std::int64_t from = someW();
            if (rng.chance(60)) {
                sql += " WHERE ID=?";
                values.push_back(Value{SQLITE_INTEGER, from, 0, {}});
            } else {
                sql += " WHERE ID BETWEEN ? AND ?";
                values.push_back(Value{SQLITE_INTEGER, from, 0, {}});
                values.push_back(Value{SQLITE_INTEGER, from + rng.below(50), 0, {}});
            }
            return exec("updateW", sql, values);
        }
        if (pick < 50) {
            const std::int64_t from = someW();
            if (rng.chance(60)) return exec("deleteW", "DELETE FROM W WHERE ID=?", {Value{SQLITE_INTEGER, from, 0, {}}});
            return exec("deleteW", "DELETE FROM W WHERE ID BETWEEN ? AND ?",
                        {Value{SQLITE_INTEGER, from, 0, {}}, Value{SQLITE_INTEGER, from + rng.below(25), 0, {}}});
        }
        if (pick < 57) return insertA();
        if (pick < 60) {
            const std::int64_t at = 1 + rng.below(static_cast<int>(lastA + 5));
            if (rng.chance(50)) return exec("deleteA", "DELETE FROM A WHERE ID=?", {Value{SQLITE_INTEGER, at, 0, {}}});
            return exec("updateA", "UPDATE A SET n=?, r=r+1 WHERE ID BETWEEN ? AND ?",
                        {value(false), Value{SQLITE_INTEGER, at, 0, {}}, Value{SQLITE_INTEGER, at + 5, 0, {}}});
        }
        if (pick < 64) {  // long texts: rows on overflow pages
            const std::int64_t at = 1 + rng.below(static_cast<int>(lastL + 3));
            switch (rng.below(3)) {
                case 0:
                    exec("insertL", "INSERT INTO L(body,k) VALUES (?,?)", {Value{SQLITE_TEXT, 0, 0, longText()}, value(false)});
                    lastL = std::max<std::int64_t>(lastL, sqlite3_last_insert_rowid(db));
                    return;
                case 1: return exec("updateL", "UPDATE L SET k=? WHERE ID=?", {value(false), Value{SQLITE_INTEGER, at, 0, {}}});
                default: return exec("deleteL", "DELETE FROM L WHERE ID=?", {Value{SQLITE_INTEGER, at, 0, {}}});
            }
        }
        if (pick < 67) return readW();
        if (pick < 76) {
            if (!inTransaction) {
                inTransaction = true;
                return exec("begin", rng.chance(50) ? "BEGIN" : "BEGIN IMMEDIATE");
            }
            // COMMIT also ends the savepoints still open, so their count returns to 0.
            inTransaction = false;
            savepoints = 0;
            return exec("commit", "COMMIT");
        }
        if (pick < 78) {
            if (!inTransaction) return;
            inTransaction = false;
            savepoints = 0;
            return exec("rollback", "ROLLBACK");
        }
        if (pick < 84) {
            // Outside a transaction SAVEPOINT would open one itself, and inTransaction would no
            // longer be true to the connection.
            if (!inTransaction) return;
            return exec("savepoint", "SAVEPOINT s" + std::to_string(savepoints++));
        }
        if (pick < 89) {
            if (savepoints == 0) return;
            const int level = rng.below(savepoints);
            // ROLLBACK TO keeps the savepoint it names: with five open, going back to s2 leaves
            // s0, s1 and s2, a count of 3.
            savepoints = level + 1;
            return exec("rollbackTo", "ROLLBACK TO s" + std::to_string(level));
        }
        if (pick < 92) {
            if (savepoints == 0) return;
            const int level = rng.below(savepoints);
            // RELEASE removes the one it names and those after it: with five open, releasing s2
            // leaves s0 and s1, a count of 2.
            savepoints = level;
            return exec("release", "RELEASE s" + std::to_string(level));
        }
        if (pick < 96) {
            if (rng.chance(10)) return snapshot();
            static const char* const kinds[] = {"PASSIVE", "FULL", "RESTART", "TRUNCATE"};
            return exec("checkpoint", std::string("PRAGMA wal_checkpoint(") + kinds[rng.below(4)] + ")");
        }
        if (pick < 98) {
            // ADD COLUMN does not rewrite the rows already there: they keep their shorter records
            // and read the default until an update writes them anew.
            if (columns >= kMostColumns) return;
            const int c = columns;
            // Defaults of a few digits: stock SQLite's own integrity_check
            // finds an index of a REAL column out of step with its rows where
            // the default is a whole number past 2^53.
            static const char* const defaults[] = {"NULL", "0", "1", "-7", "2.5", "'x'", "300"};
            const std::string dflt = defaults[rng.below(7)];
            const int rc = run("ALTER TABLE W ADD COLUMN " + col(c) + " " + type(c) + " DEFAULT " + dflt);
            if (rc == SQLITE_OK) ++columns;
            return note("addColumn", rc);
        }
        const int c = rng.below(columns);
        // The W_x names differ from the W_c ones made in play, so the indexes made there are not
        // dropped.
        if (rng.chance(50)) return exec("index", "CREATE INDEX IF NOT EXISTS W_x" + std::to_string(c) + " ON W(" + col(c) + ")");
        return exec("dropIndex", "DROP INDEX IF EXISTS W_x" + std::to_string(c));
    }
};

}  // namespace

// With ec given, a failure such as a missing source comes back as false and throws nothing.
bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

// Used by the side that makes the copies and the side that reads them. The log's copy adds -wal to
// this name, where SQLite looks for it when it opens the copy.
std::string snapshotPath(const std::string& path, int n) { return path + ".snap" + std::to_string(n); }

std::string play(const std::string& path, std::uint64_t seed, int steps) {
    Work w;
    w.rng.s = seed;
    w.path = path;
    if (sqlite3_open(path.c_str(), &w.db) != SQLITE_OK) {
        // A failed open can still hand back a connection, which has to be closed.
        sqlite3_close(w.db);
        return "cannot open " + path + "\n";
    }
    // The program's settings: a large page cache, the write-ahead log; a
    // small log between automatic checkpoints for more of them.
    w.run("PRAGMA journal_mode=WAL");
    w.run("PRAGMA synchronous=OFF");
    // A negative size counts KiB, so this is 64 MiB.
    w.run("PRAGMA cache_size=-65536");
    w.run("PRAGMA wal_autocheckpoint=64");
    std::string create = "CREATE TABLE W (ID INTEGER PRIMARY KEY";
    for (int c = 0; c < kFirstColumns; ++c) create += ", " + w.col(c) + " " + w.type(c);
    w.exec("create", create + ")");
    w.exec("create", "CREATE INDEX W_c1 ON W(c1)");
    w.exec("create", "CREATE INDEX W_c4 ON W(c4, c0)");
    // c9 is a TEXT column, 9 % 7 being 2. Equal values make an insert or update fail, so
    // constraint errors and their undoing are part of the workload; NULLs do not clash.
    w.exec("create", "CREATE UNIQUE INDEX W_c9 ON W(c9)");
    // AUTOINCREMENT keeps its counter in the table sqlite_sequence, which dump lists like the
    // others, so insertA's row call has to keep it up too.
    w.exec("create", "CREATE TABLE A (ID INTEGER PRIMARY KEY AUTOINCREMENT, n LONG, r DOUBLE, t TEXT)");
    w.exec("create", "CREATE INDEX A_n ON A(n)");
    w.exec("create", "CREATE TABLE L (ID INTEGER PRIMARY KEY, body TEXT, k NUMERIC)");
    // Set after the tables are made, so the log's hook lines come from the steps. SQLite holds the
    // address of w until the hook is taken off below.
    sqlite3_preupdate_hook(w.db, &Work::hook, &w);
    for (int s = 0; s < steps; ++s) w.step();
    if (w.inTransaction) w.exec("commit", "COMMIT");
    sqlite3_preupdate_hook(w.db, nullptr, nullptr);
    w.note("close", sqlite3_close(w.db));
    return w.log;
}

// Opens for writing because recovering a copied log may need it, but without the create flag, so a
// missing file is not made anew.
std::string dump(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path + "\n";
    }
    std::vector<std::string> tables;
    auto query = [&](const std::string& sql, bool keepNames) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            // The error becomes part of the text, so a query failing on one side shows up as a
            // difference.
            out += "error " + std::string(sqlite3_errmsg(db)) + " in " + sql + "\n";
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Column 1 of the schema query is the table's name; the names are gathered first and
            // the tables read afterwards.
            if (keepNames) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            for (int c = 0; c < sqlite3_column_count(st); ++c) out += " " + show(sqlite3_column_value(st, c));
            out += "\n";
        }
        sqlite3_finalize(st);
    };
    query("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", false);
    query("SELECT type, name FROM sqlite_schema WHERE type='table' ORDER BY name", true);
    for (const std::string& t : tables) {
        out += "table " + t + "\n";
        // The fixed order by rowid lets two dumps be compared line by line.
        query("SELECT rowid, * FROM \"" + t + "\" ORDER BY rowid", false);
    }
    sqlite3_close(db);
    return out;
}

// Gives the first line of the check, which is "ok" or the first problem found. The two starting
// texts differ from "ok", so a file that cannot be opened or checked counts as failed.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string first = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        first = "no answer";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return first;
}

}  // namespace corvane::sqlitework
