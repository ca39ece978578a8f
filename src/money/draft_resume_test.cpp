// A draft broken off in a round starts that round again: what the broken-off
// draft signed in it is undone, every other row of the ledger stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/app_context.h"
#include "money/draft_manager.h"
#include "money/tests/money_fixture.h"
#include "money/transactions.h"

namespace corvane::test {
namespace {

using namespace corvane::money;

class DraftResumeTest : public MoneyTest {
protected:
    void TearDown() override {
        core::session().expansionDraftRunning = false;
        core::session().expansionTeamCount = 0;
        MoneyTest::TearDown();
    }
    // A player on a club with his ledger row of that type and round.
    void signed_(std::int32_t player, std::int32_t team, std::int32_t type, std::int32_t round) {
        add(Man{.id = player, .team = team, .pos = 2});
        exec("INSERT INTO Transactions (PlayerID, SourceTeamID, TransactionType, YearNumber, RoundDrafted) VALUES "
             "(?, ?, ?, ?, ?)",
             {player, team, type, kYear, round});
    }
    bool onClub(std::int32_t player) { return count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {player}) == 1; }
    bool hasRow(std::int32_t player) { return count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = ?", {player}) == 1; }
};

TEST_F(DraftResumeTest, UndoesOnlyTheBrokenOffDraftsSignings) {
    struct Row {
        std::int32_t player, team, type, round;
        bool kept;
    };
    struct Case {
        const char* what;
        bool expansion;
        std::vector<Row> rows;
    } cases[] = {
        // Club 7 is the one new club; the initial draft of the same year
        // wrote type 4 rows of the same round for the old clubs, the
        // season's amateur draft type 11 rows.
        {"expansion",
         true,
         {{901, 1, tran_SignedPlayer, 2, true},
          {902, 2, tran_SignedPlayer, 2, true},
          {903, 3, tran_AmateurSigned, 2, true},
          {904, 7, tran_ExpansionPick, 1, true},
          {905, 7, tran_ExpansionPick, 2, false}}},
        {"initial draft",
         false,
         {{911, 1, tran_SignedPlayer, 2, false},
          {912, 7, tran_SignedPlayer, 2, false},
          {913, 3, tran_SignedPlayer, 1, true},
          {914, 4, tran_Released, 2, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Transactions");
        for (const Row& r : c.rows) signed_(r.player, r.team, r.type, r.round);
        setWorld("DraftRound", 2);
        core::session().expansionDraftRunning = c.expansion;
        core::session().expansionTeamCount = c.expansion ? 1 : 0;
        CDraftManager draft;
        EXPECT_EQ(draft.init(nullptr, false, c.expansion, 0, true), 2);
        for (const Row& r : c.rows) {
            EXPECT_EQ(hasRow(r.player), r.kept) << r.player;
            EXPECT_EQ(onClub(r.player), r.kept) << r.player;
        }
    }
}

}  // namespace
}  // namespace corvane::test
