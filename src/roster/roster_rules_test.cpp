// The roster rules: sizes and era splits, level completeness, the staff and
// lineup checks, depth renumbering and the pre-play check's messages.
#include "roster/roster_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "core/app_context.h"
#include "roster/tests/roster_fixture.h"

namespace corvane::test {
namespace {

using namespace core;
using namespace roster;

class RosterRulesTest : public RosterTest {};

TEST_F(RosterRulesTest, TheEraSplitsTheTwentyFiveManRoster) {
    struct Case {
        std::int32_t year, positionPlayers;
    };
    // The years come in pairs around each change, so the last year of one split and the first of
    // the next are both pinned: 1910 still gives 18, 1911 gives 17. Years of zero or below give no
    // position players, which makes all 25 pitchers.
    const Case cases[] = {{0, 0},     {-5, 0},    {1, 18},    {1910, 18}, {1911, 17},
                          {1920, 17}, {1921, 16}, {1940, 16}, {1941, 15}, {2019, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        setWorld("CurrentYear", c.year);
        EXPECT_EQ(getEraPositionPlayers(), c.positionPlayers);
        EXPECT_EQ(getEraPitchers(), 25 - c.positionPlayers);
    }
}

TEST_F(RosterRulesTest, SizesComeFromTheWorldRow) {
    // This first call also fills the session copy, so it has to run before the copy is compared.
    EXPECT_EQ(getRosterSize(), 50);
    EXPECT_EQ(core::session().rosterSizeCopy, 50);
    EXPECT_EQ(getMajorRosterSize(), 25);
    EXPECT_EQ(getMinorRosterSize(), 25);
    // The size is read from World on each call, so the change shows at once: 40 less the fixed 25
    // leaves 15.
    setWorld("RosterSize", 40);
    EXPECT_EQ(getMinorRosterSize(), 15);
    // The cached copy is filled once, never read.
    EXPECT_EQ(core::session().rosterSizeCopy, 50);
}

TEST_F(RosterRulesTest, TheMajorLevelIsCompleteWithTwentyFiveAndTenToTwelvePitchers) {
    struct Case {
        std::int32_t pitchers;
        bool full;
    };
    // The total is 25 in each case, so the number of pitchers alone decides; 9 and 13 lie just
    // outside the range.
    const Case cases[] = {{9, false}, {10, true}, {11, true}, {12, true}, {13, false}};
    std::int32_t team = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitchers);
        // Only the club rows are cleared, so the players of earlier cases may remain. Basing the
        // ids on 1000 times the pitcher count keeps the cases from sharing ids.
        exec("DELETE FROM TeamPlayer WHERE TeamID = ?", {team});
        addClub(team, 1000 * c.pitchers, 25 - c.pitchers, c.pitchers);
        EXPECT_EQ(isRosterLevelFull(team, 2), c.full);
    }
    // 24 with 11 pitchers is short.
    exec("DELETE FROM TeamPlayer WHERE TeamID = ? AND PlayerID = 11001", {team});
    EXPECT_FALSE(isRosterLevelFull(team, 2));
}

TEST_F(RosterRulesTest, CountsKeepTheDisabledListApart) {
    // A club without players gives zeros and no error.
    RosterCount empty;
    EXPECT_EQ(countRoster(kTeam, empty), 0);
    EXPECT_EQ(empty.organisation(), 0);
    add({.id = 501, .team = kTeam, .pos = 1, .level = 2});
    add({.id = 502, .team = kTeam, .pos = 6, .level = 2});
    add({.id = 503, .team = kTeam, .pos = 6, .level = 0});  // unassigned counts as a minor leaguer
    add({.id = 504, .team = kTeam, .pos = 1, .level = -3});
    add({.id = 505, .team = kTeam, .pos = 1, .level = 2, .disabled = true});
    add({.id = 506, .team = kTeam, .pos = 7, .level = 2, .disabled = true});
    // Disabled without a list row: counted nowhere.
    exec("DELETE FROM DisabledList WHERE PlayerID = 506");
    RosterCount c;
    // The four are 501 to 504. Only level 2 means the majors, so levels 0 and -3 both land in the
    // minors, and the disabled 505 appears in the disabled figures alone.
    EXPECT_EQ(countRoster(kTeam, c), 4);
    EXPECT_EQ(c.majorPitchers, 1);
    EXPECT_EQ(c.majorPositionPlayers, 1);
    EXPECT_EQ(c.minorPositionPlayers, 1);
    EXPECT_EQ(c.minorPitchers, 1);
    EXPECT_EQ(c.disabledTotal, 1);
    EXPECT_EQ(c.disabledPitchers, 1);
    EXPECT_EQ(c.disabledPositionPlayers, 0);
    // A list row whose player row is gone counts, as a position player's;
    // another club's rows count for that club alone.
    exec("INSERT INTO DisabledList (PlayerID, TeamID) VALUES (599, ?)", {kTeam});
    // Player 501 is still active at kTeam, so he is a major pitcher there and a disabled pitcher
    // here: the list is counted by its own TeamID, not by the player's club.
    exec("INSERT INTO DisabledList (PlayerID, TeamID) VALUES (501, ?)", {kTeam + 1});
    RosterCount gone;
    countRoster(kTeam, gone);
    // The two are 505, a pitcher, and the row for 599, which has no player behind it.
    EXPECT_EQ(gone.disabledTotal, 2);
    EXPECT_EQ(gone.disabledPitchers, 1);
    EXPECT_EQ(gone.disabledPositionPlayers, 1);
    RosterCount other;
    countRoster(kTeam + 1, other);
    EXPECT_EQ(other.disabledTotal, 1);
    EXPECT_EQ(other.disabledPitchers, 1);
}

// The counts come from kept rows: after each write they are still what the
// database's join of the club's rows and players holds.
TEST_F(RosterRulesTest, CountsFollowEveryWrite) {
    const std::int32_t other = kTeam + 1;
    add({.id = 501, .team = kTeam, .pos = 1, .level = 2});
    add({.id = 502, .team = kTeam, .pos = 6, .level = 2});
    add({.id = 503, .team = other, .pos = 1, .level = 3});
    // This and the next lambda return their counts in the same order, major pitchers, major
    // position players, then the same for the minors, so the arrays can be compared directly.
    const auto counts = [](std::int32_t team) {
        RosterCount c;
        countRoster(team, c);
        return std::array{c.majorPitchers, c.majorPositionPlayers, c.minorPitchers, c.minorPositionPlayers};
    };
    const auto joined = [&](std::int32_t team) {
        std::array<std::int32_t, 4> c{};
        for (auto rs = db().OpenRecordset(
                 "SELECT Player.PrimaryPos, Player.PlayLevel FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                 "TeamPlayer.PlayerID WHERE Player.Disabled = 0 AND TeamPlayer.TeamID = ?",
                 dao::dbOpenSnapshot, 0, {team});
             !rs->IsEOF(); rs->MoveNext()) {
            // The index is 0 for a pitcher or 1 for a position player, plus 2 outside the majors:
            // position 6 at level 3 gives 1 + 2 = 3.
            ++c[(rs->getValue(0).toLong() == 1 ? 0 : 1) + (rs->getValue(1).toLong() == 2 ? 0 : 2)];
        }
        return c;
    };
    using Counts = std::array<std::int32_t, 4>;
    // The steps build on one another, so their order matters. Player 503 is called up first and
    // traded later, which is why he reaches kTeam as a major pitcher, and releasing 501 then
    // leaves him as the only one counted there.
    struct Step {
        const char* what;
        const char* sql;
        Counts mine, theirs;
    } steps[] = {
        {"as added", "", {1, 1, 0, 0}, {0, 0, 1, 0}},
        {"a call-up", "UPDATE Player SET PlayLevel = 2 WHERE PlayerID = 503", {1, 1, 0, 0}, {1, 0, 0, 0}},
        {"a new position", "UPDATE Player SET PrimaryPos = 4 WHERE PlayerID = 501", {0, 2, 0, 0}, {1, 0, 0, 0}},
        {"disabled", "UPDATE Player SET Disabled = -1 WHERE PlayerID = 502", {0, 1, 0, 0}, {1, 0, 0, 0}},
        {"a trade", "UPDATE TeamPlayer SET TeamID = 5 WHERE PlayerID = 503", {1, 1, 0, 0}, {0, 0, 0, 0}},
        {"a club row of nobody", "INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (599, 6)", {1, 1, 0, 0},
         {0, 0, 0, 0}},
        {"released", "DELETE FROM TeamPlayer WHERE PlayerID = 501", {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"a player gone", "DELETE FROM Player WHERE PlayerID = 503", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        // The first step has no statement and checks the rows as they were added.
        if (*s.sql) exec(s.sql);
        EXPECT_EQ(counts(kTeam), s.mine) << s.what;
        EXPECT_EQ(counts(other), s.theirs) << s.what;
        // The fixed numbers catch an error shared by both ways of counting; the join catches kept
        // rows that did not follow a write.
        EXPECT_EQ(counts(kTeam), joined(kTeam)) << s.what;
        EXPECT_EQ(counts(other), joined(other)) << s.what;
    }
    // The player of the club row of nobody arrives.
    add({.id = 599, .team = 0, .pos = 8, .level = 2});
    // The club row for 599 was written several steps ago and counted for nothing. Now that its
    // player exists, at position 8 and level 2, it counts as a major position player.
    EXPECT_EQ(counts(other), (Counts{0, 1, 0, 0}));
    // A club id meets "TeamID = n" only as that whole number.
    const struct {
        const char* sql;
        Counts theirs;
    } ids[] = {
        {"UPDATE TeamPlayer SET TeamID = 'six' WHERE PlayerID = 599", {0, 0, 0, 0}},
        {"UPDATE TeamPlayer SET TeamID = NULL WHERE PlayerID = 599", {0, 0, 0, 0}},
        {"UPDATE TeamPlayer SET TeamID = 6.0 WHERE PlayerID = 599", {0, 1, 0, 0}},
    };
    for (const auto& s : ids) {
        exec(s.sql);
        EXPECT_EQ(counts(other), s.theirs) << s.sql;
        EXPECT_EQ(counts(other), joined(other)) << s.sql;
        EXPECT_EQ(counts(kTeam), joined(kTeam)) << s.sql;
    }
}

// Positions and levels that are not plain whole numbers are read as a count
// of the joined rows reads them: a real rounds half to even, a NULL or a text
// stops the count with the same error, and a disabled player's is never read.
TEST_F(RosterRulesTest, CountsReadOddPositionsAndLevelsAsTheJoinDoes) {
    // Player 501 gets the odd values. Player 502 stays a plain minor pitcher, which is why each
    // case without an error expects one minor pitcher.
    add({.id = 501, .team = kTeam, .pos = 6, .level = 2});
    add({.id = 502, .team = kTeam, .pos = 1, .level = 3});
    struct Case {
        const char *pos, *level;
        std::int32_t majorPitchers, majorPositionPlayers, minorPitchers, minorPositionPlayers;
        int error;  // 0: none
    };
    // Rounding half to even turns 0.5 into 0 and both 1.5 and 2.5 into 2. The large number is one
    // above the 32-bit range's size, so cutting it to 32 bits would make it 1, a pitcher; an
    // overflow error is wanted instead. The plain last case shows that counting works again after
    // the errors.
    const Case cases[] = {
        {"0.5", "2", 0, 1, 1, 0, 0},   // 0 and 2: a position player in the majors
        {"1.5", "2.5", 0, 1, 1, 0, 0},  // 2 and 2
        {"0.75", "1.5", 1, 0, 1, 0, 0},  // 1 and 2: a major pitcher
        {"NULL", "2", 0, 0, 0, 0, corvane::err::kInvalidUseOfNull},
        {"1", "'x'", 0, 0, 0, 0, corvane::err::kTypeMismatch},
        {"4294967297", "2", 0, 0, 0, 0, corvane::err::kOverflow},
        {"1", "2", 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pos) + " " + c.level);
        // The values are spliced in as SQL literals, so one statement can write reals, NULL and
        // text alike.
        exec(std::string("UPDATE Player SET PrimaryPos = ") + c.pos + ", PlayLevel = " + c.level +
             " WHERE PlayerID = 501");
        RosterCount count;
        if (c.error) {
            // Caught by hand so that the error's number can be compared; a call that throws
            // nothing is reported as a failure.
            try {
                countRoster(kTeam, count);
                ADD_FAILURE() << "no error";
            } catch (const corvane::Error& e) {
                EXPECT_EQ(e.number(), c.error);
            }
            // Disabled, the same player is left out without a look at his values.
            exec("UPDATE Player SET Disabled = -1 WHERE PlayerID = 501");
            // The one player left is 502.
            EXPECT_EQ(countRoster(kTeam, count), 1);
            // Made active again, because the next case expects 501 to be counted.
            exec("UPDATE Player SET Disabled = 0 WHERE PlayerID = 501");
            continue;
        }
        countRoster(kTeam, count);
        EXPECT_EQ(count.majorPitchers, c.majorPitchers);
        EXPECT_EQ(count.majorPositionPlayers, c.majorPositionPlayers);
        EXPECT_EQ(count.minorPitchers, c.minorPitchers);
        EXPECT_EQ(count.minorPositionPlayers, c.minorPositionPlayers);
    }
}

TEST_F(RosterRulesTest, DepthSumsTestOnlyTheTotal) {
    struct Case {
        std::int32_t count, sum;
        bool complete;
    };
    // Three rows want 6 and five want 15, and a sum one off fails in either direction. A negative
    // count is treated like zero and wants a sum of 0.
    const Case cases[] = {{0, 0, true},  {-1, 0, true}, {1, 1, true},   {3, 6, true},
                          {3, 7, false}, {5, 15, true}, {5, 14, false}, {0, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(isDepthSumComplete(c.count, c.sum), c.complete) << c.count << " " << c.sum;
}

class StaffCheckTest : public RosterTest {
protected:
    // Team 5: a rotation of RotationType 5, a closer, relievers at the
    // depths given.
    void staff(const std::vector<std::int32_t>& relieverDepths, std::int32_t starters = 5, std::int32_t closers = 1) {
        exec("DELETE FROM PitchingStaffRoles");
        // The pitchers of an earlier call are removed from all three tables, so their ids can be
        // handed out again from 601. A staff has to stay within 99 pitchers for this range to
        // cover it.
        for (const char* table : {"Player", "TeamPlayer", "ScoutEvals"}) {
            exec(std::string("DELETE FROM ") + table + " WHERE PlayerID BETWEEN 601 AND 699");
        }
        std::int32_t id = 600;
        // Starters take depths 1 to their number, so their sum fits by construction and only their
        // count can fail.
        for (std::int32_t d = 1; d <= starters; ++d) {
            add({.id = ++id, .team = kTeam, .pos = 1});
            staffRow(kTeam, id, 1, d);
        }
        // Each closer gets depth 1, even when there are two, as only their number is tested.
        for (std::int32_t k = 0; k < closers; ++k) {
            add({.id = ++id, .team = kTeam, .pos = 1});
            staffRow(kTeam, id, 3, 1);
        }
        for (const std::int32_t d : relieverDepths) {
            add({.id = ++id, .team = kTeam, .pos = 1});
            staffRow(kTeam, id, 2, d);
        }
    }
};

TEST_F(StaffCheckTest, RolesCountsAndDepthSumsDecide) {
    setWorld("Closer", -1);
    struct Case {
        const char* what;
        std::vector<std::int32_t> relievers;
        std::int32_t starters, closers;
        bool valid;
    };
    // Each failing case breaks one rule. Relievers at 1, 2, 4 make 7 where three rows want 6; four
    // starters have a fitting sum of 10 but miss the rotation of 5; the closer cases miss the
    // single closer asked for. No relievers at all is valid.
    const Case cases[] = {
        {"complete", {1, 2, 3}, 5, 1, true},        {"depths 1, 1, 4 sum to 6", {1, 1, 4}, 5, 1, true},
        {"depths 1, 2, 4", {1, 2, 4}, 5, 1, false}, {"four starters", {1, 2, 3}, 4, 1, false},
        {"no closer", {1, 2, 3}, 5, 0, false},      {"two closers", {1, 2, 3}, 5, 2, false},
        {"no relievers", {}, 5, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        staff(c.relievers, c.starters, c.closers);
        std::int32_t failed = 0;
        EXPECT_EQ(isPitchingStaffValid(kTeam, failed), c.valid);
        // Expected after valid staffs too, since the level is set before the rows are judged.
        EXPECT_EQ(failed, 2);
    }
    exec("DELETE FROM PitchingStaffRoles");
    EXPECT_FALSE(isPitchingStaffValid(kTeam));
    // Without closers one closer row is one too many.
    setWorld("Closer", 0);
    staff({1, 2}, 5, 1);
    EXPECT_FALSE(isPitchingStaffValid(kTeam));
    staff({1, 2}, 5, 0);
    EXPECT_TRUE(isPitchingStaffValid(kTeam));
    // Once the season is over anything passes, and the failed level stays.
    setWorld("State", 99);
    exec("DELETE FROM PitchingStaffRoles");
    // The check assigns no value but 2, so finding 7 again proves that the output was left alone.
    std::int32_t failed = 7;
    EXPECT_TRUE(isPitchingStaffValid(kTeam, failed));
    EXPECT_EQ(failed, 7);
}

TEST_F(StaffCheckTest, RenumberingClosesTheGapsOfEachMajorLeagueRole) {
    add({.id = 701, .team = kTeam, .pos = 1});
    add({.id = 702, .team = kTeam, .pos = 1});
    add({.id = 703, .team = kTeam, .pos = 1});
    add({.id = 704, .team = kTeam, .pos = 1});
    add({.id = 705, .team = kTeam, .pos = 1});
    add({.id = 706, .team = kTeam, .pos = 1});
    // The depths are entered out of order and with gaps: starters at 5 and 2, relievers at 9, 4
    // and 4. Renumbering has to put 702 ahead of 701 and move 703 to third, behind the two tied
    // relievers.
    staffRow(kTeam, 701, 1, 5);
    staffRow(kTeam, 702, 1, 2);
    staffRow(kTeam, 703, 2, 9);
    staffRow(kTeam, 704, 2, 4);
    staffRow(kTeam, 705, 2, 4);
    staffRow(kTeam, 706, 2, 7, 1);  // a minor-league row keeps its depth
    renumberPitchingStaffDepths(kTeam);
    struct Want {
        std::int32_t player, depth;
    };
    for (const Want w : {Want{702, 1}, Want{701, 2}, Want{703, 3}, Want{706, 7}}) {
        EXPECT_EQ(scalar("SELECT Depth FROM PitchingStaffRoles WHERE PlayerID = ?", {w.player}).toLong(), w.depth)
            << w.player;
    }
    // The order of the tied pair is left open here; a sum of 3 shows that they hold depths 1 and 2
    // between them.
    EXPECT_EQ(scalar("SELECT SUM(Depth) FROM PitchingStaffRoles WHERE PlayerID IN (704, 705)").toLong(), 3);
}

TEST_F(RosterRulesTest, LineupsAreCompleteByTheirRowCount) {
    // Replaces all lineups with two level 2 lineups for kTeam, of type 1 and type 2, holding the
    // given numbers of rows.
    const auto lineups = [&](std::int32_t rowsVsLeft, std::int32_t rowsVsRight) {
        exec("DELETE FROM LineupPlayer");
        exec("DELETE FROM LineUp");
        for (const auto& [type, rows] : {std::pair{1, rowsVsLeft}, std::pair{2, rowsVsRight}}) {
            exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, 'x', ?, 2)", {kTeam, type});
            const auto id = scalar("SELECT MAX(LineUpID) FROM LineUp");
            for (std::int32_t r = 1; r <= rows; ++r) {
                // This test adds no players for the ids from 901 on; the completeness check counts
                // LineupPlayer rows and does not look the players up.
                exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, 2)",
                     {id, 900 + r, r});
            }
        }
    };
    struct Case {
        bool dh;
        std::int32_t left, right;
        bool complete;
    };
    // The total alone decides: 10 and 8 make the 18 wanted with the DH, while 9 and 8 make 17,
    // which fits neither rule. The 16 that passes without the DH fails with it, and 18 the other
    // way round.
    const Case cases[] = {{true, 9, 9, true},  {true, 10, 8, true},  {true, 9, 8, false}, {true, 8, 8, false},
                          {false, 8, 8, true}, {false, 9, 8, false}, {false, 9, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left + c.right) + (c.dh ? " with DH" : " without DH"));
        exec("UPDATE League SET DH = ?", {c.dh ? -1 : 0});
        // Has to follow the League update and come before the check, whose wanted number of rows
        // depends on the DH setting.
        cacheLeagueDH();
        lineups(c.left, c.right);
        EXPECT_EQ(areLineupsComplete(kTeam), c.complete);
    }
    setWorld("State", 99);
    // Two lineups without a single row would fail in any other state.
    lineups(0, 0);
    EXPECT_TRUE(areLineupsComplete(kTeam));
}

TEST_F(RosterRulesTest, AComputerTeamIsJudgedByItsOrganisationSize) {
    addClub(kTeam, 1000, 27, 25, 1);
    EXPECT_TRUE(areTeamLineupsValid(kTeam, true));  // 52 of 50, no lineups at all
    // Three players fewer leave 49, one below the size of 50.
    exec("DELETE FROM TeamPlayer WHERE PlayerID IN (1001, 1002, 1003)");
    EXPECT_FALSE(areTeamLineupsValid(kTeam, true));
    // Both calls asked for a report, but the one that passed left no notice.
    ASSERT_EQ(informed().size(), 1u);
    EXPECT_EQ(informed()[0], invalidRosterText());
    EXPECT_FALSE(checkComputerTeamsLineups());
    exec("UPDATE Team SET HumanOwned = -1");
    EXPECT_TRUE(checkComputerTeamsLineups());  // no computer-run team
}

class PrePlayCheckTest : public RosterTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the updates below need its Team and World rows.
        RosterTest::SetUp();
        // A human-run team is needed, because with none the check passes before it looks at a
        // roster.
        exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = ?", {kTeam});
        exec("UPDATE World SET Closer = -1");
    }
};

