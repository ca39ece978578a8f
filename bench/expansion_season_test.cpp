// A league of 18 clubs grown by two through the expansion dialog's own
// commands (one club in a region of its own), then the program's unattended
// play from the expansion draft through the whole season that follows: the
// run ends on its own, every club's roster is valid at every day's end, and
// the new clubs have their starters and play their whole schedule.
#include <gtest/gtest.h>

#include <string>

#include "dynasty_run.h"
#include "expansion_fixture.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kGames = 20;  // games of each club's schedule
constexpr std::int32_t kYear = 2019;

long long one(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toInt64();
}

TEST(ExpansionSeason, TwoNewClubsPlayTheWholeNextSeasonUnattended) {
    dao::testing::TempDir home;
    const std::string folder = home.file("home");
    ASSERT_TRUE(buildLeagueAtTheExpansionDraft(CORVANE_TEST_APP_DIR, folder, kYear, 5, kGames));

    // The program goes on from the expansion draft, unattended, in a copy of
    // the home this process holds.
    const std::string played = home.file("played");
    copyHome(folder, played);
    DynastyOptions d;
    d.program = CORVANE_TEST_PROGRAM;
    d.app = CORVANE_TEST_APP_DIR;
    d.home = played;
    d.year = kYear;
    d.seed = 5;
    d.numGames = kGames;
    d.echo = false;
    d.resumes = true;
    DynastyRun run(d);
    const ProgramRun r = run.playThrough(1);
    ASSERT_EQ(r.status, 0) << (r.errors.empty() ? std::string() : r.errors.front());
    for (const std::string& club : r.invalidRosters) ADD_FAILURE() << club;

    auto file = dao::openDatabase(run.associationFile());
    EXPECT_EQ(integrityCheck(*file), "ok");
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Team"), 20);
    // Each new club has its starters and played its whole season.
    const std::string newClubs = "SELECT TeamID FROM Team WHERE TeamID > 18";
    EXPECT_EQ(one(*file, "SELECT COUNT(DISTINCT TeamID) FROM PitchingStaffRoles WHERE Role = 1 AND PlayLevel = 2 AND "
                         "TeamID IN (" + newClubs + ")"),
              2);
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = False"), 0);
    for (const std::string& failure : seasonResultsFailures(*file, kGames)) ADD_FAILURE() << failure;
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Team WHERE TeamID > 18 AND Wins + Losses = " + std::to_string(kGames)),
              2);
    file->Close();
}

}  // namespace
}  // namespace corvane::bench
