// Private parts of the SQLite database layer, shared by its source files.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/checkpointer.h"
#include "platform/dao/dao.h"
#include "platform/dao/sql_text.h"

// cmake/sqlite_row_calls.c
extern "C" int corvane_update_rows(sqlite3* db, const char* table, int nSet, const int* cids,
                                   const char* const* names, int nRow,
                                   const sqlite3_int64* rowids, const int* types, const sqlite3_int64* ints,
                                   const double* reals,
                                   void (*hook)(void*, sqlite3*, int, const char*, const char*, sqlite3_int64,
                                                sqlite3_int64),
                                   void* hookArg, int* done, unsigned char* found, const char** name);
extern "C" int corvane_insert_rows(sqlite3* db, const char* table, int nGiven, const int* cids,
                                   const char* const* names, int nRow, const int* types, const sqlite3_int64* ints,
                                   const double* reals, const char* const* texts, const int* lengths,
                                   void (*hook)(void*, sqlite3*, int, const char*, const char*, sqlite3_int64,
                                                sqlite3_int64),
                                   void* hookArg, int* done, sqlite3_int64* firstRowid, const char** name);
// corvane_update_rows's set-up for one table and set of columns, kept.
struct CorvaneRowFrame;
extern "C" CorvaneRowFrame* corvane_row_frame(sqlite3* db, const char* table, int nSet, const int* cids,
                                              const char* const* names,
                                              void (*hook)(void*, sqlite3*, int, const char*, const char*,
                                                           sqlite3_int64, sqlite3_int64),
                                              void* hookArg);
extern "C" void corvane_row_frame_free(CorvaneRowFrame* frame);
extern "C" int corvane_update_frame_rows(CorvaneRowFrame* frame, int nRow, const sqlite3_int64* rowids,
                                         const int* types, const sqlite3_int64* ints, const double* reals,
                                         int* done, unsigned char* found, const char** name);
// corvane_insert_rows's set-up for one table and list of columns, kept.
struct CorvaneInsertFrame;
extern "C" CorvaneInsertFrame* corvane_insert_frame(sqlite3* db, const char* table, int nGiven, const int* cids,
                                                    const char* const* names,
                                                    void (*hook)(void*, sqlite3*, int, const char*, const char*,
                                                                 sqlite3_int64, sqlite3_int64),
                                                    void* hookArg);
extern "C" void corvane_insert_frame_free(CorvaneInsertFrame* frame);
extern "C" int corvane_insert_frame_rows(CorvaneInsertFrame* frame, int nRow, const int* types,
                                         const sqlite3_int64* ints, const double* reals, const char* const* texts,
                                         const int* lengths, int* done, sqlite3_int64* firstRowid,
                                         const char** name);
extern "C" int corvane_insert_frame_copy(CorvaneInsertFrame* frame, sqlite3* source, const char* sourceTable,
                                         int nExtra, const sqlite3_int64* extra, sqlite3_int64* done,
                                         sqlite3_int64* firstRowid, sqlite3_int64* lastSourceRowid,
                                         const char** name);

namespace dao::detail {


[[noreturn]] void raise(int number, const std::string& description);
// Raises the error SQLite reports on `db` for statement `sql`.
[[noreturn]] void raiseSqlite(sqlite3* db, std::string_view sql);
// The error of a failed step (the statement is reset), and raising it.
Error stepError(sqlite3_stmt* st);
[[noreturn]] void raiseStep(sqlite3_stmt* st);
[[noreturn]] void raiseNoCurrent();

// The VFS the layer opens its files with: the system's, with the writes of
// a write-ahead log gathered into one per commit.
const char* walVfsName();

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
struct RowFrameFree {
    void operator()(CorvaneRowFrame* f) const { corvane_row_frame_free(f); }
};
using RowFrame = std::unique_ptr<CorvaneRowFrame, RowFrameFree>;
struct InsertFrameFree {
    void operator()(CorvaneInsertFrame* f) const { corvane_insert_frame_free(f); }
};
using InsertFrame = std::unique_ptr<CorvaneInsertFrame, InsertFrameFree>;

// How a stored value turns into a Variant.
enum class Kind : std::uint8_t { Dynamic, Bool, Int, Real, Text, Blob };
Kind kindOf(FieldType t);
// The kind for a declared column type (nullptr or unknown: by storage class).
Kind kindOfDecl(const char* decl);

// One value of a row, copied out of a statement.
struct Cell {
    int type = SQLITE_NULL;
    std::int64_t i = 0;
    double d = 0;
    std::string s;  // text or blob bytes
    std::uint64_t gen = 0;
    void load(sqlite3_stmt* st, int col);
    // The value alone: the bytes only of a text or blob (rows are copied
    // into and out of the cursors' caches on every seek).
    void copyValue(const Cell& from) {
        type = from.type;
        i = from.i;
        d = from.d;
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) s.assign(from.s);
    }
};
Variant cellVariant(const Cell& c, Kind k);
Variant columnVariant(sqlite3_stmt* st, int col, Kind k);
// Whether two values are the same key (Null equals Null, texts ignore case).
bool sameKey(const Cell& a, sqlite3_stmt* st, int col);

// Binds a value the way Jet stores it (True as -1). With `copy` false the
// value must outlive the step.
void bindValue(sqlite3_stmt* st, int index, const Variant& v, bool copy = false);
void bindCell(sqlite3_stmt* st, int index, const Cell& c, bool copy = true);
// ---- schema ---------------------------------------------------------------

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Long;
    Kind kind = Kind::Dynamic;
    int size = 0;
    bool required = false;
    bool rowidAlias = false;
    std::string collation;  // BINARY, NOCASE, ...
    // SQLite's affinity of the declared type: what a stored value becomes.
    enum class Affinity : std::uint8_t { Blob, Text, Numeric, Integer, Real } affinity = Affinity::Numeric;
    Variant defaultValue;  // what AddNew shows before the row is written
    bool literalDefault = true;  // none, or a literal: defaultValue is what the file would store
};

struct IndexDef {
    std::string jetName;     // the name the schema gives
    std::string sqliteName;  // empty for the rowid
    std::vector<int> cols;
    // Per key column, the collation to name in comparisons; empty when it is
    // the column's own (SQLite then uses the index for row values too).
    std::vector<std::string> collations;
    bool unique = false;
    bool primary = false;
    bool rowid = false;     // the table's INTEGER PRIMARY KEY
    bool nullable = false;  // a key column may hold Null
};

