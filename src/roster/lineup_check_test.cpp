// The kept lineup checks answer as the checks themselves after every kind of
// write to what they read: by SQL, undone by a rollback, by another
// connection.
#include "roster/lineup_check.h"

#include <gtest/gtest.h>

#include <iterator>

#include "platform/dao/dao.h"
#include "roster/tests/roster_fixture.h"
#include "roster/roster_rules.h"

namespace corvane::test {
namespace {

using corvane::roster::keptLineupsComplete;
using corvane::roster::keptTeamLineupsValid;

// Two clubs whose answers both start as valid and complete, so that a single write can be seen to
// turn one of them false.
class LineupCheckTest : public RosterTest {
protected:
    void SetUp() override {
        RosterTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is tested here
        // before the tables are touched.
        if (HasFatalFailure()) return;
        // 50 and one on the disabled list, of 51.
        addClub(kTeam, 1000, 25, 25);
        // The men have to match RosterSize: 25 + 25 and this one make 51, and club 4 has 26 + 25.
        add(Man{.id = 1999, .team = kTeam, .pos = 3, .disabled = true});
        addClub(4, 2000, 26, 25);
        setWorld("RosterSize", 51);
        exec("UPDATE League SET DH = -1");
        // The DH setting is read from a cached copy, so the table change shows once it is cached
        // again.
        core::cacheLeagueDH();
        // kTeam's lineups go in first, so the writes below that pick MIN(rowid) or MIN(LineUpID)
        // strike kTeam.
        for (const std::int32_t team : {kTeam, 4}) {
            for (const std::int32_t type : {1, 2}) {
                exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, 'x', ?, 2)", {team, type});
                const auto id = scalar("SELECT MAX(LineUpID) FROM LineUp");
                for (std::int32_t r = 1; r <= 9; ++r) {
                    exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, 2)",
                         {id, 900 + r, r});
                }
            }
        }
    }

    // The kept answers, each checked against the checks themselves.
    std::pair<bool, bool> answers(std::int32_t team = kTeam) {
        // The kept answers are asked first and then compared with a fresh run of each check, so a
        // stale one fails here even when the caller ignores the pair.
        const bool valid = keptTeamLineupsValid(team, false);
        const bool complete = keptLineupsComplete(team);
        EXPECT_EQ(valid, roster::areTeamLineupsValid(team, false));
        EXPECT_EQ(complete, roster::areLineupsComplete(team));
        return {valid, complete};
    }
};

// One change and the answers expected of kTeam after it. The write takes its database as an
// argument, so the same case runs on the test's own connection and on a second one.
struct Write {
    const char* what;
    void (*write)(dao::Database& on);
    bool valid, complete;
};

// Roster writes turn `valid` false, as when 50 men stand against 51, and lineup writes turn
// `complete` false; the other answer stays true in each case.
const Write kWrites[] = {
    {"a player leaves the club", [](dao::Database& on) { on.Execute("DELETE FROM TeamPlayer WHERE PlayerID = 1001"); },
     false, true},
    {"a player is disabled",
     [](dao::Database& on) { on.Execute("UPDATE Player SET Disabled = -1 WHERE PlayerID = 1003"); }, false, true},
    {"a player leaves the disabled list",
     [](dao::Database& on) { on.Execute("DELETE FROM DisabledList WHERE PlayerID = 1999"); }, false, true},
    {"a lineup loses a batter",
     [](dao::Database& on) {
         on.Execute("DELETE FROM LineupPlayer WHERE rowid = (SELECT MIN(rowid) FROM LineupPlayer)");
     },
     true, false},
    {"a lineup goes to the minors",
     [](dao::Database& on) {
         on.Execute("UPDATE LineUp SET PlayLevel = 1 WHERE LineUpID = (SELECT MIN(LineUpID) FROM LineUp)");
     },
     true, false},
    {"a batter moves to the other club's lineup",
     [](dao::Database& on) {
         // The row changes clubs through its lineup id: kTeam's lineup falls to eight batters and
         // club 4's rises to ten, so neither club's kept answer can be relied on.
         on.Execute("UPDATE LineupPlayer SET LineupID = (SELECT MAX(LineUpID) FROM LineUp WHERE TeamID = 4) WHERE "
                    "rowid = (SELECT MIN(rowid) FROM LineupPlayer)");
     },
     true, false},
    {"the organisation grows", [](dao::Database& on) { on.Execute("UPDATE World SET RosterSize = 52"); }, false,
     true},
};

class LineupCheckWriteTest : public LineupCheckTest, public ::testing::WithParamInterface<int> {
protected:
    const Write& c() const { return kWrites[GetParam()]; }
    // Both clubs' answers kept before the write.
    void keepBoth() {
        ASSERT_EQ(answers(), std::make_pair(true, true));
        ASSERT_EQ(answers(4), std::make_pair(true, true));
    }
    // The write's answer for the club; the other's is checked against the
    // checks (a write to one club's rows may change the other's).
    void expectWritten() {
        EXPECT_EQ(answers(), std::make_pair(c().valid, c().complete));
        answers(4);
    }
    // RosterSize is read from the loaded world settings, so a write to World shows only after
    // this.
    void reloadWorld() { core::worldInfo().loadAssociationSettings(nullptr, false, 0); }
};

// Made on this connection and undone by a rollback.
TEST_P(LineupCheckWriteTest, AWriteAndItsRollbackAreSeen) {
    SCOPED_TRACE(c().what);
    keepBoth();
    db().BeginTrans();
    c().write(db());
    reloadWorld();
    expectWritten();
    // Answers kept inside the transaction describe rows that the rollback takes back, so they have
    // to be dropped as well.
    db().Rollback();
    reloadWorld();
    EXPECT_EQ(answers(), std::make_pair(true, true));
}

TEST_P(LineupCheckWriteTest, AnotherConnectionsWriteIsSeen) {
    SCOPED_TRACE(c().what);
    keepBoth();
    dao::OpenOptions shared;
    shared.connect = dao::sharedConnect();
    // A second connection to the same database makes the write, and the fixture's own connection
    // must notice it.
    auto other = dao::openDatabase(db().Name(), shared);
    c().write(*other);
    reloadWorld();
    expectWritten();
}

// Range stops before its end, so a case added to kWrites is run without a change here.
INSTANTIATE_TEST_SUITE_P(Writes, LineupCheckWriteTest, ::testing::Range(0, static_cast<int>(std::size(kWrites))));

TEST_F(LineupCheckTest, OneClubsAnswerIsNotAnothers) {
    ASSERT_EQ(answers(4), std::make_pair(true, true));
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 1001");
    EXPECT_EQ(answers(), std::make_pair(false, true));
    EXPECT_EQ(answers(4), std::make_pair(true, true));
    // Settings read outside the tables: the DH and the season's end.
    exec("UPDATE League SET DH = 0");
    core::cacheLeagueDH();
    // Nine batters no longer make a complete lineup once the DH is off, though no lineup row was
    // written.
    EXPECT_EQ(answers(4), std::make_pair(true, false));
    setWorld("State", 99);
    exec("DELETE FROM LineupPlayer");
    // With State at 99 the check passes with no batters left; back at 8 the same empty lineups are
    // incomplete.
    EXPECT_EQ(answers(4), std::make_pair(true, true));
    setWorld("State", 8);
    EXPECT_EQ(answers(4), std::make_pair(true, false));
}

}  // namespace
}  // namespace corvane::test
