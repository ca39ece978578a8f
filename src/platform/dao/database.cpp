// The SQLite database: opening files (checked first), statements,
// transactions, table definitions and stored queries.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/base/invariants.h"
#include "platform/dao/internal.h"
#include "platform/dao/jet_functions.h"

namespace fs = std::filesystem;

namespace dao {

int Recordset::ordinalOf(std::string_view name) const {
    int o = fieldOrdinal(name);
    if (o < 0) throw Error(errnum::kObjectNotFound, "Item not found in this collection: '" + std::string(name) + "'.");
    return o;
}

Variant FieldRef::value() const { return rs_.getValue(ordinal_); }

FieldRef& FieldRef::operator=(const Variant& v) {
    rs_.setValue(ordinal_, v);
    return *this;
}

std::uint64_t Database::tableVersion(std::string_view) {
    // A process counter: a version no table of any connection has had.
    static std::atomic<std::uint64_t> moves{0};
    return ++moves;
}

std::int64_t Database::insertRows(std::string_view table, const std::vector<std::string>& columns,
                                  const std::vector<Variant>& values) {
    if (columns.empty()) return 0;
    auto rs = OpenRecordset(table, dbOpenTable);
    std::vector<int> ordinals;
    for (const auto& name : columns) ordinals.push_back(rs->ordinalOf(name));
    std::int64_t last = 0;
    for (std::size_t at = 0; at + columns.size() <= values.size(); at += columns.size()) {
        rs->AddNew();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!values[at + c].isEmpty()) rs->setValue(ordinals[c], values[at + c]);
        rs->Update();
        last = rs->LastModified();
    }
    rs->Close();
    return last;
}

std::int64_t Database::appendRowsFrom(std::string_view table, Database& from, std::string_view fromTable,
                                      const std::vector<std::string>& columns,
                                      const std::vector<std::pair<std::string, Variant>>& extra) {
    if (columns.empty()) return 0;
    std::string select;
    for (const auto& name : columns) select += (select.empty() ? "" : ", ") + detail::quoteIdent(name);
    std::vector<std::string> all = columns;
    for (const auto& [name, value] : extra) all.push_back(name);
    auto rs = from.OpenRecordset("SELECT " + select + " FROM " + detail::quoteIdent(fromTable) + " ORDER BY rowid",
                                 dbOpenSnapshot, dbReadOnly | dbForwardOnly);
    // A few thousand rows a call, not all the table's values at once.
    constexpr std::size_t kRowsAtOnce = 2000;
    std::vector<Variant> values;
    values.reserve(kRowsAtOnce * all.size());
    std::int64_t rows = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++rows) {
        for (std::size_t c = 0; c < columns.size(); ++c) values.push_back(rs->getValue(static_cast<int>(c)));
        for (const auto& [name, value] : extra) values.push_back(value);
        if (values.size() == kRowsAtOnce * all.size()) {
            insertRows(table, all, values);
            values.clear();
        }
    }
    if (!values.empty()) insertRows(table, all, values);
    rs->Close();
    return rows;
}

std::int64_t Database::copyRows(std::string_view table, const std::vector<std::int64_t>& from,
                                std::string_view column, const std::vector<Variant>& values, std::int64_t firstRowid,
                                const std::function<void(std::size_t)>& copied) {
    const std::string name = detail::quoteIdent(table);
    std::string columns, select;
    for (const auto& f : tableDef(table).fields) {
        columns += ", " + detail::quoteIdent(f.name);
        select += ", " + (corvane::equalsNoCase(f.name, column) ? std::string("?2") : name + "." + detail::quoteIdent(f.name));
    }
    const std::string sql = "INSERT INTO " + name + " (rowid" + columns + ") SELECT ?1 + first.key" + select +
                            " FROM json_each(?3) AS first CROSS JOIN " + name + " ON " + name + ".rowid = first.value";
    const Variant list(corvane::jsonNumberList(from));
    const auto places = static_cast<std::int64_t>(from.size());
    Transaction tx(*this);
    std::int64_t written = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
        Execute(sql, {Variant(firstRowid + static_cast<std::int64_t>(j) * places), values[j], list});
        written += RecordsAffected();
        if (copied) copied(j + 1);
    }
    tx.commit();
    return written;
}

std::int64_t Database::updateRows(std::string_view table, const std::vector<std::string>& columns,
                                  const std::vector<Variant>& values, Undo undo) {
    if (columns.empty()) return 0;
    std::string sql = "UPDATE " + detail::quoteIdent(table) + " SET ";
    for (std::size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + detail::quoteIdent(columns[c]) + " = ?";
    sql += " WHERE rowid = ?";
    const std::size_t width = columns.size() + 1;
    std::optional<Transaction> tx;
    if (undo == Undo::ByItself || transactionDepth() == 0) tx.emplace(*this);
    std::int64_t written = 0;
    std::vector<Variant> params(width);
    for (std::size_t at = 0; at + width <= values.size(); at += width) {
        for (std::size_t c = 1; c < width; ++c) params[c - 1] = values[at + c];
        params[width - 1] = values[at];
        Execute(sql, params);
        written += RecordsAffected();
    }
    if (tx) tx->commit();
    return written;
}

std::shared_ptr<RowWatch> Database::watchRows(std::string_view, const std::vector<std::string>&) {
    struct EveryRow final : RowWatch {
        Changes take() override { return {true, {}}; }
    };
    return std::make_shared<EveryRow>();
}

namespace {

using namespace detail;

// A value as a recordset's Update would store it in the column: a Long as
// it is where the column takes it so (returned), else converted in `cell`
// (null returned).
const std::int64_t* converted(const Variant& v, const ColumnInfo& col, bool whole, Cell& cell) {
    if (const std::int64_t* i = v.longPtr(); i && whole) return i;
    coerceInto(cell, col, v);
    return nullptr;
}

// A value bound as a recordset's Update would store it in the column: a
// Long as it is where the column takes it so, else converted in `cell`,
// which the statement reads until it is done.
void bindConverted(sqlite3_stmt* st, int param, const Variant& v, const ColumnInfo& col, bool whole, Cell& cell) {
    if (const std::int64_t* i = converted(v, col, whole, cell)) {
        sqlite3_bind_int64(st, param, *i);
        return;
    }
    bindCell(st, param, cell, false);
}

// Rows a statement of many rows inserts at most.
constexpr std::size_t kRowsPerInsert = 32;

// The rows in statements of powers of two rows, up to kRowsPerInsert: a few
// statements serve every count. `each` gets the first row and the row count.
template <typename Each>
void forEachInsertGroup(std::size_t rows, Each each) {
    for (std::size_t first = 0, n = 0; first < rows; first += n) {
        n = kRowsPerInsert;
        while (n > rows - first) n /= 2;
        each(first, n);
    }
}

// The text of a statement of n rows: `head`, then n times `marks` places of values.
std::string insertOfRows(const std::string& head, std::size_t marks, std::size_t n) {
    std::string tuple = "(";
    for (std::size_t c = 0; c < marks; ++c) tuple += c ? ", ?" : "?";
    tuple += ")";
    std::string sql = head;
    for (std::size_t r = 0; r < n; ++r) sql += (r ? ", " : "") + tuple;
    return sql;
}

// forEachInsertGroup with each group's statement text.
template <typename Each>
void forEachInsertOfRows(std::size_t rows, const std::string& head, std::size_t marks, Each each) {
    forEachInsertGroup(rows, [&](std::size_t first, std::size_t n) { each(first, n, insertOfRows(head, marks, n)); });
}

// The page cache of a connection, in KiB (a league file's hot tables fit).
constexpr int kCacheKiB = 65536;
constexpr int kBusyTimeoutMs = 5000;
constexpr int kLookasideSlotBytes = 8192;
// 32 slots take nearly all of what 128 save (0.06 % more instructions) for a
// quarter of the memory.
constexpr int kLookasideSlots = 32;
// Pages the write-ahead log takes before it is copied into the file (64 MB).
// Every copy syncs the disk twice, and a game rewrites about a hundred pages,
// most of them the same ones as the game before: a long log syncs and copies
// far less often (a league file is a few thousand pages; closing the file
// copies and removes the log).
constexpr int kWalCheckpointPages = 16384;
constexpr char kSqliteMagic[] = "SQLite format 3";

// The library's own setting for the process: the files' password is one.
std::string& passwordSetting() {
    static std::string pwd = "qurm";
    return pwd;
}

// The process's own: SQLite is set up once.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // No global allocation counters (each allocation would take a
        // process-wide lock). Connections are opened without their own lock:
        // one thread owns every handle.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

void exec(sqlite3* db, const char* sql, const std::string& path) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        int ext = sqlite3_extended_errcode(db) & 0xff;
        int number = ext == SQLITE_NOTADB || ext == SQLITE_CORRUPT ? errnum::kNotADatabase : errnum::kCannotOpen;
        raise(number, "The file " + quoted(path) + " cannot be opened as a database: " + msg + ".");
    }
}

