// Small helpers over the association's recordsets shared by the statistics
// sources (private to this library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::stats::db {

// Opens a query through the association's query procedure.
std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options = 0);

// A sum or count as a whole number: Null (a sum over no rows) and Empty read 0.
std::int32_t wholeOrZero(const corvane::Variant& v);

// The first column of the first row of a read-only query; Empty when none.
corvane::Variant scalar(std::string_view sql);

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

// Association states 10, 11, 12 and 99: the post-season.
bool isPostseason();

}  // namespace corvane::stats::db