// Field names looked up ignoring ASCII case without building a lowered
// copy (field access by name is on every hot path): open addressing on a
// case-folded hash. Of two names that differ only in case the first added
// is found. Callers mostly name fields by literals, so the last names met
// are remembered by address (and checked byte for byte).
class NameIndex {
public:
    void add(std::string_view name, int ordinal);
    int find(std::string_view name) const {
        if (!memo_.empty()) {
            const Memo& m = memo_[memoSlot(name)];
            if (m.data == name.data() && m.text.size() == name.size() &&
                std::char_traits<char>::compare(m.text.data(), name.data(), name.size()) == 0)
                return m.ordinal;
        }
        return findSlow(name);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        int ordinal = -1;  // -1: empty
        std::string name;
    };
    struct Memo {
        const char* data = nullptr;
        std::string text;  // the bytes seen at data
        int ordinal = -1;
    };
    // Twice the names, at most this many.
    static constexpr std::size_t kMaxMemoSlots = 512;
    std::size_t memoSlot(std::string_view s) const {
        const std::uint64_t key = reinterpret_cast<std::uintptr_t>(s.data()) + s.size();
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (memo_.size() - 1);
    }
    static std::uint64_t hash(std::string_view s);
    int findSlow(std::string_view name) const;
    void place(Slot&& s);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    mutable std::vector<Memo> memo_;  // made on the first name found
};

struct TableInfo {
    std::string name;
    std::vector<ColumnInfo> cols;
    NameIndex byName;
    std::vector<IndexDef> indexes;
    int rowidAlias = -1;
    bool withoutRowid = false;

    int ordinal(std::string_view name) const;
    const IndexDef* index(std::string_view jetName) const;
};

// Reads a table's definition; nullptr when there is no such table.
std::shared_ptr<TableInfo> loadTableInfo(sqlite3* db, std::string_view name);

// ---- the connection ---------------------------------------------------------

class RecordsetImpl;
struct Args;

// What the layer made of one SQL text.
struct QueryShape {
    SqlPlan sql;
    std::string text;          // as prepared, hidden columns included
    int visible = 0;           // result columns a recordset shows
    std::vector<int> topKeys;  // result columns that decide TOP ties
    int rowidColumn = -1;      // hidden rowid of a one-table dynaset
    // Writes a Byte or Integer column: run in a savepoint of its own, so
    // that a value out of range undoes the statement.
    bool writesNarrow = false;
    // The tables the statement changes by UPDATE of named columns alone,
    // with those columns: only they need the Jet rules in its rows.
    std::vector<std::pair<std::string, std::vector<int>>> updatesOnly;
    const std::vector<int>* columnsUpdated(std::string_view table) const {
        for (const auto& [name, cids] : updatesOnly)
            if (name == table) return &cids;
        return nullptr;
    }
    // An UPDATE whose SET list, or an INSERT whose VALUES list, is plain
    // parameters and whole-number literals, of a table without triggers:
    // the rule of the column each parameter writes (ruled columns only; the
    // literals follow theirs). When every bound value follows
    // its rule already, the table's rows need no check.
    struct BoundRule {
        int param;  // ?N
        std::uint8_t rule;
        std::int64_t lo, hi;
    };
    std::string boundTable;  // empty: no such statement
    std::vector<BoundRule> boundRules;
    // A schema statement: the only tables it makes, drops or writes, when
    // it does nothing else that may concern rows (else not named).
    bool schemaTablesNamed = false;
    std::vector<std::string> schemaTables;
};

enum class Purpose : char { Plain = 'p', Rows = 'r', Keyset = 'k', Internal = 'i' };

// The names and kinds of a query's visible columns (query_recordsets.cpp).
struct ResultColumns;

// One text of the statement cache: what it means, and idle statements of it.
struct CachedStatement {
    std::string key;  // the purpose, the parameter names, the text
    std::shared_ptr<const QueryShape> shape;
    // The columns as its recordsets last read them: most recordsets are
    // opened on a text met before.
    std::shared_ptr<const ResultColumns> columns;
    std::vector<Stmt> idle;
    bool cached = true;  // false once dropped: statements given back are finalized
};

struct Prepared {
    Stmt stmt;
    std::shared_ptr<const QueryShape> shape;
    // Where the statement goes back to (no look-up of its text again).
    std::shared_ptr<CachedStatement> entry;
};

// The rows a watch has been told of since its last take: those a write may
// have changed in one of the watched columns.
struct WatchedRows {
    // More rows than this stand for "any row"; one rewrite of a whole
    // league's scouting table (every club's scout rates every player: its
    // old rows deleted, the new ones inserted) is still named by row, so a
    // copy of it follows the write.
    static constexpr std::size_t kMaxRows = std::size_t{1} << 19;
    std::vector<std::uint64_t> columns;  // by column number, a bit each: set when watched
    bool byRowid = true;  // false: a table without rowid, whose rows cannot be named
    bool all = false;
    std::vector<std::int64_t> rows;
    // The rows noted since the outer transaction began, told again when it
    // is undone; `txnAll`: more than can be listed, or since before the watch.
    bool txnAll = false;
    std::vector<std::int64_t> txnRows;
    // `bits`: columns as `columns` holds them.
    bool watchesAny(const std::vector<std::uint64_t>& bits) const {
        const std::size_t n = std::min(bits.size(), columns.size());
        for (std::size_t i = 0; i < n; ++i)
            if (bits[i] & columns[i]) return true;
        return false;
    }
    static void addColumn(std::vector<std::uint64_t>& bits, int cid) {
        if (cid < 0) return;
        const auto word = static_cast<std::size_t>(cid) >> 6;
        if (word >= bits.size()) bits.resize(word + 1, 0);
        bits[word] |= std::uint64_t{1} << (cid & 63);
    }
    // A list longer than this is given back once it is no longer needed
    // rather than kept for the next: a long one is rare and may be megabytes.
    static constexpr std::size_t kKeptCapacity = std::size_t{1} << 12;
    static void release(std::vector<std::int64_t>& list) {
        if (list.capacity() > kKeptCapacity) {
            std::vector<std::int64_t>().swap(list);
        } else {
            list.clear();
        }
    }
    void note(std::int64_t rowid, bool inTransaction) {
        if (inTransaction && !txnAll) {
            if (!byRowid || txnRows.size() >= kMaxRows) {
                txnAll = true;
                release(txnRows);
            } else {
                txnRows.push_back(rowid);
            }
        }
        if (all) return;
        if (!byRowid || rows.size() >= kMaxRows) {
            all = true;
            release(rows);
            return;
        }
        rows.push_back(rowid);
    }
    // The outer transaction is undone: its rows changed back.
    void undone() {
        if (txnAll) {
            all = true;
            release(rows);
        } else {
            for (const std::int64_t r : txnRows) note(r, false);
        }
    }
    void transactionEnded() {
        txnAll = false;
        release(txnRows);
    }
};

