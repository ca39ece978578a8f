// Moves between levels and teams, the player-team history, the lineup
// rebuild with the manager's shuffle, the roster pass and the player
// actions with their refusals and questions.
#include "roster/roster_moves.h"

#include <gtest/gtest.h>

#include "core/login_state.h"
#include "core/random2.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/player_actions.h"
#include "roster/tests/roster_fixture.h"
#include "roster/roster_rules.h"
#include "sim/model/engine_tunables.h"

namespace corvane::test {
namespace {

using namespace core;
using namespace records;
using namespace roster;

// Adds the staff depth look-up to the roster fixture. It reads the first row found, so it suits
// players who hold a single staff role.
class RosterMovesTest : public RosterTest {
protected:
    std::int32_t depthOf(std::int32_t player) {
        return scalar("SELECT Depth FROM PitchingStaffRoles WHERE PlayerID = ?", {player}).toLong();
    }
};

TEST_F(RosterMovesTest, APitcherJoiningABullpenGoesLast) {
    add({.id = 801, .team = kTeam, .pos = 1, .level = 1});
    add({.id = 802, .team = kTeam, .pos = 1});
    add({.id = 803, .team = kTeam, .pos = 1});
    add({.id = 804, .team = kTeam, .pos = 1});
    // The arguments are team, player, role and depth: two relievers with a gap between them, and
    // one man in role 1 who must not be counted among them.
    staffRow(kTeam, 802, 2, 3);
    staffRow(kTeam, 803, 2, 7);
    staffRow(kTeam, 804, 1, 2);
    // Up: depth max + 1 = 8, then every major-league role renumbered.
    movePlayerToLevel(801, kTeam, 2, true, true);
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 801").toLong(), 2);
    EXPECT_EQ(depthOf(802), 1);
    EXPECT_EQ(depthOf(803), 2);
    EXPECT_EQ(depthOf(801), 3);
    // Each role is numbered on its own, so the only man in role 1 moves from depth 2 to 1.
    EXPECT_EQ(depthOf(804), 1);
    EXPECT_TRUE(core::session().tendencyReviewDue.at(kTeam));
    // Down to a level without relievers: depth 1, his major-league row gone.
    movePlayerToLevel(803, kTeam, -2, true, true);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 803").toLong(), 1);
    EXPECT_EQ(scalar("SELECT PlayLevel FROM PitchingStaffRoles WHERE PlayerID = 803").toLong(), -2);
    EXPECT_EQ(depthOf(803), 1);
    // With 803 gone from the majors the gap closes, and 801 moves up from 3 to 2.
    EXPECT_EQ(depthOf(801), 2);
}

TEST_F(RosterMovesTest, HistoryRowsCarryTheCurrentDateOncePerYear) {
    exec("UPDATE World SET CurrentMonth = 6, CurrentDay = 14");
    // The history takes its date from worldInfo(), so the changed World row has to be loaded
    // before the call.
    worldInfo().loadAssociationSettings(nullptr, false, 0);
    addPlayerTeamHistory(5, 3);
    exec("UPDATE World SET CurrentMonth = 7");
    worldInfo().loadAssociationSettings(nullptr, false, 0);
    // Same player, team and year as the first call, only a later month: the insert is ignored and
    // the row keeps 14 in month 6.
    addPlayerTeamHistory(5, 3);
    auto rs = db().OpenRecordset("SELECT YearNumber, MonthNumber, DayNumber FROM PlayerTeamHistory WHERE PlayerID = 5",
                                 dao::dbOpenSnapshot, 0);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->getValue(0).toLong(), kYear);
    EXPECT_EQ(rs->getValue(1).toLong(), 6);
    EXPECT_EQ(rs->getValue(2).toLong(), 14);
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_F(RosterMovesTest, AOneForOneTradeSwapsClubsAndLevelsAndMovesThePoints) {
    add({.id = 811, .team = 4, .pos = 1, .level = 2});
    add({.id = 812, .team = 6, .pos = 6, .level = 1});
    staffRow(4, 811, 2, 1);
    // Gives the second man an AIHints row, so that its removal by the trade can be seen.
    hint(812, 6, 6);
    // 811 goes to club 6 and takes level 1, 812 goes to club 4 and takes level 2, and club 4 pays
    // 250.
    tradePlayersOneForOne(4, 6, 811, 812, 250);
    EXPECT_EQ(getTeamIDOfPlayer(811), 6);
    EXPECT_EQ(getTeamIDOfPlayer(812), 4);
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 811").toLong(), 1);
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 812").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 811").toLong(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AIHints WHERE PlayerID = 812").toLong(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 4").toDouble(), -250);
    EXPECT_DOUBLE_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 6").toDouble(), 250);
    // Neither club is human-owned, so both have the evaluation count set to -1.
    for (const std::int32_t team : {4, 6}) {
        EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = ?", {team}).toLong(), -1);
    }
    // Points of 0 or below move nothing.
    tradePlayersOneForOne(4, 6, 812, 811, -10);
    EXPECT_DOUBLE_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 4").toDouble(), -250);
}

