// Helpers shared by the daily cycle's sources (private to the library).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/variant.h"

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

}  // namespace corvane::season::detail

namespace corvane::season::detail {

// Persistent recordset no. n moved to the row of the key; nothing matched
// raises the no-current-record error on the next read. True when found.
bool seek(int recordsetNumber, std::int32_t key);
dao::Recordset& persistent(int recordsetNumber);
// A service that must be present is missing: an error naming it.
[[noreturn]] void missingService(const char* name);

}  // namespace corvane::season::detail
