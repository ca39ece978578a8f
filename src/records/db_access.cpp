/*
 * Thin helpers over the association's recordsets: they seek by key, insist on a current row, pass
 * queries on and read nullable text columns.
 */
#include "records/db_access.h"

#include "core/assoc_data.h"
#include "platform/dao/dao.h"

namespace corvane::records::db {

dao::Recordset& persistent(int n) { return core::requirePersistentRecordset(n); }

bool seekEqual(dao::Recordset& rs, const corvane::Variant& key) {
    rs.Seek("=", key);
    // A miss is reported through NoMatch, so callers must test the result before they read a
    // field.
    return !rs.NoMatch();
}

void requireRow(const dao::Recordset& rs) {
    if (rs.IsEOF() || rs.IsBOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
}

std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options,
                                     const std::vector<corvane::Variant>& params) {
    return core::openAssocRecordset(sql, type, options, params);
}

std::string textOrEmpty(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

}  // namespace corvane::records::db