// A map by rowid or text for lookups on every write or seek: open
// addressing over one array of slots, the entries in one vector (a node map
// cost a malloc and a free per entry and chased pointers on each look).
// Emptied only as a whole, keeping its room; an insert may move the entries.
template <class Key, class Value>
class FlatMap {
public:
    std::size_t size() const { return entries_.size(); }
    Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    const Value* find(const Key& key) const {
        if (slots_.empty()) return nullptr;
        const std::uint64_t h = hashOf(key);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.entry == 0) return nullptr;
            if (s.tag == tag) {
                const Entry& e = entries_[s.entry - 1];
                if (e.key == key) return &e.value;
            }
        }
    }
    Value& operator[](const Key& key) {
        if (Value* v = find(key)) return *v;
        if (2 * (entries_.size() + 1) > slots_.size()) grow();
        entries_.push_back(Entry{key, Value{}});
        place(hashOf(key), static_cast<std::uint32_t>(entries_.size()));
        return entries_.back().value;
    }
    void clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }

private:
    struct Entry {
        Key key;
        Value value;
    };
    struct Slot {
        std::uint32_t tag = 0;    // the high half of the key's hash
        std::uint32_t entry = 0;  // its index + 1; 0: empty
    };
    static std::uint64_t hashOf(std::int64_t k) {
        const std::uint64_t h = static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    static std::uint64_t hashOf(const std::string& k) { return std::hash<std::string_view>{}(k); }
    void place(std::uint64_t h, std::uint32_t entry) {
        // A full table of slots would never end the walk below.
        CORVANE_ASSERT(2 * entries_.size() <= slots_.size() && std::has_single_bit(slots_.size()),
                       std::to_string(entries_.size()) + " entries in " + std::to_string(slots_.size()) + " slots");
        std::size_t i = h & (slots_.size() - 1);
        while (slots_[i].entry != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{static_cast<std::uint32_t>(h >> 32), entry};
    }
    void grow() {
        slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), Slot{});
        for (std::size_t j = 0; j < entries_.size(); ++j)
            place(hashOf(entries_[j].key), static_cast<std::uint32_t>(j + 1));
    }
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;  // a power of two, at most half used
};

class Conn {
public:
    // `shared`: other connections may write the file while this one is open.
    Conn(sqlite3* db, std::string path, bool readOnly, bool shared);
    ~Conn();
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    sqlite3* db() const;  // raises 3420 when closed
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    void close();
    // The write-ahead log copied into the file on a thread of its own from
    // `pages` frames on (a writer that shares its file); none: after the
    // commit that finds it that long, as SQLite does.
    void copyLogOffThread(int pages);
    // Files beside the database that go when the connection closes.
    void removeOnClose(std::vector<std::string> files) { removeOnClose_ = std::move(files); }
    // Statements from outside (see ConfinedStatements): while on, what would
    // reach past the file's rows is refused as SQLite compiles it. Turning it
    // on drops the kept statements, so that none escapes the check.
    void confine(bool on);
    bool refusedWhileConfined() const { return refused_; }
    const Checkpointer* checkpointer() const { return checkpointer_.get(); }

    // Statements of the program's SQL, rewritten and cached by text.
    Prepared acquire(std::string_view sql, Purpose purpose, const std::vector<std::string>* params = nullptr);
    void release(Prepared&& p);
    // Runs one statement of the layer's own (cached, no rewrite).
    void run(const std::string& sql);
    // Prepares SQL of the layer's own; the caller owns the statement.
    Stmt prepare(const std::string& sql);
    // The same, taking an idle statement of the text given back before
    // where there is one: a recordset opened anew on a table (or with its
    // projection grown) asks for the cursor reads its forerunners had.
    Stmt preparePooled(const std::string& sql);
    // A statement of preparePooled no longer needed, reset and its
    // bindings cleared here; kept until the schema changes.
    void giveBack(std::string sql, Stmt st);
    // The row writers' INSERT and UPDATE statements and the table cursors'
    // reads of one column, by text, shared by every recordset of the
    // connection: each cursor on a table would otherwise prepare the same
    // few hundred column sets again. A caller binds, steps
    // and resets the statement before it asks for another; what it keeps of
    // one is valid while sharedStatementsGeneration() stays the same.
    sqlite3_stmt* sharedStatement(const std::string& sql);
    std::uint64_t sharedStatementsGeneration() const { return sharedGen_; }
    // The in-place write's set-up beside the shared UPDATE `sql` (asked for
    // first) that sets columns `cids` (named `names`) of `table`, valid as
    // long; null where there is none.
    CorvaneRowFrame* sharedRowFrame(const std::string& sql, const std::string& table, const std::vector<int>& cids,
                                    const std::vector<const char*>& names);
    // The same for the shared INSERT `sql` of columns `cids`: the append's.
    CorvaneInsertFrame* sharedInsertFrame(const std::string& sql, const std::string& table,
                                          const std::vector<int>& cids, const std::vector<const char*>& names);
    // The append's set-up for rows of `table` given columns `cids`, found by
    // `key` (the INSERT's text before its values); valid until the next call.
    CorvaneInsertFrame* appendFrame(const std::string& key, const std::string& table, const std::vector<int>& cids,
                                    const std::vector<const char*>& names);
    // Whether a trigger is defined on the table (true too when the look fails).
    bool hasTriggers(const std::string& table);

    std::shared_ptr<const TableInfo> table(std::string_view name);
    std::shared_ptr<const TableInfo> requireTable(std::string_view name);
    // `tables`: the only tables whose rows the change may concern (else any).
    void schemaChanged(const std::vector<std::string>* tables = nullptr);

