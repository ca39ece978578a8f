// The per-plate-appearance outcome table: its fields bound once, rows
// appended through them, and the binding renewed after the table is emptied.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using corvane::core::COutcomesWriter;

// The order is the contract here: tests cast the index in this array to COutcomesWriter::Field, so
// names and enumerators must line up one for one. LocationCode sits at 4 and PitchSequence at 21,
// for instance. A name in the wrong place makes a correct writer look as if it mixed up its
// columns, and a name too few leaves a null pointer at the end.
constexpr const char* kColumns[COutcomesWriter::kFieldCount] = {
    "PitcherID", "BatterID", "PitcherHand", "NumOutsOnPlay", "LocationCode", "RBIsOnPlay",
    "BatterHand", "PlayLevel", "EventType", "HitType", "HRDistance", "SAC", "HitToWhere",
    "OutType", "HitDepth", "Runner1stID", "Runner2ndID", "Runner3rdID", "Outs", "Inning",
    "BattingOrderSlot", "PitchSequence", "balls", "strikes", "GamesID", "GameMonth", "GameDay",
    "GameTemp", "HomeTeamPlayerID", "FirstDest", "SecondDest", "ThirdDest",
};

// The two fields that get text from valueOf and are compared as text. The rest are compared as
// whole numbers.
bool isText(int f) { return f == COutcomesWriter::LocationCode || f == COutcomesWriter::PitchSequence; }

// A value per field that no other field gets.
Variant valueOf(int f, int game) {
    // The same in every game, so this field cannot show that two rows were swapped; GamesID and
    // the values built from the game number do that.
    if (f == COutcomesWriter::SAC) return Variant(-1);
    if (f == COutcomesWriter::GamesID) return Variant(game);
    // Field and game are both in the text: PitchSequence (21) in game 7 gives T21G7, which the
    // rebinding test looks up literally.
    if (isText(f)) return Variant("T" + std::to_string(f) + "G" + std::to_string(game));
    // Field indexes stay below 100, so games do not overlap: Inning (19) is 119 in game 1 and 319
    // in game 3.
    return Variant(100 * game + f);
}

// Fixture that opens the persistent recordsets on top of the association's own setup, so that each
// test finds the session's writer ready to append.
class OutcomesWriterTest : public corvane::test::AssociationTest {
protected:
    void SetUp() override {
        AssociationTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // recordsets would be opened on a half-made association.
        if (HasFatalFailure()) return;
        corvane::core::openPersistentRecordsets();
    }

    // Fills every field, so no column default can hide a field that was bound wrongly.
    static void appendRow(int game) {
        COutcomesWriter::Row row;
        for (int f = 0; f < COutcomesWriter::kFieldCount; ++f) {
            row.set(static_cast<COutcomesWriter::Field>(f), valueOf(f, game));
        }
        corvane::core::session().outcomesWriter->append(row);
    }

    // The condition is pasted straight after the table name, so it has to start with a space, as
    // in " WHERE GamesID = 7". Without one, all rows are counted.
    std::int64_t rows(const std::string& where = "") {
        auto rs = db().OpenRecordset("SELECT COUNT(*) FROM Outcomes2" + where, dao::dbOpenSnapshot);
        const auto n = rs->getValue(0).toInt64();
        rs->Close();
        return n;
    }

    std::string error(const std::string& alter) {
        // Outside the try block on purpose of the result: a statement that itself fails ends the
        // test instead of being returned as the writer's message.
        db().Execute(alter);
        try {
            corvane::core::openOutcomesWriter();
        } catch (const corvane::Error& e) {
            return e.what();
        }
        // Empty text means that the writer opened without an error.
        return {};
    }
};

