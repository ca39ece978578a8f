// Small helpers over the open association shared by the creation sources
// (private to this library).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::creation::db {

// Persistent recordset of the association's Regions (on PrimaryKey).
inline constexpr int kRsRegions = 8;

// The open association database; error 3420 when none is open.
dao::Database& assoc();

// The first column of the first row of the query as a whole number; no
// row, Null and Empty read 0.
std::int32_t scalarLong(std::string_view sql, const std::vector<corvane::Variant>& params = {});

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

// One transaction of the open association: rolled back unless committed.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    dao::Database& db_;
    bool done_ = false;
};

}  // namespace corvane::creation::db