TEST_F(RosterMovesTest, TheManagersShuffleFiresBelowItsThreshold) {
    struct Case {
        std::int32_t setting, threshold;
    };
    // Settings 1 to 5 have a threshold; 0 and values outside that range, here 6 and -1, give 0,
    // which no draw from 1 to 100 can be below.
    const Case cases[] = {{0, 0}, {1, 20}, {2, 30}, {3, 45}, {4, 60}, {5, 90}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(autoShuffleThreshold(c.setting), c.threshold) << c.setting;
    exec("UPDATE Team SET mgr_autoShuffle = 5, mgr_autoShuffleMinors = 0 WHERE TeamID = ?", {kTeam});
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Seeding twice with the same value lets the test see the draw that the roll will make.
        // The comparison is strict: at setting 5 a draw of 89 fires and a draw of 90 does not.
        corvane::core::randomSource().seed(seed);
        const std::int32_t draw = corvane::core::randomSource().randomInt(1, 100);
        corvane::core::randomSource().seed(seed);
        EXPECT_EQ(rollManagerAutoShuffle(2, kTeam), draw < 90) << draw;
    }
    // Level 1 goes by the minors' setting, which is 0 here, so it can't fire whatever is drawn.
    EXPECT_FALSE(rollManagerAutoShuffle(1, kTeam));
    EXPECT_FALSE(rollManagerAutoShuffle(2, 0));
    // Unattended play switches the shuffle off, even at the setting that fires most often.
    core::simulation().unattendedAutoPlay = true;
    EXPECT_FALSE(rollManagerAutoShuffle(2, kTeam));
}

// Starts each test with a club that has players but no lineup or staff rows, so the row counts
// show exactly what a rebuild wrote.
class RebuildTest : public RosterMovesTest {
protected:
    void SetUp() override {
        RosterMovesTest::SetUp();
        exec("UPDATE World SET Closer = -1");
        worldInfo().loadAssociationSettings(nullptr, false, 0);
        addClub(kTeam, 1000, 13, 12);
    }
    std::int32_t lineupRows() {
        // The club is found through the LineUp row, so the count covers all the team's lineups
        // together.
        return scalar(
                   "SELECT COUNT(*) FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID "
                   "WHERE LineUp.TeamID = ?",
                   {kTeam})
            .toLong();
    }
    std::int32_t staffRows() {
        return scalar("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ?", {kTeam}).toLong();
    }
};

TEST_F(RebuildTest, AComputerTeamIsAlwaysRebuiltAndItsTendencyReset) {
    exec("UPDATE Team SET Tendency19 = 3 WHERE TeamID = ?", {kTeam});
    // The third argument limits the rebuild to the pitching, the fourth forces it. This club has
    // no human owner, so it is rebuilt without being forced.
    rebuildTeamLineups(kTeam, 0, true, false);
    EXPECT_EQ(lineupRows(), 0);  // pitching only
    EXPECT_EQ(staffRows(), 12);
    EXPECT_EQ(scalar("SELECT Tendency19 FROM Team WHERE TeamID = ?", {kTeam}).toLong(), 0);
    rebuildTeamLineups(kTeam, 0, false, false);
    EXPECT_EQ(lineupRows(), 18);
    EXPECT_TRUE(areLineupsComplete(kTeam));
    EXPECT_TRUE(isPitchingStaffValid(kTeam));
}

