// The per-plate-appearance outcome table: its fields bound once, rows
// appended through them, and the binding renewed after the table is emptied.
#include <gtest/gtest.h>

#include <string>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/test_association.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using corvane::core::COutcomesWriter;

constexpr const char* kColumns[COutcomesWriter::kFieldCount] = {
    "PitcherID", "BatterID", "PitcherHand", "NumOutsOnPlay", "LocationCode", "RBIsOnPlay",
    "BatterHand", "PlayLevel", "EventType", "HitType", "HRDistance", "SAC", "HitToWhere",
    "OutType", "HitDepth", "Runner1stID", "Runner2ndID", "Runner3rdID", "Outs", "Inning",
    "BattingOrderSlot", "PitchSequence", "balls", "strikes", "GamesID", "GameMonth", "GameDay",
    "GameTemp", "HomeTeamPlayerID", "FirstDest", "SecondDest", "ThirdDest",
};

bool isText(int f) { return f == COutcomesWriter::LocationCode || f == COutcomesWriter::PitchSequence; }

// A value per field that no other field gets.
Variant valueOf(int f, int game) {
    if (f == COutcomesWriter::SAC) return Variant(-1);
    if (f == COutcomesWriter::GamesID) return Variant(game);
    if (isText(f)) return Variant("T" + std::to_string(f) + "G" + std::to_string(game));
    return Variant(100 * game + f);
}

class OutcomesWriterTest : public corvane::test::AssociationTest {
protected:
    void SetUp() override {
        AssociationTest::SetUp();
        if (HasFatalFailure()) return;
        modGlobals::openPersistentRecordsets();
    }

    static void appendRow(int game) {
        COutcomesWriter::Row row;
        for (int f = 0; f < COutcomesWriter::kFieldCount; ++f) {
            row.set(static_cast<COutcomesWriter::Field>(f), valueOf(f, game));
        }
        modGlobals::g().outcomesWriter->append(row);
    }

    std::int64_t rows(const std::string& where = "") {
        auto rs = db().OpenRecordset("SELECT COUNT(*) FROM Outcomes2" + where, dao::dbOpenSnapshot);
        const auto n = rs->getValue(0).toInt64();
        rs->Close();
        return n;
    }

    std::string error(const std::string& alter) {
        db().Execute(alter);
        try {
            modGlobals::openOutcomesWriter();
        } catch (const corvane::Error& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(OutcomesWriterTest, EveryFieldLandsInItsColumn) {
    for (int game = 1; game <= 3; ++game) appendRow(game);
    auto rs = db().OpenRecordset("SELECT * FROM Outcomes2 ORDER BY GameEventID", dao::dbOpenSnapshot);
    for (int game = 1; game <= 3; ++game, rs->MoveNext()) {
        ASSERT_FALSE(rs->IsEOF());
        for (int f = 0; f < COutcomesWriter::kFieldCount; ++f) {
            const Variant stored = rs->get(kColumns[f]);
            if (isText(f)) {
                EXPECT_EQ(stored.toText(), valueOf(f, game).toText()) << kColumns[f];
            } else {
                EXPECT_EQ(stored.toLong(), valueOf(f, game).toLong()) << kColumns[f];
            }
        }
    }
    rs->Close();
}

// Before the playoffs the table is closed, emptied and bound again; the new
// rows go into the emptied table through the new recordset.
TEST_F(OutcomesWriterTest, RebindingAfterTheTableIsEmptied) {
    appendRow(1);
    appendRow(2);
    auto before = modGlobals::persistentRecordset(corvane::core::kRsOutcomes2);
    before->Close();
    db().Execute("DELETE FROM Outcomes2");
    modGlobals::openOutcomesWriter();
    const auto after = modGlobals::persistentRecordset(corvane::core::kRsOutcomes2);
    ASSERT_TRUE(after && after->isOpen());
    EXPECT_NE(after, before);
    EXPECT_EQ(modGlobals::g().outcomesWriter->recordset, after);
    appendRow(7);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows(" WHERE GamesID = 7 AND PitchSequence = 'T21G7'"), 1);
}

TEST_F(OutcomesWriterTest, AMissingColumnOrTableIsAnError) {
    modGlobals::persistentRecordset(corvane::core::kRsOutcomes2)->Close();
    const std::string noColumn = error("ALTER TABLE Outcomes2 DROP COLUMN GameTemp");
    EXPECT_NE(noColumn.find("GameTemp"), std::string::npos) << noColumn;
    EXPECT_FALSE(error("DROP TABLE Outcomes2").empty());
}

}  // namespace
