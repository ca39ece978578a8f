/*
 * Gives the daily cycle its access to the association database and to the persistent recordsets.
 * Reads go through query, which scalar wraps for single values, while writes go through execute or
 * a dynaset. A missing database or persistent recordset raises the same object error before any
 * work is done on it.
 */
#include "season/daily_internal.h"

#include <optional>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"

namespace corvane::season::detail {

std::shared_ptr<dao::Recordset> query(std::string_view sql, const std::vector<corvane::Variant>& params) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params);
}

std::shared_ptr<dao::Recordset> dynaset(std::string_view sql, const std::vector<corvane::Variant>& params) {
    return core::openAssocRecordset(sql, dao::dbOpenDynaset, 0, params);
}

corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params) {
    Rs rs(query(sql, params));
    // The value is taken before rs goes out of scope and closes the recordset.
    return rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
}

std::int32_t wholeOrZero(const corvane::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    // Blank text is answered here and never reaches the conversion; other text goes on to toLong.
    if (v.isText() && v.textPtr()->empty()) return 0;
    return v.toLong();
}

double realOrZero(const corvane::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    if (v.isText() && v.textPtr()->empty()) return 0;
    return v.toDouble();
}

dao::Database& assocDb() {
    auto& db = core::session().assocDb;
    if (!db) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable or With block variable not set");
    return *db;
}

void execute(std::string_view sql, const std::vector<corvane::Variant>& params) { assocDb().Execute(sql, params); }

std::optional<int> sqlCompare(const corvane::Variant& a, const corvane::Variant& b) {
    using corvane::VarType;
    const auto rank = [](const corvane::Variant& v) {
        switch (v.type()) {
            case VarType::Boolean:
            case VarType::Long:
            case VarType::Double: return 1;
            case VarType::Text: return 2;
            case VarType::Bytes: return 3;
            default: return 0;  // NULL (or never read)
        }
    };
    const int ra = rank(a), rb = rank(b);
    // With a NULL on either side there is no order, so sqlEquals and sqlDiffers are both false for
    // it.
    if (ra == 0 || rb == 0) return std::nullopt;
    // Different kinds are ordered by rank alone: the number 9 against the text "10" gives -1,
    // since 1 is below 2.
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) {
        const auto* x = a.longPtr();
        const auto* y = b.longPtr();
        // Two longs are compared as integers; any other numeric pair goes through double, so 2
        // against 2.5 gives -1.
        if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
        const double p = a.toDouble(), q = b.toDouble();
        return p < q ? -1 : p > q ? 1 : 0;
    }
    if (ra == 3) return a.bytes() < b.bytes() ? -1 : b.bytes() < a.bytes() ? 1 : 0;
    const int c = a.textPtr()->compare(*b.textPtr());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::int32_t worldLong(int index) { return wholeOrZero(core::worldInfo().WorldInfoData(index)); }

}  // namespace corvane::season::detail

namespace corvane::season::detail {

dao::Recordset& persistent(int recordsetNumber) {
    auto rs = core::persistentRecordset(recordsetNumber);
    if (!rs) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable or With block variable not set");
    // The caller gets a reference without ownership, so it must not outlive the recordset.
    return *rs;
}

bool seek(int recordsetNumber, std::int32_t key) {
    auto& rs = persistent(recordsetNumber);
    // This moves the shared recordset itself, so a later seek on the same number replaces the row
    // a caller was reading.
    rs.Seek("=", corvane::Variant(key));
    return !rs.NoMatch();
}

void missingService(const char* name) {
    throw corvane::Error(corvane::err::kInvalidProcedureCall, std::string(name) + " is not available.");
}

}  // namespace corvane::season::detail