TEST_F(RebuildTest, AHumanTeamWithoutShuffleIsRebuiltOnlyWhenForced) {
    // Shuffle setting 0 has threshold 0, so the manager's roll can't trigger a rebuild and the
    // result doesn't depend on chance.
    exec("UPDATE Team SET HumanOwned = -1, mgr_autoShuffle = 0, Tendency19 = 3 WHERE TeamID = ?", {kTeam});
    rebuildTeamLineups(kTeam, 0, false, false);
    EXPECT_EQ(lineupRows(), 0);
    EXPECT_EQ(staffRows(), 0);
    // A rebuild that doesn't take place leaves the tendency alone as well; the computer team's
    // went from 3 to 0.
    EXPECT_EQ(scalar("SELECT Tendency19 FROM Team WHERE TeamID = ?", {kTeam}).toLong(), 3);
    rebuildTeamLineups(kTeam, 0, false, true);
    EXPECT_EQ(lineupRows(), 18);
    EXPECT_EQ(staffRows(), 12);
}

TEST_F(RebuildTest, TheRosterPassLeavesLaterSeasonsHumanTeamsAlone) {
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 4");
    addClub(4, 2000, 13, 12);
    // With one year played, the pass fills the computer's club and skips club 4, which has a human
    // owner.
    exec("UPDATE World SET YearsPlayed = 1");
    worldInfo().loadAssociationSettings(nullptr, false, 0);
    assignComputerTeamRosters(nullptr);
    EXPECT_TRUE(areLineupsComplete(kTeam));
    EXPECT_TRUE(isPitchingStaffValid(kTeam));
    EXPECT_FALSE(areLineupsComplete(4));
    // The first season builds them too.
    exec("UPDATE World SET YearsPlayed = 0");
    worldInfo().loadAssociationSettings(nullptr, false, 0);
    assignComputerTeamRosters(nullptr);
    EXPECT_TRUE(areLineupsComplete(4));
    EXPECT_TRUE(isPitchingStaffValid(4));
}

// Makes kTeam the user's club, since some actions depend on it: the short list is refused when the
// user has no club.
class PlayerActionsTest : public RosterMovesTest {
protected:
    void SetUp() override {
        RosterMovesTest::SetUp();
        setHumanTeamID(kTeam);
    }
};

TEST_F(PlayerActionsTest, SendingDownAPitcherIsRefusedWithTwentyTwoMinorLeaguePitchers) {
    add({.id = 850, .team = kTeam, .pos = 1, .level = 2});
    add({.id = 851, .team = kTeam, .pos = 6, .level = 2});
    // IDs 861 to 881, clear of 850, 851 and the 899 added later.
    for (std::int32_t i = 1; i <= 21; ++i) add({.id = 860 + i, .team = kTeam, .pos = 1, .level = 1});
    // Asking changes nothing, and is never refused.
    const PlayerActionCheck down = checkSendDown(850);
    EXPECT_EQ(down.refusal, "");
    EXPECT_EQ(down.question, "Are you sure you want to send P No850 down to the Triple A level?");
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 850").toLong(), 2);
    // The limit is tested against the pitchers already down there, before he joins: 21 lets him in
    // and makes 22.
    EXPECT_EQ(sendDownToMinors(850, 0), "");  // 21: allowed
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 850").toLong(), 1);
    EXPECT_EQ(scalar("SELECT Role FROM PitchingStaffRoles WHERE PlayerID = 850 AND PlayLevel = 1").toLong(), 2);
    // Puts him back by hand, which leaves 21 in the minors; 899 then makes it 22, and the same
    // request is refused.
    exec("UPDATE Player SET PlayLevel = 2 WHERE PlayerID = 850");
    add({.id = 899, .team = kTeam, .pos = 1, .level = 1});
    EXPECT_EQ(sendDownToMinors(850, 0),  // 22: refused
              "Too many pitchers on the minor league roster.  Please promote some pitchers before making any "
              "demotions.");
    // A refused move leaves his level as it was.
    EXPECT_EQ(scalar("SELECT PlayLevel FROM Player WHERE PlayerID = 850").toLong(), 2);
    EXPECT_EQ(sendDownToMinors(851, 0), "");  // a position player is never refused
    EXPECT_EQ(callUpToMajors(851), "");
    EXPECT_EQ(checkCallUp(851).question, "Are you sure you want to send P No851 up to the majors?");
    EXPECT_TRUE(informed().empty()) << "the page shows what the actions return";
}

