// The database layer: databases, recordsets, fields and transactions in the
// classic data-access shape, on SQLite. Abstract, so that an add-in may hand
// back a database of its own; `openDatabase` gives the SQLite one.
//
// Schema conventions (the SQL sources of the templates follow them; Jet DDL
// executed through the layer is translated to them):
//  - Declared types and the field types they give:
//      BOOLEAN -> Boolean (stored -1 / 0)     BYTE -> Byte
//      SHORT -> Integer (16 bit)              LONG -> Long
//      INTEGER PRIMARY KEY AUTOINCREMENT -> Counter (autonumber from 1)
//      CURRENCY, SINGLE, DOUBLE               DATETIME -> Date (ISO text)
//      TEXT(n) COLLATE NOCASE -> Text         LONGTEXT COLLATE NOCASE -> Memo
//      LONGBLOB -> LongBinary
//    The spellings give SQLite the right affinity (MEMO would be NUMERIC).
//    Jet's synonyms (YesNo, Bit, Counter, Memo, String(n), Text(n), Integer,
//    Real, LongBinary, ...) are translated by CREATE TABLE / ALTER TABLE
//    through Execute, with COLLATE NOCASE added to text columns.
//  - Index `Name` of table `T` is the SQLite index "T__Name" (Jet's names are
//    per table); CREATE INDEX Name ON T (...) through Execute names it so.
//    "PrimaryKey" is "T__PrimaryKey", else the table's INTEGER PRIMARY KEY
//    (its rowid), else its PRIMARY KEY constraint.
//  - Stored queries are rows of MSysQueries(Name TEXT PRIMARY KEY, SQL
//    LONGTEXT); parameters are written [Name] or :Name. A stored query
//    without parameters can stand for a table in FROM.
//  - Text compares and sorts ignore case (COLLATE NOCASE on text columns).
//
// Rules the layer applies to every statement:
//  - True and False outside strings and names are -1 and 0.
//  - SELECT TOP n [PERCENT] returns the rows tied with the n-th on the ORDER
//    BY keys (in a subquery or an INSERT ... SELECT: the first n rows).
//  - A fraction written to a whole-number column (BYTE, SHORT, LONG, COUNTER)
//    is rounded half to even, and a number written to a BOOLEAN column
//    becomes -1 or 0: by recordsets and by executed SQL alike. Nothing in the
//    file is needed for this.
//  - Jet functions are SQLite functions: IIf, CLng, CInt, CDbl, Int, Fix,
//    Len, LCase, UCase, Left, Right, Mid, InStr, Val, Nz, Format,
//    DateSerial, StDev (and the $ forms Left$, Mid$, ...).
//  - `/` divides whole numbers as SQLite does: write 1.0*a/b for a fraction.
//  - Double-quoted string literals are refused; values from outside are
//    bound parameters.
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/variant.h"

namespace dao {

using corvane::Variant;

// Recordset types and options, with their classic values.
enum RecordsetTypeEnum : int {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};
enum RecordsetOptionEnum : int {
    dbReadOnly = 4,
    dbForwardOnly = 256,
    dbSeeChanges = 512,
};

// Field types (see the schema conventions above for their spellings).
enum class FieldType { Boolean, Byte, Integer, Long, Counter, Currency, Single, Double, Date, Text, Memo, LongBinary };

// Error numbers the program relies on.
namespace errnum {
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kTableExists = 3010;
inline constexpr int kObjectNotFound = 3265;   // no field or index of that name
inline constexpr int kTableNotFound = 3078;
inline constexpr int kDuplicateKey = 3022;
inline constexpr int kNotUpdatable = 3027;
inline constexpr int kSyntax = 3075;
inline constexpr int kNotADatabase = 3343;     // unrecognised or corrupt file
inline constexpr int kSchemaRefused = 3049;    // failed the schema check
inline constexpr int kNoDatabase = 3420;       // object invalid or no longer set
inline constexpr int kGeneric = 3000;
inline constexpr int kInvalidArgument = 3001;
inline constexpr int kNoCurrentIndex = 3019;  // Seek without an index
inline constexpr int kUpdateWithoutEdit = 3020;  // Update without AddNew or Edit
inline constexpr int kFileNotFound = 3024;  // no such database file
inline constexpr int kDiskFull = 3026;
inline constexpr int kNoTransaction = 3034;  // CommitTrans/Rollback without BeginTrans
inline constexpr int kDiskError = 3043;
inline constexpr int kCannotOpen = 3051;
inline constexpr int kTooFewParameters = 3061;  // unbound parameter or unknown name
inline constexpr int kSelectNotExecutable = 3065;  // Execute of a query
inline constexpr int kUndefinedFunction = 3085;
inline constexpr int kInvalidBookmark = 3159;
inline constexpr int kFieldNotUpdatable = 3164;  // a computed field of a dynaset
inline constexpr int kRecordDeleted = 3167;  // the row is gone
inline constexpr int kDatabaseExists = 3204;  // createDatabase/compactDatabase target exists
inline constexpr int kLocked = 3218;
inline constexpr int kInvalidOperation = 3219;
inline constexpr int kNotSupported = 3251;  // not for this recordset type
inline constexpr int kNullNotAllowed = 3314;
inline constexpr int kValidationRule = 3317;  // another constraint failed
inline constexpr int kConversion = 3421;  // value does not fit the field
inline constexpr int kTypeMismatch = 3464;
inline constexpr int kIndexNotFound = 3800;  // no index of that name
}  // namespace errnum

class Error : public corvane::Error {
public:
    using corvane::Error::Error;
};

// A position in a recordset, valid for the recordset that gave it.
using Bookmark = std::int64_t;

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Long;
    int size = 0;  // text length
    bool required = false;
};

