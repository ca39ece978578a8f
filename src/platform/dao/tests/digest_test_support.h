// Test support: digests of values and of database tables, for the golden
// checks that speed work must leave unchanged (same draws, same rows).
// Header-only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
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

// Each table's digest by its name, but for the tables skipped (what may
// differ between two runs that did the same work, such as timings).
inline std::map<std::string, std::uint64_t> tableDigests(Database& db, const std::set<std::string>& skip = {}) {
    std::map<std::string, std::uint64_t> out;
    for (const std::string& table : db.tableNames()) {
        if (skip.contains(table)) continue;
        Digest d;
        d.addTables(db, {table});
        out[table] = d.value();
    }
    return out;
}

// The tables whose digests differ or that only one side has.
inline std::vector<std::string> differingTables(const std::map<std::string, std::uint64_t>& a,
                                                const std::map<std::string, std::uint64_t>& b) {
    std::vector<std::string> out;
    for (const auto& [table, digest] : a) {
        const auto it = b.find(table);
        if (it == b.end() || it->second != digest) out.push_back(table);
    }
    for (const auto& [table, digest] : b)
        if (!a.contains(table)) out.push_back(table);
    return out;
}

// Copies a database's files as a SIGKILL at this moment leaves them: the
// main file and its write-ahead log (the shared-memory index is rebuilt by
// the next opening). What the copy's place held before is removed; back
// into the place of a closed database, it is what the next start finds.
inline void copyAsKilled(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(to.string() + suffix);
    fs::copy_file(from, to);
    const fs::path wal = from.string() + "-wal";
    if (fs::exists(wal)) fs::copy_file(wal, to.string() + "-wal");
}

}  // namespace dao::testing
