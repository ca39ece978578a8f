// Small helpers over the open association shared by the builder's sources
// (private to this library; pool_internal.h has the database, its
// transactions and one-value queries).
#pragma once

#include <memory>

namespace dao {
class Recordset;
}

namespace corvane::creation::db {

// Persistent recordset of the association's Regions (on PrimaryKey).
inline constexpr int kRsRegions = 8;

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

}  // namespace corvane::creation::db