    // The rows written to a table through this connection (by the layer and
    // by executed SQL alike): their count, and which rows the latest writes
    // changed. The address stays valid while the connection lives.
    struct TableWrites {
        // The last write of each row (writes numbered from 1): a row not
        // written since, with no barrier since, is as it was. Entries from
        // before the last barrier are left in place (emptying the map on
        // every insert would cost more than they do).
        static constexpr std::size_t kRemembered = std::size_t{1} << 12;  // rows, then a barrier
        // A delete or a new rowid: any row may have changed. An insert
        // changes no row read before: a row in its place was deleted first
        // (SQLite tells of a replaced row as deleted).
        static constexpr std::int64_t kBarrier = INT64_MIN;
        std::uint64_t count = 0;
        std::uint64_t barrierAt = 0;
        // A row's writes: its last, and the few columns (when known) that
        // every write after `since` changed, so that a row read since then
        // can be read again by those alone (the days' rests write a column
        // or two of every player between his games).
        static constexpr int kFewColumns = 4;
        struct RowWrites {
            std::uint64_t last = 0;
            std::uint64_t since = 0;
            int columns = -1;  // -1: not known
            std::array<int, kFewColumns> column{};
            // Adds a write of these few columns (the latest write, at `last`):
            // the known ones start again with it when they would be too many.
            void addColumns(const std::vector<int>& cids) {
                // More would start again for ever.
                CORVANE_ASSERT(cids.size() <= static_cast<std::size_t>(kFewColumns),
                               std::to_string(cids.size()) + " columns noted as few");
                if (columns < 0) {
                    since = last;
                    columns = 0;
                }
                int n = columns;
                std::array<int, kFewColumns> c = column;
                for (const int cid : cids) {
                    if (std::find(c.begin(), c.begin() + n, cid) != c.begin() + n) continue;
                    if (n == kFewColumns) {
                        since = last;
                        columns = 0;
                        return addColumns(cids);
                    }
                    c[static_cast<std::size_t>(n++)] = cid;
                }
                column = c;
                columns = n;
            }
        };
        FlatMap<std::int64_t, RowWrites> lastWrite;
        // Whether a cursor reads rows again by the columns written: else
        // the columns are not kept.
        bool byColumns = false;
        // A row found by the whole key of an index that lets rows share a
        // key stays the first of them while no row can have come in front:
        // the last write that may have put one there (an insert below the
        // highest rowid so found, an update that may change a key column).
        // Kept once such a row is (keyedFinds).
        bool keyedFinds = false;
        std::uint64_t keyMovedAt = 0;
        std::int64_t highestFound = INT64_MIN;
        // By column number: in some index of the table, as of indexedEpoch.
        std::vector<char> indexed;
        std::uint64_t indexedEpoch = ~std::uint64_t{0};
        void foundByKey(std::int64_t rowid) {
            keyedFinds = true;
            if (rowid > highestFound) highestFound = rowid;
        }
        bool noKeyMovedSince(std::uint64_t since) const { return keyMovedAt <= since; }
        // The watches of the table (Database::watchRows).
        std::vector<WatchedRows*> watches;
        bool inTransaction = false;  // written since the outer transaction began
        // cids: the columns the write changes, when known.
        void note(std::int64_t rowid, const std::vector<int>* cids = nullptr) {
            ++count;
            if (rowid == kBarrier) {
                barrierAt = count;
                return;
            }
            if (lastWrite.size() >= kRemembered && !lastWrite.find(rowid)) {
                barrierAt = count;
                lastWrite.clear();
            }
            RowWrites& r = lastWrite[rowid];
            if (r.last == 0) r.last = count - 1;  // first met: no write since the last clear
            // More than a few columns are as good as not known.
            if (cids && !cids->empty() && cids->size() <= static_cast<std::size_t>(kFewColumns)) {
                r.addColumns(*cids);
            } else {
                r.since = r.last;
                r.columns = -1;
            }
            r.last = count;
        }
        void noteInsert() { ++count; }
        // No write since write number `since` changed the row.
        bool unchangedSince(std::uint64_t since, std::int64_t rowid) const {
            if (since > count || barrierAt > since) return false;
            const RowWrites* r = lastWrite.find(rowid);
            return !r || r->last <= since;
        }
        // The writes of the row since write number `since` when they changed
        // only a few known columns (then `columns` of `column`), or null.
        const RowWrites* fewChangedSince(std::uint64_t since, std::int64_t rowid) const {
            if (since > count || barrierAt > since) return nullptr;
            const RowWrites* r = lastWrite.find(rowid);
            return r && r->columns >= 0 && r->since <= since ? r : nullptr;
        }
    };
    TableWrites* writes(const std::string& table) {
        lastTable_.name.clear();
        return &writes_[table];
    }
    void watch(const std::string& table, WatchedRows* w) {
        lastTable_.name.clear();
        // What this transaction wrote before is not known to the watch.
        w->txnAll = depth > 0;
        writes_[table].watches.push_back(w);
    }
    void unwatch(const std::string& table, WatchedRows* w) {
        auto& all = writes_[table].watches;
        all.erase(std::remove(all.begin(), all.end(), w), all.end());
    }
    // The row writers' UPDATE of `table` being stepped writes these columns
    // (the hook tells which table a row belongs to, not which columns).
    class WritingColumns {
    public:
        WritingColumns(Conn& c, const std::string& table, const std::vector<int>& cids) : c_(c) {
            CORVANE_ASSERT(!c.rowWriteTable_, "a row write of " + table + " inside one of " + *c.rowWriteTable_);
            c.rowWriteTable_ = &table;
            c.rowWriteColumns_ = &cids;
        }
        ~WritingColumns() {
            c_.rowWriteTable_ = nullptr;
            c_.rowWriteColumns_ = nullptr;
        }
        WritingColumns(const WritingColumns&) = delete;
        WritingColumns& operator=(const WritingColumns&) = delete;

