/*
 * Tests the hint accessor first and the locked roles second, both on stored rows of the hints
 * table. The accessor tests load a player, set or insert hints, and compare what the object reads
 * with what SQL finds in the table. The locked-role tests write hints and player states first and
 * then load a fresh manager, because its entries reflect the rows as they stood at that load. One
 * test alternates emptying and filling the table to check that a remembered empty answer does not
 * outlive a write.
 */
#include "sim/teamstate/ai_hints.h"

#include <gtest/gtest.h>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/tests/records_fixture.h"
#include "sim/teamstate/locked_roles.h"
#include "sim/teamstate/team_load_support.h"
#include "sim/teamstate/tests/teamstate_fixture.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

class HintsTest : public corvane::test::RecordsTest {
protected:
    // Counts by SQL rather than through the accessor, so it shows the stored rows whatever the
    // object believes since its load.
    std::int64_t rows(std::int32_t playerID) {
        return scalar("SELECT COUNT(*) FROM AIHints WHERE PlayerID = ?", {playerID}).toLong();
    }
};

TEST_F(HintsTest, PlayerWithoutRowsReadsEveryDefault) {
    CPlayerAIHints hints;
    hints.load(5);
    EXPECT_FALSE(hints.HasHints());
    EXPECT_EQ(hints.PlayerID(), 5);
    // Runs one step past each end of the range 1 to 17, so that 0 and 18 cover the types that have
    // no default.
    for (std::int32_t type = 0; type <= 18; ++type) {
        const Variant v = hints.hint(type);
        // The typed readers give the defaults without a value of their own.
        EXPECT_EQ(hints.hintLong(type), v.toLong()) << type;
        // For a numeric type both sides are true: the default -1 is not zero and converts to True.
        // For a boolean type, and for the empty value, both are false.
        EXPECT_EQ(hints.hintBool(type), v.toBool()) << type;
        if (type == 0 || type == 18) {
            EXPECT_TRUE(v.isEmpty()) << type;
        } else if (isNumericHintType(type)) {
            EXPECT_EQ(v.type(), corvane::VarType::Long) << type;
            EXPECT_EQ(v.toLong(), -1) << type;
        } else {
            EXPECT_EQ(v.type(), corvane::VarType::Boolean) << type;
            EXPECT_FALSE(v.toBool()) << type;
        }
    }
    const std::int32_t numeric[] = {2, 4, 5, 8, 11, 12};
    for (const std::int32_t t : numeric) EXPECT_TRUE(isNumericHintType(t)) << t;
    EXPECT_EQ(core::persistentRecordset(corvane::core::kRsAIHints)->index(), "PrimaryKey");
}

TEST_F(HintsTest, StoredHintsReadBackAndOthersKeepTheirDefaults) {
    // Two players with one row each: player 5 has a boolean hint of type 3, stored as -1 for True,
    // and player 6 a numeric one of type 11 with value 2.
    exec("INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueBoolean, HintValueNumeric) "
         "VALUES (5, 1, 3, -1, 0), (6, 1, 11, 0, 2)");
    CPlayerAIHints hints;
    hints.load(5);
    EXPECT_TRUE(hints.HasHints());
    EXPECT_TRUE(hints.hintBool(aiHint_NoTrade));
    // Player 5 has a row, so this read goes to the table, misses on type 1 and falls back to the
    // default; the shortcut for players without rows is not taken.
    EXPECT_FALSE(hints.hintBool(aiHint_KeepInLineup));
    EXPECT_EQ(hints.hintLong(aiHint_Steal), -1);  // player 6's row is not his
    EXPECT_EQ(core::persistentRecordset(corvane::core::kRsAIHints)->index(), "PrimaryKey");

    hints.load(6);  // rebinding
    EXPECT_EQ(hints.hintLong(aiHint_Steal), steal_More);
    // After the rebinding, the type 3 row of player 5 must no longer answer.
    EXPECT_FALSE(hints.hintBool(aiHint_NoTrade));
}

