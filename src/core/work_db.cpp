/*
 * Manages the temporary database a running program keeps next to a lock file, and the scratch
 * tables inside it. buildWorkDatabase puts both into the session, and createTable takes the
 * database from there, so it has to run first. A table wrapper is given its columns, then makes
 * the table, then takes rows and answers queries; its destructor drops the table. The lock file
 * tells deleteStaleWorkDatabases whether a database is in use or was left behind.
 */
#include "core/work_db.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/expack_extension.h"
#include "core/bad_copy.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/text.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "platform/os/file_lock.h"
#include "platform/os/files.h"

namespace fs = std::filesystem;

namespace corvane::core {

namespace {

constexpr std::string_view kWorkDbExtension = ".tm~";
constexpr std::string_view kLockExtension = ".ldb";
constexpr std::string_view kGuidPunctuation = "{}-";
constexpr int kTableNameRandomMax = 10000000;

// getrandom may be interrupted by a signal or deliver fewer bytes than asked, so the loop carries
// on at out + done: a first call giving 10 of 16 bytes leaves 6 for the next.
void fillRandom(std::uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::getrandom(out + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw corvane::Error(corvane::err::kInvalidProcedureCall, "No random source for a GUID");
        }
        done += static_cast<size_t>(got);
    }
}


// The millisecond tick counter as the table names use it: read as a signed
// 32-bit number, then made positive.
std::int64_t tickCountPart() {
    auto ticks = static_cast<std::int32_t>(corvane::os::tickCount());
    // Widened to 64 bits before llabs because the lowest 32-bit number has no positive
    // counterpart: 2147483648 ticks read as -2147483648 and come out as 2147483648, while
    // 4294967295 reads as -1 and gives 1.
    return std::llabs(static_cast<std::int64_t>(ticks));
}

// Removes a database file with its journal companions.
void removeDatabaseFiles(const fs::path& file) {
    os::deleteFile(file);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) os::deleteFile(fs::path(file.string() + suffix));
}

}  // namespace

// The lock file of an open work database, held for as long as it is open.
class CWorkDbLock {
public:
    explicit CWorkDbLock(os::FileLock lock) : lock_(std::move(lock)) {}

private:
    os::FileLock lock_;
};

// ---------------------------------------------------------------- CGUIDGen

std::string CGUIDGen::CreateGUID(std::string_view remove) {
    std::array<std::uint8_t, 16> b{};
    fillRandom(b.data(), b.size());
    // Only the top bits are replaced and the rest stay random: 0xAB in byte 6 becomes 0x4B, and
    // 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[b[i] >> 4];
        text += kHex[b[i] & 0x0F];
    }
    text += '}';
    // Each listed character is taken out wherever it occurs: with "{}-" the 38 characters shrink
    // to the 32 hex digits.
    for (char c : remove) text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// ------------------------------------------------------- CWorkTableWrapper

CWorkTableWrapper::~CWorkTableWrapper() {
    if (tableName_.empty()) return;
    closeRecordset();
    try {
        // closeWorkDatabase may have closed the database while this wrapper still held it, hence
        // the isOpen test. No exception may leave a destructor, so a failed drop is swallowed.
        if (db_ && db_->isOpen()) db_->Execute("DROP TABLE " + tableName_);
    } catch (...) {
        // The table goes with the work database file in any case.
    }
}

void CWorkTableWrapper::addColumn(const std::string& name, const std::string& type, bool indexed) {
    // A column added once the table is made would be in no row.
    CORVANE_ASSERT(tableName_.empty(), "column " + name + " added to the made table " + tableName_);
    columns_.push_back({name, type, indexed});
}

std::string CWorkTableWrapper::uniqueTableName(dao::Database& db) {
    std::vector<std::string> existing;
    for (auto& name : db.tableNames()) existing.push_back(corvane::lowerAscii(name));
    for (;;) {
        std::int32_t draw = randomSource().randomInt(1, kTableNameRandomMax);
        std::string name = corvane::lowerAscii("tmp" + std::to_string(tickCountPart()) + "_" + std::to_string(draw));
        if (std::find(existing.begin(), existing.end(), name) == existing.end()) return name;
    }
}

std::shared_ptr<dao::Recordset> CWorkTableWrapper::openTable() {
    CORVANE_ASSERT(db_ && !tableName_.empty(), "a work table opened before it was made");
    return db_->OpenRecordset(tableName_, dao::dbOpenTable, 0);
}

