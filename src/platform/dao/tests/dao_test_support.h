// Helpers of the database layer's tests: a fresh folder and small queries.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace dao::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-dao-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a writable,
        // null-terminated copy of the pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~TempDir() {
        // With an error code the removal doesn't throw, which a destructor must not do while a
        // failed test unwinds.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two copies would each remove the same folder, the first while the other still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> entries() const {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(path_)) r.push_back(e.path().filename().string());
        // A directory iterator has no fixed order, so the names are sorted to let tests compare
        // whole lists.
        std::sort(r.begin(), r.end());
        return r;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held; binary mode keeps the bytes as given.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The first field of the first row of a query.
inline Variant scalar(Database& db, const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot, 0, params);
    if (rs->IsEOF()) return Variant();
    return rs->getValue(0);
}

// One field of every row, in order.
inline std::vector<Variant> column(Recordset& rs, int ordinal = 0) {
    std::vector<Variant> r;
    for (; !rs.IsEOF(); rs.MoveNext()) r.push_back(rs.getValue(ordinal));
    return r;
}

inline std::vector<long long> longs(const std::vector<Variant>& v) {
    std::vector<long long> r;
    for (const auto& x : v) r.push_back(x.toInt64());
    return r;
}

// Returns 0 when f throws nothing. Only Error is caught; other exceptions pass through to the
// test.
inline int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace dao::testing
