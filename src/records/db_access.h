// Small helpers over the association's recordsets shared by the records
// sources (private to the records library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::records::db {

// Persistent recordsets read here besides those core names.
inline constexpr int kRsScouts = 4;
inline constexpr int kRsTeamPlayer = 6;

// Persistent recordset no. n; raises the database's error when no
// association is open.
dao::Recordset& persistent(int n);

// Seeks "=" on the recordset's current index; false when nothing matched.
bool seekEqual(dao::Recordset& rs, const corvane::Variant& key);

// Raises the no-current-record error unless the recordset stands on a row.
void requireRow(const dao::Recordset& rs);

// Opens a query through the association's query procedure.
std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options = 0);

// A text column that may be Null: Null reads as the empty text.
std::string textOrEmpty(const corvane::Variant& v);

// Closes a recordset when its holder leaves, also on an error.
class ScopedClose {
public:
    explicit ScopedClose(std::shared_ptr<dao::Recordset> rs) : rs_(std::move(rs)) {}
    ~ScopedClose();
    ScopedClose(const ScopedClose&) = delete;
    ScopedClose& operator=(const ScopedClose&) = delete;
    dao::Recordset& operator*() const { return *rs_; }
    dao::Recordset* operator->() const { return rs_.get(); }

private:
    std::shared_ptr<dao::Recordset> rs_;
};

}  // namespace corvane::records::db