// Makes the table in the session's work database and opens it for addRow. Columns A of type LONG
// and B of type TEXT give the list "A LONG,B TEXT". db_ stays on this database for the wrapper's
// later calls, even when the session changes to another.
void CWorkTableWrapper::createTable() {
    std::string columnList;
    for (const auto& c : columns_) {
        if (!columnList.empty()) columnList += ',';
        columnList += c.name + " " + c.type;
    }
    try {
        db_ = core::session().workDb;
        if (!db_) throw dao::Error(dao::errnum::kNoDatabase, "The work database is not open.");
        for (;;) {
            tableName_ = uniqueTableName(*db_);
            try {
                db_->Execute("CREATE TABLE " + tableName_ + "(" + columnList + ")");
            } catch (const dao::Error& e) {
                // The name was free when the tables were listed but may be taken by now. Only this
                // error draws a new name; others go to the handlers below.
                if (e.number() == dao::errnum::kTableExists) continue;
                throw;
            }
            current_ = openTable();
            return;
        }
    } catch (const corvane::Error& e) {
        assertionFailed(e.description());
    } catch (const std::exception& e) {
        assertionFailed(e.what());
    }
}

void CWorkTableWrapper::addRow(const std::vector<corvane::Variant>& values) {
    if (!current_) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    CORVANE_ASSERT(values.size() <= columns_.size(), std::to_string(values.size()) + " values for a row of " +
                                                          std::to_string(columns_.size()) + " columns");
    current_->AddNew();
    ++rowCount_;
    // Values go by position, in the order of the addColumn calls; a shorter row sets only its
    // leading columns.
    for (size_t i = 0; i < values.size(); ++i) current_->setValue(static_cast<int>(i), values[i]);
    current_->Update();
}

void CWorkTableWrapper::closeRecordset() {
    if (!current_) return;
    try {
        current_->Close();
    } catch (...) {
        // A recordset that cannot close is dropped all the same.
    }
    current_.reset();
}

// Gets the table ready for a query. The indexes are built once, at the first select, so rows added
// before that go in without index upkeep. Since current_ is closed and replaced here, a recordset
// handed out by selectOrdered does not survive the next select.
void CWorkTableWrapper::createIndexes() {
    closeRecordset();
    if (!indexesCreated_) {
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i].indexed) continue;
            // Numbered by column position, not by a running count: with the first and third
            // columns indexed, the names are I1 and I3.
            db_->Execute("CREATE INDEX I" + std::to_string(i + 1) + " ON " + tableName_ + "(" +
                         columns_[i].name + ")");
        }
    }
    indexesCreated_ = true;
    current_ = openTable();
}

// The result is a recordset of its own, so current_ remains the open table that addRow writes to.
// The order and condition become statement text as given, and params fill the question marks in
// the condition.
std::shared_ptr<dao::Recordset> CWorkTableWrapper::selectRows(const std::string& orderColumn,
                                                              const std::string& direction,
                                                              const std::string& condition,
                                                              const std::vector<corvane::Variant>& params) {
    createIndexes();
    std::string where = condition.empty() ? std::string() : " WHERE " + condition;
    std::string sql = "SELECT * FROM " + tableName_ + where;
    if (!orderColumn.empty()) sql += " ORDER BY " + orderColumn + " " + direction;
    return db_->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbReadOnly, params);
}

// Takes columns and directions in turn: "A", "DESC", "B" sorts by A DESC, then by B with no
// direction given. The result also becomes current_, read-only and forward-only, so it allows one
// pass and addRow cannot use it.
std::shared_ptr<dao::Recordset> CWorkTableWrapper::selectOrdered(const std::vector<std::string>& orderPairs) {
    createIndexes();
    std::string order = " ORDER BY ";
    for (size_t i = 0; i < orderPairs.size(); i += 2) {
        order += orderPairs[i] + " " + (i + 1 < orderPairs.size() ? orderPairs[i + 1] : std::string()) + ",";
    }
    order.pop_back();
    closeRecordset();
    current_ = db_->OpenRecordset("SELECT * FROM " + tableName_ + order, dao::dbOpenDynaset,
                                  dao::dbReadOnly | dao::dbForwardOnly);
    return current_;
}

std::string CWorkTableWrapper::conditionFor(const std::string& column, const corvane::Variant& value,
                                            std::vector<corvane::Variant>& params) const {
    // Texts and numbers only; any other value leaves the statement without a
    // condition, and the database refuses it.
    if (!value.isText() && !value.isNumeric()) return {};
    params.push_back(value);
    return column + " = ?";
}

