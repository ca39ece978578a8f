// The small reads every history view makes: a column's value as a number
// or text (null or empty as 0 or ""), a count, a section shown or hidden.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"

namespace corvane::ui::history {

inline std::int32_t whole(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
inline double real(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
inline std::string text(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
inline std::string num(long long n) { return std::to_string(n); }

inline std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first column of the query's first row as a number; 0 without a row.
inline long long scalar(const std::string& sql, std::vector<corvane::Variant> params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, std::move(params));
    const long long n = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    rs->Close();
    return n;
}

inline void setDisplay(dom::Document& doc, const char* id, const char* value) {
    if (auto el = doc.getElementById(id)) el->style().set("display", value);
}

}  // namespace corvane::ui::history
