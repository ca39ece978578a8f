// The work database: one private scratch database per run in the home folder,
// and the temporary tables that CWorkTableWrapper objects own inside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::core {

class CGUIDGen {
public:
    // A new random GUID in its 38-character registry form
    // ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case) with every
    // character of `remove` taken out.
    static std::string CreateGUID(std::string_view remove);
};

// One temporary table of the work database, dropped when the wrapper ends.
// Declare the columns, create the table, add rows; indexes are created at
// the first selection so that bulk inserts do not maintain them.
class CWorkTableWrapper {
public:
    CWorkTableWrapper() = default;
    CWorkTableWrapper(const CWorkTableWrapper&) = delete;
    CWorkTableWrapper& operator=(const CWorkTableWrapper&) = delete;
    ~CWorkTableWrapper();

    // `type` is a Jet type text ("long", "double", "TEXT(50)").
    void addColumn(const std::string& name, const std::string& type, bool indexed);
    void createTable();
    // One value per declared column, in declaration order.
    void addRow(const std::vector<corvane::Variant>& values);
    // `condition` is SQL text written by the caller; `params` bind its ?
    // placeholders. The table recordset stays open for further rows.
    std::shared_ptr<dao::Recordset> selectRows(const std::string& orderColumn, const std::string& direction,
                                               const std::string& condition,
                                               const std::vector<corvane::Variant>& params = {});
    // Column and direction alternately; the read-only, forward-only result
    // replaces the table recordset, so no rows are added after it.
    std::shared_ptr<dao::Recordset> selectOrdered(const std::vector<std::string>& orderPairs);

    int RowCount() const { return rowCount_; }
    void deleteAllRows();
    // Removes the rows whose column equals the value (callers use a unique key).
    void deleteWhere(const std::string& column, const corvane::Variant& value);
    bool rowExists(const std::string& column, const corvane::Variant& value);
    const std::string& TableName() const { return tableName_; }

private:
    struct Column {
        std::string name;
        std::string type;
        bool indexed = false;
    };

    std::string uniqueTableName(dao::Database& db);
    void createIndexes();
    void closeRecordset();
    std::shared_ptr<dao::Recordset> openTable();
    // The where-part for a column and a value, with the value bound in `params`.
    std::string conditionFor(const std::string& column, const corvane::Variant& value,
                             std::vector<corvane::Variant>& params) const;

    std::vector<Column> columns_;
    std::string tableName_;
    std::shared_ptr<dao::Database> db_;  // the work database the table lives in
    std::shared_ptr<dao::Recordset> current_;
    bool indexesCreated_ = false;
    int rowCount_ = 0;
};

}  // namespace corvane::core

namespace corvane::core {

// Builds the work database unless one is open; true when one is open
// afterwards. A failure is fatal (assertionFailed).
bool buildWorkDatabase();
// Closes the open work database (its file stays until the shutdown clean-up)
// and builds a new one.
bool rebuildWorkDatabase();
// Closes the work database and releases its lock; the file stays.
void closeWorkDatabase();
// Shutdown clean-up: deletes the work database files of `folder` that no
// running program uses. Every error is ignored.
void deleteStaleWorkDatabases(const std::string& folder);

// The almanac build's own copy of its template in the home folder: this
// prefix, then a GUID.
inline constexpr const char* kAlmanacWorkPrefix = "atemp_";
// Deletes every almanac work copy of `folder` (with what SQLite put beside
// it). Every error is ignored.
void deleteAlmanacWorkFiles(const std::string& folder);

}  // namespace corvane::core
