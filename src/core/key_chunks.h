// Rows read by a list of keys through statements of a few fixed shapes: a
// statement with the keys written into its text is parsed and prepared again
// for every list, and each such text crowds the statement cache.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::core {

inline constexpr std::size_t kSmallKeyChunk = 8;
inline constexpr std::size_t kKeyChunk = 64;

// "(?,?,...)" with n placeholders.
inline std::string keyPlaceholders(std::size_t n) {
    std::string s = "(";
    for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s + ")";
}

// Calls read(placeholders, keys) for the keys in order, a chunk of at most
// kKeyChunk at a time; a chunk's last key fills its free places (an IN list
// meets each key once).
template <class Read>
void forEachKeyChunk(const std::vector<std::int64_t>& keys, Read read) {
    static const std::string small = keyPlaceholders(kSmallKeyChunk), large = keyPlaceholders(kKeyChunk);
    for (std::size_t at = 0; at < keys.size();) {
        const std::size_t left = keys.size() - at;
        const std::size_t size = left <= kSmallKeyChunk ? kSmallKeyChunk : kKeyChunk;
        const std::size_t used = std::min(left, size);
        std::vector<corvane::Variant> params;
        params.reserve(size);
        for (std::size_t i = 0; i < size; ++i) params.emplace_back(keys[at + std::min(i, used - 1)]);
        read(size == kSmallKeyChunk ? small : large, params);
        at += used;
    }
}

}  // namespace corvane::core