// Follows one player through creation, update in place and reopening, with the row count checked
// after the writes that could add a second row.
TEST_F(HintsTest, SetHintCreatesOneRowWithTheTeamThenUpdatesIt) {
    CPlayerAIHints hints;
    hints.load(7);  // on team 2
    hints.setHint(aiHint_PitcherHook, 2);
    EXPECT_EQ(rows(7), 1);
    EXPECT_EQ(scalar("SELECT HintValueNumeric FROM AIHints WHERE PlayerID = 7 AND HintType = 8").toLong(), 2);
    EXPECT_EQ(scalar("SELECT TeamID FROM AIHints WHERE PlayerID = 7").toLong(), 2);
    // The load saw no rows: defaults until the next load.
    EXPECT_EQ(hints.hintLong(aiHint_PitcherHook), -1);

    // The team is kept from creation; the value is updated in place.
    exec("UPDATE TeamPlayer SET TeamID = 3 WHERE PlayerID = 7");
    // Loading again makes the object notice the row made above; without it the read below would
    // still give -1.
    hints.load(7);
    // A Double is accepted and stored as a whole number, here 4.
    hints.setHint(aiHint_PitcherHook, 4.0);
    EXPECT_EQ(rows(7), 1);
    EXPECT_EQ(hints.hintLong(aiHint_PitcherHook), 4);
    EXPECT_EQ(scalar("SELECT TeamID FROM AIHints WHERE PlayerID = 7").toLong(), 2);

    // A boolean type writes only its own column.
    hints.setHint(aiHint_KeepInLineup, true);
    // True is stored as -1 in the boolean column, while the numeric column of the new row stays at
    // 0.
    EXPECT_EQ(scalar("SELECT HintValueBoolean FROM AIHints WHERE PlayerID = 7 AND HintType = 1").toLong(), -1);
    EXPECT_EQ(scalar("SELECT HintValueNumeric FROM AIHints WHERE PlayerID = 7 AND HintType = 1").toLong(), 0);
    // The numeric 0 is converted to False, and the existing row of type 1 is edited.
    hints.setHint(aiHint_KeepInLineup, 0);
    EXPECT_FALSE(hints.hintBool(aiHint_KeepInLineup));

    // Outside 1..17: a row with neither value written; it still reads empty.
    hints.setHint(18, 9);
    // The three rows are types 8, 1 and 18; the second writes to types 8 and 1 added none.
    EXPECT_EQ(rows(7), 3);
    EXPECT_EQ(scalar("SELECT HintValueNumeric FROM AIHints WHERE PlayerID = 7 AND HintType = 18").toLong(), 0);
    EXPECT_TRUE(hints.hint(18).isEmpty());

    // A player without a team gets TeamID 0; everything survives a reopen.
    CPlayerAIHints free;
    free.load(8);
    free.setHint(aiHint_LockRoster, true);
    reopenAssociation();
    CPlayerAIHints again;
    // A new object loaded after the reopen has to find the row in the table, as it shares no state
    // with the one that wrote it.
    again.load(8);
    EXPECT_TRUE(again.hintBool(aiHint_LockRoster));
    EXPECT_EQ(scalar("SELECT TeamID FROM AIHints WHERE PlayerID = 8").toLong(), 0);
    again.load(7);
    EXPECT_EQ(again.hintLong(aiHint_PitcherHook), 4);
}

// ----- locked roles -----

class LockedRolesTest : public corvane::test::TeamStateFixture {
protected:
    static constexpr std::int32_t kTeam = kHomeTeam;
    // The fourth outfielder: the DH against right-handers, not in the lineup
    // against left-handers.
    static constexpr std::int32_t kPlatoonBat = playerID(kTeam, 13);
};

// Three hint rows exist, yet none is a checked role lock of this team, so the count is 0 and both
// look-ups answer 0.
TEST_F(LockedRolesTest, TeamWithoutLocksHasNoEntries) {
    setHint(playerID(kTeam, 1), aiHint_LockRole, false);  // the dialog writes unchecked locks too
    setHint(playerID(kTeam, 2), aiHint_LockRotationSlot, true);  // not a role lock
    setHint(playerID(kVisTeam, 3), aiHint_LockRole, true);  // another team's
    CLockedRoleManager locks;
    locks.load(kTeam);
    EXPECT_EQ(locks.TeamID(), kTeam);
    EXPECT_EQ(locks.LockCount(), 0);
    EXPECT_EQ(locks.battingOrderSlotLockedID(1, 1), 0);
    EXPECT_EQ(locks.playerLockedBattingSlot(playerID(kTeam, 1), 1), 0);
}

// An empty hints table lets the look skip its query: a hint written after
// that look, by a recordset or by SQL, is still found.
TEST_F(LockedRolesTest, AHintWrittenAfterAnEmptyLookIsFound) {
    // Clears whatever hints the fixture may hold, so that the first look really finds an empty
    // table.
    exec("DELETE FROM AIHints");
    // Builds and loads a new manager on each call, so a count cannot come from an earlier load.
    const auto count = [] {
        CLockedRoleManager locks;
        locks.load(kTeam);
        return locks.LockCount();
    };
    // This look leaves the empty answer remembered; the write below must make it stale.
    EXPECT_TRUE(associationHasNoHints());
    EXPECT_EQ(count(), 0);
    setHint(kPlatoonBat, aiHint_LockRole, true);
    EXPECT_FALSE(associationHasNoHints());
    EXPECT_EQ(count(), 1);
    // Emptying the table again must turn the answer back, so the check follows changes in both
    // directions.
    exec("DELETE FROM AIHints");
    EXPECT_TRUE(associationHasNoHints());
    EXPECT_EQ(count(), 0);
    exec("INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueBoolean, HintValueNumeric) VALUES (?, ?, ?, -1, 0)",
         {kPlatoonBat, kTeam, aiHint_LockRole});
    // No direct emptiness check comes before this count, so the load itself has to notice the row
    // inserted by SQL.
    EXPECT_EQ(count(), 1);
}