struct IndexInfo {
    std::string name;  // the name the schema gives (per table)
    std::vector<std::string> fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<IndexInfo> indexes;
};

class Recordset;

// A value slot of the current row, for `rs["PlayerID"] = 5` and
// `rs["PlayerID"].toLong()`.
class FieldRef {
public:
    FieldRef(Recordset& rs, int ordinal) : rs_(rs), ordinal_(ordinal) {}
    Variant value() const;
    operator Variant() const { return value(); }
    FieldRef& operator=(const Variant& v);
    std::int32_t toLong() const { return value().toLong(); }
    double toDouble() const { return value().toDouble(); }
    bool toBool() const { return value().toBool(); }
    std::string toText() const { return value().toText(); }
    bool isNull() const { return value().isNull(); }

private:
    Recordset& rs_;
    int ordinal_;
};

class Recordset : public corvane::Object {
public:
    ~Recordset() override = default;

    virtual int type() const = 0;  // RecordsetTypeEnum actually opened
    virtual bool isOpen() const = 0;
    virtual void Close() = 0;

    virtual bool IsEOF() const = 0;
    virtual bool IsBOF() const = 0;
    virtual bool NoMatch() const = 0;
    // Rows of the recordset (table: rows of the table; others: rows fetched
    // so far, all after MoveLast).
    virtual std::int64_t RecordCount() = 0;

    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;

    // Table-type only: choose the index by its schema name, then Seek with
    // "=", ">=", "<=", ">" or "<" and one key value per index field (fewer
    // values match a prefix of a composite index).
    virtual void setIndex(std::string_view name) = 0;
    virtual std::string index() const = 0;
    virtual void Seek(std::string_view comparison, const std::vector<Variant>& keys) = 0;
    // The same with the key values in an array, without allocating.
    virtual void SeekKeys(std::string_view comparison, const Variant* keys, std::size_t count) {
        Seek(comparison, std::vector<Variant>(keys, keys + count));
    }

    virtual int fieldCount() const = 0;
    virtual const std::string& fieldName(int ordinal) const = 0;
    // Ordinal of a field by name ignoring case; -1 when there is none.
    virtual int fieldOrdinal(std::string_view name) const = 0;
    // Value in the current row (or in the edit buffer during AddNew/Edit).
    virtual Variant getValue(int ordinal) const = 0;
    // getValue(ordinal).toLongOrZero(): a cursor may answer a whole number
    // without making a Variant of it (the game's lines add to hundreds of
    // counters a game).
    virtual std::int32_t getLongOrZero(int ordinal) const { return getValue(ordinal).toLongOrZero(); }
    // The values of fields first to first + count - 1, as getValue gives
    // them: a query's cursor reads them in one pass over its row.
    virtual void getValues(int first, int count, Variant* out) const {
        for (int k = 0; k < count; ++k) out[k] = getValue(first + k);
    }
    virtual void setValue(int ordinal, const Variant& v) = 0;
    // Sets a field of the row in edit, not set yet, to its stored value
    // where the cursor knows that a set of the value read would keep it as
    // it is; false, and nothing set, where it does not (a writer that pads
    // its rows to one set of columns sets a few dozen a row).
    virtual bool keepStored(int ordinal) {
        (void)ordinal;
        return false;
    }

    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;

    virtual Bookmark bookmark() const = 0;
    virtual void setBookmark(Bookmark b) = 0;
    // The row last added or changed through this recordset.
    virtual Bookmark LastModified() const = 0;