TEST_F(OutcomesWriterTest, EveryFieldLandsInItsColumn) {
    for (int game = 1; game <= 3; ++game) appendRow(game);
    auto rs = db().OpenRecordset("SELECT * FROM Outcomes2 ORDER BY GameEventID", dao::dbOpenSnapshot);
    for (int game = 1; game <= 3; ++game, rs->MoveNext()) {
        ASSERT_FALSE(rs->IsEOF());
        for (int f = 0; f < COutcomesWriter::kFieldCount; ++f) {
            // Read by column name and not by position, so a value bound to a neighbouring column
            // shows up under the wrong name.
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

TEST_F(OutcomesWriterTest, WholeNumbersLandAsVariantsDoAndTheLastValueOfAFieldWins) {
    using W = COutcomesWriter;
    // The same row of game 1 through appendAll with the whole numbers given
    // as ints and then as Variants, and game 3 through append as ints.
    const auto made = [](int game, bool asInts) {
        W::Row row;
        for (int f = 0; f < W::kFieldCount; ++f) {
            const auto field = static_cast<W::Field>(f);
            // SAC goes in as a Variant in both forms, so the int overload is not exercised for it.
            if (asInts && !isText(f) && f != W::SAC) {
                row.set(field, static_cast<int>(valueOf(f, game).toLong()));
            } else {
                row.set(field, valueOf(f, game));
            }
        }
        // Fields are set twice in both directions: a Variant replaced by an int (Inning ends as
        // 8), an int replaced by a Variant (Outs ends as 2), and an int taken back by an empty
        // Variant (GameTemp). An overload that kept its value apart from the other would let the
        // earlier one through.
        row.set(W::Inning, Variant(1));
        row.set(W::Inning, 8);
        row.set(W::Outs, 1);
        row.set(W::Outs, Variant(2));
        row.set(W::GameTemp, 70);
        row.set(W::GameTemp, Variant());
        return row;
    };
    const std::vector<W::Row> both = {made(1, true), made(1, false)};
    corvane::core::session().outcomesWriter->appendAll(both);
    corvane::core::session().outcomesWriter->append(made(3, true));
    // With only GamesID given, this row shows what the table stores for a field left out; its
    // GameTemp is the yardstick for the rows that took theirs back.
    W::Row bare;
    bare.set(W::GamesID, 9);
    corvane::core::session().outcomesWriter->append(bare);

    auto rs = db().OpenRecordset("SELECT * FROM Outcomes2 ORDER BY GameEventID", dao::dbOpenSnapshot);
    std::vector<std::vector<Variant>> stored;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        stored.emplace_back();
        for (const char* column : kColumns) stored.back().push_back(rs->get(column));
    }
    rs->Close();
    // Stored rows by index: 0 is game 1 from ints, 1 is game 1 from Variants, 2 is game 3, 3 is
    // the bare row. The fixed indexes below need all four, hence the fatal check.
    ASSERT_EQ(stored.size(), 4u);
    for (int f = 0; f < W::kFieldCount; ++f) {
        const auto at = static_cast<std::size_t>(f);
        // The type is compared as well as the text, since a number stored as text would read the
        // same.
        EXPECT_EQ(stored[0][at].type(), stored[1][at].type()) << kColumns[f];
        EXPECT_EQ(stored[0][at].toText(), stored[1][at].toText()) << kColumns[f];
    }
    // Pairs of stored index and game. Index 1 needs no pass of its own because it was just
    // compared with index 0.
    for (const auto& [row, game] : {std::pair{0, 1}, std::pair{2, 3}}) {
        const auto& got = stored[static_cast<std::size_t>(row)];
        for (int f = 0; f < W::kFieldCount; ++f) {
            const auto at = static_cast<std::size_t>(f);
            if (f == W::GameTemp) {
                EXPECT_EQ(got[at].toText(), stored[3][at].toText()) << "a value taken back keeps the default";
            } else if (isText(f)) {
                EXPECT_EQ(got[at].toText(), valueOf(f, game).toText()) << kColumns[f];
            } else {
                // Inning and Outs carry the later values set in made, not those of valueOf: in
                // game 1 that is 8 and 2 instead of 119 and 118.
                const std::int64_t want = f == W::Inning ? 8 : f == W::Outs ? 2 : valueOf(f, game).toLong();
                EXPECT_EQ(got[at].toLong(), want) << kColumns[f] << " game " << game;
            }
        }
    }
}

// Before the playoffs the table is closed, emptied and bound again; the new
// rows go into the emptied table through the new recordset.
TEST_F(OutcomesWriterTest, RebindingAfterTheTableIsEmptied) {
    appendRow(1);
    appendRow(2);
    auto before = corvane::core::persistentRecordset(corvane::core::kRsOutcomes2);
    before->Close();
    db().Execute("DELETE FROM Outcomes2");
    corvane::core::openOutcomesWriter();
    const auto after = corvane::core::persistentRecordset(corvane::core::kRsOutcomes2);
    ASSERT_TRUE(after && after->isOpen());
    EXPECT_NE(after, before);
    // The writer and the list of persistent recordsets must share one recordset; otherwise closing
    // the listed one would leave the writer on another.
    EXPECT_EQ(corvane::core::session().outcomesWriter->recordset, after);
    appendRow(7);
    // One row proves both halves: the two old rows are gone, and the new one reached the table.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows(" WHERE GamesID = 7 AND PitchSequence = 'T21G7'"), 1);
}

// A return from the disabled list asks for a player's last level, a box
// score for its batters' games; the kept answers are the table's (the level
// as its index orders the rows), through the writer's rows, writes from
// elsewhere and a rollback.
TEST_F(OutcomesWriterTest, TheKeptLastPlayLevelAndBatterGamesAreTheTablesThroughEveryWrite) {
    using W = COutcomesWriter;
    // The last level is that of the highest game, with ties broken by the other player's ID and
    // then by the level. After the first insert, pitcher 1 has two rows in game 5; batter 3 comes
    // before batter 2, so the answer is 1, not 2.
    const auto fromTable = [&](std::int32_t id, bool pitcher) {
        auto rs = db().OpenRecordset(pitcher ? "SELECT PlayLevel FROM Outcomes2 WHERE PitcherID = ? ORDER BY GamesID "
                                               "DESC, BatterID DESC, PlayLevel DESC LIMIT 1"
                                             : "SELECT PlayLevel FROM Outcomes2 WHERE BatterID = ? ORDER BY GamesID "
                                               "DESC, PitcherID DESC, PlayLevel DESC LIMIT 1",
                                     dao::dbOpenSnapshot, 0, {id});
        // No row gives an empty Variant, while a row without a level gives whatever the column
        // holds; the type comparison below covers both.
        const Variant level = rs->IsEOF() ? Variant() : rs->getValue(0);
        rs->Close();
        return level;
    };
    // Needs at least one batter, as an empty list would leave nothing between the parentheses of
    // IN. Rows with a null GamesID fall outside BETWEEN and so are left out.
    const auto gamesFromTable = [&](const std::vector<std::int32_t>& batters, int first, int last) {
        std::string in;
        for (const std::int32_t id : batters) in += (in.empty() ? "" : ", ") + std::to_string(id);
        auto rs = db().OpenRecordset("SELECT DISTINCT GamesID FROM Outcomes2 WHERE BatterID IN (" + in +
                                         ") AND GamesID BETWEEN ? AND ? ORDER BY GamesID",
                                     dao::dbOpenSnapshot, 0, {first, last});
        std::vector<std::int64_t> games;
        for (; !rs->IsEOF(); rs->MoveNext()) games.push_back(rs->getValue(0).toLong());
        rs->Close();
        return corvane::jsonNumberList(games);
    };
    const auto same = [&](const char* when) {
        struct Games {
            std::vector<std::int32_t> batters;
            int first, last;
        };
        // The range 3 to 6 over several batters tests the bounds and the merging of games: after
        // the first insert it gives 3 and 5, with batter 3's game 2 left out. Batter 1 has no rows
        // as a batter and must give an empty list, not a missing answer.
        for (const Games& g : {Games{{2}, 0, 99}, Games{{3}, 0, 99}, Games{{6}, 0, 99}, Games{{7}, 0, 99},
                               Games{{2, 3, 7}, 3, 6}, Games{{1}, 0, 99}}) {
            const auto kept = corvane::core::keptBatterGames(g.batters, g.first, g.last);
            ASSERT_TRUE(kept) << when;
            EXPECT_EQ(*kept, gamesFromTable(g.batters, g.first, g.last)) << when << " " << g.batters[0];
        }
        for (const bool pitcher : {false, true}) {
            // IDs 1 to 7 cover the players in the rows compared here, and also IDs that have no
            // row on one side.
            for (std::int32_t id = 1; id <= 7; ++id) {
                const auto kept = corvane::core::keptLastPlayLevel(id, pitcher);
                ASSERT_TRUE(kept) << when;
                const Variant want = fromTable(id, pitcher);
                EXPECT_EQ(kept->type(), want.type()) << when << " " << id << " " << pitcher;
                // The number is compared only where the table holds one; for a null or absent
                // level the type check above is the whole test.
                if (want.longPtr()) {
                    EXPECT_EQ(kept->toLong(), want.toLong()) << when << " " << id << " " << pitcher;
                }
            }
        }
    };
    db().Execute("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel) VALUES (5, 1, 2, 2), (5, 1, 3, 1), "
                 "(3, 4, 2, -2), (NULL, 5, 6, -3), (2, 5, 3, 1), (7, 4, 6, NULL)");
    // Asking before the writer adds anything means the later comparisons test answers that had to
    // follow a change, not just a first read.
    same("read");
    const auto row = [](int game, int pitcher, int batter, std::optional<int> level) {
        W::Row r;
        r.set(W::GamesID, game);
        r.set(W::PitcherID, pitcher);
        r.set(W::BatterID, batter);
        if (level) r.set(W::PlayLevel, Variant(*level));  // as the engine sets it
        return r;
    };
    // Game 4 is appended after game 6, so batter 7's last level must stay 2 from game 6; taking
    // the latest row appended would be wrong.
    const std::vector<W::Row> game = {row(6, 1, 7, 2), row(6, 7, 2, -2), row(4, 5, 7, std::nullopt)};
    corvane::core::session().outcomesWriter->appendAll(game);
    corvane::core::session().outcomesWriter->append(row(8, 4, 3, 1));
    same("appended");
    // Removing the highest game forces a step back: batter 2 returns from -2 to the 2 of game 5,
    // and batter 7 falls back to game 4.
    db().Execute("DELETE FROM Outcomes2 WHERE GamesID = 6");
    same("a game taken back");
    db().BeginTrans();
    // Batter 2 reads -2 inside the transaction and must read 2 again after the rollback.
    corvane::core::session().outcomesWriter->append(row(9, 1, 2, -2));
    same("in a transaction");
    db().Rollback();
    same("rolled back");
    // Text in a key column has no place in the kept order, so the kept functions must give no
    // answer at all rather than a stale one.
    db().Execute("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel) VALUES ('late', 1, 2, 2)");
    EXPECT_FALSE(corvane::core::keptLastPlayLevel(2, false)) << "a key the copy does not follow";
    EXPECT_FALSE(corvane::core::keptBatterGames({2}, 0, 99));
}

// A box score's notes count each batter's doubles, triples, home runs and
// runs batted in before the game at every level; the kept counts are the
// table's sums through the writer's rows (a field not given is the column's
// default), writes from elsewhere and a rollback.
TEST_F(OutcomesWriterTest, TheKeptHitCountsAreTheTablesThroughEveryWrite) {
    using W = COutcomesWriter;
    // Checks each batter the table reports, then the number of batters, so a count that is wrong,
    // missing or superfluous is caught.
    const auto same = [&](const char* when) {
        struct Range {
            std::vector<std::int32_t> batters;
            int first, last;
        };
        // Batter 3 given twice must not be counted twice, since IN matches each row once. Batter 9
        // has no rows and must be absent from the result instead of present with zeros.
        for (const Range& r : {Range{{2, 3, 6, 7}, 0, 99}, Range{{2}, 4, 6}, Range{{3, 3}, 0, 5}, Range{{9}, 0, 99}}) {
            const auto kept = corvane::core::keptBatterHitCounts(r.batters, r.first, r.last);
            ASSERT_TRUE(kept) << when;
            std::string in;
            for (const std::int32_t id : r.batters) in += (in.empty() ? "" : ", ") + std::to_string(id);
            auto rs = db().OpenRecordset(
                "SELECT BatterID, SUM(iif(HitType = 2, 1, 0)), SUM(iif(HitType = 3, 1, 0)), SUM(iif(HitType = 4, 1, "
                "0)), SUM(RBIsOnPlay) FROM Outcomes2 WHERE BatterID IN (" + in +
                    ") AND GamesID BETWEEN ? AND ? GROUP BY BatterID",
                dao::dbOpenSnapshot, 0, {r.first, r.last});
            std::size_t batters = 0;
            for (; !rs->IsEOF(); rs->MoveNext(), ++batters) {
                const auto id = rs->getValue(0).toLong();
                const auto at = kept->find(id);
                ASSERT_NE(at, kept->end()) << when << " batter " << id;
                // The order matches got below: hit types 2, 3 and 4, then runs batted in. SUM over
                // nothing but nulls is null, so the last one is read as zero in that case.
                const std::int64_t want[] = {rs->getValue(1).toLong(), rs->getValue(2).toLong(),
                                             rs->getValue(3).toLong(), rs->getValue(4).toLongOrZero()};
                const std::int64_t got[] = {at->second.doubles, at->second.triples, at->second.homers, at->second.rbi};
                for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << when << " batter " << id << " count " << k;
            }
            rs->Close();
            EXPECT_EQ(kept->size(), batters) << when << " from " << r.first << " to " << r.last;
        }
    };
    // Worked example for batter 2 over all games: one double, no triple, one home run and 1 + 3 +
    // 2 + 1 = 7 runs batted in. Batter 6's home run has no game and must not count.
    db().Execute("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel, HitType, RBIsOnPlay) VALUES "
                 "(5, 1, 2, 2, 2, 1), (5, 1, 2, 2, 4, 3), (5, 1, 3, 1, 3, NULL), (3, 4, 2, -2, NULL, 2), "
                 "(NULL, 5, 6, -3, 4, 1), (2, 5, 3, 1, 4, 0), (7, 4, 6, NULL, 2, 1), (5, 8, 2, 2, 1, 1)");
    same("read");
    const auto row = [](int game, int batter, std::optional<int> hitType, std::optional<int> rbis) {
        W::Row r;
        r.set(W::GamesID, game);
        r.set(W::PitcherID, 1);
        r.set(W::BatterID, batter);
        r.set(W::PlayLevel, 2);
        if (hitType) r.set(W::HitType, *hitType);
        if (rbis) r.set(W::RBIsOnPlay, *rbis);
        return r;
    };
    // One game mixes hits with plays that lack a hit type or runs batted in, and batters 2 and 7
    // appear twice each, so counts must add up within one appendAll.
    const std::vector<W::Row> game = {row(6, 7, 4, 2), row(6, 2, 2, std::nullopt), row(6, 7, std::nullopt, 1),
                                      row(6, 2, 3, 1)};
    corvane::core::session().outcomesWriter->appendAll(game);
    corvane::core::session().outcomesWriter->append(row(8, 3, 2, std::nullopt));
    same("appended");
    // An update leaves the number of rows as it was, so a change cannot be noticed by counting
    // them. Batter 2 goes from two doubles and one triple to one and two; the double of game 6
    // stays.
    db().Execute("UPDATE Outcomes2 SET HitType = 3 WHERE GamesID = 5 AND BatterID = 2 AND HitType = 2");
    same("a play changed");
    db().BeginTrans();
    corvane::core::session().outcomesWriter->append(row(9, 2, 4, 4));
    same("in a transaction");
    db().Rollback();
    same("rolled back");
    // A text hit type cannot be compared with the numbers counted, so the kept counts are withheld
    // even though the batter's other rows are plain.
    db().Execute("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel, HitType) VALUES (4, 1, 2, 2, 'two')");
    EXPECT_FALSE(corvane::core::keptBatterHitCounts({2}, 0, 99)) << "a value the copy does not follow";
}

TEST_F(OutcomesWriterTest, AMissingColumnOrTableIsAnError) {
    corvane::core::persistentRecordset(corvane::core::kRsOutcomes2)->Close();
    const std::string noColumn = error("ALTER TABLE Outcomes2 DROP COLUMN GameTemp");
    // The message has to name the missing column, so that a failed binding can be traced to the
    // field.
    EXPECT_NE(noColumn.find("GameTemp"), std::string::npos) << noColumn;
    // The table already lacks GameTemp at this point; dropping it altogether must still raise an
    // error, whose wording is left open.
    EXPECT_FALSE(error("DROP TABLE Outcomes2").empty());
}

}  // namespace
