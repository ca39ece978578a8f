// Reading the association's values for the player window's pages: a Null
// or empty value reads as nothing, 0 or an empty text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::ui::player {

inline std::string text(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
inline std::int32_t whole(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
inline double number(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
inline std::string num(long long v) { return std::to_string(v); }

// A read-only pass over the rows of a query.
inline std::shared_ptr<dao::Recordset> query(std::string_view sql, const std::vector<corvane::Variant>& params) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
}

}  // namespace corvane::ui::player