// Settings every connection of the layer gets.
void configure(sqlite3* db, bool defensive, bool distrustSchema, const std::string& path) {
    // Room for what a statement allocates on each run (cursors over wide
    // tables, the rows a write hook reads) without a malloc each time.
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, kLookasideSlotBytes, kLookasideSlots);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (defensive) sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (distrustSchema) exec(db, "PRAGMA trusted_schema = OFF", path);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    registerJetFunctions(db);
}

std::string fileUri(const std::string& path) {
    std::string abs = fs::absolute(path).string(), uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : abs) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Before SQLite touches a file: it exists and starts as a database does.
// Returns false for an empty file.
bool checkHeader(const std::string& path, bool outside) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) raise(errnum::kFileNotFound, "Could not find file " + quoted(path) + ".");
    if (!fs::is_regular_file(st)) raise(errnum::kNotADatabase, "The file " + quoted(path) + " is not a database.");
    auto size = fs::file_size(path, ec);
    if (ec) raise(errnum::kCannotOpen, "The file " + quoted(path) + " cannot be read: " + ec.message() + ".");
    if (size == 0) {
        if (outside) raise(errnum::kNotADatabase, "The file " + quoted(path) + " is empty, not a database.");
        return false;
    }
    char head[sizeof kSqliteMagic] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (!in || std::memcmp(head, kSqliteMagic, sizeof head) != 0)
        raise(errnum::kNotADatabase, "The file " + quoted(path) + " is not a database (unrecognized format).");
    return true;
}

