/*
 * Plays out single plate appearances by hand and reads back the Outcomes2 rows they leave. A test
 * lays out the situation with before(), moves runners with after() and scored(), gives the outcome
 * model its last ball, and calls write(). before() must come first, since the row is built from
 * the situation and snapshot it records, while runs driven in and final bases are read from the
 * live game when the row is made. expectRow() then compares chosen columns of the newest row. Two
 * tests look at when rows reach the table and who is told of them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/engine/tests/park_test_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

// Slots 1 to 3 supply the runners, so the man at the plate is never also on base.
constexpr std::int32_t kBatterSlot = 4;

// One expected column: a number, or "" for Null.
struct Column {
    // The type of the value picks the comparison in expectRow: text against text, a number against
    // a whole number.
    const char* name;
    corvane::Variant value;
};

class OutcomeRowTest : public ParkGameTest {
protected:
    void SetUp() override {
        ParkGameTest::SetUp();
        if (HasFatalFailure()) return;
        game = startParkGame();
    }
    // The game goes before the base fixture is taken down, so it is not destroyed after the setup
    // it was started on.
    void TearDown() override {
        game.reset();
        ParkGameTest::TearDown();
    }

    // Half-inning and outs before the play, the batter of slot 4 at the
    // plate, runners (the men of slots 1..3) as laid out; the record of the
    // step taken as the pitches begin.
    void before(std::int32_t half, std::int32_t outs, const std::string& layout) {
        // The half comes first because it decides which team bats, and the calls below ask for the
        // batting team.
        game->bat(half, outs);
        game->runners(layout);
        game->getBattingTeam()->setBattingOrderPos(kBatterSlot);
        // Several tests write more than one row with the same game; a runner left in this list
        // would be given destination 4 again in the next row.
        game->mlScoredRunners.clear();
        game->getGameState(situation);
        // The snapshot also keeps the batter's RBI count, so an RBI meant for this play has to be
        // added after before().
        game->snapshotRunners(snapshot, &batter(), &pitcher());
    }
    // Looked up anew at each call, so after a change of half the same call gives a man of the
    // other team.
    CPlayerState& batter() { return *game->getBattingTeam()->batterInSlot(kBatterSlot); }
    CPlayerState& pitcher() { return *game->getFieldingTeam()->CurrentPitcher(); }
    CPlayerState& runner(std::int32_t slot) { return *game->getBattingTeam()->batterInSlot(slot); }
    // Where the runners (and the batter) stand after the play.
    void after(CPlayerState* first, CPlayerState* second, CPlayerState* third) {
        // Entry 0 is a filler that lets the index equal the base number, as setRunnerDestination
        // expects.
        game->moBases = {nullptr, first, second, third};
    }
    // A scored runner gets destination 4 even if he still stands on a base, because this list is
    // searched first.
    void scored(CPlayerState& p) { game->mlScoredRunners.push_back(&p); }

    // Follows the row with writePendingOutcomes, since an unwatched game would otherwise hold it
    // back. If the row has already gone out, nothing is pending and that call returns at once.
    void write(std::int32_t result, const std::string& pitches, std::int32_t outsOnPlay, std::int32_t balls = 1,
               std::int32_t strikes = 1) {
        game->writeOutcomeRow(result, pitches, situation, snapshot, outsOnPlay, balls, strikes);
        game->writePendingOutcomes();
    }
    // The newest row.
    std::shared_ptr<dao::Recordset> lastRow() {
        return core::openAssocRecordset("SELECT * FROM Outcomes2 ORDER BY GameEventID DESC", dao::dbOpenSnapshot,
                                              0);
    }
    void expectRow(const std::vector<Column>& columns, const std::string& label = {}) {
        auto rs = lastRow();
        // Stops here on an empty table, as there would be no current row to read columns from.
        ASSERT_FALSE(rs->IsEOF()) << label;
        for (const Column& c : columns) {
            const corvane::Variant v = rs->get(c.name);
            if (c.value.isText() && c.value.toText().empty()) {
                EXPECT_TRUE(v.isNull()) << label << " " << c.name << " = " << v.toText();
            } else if (c.value.isText()) {
                EXPECT_EQ(v.toText(), c.value.toText()) << label << " " << c.name;
            } else {
                // Null is turned into -999 so that it can't pass for an expected 0. A 0 in the
                // tables therefore means the column holds zero, also where the writer sets
                // nothing.
                EXPECT_EQ(v.isNull() ? -999 : v.toLong(), c.value.toLong()) << label << " " << c.name;
            }
        }
    }
    std::int64_t rows() { return scalar("SELECT COUNT(*) FROM Outcomes2").toLong(); }

    std::unique_ptr<ParkGame> game;
    tyGameState situation;
    // Holds pointers to the players of the current game, so before() must run again once a new
    // game is started.
    tyRunnerSnapshot snapshot;
};

TEST_F(OutcomeRowTest, AStrikeoutRowFieldByField) {
    // Half-innings are numbered through: 5 is odd, so the visitors bat, and the Inning column gets
    // this 5 as it is.
    before(5, 1, "---");
    batter().setValue(psd_Bats, records::handLeft);
    // An empty location is not written, which is why LocationCode is expected to be Null below.
    game->model().lastBall("", 0, 0);
    write(simResult_K, "BSFBFS", 1, 2, 2);
    expectRow({
        {"PitcherID", pitcher().playerID()},
        {"BatterID", batter().playerID()},
        // The home team is in the field.
        {"HomeTeamPlayerID", pitcher().playerID()},
        {"PitcherHand", pitcher().getLong(psd_Throws)},
        {"NumOutsOnPlay", 1},
        {"LocationCode", ""},
        {"RBIsOnPlay", 0},
        {"BatterHand", records::handLeft},
        {"PlayLevel", 2},
        {"EventType", 2},
        {"HitType", 0},
        {"HRDistance", 0},
        {"SAC", 0},
        {"HitToWhere", 0},
        {"OutType", 3},
        {"HitDepth", 0},
        {"Runner1stID", 0},
        {"Runner2ndID", 0},
        {"Runner3rdID", 0},
        {"FirstDest", 0},
        {"SecondDest", 0},
        {"ThirdDest", 0},
        {"Outs", 1},
        {"Inning", 5},
        {"BattingOrderSlot", kBatterSlot},
        {"PitchSequence", "BSFBFS"},
        {"balls", 2},
        {"strikes", 2},
        {"GameMonth", kGameDate.month},
        {"GameDay", kGameDate.day},
        {"GameTemp", game->temperature()},
        {"GamesID", kGameID},
    });
    EXPECT_EQ(rows(), 1);
}

// An unwatched game keeps its rows and writes them, in their order, when
// told (the game's end); a watched one writes each as it comes.
TEST_F(OutcomeRowTest, AnUnwatchedGameWritesItsRowsAtTheEnd) {
    before(1, 0, "---");
    game->model().lastBall("", 0, 0);
    // Calls writeOutcomeRow directly because write() would flush the row and hide the waiting.
    game->writeOutcomeRow(simResult_K, "SSS", situation, snapshot, 1, 0, 3);
    before(1, 1, "---");
    game->writeOutcomeRow(simResult_BB, "BBBB", situation, snapshot, 0, 4, 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(game->pendingOutcomes(), 2u);
    game->writePendingOutcomes();
    EXPECT_EQ(game->pendingOutcomes(), 0u);
    ASSERT_EQ(rows(), 2);
    expectRow({{"PitchSequence", "BBBB"}, {"Outs", 1}, {"EventType", 3}}, "the second row is the newest");

    // Reset first, since a plain assignment would start the new game while the old one still
    // exists.
    game.reset();
    game = startParkGame(nullptr, true);
    before(1, 0, "---");
    game->model().lastBall("", 0, 0);
    // Watched, so the row is written inside this call and nothing stays pending; with the two rows
    // of the first game the table holds three.
    game->writeOutcomeRow(simResult_K, "CCS", situation, snapshot, 1, 0, 3);
    EXPECT_EQ(game->pendingOutcomes(), 0u);
    EXPECT_EQ(rows(), 3);
}

TEST_F(OutcomeRowTest, HitsByKindWithTheHomeRunsDistance) {
    struct Case {
        std::int32_t kind;
        std::int32_t hitType;
        std::int32_t distance;
    };
    const Case cases[] = {{simResult_1B, 1, 0}, {simResult_2B, 2, 0}, {simResult_3B, 3, 0}, {simResult_HR, 4, 412}};
    for (const Case& c : cases) {
        // The home team bats: the batter is the home player.
        before(4, 0, "---");
        // Depth 3 and distance 412 are offered for each kind of hit, but only a home run stores
        // the distance and no hit stores the depth. The fielder bit is likewise left out, so
        // HitToWhere stays 0.
        game->model().lastBall("78XD", 3, 412);
        write(simResult_Hit | c.kind | simResult_To8, "BBS*", 0);
        const std::string label = "hit type " + std::to_string(c.hitType);
        expectRow({{"EventType", 1},
                   {"HitType", c.hitType},
                   {"HRDistance", c.distance},
                   {"LocationCode", "78XD"},
                   {"HomeTeamPlayerID", batter().playerID()},
                   {"HitToWhere", 0},
                   {"OutType", 0},
                   {"HitDepth", 0},
                   {"Inning", 4}},
                  label);
    }
}

TEST_F(OutcomeRowTest, RunnersGetWhereTheyEnded) {
    // A double: the runner from first stops at third, the one from second
    // scores and the batter drives him in.
    before(3, 1, "12-");
    const std::int32_t first = runner(1).playerID();
    const std::int32_t second = runner(2).playerID();
    // The batter stands on second but gets no destination of his own: only runners in the snapshot
    // have one.
    after(nullptr, &batter(), &runner(1));
    scored(runner(2));
    // The row stores the difference from the snapshot's count, here 1. The double play below has
    // the same batter, and its new snapshot brings the difference back to 0.
    batter().increment(psd_Batter_RBI);
    game->model().lastBall("9LD", 2, 300);
    write(simResult_Hit | simResult_2B | simResult_To9, "S*", 0);
    expectRow({{"Runner1stID", first},
               {"Runner2ndID", second},
               {"Runner3rdID", 0},
               {"FirstDest", 3},
               {"SecondDest", 4},
               {"ThirdDest", 0},
               {"RBIsOnPlay", 1},
               {"Outs", 1}},
              "double");

    // A double play: the runner from first is put out at second.
    before(3, 0, "1--");
    // A runner found neither among the scored nor on a base gets -1.
    after(nullptr, nullptr, nullptr);
    game->model().lastBall("64", 0, 0);
    write(simResult_PossibleOut | simResult_GB | simResult_To6, "*", 2);
    expectRow({{"FirstDest", -1}, {"NumOutsOnPlay", 2}, {"HitToWhere", 6}, {"OutType", 2}, {"RBIsOnPlay", 0}},
              "double play");

    // The third out on a fly: the runners stranded still stand on their bases.
    before(3, 2, "-23");
    // after() is not called, so the men stay where before() put them and their destinations equal
    // their starting bases.
    game->model().lastBall("8D", 3, 380);
    write(simResult_PossibleOut | simResult_FB | simResult_To8, "BS*", 1);
    expectRow({{"Runner1stID", 0},
               {"SecondDest", 2},
               {"ThirdDest", 3},
               {"OutType", 1},
               {"HitDepth", 3},
               {"HitToWhere", 8}},
              "stranded");
}

TEST_F(OutcomeRowTest, ABallInPlayIsAnOutEvenWithAnErrorAndASacrificeIsFlagged) {
    // Error by the shortstop: the runner takes second, the batter is safe.
    before(1, 0, "1--");
    after(&batter(), &runner(1), nullptr);
    game->model().lastBall("6", 0, 0);
    // The error bit changes nothing in the event type: a ball in play without a hit is stored as
    // an out, and the 0 outs passed in show that nobody was retired.
    write(simResult_PossibleOut | simResult_GB | simResult_Error | simResult_To6, "B*", 0);
    expectRow({{"EventType", 2}, {"HitToWhere", 6}, {"OutType", 2}, {"SAC", 0}, {"FirstDest", 2}, {"NumOutsOnPlay", 0}},
              "error");

    // A sacrifice fly: the runner from third scores.
    before(1, 1, "--3");
    after(nullptr, nullptr, nullptr);
    scored(runner(3));
    batter().increment(psd_Batter_RBI);
    game->model().lastBall("9D", 3, 350);
    write(simResult_PossibleOut | simResult_FB | simResult_SAC | simResult_To9, "*", 1);
    // SAC is set as true and reads back as the number -1.
    expectRow({{"EventType", 2},
               {"SAC", -1},
               {"OutType", 1},
               {"HitDepth", 3},
               {"HitToWhere", 9},
               {"ThirdDest", 4},
               {"RBIsOnPlay", 1}},
              "sacrifice fly");
}

TEST_F(OutcomeRowTest, WalksRecordTheBattingSideAndTheSequenceIsCut) {
    struct Case {
        std::int32_t bats, throws, batterHand;
    };
    // Only the switch hitter depends on the pitcher: he bats right against a left-hander and left
    // against a right-hander. A left-handed batter stays left even against a left-hander.
    const Case cases[] = {
        {records::handBoth, records::handLeft, records::handRight},
        {records::handBoth, records::handRight, records::handLeft},
        {records::handLeft, records::handLeft, records::handLeft},
        {records::handRight, records::handLeft, records::handRight},
    };
    for (const Case& c : cases) {
        before(1, 0, "---");
        // The hands can be changed after before() because the snapshot points to the players and
        // the row reads them when it is written.
        batter().setValue(psd_Bats, c.bats);
        pitcher().setValue(psd_Throws, c.throws);
        // The stored sequence ends after 25 characters and loses the closing balls; the count is
        // passed separately, so balls is still 4.
        write(simResult_BB, "BFFFFFFFFFFFFFFFFFFFFFFFFFBBB", 0, 4, 2);
        expectRow({{"EventType", 3},
                   {"BatterHand", c.batterHand},
                   {"PitcherHand", c.throws},
                   {"PitchSequence", "BFFFFFFFFFFFFFFFFFFFFFFFF"},
                   {"OutType", 0},
                   {"balls", 4}},
                  "bats " + std::to_string(c.bats) + " throws " + std::to_string(c.throws));
    }
}

TEST_F(OutcomeRowTest, WithoutResultFlagsOnlyTheMatchupRunnersAndGameAreWritten) {
    before(2, 0, "1--");
    game->model().lastBall("7LS", 2, 200);
    // Result 0 skips the whole block on the ball in play, so the location offered above is not
    // stored. The runner is handled outside that block and still gets his destination, base 1.
    write(0, "BB", 0, 2, 0);
    expectRow({{"BatterID", batter().playerID()},
               {"LocationCode", ""},
               {"BatterHand", 0},
               {"PlayLevel", 0},
               {"EventType", 0},
               {"Runner1stID", runner(1).playerID()},
               {"FirstDest", 1},
               {"Inning", 2},
               {"GamesID", kGameID}});
}

TEST_F(OutcomeRowTest, AddInsThatAskForGameEventsGetTheNewRowsId) {
    std::vector<std::int32_t> told;
    bool wanted = false;
    // The engine asks this anew for each row, so changing the variable is enough to turn the
    // notices on midway.
    engineServices().wantsGameEvents = [&] { return wanted; };
    engineServices().notifyGameEvent = [&](std::int32_t id) { told.push_back(id); };
    before(1, 0, "---");
    write(simResult_K, "SSS", 1);
    EXPECT_TRUE(told.empty());
    wanted = true;
    write(simResult_K, "SSS", 1);
    write(simResult_BB, "BBBB", 0);
    const std::int32_t newest = lastRow()->get("GameEventID").toLong();
    // Just the two rows written after the switch are reported, in their order and with consecutive
    // ids; the first strikeout is not reported later.
    EXPECT_EQ(told, (std::vector<std::int32_t>{newest - 1, newest}));
}

}  // namespace
}  // namespace corvane::sim::testing
