// The program's unattended play of a few short seasons, killed (SIGKILL) at
// random moments and resumed with --autoresume after each kill: the run
// ends on its own, the file is sound, every club's roster is valid at every
// day's end, and the books balance in every season.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "dynasty_run.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_books.h"

namespace corvane::bench {
namespace {

constexpr int kSeasons = 3;
constexpr int kGames = 16;  // games of each club's schedule
constexpr int kKills = 6;

TEST(UnattendedSeasons, KilledAtRandomMomentsAndResumedTheyEndSoundAndBalanced) {
    dao::testing::TempDir home;
    DynastyOptions d;
    d.program = CORVANE_TEST_PROGRAM;
    d.app = CORVANE_TEST_APP_DIR;
    d.home = home.file("home");
    d.year = 2019;
    d.seed = 3;
    d.numGames = kGames;
    d.echo = false;
    DynastyRun run(d);
    std::mt19937 random(7);
    // Within the few seconds a short season's run takes: moments past its
    // end would kill nothing on a fast machine.
    std::uniform_real_distribution<double> moment(0.5, 3.0);

    SeasonBooks books = SeasonBooks::withoutCareers();
    for (int k = 1; k <= kSeasons; ++k) {
        SCOPED_TRACE("season " + std::to_string(k));
        std::vector<Kill> kills;
        for (int i = 0; i < kKills / kSeasons; ++i) kills.push_back({moment(random)});
        const ProgramRun r = run.playThrough(k, kills);
        ASSERT_EQ(r.status, 0) << (r.errors.empty() ? std::string() : r.errors.front());
        for (const std::string& club : r.invalidRosters) ADD_FAILURE() << club;
        auto db = dao::openDatabase(run.associationFile());
        EXPECT_EQ(integrityCheck(*db), "ok");
        for (const std::string& failure : books.check(*db)) ADD_FAILURE() << failure;
        books = SeasonBooks::beforeNextSeason(*db);
        db->Close();
    }
    EXPECT_GE(run.kills(), 1);
    auto db = dao::openDatabase(run.associationFile());
    for (const std::string& failure : seasonResultsFailures(*db, kGames)) ADD_FAILURE() << failure;
    std::cout << run.starts() << " starts, " << run.kills() << " kills\n";
}

}  // namespace
}  // namespace corvane::bench
