// Small helpers over the association's recordsets shared by the statistics
// sources (private to this library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/variant.h"

namespace corvane::stats::db {

// Opens a query through the association's query procedure (params: the
// values of its ? parameters).
std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options = 0,
                                     const std::vector<corvane::Variant>& params = {});

// A sum or count as a whole number: Null (a sum over no rows) and Empty read 0.
std::int32_t wholeOrZero(const corvane::Variant& v);

// The first column of the first row of a read-only query; Empty when none.
corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params = {});

using corvane::core::ScopedClose;

// Association states 10, 11, 12 and 99: the post-season.
bool isPostseason();

}  // namespace corvane::stats::db
