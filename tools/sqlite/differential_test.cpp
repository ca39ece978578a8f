// The SQLite the program is built with (cmake/sqlite.cmake changes its
// source and adds the row calls) against the same version as sqlite.org
// ships it: a random workload of inserts, updates and deletes, savepoints,
// rollbacks and checkpoints, played on each, must give the same results
// step by step and the same file, row by row and byte by byte, sound by
// both libraries' integrity_check. bench/ has the long run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "differential.h"

TEST(SqliteDifferential, RandomWorkloadsWriteWhatStockSqliteWrites) {
    std::string dir = (std::filesystem::temp_directory_path() / "corvane-sqlite-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(corvane::sqlitework::differ(dir, seed, 2500), "");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
