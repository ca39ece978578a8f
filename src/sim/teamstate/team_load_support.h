// Private to the team load, its lineups, the rotation, the usage hints and the locked
// roles: the shared recordsets they read and small reading helpers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "sim/model/injury.h"

namespace corvane::sim::loadsupport {

// Persistent recordset no. n; the database's error when it is not open.
inline dao::Recordset& persistent(int n) { return core::requirePersistentRecordset(n); }

// Runs an action statement on the association.
inline void execute(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
    const auto& db = core::session().assocDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    db->Execute(sql, params);
}

// The no-current-record error after a seek that found nothing.
inline void requireRow(const dao::Recordset& rs) {
    if (rs.NoMatch() || rs.IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
}

// Null reads as 0 or the empty text.
inline std::int32_t longOrZero(const corvane::Variant& v) { return v.isNull() ? 0 : v.toLong(); }
inline std::string textOrEmpty(const corvane::Variant& v) { return v.isNull() ? std::string() : v.toText(); }

// The current injury model; an error when the engine settings were never applied.
inline CInjury& injuries() {
    const auto model = sim::injuryModel();
    if (!model) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury model is not loaded.");
    return *model;
}

// A table recordset kept in the cache under the key, on the index.
inline std::shared_ptr<dao::Recordset> tableRecordset(corvane::core::CAssocCache& cache, const std::string& key,
                                                      const char* table, const char* index) {
    auto rows = cache.getObjectAs<dao::Recordset>(key);
    if (!rows) {
        rows = core::openAssocRecordset(table, dao::dbOpenTable, 0);
        rows->setIndex(index);
        cache.addObject(key, rows);
    }
    return rows;
}

// A read-only, forward-only query on the association, closed when it goes
// out of scope (also on an error).
class QueryRows {
public:
    explicit QueryRows(const std::string& sql, const std::vector<corvane::Variant>& params = {})
        : rs_(core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params)) {}
    dao::Recordset* operator->() const { return rs_.operator->(); }
    bool empty() const { return rs_->IsEOF(); }
    void close() { rs_.close(); }

private:
    corvane::core::ScopedClose rs_;
};

// The first column of a query that takes the rowids of some rows as one
// JSON array (its only parameter, read with json_each and joined to the
// table by rowid): one statement for the rows a watch lists, not one a row.
inline std::vector<corvane::Variant> valuesOfRows(const std::string& sql, const std::vector<std::int64_t>& rows) {
    std::vector<corvane::Variant> values;
    if (rows.empty()) return values;
    QueryRows rs(sql, {corvane::Variant(corvane::jsonNumberList(rows))});
    for (; !rs->IsEOF(); rs->MoveNext()) values.push_back(rs->getValue(0));
    return values;
}

// Row watches on a few tables of one database, for a holder that keeps rows
// read from them and drops those the rows written may have changed.
class TableWatches {
public:
    struct Watched {
        std::string_view table;
        std::vector<std::string> columns;
    };
    // The rows written in each table since the last call, in the order
    // given; none when any row may have changed (the first call, another
    // database, a watch that cannot list them): all that was kept goes.
    std::optional<std::vector<dao::RowWatch::Changes>> take(dao::Database& db, const std::vector<Watched>& tables) {
        if (db_ != &db || watches_.size() != tables.size()) {
            db_ = &db;
            watches_.clear();
            for (const Watched& t : tables) watches_.push_back(db.watchRows(t.table, t.columns));
            return std::nullopt;
        }
        std::vector<dao::RowWatch::Changes> changes;
        bool all = false;
        for (const auto& w : watches_) {
            changes.push_back(w->take());
            all = all || changes.back().all;
        }
        if (all) return std::nullopt;
        return changes;
    }

private:
    const void* db_ = nullptr;
    std::vector<std::shared_ptr<dao::RowWatch>> watches_;
};

// A club's major-league staff rows as the staff's index on TeamID walks
// them: with the starters, or its relievers and closers alone.
struct StaffRoleRow {
    corvane::Variant playerID, role, depth;
};
const std::vector<StaffRoleRow>& staffRoleRows(std::int32_t teamID, bool withStarters);

}  // namespace corvane::sim::loadsupport