TEST_F(PlayerActionsTest, TheReleaseQuestionCountsTheContractYearsLeft) {
    add({.id = 870, .team = kTeam, .pos = 6});
    exec("UPDATE Player SET ContractSalary = 1000000, ContractYearsRemaining = 3 WHERE PlayerID = 870");
    struct Case {
        bool finances;
        std::int32_t state, years;
        std::string tail;
    };
    const std::string q = "Are you sure you want to release P No870?";
    // In state 8 all 3 years are counted, in state 99 one fewer: 3 becomes 2, and 1 becomes 0,
    // which brings the final-year text. With finances off, nothing is added to the question.
    const Case cases[] = {
        {true, 8, 3, " per year over the next 3 year(s)."},
        {true, 99, 3, " per year over the next 2 year(s)."},
        {true, 99, 1,
         "  He is in the final year of his contract so you will not be obligated to pay him any "
         "additional salary"},
        {false, 8, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        exec("UPDATE World SET Finances = ?, State = ?", {c.finances ? -1 : 0, c.state});
        exec("UPDATE Player SET ContractYearsRemaining = ? WHERE PlayerID = 870", {c.years});
        worldInfo().loadAssociationSettings(nullptr, false, 0);
        const PlayerActionCheck check = checkRelease(870);
        EXPECT_EQ(check.refusal, "");
        const std::string asked = check.question;
        EXPECT_EQ(asked.substr(0, q.size()), q);
        // An empty tail would match the end of any text, so this case compares the whole question
        // instead.
        if (c.tail.empty()) {
            EXPECT_EQ(asked, q);
        } else {
            // Only the start and the end are compared; the wording between them, with the amount,
            // is left open.
            EXPECT_EQ(asked.substr(asked.size() - c.tail.size()), c.tail);
        }
    }
    // Four checks have been made by now and he is still on the club: only the release itself moves
    // him, and a player without a club reads as team 0.
    EXPECT_EQ(getTeamIDOfPlayer(870), kTeam);
    releaseUsersPlayer(870);
    EXPECT_EQ(getTeamIDOfPlayer(870), 0);
}

TEST_F(PlayerActionsTest, TheShortListTakesAPlayerOnce) {
    const PlayerActionCheck first = checkShortList(12);
    EXPECT_EQ(first.refusal, "");
    EXPECT_EQ(first.question, "Are you sure you want to add this player to your short list?");
    addToShortList(12, kTeam);
    EXPECT_EQ(informed().back(), "Lou Twelve has been added to your short list.");
    EXPECT_EQ(checkShortList(12).refusal, "This player is already on your short list.");
    setWorld("MultiPlayer", -1);
    // Player 8 was never added to the list, so this refusal can't be the one for a player already
    // on it.
    EXPECT_EQ(checkShortList(8).refusal, "This feature is not available in multiplayer associations.");
    // Multiplayer is switched off again so that the last refusal can only come from having no
    // club.
    setWorld("MultiPlayer", 0);
    setHumanTeamID(0);
    EXPECT_EQ(checkShortList(8).refusal, "This option is only available if you own a franchise.");
}

TEST_F(PlayerActionsTest, RestRecoversByThePositionsFactor) {
    auto& t = corvane::sim::simModel().tunables;
    t.positionRecovery.fill(0.4);
    t.positionRecovery[2] = 0.3;
    struct Case {
        std::int32_t pos, rest, durability, recovered;
    };
    // The gain is the gap to durability times the factor: 40 + (90 - 40) * 0.3 = 55 at position 2,
    // 40 + 50 * 0.4 = 60 at position 6, and 0 + 5 * 0.4 = 2 at position 10. With no gap, 90 stays
    // 90.
    const Case cases[] = {{2, 40, 90, 55}, {6, 40, 90, 60}, {6, 90, 90, 90}, {10, 0, 5, 2}};
    for (const Case& c : cases) {
        // Every case uses the same player ID, so the rows of the case before must go first.
        exec("DELETE FROM Player WHERE PlayerID = 880");
        exec("DELETE FROM ScoutEvals WHERE PlayerID = 880");
        add({.id = 880, .pos = c.pos});
        exec("UPDATE Player SET Rest = ?, Durability = ? WHERE PlayerID = 880", {c.rest, c.durability});
        EXPECT_EQ(computeRestRecovery(880), c.recovered) << c.pos << " " << c.rest;
    }
    // The factors were changed in the model that simModel() hands out, so it is reset to keep them
    // from reaching later tests.
    corvane::sim::resetSimModel();
}

}  // namespace
}  // namespace corvane::test
