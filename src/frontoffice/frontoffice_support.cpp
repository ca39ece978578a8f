/*
 * Implements the front office's shared helpers for reading the date and stored values and for
 * building SQL text.
 */
#include "frontoffice/frontoffice_support.h"

#include <cmath>

#include "core/lifecycle_hooks.h"

namespace corvane::frontoffice {

// The date hook may be unset, so it is tested before the call.
std::string todayIso() {
    const auto& today = core::lifecycleHooks().getCurrentDate;
    return today ? today().toIso() : std::string();
}

double storedReal(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::nan("") : v.toDouble(); }

// No ids give an empty string, not a placeholder.
std::string idList(const std::vector<std::int64_t>& ids) {
    std::string list;
    for (const std::int64_t id : ids) {
        if (!list.empty()) list += ',';
        list += std::to_string(id);
    }
    return list;
}

// Names are joined unquoted, and at least one column is needed for valid SQL.
std::string selectOf(const std::vector<std::string>& columns, const std::string& table) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    return sql + " FROM " + table;
}

}  // namespace corvane::frontoffice
