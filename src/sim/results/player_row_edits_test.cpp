// The game's edits of the Player rows: held until written, then stored as
// if every edit had been written when it ended.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "sim/results/player_row_edits.h"
#include "sim/teamstate/tests/teamstate_fixture.h"

namespace corvane::sim {
namespace {

using corvane::Variant;
using corvane::VarType;

class PlayerRowEditsTest : public corvane::test::TeamStateFixture {
protected:
    void SetUp() override {
        TeamStateFixture::SetUp();
        if (HasFatalFailure()) return;
        auto ids = db().OpenRecordset("SELECT PlayerID FROM Player ORDER BY PlayerID", dao::dbOpenSnapshot);
        for (int i = 0; i < 3 && !ids->IsEOF(); ++i, ids->MoveNext()) id[i] = ids->get("PlayerID").toLong();
        ASSERT_NE(id[2], 0);
        db().BeginTrans();
        beginPlayerRowEdits();
        edits = activePlayerRowEdits();
        ASSERT_TRUE(edits);
    }
    void TearDown() override {
        abandonPlayerRowEdits();
        edits.reset();
        if (db().transactionDepth() > 0) db().Rollback();
        TeamStateFixture::TearDown();
    }

    Variant stored(std::int32_t player, const std::string& column) {
        auto rs = db().OpenRecordset("SELECT " + column + " FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
                                     {Variant(player)});
        return rs->getValue(0);
    }
    // What a plain cursor keeps of a value written to the row.
    Variant asWritten(std::int32_t player, const std::string& column, const Variant& v) {
        auto rs = db().OpenRecordset("Player", dao::dbOpenTable);
        rs->setIndex("PrimaryKey");
        rs->Seek("=", Variant(player));
        rs->Edit();
        rs->set(column, v);
        rs->Update();
        return stored(player, column);
    }
    void edit(std::int32_t player) {
        edits->Seek("=", Variant(player));
        ASSERT_FALSE(edits->NoMatch());
        edits->Edit();
    }

    std::int32_t id[3]{};
    std::shared_ptr<PlayerRowEdits> edits;
};

// Two edits of a row and one of another: nothing is stored until written;
// an earlier edit's value read again is the stored one (a whole-number
// column keeps no fraction), and writing stores each row's last values.
TEST_F(PlayerRowEditsTest, EditsAreStoredWhenWrittenAsIfEachHadBeenWritten) {
    const std::int32_t pa0 = stored(id[0], "B_PA").toLong();
    const std::int32_t pa1 = stored(id[1], "B_PA").toLong();
    const Variant restKept = asWritten(id[2], "Rest", 12.6);

    edit(id[0]);
    edits->set("B_PA", pa0 + 4);
    edits->set("Rest", 12.6);
    // The open edit reads its own values as the cursor converts them.
    EXPECT_EQ(edits->get("Rest").toLong(), restKept.toLong());
    edits->Update();
    edit(id[1]);
    edits->set("B_PA", pa1 + 3);
    edits->Update();
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1);

    // The second edit of the first row reads the first one's value as stored.
    edit(id[0]);
    EXPECT_EQ(edits->get("Rest"), restKept);
    EXPECT_EQ(stored(id[0], "Rest"), restKept);
    edits->set("B_PA", edits->get("B_PA").toLong() + 1);
    edits->Update();
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0 + 4);

    endPlayerRowEdits();
    EXPECT_FALSE(activePlayerRowEdits());
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0 + 5);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1 + 3);
}

// What is not kept: a cancelled edit, an edit left open by a seek, and
// everything after the edits are abandoned; an unknown player is no match.
TEST_F(PlayerRowEditsTest, CancelledOpenAndAbandonedEditsAreNotStored) {
    const std::int32_t pa0 = stored(id[0], "B_PA").toLong();
    const std::int32_t pa1 = stored(id[1], "B_PA").toLong();
    edit(id[0]);
    edits->set("B_PA", pa0 + 1);
    edits->CancelUpdate();
    edit(id[0]);
    edits->set("B_PA", pa0 + 2);
    edits->Seek("=", Variant(id[1]));
    EXPECT_FALSE(edits->NoMatch());
    EXPECT_THROW(edits->Update(), dao::Error);
    edits->Seek("=", Variant(999999));
    EXPECT_TRUE(edits->NoMatch());
    edits->write();
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0);

    edit(id[1]);
    edits->set("B_PA", pa1 + 1);
    edits->Update();
    abandonPlayerRowEdits();
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1);
}