    private:
        Conn& c_;
    };
    // Rows of a table set in place by rowid: the columns set, and each
    // row's rowid and values (types, whole numbers, reals: row after row).
    struct InPlaceRows {
        std::vector<int> cids;
        std::vector<const char*> names;
        std::vector<sqlite3_int64> rowids;
        std::vector<int> types;
        std::vector<sqlite3_int64> ints;
        std::vector<double> reals;
        std::vector<unsigned char> found;
        void clear() {
            rowids.clear();
            types.clear();
            ints.clear();
            reals.clear();
        }
        // A row's next value; false, nothing added, for one the write takes
        // not (only whole numbers, reals and NULL).
        bool add(const Cell& cell) {
            if (cell.type != SQLITE_INTEGER && cell.type != SQLITE_FLOAT && cell.type != SQLITE_NULL) return false;
            types.push_back(cell.type);
            ints.push_back(cell.type == SQLITE_INTEGER ? cell.i : 0);
            reals.push_back(cell.type == SQLITE_FLOAT ? cell.d : 0.0);
            return true;
        }
    };
    // Writes rows from `from` on as the row writers' UPDATE by rowid of
    // those columns writes each, without running it, and notes them as its
    // hook notes them (a row found adds to `written`). Returns the first row
    // left to the statement (every row done: their count), or -1, nothing
    // done, where it writes them all; raises what the write raises (`sql`:
    // the statement's text). With `frame` (of those columns) its set-up is
    // the kept one.
    std::ptrdiff_t updateInPlace(const std::string& table, InPlaceRows& rows, std::size_t from,
                                 std::int64_t& written, const char* sql, CorvaneRowFrame* frame = nullptr);
    // Rows appended to a table: the columns given, and each row's values
    // (types, whole numbers, reals, texts and their lengths: row after row).
    struct AppendRows {
        std::vector<int> cids;
        std::vector<const char*> names;
        std::vector<int> types;
        std::vector<sqlite3_int64> ints;
        std::vector<double> reals;
        std::vector<const char*> texts;
        std::vector<int> lengths;
        // Room for n values, each to be set; the room past them is kept as
        // it is, as the call reads only the values of the rows it writes
        // (a game's groups of rows come smaller and larger in turn).
        void resize(std::size_t n) {
            if (types.size() >= n) return;
            types.resize(n);
            ints.resize(n);
            reals.resize(n);
            texts.resize(n);
            lengths.resize(n);
        }
        // Value k from a converted cell; false for one the call does not
        // take (a blob, a text too long for its length).
        bool set(std::size_t k, const Cell& cell) {
            CORVANE_ASSERT(k < types.size(), "value " + std::to_string(k) + " of " + std::to_string(types.size()));
            types[k] = cell.type;
            if (cell.type == SQLITE_INTEGER) ints[k] = cell.i;
            else if (cell.type == SQLITE_FLOAT) reals[k] = cell.d;
            else if (cell.type == SQLITE_TEXT) {
                if (cell.s.size() > INT_MAX) return false;
                texts[k] = cell.s.data();
                lengths[k] = static_cast<int>(cell.s.size());
            } else if (cell.type != SQLITE_NULL) {
                return false;
            }
            return true;
        }
    };
    // Writes n rows as the row writers' INSERT of those columns writes
    // them, without running it, and notes them as its hook notes them.
    // Returns kRowsByStatement, nothing done, where the statement writes
    // them; else the write's result code (a failure noted as far as the
    // statement's hook would have run).
    // With `frame` (of those columns) its set-up is the kept one.
    int insertAppend(const std::string& table, const AppendRows& rows, int n, CorvaneInsertFrame* frame = nullptr);
    // Appends every row of `source`'s table as it is stored there, in rowid
    // order, and the whole numbers `extra` in the columns after its own, as
    // the INSERT of the frame's columns writes them, and notes them as its
    // hook notes them. Returns the rows written; with `rest` set, the
    // statement writes the source's rows above rowid `after` (none written
    // where `after` is unset). Raises what the write raises.
    struct CopyLeft {
        bool rest = false;
        std::optional<std::int64_t> after;
    };
    std::int64_t copyAppend(CorvaneInsertFrame* frame, sqlite3* source, const std::string& sourceTable,
                            const std::vector<sqlite3_int64>& extra, CopyLeft& left);
    static constexpr int kRowsByStatement = -1;  // the row calls' CORVANE_ROWS_BY_STATEMENT
    // Moves when the schema changes, another connection's commit is seen,
    // or a rollback cannot be told by table and row.
    std::uint64_t epoch() const { return epoch_; }
    // The same but for a schema change that names the tables it concerns,
    // whose watches are told instead: a table made or dropped leaves the
    // rows of the others as they were.
    std::uint64_t rowsEpoch() const { return rowsEpoch_; }
    void rolledBack() {
        moveEpoch();
        transactionEnded();
    }
    // The layer's outer transaction: begun, committed, or undone (also to a
    // savepoint: `outer` false). A rollback moves the tables the
    // transaction wrote and tells their watches its rows again, unless
    // something it cannot tell by table happened since the transaction
    // began (a schema change, a write to another schema, the engine's own
    // rollback).
    void transactionBegun() {
        txnEpoch_ = epoch_;
        txnElsewhere_ = false;
    }
    void transactionEnded();
    void transactionUndone(bool outer);
    // The layer runs ROLLBACK itself: the hook leaves it to transactionUndone.
    class RollingBack {
    public:
        explicit RollingBack(Conn& c) : c_(c) {
            CORVANE_ASSERT(!c.rollingBack_, "a rollback of " + c.path_ + " inside another");
            c.rollingBack_ = true;
        }
        ~RollingBack() { c_.rollingBack_ = false; }
        RollingBack(const RollingBack&) = delete;
        RollingBack& operator=(const RollingBack&) = delete;

    private:
        Conn& c_;
    };
    // Before a cursor trusts what it read earlier: another connection may
    // have committed since. Inside a transaction nothing of theirs becomes
    // visible (its snapshot is taken when it begins), so only outside one
    // the file is asked.
    void seeOtherWriters() {
        if (shared_ && !(depth > 0 && !sqlite3_get_autocommit(db_))) checkDataVersion();
    }
    void checkDataVersion();

    // SQLite ends a transaction on its own after some errors (a conflict
    // clause or trigger that rolls back, a full disk): the levels the layer
    // had open become `lost`, for the callers to close with Rollback
    // (nothing is left to undo) or CommitTrans (an error: nothing was kept).
    void syncTransaction() {
        CORVANE_ASSERT(depth >= 0 && lost >= 0, path_ + ": " + std::to_string(depth) + " levels open, " +
                                                    std::to_string(lost) + " lost");
        if (depth > 0 && db_ && sqlite3_get_autocommit(db_)) {
            lost += depth;
            depth = 0;
            moveEpoch();
        }
    }

    // The layer's own writes: their values already follow the Jet rules.
    class Trusted {
    public:
        explicit Trusted(Conn& c) : c_(c), old_(c.trusted_) { c.trusted_ = true; }
        ~Trusted() { c_.trusted_ = old_; }
        Trusted(const Trusted&) = delete;
        Trusted& operator=(const Trusted&) = delete;

    private:
        Conn& c_;
        bool old_;
    };
    // Before and after a statement of the program: whole-number and flag
    // columns written by it get their Jet values.
    void beforeWrite(const QueryShape* shape = nullptr);
    void afterStep() {
        writing_ = nullptr;
        boundTrusted_ = nullptr;
    }
    // After beforeWrite: the statement's rows of its table need no check
    // when its bound values follow the rules (until afterStep).
    void trustBound(const QueryShape& shape, const Args& args);
    void applyFixups();
    void dropFixups() { pending_.clear(); }
    // A value out of its Byte or Integer column's range was written since
    // beforeWrite: "table.column", else empty.
    const std::string& overflow() const { return overflow_; }