    // Convenience over the ordinal interface; unknown names raise error 3265.
    int ordinalOf(std::string_view name) const;
    FieldRef operator[](std::string_view name) { return FieldRef(*this, ordinalOf(name)); }
    FieldRef operator[](int ordinal) { return FieldRef(*this, ordinal); }
    Variant get(std::string_view name) const { return getValue(ordinalOf(name)); }
    void set(std::string_view name, const Variant& v) { setValue(ordinalOf(name), v); }
    void Seek(std::string_view comparison, const Variant& key) { SeekKeys(comparison, &key, 1); }
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// A stored (parameter) query of a database file.
class QueryDef : public corvane::Object {
public:
    virtual const std::string& name() const = 0;
    virtual const std::string& sql() const = 0;
    virtual void setParameter(std::string_view name, const Variant& v) = 0;
    virtual RecordsetPtr OpenRecordset(int type = dbOpenDynaset, int options = 0) = 0;
    // Runs an action query.
    virtual void Execute() { throw Error(errnum::kNotSupported, "Operation is not supported for this type of object."); }
    virtual bool isOpen() const = 0;
    virtual void Close() = 0;
};

// The rows of one table written since a moment, as a Database tells them.
class RowWatch {
public:
    virtual ~RowWatch() = default;
    struct Changes {
        // Any row may have changed (a rollback, a schema change, another
        // connection's commit, a closed database, too many rows to list).
        bool all = false;
        std::vector<std::int64_t> rows;  // by rowid, in the order written
    };
    // What changed since the last take, or since the watch was made.
    virtual Changes take() = 0;
};

class Database : public corvane::Object {
public:
    ~Database() override = default;

    virtual const std::string& Name() const = 0;  // full path of the file
    virtual bool isOpen() const = 0;
    virtual void Close() = 0;

    // `source` is a table name (any type) or an SQL statement (not table type).
    // The forward-only option forces the forward-only type. `params` bind the
    // statement's ? placeholders in order.
    virtual RecordsetPtr OpenRecordset(std::string_view source, int type = dbOpenDynaset, int options = 0,
                                       const std::vector<Variant>& params = {}) = 0;
    virtual void Execute(std::string_view sql, const std::vector<Variant>& params = {}) = 0;
    // Adds rows to a table at once: `values` holds a value for each of
    // `columns`, row after row (Empty: the column's default), converted as
    // a recordset's AddNew and Update convert them. The last row's rowid.
    virtual std::int64_t insertRows(std::string_view table, const std::vector<std::string>& columns,
                                    const std::vector<Variant>& values);
    // How a many-row write inside a transaction is undone: by a savepoint
    // of its own (all its rows or none), or with the transaction alone,
    // whose rollback a failure then leaves to the caller. A savepoint keeps
    // a copy of every page the rows touch until it ends.
    enum class Undo { ByItself, WithTransaction };
    // Sets columns of rows named by their rowid: `values` holds, row after
    // row, the rowid and a value for each of `columns`, converted as a
    // recordset's Edit and Update convert them, and written in turn. All the
    // rows or none (outside a transaction always); the number of rows found
    // and written.
    virtual std::int64_t updateRows(std::string_view table, const std::vector<std::string>& columns,
                                    const std::vector<Variant>& values, Undo undo = Undo::ByItself);
    // Appends every row of `fromTable` in `from`, in rowid order, to `table`:
    // `columns` of each row, then the `extra` columns' values. Columns alike
    // in both tables (type and size) go across as the source stores them,
    // without a value made of each. The number of rows appended.
    virtual std::int64_t appendRowsFrom(std::string_view table, Database& from, std::string_view fromTable,
                                        const std::vector<std::string>& columns,
                                        const std::vector<std::pair<std::string, Variant>>& extra);
    // Copies rows of a table to new rows of it: for each of `values` in
    // turn, the rows `from` names in their order, `column` set to the
    // value. The k-th copy (from 0) takes rowid firstRowid + k, which must
    // be past the table's rows; a rowid of `from` without a row leaves its
    // copies' rowids unused. `copied`, when given, hears the number of
    // copies made after each. The number of rows written.
    virtual std::int64_t copyRows(std::string_view table, const std::vector<std::int64_t>& from,
                                  std::string_view column, const std::vector<Variant>& values,
                                  std::int64_t firstRowid,
                                  const std::function<void(std::size_t)>& copied = {});
    virtual std::int64_t RecordsAffected() const = 0;

    // Nested calls are savepoints; Rollback undoes recordset writes and
    // executed statements alike.
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual int transactionDepth() const = 0;
    // Heard each time the outermost transaction has ended, kept or undone,
    // once nothing of it is open any more (what waited for the write's end).
    void setTransactionEndListener(std::function<void()> listener) { transactionEndListener_ = std::move(listener); }

