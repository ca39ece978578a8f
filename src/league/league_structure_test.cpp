/*
 * Checks the structure look-ups against a second, hand-written table, then at numbers and bounds
 * outside it, and under the historical style. These tests run on reset globals without an
 * association, so season lengths come from the configuration. The last test works on a database
 * fixture instead, where the season length is counted from Games rows and kept in the association
 * cache.
 */
#include "league/league_structure.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/tests/records_fixture.h"

namespace {

using namespace corvane::league;

// One expected row. Unlike the table under test, teams holds only the leagues and divisions that
// exist, so its sizes match the two counts before it.
struct Expected {
    std::int32_t config;
    std::int32_t leagues, divisions;
    std::vector<std::vector<std::int32_t>> teams;  // by league, then division
    std::int32_t playoff, games;
};

// The published table of configurations.
const std::vector<Expected> kTable = {
    {1, 1, 1, {{4}}, 1, 162},
    {4, 1, 1, {{10}}, 1, 162},
    {5, 1, 2, {{5, 5}}, 2, 162},
    {8, 2, 3, {{5, 5, 5}, {5, 5, 5}}, 3, 162},
    {9, 2, 3, {{5, 5, 4}, {5, 6, 5}}, 3, 162},
    {10, 1, 3, {{4, 4, 4}}, 3, 162},
    {12, 2, 2, {{4, 4}, {4, 4}}, 4, 162},
    {14, 2, 2, {{5, 5}, {5, 5}}, 4, 162},
    {16, 1, 1, {{6}}, 1, 162},
    {18, 1, 2, {{4, 4}}, 2, 162},
    {20, 1, 2, {{7, 7}}, 2, 162},
    {22, 2, 3, {{4, 4, 4}, {4, 4, 4}}, 3, 0},
    {23, 1, 1, {{8}}, 1, 0},
    {24, 1, 2, {{6, 6}}, 2, 0},
    {25, 1, 2, {{9, 9}}, 2, 0},
    {26, 2, 1, {{6}, {6}}, 2, 0},
    {27, 2, 1, {{8}, {8}}, 2, 0},
    {28, 2, 1, {{10}, {8}}, 2, 0},
    {29, 1, 3, {{8, 8, 8}}, 3, 0},
    {30, 2, 1, {{10}, {10}}, 2, 0},
    {31, 2, 2, {{6, 6}, {6, 6}}, 4, 0},
    {32, 2, 2, {{7, 7}, {6, 6}}, 4, 0},
    {33, 2, 2, {{7, 7}, {7, 7}}, 4, 0},
    {34, 2, 3, {{5, 5, 4}, {5, 5, 4}}, 3, 0},
    {35, 2, 1, {{7}, {7}}, 2, 0},
    {36, 2, 2, {{10, 10}, {10, 10}}, 4, 0},
    {37, 2, 2, {{9, 9}, {9, 9}}, 4, 0},
};

class LeagueStructureTest : public ::testing::Test {
protected:
    // Reset before and after each test, because a test may set the session's game style, which
    // would otherwise change the answers for configuration 9 in the next one.
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
};

TEST_F(LeagueStructureTest, EveryConfigurationAnswersItsRow) {
    // Ties the public list of numbers to this table: a configuration added to one of them alone
    // stops the test here.
    ASSERT_EQ(std::size(kAllConfigurations), kTable.size());
    for (const auto& e : kTable) {
        SCOPED_TRACE(e.config);
        EXPECT_EQ(corvane::league::getNumLeagues(e.config), e.leagues);
        EXPECT_EQ(corvane::league::getNumDivisions(e.config), e.divisions);
        std::int32_t total = 0;
        for (std::int32_t l = 1; l <= e.leagues; ++l) {
            for (std::int32_t d = 1; d <= e.divisions; ++d) {
                EXPECT_EQ(corvane::league::getTeamsInDivision(e.config, l, d), e.teams[l - 1][d - 1]) << l << "/" << d;
                total += e.teams[l - 1][d - 1];
            }
        }
        EXPECT_EQ(corvane::league::countTeamsInConfiguration(e.config), total);
        // Configuration 36 reaches the limit exactly, with 2 x 2 x 10 = 40 teams.
        EXPECT_LE(total, kMaxTeams);
        EXPECT_EQ(corvane::league::getPlayoffFormat(e.config), e.playoff);
        EXPECT_EQ(corvane::league::getGamesPerTeam(e.config), e.games);
    }
}

TEST_F(LeagueStructureTest, NumbersOutsideTheListAndUnevenBounds) {
    // The gaps in the numbering, and values just outside it: 0 and -1 below the first number, 38
    // above the last.
    for (std::int32_t n : {0, 2, 3, 6, 7, 11, 13, 15, 17, 19, 21, 38, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(corvane::league::getNumLeagues(n), 0);
        EXPECT_EQ(corvane::league::getNumDivisions(n), 0);
        EXPECT_EQ(corvane::league::getTeamsInDivision(n, 1, 1), 0);
        EXPECT_EQ(corvane::league::getPlayoffFormat(n), ply_None);
        EXPECT_EQ(corvane::league::countTeamsInConfiguration(n), 0);
        EXPECT_EQ(corvane::league::getGamesPerTeam(n), 0);
    }
    // Even configurations answer for any league and division; the uneven
    // ones only inside their bounds.
    EXPECT_EQ(corvane::league::getTeamsInDivision(8, 3, 4), 5);
    // League and division each step over their upper bound in turn, so each half of the check is
    // seen to answer 0.
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 3, 1), 0);
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 1, 4), 0);
    EXPECT_EQ(corvane::league::getTeamsInDivision(34, 2, 4), 0);
    EXPECT_EQ(corvane::league::getTeamsInDivision(28, 3, 1), 0);
    // Configuration 32 has two divisions per league, yet division 3 answers with the league's
    // count, as only the league decides there.
    EXPECT_EQ(corvane::league::getTeamsInDivision(32, 2, 3), 6);
}