TEST_F(PrePlayCheckTest, ASizeOutsideTheRuleFailsWithItsStateText) {
    addClub(kTeam, 1000, 26, 25, 1);  // 51 of 50
    struct Case {
        std::int32_t state;
        bool passes;
        std::string text;
    };
    const std::string tail = " (25 Major and 25 Minor) players assigned to roster and DL slots. (Currently there are ";
    const Case cases[] = {
        {8, false,
         "In order to continue Eagles must have exactly 50" + tail +
             "51.) You will now be taken to the modify roster page."},
        {7, true, ""},  // above the size passes before the season
        {6, true, ""},  // spring training: no check of a wrong size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        setWorld("State", c.state);
        // Cleared for each case, so a flag set by an earlier failure cannot satisfy the test
        // below.
        core::session().rosterFixPending = false;
        // Notices pile up over the cases, so each case compares with the number it started from.
        const std::size_t before = informed().size();
        EXPECT_EQ(checkHumanRostersBeforePlay(0, true), c.passes);
        if (c.passes) {
            EXPECT_EQ(informed().size(), before);
        } else {
            ASSERT_EQ(informed().size(), before + 1);
            EXPECT_EQ(informed().back(), c.text);
            EXPECT_TRUE(core::session().rosterFixPending);
        }
    }
    // Short of the size in state 7: "at least".
    exec("DELETE FROM TeamPlayer WHERE PlayerID IN (1001, 1002)");
    setWorld("State", 7);
    // Two players fewer leave 49 of 50. The surplus of 51 passed in this same state, so only a
    // shortfall is refused.
    EXPECT_FALSE(checkHumanRostersBeforePlay(0, true));
    EXPECT_EQ(informed().back(), "In order to finalize rosters Eagles must have at least 50" + tail +
                                     "49.) You will now be taken to the modify roster page.");
}

