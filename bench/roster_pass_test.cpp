// The product's rosters on a created association of 30 clubs whose
// organisations the initial draft filled: every club's automatic lineups and
// staff, and the computer teams' roster pass, timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "cpu_time.h"
#include "headless_season.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"
#include "roster/lineup_generator.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"

namespace corvane::bench {
namespace {

// Runs one long test against a single shared association database, with small helpers that query
// it through the current session. The test empties the lineup and staff tables, lets the generator
// refill them club by club, then edits rows by hand and rebuilds one club's staff to see how the
// result shifts. Each stage starts from the rows the previous one left, so the stages cannot be
// reordered freely. The helpers need an open association, which is why the start, build and deal
// calls come first.
std::vector<std::int32_t> teams() {
    std::vector<std::int32_t> ids;
    auto rs = core::session().assocDb->OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

// The value is read without an end-of-set test, so teamID must be a team that exists.
std::int32_t scoutOf(std::int32_t teamID) {
    auto rs = core::session().assocDb->OpenRecordset("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                     0, {teamID});
    return rs->getValue(0).toLong();
}

// Reads the first column of the first row; 0 also stands for no row, so a caller cannot tell that
// from a stored 0.
std::int64_t one(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->IsEOF() ? 0 : rs->getValue(0).toInt64();
}

// Index 0 is the lowest depth. Only the order is returned, so a gap in the depths would not show.
std::vector<std::int32_t> rotation(std::int32_t teamID) {
    std::vector<std::int32_t> ids;
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 1 AND PlayLevel = 2 ORDER BY Depth",
        dao::dbOpenSnapshot, 0, {teamID});
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

// A new generator for each call keeps its state from carrying over between rebuilds; what changes
// between them is the database.
bool buildStaff(std::int32_t teamID) {
    corvane::roster::CLineupGenerator generator;
    generator.init(teamID, scoutOf(teamID), false, true);
    return generator.buildPitchingStaff(teamID);
}

// Uses EXPECT rather than ASSERT, so one failing club does not hide the others.
void expectEveryClubReady() {
    for (const std::int32_t team : teams()) {
        EXPECT_TRUE(roster::areLineupsComplete(team)) << "team " << team;
        EXPECT_TRUE(roster::isPitchingStaffValid(team)) << "team " << team;
    }
}

TEST(RosterPass, EveryClubOfANewAssociationFieldsTheProductsLineupsAndStaff) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), 7));
    buildSeasonAssociation(2019, 7);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    auto& db = *core::session().assocDb;
    // No lineup or staff left from the roster pass.
    db.Execute("DELETE FROM LineupPlayer");
    db.Execute("DELETE FROM LineUp");
    db.Execute("DELETE FROM PitchingStaffRoles");
    // Each batter's contact in a lineup is the scout's, times his platoon
    // factor against that hand.
    std::map<double, std::int32_t> factorsSeen;
    for (const std::int32_t team : teams()) {
        corvane::roster::CLineupGenerator generator;
        generator.init(team, scoutOf(team), false, true);
        // The same type selects the lineup and, below, the hand given to platoonFactor, so the two
        // must stay in step.
        for (const std::int32_t type : {1, 2}) {
            EXPECT_TRUE(generator.buildBattingLineup(type, generator.usesDH())) << team;
            for (const auto& c : generator.candidates()) {
                auto rs = db.OpenRecordset(
                    "SELECT Player.Bats, Player.Throws, ScoutEvals.Contact FROM Player INNER JOIN ScoutEvals ON "
                    "ScoutEvals.PlayerID = Player.PlayerID WHERE Player.PlayerID = ? AND ScoutEvals.ScoutID = ?",
                    dao::dbOpenSnapshot, 0, {c.playerID, scoutOf(team)});
                const double f =
                    corvane::roster::platoonFactor(rs->getValue(0).toLong(), rs->getValue(1).toLong(), type);
                // The comparison is exact, after rounding: a contact of 60 at a factor of 0.9 must
                // give 54.
                EXPECT_EQ(c.contactValue, corvane::whole(rs->getValue(2).toLong() * f)) << c.playerID;
                ++factorsSeen[f];
            }
        }
        EXPECT_TRUE(generator.buildPitchingStaff(team)) << team;
    }
    // Keys match only on the identical double. A factor that never came up is inserted with count
    // 0 and fails the check, which proves that all four cases were exercised.
    for (const double f : {0.85, 0.9, 0.95, 1.0}) EXPECT_GT(factorsSeen[f], 0) << f;
    expectEveryClubReady();

