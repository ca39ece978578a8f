// Private to the team load, the rotation, the usage hints and the locked
// roles: the shared recordsets they read and small reading helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "sim/model/injury.h"

namespace corvane::sim::loadsupport {

// Persistent recordset no. n; the database's error when it is not open.
inline dao::Recordset& persistent(int n) { return modGlobals::requirePersistentRecordset(n); }

// Runs an action statement on the association.
inline void execute(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
    const auto& db = modGlobals::g().assocDb;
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
    const auto model = modGlobals::injuryModel();
    if (!model) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury model is not loaded.");
    return *model;
}

// A read-only, forward-only query on the association, closed when it goes
// out of scope (also on an error).
class QueryRows {
public:
    explicit QueryRows(const std::string& sql, const std::vector<corvane::Variant>& params = {})
        : rs_(modGlobals::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params)) {}
    dao::Recordset* operator->() const { return rs_.operator->(); }
    bool empty() const { return rs_->IsEOF(); }
    void close() { rs_.close(); }

private:
    corvane::core::ScopedClose rs_;
};

}  // namespace corvane::sim::loadsupport