bool CWorkTableWrapper::rowExists(const std::string& column, const corvane::Variant& value) {
    std::vector<corvane::Variant> params;
    std::string condition = conditionFor(column, value, params);
    auto rs = db_->OpenRecordset("SELECT * FROM " + tableName_ + " WHERE " + condition, dao::dbOpenDynaset, 0,
                                 params);
    bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

void CWorkTableWrapper::deleteWhere(const std::string& column, const corvane::Variant& value) {
    if (!rowExists(column, value)) return;
    std::vector<corvane::Variant> params;
    std::string condition = conditionFor(column, value, params);
    db_->Execute("DELETE FROM " + tableName_ + " WHERE " + condition, params);
    --rowCount_;
}

void CWorkTableWrapper::deleteAllRows() {
    rowCount_ = 0;
    db_->Execute("DELETE FROM " + tableName_);
}

}  // namespace corvane::core

// ---------------------------------------------------------- work database

namespace corvane::core {

using corvane::core::CGUIDGen;
using corvane::core::CWorkDbLock;

// Does nothing when the session already has a database. session().workDb is set only after the
// registered extensions have received the database, so a failure on the way leaves it empty. The
// handlers return no value and so depend on assertionFailed not returning.
bool buildWorkDatabase() {
    if (corvane::core::session().workDb) return true;
    try {
        std::string guid = CGUIDGen::CreateGUID(corvane::core::kGuidPunctuation);
        fs::path path =
            fs::path(corvane::core::process().homeFolder) / (guid + std::string(corvane::core::kWorkDbExtension));
        corvane::core::session().workDbPath = path.string();
        fs::path lockPath = path;
        lockPath.replace_extension(corvane::core::kLockExtension);
        // The lock comes before the database file, because a database without a lock file counts
        // as stale and another program's sweep would delete it. A GUID of ABC gives the pair
        // ABC.tm~ and ABC.ldb.
        auto fileLock = corvane::os::FileLock::tryAcquire(lockPath);
        if (!fileLock) throw dao::Error(dao::errnum::kGeneric, "The file " + lockPath.string() + " is in use");
        auto lock = std::make_shared<CWorkDbLock>(std::move(*fileLock));
        std::shared_ptr<dao::Database> db = dao::createDatabase(corvane::core::session().workDbPath);
        for (const auto& extension : corvane::core::addInExtensions().registeredExtensions) {
            if (!extension) continue;
            if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
            std::string name = db->Name();
            extension->setWorkDatabase(db, name);
        }
        if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
        corvane::core::session().workDb = std::move(db);
        corvane::core::session().workDbLock = std::move(lock);
        return true;
    } catch (const corvane::Error& e) {
        assertionFailed("Unable to build work database: " + e.description());
    } catch (const std::exception& e) {
        assertionFailed(std::string("Unable to build work database: ") + e.what());
    }
}

void closeWorkDatabase() {
    auto& gl = corvane::core::session();
    if (gl.workDb) {
        // The database closes before the lock is let go; the other way round, a sweep could delete
        // files still in use.
        gl.workDb->Close();
        gl.workDb.reset();
    }
    gl.workDbLock.reset();
}

// The new database has a new name and none of the old tables. Wrappers made earlier still hold the
// closed one.
bool rebuildWorkDatabase() {
    closeWorkDatabase();
    return buildWorkDatabase();
}

void deleteStaleWorkDatabases(const std::string& folder) {
    std::vector<std::string> names;
    try {
        names = corvane::os::listFiles(folder, "*" + std::string(corvane::core::kWorkDbExtension));
    } catch (...) {
        return;
    }
    for (const auto& name : names) {
        try {
            fs::path file = fs::path(folder) / name;
            fs::path lock = file;
            lock.replace_extension(corvane::core::kLockExtension);
            // buildWorkDatabase takes the lock first, so a missing lock file means no holder. One
            // that exists but is not locked was left by a program that has ended.
            if (!corvane::os::exists(lock)) {
                corvane::core::removeDatabaseFiles(file);
            } else if (!corvane::os::isFileLocked(lock)) {
                corvane::core::removeDatabaseFiles(file);
                // The lock file goes last: if removing the database files throws, it is still
                // there and the next sweep applies the same test.
                corvane::os::deleteFile(lock);
            }
        } catch (...) {
            // Left for the next shutdown.
        }
    }
}

void deleteAlmanacWorkFiles(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removed;
        // rfind from position 0 matches only at the start of the name. A failed removal has its
        // own error code, so it does not end the loop, whereas an error in reading the folder
        // does.
        if (it->path().filename().string().rfind(kAlmanacWorkPrefix, 0) == 0) fs::remove(it->path(), removed);
    }
}

}  // namespace corvane::core
