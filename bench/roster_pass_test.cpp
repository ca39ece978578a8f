// The product's rosters on a created association of 30 clubs whose
// organisations the pool deal filled: every club's automatic lineups and
// staff, and the computer teams' roster pass, timed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "core/globals.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_test_support.h"
#include "pool_rosters.h"
#include "roster/lineup_generator.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"

namespace corvane::bench {
namespace {

std::vector<std::int32_t> teams() {
    std::vector<std::int32_t> ids;
    auto rs = modGlobals::g().assocDb->OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

std::int32_t scoutOf(std::int32_t teamID) {
    auto rs = modGlobals::g().assocDb->OpenRecordset("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                     0, {teamID});
    return rs->getValue(0).toLong();
}

void expectEveryClubReady() {
    for (const std::int32_t team : teams()) {
        EXPECT_TRUE(modGlobals::areLineupsComplete(team)) << "team " << team;
        EXPECT_TRUE(modGlobals::isPitchingStaffValid(team)) << "team " << team;
    }
}

TEST(RosterPass, EveryClubOfANewAssociationFieldsTheProductsLineupsAndStaff) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), 7));
    buildSeasonAssociation(2019, 7);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    auto& db = *modGlobals::g().assocDb;
    // No lineup or staff left from the deal.
    db.Execute("DELETE FROM LineupPlayer");
    db.Execute("DELETE FROM LineUp");
    db.Execute("DELETE FROM PitchingStaffRoles");
    for (const std::int32_t team : teams()) {
        corvane::roster::CLineupGenerator generator;
        generator.init(team, scoutOf(team), false, true);
        EXPECT_TRUE(generator.buildBattingLineup(1, generator.usesDH())) << team;
        EXPECT_TRUE(generator.buildBattingLineup(2, generator.usesDH())) << team;
        EXPECT_TRUE(generator.buildPitchingStaff(team)) << team;
    }
    expectEveryClubReady();

    // The roster pass of the first season builds every club again, from
    // nothing.
    db.Execute("UPDATE World SET YearsPlayed = 0");
    db.Execute("DELETE FROM LineupPlayer");
    db.Execute("DELETE FROM LineUp");
    db.Execute("DELETE FROM PitchingStaffRoles");
    const auto start = std::chrono::steady_clock::now();
    modGlobals::assignComputerTeamRosters(nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "roster pass, " << teams().size() << " clubs: " << seconds << " s\n";
    EXPECT_LT(seconds, 1.0);
    expectEveryClubReady();
}

}  // namespace
}  // namespace corvane::bench
