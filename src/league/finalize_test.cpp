// Scrubs for the free pool by their rules, the scout numbers, sandbox and
// quick-start finalizing, the status texts in and out of unattended play,
// and the program's hooks and create-a-player's batch generator.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "league/tests/pool_test_support.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "players/create_player.h"

namespace corvane::league {
namespace {

using corvane::Variant;

class FinalizeTest : public testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        if (HasFatalFailure()) return;
        emptyPool();
    }
    // n players at once: free or on a club, regular or scrub.
    void addPlayers(std::int32_t n, std::int32_t playLevel, std::int32_t scrubLevel) {
        if (n <= 0) return;
        exec("INSERT INTO Player (FirstName, LastName, PrimaryPos, PlayLevel, SpareField2) "
             "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
             "SELECT 'Filler', 'No' || (i + ?), 6, ?, ? FROM k",
             {n, static_cast<std::int32_t>(count("SELECT Count(*) FROM Player")), playLevel, scrubLevel});
    }
    std::int64_t madeScrubs() { return count("SELECT Count(*) FROM Player WHERE Amateur = True"); }
};

TEST_F(FinalizeTest, ScrubsTopTheFreePoolUpByTheirRules) {
    setWorld(core::winNumTeamsInLeague, 30);
    struct Case {
        const char* what;
        std::int32_t roster, seasons, freeScrubs, freeRegulars, scrubsOnClubs;
        std::int64_t made;
    };
    const Case cases[] = {
        // 15 a team at roster 50 is 450; 300 are there.
        {"a new association", 50, 0, 300, 2000, 0, 150},
        // 1,500 places, 1,000 free regulars: 50 more.
        {"a new association short of players", 50, 0, 300, 1000, 0, 200},
        // A quarter when no club has a scrub: 37.5 rounds to 38.
        {"after a season, no scrub used", 50, 1, 300, 1000, 0, 38},
        {"after a season, scrubs in use", 50, 1, 300, 1000, 5, 150},
        {"enough scrubs", 50, 0, 450, 1000, 0, 0},
        {"a roster size without scrubs", 45, 0, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyPool();
        setWorld(core::winRosterSize, c.roster);
        setWorld(core::winNumSeasonsCompleted, c.seasons);
        addPlayers(c.freeScrubs, 0, 2);
        addPlayers(c.freeRegulars, 0, 0);
        addPlayers(c.scrubsOnClubs, 2, 1);
        generateScrubPlayers(generator, 999);
        // With the shipped settings every new scrub is a super-scrub.
        EXPECT_EQ(madeScrubs(), c.made);
        EXPECT_EQ(count("SELECT Count(*) FROM Player WHERE Amateur = True AND SpareField2 = 2 AND Age BETWEEN 23 "
                        "AND 31"),
                  c.made);
    }

    // A distribution without the age dice of a share it makes is named.
    emptyPool();
    setWorld(core::winRosterSize, 50);
    setWorld(core::winNumSeasonsCompleted, 0);
    auto node = core::settings().engineSettings->selectSingleNode(
        "//PLAYER_GENERATION/DISTRIBUTION_FICTIONAL/SUPER_SCRUB_PLAYERS");
    node.setAttribute("age_roll", "");
    try {
        generateScrubPlayers(generator, 0);
        FAIL() << "no error";
    } catch (const corvane::Error& e) {
        EXPECT_NE(e.description().find("//PLAYER_GENERATION/DISTRIBUTION_FICTIONAL/SUPER_SCRUB_PLAYERS@age_roll"),
                  std::string::npos)
            << e.description();
    }
}

TEST_F(FinalizeTest, TeamsWithoutAScoutGetTheNextNumbers) {
    exec("DELETE FROM Team WHERE TeamID > 4");
    exec("UPDATE Team SET ScoutID = 0");
    exec("UPDATE Team SET ScoutID = 7 WHERE TeamID = 2");
    setWorld(core::winNumTeamsInLeague, 4);
    generator.generatePlayers(20, "3d8+15", 0, false, nullptr, false, 0);
    generator.ratePlayers(nullptr, 0);
    // A sandbox is finalized without evaluations.
    core::newAssociation().gSandbox = true;
    generator.finalizeAssociation(nullptr);
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals"), 0);
    std::vector<std::int32_t> scouts;
    for (std::int32_t t = 1; t <= 4; ++t) scouts.push_back(scalar("SELECT ScoutID FROM Team WHERE TeamID = ?", {t}).toLong());
    EXPECT_EQ(scouts, (std::vector<std::int32_t>{1, 7, 2, 3}));

    // A quick start is played as team 1, seen through its scout.
    core::newAssociation().gSandbox = false;
    setWorld(core::winGameStyle, 1);
    generator.finalizeAssociation(nullptr);
    EXPECT_EQ(core::session().humanTeamID, 1);
    EXPECT_EQ(core::session().userScoutID, 1);
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals WHERE ScoutID = 1"), 20);
}

TEST_F(FinalizeTest, StatusTextsGoToTheSinkOrInUnattendedPlayToTheMainWindow) {
    std::vector<std::pair<std::string, bool>> window;
    core::lifecycleHooks().setStatusText = [&](const std::string& text, bool force) {
        window.emplace_back(text, force);
    };
    testing::RecordingSink sink;
    PoolAccess::postStatus(generator, &sink, "one", true);
    PoolAccess::postStatus(generator, nullptr, "two", false);
    core::simulation().unattendedAutoPlay = true;
    PoolAccess::postStatus(generator, &sink, "three", true);
    PoolAccess::postStatus(generator, nullptr, "four", false);
    core::simulation().unattendedAutoPlay = false;
    core::lifecycleHooks().setStatusText = nullptr;
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"one"}));
    EXPECT_EQ(window, (std::vector<std::pair<std::string, bool>>{{"three", true}, {"four", false}}));
}

TEST_F(FinalizeTest, TheHooksAndCreateAPlayerWorkOnTheAssociation) {
    installPoolHooks();
    auto batch = makePlayerBatchGenerator(db());
    players::GeneratePlayersArgs args;
    args.count = 1;
    args.ageDice = "7d4+12";
    args.forcedPosition = 1;
    batch->generatePlayers(args);
    const std::int32_t id = scalar("SELECT Max(PlayerID) FROM Player WHERE PrimaryPos = 1").toLong();
    ASSERT_GT(id, 0);
    auto& hooks = core::lifecycleHooks();
    hooks.ratePlayers(nullptr, 0);
    EXPECT_GT(scalar("SELECT StuffRating FROM Player WHERE PlayerID = ?", {id}).toLong(), 0);
    batch->runScoutEvaluations(nullptr, nullptr, false, id);
    EXPECT_EQ(count("SELECT Count(*) FROM ScoutEvals WHERE PlayerID = ?", {id}), 8);
    hooks.runScoutEvaluations(nullptr);
    EXPECT_EQ(count("SELECT Count(DISTINCT ScoutID) FROM ScoutEvals"), 8);
    hooks.ratePlayers = nullptr;
    hooks.runScoutEvaluations = nullptr;
}

}  // namespace
}  // namespace corvane::league
