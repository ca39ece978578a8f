// Test support: digests of values and of database tables, for the golden
// checks that speed work must leave unchanged (same draws, same rows).
// Header-only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace dao::testing {

// FNV-1a over the values in the order they are added.
class Digest {
public:
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void add(double d) { add(std::bit_cast<std::int64_t>(d)); }
    void add(const std::string& s) {
        add(static_cast<std::int64_t>(s.size()));
        for (const char c : s) byte(static_cast<unsigned char>(c));
    }
    // The value's type and its value, exactly.
    void add(const corvane::Variant& v) {
        using corvane::VarType;
        add(static_cast<std::int64_t>(v.type()));
        switch (v.type()) {
            case VarType::Empty:
            case VarType::Null: break;
            case VarType::Double: add(v.toDouble()); break;
            case VarType::Bytes:
                add(static_cast<std::int64_t>(v.bytes().size()));
                for (const std::uint8_t b : v.bytes()) byte(b);
                break;
            default: add(v.toText()); break;
        }
    }
    // The rows of the tables (every table when none is named), by table
    // name, each table's rows in the order they were written.
    void addTables(Database& db, std::vector<std::string> tables = {}) {
        if (tables.empty()) tables = db.tableNames();
        std::sort(tables.begin(), tables.end());
        for (const std::string& table : tables) {
            add(table);
            auto rs = db.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY rowid", dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                for (int c = 0; c < rs->fieldCount(); ++c) add(rs->getValue(c));
            }
            rs->Close();
        }
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(unsigned char b) { h_ = (h_ ^ b) * 1099511628211ull; }
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace dao::testing
