// Helpers shared by the daily cycle's sources (private to the library).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "season/daily/key_chunks.h"

namespace corvane::season::detail {

// Closes the recordset when the holder leaves, also on an error.
using Rs = corvane::core::ScopedClose;

// Forward-only, read-only query of the association (params: the values of
// its ? parameters, here and below).
std::shared_ptr<dao::Recordset> query(std::string_view sql, const std::vector<corvane::Variant>& params = {});
// An updatable dynaset of the association.
std::shared_ptr<dao::Recordset> dynaset(std::string_view sql, const std::vector<corvane::Variant>& params = {});
// The first column of the first row; Empty when there is no row.
corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params = {});
// A value read as text and then as a number: Null, Empty and "" give 0.
std::int32_t wholeOrZero(const corvane::Variant& v);
double realOrZero(const corvane::Variant& v);
void execute(std::string_view sql, const std::vector<corvane::Variant>& params = {});
// The open association database; none open raises the object error.
dao::Database& assocDb();
// World item as a whole number or flag.
std::int32_t worldLong(int index);
// SQL's order of two stored values without a collation: NULL compares with
// nothing (nullopt), numbers come before text and text before blobs, text
// by its bytes. Negative, 0 or positive.
std::optional<int> sqlCompare(const corvane::Variant& a, const corvane::Variant& b);
inline bool sqlEquals(const corvane::Variant& v, double x) { return sqlCompare(v, corvane::Variant(x)) == 0; }
inline bool sqlDiffers(const corvane::Variant& v, double x) {
    const auto c = sqlCompare(v, corvane::Variant(x));
    return c && *c != 0;
}
inline bool sqlLess(const corvane::Variant& a, const corvane::Variant& b) {
    const auto c = sqlCompare(a, b);
    return c && *c < 0;
}

// Some columns of a table's rows, kept in the association's cache by rowid
// between passes and read again by row where a write touched those columns:
// a pass that asks many times a day would otherwise read the table each time.
template <class Row>
struct KeptTableRows : corvane::Object {
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
    std::map<std::int64_t, Row> rows;
};

// `select` reads the rowid first and then the watched columns, without a
// WHERE; `where` is the condition of the rows kept; `read` makes a Row of a
// recordset's row.
template <class Row, class Read>
const std::map<std::int64_t, Row>& keptTableRows(std::string_view key, std::string_view table,
                                                 const std::vector<std::string>& columns, const std::string& select,
                                                 const std::string& where, Read read) {
    dao::Database& db = assocDb();
    auto kept = corvane::core::cachedObject<KeptTableRows<Row>>(modGlobals::assocCache(), key);
    dao::RowWatch::Changes changed;
    if (kept->db != &db || !kept->watch) {
        kept->db = &db;
        kept->watch = db.watchRows(table, columns);
        changed.all = true;
    } else {
        changed = kept->watch->take();
    }
    auto readAll = [&](const std::string& sql, const std::vector<corvane::Variant>& params) {
        Rs rs(query(sql, params));
        for (; !rs->IsEOF(); rs->MoveNext()) kept->rows[rs->getValue(0).toInt64()] = read(*rs);
    };
    if (changed.all) {
        kept->rows.clear();
        readAll(select + (where.empty() ? "" : " WHERE (" + where + ")"), {});
    } else if (!changed.rows.empty()) {
        for (const std::int64_t id : changed.rows) kept->rows.erase(id);
        const std::string byRow = select + " WHERE " + (where.empty() ? "" : "(" + where + ") AND ") + "rowid IN ";
        forEachKeyChunk(changed.rows, [&](const std::string& placeholders, const std::vector<corvane::Variant>& keys) {
            readAll(byRow + placeholders, keys);
        });
    }
    return kept->rows;
}

}  // namespace corvane::season::detail

namespace corvane::season::detail {

// Persistent recordset no. n moved to the row of the key; nothing matched
// raises the no-current-record error on the next read. True when found.
bool seek(int recordsetNumber, std::int32_t key);
dao::Recordset& persistent(int recordsetNumber);
// A service that must be present is missing: an error naming it.
[[noreturn]] void missingService(const char* name);

}  // namespace corvane::season::detail
