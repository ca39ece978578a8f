// Small helpers over the association's recordsets shared by the records
// sources (private to the records library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/variant.h"

namespace corvane::records::db {

// Persistent recordset no. n; raises the database's error when no
// association is open.
dao::Recordset& persistent(int n);

// Seeks "=" on the recordset's current index; false when nothing matched.
bool seekEqual(dao::Recordset& rs, const corvane::Variant& key);

// Raises the no-current-record error unless the recordset stands on a row.
void requireRow(const dao::Recordset& rs);

// Opens a query through the association's query procedure (params: the
// values of its ? parameters).
std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options = 0,
                                     const std::vector<corvane::Variant>& params = {});

// A text column that may be Null: Null reads as the empty text.
std::string textOrEmpty(const corvane::Variant& v);

using corvane::core::ScopedClose;

}  // namespace corvane::records::db