    void attach(RecordsetImpl* rs) { live_.push_back(rs); }
    void detach(RecordsetImpl* rs);

    void addCounterColumn(const std::string& table, const std::string& column);
    // Every row of a table deleted at once, as SQLite's truncation (which it
    // skips while a preupdate hook is set): false, nothing done, where the
    // rows must go one by one (watched rows, a trigger, a virtual table).
    bool truncate(std::string_view table);
    std::int64_t countRows(const QueryShape& shape, const Args& args);

    int depth = 0;  // transaction levels open through the layer
    int lost = 0;   // levels the engine rolled back, not yet closed by the caller
    // One writer at a time: the thread that began the open transaction is
    // the only one that writes through the connection or ends it.
    std::thread::id writer;
    void requireWriter() const {
        CORVANE_ASSERT(depth == 0 || writer == std::this_thread::get_id(),
                       "another thread's transaction is open on " + path_);
    }
    std::int64_t recordsAffected = 0;

private:
    struct Range {
        int cid;
        std::int64_t lo, hi;
        std::string name;
    };
    struct RoundCols {
        std::vector<int> intCids, flagCids;
        std::vector<std::string> ints, flags;
        std::vector<Range> ranges;
        // By column number: what the rules ask of it (kInt, kFlag), and its
        // range (an index into ranges, -1 for none).
        static constexpr std::uint8_t kInt = 1, kFlag = 2;
        std::vector<std::uint8_t> rule;
        std::vector<int> range;
        void note(int cid, std::uint8_t r, int rangeIndex = -1) {
            const auto c = static_cast<std::size_t>(cid);
            if (rule.size() <= c) {
                rule.resize(c + 1, 0);
                range.resize(c + 1, -1);
            }
            rule[c] |= r;
            if (rangeIndex >= 0) range[c] = rangeIndex;
        }
    };
    struct Pending {
        std::string table;
        std::vector<sqlite3_int64> rowids;
    };
    static void preupdate(void* self, sqlite3* db, int op, const char* zDb, const char* zName, sqlite3_int64,
                          sqlite3_int64 newKey);
    static void rollbackHook(void* self);
    // The columns an update in place of `table` writes, when known.
    const std::vector<int>* columnsWritten(const char* table) const;
    // After the write is noted: whether it may have put a row in front of
    // one found by a key shared by rows.
    void noteKeyMove(TableWrites& w, const char* table, int op, sqlite3_int64 newKey, const std::vector<int>* cids);
    // Rows updated in place after the one a note names (`found` marks those
    // written).
    struct InPlaceKeys {
        const sqlite3_int64* keys;
        const unsigned char* found;
        std::size_t n;
    };
    // `inPlace`: an update that keeps the row's rowid; cids: the columns it
    // writes, when known.
    void tellWatches(const TableWrites& w, int op, bool inPlace, sqlite3_int64 oldKey, sqlite3_int64 newKey,
                     const std::vector<int>* cids, const InPlaceKeys* more = nullptr);
    std::shared_ptr<QueryShape> buildShape(std::string_view sql, Purpose purpose,
                                           const std::vector<std::string>* params, Stmt& stmt);
    Stmt prepareText(const std::string& text, bool retryWithView = true);
    // Tables and columns (empty: all) a statement writes.
    using Written = std::vector<std::pair<std::string, std::string>>;
    bool writesNarrowColumn(const Written& written);
    std::vector<std::pair<std::string, std::vector<int>>> updatedColumns(const Written& written);
    static int authorize(void* self, int action, const char* a, const char* b, const char* dbName, const char*);
    bool createStoredQueryView(const std::string& name);
    void loadRounding();
    void noteBoundRules(QueryShape& s, const Written& written);
    // A whole number, as SQLite stores it, meets the rule.
    static bool followsRule(const QueryShape::BoundRule& b, std::int64_t i);
    const RoundCols* roundingOf(const std::string& table);
    void addPending(const char* table, sqlite3_int64 rowid);
    // What the hook keeps of a table written to.
    struct Entries {
        TableWrites* writes = nullptr;
        const RoundCols* rounding = nullptr;
    };
    Entries entriesOf(const char* table);
    // What the hook notes of a row written to a table of the main file
    // (before its checks of the values written); `more`: of an update in
    // place, the rows written by it after this one.
    Entries noteRowWrite(const char* table, int op, sqlite3_int64 oldKey, sqlite3_int64 newKey,
                         const InPlaceKeys* more = nullptr);

    sqlite3* db_;
    std::string path_;
    bool readOnly_;
    bool shared_;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::vector<std::string> removeOnClose_;
    std::uint64_t epoch_ = 0;
    std::uint64_t rowsEpoch_ = 0;
    void moveEpoch() {
        ++epoch_;
        ++rowsEpoch_;
    }
    std::uint64_t txnEpoch_ = 0;
    bool txnElsewhere_ = false;
    bool rollingBack_ = false;
    // The file's data version as last seen (it moves with other connections'
    // commits only), and the statement that reads it.
    std::int64_t dataVersion_ = -1;
    Stmt versionStmt_;
    bool trusted_ = false;
    const std::string* boundTrusted_ = nullptr;  // the table of trustBound
    bool roundStale_ = true;
    std::unordered_map<std::string, RoundCols, corvane::TextHash, std::equal_to<>> rounding_;
    std::unordered_map<std::string, TableWrites, corvane::TextHash, std::equal_to<>> writes_;
    std::vector<Pending> pending_;
    std::string overflow_;
    Written* written_ = nullptr;  // collecting for the shape being built
    // The tables a schema statement being built names, as the engine
    // compiles it; `unknown` once it does anything else.
    struct SchemaTouch {
        std::vector<std::string> tables;
        bool unknown = false;
    };
    SchemaTouch* schemaTouch_ = nullptr;
    bool confined_ = false;
    bool refused_ = false;  // a statement was refused while confined
    // The table the hook met last: rows come in runs of one table, and this
    // spares hashing its name for each.
    struct {
        std::string name;  // empty: none
        Entries entries;
    } lastTable_;
    std::unordered_map<std::string, Stmt> fixStmts_;
    struct Shared {
        Stmt stmt;
        RowFrame frame;
        InsertFrame insertFrame;
    };
    std::unordered_map<std::string, Shared> sharedStmts_;
    std::unordered_map<std::string, InsertFrame> appendFrames_;
    InsertFrame makeInsertFrame(const std::string& table, const std::vector<int>& cids,
                                const std::vector<const char*>& names);
    void dropShared() {
        sharedStmts_.clear();
        appendFrames_.clear();
        ++sharedGen_;
    }
    const QueryShape* writing_ = nullptr;  // the program's statement being stepped
    const std::string* rowWriteTable_ = nullptr;
    const std::vector<int>* rowWriteColumns_ = nullptr;
    std::vector<std::uint64_t> writtenBits_;  // tellWatches's, kept for its room
    bool fixing_ = false;  // the rounding of rows already noted as written
    std::uint64_t sharedGen_ = 1;
    using CacheList = std::list<std::shared_ptr<CachedStatement>>;
    CacheList lru_;
    std::unordered_map<std::string, CacheList::iterator, corvane::TextHash, std::equal_to<>> cache_;
    // The texts met last, by address and length: the program's SQL is
    // mostly literals, found again without building and hashing the key
    // (the bytes are still compared). Entries leave with their statement.
    struct Recent {
        const char* data = nullptr;
        std::size_t size = 0;
        Purpose purpose = Purpose::Plain;
        CacheList::iterator it;
    };
    static constexpr std::size_t kRecentSlots = 64;
    std::array<Recent, kRecentSlots> recent_{};
    static std::size_t recentSlot(const char* data, std::size_t size, Purpose purpose) {
        const std::uint64_t k = reinterpret_cast<std::uintptr_t>(data) + size + static_cast<std::uint64_t>(purpose);
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 58) & (kRecentSlots - 1);
    }
    Prepared take(CacheList::iterator it);
    void forgetRecent() { recent_.fill(Recent{}); }
    void dropCached();
    std::unordered_map<std::string, std::vector<Stmt>> pool_;
    std::size_t pooled_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;
    std::vector<RecordsetImpl*> live_;
    int viewDepth_ = 0;
};