// Seven hints on six players give four entries: one for the platoon bat, one for the reliever and
// two for the shortstop. The reliever with depth 0, the disabled player and the one whose Disabled
// is Null give none.
TEST_F(LockedRolesTest, EntriesCarryLevelRoleAndLineupSpots) {
    const std::int32_t shortstop = playerID(kTeam, 5);
    const std::int32_t reliever = relieverID(kTeam, 3);
    const std::int32_t unslotted = relieverID(kTeam, 4);
    const std::int32_t hurt = playerID(kTeam, 6);
    const std::int32_t nullDisabled = playerID(kTeam, 7);
    setHint(kPlatoonBat, aiHint_LockRole, true);
    setHint(reliever, aiHint_LockRoster, true);
    setHint(unslotted, aiHint_LockRoster, true);
    setHint(hurt, aiHint_LockRole, true);
    setHint(nullDisabled, aiHint_LockRole, true);
    setHint(shortstop, aiHint_LockRole, true);
    setHint(shortstop, aiHint_LockRoster, true);
    exec("UPDATE PitchingStaffRoles SET Depth = 0 WHERE PlayerID = ?", {unslotted});
    setPlayer(hurt, "Disabled", true);
    // Null is tested apart from True: this player is left out as well, though he is not marked
    // disabled.
    setPlayer(nullDisabled, "Disabled", corvane::Null);
    // Differs from the level 2 seen on the platoon bat, which shows that the level is taken from
    // each player.
    setPlayer(reliever, "PlayLevel", 1);

    CLockedRoleManager locks;
    locks.load(kTeam);
    ASSERT_EQ(locks.LockCount(), 4);
    tyLockedRole platoon, pitcher;
    std::vector<tyLockedRole> ss;
    // Entries are numbered from 1. They are picked out by player, so the test does not depend on
    // their order.
    for (std::int32_t n = 1; n <= locks.LockCount(); ++n) {
        const tyLockedRole e = locks.lockAt(n);
        if (e.PlayerID == kPlatoonBat) platoon = e;
        if (e.PlayerID == reliever) pitcher = e;
        if (e.PlayerID == shortstop) ss.push_back(e);
    }
    EXPECT_FALSE(platoon.IsPitcher);
    EXPECT_EQ(platoon.PlayLevel, 2);
    // Index 1 is the lineup against left-handers and 2 the one against right-handers. He is
    // missing from the first, so both positions are 0 there; in the second he bats fourth as the
    // DH, position 10.
    EXPECT_TRUE(platoon.NotInLineup[1]);
    EXPECT_EQ(platoon.BattingPos[1], 0);
    EXPECT_EQ(platoon.FieldingPos[1], 0);
    EXPECT_FALSE(platoon.NotInLineup[2]);
    EXPECT_EQ(platoon.BattingPos[2], 4);
    EXPECT_EQ(platoon.FieldingPos[2], 10);
    EXPECT_EQ(locks.playerLockedBattingSlot(kPlatoonBat, 1), 0);
    EXPECT_EQ(locks.playerLockedBattingSlot(kPlatoonBat, 2), 4);

    EXPECT_TRUE(pitcher.IsPitcher);
    EXPECT_EQ(pitcher.PlayLevel, 1);
    EXPECT_EQ(pitcher.Role, 2);
    EXPECT_EQ(pitcher.Depth, 3);
    // A pitcher without a batting slot is not flagged as left out of the lineup; his batting
    // positions are simply all 0.
    EXPECT_FALSE(pitcher.NotInLineup[1] || pitcher.NotInLineup[2]);
    EXPECT_EQ(pitcher.BattingPos, (std::array<std::int32_t, 3>{}));

    // Both lock hints: two equal entries; the slot still finds him.
    ASSERT_EQ(ss.size(), 2u);
    EXPECT_EQ(ss[0], ss[1]);
    EXPECT_EQ(ss[0].BattingPos[1], 8);
    EXPECT_EQ(ss[0].FieldingPos[1], 6);
    EXPECT_EQ(ss[0].BattingPos[2], 2);
    // The arguments are the slot and then the lineup: he bats eighth in lineup 1 and second in
    // lineup 2, so the same player is found under different slots.
    EXPECT_EQ(locks.battingOrderSlotLockedID(8, 1), shortstop);
    EXPECT_EQ(locks.battingOrderSlotLockedID(2, 2), shortstop);
    EXPECT_EQ(locks.battingOrderSlotLockedID(4, 2), kPlatoonBat);
    // No locked player bats first in lineup 1, and 0 stands for nobody.
    EXPECT_EQ(locks.battingOrderSlotLockedID(1, 1), 0);
    // Slot 0 matches an entry without a slot in that lineup: here only the pitcher.
    EXPECT_EQ(locks.battingOrderSlotLockedID(0, 2), reliever);
}

}  // namespace
}  // namespace corvane::sim