// Reads a file without writing anything (no journal, no lock files): the
// schema must parse; a file from outside must also pass the integrity check
// and carry the tables the program needs.
void probe(const std::string& path, const OpenOptions& opt) {
    initLibrary();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2((fileUri(path) + "?mode=ro&immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        raise(errnum::kCannotOpen, "The file " + quoted(path) + " cannot be opened: " + sqlite3_errmsg(raw) + ".");
    configure(raw, true, true, path);
    auto query = [&](const std::string& sql, const std::string& arg, std::string* first) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            raise(errnum::kNotADatabase,
                  "The file " + quoted(path) + " is damaged or not a database: " + sqlite3_errmsg(raw) + ".");
        Stmt st(s);
        if (!arg.empty()) sqlite3_bind_text(s, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
        int r = sqlite3_step(s);
        if (r != SQLITE_ROW && r != SQLITE_DONE)
            raise(errnum::kNotADatabase,
                  "The file " + quoted(path) + " is damaged or not a database: " + sqlite3_errmsg(raw) + ".");
        if (first && r == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            *first = t ? reinterpret_cast<const char*>(t) : "";
        }
        return r == SQLITE_ROW;
    };
    query("SELECT count(*) FROM sqlite_schema", "", nullptr);
    if (!opt.outside) return;
    std::string check;
    query("PRAGMA quick_check", "", &check);
    if (check != "ok") raise(errnum::kNotADatabase, "The file " + quoted(path) + " is damaged: " + check + ".");
    if (opt.versioned &&
        !query("SELECT 1 FROM pragma_table_info('Version') WHERE name = 'VersionNumber' COLLATE NOCASE", "", nullptr))
        raise(errnum::kSchemaRefused,
              "The file " + quoted(path) + " was refused: it has no table Version with a field VersionNumber.");
    std::string missing;
    for (const auto& t : opt.requiredTables)
        if (!query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", t, nullptr))
            missing += (missing.empty() ? "" : ", ") + t;
    if (!missing.empty())
        raise(errnum::kSchemaRefused, "The file " + quoted(path) + " was refused: it lacks the table(s) " + missing + ".");
    if (opt.readOnly) return;
    // The program's files hold neither: a trigger or a view (with its own
    // triggers) of a foreign file would run that file's code on our writes.
    std::string objects;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY name", -1, &s,
                           nullptr);
        Stmt st(s);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            objects += std::string(objects.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) +
                       " " + reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    if (!objects.empty())
        raise(errnum::kSchemaRefused, "The file " + quoted(path) + " was refused for writing: it has " + objects + ".");
}

struct ConnectSpec {
    bool create = false, readOnly = false, exclusive = false, defensive = false, immutable = false;
    bool distrustSchema = false;
};

// A write cut short (the program killed mid-commit) leaves a hot journal
// that only a writer may roll back; a reader would fail on it. The roll
// back brings the file to its last committed state and changes nothing
// else (the journal mode stays).
void rollBackHotJournal(const std::string& path) {
    std::error_code ec;
    if (fs::file_size(path + "-journal", ec) == 0 || ec) return;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, walVfsName());
    DbHandle db(raw);
    if (rc != SQLITE_OK) return;  // the reader's own open reports why
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
}

std::shared_ptr<Conn> connect(const std::string& path, const ConnectSpec& s) {
    initLibrary();
    int flags = (s.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (s.create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    // A file nobody writes while it is open is read without locks and without
    // checking for changes before every statement. Its log may still hold
    // commits (its writer was killed): it is then read through the log, and
    // what reading adds beside it goes with the close.
    std::error_code ec;
    const auto logSize = fs::file_size(path + "-wal", ec);
    const bool logged = !ec && logSize > 0;
    const bool immutable = s.immutable && s.readOnly && !logged;
    struct Added {
        std::vector<std::string> files;
        ~Added() {  // an open that fails leaves them too
            std::error_code ec;
            for (const auto& f : files) fs::remove(f, ec);
        }
    } added;
    if (s.immutable && s.readOnly && logged && !fs::exists(path + "-shm", ec)) added.files.push_back(path + "-shm");
    if (immutable) flags |= SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(immutable ? (fileUri(path) + "?mode=ro&immutable=1").c_str() : path.c_str(), &raw, flags,
                             walVfsName());
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        raise(errnum::kCannotOpen, "The file " + quoted(path) + " cannot be opened: " + sqlite3_errmsg(raw) + ".");
    configure(raw, s.defensive, s.distrustSchema, path);
    if (s.exclusive) exec(raw, "PRAGMA locking_mode = EXCLUSIVE", path);
    if (!s.readOnly) {
        exec(raw, "PRAGMA journal_mode = WAL", path);
        exec(raw, "PRAGMA synchronous = NORMAL", path);
        // A file other connections may open is copied on a connection of
        // its own (see checkpointer.cpp); a locked one only here.
        if (s.exclusive) exec(raw, ("PRAGMA wal_autocheckpoint = " + std::to_string(kWalCheckpointPages)).c_str(), path);
    }
    exec(raw, ("PRAGMA cache_size = -" + std::to_string(kCacheKiB)).c_str(), path);
    exec(raw, "PRAGMA temp_store = MEMORY", path);
    exec(raw, "PRAGMA recursive_triggers = OFF", path);
    std::string full = fs::absolute(path, ec).string();
    // Nothing else writes a file opened as unchanging, nor one this
    // connection holds locked (WAL in exclusive mode locks the file at once).
    auto conn = std::make_shared<Conn>(db.release(), ec ? path : full, s.readOnly, !immutable && !s.exclusive);
    conn->removeOnClose(std::exchange(added.files, {}));
    if (!s.readOnly && !s.exclusive) conn->copyLogOffThread(kWalCheckpointPages);
    return conn;
}

// Runs an action statement of the program.
void executeSql(Conn& c, std::string_view sql, const Args& args) {
    if (std::string table; deletesEveryRow(sql, table) && c.truncate(table)) return;
    const auto names = args.names();
    Lease lease(c, c.acquire(sql, Purpose::Plain, args.named ? &names : nullptr));
    const QueryShape& shape = lease.shape();
    if (shape.sql.kind == SqlKind::AddCounter) {
        lease.giveBack();
        c.addCounterColumn(shape.sql.counterTable, shape.sql.counterColumn);
        c.recordsAffected = 0;
        return;
    }
    if (shape.sql.kind == SqlKind::Query)
        raise(errnum::kSelectNotExecutable, "Cannot execute a select query. (in: " + std::string(sql) + ")");
    sqlite3_stmt* st = lease.get();
    bindParams(st, shape, args);
    const bool write = shape.sql.dml && !sqlite3_stmt_readonly(st);
    // The statement and the rounding of what it wrote are one unit; so are
    // the statement and the range checks of the narrow columns.
    const bool wrap = write && (sqlite3_get_autocommit(c.db()) || shape.writesNarrow);
    if (write) c.beforeWrite(&shape);
    if (wrap) c.run("SAVEPOINT dao_exec");
    if (write) c.trustBound(shape, args);
    auto undo = [&] {
        c.dropFixups();
        // A statement can make SQLite roll everything back, the savepoint too.
        if (wrap && !sqlite3_get_autocommit(c.db())) {
            c.run("ROLLBACK TO dao_exec");
            c.run("RELEASE dao_exec");
        }
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    c.afterStep();
    if (rc != SQLITE_DONE) {
        Error e = stepError(st);
        undo();
        throw e;
    }
    c.recordsAffected = shape.sql.kind == SqlKind::Ddl ? 0 : sqlite3_changes64(c.db());
    sqlite3_reset(st);
    if (write) {
        try {
            if (!c.overflow().empty()) raiseOverflow(c.overflow(), sql);
            c.applyFixups();
        } catch (...) {
            undo();
            throw;
        }
    }
    if (wrap) c.run("RELEASE dao_exec");
    if (shape.sql.kind != SqlKind::Ddl) return lease.giveBack();
    std::optional<std::vector<std::string>> tables;
    if (shape.schemaTablesNamed) tables = shape.schemaTables;
    lease.giveBack();
    c.schemaChanged(tables ? &*tables : nullptr);
}

// A name alone (possibly quoted) stands for a table.
bool isName(std::string_view source, std::string& name) {
    // Statements, the common case, are told apart without tokenizing them whole.
    if (opensWithTwoTokens(source)) return false;
    const Token* only = nullptr;
    auto tokens = tokenize(source);
    for (const auto& t : tokens) {
        if (t.kind == Tok::Space || t.kind == Tok::Comment) continue;
        if (only || (t.kind != Tok::Word && t.kind != Tok::Quoted)) return false;
        only = &t;
    }
    if (!only) return false;
    name = identifierName(*only);
    return true;
}

class SqliteQueryDef final : public QueryDef {
public:
    SqliteQueryDef(std::shared_ptr<Conn> c, std::string name, std::string sql)
        : c_(std::move(c)), name_(std::move(name)), sql_(std::move(sql)) {}
    const std::string& name() const override { return name_; }
    const std::string& sql() const override { return sql_; }
    void setParameter(std::string_view name, const Variant& v) override {
        std::string n(name);
        if (n.size() > 2 && n.front() == '[' && n.back() == ']') n = n.substr(1, n.size() - 2);
        if (!n.empty() && (n.front() == ':' || n.front() == '@')) n.erase(0, 1);
        for (auto& [k, value] : params_)
            if (equalsNoCase(k, n)) {
                value = v;
                return;
            }
        params_.emplace_back(n, v);
    }
    RecordsetPtr OpenRecordset(int type, int options) override {
        check();
        if (options & dbForwardOnly) type = dbOpenForwardOnly;
        if (type == dbOpenTable) raise(errnum::kInvalidOperation, "Invalid operation: a query cannot open as a table.");
        Args args;
        args.named = &params_;
        return openQueryRecordset(c_, sql_, type, (options & dbReadOnly) != 0 || c_->readOnly(), args);
    }
    void Execute() override {
        check();
        Args args;
        args.named = &params_;
        executeSql(*c_, sql_, args);
    }
    bool isOpen() const override { return open_ && c_->isOpen(); }
    void Close() override { open_ = false; }

private:
    void check() const {
        if (!isOpen()) raise(errnum::kNoDatabase, "Object invalid or no longer set.");
    }
    std::shared_ptr<Conn> c_;
    std::string name_, sql_;
    std::vector<std::pair<std::string, Variant>> params_;
    bool open_ = true;
};

// Told of the rows by the connection's pre-update hook as they are written;
// what the hook cannot see moves the connection's epoch.
class SqliteRowWatch final : public RowWatch {
public:
    SqliteRowWatch(std::shared_ptr<Conn> c, std::string table, const std::vector<std::uint8_t>& columns, bool byRowid)
        : c_(std::move(c)), table_(std::move(table)), epoch_(c_->rowsEpoch()) {
        for (std::size_t cid = 0; cid < columns.size(); ++cid)
            if (columns[cid]) WatchedRows::addColumn(rows_.columns, static_cast<int>(cid));
        rows_.byRowid = byRowid;
        c_->watch(table_, &rows_);
    }
    ~SqliteRowWatch() override { c_->unwatch(table_, &rows_); }
    SqliteRowWatch(const SqliteRowWatch&) = delete;
    SqliteRowWatch& operator=(const SqliteRowWatch&) = delete;

    Changes take() override {
        Changes out;
        if (c_->isOpen()) c_->seeOtherWriters();
        if (!c_->isOpen() || c_->rowsEpoch() != epoch_) rows_.all = true;
        epoch_ = c_->rowsEpoch();
        out.all = rows_.all;
        if (!out.all) out.rows.swap(rows_.rows);
        WatchedRows::release(rows_.rows);
        rows_.all = false;
        return out;
    }

private:
    std::shared_ptr<Conn> c_;
    std::string table_;
    std::uint64_t epoch_;
    WatchedRows rows_;
};

// The number of a column the caller names; 3265 when there is none.
std::size_t columnOf(const TableInfo& t, const std::string& name) {
    const int cid = t.ordinal(name);
    if (cid < 0) raise(errnum::kObjectNotFound, "Item not found in this collection. (" + name + ")");
    return static_cast<std::size_t>(cid);
}

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(std::shared_ptr<Conn> c) : c_(std::move(c)) {}
    ~SqliteDatabase() override { c_->close(); }

    const std::string& Name() const override { return c_->path(); }
    bool isOpen() const override { return c_->isOpen(); }
    void Close() override { c_->close(); }

    RecordsetPtr OpenRecordset(std::string_view source, int type, int options,
                               const std::vector<Variant>& params) override {
        c_->db();
        if (options & dbForwardOnly) type = dbOpenForwardOnly;
        const bool readOnly = (options & dbReadOnly) != 0 || c_->readOnly();
        // The caller's text as it is: the statement cache finds a literal
        // again by its address.
        std::string name, built;
        std::string_view sql = source;
        if (isName(source, name)) {
            // A table, or a stored query standing for one.
            auto table = type == dbOpenTable ? c_->requireTable(name) : c_->table(name);
            if (type == dbOpenTable) return openTableRecordset(c_, table, readOnly);
            built = "SELECT * FROM " + quoteIdent(table ? table->name : name);
            sql = built;
        } else if (type == dbOpenTable) {
            raise(errnum::kInvalidOperation, "Invalid operation: a query cannot open as a table.");
        }
        Args args;
        args.positional = &params;
        return openQueryRecordset(c_, sql, type, readOnly, args);
    }

    void Execute(std::string_view sql, const std::vector<Variant>& params) override {
        Args args;
        args.positional = &params;
        executeSql(*c_, sql, args);
    }
    std::int64_t RecordsAffected() const override { return c_->recordsAffected; }

    // Rows in statements of up to kRowsPerInsert (a power of two), their values converted as
    // the row writer converts them (so, as it, trusted by the rules).
    std::int64_t insertRows(std::string_view table, const std::vector<std::string>& columns,
                            const std::vector<Variant>& values) override {
        c_->db();
        if (c_->readOnly()) raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only.");
        const auto t = c_->requireTable(table);
        if (columns.empty() || values.size() < columns.size()) return 0;
        // A value for each column, row after row: a short last row would be dropped unsaid.
        CORVANE_ASSERT(values.size() % columns.size() == 0, std::string(table) + ": " + std::to_string(values.size()) +
                                                                  " values for rows of " + std::to_string(columns.size()));
        // The columns as the last call found them, while the table's
        // definition is the same one: a game's plate appearances come in a
        // call of their own, always the same columns.
        InsertShape& shape = insertShape_;
        if (shape.table != t || shape.columns != columns) {
            InsertShape made;
            std::string names;
            for (const auto& name : columns) {
                const ColumnInfo& col = t->cols[columnOf(*t, name)];
                made.cols.push_back(&col);
                made.whole.push_back(takesWholeAsIs(col) ? 1 : 0);
                names += (names.empty() ? "" : ", ") + quoteIdent(col.name);
            }
            made.head = "INSERT INTO " + quoteIdent(t->name) + " (" + names + ") VALUES ";
            made.table = t;
            made.columns = columns;
            shape = std::move(made);
        }
        const std::vector<const ColumnInfo*>& cols = shape.cols;
        const std::vector<char>& whole = shape.whole;
        const std::size_t width = columns.size();
        const std::size_t rows = values.size() / width;
        if (std::any_of(cols.begin(), cols.end(), [](const ColumnInfo* col) { return !col->literalDefault; }))
            for (std::size_t v = 0; v < rows * width; ++v)
                if (values[v].isEmpty() && !cols[v % width]->literalDefault)
                    return Database::insertRows(table, columns, values);  // the file computes that default
        // Kept from call to call: a thousand cells made and freed each time
        // cost as much as converting their values.
        std::vector<Cell>& cells = insertCells_;
        if (cells.size() < std::min(rows, kRowsPerInsert) * width) cells.resize(std::min(rows, kRowsPerInsert) * width);
        const std::string& head = shape.head;
        Conn::Trusted trusted(*c_);
        // A statement keeps no binding to the cells, which are reused: its
        // bindings are cleared once its last run is done.
        struct Cleared {
            sqlite3_stmt* st = nullptr;
            void use(sqlite3_stmt* next) {
                if (st && st != next) sqlite3_clear_bindings(st);
                st = next;
            }
            ~Cleared() { use(nullptr); }
        } bound;
        Conn::AppendRows& appended = append_;
        appended.cids.clear();
        appended.names.clear();
        for (const ColumnInfo* col : cols) {
            appended.cids.push_back(static_cast<int>(col - t->cols.data()));
            appended.names.push_back(col->name.c_str());
        }
        // A few statements kept prepared, not one for every count; the rows
        // of each written without it where they can be.
        forEachInsertGroup(rows, [&](std::size_t first, std::size_t n) {
            if (gatherAppended(values, first, n, cols, whole, cells, appended)) {
                // Asked for each group: a statement prepared for the one before may have let it go.
                CorvaneInsertFrame* frame = c_->appendFrame(head, t->name, appended.cids, appended.names);
                const int rc = c_->insertAppend(t->name, appended, static_cast<int>(n), frame);
                if (rc == SQLITE_OK) return;
                if (rc != Conn::kRowsByStatement) raiseSqlite(c_->db(), insertOfRows(head, width, n));
            }
            const std::string sql = insertOfRows(head, width, n);
            sqlite3_stmt* st = c_->sharedStatement(sql);
            bound.use(st);
            CORVANE_ASSERT(n * width <= cells.size(), std::to_string(n) + " rows of " + std::to_string(width) +
                                                          " values in " + std::to_string(cells.size()) + " cells");
            int param = 0;
            for (std::size_t r = 0; r < n; ++r) {
                const std::size_t at = (first + r) * width;
                for (std::size_t c = 0; c < width; ++c) {
                    const Variant& given = values[at + c];
                    const Variant& v = given.isEmpty() ? cols[c]->defaultValue : given;
                    bindConverted(st, ++param, v, *cols[c], whole[c] != 0, cells[r * width + c]);
                }
            }
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE) raiseStep(st);
            sqlite3_reset(st);
        });
        return sqlite3_last_insert_rowid(c_->db());
    }

    std::int64_t appendRowsFrom(std::string_view table, Database& from, std::string_view fromTable,
                                const std::vector<std::string>& columns,
                                const std::vector<std::pair<std::string, Variant>>& extra) override {
        auto* source = dynamic_cast<SqliteDatabase*>(&from);
        const bool defaults = std::any_of(extra.begin(), extra.end(), [](const auto& e) { return e.second.isEmpty(); });
        if (!source || columns.empty() || defaults) return Database::appendRowsFrom(table, from, fromTable, columns, extra);
        c_->db();
        source->c_->db();
        if (c_->readOnly()) raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only.");
        const auto to = c_->requireTable(table);
        const auto src = source->c_->requireTable(fromTable);
        std::string select, names;
        Conn::AppendRows& appended = append_;
        appended.cids.clear();
        appended.names.clear();
        for (const auto& name : columns) {
            const ColumnInfo& a = src->cols[columnOf(*src, name)];
            const ColumnInfo& b = to->cols[columnOf(*to, name)];
            // A counter's numbers are whole numbers that a Long holds as they are.
            const bool counted = a.type == FieldType::Counter && b.type == FieldType::Long;
            if ((a.type != b.type && !counted) || a.size != b.size)
                return Database::appendRowsFrom(table, from, fromTable, columns, extra);
            select += (select.empty() ? "" : ", ") + quoteIdent(a.name);
            names += (names.empty() ? "" : ", ") + quoteIdent(b.name);
            appended.cids.push_back(static_cast<int>(&b - to->cols.data()));
            appended.names.push_back(b.name.c_str());
        }
        std::vector<const ColumnInfo*> extraCols;
        for (const auto& [name, value] : extra) {
            extraCols.push_back(&to->cols[columnOf(*to, name)]);
            names += ", " + quoteIdent(extraCols.back()->name);
            appended.cids.push_back(static_cast<int>(extraCols.back() - to->cols.data()));
            appended.names.push_back(extraCols.back()->name.c_str());
        }
        const std::string head = "INSERT INTO " + quoteIdent(to->name) + " (" + names + ") VALUES ";
        Conn::Trusted trusted(*c_);
        const std::size_t width = columns.size();
        const std::size_t all = width + extra.size();
        // A group's cells: each row's columns as read (their texts copied, as
        // the source moves on), then the values given for more columns.
        std::vector<Cell> cells(kRowsPerInsert * all);
        std::vector<Cell> given(extra.size());
        for (std::size_t e = 0; e < extra.size(); ++e) {
            if (const std::int64_t* i = converted(extra[e].second, *extraCols[e], takesWholeAsIs(*extraCols[e]),
                                                  given[e])) {
                given[e].type = SQLITE_INTEGER;
                given[e].i = *i;
            }
        }
        // Where the source's columns are the table's first, in its order, and
        // the values given whole numbers for the rest, the rows go across as
        // their records lie, not read out value by value; the rows the copy
        // cannot take so (a record older than a column) are read after it.
        std::int64_t copied = 0;
        std::optional<std::int64_t> after;
        bool whole = width == src->cols.size() && all == to->cols.size();
        for (std::size_t k = 0; whole && k < all; ++k) {
            whole = appended.cids[k] == static_cast<int>(k) &&
                    (k >= width || columnOf(*src, columns[k]) == k) &&
                    (k < width || given[k - width].type == SQLITE_INTEGER);
        }
        if (whole) {
            // The source's read held while the rows are taken.
            Stmt held = source->c_->prepare("SELECT 1 FROM " + quoteIdent(src->name));
            const int rc = sqlite3_step(held.get());
            if (rc == SQLITE_DONE) return 0;
            if (rc != SQLITE_ROW) raiseStep(held.get());
            std::vector<sqlite3_int64> ints;
            for (const Cell& g : given) ints.push_back(g.i);
            Conn::CopyLeft left;
            copied = c_->copyAppend(c_->appendFrame(head, to->name, appended.cids, appended.names),
                                    source->c_->db(), src->name, ints, left);
            if (!left.rest) return copied;
            after = left.after;
        }
        Stmt rows = source->c_->prepare("SELECT " + select + " FROM " + quoteIdent(src->name) +
                                        (after ? " WHERE rowid > ?" : "") + " ORDER BY rowid");
        if (after) sqlite3_bind_int64(rows.get(), 1, *after);
        appended.resize(kRowsPerInsert * all);
        for (int rc = sqlite3_step(rows.get()); rc != SQLITE_DONE;) {
            std::size_t n = 0;
            bool byStatement = false;  // a value the append does not take (a blob)
            for (; n < kRowsPerInsert && rc != SQLITE_DONE; ++n, rc = sqlite3_step(rows.get())) {
                if (rc != SQLITE_ROW) raiseStep(rows.get());
                for (std::size_t c = 0; c < all; ++c) {
                    Cell& cell = cells[n * all + c];
                    if (c < width) cell.load(rows.get(), static_cast<int>(c));
                    else cell.copyValue(given[c - width]);
                    byStatement |= !appended.set(n * all + c, cell);
                }
            }
            copied += static_cast<std::int64_t>(n);
            if (!byStatement) {
                CorvaneInsertFrame* frame = c_->appendFrame(head, to->name, appended.cids, appended.names);
                const int written = c_->insertAppend(to->name, appended, static_cast<int>(n), frame);
                if (written == SQLITE_OK) continue;
                if (written != Conn::kRowsByStatement) raiseSqlite(c_->db(), insertOfRows(head, all, n));
            }
            // Where the append does not take them: a statement of the group's rows.
            sqlite3_stmt* st = c_->sharedStatement(insertOfRows(head, all, n));
            struct Cleared {
                sqlite3_stmt* st;
                ~Cleared() { sqlite3_clear_bindings(st); }
            } bound{st};
            for (std::size_t k = 0; k < n * all; ++k) bindCell(st, static_cast<int>(k) + 1, cells[k], false);
            if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
            sqlite3_reset(st);
        }
        return copied;
    }

    // The rows are read once and bound to inserts of many rows: an INSERT
    // ... SELECT of the table into itself would first copy every row it
    // reads into a temporary table.
    std::int64_t copyRows(std::string_view table, const std::vector<std::int64_t>& from, std::string_view column,
                          const std::vector<Variant>& values, std::int64_t firstRowid,
                          const std::function<void(std::size_t)>& copied) override {
        c_->db();
        if (c_->readOnly()) raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only.");
        const auto t = c_->requireTable(table);
        const std::size_t set = columnOf(*t, std::string(column));
        const std::size_t width = t->cols.size();
        std::string names, select;
        for (const auto& col : t->cols) {
            names += ", " + quoteIdent(col.name);
            select += (select.empty() ? "" : ", ") + quoteIdent(col.name);
        }
        // The rows as they stand, before any copy; a rowid without a row is
        // left out.
        std::vector<Cell> cells;
        std::vector<std::int64_t> found;  // the place in `from` of each row read
        cells.reserve(from.size() * width);
        {
            Stmt read = c_->prepare("SELECT " + select + " FROM " + quoteIdent(t->name) + " WHERE rowid = ?1");
            for (std::size_t i = 0; i < from.size(); ++i) {
                sqlite3_bind_int64(read.get(), 1, from[i]);
                const int rc = sqlite3_step(read.get());
                if (rc == SQLITE_ROW) {
                    found.push_back(static_cast<std::int64_t>(i));
                    for (std::size_t c = 0; c < width; ++c) {
                        cells.emplace_back();
                        cells.back().load(read.get(), static_cast<int>(c));
                    }
                } else if (rc != SQLITE_DONE) {
                    raiseStep(read.get());
                }
                sqlite3_reset(read.get());
            }
        }
        // A conflict fails the whole copy: no statement needs its own
        // journal to undo its rows alone (each release of one walks the
        // journal of the transaction's savepoints).
        const std::string head = "INSERT OR FAIL INTO " + quoteIdent(t->name) + " (rowid" + names + ") VALUES ";
        // Statements of powers of two rows, each of its own rows, bound
        // once: a copy binds only the rowids and the column set.
        struct Batch {
            Stmt st;
            std::size_t first, n;
        };
        std::vector<Batch> batches;
        const std::size_t rows = found.size();
        const int marks = static_cast<int>(width) + 1;
        forEachInsertOfRows(rows, head, width + 1, [&](std::size_t first, std::size_t n, const std::string& sql) {
            Batch b{c_->prepare(sql), first, n};
            for (std::size_t r = 0; r < n; ++r)
                for (std::size_t c = 0; c < width; ++c)
                    if (c != set)
                        bindCell(b.st.get(), static_cast<int>(r) * marks + static_cast<int>(c) + 2,
                                 cells[(first + r) * width + c], false);
            batches.push_back(std::move(b));
        });
        // The rows are one change: a failure leaves none of them written.
        Transaction tx(*this);
        Conn::Trusted trusted(*c_);
        const auto places = static_cast<std::int64_t>(from.size());
        std::int64_t written = 0;
        Cell given;  // bound until the next copy binds its own
        for (std::size_t j = 0; j < values.size(); ++j) {
            coerceInto(given, t->cols[set], values[j]);
            const std::int64_t rowid = firstRowid + static_cast<std::int64_t>(j) * places;
            for (const Batch& b : batches) {
                sqlite3_stmt* st = b.st.get();
                for (std::size_t r = 0; r < b.n; ++r) {
                    const int at = static_cast<int>(r) * marks;
                    sqlite3_bind_int64(st, at + 1, rowid + found[b.first + r]);
                    bindCell(st, at + static_cast<int>(set) + 2, given, false);
                }
                if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
                sqlite3_reset(st);
            }
            written += static_cast<std::int64_t>(rows);
            if (copied) copied(j + 1);
        }
        tx.commit();
        c_->recordsAffected = written;
        return written;
    }

    std::int64_t updateRows(std::string_view table, const std::vector<std::string>& columns,
                            const std::vector<Variant>& values, Undo undo) override {
        c_->db();
        if (c_->readOnly()) raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only.");
        const auto t = c_->requireTable(table);
        const std::size_t width = columns.size() + 1;
        if (columns.empty() || values.size() < width) return 0;
        std::vector<const ColumnInfo*> cols;
        std::vector<int> cids;
        std::vector<char> whole;  // a Long goes in as it is, with no conversion
        std::string sets;
        for (const auto& name : columns) {
            const std::size_t cid = columnOf(*t, name);
            const ColumnInfo& col = t->cols[cid];
            cols.push_back(&col);
            cids.push_back(static_cast<int>(cid));
            whole.push_back(takesWholeAsIs(col) ? 1 : 0);
            sets += (sets.empty() ? "" : ", ") + quoteIdent(col.name) + " = ?" + std::to_string(cols.size());
        }
        const std::string sql =
            "UPDATE " + quoteIdent(t->name) + " SET " + sets + " WHERE rowid = ?" + std::to_string(width);
        // The rows are one change: a failure leaves none of them written, or
        // leaves them to the caller's transaction.
        std::optional<Transaction> tx;
        if (undo == Undo::ByItself || c_->depth == 0) tx.emplace(*this);
        sqlite3_stmt* st = c_->sharedStatement(sql);
        // The cells are reused row after row: the statement keeps no binding
        // to them once it is done.
        struct Cleared {
            sqlite3_stmt* st;
            ~Cleared() { sqlite3_clear_bindings(st); }
        } bound{st};
        std::vector<Cell> cells(columns.size());
        const std::string name = t->name;
        Conn::WritingColumns writing(*c_, name, cids);
        Conn::Trusted trusted(*c_);
        std::int64_t written = 0;
        auto step = [&](std::size_t at) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                bindConverted(st, static_cast<int>(c) + 1, values[at + 1 + c], *cols[c], whole[c] != 0, cells[c]);
            sqlite3_bind_int64(st, static_cast<int>(width), values[at].toInt64());
            if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
            written += sqlite3_changes64(c_->db());
            sqlite3_reset(st);
        };
        // The rows the statement would write by themselves are written in
        // one call, the statement writing only those that call leaves to it.
        std::size_t at = 0;
        Conn::InPlaceRows& rows = inPlace_;
        std::vector<std::size_t>& rowAt = inPlaceAt_;
        if (gatherInPlace(values, width, cols, whole, cells, rows, rowAt)) {
            rows.cids = cids;
            rows.names.clear();
            for (const ColumnInfo* col : cols) rows.names.push_back(col->name.c_str());
            std::size_t row = 0;
            std::ptrdiff_t next;
            while (row < rowAt.size() && (next = c_->updateInPlace(name, rows, row, written, sqlite3_sql(st))) >= 0) {
                // Each round writes on from where the last stopped, or the loop would not end.
                CORVANE_ASSERT(static_cast<std::size_t>(next) >= row && static_cast<std::size_t>(next) <= rowAt.size(),
                               "rows written in place up to " + std::to_string(next) + " from " + std::to_string(row) +
                                   " of " + std::to_string(rowAt.size()));
                row = static_cast<std::size_t>(next);
                if (row < rowAt.size()) step(rowAt[row++]);
            }
            at = row < rowAt.size() ? rowAt[row] : values.size();
        }
        for (; at + width <= values.size(); at += width) {
            const Variant& key = values[at];
            if (key.isNull() || key.isEmpty()) continue;  // names no row
            step(at);
        }
        if (tx) tx->commit();
        c_->recordsAffected = written;
        return written;
    }

    void BeginTrans() override {
        c_->syncTransaction();
        c_->requireWriter();
        const bool outer = c_->depth == 0;
        if (outer) c_->writer = std::this_thread::get_id();
        c_->run(outer ? std::string(c_->readOnly() ? "BEGIN" : "BEGIN IMMEDIATE") : savepoint(c_->depth));
        ++c_->depth;
        CORVANE_ASSERT(!sqlite3_get_autocommit(c_->db()), "no transaction open on " + c_->path() + " after a begin");
        // The transaction's snapshot starts here (also a reader's): what
        // others committed before it is seen, nothing after.
        if (outer) {
            c_->checkDataVersion();
            c_->transactionBegun();
        }
    }
    void CommitTrans() override {
        c_->syncTransaction();
        if (c_->depth == 0 && c_->lost > 0)
            raise(errnum::kNoTransaction,
                  "The transaction was rolled back by the database engine after an error: nothing of it was kept.");
        requireTransaction();
        c_->requireWriter();
        c_->run(c_->depth == 1 ? std::string("COMMIT") : "RELEASE " + savepointName(c_->depth - 1));
        --c_->depth;
        // The layer's levels and the engine's agree: none open is no transaction.
        CORVANE_ASSERT(c_->depth > 0 || sqlite3_get_autocommit(c_->db()),
                       "a transaction still open on " + c_->path() + " after the last commit");
        if (c_->depth == 0) {
            c_->transactionEnded();
            outermostTransactionEnded();
        }
    }
    void Rollback() override {
        c_->syncTransaction();
        if (c_->depth == 0 && c_->lost > 0) {
            --c_->lost;  // the engine undid it already
            if (c_->lost == 0) outermostTransactionEnded();
            return;
        }
        requireTransaction();
        c_->requireWriter();
        try {
            Conn::RollingBack rolling(*c_);
            if (c_->depth == 1) {
                c_->run("ROLLBACK");
            } else {
                c_->run("ROLLBACK TO " + savepointName(c_->depth - 1));
                c_->run("RELEASE " + savepointName(c_->depth - 1));
            }
        } catch (...) {
            c_->rolledBack();  // what is undone is not known
            throw;
        }
        --c_->depth;
        CORVANE_ASSERT(c_->depth > 0 || sqlite3_get_autocommit(c_->db()),
                       "a transaction still open on " + c_->path() + " after the last rollback");
        c_->transactionUndone(c_->depth == 0);
        if (c_->depth == 0) outermostTransactionEnded();
    }
    int transactionDepth() const override {
        c_->syncTransaction();
        return c_->depth;
    }

    std::uint64_t tableVersion(std::string_view table) override {
        c_->db();
        c_->seeOtherWriters();
        const auto t = c_->table(table);
        return TableStamp(*c_, t ? t->name : std::string(table)).now();
    }

    std::shared_ptr<RowWatch> watchRows(std::string_view table, const std::vector<std::string>& columns) override {
        c_->db();
        c_->seeOtherWriters();
        const auto t = c_->requireTable(table);
        std::vector<std::uint8_t> watched(t->cols.size(), 0);
        for (const auto& name : columns) watched[columnOf(*t, name)] = 1;
        return std::make_shared<SqliteRowWatch>(c_, t->name, std::move(watched), !t->withoutRowid);
    }

    std::vector<std::string> tableNames() override {
        std::vector<std::string> names;
        Stmt st = c_->prepare(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY name COLLATE NOCASE");
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        return names;
    }
    bool tableExists(std::string_view name) override { return c_->table(name) != nullptr; }
    TableDef tableDef(std::string_view name) override {
        auto t = c_->requireTable(name);
        TableDef d;
        d.name = t->name;
        for (const auto& c : t->cols) d.fields.push_back(FieldInfo{c.name, c.type, c.size, c.required});
        for (const auto& ix : t->indexes) {
            IndexInfo info{ix.jetName, {}, ix.primary, ix.unique};
            for (int c : ix.cols) info.fields.push_back(t->cols[static_cast<std::size_t>(c)].name);
            d.indexes.push_back(std::move(info));
        }
        return d;
    }
    // The definitions are read again; no row changes with them (the layer's
    // own schema statements and other connections' commits tell the watches).
    void refreshTableDefs() override {
        static const std::vector<std::string> noTable;
        c_->schemaChanged(&noTable);
    }

    std::shared_ptr<QueryDef> queryDef(std::string_view name) override {
        c_->db();
        auto notFound = [&] {
            raise(errnum::kObjectNotFound, "Item not found in this collection: query '" + std::string(name) + "'.");
        };
        if (!c_->table("MSysQueries")) notFound();
        Stmt st = c_->prepare("SELECT Name, SQL FROM MSysQueries WHERE Name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        if (sqlite3_step(st.get()) != SQLITE_ROW) notFound();
        auto text = [&](int i) {
            const unsigned char* p = sqlite3_column_text(st.get(), i);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        return std::make_shared<SqliteQueryDef>(c_, text(0), text(1));
    }

    Conn& conn() { return *c_; }
    const std::shared_ptr<Conn>& sharedConn() const { return c_; }

private:
    static std::string savepointName(int depth) { return "dao_t" + std::to_string(depth); }
    static std::string savepoint(int depth) { return "SAVEPOINT " + savepointName(depth); }
    void requireTransaction() const {
        if (c_->depth == 0)
            raise(errnum::kNoTransaction,
                  "You tried to commit or roll back a transaction without first beginning a transaction.");
    }
    // The n rows of insertRows from `first` on, each value as its statement
    // would bind it; false where a value is of a kind the call takes not
    // (the statement binds it). A conversion raises as the binding would.
    static bool gatherAppended(const std::vector<Variant>& values, std::size_t first, std::size_t n,
                               const std::vector<const ColumnInfo*>& cols, const std::vector<char>& whole,
                               std::vector<Cell>& cells, Conn::AppendRows& rows) {
        const std::size_t width = cols.size();
        rows.resize(n * width);
        for (std::size_t k = 0; k < n * width; ++k) {
            const std::size_t c = k % width;
            const Variant& given = values[first * width + k];
            const Variant& v = given.isEmpty() ? cols[c]->defaultValue : given;
            Cell& cell = cells[k];
            if (const std::int64_t* i = converted(v, *cols[c], whole[c] != 0, cell)) {
                rows.types[k] = SQLITE_INTEGER;
                rows.ints[k] = *i;
            } else if (!rows.set(k, cell)) {
                return false;
            }
        }
        return true;
    }

    // The rows of updateRows with a key, each as its statement would bind
    // it, and where each stands in the values; false, none kept, where a
    // value is not a number or NULL or a conversion fails (the statement
    // raises it in turn).
    static bool gatherInPlace(const std::vector<Variant>& values, std::size_t width,
                              const std::vector<const ColumnInfo*>& cols, const std::vector<char>& whole,
                              std::vector<Cell>& cells, Conn::InPlaceRows& rows, std::vector<std::size_t>& rowAt) {
        rows.clear();
        rowAt.clear();
        try {
            for (std::size_t at = 0; at + width <= values.size(); at += width) {
                const Variant& key = values[at];
                if (key.isNull() || key.isEmpty()) continue;  // names no row
                for (std::size_t c = 0; c + 1 < width; ++c) {
                    Cell& cell = cells[c];
                    if (const std::int64_t* i = converted(values[at + 1 + c], *cols[c], whole[c] != 0, cell)) {
                        cell.type = SQLITE_INTEGER;
                        cell.i = *i;
                    }
                    if (!rows.add(cell)) {
                        rows.clear();
                        rowAt.clear();
                        return false;
                    }
                }
                rows.rowids.push_back(key.toInt64());
                rowAt.push_back(at);
            }
        } catch (...) {
            rows.clear();
            rowAt.clear();
            return false;
        }
        return !rowAt.empty();
    }

    std::shared_ptr<Conn> c_;
    Conn::InPlaceRows inPlace_;  // updateRows's, kept for their room
    Conn::AppendRows append_;  // insertRows's, kept for their room
    struct InsertShape {
        std::shared_ptr<const TableInfo> table;  // held: its address names it
        std::vector<std::string> columns;
        std::vector<const ColumnInfo*> cols;
        std::vector<char> whole;  // a Long goes in as it is, with no conversion
        std::string head;  // the statement's text before its rows
    };
    InsertShape insertShape_;  // insertRows's last columns
    std::vector<Cell> insertCells_;  // insertRows's values as converted
    std::vector<std::size_t> inPlaceAt_;
};

// Deletes a file (and what SQLite may have put beside it) unless kept.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile() {
        if (path_.empty()) return;
        std::error_code ec;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

void syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const std::string& databasePassword() { return passwordSetting(); }

void setDatabasePassword(std::string pwd) { passwordSetting() = std::move(pwd); }

std::string sharedConnect() { return "MS Access;PWD=" + databasePassword(); }

DatabasePtr openDatabase(const std::string& path, const OpenOptions& opt) {
    // The connect string's password is accepted: files are not encrypted.
    // A file with a write-ahead log beside it is in use or was not closed:
    // reading it without the log could see a half-written page, so only a
    // file from outside is always probed.
    std::error_code ec;
    const bool filled = checkHeader(path, opt.outside);
    if (filled && !opt.outside) rollBackHotJournal(path);
    if (filled && (opt.outside || !fs::exists(path + "-wal", ec))) probe(path, opt);
    ConnectSpec how;
    how.readOnly = opt.readOnly;
    how.exclusive = opt.exclusive;
    how.defensive = opt.outside || opt.defensive;
    how.distrustSchema = opt.outside;
    how.immutable = opt.unchanging;
    return std::make_shared<SqliteDatabase>(connect(path, how));
}

DatabasePtr createDatabase(const std::string& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)))
        raise(errnum::kDatabaseExists, "Database " + quoted(path) + " already exists.");
    ConnectSpec how;
    how.create = true;
    return std::make_shared<SqliteDatabase>(connect(path, how));
}

void compactDatabase(const std::string& src, const std::string& dst) {
    std::error_code ec;
    if (!fs::exists(src, ec)) raise(errnum::kFileNotFound, "Could not find file " + quoted(src) + ".");
    if (fs::exists(fs::symlink_status(dst, ec)))
        raise(errnum::kDatabaseExists, "Database " + quoted(dst) + " already exists.");
    auto db = openDatabase(src);
    fs::path target = fs::absolute(dst);
    // A compaction killed before its end left its work file (and journal).
    const std::string stale = "." + target.filename().string() + ".compact-";
    for (const auto& entry : fs::directory_iterator(target.parent_path(), ec))
        if (entry.path().filename().string().rfind(stale, 0) == 0) fs::remove(entry.path(), ec);
    std::string pattern = (target.parent_path() / (stale + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        raise(errnum::kCannotOpen, "Cannot create a file next to " + quoted(dst) + ": " + std::strerror(errno) + ".");
    ::close(fd);
    TempFile tmp(name.data());
    db->Execute("VACUUM INTO ?", {Variant(tmp.path())});
    db->Close();
    auto perms = fs::status(src, ec).permissions();
    if (!ec) fs::permissions(tmp.path(), perms, ec);
    syncPath(tmp.path(), O_RDONLY);
    fs::rename(tmp.path(), target, ec);
    if (ec) raise(errnum::kDiskError, "Cannot move the compacted file to " + quoted(dst) + ": " + ec.message() + ".");
    tmp.keep();
    syncPath(target.parent_path().string(), O_RDONLY | O_DIRECTORY);
}

// Interrupts what the connection runs once the limit has passed (the
// library is built without a progress handler, so a thread waits for it).
struct ConfinedStatements::Watchdog {
    Watchdog(sqlite3* db, std::chrono::milliseconds limit)
        : thread([this, db, limit] {
              std::unique_lock lock(mutex);
              if (!woken.wait_for(lock, limit, [this] { return stop; })) sqlite3_interrupt(db);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        woken.notify_all();
        thread.join();
    }
    std::mutex mutex;
    std::condition_variable woken;
    bool stop = false;
    std::thread thread;
};

ConfinedStatements::ConfinedStatements(Database& db, std::chrono::milliseconds limit) {
    auto* s = dynamic_cast<SqliteDatabase*>(&db);
    if (!s) raise(errnum::kNotSupported, "Operation is not supported for this type of object.");
    conn_ = s->sharedConn();
    conn_->confine(true);
    if (limit.count() > 0) watchdog_ = std::make_unique<Watchdog>(conn_->db(), limit);
}

ConfinedStatements::~ConfinedStatements() {
    watchdog_.reset();
    conn_->confine(false);
}

bool ConfinedStatements::refused() const { return conn_->refusedWhileConfined(); }

void applyJetRules(Database& db) {
    auto* s = dynamic_cast<SqliteDatabase*>(&db);
    if (!s) return;
    Conn& c = s->conn();
    std::string problems;
    for (const auto& name : db.tableNames()) {
        auto t = c.requireTable(name);
        for (const auto& col : t->cols) {
            if (col.kind == Kind::Dynamic)
                problems += "\n" + t->name + "." + col.name + ": the declared type is not a Jet type";
            else if ((col.type == FieldType::Text || col.type == FieldType::Memo) && !equalsNoCase(col.collation, "NOCASE"))
                problems += "\n" + t->name + "." + col.name + ": a text field without COLLATE NOCASE";
        }
    }
    if (!problems.empty())
        raise(errnum::kSchemaRefused, "The schema of " + quoted(db.Name()) + " breaks the conventions:" + problems);
}

}  // namespace dao
