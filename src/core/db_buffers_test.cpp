// The databases' page cache, raised only above the memory threshold and
// never lowered.
#include <gtest/gtest.h>

#include <optional>

#include "core/db_buffers.h"
#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "platform/dao/dao.h"
#include "platform/os/system_info.h"

namespace {

using corvane::test::TempFolder;

// The comparison is strict: exactly 128,000,000 bytes still leaves the default, and one byte more
// gives 32768 kilobytes.
TEST(BufferSizeTest, RaisedOnlyAboveTheThreshold) {
    EXPECT_EQ(corvane::core::daoBufferSizeFor(128'000'000), std::nullopt);
    EXPECT_EQ(corvane::core::daoBufferSizeFor(128'000'001), 32768);
    EXPECT_EQ(corvane::core::daoBufferSizeFor(0), std::nullopt);
}

TEST(BufferSizeTest, AConnectionsPageCacheIsOnlyRaised) {
    corvane::core::resetGlobals();
    TempFolder dir;
    auto& G = corvane::core::session();
    G.tablesDb = dao::createDatabase((dir.path() / "small.dat").string());
    G.customDb = dao::createDatabase((dir.path() / "large.dat").string());
    // Negative sizes are kilobytes, so one cache starts below the 32768 target and the other above
    // it, covering both the raise and the refusal to lower.
    G.tablesDb->Execute("PRAGMA cache_size = -2000");
    G.customDb->Execute("PRAGMA cache_size = -100000");
    auto cacheOf = [](dao::Database& db) {
        auto rs = db.OpenRecordset("SELECT cache_size FROM pragma_cache_size()", dao::dbOpenSnapshot);
        return rs->getValue(0).toLong();
    };
    corvane::core::setDaoBufferSizeByMemory();
    // The outcome depends on the machine running the test: above the threshold the small cache
    // becomes -32768, otherwise it stays at -2000.
    const bool plenty = corvane::core::daoBufferSizeFor(corvane::os::memoryStatus().availablePhysical).has_value();
    EXPECT_EQ(cacheOf(*G.tablesDb), plenty ? -32768 : -2000);
    // 100000 kilobytes already exceeds the target, so this holds whatever memory is free.
    EXPECT_EQ(cacheOf(*G.customDb), -100000);
    G.tablesDb->Close();
    G.customDb->Close();
    corvane::core::resetGlobals();
}

}  // namespace