// The edits of one game leave nothing behind for the next: its rows (in
// other places now) are written with their own values only.
TEST_F(PlayerRowEditsTest, TheNextGamesEditsStartClean) {
    const std::int32_t pa0 = stored(id[0], "B_PA").toLong();
    const std::int32_t pa1 = stored(id[1], "B_PA").toLong();
    const std::int32_t hr1 = stored(id[1], "B_HR").toLong();
    edit(id[0]);
    edits->set("B_HR", 7);
    edits->set("B_PA", pa0 + 4);
    edits->Update();
    edit(id[2]);
    edits->set("B_PA", 1);
    edits->Update();
    endPlayerRowEdits();

    beginPlayerRowEdits();
    edits = activePlayerRowEdits();
    ASSERT_TRUE(edits);
    edit(id[1]);
    edits->set("B_PA", pa1 + 2);
    edits->Update();
    edit(id[1]);
    // Not an edit of this game: read as stored.
    EXPECT_EQ(edits->get("B_HR").toLong(), hr1);
    edits->set("B_PA", edits->get("B_PA").toLong() + 1);
    edits->Update();
    endPlayerRowEdits();
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0 + 4);
    EXPECT_EQ(stored(id[0], "B_HR").toLong(), 7);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1 + 3);
    EXPECT_EQ(stored(id[1], "B_HR").toLong(), hr1);
    EXPECT_EQ(stored(id[2], "B_PA").toLong(), 1);
}

// A row edited by two lines is written with the columns other rows' edits
// set as well; those keep the row's own stored values, also one a cursor
// would not write back as it is (a text in a whole-number column), and
// never another row's held value.
TEST_F(PlayerRowEditsTest, ARowOfTwoLinesKeepsTheStoredValuesOfColumnsItDidNotSet) {
    db().Execute("UPDATE Player SET B_HR = 'x', Rest = 9 WHERE PlayerID = ?", {Variant(id[1])});
    const Variant hr1 = stored(id[1], "B_HR");
    ASSERT_EQ(hr1.type(), VarType::Text);
    const Variant hr2 = stored(id[2], "B_HR");
    const Variant rest2 = stored(id[2], "Rest");
    const std::int32_t pa2 = stored(id[2], "B_PA").toLong();
    for (const std::int32_t player : {id[1], id[2]}) {
        edit(player);
        edits->set("G", 40);
        edits->set("GS", 20);
        edits->Update();
        edit(player);
        edits->set("B_PA", edits->get("B_PA").toLong() + 3);
        edits->set("R", 1);
        edits->Update();
    }
    edit(id[0]);
    edits->set("B_HR", 7);
    edits->set("Rest", 1);
    edits->Update();
    endPlayerRowEdits();
    EXPECT_EQ(stored(id[0], "B_HR").toLong(), 7);
    EXPECT_EQ(stored(id[1], "B_HR"), hr1);
    EXPECT_EQ(stored(id[1], "Rest").toLong(), 9);
    EXPECT_EQ(stored(id[2], "B_HR"), hr2);
    EXPECT_EQ(stored(id[2], "Rest"), rest2);
    for (const std::int32_t player : {id[1], id[2]}) {
        EXPECT_EQ(stored(player, "G").toLong(), 40);
        EXPECT_EQ(stored(player, "GS").toLong(), 20);
        EXPECT_EQ(stored(player, "R").toLong(), 1);
    }
    EXPECT_EQ(stored(id[2], "B_PA").toLong(), pa2 + 3);
}