    // A number that moves whenever a row of the table may have changed (a
    // write through this connection, by a recordset or executed SQL, a
    // rollback, a schema change, another connection's commit): what was read
    // from the table is still what it holds while the number stays. A
    // database that cannot tell moves it on every call.
    virtual std::uint64_t tableVersion(std::string_view table);
    // Tells which rows of the table may have changed in some of its columns,
    // for a caller that keeps those columns by row: updates of only other
    // columns are left out. A column the table does not have raises 3265.
    virtual std::shared_ptr<RowWatch> watchRows(std::string_view table, const std::vector<std::string>& columns);

    virtual std::vector<std::string> tableNames() = 0;
    virtual bool tableExists(std::string_view name) = 0;
    virtual TableDef tableDef(std::string_view name) = 0;
    virtual void refreshTableDefs() = 0;

    virtual std::shared_ptr<QueryDef> queryDef(std::string_view name) = 0;

protected:
    void outermostTransactionEnded() {
        if (transactionEndListener_) transactionEndListener_();
    }

private:
    std::function<void()> transactionEndListener_;
};

using DatabasePtr = std::shared_ptr<Database>;

// One multi-row change: begun on construction (a savepoint inside another
// transaction), kept by commit(), rolled back when left without it (also
// when an error leaves the scope).
class Transaction {
public:
    explicit Transaction(Database& db) : db_(&db) { db_->BeginTrans(); }
    // Keeps the database alive for as long as the transaction may undo.
    explicit Transaction(DatabasePtr db) : keep_(std::move(db)), db_(keep_.get()) { db_->BeginTrans(); }
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        db_->CommitTrans();
        done_ = true;
    }
    // Undoes what is not committed; also before a fatal path closes the
    // database. A closed or broken connection has nothing left to undo.
    void rollback() noexcept {
        if (done_) return;
        done_ = true;
        try {
            if (db_->isOpen()) db_->Rollback();
        } catch (...) {
            // The error that left the scope is the one reported.
        }
    }

private:
    DatabasePtr keep_;
    Database* db_;
    bool done_ = false;
};

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
    // With readOnly: a shipped file that nothing writes while it is open (no
    // locks taken, no change checks).
    bool unchanging = false;
    // A file that comes from outside (download, template, online league):
    // opened defensively and its schema checked before use.
    bool outside = false;
    // SQLite's defensive mode: no setting (writable_schema and the like) lets
    // a statement damage the file.
    bool defensive = false;
    // Tables the schema check requires (besides `Version`).
    std::vector<std::string> requiredTables;
    // With outside: the file carries the `Version` table of the program's
    // files (a park file has none).
    bool versioned = true;
    // Connect string as the callers write it ("MS Access;PWD=...").
    std::string connect;
};

// The shared database password of the program's files, a setting of the layer.
const std::string& databasePassword();
void setDatabasePassword(std::string pwd);
// The connect string of the program's own files: "MS Access;PWD=" and the password.
std::string sharedConnect();

// Opens a database file; a missing, corrupt or foreign file raises a dao::Error
// with a clear description and the file is never written to.
DatabasePtr openDatabase(const std::string& path, const OpenOptions& opt = {});
// Creates an empty database file (error 3204-like when it exists).
DatabasePtr createDatabase(const std::string& path);
// Compacts `src` into `dst` (VACUUM INTO a temporary file, then rename);
// `dst` must not exist. No temporary file is left behind, also on failure.
void compactDatabase(const std::string& src, const std::string& dst);

// For the template builder, after it created a schema: checks that every
// column has a type of the conventions and every text column ignores case;
// raises errnum::kSchemaRefused listing what does not. (The rounding and
// flag rules need nothing in the file: the layer applies them itself.)
void applyJetRules(Database& db);

namespace detail {
class Conn;
}

// Statements from outside the program (a patch file) on a database: while one
// of these lives, SQLite refuses, as it compiles them, statements that would
// reach past the file's rows: PRAGMA, ATTACH, DETACH and writes to the schema
// table, whatever comments or spacing come before them. With a limit, a
// statement still running when the limit has passed since the start is
// interrupted (an endless recursive query of a hostile file).
class ConfinedStatements {
public:
    explicit ConfinedStatements(Database& db, std::chrono::milliseconds limit = std::chrono::milliseconds(0));
    ~ConfinedStatements();
    ConfinedStatements(const ConfinedStatements&) = delete;
    ConfinedStatements& operator=(const ConfinedStatements&) = delete;
    // A statement was refused so far.
    bool refused() const;

private:
    struct Watchdog;
    std::shared_ptr<detail::Conn> conn_;
    std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace dao
