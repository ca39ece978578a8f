#include "core/key_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace corvane::test {
namespace {

// Every key is asked for once, in order, each chunk in one of the two shapes
// with its free places filled by its own last key.
TEST(KeyChunksTest, EveryKeyOnceInOrderInTheFixedShapes) {
    for (const std::size_t n : {0, 1, 8, 9, 64, 65, 72, 73, 200}) {
        std::vector<std::int64_t> keys(n);
        std::iota(keys.begin(), keys.end(), 100);
        std::vector<std::int64_t> seen;
        core::forEachKeyChunk(keys, [&](const std::string& placeholders, const std::vector<Variant>& params) {
            ASSERT_TRUE(params.size() == core::kSmallKeyChunk || params.size() == core::kKeyChunk) << n;
            EXPECT_EQ(static_cast<std::size_t>(std::count(placeholders.begin(), placeholders.end(), '?')),
                      params.size());
            std::vector<std::int64_t> chunk;
            for (const Variant& v : params) {
                if (chunk.empty() || chunk.back() != v.toInt64()) chunk.push_back(v.toInt64());
            }
            EXPECT_EQ(params.back().toInt64(), chunk.back()) << n;
            seen.insert(seen.end(), chunk.begin(), chunk.end());
        });
        EXPECT_EQ(seen, keys) << n;
    }
}

}  // namespace
}  // namespace corvane::test