    // A starter locked at depth 2 keeps it; the others fill 1, 3, 4, 5.
    const std::int32_t team = teams().front();
    const auto before = rotation(team);
    ASSERT_EQ(before.size(), 5u);
    const std::int32_t locked = static_cast<std::int32_t>(one(
        "SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2 ORDER BY Depth DESC LIMIT 1", {team}));
    db.Execute("UPDATE PitchingStaffRoles SET Role = 1, Depth = 2 WHERE PlayerID = ?", {locked});
    // Frees depth 2, which the locked pitcher has just taken, so that two starters do not share
    // it.
    db.Execute("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {before[1]});
    db.Execute("INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueBoolean) VALUES (?, ?, 17, -1)",
               {locked, team});
    ASSERT_TRUE(buildStaff(team));
    // With starters A, B, C, D, E and X locked at 2, the result is A, X, B, C, D: B to D each move
    // down one place and E drops out.
    EXPECT_EQ(rotation(team), (std::vector<std::int32_t>{before[0], locked, before[1], before[2], before[3]}));
    EXPECT_TRUE(roster::isPitchingStaffValid(team));
    // Without the hint, the endurance steps below run with no locked starter.
    db.Execute("DELETE FROM AIHints WHERE PlayerID = ?", {locked});

    // The first starter with an endurance of 39 is left out; with 40 he is
    // back. (The club's spot starters are made strong enough to start, so
    // that the strict pass fills the rotation without him.)
    db.Execute(
        "UPDATE Player SET EnduranceRating = 60 WHERE PitcherClass = 2 AND PlayerID IN (SELECT PlayerID FROM "
        "TeamPlayer WHERE TeamID = ?)",
        {team});
    ASSERT_TRUE(buildStaff(team));
    // Read after the rebuild, because the raised endurance ratings may change who comes first.
    const std::int32_t ace = rotation(team).front();
    db.Execute("UPDATE Player SET EnduranceRating = 39 WHERE PlayerID = ?", {ace});
    ASSERT_TRUE(buildStaff(team));
    const auto without = rotation(team);
    EXPECT_EQ(std::count(without.begin(), without.end(), ace), 0);
    db.Execute("UPDATE Player SET EnduranceRating = 40 WHERE PlayerID = ?", {ace});
    ASSERT_TRUE(buildStaff(team));
    // Together with the 39 case this fixes the limit as inclusive: 40 is enough, and he regains
    // first place.
    EXPECT_EQ(rotation(team).front(), ace);

    // The roster pass of the first season builds every club again, from
    // nothing.
    db.Execute("UPDATE World SET YearsPlayed = 0");
    // The earlier stages left complete rows, so without these deletes the final check could pass
    // on old lineups and staffs.
    db.Execute("DELETE FROM LineupPlayer");
    db.Execute("DELETE FROM LineUp");
    db.Execute("DELETE FROM PitchingStaffRoles");
    // Taken after the deletes, so only the pass is measured; CPU time leaves out waiting caused by
    // other processes.
    const double start = corvane::bench::processCpuSeconds();
    roster::assignComputerTeamRosters(nullptr);
    const double seconds = corvane::bench::processCpuSeconds() - start;
    std::cout << "roster pass, " << teams().size() << " clubs: " << seconds << " s CPU\n";
    EXPECT_LT(seconds, 1.0);
    expectEveryClubReady();
}

}  // namespace
}  // namespace corvane::bench
