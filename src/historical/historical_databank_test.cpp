// The historical database made from the whole public databank release, when
// it lies beside the project (../shared/data/lahman).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "historical/historical_db.h"
#include "platform/dao/tests/dao_test_support.h"

namespace {

namespace fs = std::filesystem;

fs::path databankFolder() {
    if (const char* env = std::getenv("CORVANE_DATA_DIR"); env && *env) return fs::path(env) / "lahman";
    return fs::path(CORVANE_TEST_SOURCE_DIR) / ".." / "shared" / "data" / "lahman";
}

double single(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->IsEOF() ? -1 : (*rs)[0].toDouble();
}

TEST(HistoricalDatabankTest, WholeReleaseConverts) {
    const fs::path bank = databankFolder();
    if (!fs::exists(bank / "People.csv")) {
        GTEST_SKIP() << "The public databank's CSV release is not at " << bank
                     << " (set CORVANE_DATA_DIR to the folder holding lahman/): the conversion is not tried.";
    }
    dao::testing::TempDir tmp;
    const fs::path target = fs::path(tmp.file("lahmankv.mdb"));
    const auto start = std::chrono::steady_clock::now();
    corvane::historical::makeHistoricalDatabase(bank, target);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("convert_seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 60.0);

    auto db = dao::openDatabase(target.string());
    EXPECT_EQ(corvane::historical::maxYearOf(*db), 2024);
    // Every batting line with an at-bat lies in exactly one season row, with
    // the same totals.
    EXPECT_EQ(single(*db, "SELECT SUM(srcAB) FROM tbCorvaneBatters"), single(*db, "SELECT SUM(AB) FROM Batting"));
    EXPECT_EQ(single(*db, "SELECT SUM(srcHR) FROM tbCorvaneBatters WHERE YearID = 2019"),
              single(*db, "SELECT SUM(HR) FROM Teams WHERE yearID = 2019"));
    EXPECT_EQ(single(*db, "SELECT SUM(srcIPOuts) FROM tbCorvanePitchers WHERE YearID = 1968"),
              single(*db, "SELECT SUM(IPouts) FROM Pitching WHERE yearID = 1968"));
    EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM (SELECT PlayerID, YearID FROM tbCorvaneBatters GROUP BY PlayerID, "
                          "YearID HAVING COUNT(*) > 1)"),
              0);
    // Players of 2019 with at-bats, and the outfield split of a centre fielder.
    EXPECT_GT(single(*db, "SELECT COUNT(*) FROM tbCorvaneBatters WHERE YearID = 2019"), 900);
    EXPECT_GT(single(*db, "SELECT MAX(GCF) FROM FIELDINGOF WHERE PlayerID = 'troutmi01'"),
              single(*db, "SELECT MAX(GLF) FROM FIELDINGOF WHERE PlayerID = 'troutmi01'"));
    EXPECT_TRUE(corvane::historical::derivedTablesCurrent(*db));
    // The starters' factor of every season is the one the reference
    // database carries for a program without the historical database.
    std::ifstream shipped(fs::path(CORVANE_TEST_SOURCE_DIR) / "app" / "db" / "tables" / "ToastModifiers.csv");
    std::string line;
    std::getline(shipped, line);
    int seasons = 0;
    while (std::getline(shipped, line)) {
        const auto comma = line.find(',');
        const std::string year = line.substr(0, comma);
        SCOPED_TRACE(year);
        EXPECT_NEAR(single(*db, "SELECT ToastMod FROM ToastModifiers WHERE YearID = " + year),
                    std::stod(line.substr(comma + 1)), 1e-9);
        ++seasons;
    }
    EXPECT_EQ(seasons, 2024 - 1871 + 1);
}

}  // namespace