TEST_F(LeagueStructureTest, HistoricalStyleMovesOnlyLeague2OfConfiguration9) {
    // Setting the session's style is enough, as no World settings are loaded after the reset.
    corvane::core::session().gGameStyle = kv_game_Historical;
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 1, 3), 4);
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 2, 1), 6);
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 2, 2), 5);
    // League 1 keeps 5 + 5 + 4 and league 2 becomes 6 + 5 + 5, so the total is still 30.
    EXPECT_EQ(corvane::league::countTeamsInConfiguration(9), 30);
    EXPECT_EQ(corvane::league::getTeamsInDivision(34, 2, 3), 4);
}

class GamesPerTeamTest : public corvane::test::RecordsTest {};

// Twice the games over the teams, once per open association.
TEST_F(GamesPerTeamTest, ComesFromTheScheduleAndIsKept) {
    // The season length is kept only when an association cache exists, so one is created first.
    corvane::core::createAssocCache();
    // GameStyle 2 is kv_game_Historical, which the check of configuration 9 further down relies
    // on.
    exec("UPDATE World SET NumTeams = 20, GameStyle = 2");
    corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    // One transaction around all the inserts, rather than one for each of the 1620 rows.
    db().BeginTrans();
    for (int i = 1; i <= 1620; ++i) exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID) VALUES (?, 1, 2)", {i});
    db().CommitTrans();
    // 2 x 1620 / 20 = 162. Configuration 30 has 0 in the table, so the answer can only come from
    // the Games rows.
    EXPECT_EQ(corvane::league::getGamesPerTeam(30), 162);
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID) VALUES (5000, 1, 2)");
    EXPECT_EQ(corvane::league::getGamesPerTeam(4), 162);
    // The open association's style counts as well as the one being created.
    EXPECT_EQ(corvane::league::getTeamsInDivision(9, 2, 1), 6);
    // A new cache has its slots unset, which makes the next call count again.
    corvane::core::createAssocCache();
    exec("UPDATE World SET NumTeams = 0");
    // The table gives configuration 8 a season of 162, so the 0 shows that the loaded association
    // decides and that a team count of 0 is not divided by.
    EXPECT_EQ(corvane::league::getGamesPerTeam(8), 0);
}

}  // namespace
