// The automatic lineups and staffs on small clubs: shapes, platoon factors,
// locks, the strict rotation pass and builds that fail.
#include "roster/lineup_generator.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/base/rounding.h"
#include "roster/lineup_rebuild.h"
#include "roster/tests/roster_fixture.h"
#include "roster/roster_rules.h"
#include "sim/teamstate/ai_hints.h"

namespace corvane::test {
namespace {

using corvane::roster::CLineupGenerator;
using corvane::roster::platoonFactor;

// The helpers read stored rows back from the database, so a test that uses them checks what a
// build wrote and not what the generator holds in memory.
class LineupGeneratorTest : public RosterTest {
protected:
    // Counts player rows, not lineups: the inner join drops a LineUp header without players, and
    // two stored lineups of one type would be added together. The extra text is pasted after the
    // WHERE clause, so it has to begin with " AND".
    std::int32_t rows(std::int32_t type, const std::string& extra = "") {
        return scalar(
                   "SELECT COUNT(*) FROM LineUp INNER JOIN LineupPlayer ON LineUp.LineUpID = LineupPlayer.LineupID "
                   "WHERE LineUp.TeamID = ? AND LineUp.Type = ? AND LineUp.PlayLevel = 2" +
                       extra,
                   {kTeam, type})
            .toLong();
    }
    std::vector<std::int32_t> starters() {
        std::vector<std::int32_t> ids;
        auto rs =
            db().OpenRecordset("SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 1 ORDER BY Depth",
                               dao::dbOpenSnapshot, 0, {kTeam});
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
        return ids;
    }
    // The second argument of init is the scout, and the team's number serves for it here. That is
    // why the expected-order query further down can bind kTeam as ScoutID.
    CLineupGenerator generator(bool inSeason = false) {
        CLineupGenerator g;
        g.init(kTeam, kTeam, inSeason, true);
        return g;
    }
};

TEST_F(LineupGeneratorTest, PlatoonFactors) {
    struct Case {
        std::int32_t bats, throws, type;
        double factor;
    };
    // Each row is bats, throws, type, factor. Bats 1 loses value in type 1 and bats 2 in type 2;
    // for bats 5 the throwing hand decides, 0.95 when it equals the type and 1.0 when it differs.
    const Case cases[] = {
        {1, 2, 1, 0.85}, {1, 2, 2, 1.0}, {2, 2, 2, 0.9},  {2, 1, 1, 1.0},
        {5, 1, 1, 0.95}, {5, 1, 2, 1.0}, {5, 2, 2, 0.95}, {5, 2, 1, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(platoonFactor(c.bats, c.throws, c.type), c.factor) << c.bats << c.throws << c.type;
    }
    // A left-handed batter's values against left-handers are 0.85 of his
    // values against right-handers.
    addClub(kTeam, 1000, 12, 0);
    exec("UPDATE Player SET Bats = 1 WHERE PlayerID = 1001");
    exec("UPDATE ScoutEvals SET Contact = 60, Power = 40 WHERE PlayerID = 1001");
    // A new generator for each type, so candidates() holds the values of the one build just made.
    // For 1001, type 1 gives 60 * 0.85 = 51 and 40 * 0.85 = 34, type 2 the plain 60 and 40.
    for (const auto& [type, factor] : {std::pair{1, 0.85}, std::pair{2, 1.0}}) {
        auto g = generator();
        ASSERT_TRUE(g.buildBattingLineup(type, true));
        for (const auto& c : g.candidates()) {
            if (c.playerID != 1001) continue;
            EXPECT_EQ(c.contactValue, whole(60 * factor));
            EXPECT_EQ(c.powerValue, whole(40 * factor));
        }
    }
}

TEST_F(LineupGeneratorTest, TheLineupHasNineRowsWithTheDesignatedHitterElseEight) {
    addClub(kTeam, 1000, 13, 0);
    for (const bool dh : {true, false}) {
        SCOPED_TRACE(dh);
        // The flag is written and cached again before the generator is made, so that usesDH()
        // answers for this pass and not for the one before.
        exec("UPDATE League SET DH = ?", {dh ? -1 : 0});
        core::cacheLeagueDH();
        auto g = generator();
        ASSERT_TRUE(g.buildBattingLineup(1, g.usesDH()));
        ASSERT_TRUE(g.buildBattingLineup(2, g.usesDH()));
        for (const std::int32_t type : {1, 2}) {
            // The second pass builds over the nine rows of the first. As rows() adds up the
            // lineups of a type, 8 also shows that the old lineup was replaced; had it stayed, the
            // count would be 17.
            EXPECT_EQ(rows(type), dh ? 9 : 8);
            EXPECT_EQ(rows(type, " AND LineupPlayer.FieldingPos = 10"), dh ? 1 : 0);
            EXPECT_EQ(scalar("SELECT COUNT(DISTINCT FieldingPos) FROM LineupPlayer INNER JOIN LineUp ON "
                             "LineUp.LineUpID = LineupPlayer.LineupID WHERE LineUp.Type = ?",
                             {type})
                          .toLong(),
                      dh ? 9 : 8);
        }
        EXPECT_TRUE(roster::areLineupsComplete(kTeam));
    }
}

TEST_F(LineupGeneratorTest, BothLineupsHoldTheSameCorePlayers) {
    addClub(kTeam, 1000, 13, 0);
    // Seven men, 1001, 1003 and so on to 1013, now lose 15 percent in type 1 and nothing in type
    // 2. The two types value the same squad differently and could pick different men if each chose
    // for itself.
    for (std::int32_t id = 1001; id <= 1013; id += 2) exec("UPDATE Player SET Bats = 1 WHERE PlayerID = ?", {id});
    auto g = generator();
    ASSERT_TRUE(g.buildBattingLineup(1, true));
    ASSERT_TRUE(g.buildBattingLineup(2, true));
    // Sorted by PlayerID, because the two lineups may differ in batting order and positions;
    // membership alone is compared.
    const auto players = [&](std::int32_t type) {
        std::vector<std::int32_t> ids;
        auto rs = db().OpenRecordset(
            "SELECT PlayerID FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID WHERE "
            "LineUp.Type = ? ORDER BY PlayerID",
            dao::dbOpenSnapshot, 0, {type});
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
        return ids;
    };
    EXPECT_EQ(players(1), players(2));
}

// Two ways of building start from the same rows: two buildBattingLineup calls on one generator
// with clearFilledPositions between them, and one buildBattingLineups call. They must agree on
// player, batting slot and position.
TEST_F(LineupGeneratorTest, BothLineupsFromOneReadAreThoseOfTwoBuilds) {
    // Platoon factors, an injured man, one kept on the bench and one locked
    // at other spots in each type tell the two types apart.
    addClub(kTeam, 1000, 14, 0);
    for (std::int32_t id = 1001; id <= 1014; id += 3) exec("UPDATE Player SET Bats = 1 WHERE PlayerID = ?", {id});
    exec("UPDATE Player SET Bats = 5, Throws = 1 WHERE PlayerID = 1005");
    exec("UPDATE Player SET InjurySeverity = 30 WHERE PlayerID = 1002");
    hint(1003, kTeam, corvane::sim::aiHint_KeeponTheBench);
    hint(1014, kTeam, corvane::sim::aiHint_LockRole);
    // Sets the same starting state before each way of building: one old lineup for each type with
    // 1014 alone in it, batting fourth at position 3 in type 1 and first at position 2 in type 2.
    // MAX(LineUpID) finds the header inserted just before.
    const auto lockedSpots = [&] {
        exec("DELETE FROM LineupPlayer");
        exec("DELETE FROM LineUp");
        for (const auto& [type, batting, fielding] : {std::tuple{1, 4, 3}, std::tuple{2, 1, 2}}) {
            exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, 'Old', ?, 2)", {kTeam, type});
            exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES ((SELECT "
                 "MAX(LineUpID) FROM LineUp), 1014, ?, ?)",
                 {batting, fielding});
        }
    };
    // Ordering by type and then batting slot gives each row a fixed index: type 1 takes 0 to 8 and
    // type 2 takes 9 to 17.
    const auto lineups = [&] {
        std::vector<std::vector<std::int32_t>> rows;
        auto rs = db().OpenRecordset(
            "SELECT LineUp.Type, PlayerID, BattingPos, FieldingPos FROM LineupPlayer INNER JOIN LineUp ON "
            "LineUp.LineUpID = LineupPlayer.LineupID ORDER BY LineUp.Type, BattingPos",
            dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            rows.push_back({rs->getValue(0).toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                            rs->getValue(3).toLong()});
        }
        return rows;
    };
    lockedSpots();
    auto apart = generator(true);
    ASSERT_TRUE(apart.buildBattingLineup(1, true));
    apart.clearFilledPositions();
    ASSERT_TRUE(apart.buildBattingLineup(2, true));
    const auto expected = lineups();
    // The size is asserted first, as the lines below index into the list. Index 3 is slot 4 of
    // type 1 and index 9 is slot 1 of type 2, so both locked spots are known to have held before
    // the two ways are compared.
    ASSERT_EQ(expected.size(), 18u);
    EXPECT_EQ(expected[3], (std::vector<std::int32_t>{1, 1014, 4, 3}));
    EXPECT_EQ(expected[9], (std::vector<std::int32_t>{2, 1014, 1, 2}));
    // Without this reset the second way would start from the finished lineups of the first, and
    // equal results would prove little.
    lockedSpots();
    generator(true).buildBattingLineups(true);
    EXPECT_EQ(lineups(), expected);
}

TEST_F(LineupGeneratorTest, WithoutACatcherTheRelaxedAttemptPutsSomeoneBehindThePlate) {
    // Positions 3 to 9, twice: nobody lists catcher.
    for (std::int32_t i = 0; i < 14; ++i) {
        // i % 7 runs from 0 to 6 twice, so 1001 and 1008 play position 3, and 1007 and 1014
        // position 9. The values set below fall from 80 to 67, which gives a clear ranking.
        Man m{.id = 1001 + i, .team = kTeam, .pos = 3 + i % 7};
        m.contact = m.power = m.tradeValue = 80 - i;
        add(m);
    }
    exec("UPDATE Player SET Pos2Reduction = 40");
    auto g = generator();
    ASSERT_TRUE(g.buildBattingLineup(2, true));
    EXPECT_EQ(rows(2), 9);
    EXPECT_EQ(rows(2, " AND LineupPlayer.FieldingPos = 2"), 1);
    // Every candidate is core in the relaxed attempt.
    for (const auto& c : g.candidates()) EXPECT_TRUE(c.core) << c.playerID;
}

TEST_F(LineupGeneratorTest, ALineupThatCannotBeFilledKeepsTheOldOne) {
    addClub(kTeam, 1000, 13, 0);
    auto g = generator();
    ASSERT_TRUE(g.buildBattingLineup(1, true));
    ASSERT_TRUE(g.buildBattingLineup(2, true));
    // Six of the thirteen go down: seven cannot fill nine slots.
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID BETWEEN 1001 AND 1006");
    // The generator that built the full lineups is used again, so it has to notice the changed
    // levels. Nine rows afterwards mean that the failed build left the stored lineup neither
    // emptied nor half written.
    EXPECT_FALSE(g.buildBattingLineup(1, true));
    EXPECT_EQ(rows(1), 9);
    EXPECT_EQ(rows(2), 9);
}

TEST_F(LineupGeneratorTest, ALockedBatterKeepsHisSlotAndPosition) {
    addClub(kTeam, 1000, 13, 0);
    auto g = generator();
    ASSERT_TRUE(g.buildBattingLineup(2, true));
    // The weakest bat, batting ninth at DH, is locked and hurt.
    exec("DELETE FROM LineupPlayer WHERE BattingPos = 9");
    const auto lineupID = scalar("SELECT LineUpID FROM LineUp WHERE TeamID = ? AND Type = 2", {kTeam});
    const auto dhID = scalar("SELECT PlayerID FROM LineupPlayer WHERE FieldingPos = 10");
    exec("UPDATE LineupPlayer SET BattingPos = 9 WHERE FieldingPos = 10");
    exec("UPDATE LineupPlayer SET BattingPos = 99 WHERE BattingPos = 9 AND FieldingPos <> 10");
    // The lock hint is given without a slot. The spot to keep is the one in the stored lineup, so
    // his row is written there by hand before the rebuild.
    exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, 1013, 1, 2)", {lineupID});
    hint(1013, kTeam, corvane::sim::aiHint_LockRole);
    exec("UPDATE Player SET InjurySeverity = 30 WHERE PlayerID = 1013");
    ASSERT_TRUE(g.buildBattingLineup(2, true));
    // The lock outweighs the injury, and both halves of the spot must hold: he is looked up by
    // batting slot 1 and then checked for position 2.
    EXPECT_EQ(scalar("SELECT FieldingPos FROM LineupPlayer WHERE PlayerID = 1013 AND BattingPos = 1").toLong(), 2);
    EXPECT_EQ(rows(2), 9);
    EXPECT_EQ(rows(2, " AND LineupPlayer.FieldingPos = 2"), 1);
    (void)dhID;
}

class StaffBuildTest : public LineupGeneratorTest {
protected:
    // The World row is changed first and the settings are loaded from it afterwards, so each test
    // on this fixture starts with closers on. A test that wants none repeats both steps with 0.
    void SetUp() override {
        LineupGeneratorTest::SetUp();
        exec("UPDATE World SET Closer = -1");
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
};

TEST_F(StaffBuildTest, ALockedStarterAtDepthTwoKeepsHisSlot) {
    // Seven starters, best stuff first; a reliever class pitcher and two more.
    for (std::int32_t i = 1; i <= 10; ++i) {
        add({.id = 2000 + i, .team = kTeam, .pos = 1, .pitcherClass = i <= 7 ? 1 : 3, .stuff = 90 - i});
    }
    staffRow(kTeam, 2006, 1, 2);
    hint(2006, kTeam, corvane::sim::aiHint_LockRotationSlot);
    auto g = generator();
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    // By stuff alone the rotation would be 2001 to 2005. 2006 ranks sixth but keeps depth 2, so
    // 2002, 2003 and 2004 each move down one place and 2005 drops out.
    EXPECT_EQ(starters(), (std::vector<std::int32_t>{2001, 2006, 2002, 2003, 2004}));
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
}

TEST_F(StaffBuildTest, TheStrictPassWantsAnEnduranceOfForty) {
    struct Case {
        std::int32_t endurance;
        bool starts;
    };
    for (const Case c : {Case{39, false}, Case{40, true}}) {
        SCOPED_TRACE(c.endurance);
        // Both cases use the ids 2001 to 2008, so the first case's players and staff are removed
        // before the second adds the same ids again.
        exec("DELETE FROM Player WHERE PlayerID > 2000");
        exec("DELETE FROM TeamPlayer WHERE PlayerID > 2000");
        exec("DELETE FROM ScoutEvals WHERE PlayerID > 2000");
        exec("DELETE FROM PitchingStaffRoles");
        // 2001 has the best stuff, 89, and alone carries the tested endurance. The seven others
        // have 60 and are enough to fill five slots, so the rotation does not need him.
        for (std::int32_t i = 1; i <= 8; ++i) {
            add({.id = 2000 + i,
                 .team = kTeam,
                 .pos = 1,
                 .pitcherClass = 1,
                 .stuff = 90 - i,
                 .enduranceRating = i == 1 ? c.endurance : 60});
        }
        auto g = generator();
        ASSERT_TRUE(g.buildPitchingStaff(kTeam));
        const auto s = starters();
        EXPECT_EQ(std::find(s.begin(), s.end(), 2001) != s.end(), c.starts);
        EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
    }
}

TEST_F(StaffBuildTest, ARelieverStartsOnlyWhenTheRotationCannotBeFilledOtherwise) {
    for (std::int32_t i = 1; i <= 8; ++i) {
        // Four men of class 1 leave one of the five slots open, so a man of class 3 has to start.
        add({.id = 2000 + i, .team = kTeam, .pos = 1, .pitcherClass = i <= 4 ? 1 : 3, .stuff = 90 - i});
    }
    auto g = generator();
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    EXPECT_EQ(starters().size(), 5u);
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
    // Relievers 1..m without gaps, an injured one last.
    exec(
        "UPDATE Player SET InjurySeverity = 5 WHERE PlayerID = (SELECT PlayerID FROM PitchingStaffRoles WHERE Role = 2 "
        "AND Depth = 1)");
    const auto hurt = scalar("SELECT PlayerID FROM PitchingStaffRoles WHERE Role = 2 AND Depth = 1");
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    // A severity of 5 leaves him in the bullpen but sorts him behind the others, so he moves from
    // depth 1 to the largest depth.
    EXPECT_EQ(scalar("SELECT Depth FROM PitchingStaffRoles WHERE PlayerID = ?", {hurt}).toLong(),
              scalar("SELECT MAX(Depth) FROM PitchingStaffRoles WHERE Role = 2").toLong());
}

TEST_F(StaffBuildTest, TheStaffAfterTheLineupsSeesTheWritesBetweenAndOtherTeamsRows) {
    // The pool comes with the batters' read; a pitcher hurt after it and one
    // on another team's staff stay off this one.
    addClub(kTeam, 1000, 13, 12);
    staffRow(kTeam + 1, 1021, 2, 1);
    auto g = generator();
    g.buildBattingLineups(true);
    exec("UPDATE Player SET Disabled = -1 WHERE PlayerID = 1014");
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    const auto staffed = [&](std::int32_t id) {
        return scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ? AND PlayerID = ?", {kTeam, id})
            .toLong();
    };
    EXPECT_EQ(staffed(1014), 0);
    EXPECT_EQ(staffed(1021), 0);
    // 1022 shows that men beyond the rotation do reach the staff, so the zero for 1021 does not
    // come from an empty bullpen. The total below fits too: twelve pitchers less 1014 and 1021 are
    // 10.
    EXPECT_EQ(staffed(1022), 1);
    EXPECT_EQ(starters(), (std::vector<std::int32_t>{1015, 1016, 1017, 1018, 1019}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ?", {kTeam}).toLong(), 10);
}

TEST_F(StaffBuildTest, AStaffThatCannotBeBuiltKeepsTheOldOne) {
    // Three pitchers cannot fill a rotation of five, so the build has to fail.
    for (std::int32_t i = 1; i <= 3; ++i) add({.id = 2000 + i, .team = kTeam, .pos = 1, .pitcherClass = 1});
    staffRow(kTeam, 2001, 1, 1);
    staffRow(kTeam, 2002, 2, 1);
    staffRow(kTeam, 2003, 3, 1);
    auto g = generator();
    EXPECT_FALSE(g.buildPitchingStaff(kTeam));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ?", {kTeam}).toLong(), 3);
    // The rebuild of a computer team goes the same way.
    roster::rebuildTeamLineups(kTeam, 0, true, false);
    // rebuildTeamLineups returns nothing, so the stored rows are what shows that the old staff was
    // kept.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ?", {kTeam}).toLong(), 3);
}

TEST_F(StaffBuildTest, TheCloserIsChosenByHisRatingWeightedByClass) {
    // Five strong starters take the rotation.
    for (std::int32_t i = 1; i <= 5; ++i) {
        // Their rotation key is (5 * 100 + 4 * 100 + 2.5 * 100) / 11.5 = 100. 2013 below is also
        // class 1 but gets 700 / 11.5, about 61, so he stays out of the rotation and is left for
        // the choice of closer.
        add({.id = 2000 + i,
             .team = kTeam,
             .pos = 1,
             .pitcherClass = 1,
             .stuff = 100,
             .control = 100,
             .endurance = 100});
    }
    // Closer ratings ((150 - E) + 4 S + 2 V + 1.5 C) / 8.5: a reliever's 50
    // weighs 100, a spot starter's 80 weighs 96, a starter's 100 weighs 50.
    add({.id = 2011,
         .team = kTeam,
         .pos = 1,
         .pitcherClass = 3,
         .stuff = 50,
         .control = 0,
         .endurance = 25,
         .velocity = 50});
    // (150 + 400 + 130 + 0) / 8.5 = 80, and the class weight of 1.2 makes it 96. That is just
    // under 2011, whose (125 + 200 + 100) / 8.5 = 50 counts double.
    add({.id = 2012,
         .team = kTeam,
         .pos = 1,
         .pitcherClass = 2,
         .stuff = 100,
         .control = 0,
         .endurance = 0,
         .velocity = 65});
    // (150 + 400 + 180 + 120) / 8.5 = 100 is the best plain rating of the three, but the weight of
    // 0.5 for class 1 halves it.
    add({.id = 2013,
         .team = kTeam,
         .pos = 1,
         .pitcherClass = 1,
         .stuff = 100,
         .control = 80,
         .endurance = 0,
         .velocity = 90});
    const auto closer = [&] { return scalar("SELECT PlayerID FROM PitchingStaffRoles WHERE Role = 3").toLong(); };
    auto g = generator();
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    EXPECT_EQ(closer(), 2011);
    // Level 1 takes 2011 out of the choice. 2012 with 96 then beats 2013 with 50, an order that
    // unweighted ratings would turn round.
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 2011");
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    EXPECT_EQ(closer(), 2012);
}

TEST_F(StaffBuildTest, TheRotationAndBullpenTakeTheDatabasesOrderOfNullsTiesAndFractions) {
    // Closers are turned off again after SetUp, so that no arm is drawn off to role 3 before the
    // bullpen is put in order.
    exec("UPDATE World SET Closer = 0");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    // Starters and relievers whose keys tie but for the division's
    // remainder (a real division tells them apart), a fractional stuff, a
    // class and an injury left NULL.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>> arms{
        // id, class, stuff, endurance
        {2001, 1, 60, 60}, {2002, 1, 60, 60}, {2003, 2, 70, 61}, {2004, 1, 61, 59}, {2005, 1, 59, 62},
        {2006, 2, 80, 40}, {2007, 3, 90, 90}, {2008, 3, 50, 50}, {2009, 3, 50, 50}, {2010, 3, 49, 52},
        {2011, 1, 55, 55}, {2012, 3, 65, 20}, {2013, 3, 50, 53}};
    for (const auto& [id, cls, stuff, endurance] : arms) {
        add({.id = id, .team = kTeam, .pos = 1, .pitcherClass = cls, .stuff = stuff, .endurance = endurance});
    }
    // Control is left alike for all, so 5 * stuff + 4 * endurance tells the class 1 men apart: 543
    // for 2005, 542.5 for 2002, 541 for 2004 and 540 for 2001. They lie closer together than the
    // divisor 11.5, so a quotient cut to a whole number could tie them.
    exec("UPDATE ScoutEvals SET Stuff = 60.5 WHERE PlayerID = 2002");
    // NULL passes neither of the <> tests in the expected rotation query. If 2011 started, he
    // would be missing from the expected list and the comparison would fail.
    exec("UPDATE Player SET PitcherClass = NULL WHERE PlayerID = 2011");
    exec("UPDATE Player SET InjurySeverity = NULL WHERE PlayerID IN (2009, 2012)");
    exec("UPDATE Player SET InjurySeverity = 3 WHERE PlayerID = 2007");
    // The one parameter is kTeam whatever the query uses it for: pool binds it to ScoutID, the
    // bullpen query by depth to TeamID. A query passed here needs exactly one marker.
    const auto ids = [&](const std::string& sql) {
        std::vector<std::int32_t> out;
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, {kTeam});
        for (; !rs->IsEOF(); rs->MoveNext()) out.push_back(rs->getValue(0).toLong());
        return out;
    };
    const std::string pool =
        "SELECT Player.PlayerID FROM (ScoutEvals INNER JOIN Player ON ScoutEvals.PlayerID = Player.PlayerID) "
        "INNER JOIN PitchingStaffRoles ON PitchingStaffRoles.PlayerID = Player.PlayerID WHERE ScoutEvals.ScoutID = ?";
    for (const bool inSeason : {false, true}) {
        SCOPED_TRACE(inSeason);
        exec("DELETE FROM PitchingStaffRoles");
        auto g = generator(inSeason);
        ASSERT_TRUE(g.buildPitchingStaff(kTeam));
        // The expected list is the stored staff itself, sorted by the database, so this checks
        // mainly the order within the role. Equal keys fall back to the lower PlayerID.
        EXPECT_EQ(starters(), ids(pool + " AND Role = 1 AND Player.PitcherClass <> 0 AND Player.PitcherClass <> 3 "
                                         "ORDER BY Player.PitcherClass, ((ScoutEvals.Stuff * 5) + (ScoutEvals.Endurance "
                                         "* 4) + (ScoutEvals.Control * 2.5)) / 11.5 DESC, Player.PlayerID"));
        // In season the key reads InSeasonStuff in place of Stuff, which is why the loop runs both
        // ways.
        EXPECT_EQ(ids("SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2 ORDER BY Depth"),
                  ids(pool + " AND Role = 2 ORDER BY Player.InjurySeverity, ((ScoutEvals." +
                      (inSeason ? "InSeasonStuff" : "Stuff") +
                      " * 3) + (ScoutEvals.Endurance * 1) + ScoutEvals.CurrentTradeValue) / 5.0 DESC, Player.PlayerID"));
        EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
    }
}

TEST_F(StaffBuildTest, WithoutClosersTheStaffIsARotationAndABullpen) {
    exec("UPDATE World SET Closer = 0");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    for (std::int32_t i = 1; i <= 11; ++i) {
        add({.id = 2000 + i, .team = kTeam, .pos = 1, .pitcherClass = i <= 5 ? 1 : 3});
    }
    auto g = generator();
    ASSERT_TRUE(g.buildPitchingStaff(kTeam));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE Role = 3").toLong(), 0);
    // Eleven arms less five starters leave six, and with closers off all six go to the bullpen.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE Role = 2").toLong(), 6);
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
}

}  // namespace
}  // namespace corvane::test