TEST_F(PrePlayCheckTest, WithTheRightSizeLineupsStaffAndTheMajorRosterAreTested) {
    // The size of 50 is right and both levels hold 25, but no lineups or staff rows are added, so
    // the lineup check is the one that fails.
    addClub(kTeam, 1000, 25, 25, 1);
    setWorld("State", 6);
    EXPECT_FALSE(checkHumanRostersBeforePlay(0, true));
    EXPECT_EQ(informed().back(),
              "Eagles's lineup or rotation is invalid (either via roster moves or a player injury). You will now be "
              "taken to the modify roster page.");
    // State 7 with the right size ends the check at once.
    setWorld("State", 7);
    EXPECT_TRUE(checkHumanRostersBeforePlay(0, true));
    // Stop requested or unattended: passes without a look.
    setWorld("State", 8);
    // Each flag has to be enough by itself, so the first is taken back before the second is set.
    // The roster still lacks lineups, so in state 8 it would fail without them.
    core::simulation().stopAutoPlay = true;
    EXPECT_TRUE(checkHumanRostersBeforePlay(0, true));
    core::simulation().stopAutoPlay = false;
    core::simulation().unattendedAutoPlay = true;
    EXPECT_TRUE(checkHumanRostersBeforePlay(0, true));
    core::simulation().unattendedAutoPlay = false;
    // Online, one team that does not exist: false, nothing said.
    setWorld("MultiPlayer", -1);
    const std::size_t before = informed().size();
    // With multiplayer on and allTeams false the team is looked up by id, and 77 finds no row.
    EXPECT_FALSE(checkHumanRostersBeforePlay(77, false));
    EXPECT_EQ(informed().size(), before);
}

TEST_F(RosterRulesTest, RosterPageMessages) {
    EXPECT_EQ(invalidRosterText(),
              "Invalid Roster.  You must have exactly 25 players on the major league roster, and exactly 25 players "
              "on the minor league roster and DL.  Also, each level must have at least 10 pitchers and at least 13 "
              "batters.");
    EXPECT_FALSE(showLineupsInvalidMessage());
    showRotationInvalidMessage();
    // The lineup notice was left just before, so the last entry has to be the rotation one.
    EXPECT_EQ(informed().back(),
              "Roster moves have been made that have invalidated your pitching rotation.  Please update your rotation "
              "accordingly.  (Make sure to check both your minor and major league rotations.)");
    struct Case {
        std::int32_t state;
        bool allowed;
    };
    // The two closed states are tested along with two open ones, 6 being the state next to them.
    for (const Case c : {Case{4, false}, Case{5, false}, Case{6, true}, Case{8, true}}) {
        setWorld("State", c.state);
        EXPECT_EQ(isFreeAgentSigningAllowed(), c.allowed) << c.state;
    }
}

}  // namespace
}  // namespace corvane::test
