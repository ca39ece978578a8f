/*
 * Checks storing and reading of game logs against an association file: the sizes in the row, the
 * round trip through code page 1252, and the cases where nothing is stored or found. The fixture
 * keeps the persistent recordsets open for storing, while the checks look at the table through
 * queries of their own.
 */
#include "core/game_log_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "platform/base/codepage.h"
#include "platform/compress/compress.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Bytes;
using corvane::test::AssociationTest;

class GameLogStoreTest : public AssociationTest {
protected:
    // The recordsets belong to the open association, so they are opened after the base set-up and
    // closed before the base tear-down.
    void SetUp() override {
        AssociationTest::SetUp();
        corvane::core::openPersistentRecordsets();
    }
    void TearDown() override {
        corvane::core::closePersistentRecordsets();
        AssociationTest::TearDown();
    }
    std::int64_t storedRows() {
        auto rs = corvane::core::openAssocRecordset("SELECT COUNT(*) AS n FROM PlayByPlay", dao::dbOpenSnapshot, 0);
        return rs->get("n").toInt64();
    }
    dao::RecordsetPtr row(int gameID) {
        auto rs = corvane::core::openAssocRecordset("SELECT * FROM PlayByPlay WHERE GamesID = ?", dao::dbOpenSnapshot, 0,
                                                 {gameID});
        // A failed expectation does not end the test; the recordset is returned even when it has
        // no row.
        EXPECT_FALSE(rs->IsEOF()) << "game " << gameID;
        return rs;
    }
};

// A text of n code-page characters 32 to 255 in random order: it hardly
// compresses, so the capacity rule is really exercised.
std::string noisyText(size_t n, unsigned seed) {
    // A fixed seed gives the same text on each run, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(32, 255);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(byte(gen));
    return corvane::cp1252ToUtf8(b);
}

TEST_F(GameLogStoreTest, FastModeStoresNothing) {
    corvane::core::simulation().fastSimulationMode = true;
    corvane::core::storeGameLog(1, "<p>Top of the 1st</p>");
    EXPECT_EQ(storedRows(), 0);
    EXPECT_FALSE(corvane::core::readGameLog(1).has_value());
}

TEST_F(GameLogStoreTest, RowsCarryTheSizesAndRoundTrip) {
    struct Case {
        size_t length;
        std::int64_t capacity;
    };
    // The capacities fit length * 1.1 + 12 with halves rounded to the even number: 17.5 gives 18,
    // 28.5 gives 28, 39.5 gives 40.
    const Case cases[] = {{5, 18}, {15, 28}, {25, 40}, {1000, 1112}};
    int gameID = 100;
    for (const auto& c : cases) {
        ++gameID;
        const std::string text = noisyText(c.length, static_cast<unsigned>(gameID));
        EXPECT_EQ(corvane::compress::compressCapacity(static_cast<std::int64_t>(c.length)), c.capacity);
        corvane::core::storeGameLog(gameID, text);

        auto rs = row(gameID);
        EXPECT_EQ(rs->get("PlayLevel").toLong(), 2);
        EXPECT_EQ(rs->get("RealSize").toLong(), static_cast<std::int32_t>(c.length));  // characters, not UTF-8 bytes
        const auto packed = rs->get("CompressedLog");
        EXPECT_EQ(static_cast<std::int64_t>(packed.bytes().size()), rs->get("CompressedSize").toInt64());
        EXPECT_LE(rs->get("CompressedSize").toInt64(), c.capacity);
        EXPECT_EQ(corvane::core::readGameLog(gameID), text) << c.length;
    }
    EXPECT_EQ(storedRows(), 4);
}

TEST_F(GameLogStoreTest, EveryCodePageCharacterSurvives) {
    Bytes all;
    // These 224 bytes include 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which code page 1252 leaves
    // undefined; they must come back too.
    for (int b = 32; b <= 255; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const std::string text = corvane::cp1252ToUtf8(all);
    corvane::core::storeGameLog(7, text);
    EXPECT_EQ(row(7)->get("RealSize").toLong(), 224);
    EXPECT_EQ(corvane::core::readGameLog(7), text);

    // The stored log survives closing and reopening the file.
    corvane::core::closePersistentRecordsets();
    corvane::core::session().assocDb->Close();
    corvane::core::session().assocDb = dao::openDatabase(assocPath_.string());
    EXPECT_EQ(corvane::core::readGameLog(7), text);
    // Opened again so that the tear-down finds the state the set-up left.
    corvane::core::openPersistentRecordsets();
}

TEST_F(GameLogStoreTest, ReadingAGameWithoutALogGivesNothing) {
    // With a row for game 3 the table is not empty, so reading game 4 shows that the query filters
    // by game.
    corvane::core::storeGameLog(3, "<b>Final</b>");
    EXPECT_FALSE(corvane::core::readGameLog(4).has_value());
    EXPECT_EQ(corvane::core::readGameLog(3), "<b>Final</b>");
}

TEST_F(GameLogStoreTest, StoringNeedsTheOpenAssociation) {
    // The tear-down closes them once more, so closing has to bear a second call.
    corvane::core::closePersistentRecordsets();
    EXPECT_THROW(corvane::core::storeGameLog(1, "log"), dao::Error);
}

}  // namespace
