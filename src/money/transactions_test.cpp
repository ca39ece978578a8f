// The ledger's rows, the roster moves with the tables they change, the two
// forms of trades and their texts, and that a move or trade failing half
// way leaves nothing of itself.
#include "money/transactions.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/assoc_cache.h"
#include "money/tests/money_fixture.h"
#include "money/team_finances.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "roster/roster_moves.h"
#include "roster/roster_services.h"

namespace corvane::test {
namespace {

using namespace corvane::money;

// Runs the ledger against the fixture's database and reads the tables back with SQL, so a test
// sees what was stored rather than what a method reports. Each test gets its own CTransactions,
// opened after the base fixture is ready and closed before that is torn down. A typical test adds
// players, contracts and staff rows, sets the season state, makes one move and then checks the
// ledger row beside the roster tables. Several checks pack two or three columns into one number,
// such as years * 10000 + salary. The failure tests plant a trigger through failOn and expect the
// tables to be as they were before the move.
class TransactionsTest : public MoneyTest {
protected:
    void SetUp() override {
        MoneyTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the ledger would be opened on a database that was never made ready.
        if (HasFatalFailure()) return;
        ledger_ = std::make_shared<CTransactions>();
        ledger_->openTables();
    }
    void TearDown() override {
        // TearDown runs even when SetUp gave up early, and then there is no ledger to close. The
        // close comes first because the base class takes down the database that the ledger's
        // tables belong to.
        if (ledger_) ledger_->closeTables();
        MoneyTest::TearDown();
    }
    CTransactions& t() { return *ledger_; }

