// Test support: zip archives written entry by entry, names as given, so
// tests can make the archives a tamperer would.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::online::test {

inline void writeHandMadeZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, content] : entries) {
        zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);  // reads the buffers, which outlive it here
}

}  // namespace corvane::online::test