// A reader of a few columns by other means: the edits are written first
// only when the row holds one of them, so the reader never sees a held
// value as stored; a row holding other columns stays held to the end.
TEST_F(PlayerRowEditsTest, EditsAreWrittenBeforeAReadOfAColumnTheRowHolds) {
    const std::int32_t pa0 = stored(id[0], "B_PA").toLong();
    const std::int32_t pa1 = stored(id[1], "B_PA").toLong();
    const std::int32_t injury1 = stored(id[1], "InjurySeverity").toLong();
    const int injury = edits->fieldOrdinal("InjurySeverity");
    const int disabled = edits->fieldOrdinal("Disabled");
    edit(id[0]);
    edits->set("B_PA", pa0 + 2);
    edits->Update();
    edit(id[1]);
    edits->set("B_PA", pa1 + 1);
    edits->set("InjurySeverity", injury1 + 6);
    edits->Update();

    edits->writeBeforeReading(id[0], {injury, disabled});
    edits->writeBeforeReading(id[2], {injury, disabled});
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0);
    EXPECT_EQ(stored(id[1], "InjurySeverity").toLong(), injury1);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1);

    edits->writeBeforeReading(id[1], {disabled, injury});
    EXPECT_EQ(stored(id[1], "InjurySeverity").toLong(), injury1 + 6);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), pa1 + 1);
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0 + 2);

    // Written as a row of two lines: the column another row set keeps this
    // row's stored value.
    const Variant hr0 = stored(id[0], "B_HR");
    edit(id[2]);
    edits->set("B_HR", hr0.toLong() + 9);
    edits->set("R", 2);
    edits->Update();
    edit(id[0]);
    edits->set("InjurySeverity", 3);
    edits->Update();
    edits->writeCurrentAsCombined();
    endPlayerRowEdits();
    EXPECT_EQ(stored(id[0], "InjurySeverity").toLong(), 3);
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa0 + 2);
    EXPECT_EQ(stored(id[0], "B_HR"), hr0);
    EXPECT_EQ(stored(id[2], "B_HR").toLong(), hr0.toLong() + 9);
}

// The cursor the edits wrote through is lent to readers only once they are
// written, and reads what was stored after them by other cursors too (the
// box score reads a pitcher's wins there after the decisions are credited).
TEST_F(PlayerRowEditsTest, TheWrittenRowsCursorReadsTheRowsAsStoredSince) {
    const std::int32_t wins = stored(id[0], "Wins").toLong();
    const std::int32_t pa = stored(id[0], "B_PA").toLong();
    edit(id[0]);
    edits->set("B_PA", pa + 4);
    edits->set("ER", 7);
    edits->Update();
    EXPECT_EQ(writtenPlayerRows(), nullptr);
    endPlayerRowEdits();
    dao::Recordset* rows = writtenPlayerRows();
    ASSERT_NE(rows, nullptr);
    rows->Seek("=", Variant(id[0]));
    ASSERT_FALSE(rows->NoMatch());
    EXPECT_EQ(rows->get("B_PA").toLong(), pa + 4);

    asWritten(id[0], "Wins", wins + 1);
    rows->Seek("=", Variant(id[1]));
    rows->Seek("=", Variant(id[0]));
    EXPECT_EQ(rows->get("Wins").toLong(), wins + 1);
    EXPECT_EQ(rows->get("ER").toLong(), 7);

    // The next game's edits start from wherever the reader left the cursor.
    beginPlayerRowEdits();
    edits = activePlayerRowEdits();
    edit(id[1]);
    edits->set("B_PA", 1);
    edits->Update();
    edit(id[0]);
    edits->set("B_PA", pa + 5);
    edits->Update();
    endPlayerRowEdits();
    EXPECT_EQ(stored(id[0], "B_PA").toLong(), pa + 5);
    EXPECT_EQ(stored(id[0], "Wins").toLong(), wins + 1);
    EXPECT_EQ(stored(id[1], "B_PA").toLong(), 1);
}

}  // namespace
}  // namespace corvane::sim