    std::int32_t rows(std::int32_t type) {
        return count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?", {type});
    }
    std::int32_t allRows() { return count("SELECT COUNT(*) FROM Transactions"); }
    // Reads 0 for a player with no TeamPlayer row, which is how the tests recognise a man without
    // a club after a release or a retirement.
    std::int32_t teamOf(std::int32_t player) {
        return scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {player}).toLong();
    }
    // The column is joined into the text because SQL can bind values but not names; the brackets
    // quote it. Yes/no columns read -1 for true and 0 for false.
    std::int32_t playerLong(std::int32_t player, const std::string& column) {
        return scalar("SELECT [" + column + "] FROM Player WHERE PlayerID = ?", {player}).toLong();
    }
    // Makes the statement fail when it writes a row matching the condition.
    void failOn(const std::string& event, const std::string& table, const std::string& when) {
        // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the surrounding
        // transaction open, so whatever the move wrote earlier goes away only if the ledger rolls
        // it back. The trigger's name is fixed: a test must drop it before planting the next one.
        exec("CREATE TRIGGER inject_failure " + event + " ON " + table + " WHEN " + when +
             " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }

    std::shared_ptr<CTransactions> ledger_;
};

// What a club still owes a released player depends on the season's state, the contract years left
// and whether finances are on. The move itself is the same in all five cases: the player leaves
// the club, his salary goes to 0 and he becomes available.
TEST_F(TransactionsTest, ReleaseObligations) {
    // The contract years go in with the state and the finances switch; obligationYears is the
    // YearsRemaining expected in ContractObligations, where 0 stands for no row at all.
    struct Case {
        const char* what;
        std::int32_t state, years;
        bool finances;
        std::int32_t obligationYears;  // 0: no row
    } cases[] = {
        {"in season, final year: this season only", 8, 1, true, 1},
        {"season over, final year: nothing", 99, 1, true, 0},
        {"season over, two years: one more season", 99, 2, true, 2},
        {"in season, three years", 8, 3, true, 3},
        {"finances off", 8, 3, false, 0},
    };
    // Raised before use, so the cases release players 901 to 905; a fresh man each time keeps one
    // case's obligation out of the next one's query.
    std::int32_t id = 900;
    for (const auto& c : cases) {
        ++id;
        add({.id = id, .team = kTeam, .pos = 2});
        contract(id, 1001, c.years);
        setWorld("State", c.state);
        setWorld("Finances", c.finances ? -1 : 0);
        t().releasePlayer(kTeam, id);
        auto rs = db().OpenRecordset("SELECT YearlyObligation, YearsRemaining, YearNumber FROM ContractObligations "
                                     "WHERE PlayerID = " + std::to_string(id),
                                     dao::dbOpenSnapshot);
        if (c.obligationYears == 0) {
            EXPECT_TRUE(rs->IsEOF()) << c.what;
        } else {
            ASSERT_FALSE(rs->IsEOF()) << c.what;
            // Three quarters of the salary of 1001, kept with its fraction: 1001 * 0.75 = 750.75.
            // A figure rounded to whole units would fail here.
            EXPECT_DOUBLE_EQ(rs->get("YearlyObligation").toDouble(), 750.75) << c.what;
            EXPECT_EQ(rs->get("YearsRemaining").toLong(), c.obligationYears) << c.what;
            EXPECT_EQ(rs->get("YearNumber").toLong(), kYear);
        }
        EXPECT_EQ(teamOf(id), 0) << c.what;
        EXPECT_EQ(playerLong(id, "ContractSalary"), 0);
        EXPECT_EQ(playerLong(id, "Available"), -1);
    }
    EXPECT_EQ(rows(tran_Released), 5);
    // The obligations are payroll.
    setWorld("State", 8);
    money(kTeam, 10000);
    // The payroll is read after all five releases. The released men's salaries are 0 by then, so
    // the sum comes from the three obligation rows of cases one, three and four, and the total
    // loses its fraction.
    CTeamFinancialState f;
    f.init(kTeam, 0);
    EXPECT_EQ(f.Payroll(), 2252) << "750.75 x 3 = 2252.25";
    // The first in-season release is the one remembered.
    EXPECT_TRUE(core::session().releasedFreeAgentPending);
    // Players 904 and 905 were released in season after 901 and did not replace him.
    EXPECT_EQ(core::session().releasedFreeAgentID, 901);
}

// Follows one player from an extension through a refusal and an injury to his retirement, with the
// ledger closed and reopened on the way.
TEST_F(TransactionsTest, ExtensionRetirementAndLedgerRows) {
    add({.id = 900, .team = kTeam, .pos = 2});
    contract(900, 500, 1);
    // Years are added to the contract and the salary is replaced: 1 year at 500 extended by 3 at
    // 800 becomes 4 years at 800. The ledger row keeps the years added, 3, and not the new total.
    t().extendContract(kTeam, 900, 3, 800);
    EXPECT_EQ(playerLong(900, "ContractYears"), 4);
    EXPECT_EQ(playerLong(900, "ContractYearsRemaining"), 4);
    EXPECT_EQ(playerLong(900, "ContractSalary"), 800);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractObligations"), 0);
    EXPECT_EQ(count("SELECT variable2 FROM Transactions WHERE TransactionType = 5"), 3);
    EXPECT_EQ(count("SELECT Variable3 FROM Transactions WHERE TransactionType = 5"), 800);
    t().recordDeclinedExtension(kTeam, 900, 2, 650);
    // The refused offer's two values in one sum: 2 years + 650 = 652.
    EXPECT_EQ(count("SELECT variable2 + Variable3 FROM Transactions WHERE TransactionType = 10"), 652);

    // An injury number of 0 still gets its row, with a stand-by text in place of the injury's
    // name.
    t().recordInjury(900, kTeam, 0, 0);
    EXPECT_EQ(scalar("SELECT VariableText2 FROM Transactions WHERE TransactionType = 16").toText(), "Unknown Injury");

    // Closed and reopened with the association: rows go on in order.
    const std::int32_t before = count("SELECT MAX(Sequence) FROM Transactions");
    t().closeTables();
    t().openTables();
    // The extension left no obligation behind, so one is put in by hand; otherwise the later check
    // that retirement clears the player's obligations would pass without proving anything.
    exec("INSERT INTO ContractObligations (TeamID, PlayerID, YearlyObligation, YearsRemaining) VALUES (?, 900, 5, 1)",
         {kTeam});
    t().retirePlayer(900);
    EXPECT_GT(count("SELECT Sequence FROM Transactions WHERE TransactionType = 2"), before);
    // retirePlayer is given only the player, so his club has to be found before his TeamPlayer row
    // goes; the check after it would read 0 if the order were reversed.
    EXPECT_EQ(count("SELECT SourceTeamID FROM Transactions WHERE TransactionType = 2"), kTeam);
    EXPECT_EQ(playerLong(900, "Retired"), -1);
    EXPECT_EQ(teamOf(900), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractObligations"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = 900"), 0);
    // Every row carries the league year and date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE YearNumber <> ?", {kYear}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE VariableDate <> '2005-06-14'"), 0);
}

// Signs three free agents in three ways (recorded, silent, and during the expansion draft), then
// moves the first one between levels.
TEST_F(TransactionsTest, SigningsAndLevels) {
    add({.id = 900, .team = 0, .pos = 2, .level = 0});
    add({.id = 901, .team = 0, .pos = 2, .level = 0});
    add({.id = 902, .team = 0, .pos = 2, .level = 0});
    std::int32_t year = 0;
    std::int32_t level = 1;
    // In the regular season a recorded signing is round -1 everywhere.
    t().signPlayer(kTeam, 900, 3, 1200, 4, year, level, tran_SignedPlayer, 2, false, kNoDate);
    // The variable went in as 0 and comes back as the league year, because kNoDate was passed.
    EXPECT_EQ(year, kYear);
    EXPECT_EQ(count("SELECT RoundDrafted FROM Transactions WHERE PlayerID = 900"), -1);
    EXPECT_EQ(count("SELECT RoundDrafted FROM TeamPlayer WHERE PlayerID = 900"), -1);
    // Contract years and salary in one number: 3 * 10000 + 1200 = 31200.
    EXPECT_EQ(count("SELECT variable * 10000 + variable2 FROM Transactions WHERE PlayerID = 900"), 31200);
    EXPECT_EQ(count("SELECT TargetTeamID FROM Transactions WHERE PlayerID = 900"), 2);
    EXPECT_EQ(playerLong(900, "ContractYearsRemaining"), 3);
    EXPECT_EQ(playerLong(900, "PlayLevel"), 1);
    EXPECT_EQ(playerLong(900, "Available"), 0);
    // A silent one keeps the round and writes no row; an earlier date is
    // the row's date, the year stays the league's.
    t().signPlayer(kTeam, 901, 1, 100, 4, year, level, tran_SignedPlayer, 0, true, kNoDate);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 901"), 0);
    EXPECT_EQ(count("SELECT RoundDrafted FROM TeamPlayer WHERE PlayerID = 901"), 4);
    // The session flag changes the type that is written: the call passes tran_SignedPlayer and the
    // row says tran_ExpansionPick. It is set back right after the signing because the session
    // outlives this call and later signings would be recorded as picks too.
    core::session().expansionDraftRunning = true;
    setWorld("State", 2);
    t().signPlayer(kTeam, 902, 1, 100, 3, year, level, tran_SignedPlayer, 0, false, {2004, 11, 2});
    core::session().expansionDraftRunning = false;
    EXPECT_EQ(count("SELECT TransactionType FROM Transactions WHERE PlayerID = 902"), tran_ExpansionPick);
    // State 2 is outside the regular season, so the round given, 3, is stored instead of -1.
    EXPECT_EQ(count("SELECT RoundDrafted FROM Transactions WHERE PlayerID = 902"), 3);
    EXPECT_EQ(scalar("SELECT VariableDate FROM Transactions WHERE PlayerID = 902").toText().substr(0, 10),
              "2004-11-02");
    EXPECT_EQ(count("SELECT YearNumber FROM Transactions WHERE PlayerID = 902"), kYear);
    // A player of a club cannot be signed again.
    EXPECT_EQ(errorOf([&] { t().signPlayer(3, 902, 1, 1, 0, year, level, 4, 0, false, kNoDate); }), 3022);

    // Level moves: a silent one writes no row, each clears lineups and staff.
    staffRow(kTeam, 900, 2, 1, 1);
    // The staff row removed by this move is on level 1, the level the player leaves.
    t().promoteToMajors(kTeam, 900, true);
    EXPECT_EQ(rows(tran_CalledUp), 0);
    EXPECT_EQ(playerLong(900, "PlayLevel"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 900"), 0);
    // The player is already on level 2 from the silent move, and a recorded call-up still writes
    // its row and returns that row's Sequence.
    EXPECT_GT(t().promoteToMajors(kTeam, 900, false), 0);
    t().changePlayLevel(kTeam, 900, -2, false);
    EXPECT_EQ(rows(tran_CalledUp), 1);
    EXPECT_EQ(rows(tran_SentDown), 1);
    EXPECT_EQ(playerLong(900, "PlayLevel"), -2);
}

// Signing a pitcher for a human club also looks for a staff slot, and the level the caller asked
// for can change with it. The depth finders are checked one by one first, then the signing that
// uses the same slots.
TEST_F(TransactionsTest, AHumanClubsPitcherFindsAStaffSlot) {
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = ?", {kTeam});
    // Level 1 full (the minor roster filled, 10 pitchers among them); the
    // majors' bullpen holds 6 and the rotation 5, a closer too: the search
    // goes to level 1, whose bullpen has room.
    addClub(kTeam, 1000, 15, 10, 1);
    // staffRow takes club, player, role, depth and level, the level being 2 when left out. Roles
    // are 1 for starters, 2 for relievers and 3 for the closer, so this loop fills relief depths 1
    // to 6 in the majors.
    for (int i = 0; i < 6; ++i) staffRow(kTeam, 1100 + i, 2, i + 1);
    for (int i = 0; i < 5; ++i) staffRow(kTeam, 1110 + i, 1, i + 1);
    staffRow(kTeam, 1120, 3, 1);
    staffRow(kTeam, 1121, 2, 1, 1);
    staffRow(kTeam, 1122, 2, 3, 1);
    EXPECT_EQ(t().findFreeRelieverDepth(kTeam, 2), 0);
    EXPECT_EQ(t().findFreeStarterDepth(kTeam, 2), 0);
    EXPECT_EQ(t().findFreeCloserDepth(kTeam, 2), 0);
    // Depths 1 and 3 are taken on level 1, and the reliever search takes the lowest gap, 2. The
    // starter search below works from the other end.
    EXPECT_EQ(t().findFreeRelieverDepth(kTeam, 1), 2);
    staffRow(kTeam, 1123, 1, 1, 1);
    staffRow(kTeam, 1124, 1, 2, 1);
    // With depths 1 and 2 taken, 3, 4 and 5 are free.
    EXPECT_EQ(t().findFreeStarterDepth(kTeam, 1), 5) << "the highest free depth";
    add({.id = 900, .team = 0, .pos = 1, .level = 0});
    std::int32_t year = 0;
    // Passed by reference: it asks for the majors and comes back as 1, so a caller must read it
    // after the signing instead of trusting what was sent in.
    std::int32_t level = 2;
    t().signPlayer(kTeam, 900, 1, 100, 0, year, level, tran_SignedPlayer, 0, false, kNoDate);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(playerLong(900, "PlayLevel"), 1);
    // Role 2 at depth 2 gives 2 * 10 + 2 = 22, the gap between the two level 1 relievers.
    EXPECT_EQ(count("SELECT Role * 10 + Depth FROM PitchingStaffRoles WHERE PlayerID = 900"), 22);
    // A computer club's pitcher gets no staff row.
    add({.id = 901, .team = 0, .pos = 1, .level = 0});
    t().signPlayer(4, 901, 1, 100, 0, year, level, tran_SignedPlayer, 0, false, kNoDate);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 901"), 0);
}

// A pitcher who leaves the club leaves no gap in its staff's depths: the
// ones behind him move up, each role on its own.
TEST_F(TransactionsTest, APitcherWhoLeavesLeavesNoGapInTheStaff) {
    // Five ways out of the staff are run through the same check, so the closing of gaps is shown
    // to belong to each of these moves and not to release alone.
    const struct {
        const char* what;
        std::function<void(CTransactions&, std::int32_t)> leave;
    } cases[] = {
        {"release", [](CTransactions& t, std::int32_t p) { t.releasePlayer(kTeam, p); }},
        {"contract expired", [](CTransactions& t, std::int32_t p) { t.recordContractExpired(kTeam, p); }},
        {"disabled list", [](CTransactions& t, std::int32_t p) { t.placeOnDisabledList(kTeam, p, 15); }},
        {"sent down", [](CTransactions& t, std::int32_t p) { t.changePlayLevel(kTeam, p, 1, false); }},
        {"traded", [](CTransactions& t, std::int32_t p) { t.recordTradeSide(kTeam, 3, {p}, "{deal}"); }},
    };
    std::int32_t base = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Staff rows left by the case before would show up in the text compared below, which
        // covers the club's whole staff.
        exec("DELETE FROM PitchingStaffRoles");
        // Relievers base+0..3 at depths 1-4, starters base+4..5 at 1-2.
        for (std::int32_t i = 0; i < 6; ++i) {
            add({.id = base + i, .team = kTeam, .pos = 1, .level = 2});
            // For i = 4 and 5 the depth i - 3 gives starters 1 and 2; the first four are relievers
            // at i + 1.
            staffRow(kTeam, base + i, i < 4 ? 2 : 1, i < 4 ? i + 1 : i - 3);
        }
        // The second reliever goes, so the men at depths 3 and 4 have to move up while the one at
        // depth 1 and both starters stay.
        c.leave(t(), base + 1);
        // Each man reads as his offset from base, a colon, then role and depth: 2:22 is player
        // base + 2, now reliever 2 after being reliever 3. The club filter keeps out any row the
        // traded pitcher has at club 3.
        EXPECT_EQ(scalar("SELECT group_concat((PlayerID - ?) || ':' || Role || Depth, ' ') FROM (SELECT * FROM "
                         "PitchingStaffRoles WHERE TeamID = ? ORDER BY Role, Depth)",
                         {base, kTeam})
                      .toText(),
                  "4:11 5:12 0:21 2:22 3:23");
        base += 10;
    }
}

// Placement keeps the player's level and records it, but takes away his staff slot. The return
// picks a level from his game records instead of from the one stored at placement.
TEST_F(TransactionsTest, DisabledListPlacementAndReturn) {
    add({.id = 900, .team = kTeam, .pos = 1, .level = 2});
    staffRow(kTeam, 900, 1, 1);
    add({.id = 901, .team = kTeam, .pos = 1, .level = 2});
    // This reliever at depth 4 of level 1 fixes where the returning pitcher must land.
    staffRow(kTeam, 901, 2, 4, 1);
    hint(900, kTeam, 1);
    EXPECT_TRUE(t().placeOnDisabledList(kTeam, 900, 15));
    EXPECT_EQ(count("SELECT variable2 FROM Transactions WHERE TransactionType = 12"), 15);
    // Both counters start at the days given: 15 + 15 = 30.
    EXPECT_EQ(count("SELECT OriginalDays + DaysRemaining FROM DisabledList WHERE PlayerID = 900"), 30);
    EXPECT_EQ(count("SELECT PlayLevelWhenPutOnDL FROM DisabledList WHERE PlayerID = 900"), 2);
    EXPECT_EQ(playerLong(900, "Disabled"), -1);
    EXPECT_EQ(playerLong(900, "PlayLevel"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 900"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AIHints WHERE PlayerID = 900"), 1) << "hints stay";
    // No plate appearance on record: back to level 1, in its bullpen last,
    // without a level-change row.
    t().activateFromDisabledList(kTeam, 900);
    EXPECT_EQ(rows(tran_ActivatedFromDL), 1);
    EXPECT_EQ(rows(tran_CalledUp) + rows(tran_SentDown), 0);
    EXPECT_EQ(playerLong(900, "PlayLevel"), 1);
    EXPECT_EQ(playerLong(900, "Disabled"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DisabledList"), 0);
    // Role 2 at depth 5. Depths 1 to 3 are free, yet the return goes behind the last man at depth
    // 4, unlike a signing, which fills the lowest gap.
    EXPECT_EQ(count("SELECT Role * 10 + Depth FROM PitchingStaffRoles WHERE PlayerID = 900"), 25);
    // With an appearance: the level of the latest game, whatever the order
    // the rows were written in.
    exec("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel) VALUES (3, 900, 5, 2), (4, 900, 5, -2), "
         "(1, 900, 5, 1)");
    t().placeOnDisabledList(kTeam, 900, 60);
    t().activateFromDisabledList(kTeam, 900);
    // The games were written as 3, 4, 1, so taking the row written last would give 1; game 4 is
    // the latest and its level is -2.
    EXPECT_EQ(playerLong(900, "PlayLevel"), -2);
}

// The return's level is the one SQLite's ORDER BY GamesID DESC LIMIT 1 finds:
// the latest game, within it the key's last row, rows without a game last.
TEST_F(TransactionsTest, ReturnLevelIsTheLatestRowOfTheKeyByGame) {
    // The rows cover the cases where a choice is needed: two batters in one game (950), games
    // written out of order (951 as pitcher, 962 as batter), a game beside a row without one (953),
    // two rows for one pair in one game (954 and 963), and only a row without a game (955).
    exec("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel) VALUES "
         "(7, 950, 960, 2), (7, 950, 961, 1), (5, 951, 960, -2), (9, 952, 962, 2), (6, 951, 962, 1), "
         "(NULL, 953, 960, -3), (2, 953, 961, 1), (8, 954, 963, -2), (8, 954, 963, 1), (NULL, 955, 964, -3)");
    struct Case {
        std::int32_t id, pos;
    };
    for (const Case c : {Case{950, 1}, Case{951, 1}, Case{953, 1}, Case{954, 1}, Case{955, 1}, Case{956, 1},
                         Case{960, 6}, Case{962, 6}, Case{963, 6}}) {
        add({.id = c.id, .team = kTeam, .pos = c.pos, .level = 2});
        // Position 1 is looked up as the pitcher of the outcome and the others as its batter, so
        // 960, 962 and 963 test the second path over the same rows.
        const char* by = c.pos == 1 ? "PitcherID" : "BatterID";
        // SQLite sorts NULL below every number, so in descending order a row without a game is
        // taken only when nothing else exists. For 953 the rows are NULL at -3 and game 2 at 1,
        // and the result is 1.
        const Variant expected = scalar(std::string("SELECT PlayLevel FROM Outcomes2 WHERE ") + by +
                                            " = ? ORDER BY GamesID DESC LIMIT 1",
                                        {c.id});
        ASSERT_TRUE(t().placeOnDisabledList(kTeam, c.id, 15));
        t().activateFromDisabledList(kTeam, c.id);
        // A player without any outcome has no expected value from the query; he is due back on
        // level 1.
        EXPECT_EQ(playerLong(c.id, "PlayLevel"), expected.isEmpty() ? 1 : expected.toLong()) << c.id;
    }
    EXPECT_EQ(playerLong(950, "PlayLevel"), 1) << "the game's last batter";
    EXPECT_EQ(playerLong(953, "PlayLevel"), 1) << "a game before none";
    EXPECT_EQ(playerLong(954, "PlayLevel"), 1) << "the game's last level";
    EXPECT_EQ(playerLong(955, "PlayLevel"), -3) << "a row without a game";
    EXPECT_EQ(playerLong(956, "PlayLevel"), 1) << "no row";
}

// A trade of lists writes one ledger row for each side, ties both with a shared deal id, and puts
// the players into TradeDetail. Both clubs are human here, and the players include a disabled
// pitcher and a minor-league one because their staff handling differs.
TEST_F(TransactionsTest, TwoForOneTradeRowsAndTexts) {
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID IN (4, 5)");
    add({.id = 900, .team = 4, .pos = 1, .level = 2, .disabled = true});  // a disabled pitcher
    add({.id = 901, .team = 4, .pos = 1, .level = -2});                   // a minor-league pitcher
    add({.id = 902, .team = 5, .pos = 6, .level = 2});
    // Club 5 already has a reliever at depth 4 on level -2, so the minor-league pitcher it
    // receives goes in at depth 5.
    staffRow(5, 950, 2, 4, -2);
    exec("INSERT INTO LineupPlayer (LineupID, PlayerID) VALUES (1, 902)");
    t().recordTrade(4, {900, 901}, 5, {902});

    ASSERT_EQ(rows(tran_TradeSide), 2);
    const std::string deal = scalar("SELECT GUID_ID FROM Transactions WHERE SourceTeamID = 4").toText();
    EXPECT_EQ(deal.size(), 36u);
    // The ledger rows name no single player and carry -1 in his place; who moved can be read only
    // from the detail rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE GUID_ID = ? AND PlayerID = -1", {deal}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TradeDetail WHERE GUID_ID = ?", {deal}), 3);
    // Each detail row points at the row of the side that gave the player.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TradeDetail d INNER JOIN Transactions t ON t.Sequence = d.TransactionsID "
                    "WHERE t.SourceTeamID = d.TeamID AND d.TType = 1"),
              3);
    EXPECT_EQ(count("SELECT TargetTeamID FROM Transactions WHERE SourceTeamID = 4"), 5);
    EXPECT_EQ(teamOf(900), 5);
    EXPECT_EQ(teamOf(902), 4);
    EXPECT_EQ(count("SELECT TeamID FROM DisabledList WHERE PlayerID = 900"), 5) << "kept, under the new club";
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 900"), 0);
    // Level, club and depth in one number: -2 * 100 + 5 * 10 + 5 = -145.
    EXPECT_EQ(count("SELECT PlayLevel * 100 + TeamID * 10 + Depth FROM PitchingStaffRoles WHERE PlayerID = 901"),
              -200 + 50 + 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID = 902"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerTeamHistory WHERE PlayerID IN (900, 901, 902)"), 3);

    // The same deal read from either club: giving and receiving swap, and so do the two lists,
    // each in the order the players were passed.
    EXPECT_EQ(t().tradeSides(deal, 4), (money::TradeSides{4, 5, {900, 901}, {902}}));
    EXPECT_EQ(t().tradeSides(deal, 5), (money::TradeSides{5, 4, {902}, {900, 901}}));
    EXPECT_EQ(t().tradeSides(deal, -1), t().tradeSides(deal, 4)) << "-1: the first side";
    EXPECT_EQ(errorOf([&] { t().tradeSides(deal, 6); }), dao::errnum::kNoCurrentRecord);
    EXPECT_NE(errorOf([&] { t().recordTrade(4, {}, 5, {902}); }), 0);
}

// After a trade, a club run by the computer has its roster maintained and then its talent
// reviewed, the latter forced. Club 4 is human and must cause no call.
TEST_F(TransactionsTest, AComputerClubRepairsItsRosterAfterATrade) {
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 4");
    add({.id = 900, .team = 4, .pos = 2});
    add({.id = 901, .team = 5, .pos = 2});
    std::vector<std::string> calls;
    auto& s = corvane::roster::rosterServices();
    const auto keepMaintain = s.maintainRoster;
    const auto keepReview = s.reviewTalentAndCallUps;
    s.maintainRoster = [&](std::int32_t team, bool force) {
        calls.push_back("maintain " + std::to_string(team) + (force ? " forced" : ""));
    };
    s.reviewTalentAndCallUps = [&](std::int32_t team, bool force) {
        calls.push_back("review " + std::to_string(team) + (force ? " forced" : ""));
    };
    t().recordTrade(4, {900}, 5, {901});
    // The replacements hold a reference to the local calls vector, so they must be out of the
    // shared services before this test ends.
    s.maintainRoster = keepMaintain;
    s.reviewTalentAndCallUps = keepReview;
    EXPECT_EQ(calls, (std::vector<std::string>{"maintain 5", "review 5 forced"}));
}

// A one-for-one trade passes through the ledger twice, once for each direction, but may reach the
// news only once.
TEST_F(TransactionsTest, OneForOneTradeAndItsNewsSize) {
    auto& s = corvane::roster::rosterServices();
    const auto keep = s.tradePlayer;
    // Sends the roster code's trade call to this test's ledger and adds the date, which that
    // service's signature does not have.
    s.tradePlayer = [&](std::int32_t from, std::int32_t to, std::int32_t player, std::int32_t other, double amount,
                        bool news) { t().tradePlayer(from, to, player, other, amount, kNoDate, news); };
    std::vector<std::int32_t> sizes;
    transactionServices().postTrade = [&](std::int32_t, std::int32_t size) { sizes.push_back(size); };
    add({.id = 900, .team = 4, .pos = 2, .tradeValue = 4});
    add({.id = 901, .team = 5, .pos = 2, .tradeValue = 5});
    money(4, 1000);
    money(5, 1000);
    roster::tradePlayersOneForOne(4, 5, 900, 901, 250);
    s.tradePlayer = keep;
    transactionServices().postTrade = nullptr;
    EXPECT_EQ(rows(tran_Traded), 2);
    // The row of 901 names the other player and the money: 900 * 1000 + 250 = 900250.
    EXPECT_EQ(count("SELECT variable * 1000 + variable2 FROM Transactions WHERE PlayerID = 901"), 900250);
    EXPECT_EQ(count("SELECT variable2 FROM Transactions WHERE PlayerID = 900"), 0) << "no negative money";
    EXPECT_EQ(count("SELECT TargetTeamID FROM Transactions WHERE PlayerID = 900"), 5);
    EXPECT_EQ(sizes, std::vector<std::int32_t>{4}) << "4.5 to the even 4, posted once";
    // Moves the pair's values from 4 and 5 to 5 and 6. One average of 4.5 could not tell rounding
    // to even from rounding down; 5.5 going up to 6 does.
    exec("UPDATE ScoutEvals SET CurrentTradeValue = CurrentTradeValue + 1 WHERE PlayerID IN (900, 901)");
    EXPECT_EQ(t().averageTradeValueOfPair(900, 901), 6) << "5.5 to the even 6";
    // A player without an evaluation gives 0 and no error.
    EXPECT_EQ(t().averageTradeValue(12345), 0);
}

// A trade of lists and a one-for-one trade write the players' team history
// in the regular season only.
TEST_F(TransactionsTest, TradesWriteTeamHistoryOnlyInTheRegularSeason) {
    const struct {
        std::int32_t state;
        std::int32_t historyRows;
        std::int32_t firstMan;
    } cases[] = {{8, 4, 900}, {5, 0, 910}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        setWorld("State", c.state);
        const std::int32_t m = c.firstMan;
        add({.id = m, .team = 4, .pos = 2});
        add({.id = m + 1, .team = 5, .pos = 2});
        add({.id = m + 2, .team = 4, .pos = 3});
        add({.id = m + 3, .team = 5, .pos = 3});
        t().recordTrade(4, {m}, 5, {m + 1});
        // One tradePlayer call accounts for two of the four history rows: the list trade before it
        // writes one for each of its two players.
        t().tradePlayer(4, 5, m + 2, m + 3, 0, kNoDate, false);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PlayerTeamHistory WHERE PlayerID BETWEEN ? AND ?", {m, m + 3}),
                  c.historyRows);
    }
}

// Each block plants a trigger late in a move, after other writes have been made, and expects the
// ledger and the roster to look untouched.
TEST_F(TransactionsTest, AFailureHalfWayLeavesNoHalfMadeMove) {
    add({.id = 900, .team = 4, .pos = 2});
    add({.id = 901, .team = 4, .pos = 1});
    add({.id = 902, .team = 5, .pos = 2});
    contract(900, 400, 3);
    const std::int32_t before = allRows();

    // The second side of a trade fails: nothing of the first side stays.
    failOn("BEFORE INSERT", "TradeDetail", "NEW.TValue = 902");
    // Players 900 and 901 belong to the first side and 902 to the second, so the first side's rows
    // are already written when the trigger fires.
    EXPECT_NE(errorOf([&] { t().recordTrade(4, {900, 901}, 5, {902}); }), 0);
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TradeDetail"), 0);
    EXPECT_EQ(teamOf(900), 4);
    EXPECT_EQ(teamOf(901), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = 5"), 0);
    exec("DROP TRIGGER inject_failure");

    // A release that fails after its ledger row and its obligation.
    failOn("BEFORE DELETE", "TeamPlayer", "OLD.PlayerID = 900");
    core::session().releasedFreeAgentPending = false;
    EXPECT_NE(errorOf([&] { t().releasePlayer(4, 900); }), 0);
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractObligations"), 0);
    EXPECT_EQ(teamOf(900), 4);
    EXPECT_EQ(playerLong(900, "ContractSalary"), 400);
    // The pending flag lives in session memory, where a database rollback cannot reach it. A
    // failed release must not leave it set, or the session would announce a free agent who is
    // still under contract.
    EXPECT_FALSE(core::session().releasedFreeAgentPending);
    exec("DROP TRIGGER inject_failure");

    // A disabled-list placement whose player row cannot be changed.
    failOn("BEFORE UPDATE OF Disabled", "Player", "OLD.PlayerID = 901");
    EXPECT_NE(errorOf([&] { t().placeOnDisabledList(4, 901, 15); }), 0);
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DisabledList WHERE PlayerID = 901"), 0);
    exec("DROP TRIGGER inject_failure");

    // A signing whose contract cannot be stored.
    add({.id = 903, .team = 0, .pos = 2, .level = 0});
    failOn("BEFORE UPDATE OF ContractSalary", "Player", "OLD.PlayerID = 903");
    std::int32_t year = 0;
    std::int32_t level = 1;
    EXPECT_NE(errorOf([&] { t().signPlayer(4, 903, 2, 500, 0, year, level, 4, 0, false, kNoDate); }), 0);
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(teamOf(903), 0);
    exec("DROP TRIGGER inject_failure");
    // And the ledger goes on writing afterwards.
    t().releasePlayer(4, 900);
    // Exactly one more row shows that the four failed moves left neither rows nor a broken ledger
    // behind.
    EXPECT_EQ(allRows(), before + 1);
}

}  // namespace
}  // namespace corvane::test