// Keeps prepared statements of the program's SQL apart from their cache
// while a caller steps them; gives them back when done.
class Lease {
public:
    Lease(Conn& c, Prepared&& p) : c_(&c), p_(std::move(p)) {}
    ~Lease() { giveBack(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    sqlite3_stmt* get() const { return p_.stmt.get(); }
    const QueryShape& shape() const {
        CORVANE_ASSERT(p_.shape != nullptr, "a statement leased without its shape");
        return *p_.shape;
    }
    CachedStatement* entry() const { return p_.entry.get(); }
    void giveBack() {
        if (c_ && p_.stmt) c_->release(std::move(p_));
        c_ = nullptr;
    }

private:
    Conn* c_;
    Prepared p_;
};

// The program's parameter values: positional (? in order), or by name for
// stored queries.
struct Args {
    const std::vector<Variant>* positional = nullptr;
    const std::vector<std::pair<std::string, Variant>>* named = nullptr;
    std::vector<std::string> names() const;
};
// The value the program gives parameter ?k (from 1) of a statement of
// `shape`; nullptr when it gives none.
const Variant* paramValue(const QueryShape& shape, const Args& args, int k);
// Binds every parameter (3061 when one is missing). Without `copy` the
// values must outlive the statement's steps: right for a statement stepped
// to its end at once, not for one a cursor steps later.
void bindParams(sqlite3_stmt* st, const QueryShape& shape, const Args& args, bool copy = false);

// Applies TOP n (with the rows tied with the n-th) while stepping.
class TopLimit {
public:
    TopLimit() = default;
    TopLimit(const QueryShape& shape, std::int64_t rows);
    // For each row stepped; false: the row and all after it are not returned.
    bool accept(sqlite3_stmt* st);

private:
    bool active_ = false;
    std::int64_t limit_ = 0;
    std::int64_t count_ = 0;
    std::vector<int> keys_;
    std::vector<Cell> last_;
};
// The row count TOP allows for a statement of `shape` bound with `args`.
std::int64_t topRows(Conn& c, const QueryShape& shape, const Args& args);

// Converts a value for a column as Jet does on assignment.
void coerceInto(Cell& dst, const ColumnInfo& c, const Variant& v);
// The whole numbers a Byte (0..255) or Integer (16 bit) field holds; false
// for the other types, whose storage is the limit.
bool narrowRange(FieldType t, std::int64_t& lo, std::int64_t& hi);
// A whole-number column that stores a Long value as it is: coerceInto would
// change nothing and check nothing.
bool takesWholeAsIs(const ColumnInfo& c);
[[noreturn]] void raiseOverflow(std::string_view field, std::string_view sql = {});

// ---- recordsets ---------------------------------------------------------------

// Whether rows of one table may have changed since a moment: a cursor reads
// its row again when they may. This connection's writes count per table;
// a rollback, a schema change or another connection's commit (once seen,
// see Conn::seeOtherWriters) move the connection's epoch.
class TableStamp {
public:
    TableStamp(Conn& c, const std::string& table) : conn_(&c), writes_(c.writes(table)) {}
    std::uint64_t now() const { return writes_->count + (conn_->epoch() << 40); }
    // Whether no row can have come in front of a row found at `stamp` by
    // the whole of a key rows may share (with unchanged: the row itself).
    bool noKeyMovedSince(std::uint64_t stamp) const {
        return writes_->noKeyMovedSince(stamp & ((std::uint64_t{1} << 40) - 1));
    }
    void foundByKey(std::int64_t rowid) const { writes_->foundByKey(rowid); }
    void readByColumns() const { writes_->byColumns = true; }
    // Whether the row read at `stamp` is still as it was: nothing moved the
    // epoch, and no write since changed it (as far as the writes are
    // remembered).
    bool unchanged(std::uint64_t stamp, std::int64_t rowid) const {
        const std::uint64_t n = now();
        if (stamp == n) return true;
        if ((stamp >> 40) != (n >> 40)) return false;
        return writes_->unchangedSince(stamp & ((std::uint64_t{1} << 40) - 1), rowid);
    }
    // Where the row read at `stamp` may since have changed in a few known
    // columns alone: the record naming them, else null.
    const Conn::TableWrites::RowWrites* fewChanged(std::uint64_t stamp, std::int64_t rowid) const {
        if ((stamp >> 40) != (now() >> 40)) return nullptr;
        return writes_->fewChangedSince(stamp & ((std::uint64_t{1} << 40) - 1), rowid);
    }

private:
    const Conn* conn_;
    Conn::TableWrites* writes_;
};

class RecordsetImpl : public Recordset {
public:
    RecordsetImpl(std::shared_ptr<Conn> c, int type);
    ~RecordsetImpl() override;
    int type() const override { return type_; }
    bool isOpen() const override { return open_ && conn_->isOpen(); }
    void Close() override;
    // The connection is closing: let go of every statement.
    void connectionClosed();

protected:
    virtual void releaseStatements() = 0;
    void checkOpen() const {
        if (!open_ || !conn_->isOpen()) closedError();
    }
    [[noreturn]] static void closedError();
    [[noreturn]] void notSupported(const char* what) const;

    std::shared_ptr<Conn> conn_;
    int type_;
    bool open_ = true;
};

// The edit buffer of AddNew/Edit and the statements that write it back.
class RowWriter {
public:
    enum class Mode { None, Edit, Add };
    // `target[f]`: the table column of recordset field f, -1 when the field
    // cannot be written.
    RowWriter(std::shared_ptr<const TableInfo> table, std::vector<int> target);
    Mode mode() const { return mode_; }
    void start(Mode m);
    void cancel() { start(Mode::None); }
    bool isDirty(int field) const {
        CORVANE_ASSERT(static_cast<std::size_t>(field) < dirty_.size(), "field " + std::to_string(field));
        return dirty_[static_cast<std::size_t>(field)] != 0;
    }
    Variant value(int field) const;
    // The value AddNew shows for a field not yet set.
    Variant defaultValue(int field) const;
    // A whole number into a whole-number field, the common case, inline.
    void set(int field, const Variant& v) {
        // The recordset checked the field against its own row: the buffer has as many.
        const auto f = static_cast<std::size_t>(field);
        const std::int64_t* i = v.longPtr();
        if (i && mode_ != Mode::None && fast_[f] == Fast::Int) {
            Cell& c = buf_[f];
            c.type = SQLITE_INTEGER;
            c.i = *i;
            markDirty(f);
        } else if (const double* d = v.doublePtr(); d && mode_ != Mode::None && takesDoubleAsIs(f)) {
            Cell& c = buf_[f];
            c.type = SQLITE_FLOAT;
            c.d = *d;
            markDirty(f);
        } else {
            setOther(f, v);
        }
    }
    // Whether set keeps a whole number (SQLITE_INTEGER) or a real
    // (SQLITE_FLOAT) as it is for the field.
    bool keepsAsIs(int field, int type) const {
        const auto f = static_cast<std::size_t>(field);
        if (mode_ == Mode::None) return false;
        return type == SQLITE_INTEGER ? fast_[f] == Fast::Int : type == SQLITE_FLOAT && takesDoubleAsIs(f);
    }
    std::int64_t insert(Conn& c);
    void update(Conn& c, std::int64_t rowid);
    // The fields set so far, in the order first set (writtenField gives them).
    int setCount() const { return dirtyCount_; }
    // The fields the last update wrote and their values as bound (until
    // the next edit begins).
    int writtenCount() const { return writtenCount_; }
    int writtenField(int k) const {
        // The fields set so far while editing, those the update wrote after it.
        CORVANE_ASSERT(k >= 0 && (k < dirtyCount_ || k < writtenCount_), "written field " + std::to_string(k));
        return order_[static_cast<std::size_t>(k)];
    }
    const Cell& cell(int field) const {
        CORVANE_ASSERT(static_cast<std::size_t>(field) < buf_.size(), "field " + std::to_string(field));
        return buf_[static_cast<std::size_t>(field)];
    }
    void releaseStatements();

private:
    // What a field takes without conversion; Other: anything else, and the
    // fields that cannot be written.
    enum class Fast : std::uint8_t { Other, Int, Text };

    [[noreturn]] static void notEditing();
    [[noreturn]] static void notUpdatable();
    void setOther(std::size_t field, const Variant& v);
    // A real is kept as it is by a field of reals other than currency, and
    // by one of no declared type.
    bool takesDoubleAsIs(std::size_t field) const {
        const int col = target_[field];
        if (col < 0) return false;
        const ColumnInfo& c = t_->cols[static_cast<std::size_t>(col)];
        return c.kind == Kind::Dynamic || (c.kind == Kind::Real && c.type != FieldType::Currency);
    }
    void markDirty(std::size_t field) {
        if (dirty_[field]) return;
        dirty_[field] = 1;
        CORVANE_ASSERT(static_cast<std::size_t>(dirtyCount_) < order_.size(), "more fields set than the row has");
        order_[static_cast<std::size_t>(dirtyCount_++)] = static_cast<int>(field);
    }
    // A statement for the fields set, and for an update what writes the row
    // in place without it.
    struct Written {
        sqlite3_stmt* st = nullptr;
        CorvaneRowFrame* frame = nullptr;
        CorvaneInsertFrame* insertFrame = nullptr;
        std::vector<int> fields;  // the fields set, in the frame's order
        Conn::InPlaceRows row;  // the columns set, and the row being written
        Conn::AppendRows added;  // an insert's columns, and the row being added
    };
    Written& statement(Conn& c, bool insert);
    void bindDirty(sqlite3_stmt* st);
    // Writes the row as the update would, without it, where it can.
    bool writeInPlace(Conn& c, Written& w, std::int64_t rowid);
    // Adds the row as the insert would, without it, where it can.
    bool writeAppended(Conn& c, Written& w);

    std::shared_ptr<const TableInfo> t_;
    std::vector<int> target_;
    std::vector<Fast> fast_;
    Mode mode_ = Mode::None;
    std::vector<Cell> buf_;  // values as they will be bound; text keeps its capacity
    // Field f is parameter ?f+1 of every statement, so the fields set are
    // bound in the order they were set.
    std::string dirty_;  // one byte per field
    std::vector<int> order_;  // the fields set, first dirtyCount_ entries
    int dirtyCount_ = 0;
    int writtenCount_ = 0;
    // The entries met last, the latest first: a writer's few sets of fields
    // come in turn (a line's batting and pitching ones), and comparing the
    // key with a few costs less than hashing it.
    static constexpr std::size_t kRecent = 4;
    std::array<std::pair<const std::string*, Written*>, kRecent> recent_[2]{};
    // The connection's statements for the field sets met, while their
    // generation holds.
    std::unordered_map<std::string, Written> stmts_[2];
    std::uint64_t stmtsGen_ = 0;
};

RecordsetPtr openTableRecordset(std::shared_ptr<Conn> c, std::shared_ptr<const TableInfo> t, bool readOnly);
RecordsetPtr openQueryRecordset(std::shared_ptr<Conn> c, std::string_view sql, int type, bool readOnly,
                                const Args& args);

}  // namespace dao::detail
