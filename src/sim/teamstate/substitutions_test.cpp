/*
 * Checks how a CTeamGameState swaps players in the batting order and what it records about
 * injuries, double plays, inning lines and totals. The substitution tests start from a newly built
 * team, send men in through replacePlayer or substituteInSlot, and read the results back from the
 * player records. A man who batted or ran for a fielder holds that place as a negative
 * CurPosition, -6 for short, until fillPendingPositions settles who plays there. The injury
 * bookkeeping tests change the shared tunables and seed the shared random source, so their fixture
 * resets the model before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "records/tests/records_fixture.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using corvane::test::errorOf;
using testing::TestTeamIds;
using testing::makeTestTeam;
using testing::testPlayerId;

constexpr std::int32_t kTeam = 1;
// Turns a short number into this team's player id: 6 is the regular shortstop, who appears as 106
// in the names checked further down.
std::int32_t pid(std::int32_t n) { return testPlayerId(kTeam, n); }

// Slots 1..8: the regulars at positions 2..9 (id 100 + position); slot 9
// the pitcher, or the designated hitter. Bench: 110 (1B), 111 (C), 112
// (SS, also 2B), 113 (CF, also RF), 114 (3B, also 1B).
class SubstitutionTest : public ::testing::Test {
protected:
    // The last argument false leaves out the designated hitter, so slot 9 is the pitcher's. One
    // test calls SetUp again by hand to get a fresh team inside its loop.
    void SetUp() override { team_ = makeTestTeam(kTeam, 1, false); }

    // The lookup result is used without a check, so the number must belong to a player of the
    // team.
    CPlayerState& rec(std::int32_t n) { return *team_->playerByID(pid(n)); }
    CPlayerState* slot(std::int32_t j) { return team_->batterInSlot(j); }
    // Slot j holds the regular at position j + 1, so the shortstop, position 6, bats fifth.
    static constexpr std::int32_t kShortstopSlot = 5;
    static constexpr std::int32_t kPitcherSlot = 9;

    std::unique_ptr<CTeamGameState> team_;
};

TEST_F(SubstitutionTest, PinchHitterForThePitcherLeavesAPitchingChangeDue) {
    team_->setBattingOrderPos(kPitcherSlot);
    CPlayerState& hitter = rec(TestTeamIds::kDesignatedHitter);
    // The slot is given as -1, yet the hitter must end up in slot 9, the place of the man he bats
    // for. The flag false marks a man who comes in to bat or run, true one who comes in to field.
    ASSERT_TRUE(team_->replacePlayer(team_->CurrentPitcher(), &hitter, false, -1));
    EXPECT_EQ(slot(kPitcherSlot), &hitter);
    // Minus the pitcher's position, 1: the place is held but not yet taken.
    EXPECT_EQ(hitter.getLong(psd_CurPosition), -1);
    EXPECT_EQ(hitter.getLong(psd_BattingOrderSlot), kPitcherSlot);
    EXPECT_TRUE(hitter.getBool(psd_AppearedInGame));
    EXPECT_TRUE(team_->MustChangePitcher());
    EXPECT_TRUE(team_->pendingPositions());
    // And again at the change of sides.
    team_->setMustChangePitcher(false);
    // The flag was cleared just before, so it can be true again only because fillPendingPositions
    // raised it. The hitter keeps his -1, since he is not sent to the mound himself.
    team_->fillPendingPositions();
    EXPECT_TRUE(team_->MustChangePitcher());
    EXPECT_EQ(hitter.getLong(psd_CurPosition), -1);
}

TEST_F(SubstitutionTest, PinchHitterForTheDesignatedHitterTakesOverAtOnce) {
    team_ = makeTestTeam(kTeam, 1, true);
    CPlayerState& hitter = rec(TestTeamIds::kBackupCatcher);
    ASSERT_TRUE(team_->replacePlayer(slot(9), &hitter, false, 9));
    // Position 10 is the designated hitter. It has no place in the field, so nothing stays pending
    // although the flag passed was false.
    EXPECT_EQ(hitter.getLong(psd_CurPosition), 10);
    EXPECT_FALSE(team_->pendingPositions());
    EXPECT_FALSE(team_->MustChangePitcher());
}

TEST_F(SubstitutionTest, DefensiveReplacementTakesThePositionAtOnce) {
    CPlayerState& fielder = rec(TestTeamIds::kFourthOutfielder);
    ASSERT_TRUE(team_->replacePlayer(slot(7), &fielder, true, 7));
    EXPECT_EQ(slot(7), &fielder);
    // Slot 7 is position 8, center field. With the flag true the position is positive from the
    // start, and fatigue is charged to the same position.
    EXPECT_EQ(fielder.getLong(psd_CurPosition), 8);
    EXPECT_EQ(fielder.getLong(psd_PositionToChargeFatigueOn), 8);
    EXPECT_FALSE(team_->pendingPositions());
}

TEST_F(SubstitutionTest, MissingOrRestingSubstituteIsRefused) {
    CPlayerState* regular = slot(3);
    // A null substitute is answered with false, not with an error.
    EXPECT_FALSE(team_->replacePlayer(regular, nullptr, true, 3));
    CPlayerState& resting = rec(TestTeamIds::kUtilityInfielder);
    resting.setValue(psd_forceRest, true);
    EXPECT_FALSE(team_->replacePlayer(regular, &resting, true, 3));
    EXPECT_EQ(slot(3), regular);
    // A refusal must leave no trace: the regular keeps his slot and the resting man is not marked
    // as used, so he could still come in later.
    EXPECT_FALSE(resting.getBool(psd_AppearedInGame));
}

TEST_F(SubstitutionTest, PinchRunnerIsReplacedInTheFieldByWhoCanPlayThePosition) {
    struct Case {
        const char* what;
        bool utilityOut;  // the bench shortstop cannot come in
        bool cornerOut;   // nor the bench third baseman
        std::int32_t expected;  // who plays short; 0: the pinch runner himself
    };
    const Case cases[] = {
        {"a bench shortstop", false, false, TestTeamIds::kUtilityInfielder},
        {"a bench infielder", true, false, TestTeamIds::kCornerInfielder},
        {"nobody", true, true, 0},
    };
    for (const Case& c : cases) {
        // Each case marks players and changes the lineup, so it needs a team of its own.
        SetUp();
        if (c.utilityOut) rec(TestTeamIds::kUtilityInfielder).setValue(psd_forceRest, true);
        if (c.cornerOut) rec(TestTeamIds::kCornerInfielder).setValue(psd_AppearedInGame, true);
        // Being allocated to replace someone does not keep a man out here: in the first case he is
        // the one who comes in, and the mark is then cleared.
        rec(TestTeamIds::kUtilityInfielder).setValue(psd_HesAllocatedToReplaceSomeoneAlready, true);
        CPlayerState& runner = rec(TestTeamIds::kFourthOutfielder);
        CPlayerState* shortstop = slot(kShortstopSlot);
        ASSERT_TRUE(team_->replacePlayer(shortstop, &runner, false, kShortstopSlot));
        EXPECT_EQ(runner.getLong(psd_CurPosition), -6);
        // The two lookups differ on purpose. playerAtPosition counts the pending runner as the
        // shortstop, while lineupPlayerAtPosition finds nobody until the place is really taken.
        EXPECT_EQ(team_->playerAtPosition(6), &runner);
        EXPECT_EQ(team_->lineupPlayerAtPosition(6), nullptr);

        team_->fillPendingPositions();
        // With the bench shortstop and third baseman both barred, the runner, a center fielder,
        // plays short himself. The first baseman and the catcher still on the bench are not
        // brought in for it.
        CPlayerState& plays = c.expected == 0 ? runner : rec(c.expected);
        EXPECT_EQ(slot(kShortstopSlot), &plays) << c.what;
        EXPECT_EQ(plays.getLong(psd_CurPosition), 6) << c.what;
        EXPECT_EQ(plays.getLong(psd_PositionToChargeFatigueOn), 6) << c.what;
        if (c.expected != 0) {
            EXPECT_EQ(plays.getLong(psd_AppearanceType), appDefensiveReplacement) << c.what;
            EXPECT_FALSE(plays.getBool(psd_HesAllocatedToReplaceSomeoneAlready)) << c.what;
            EXPECT_TRUE(plays.getBool(psd_AppearedInGame)) << c.what;
            // The runner has left the game, still marked as having played.
            EXPECT_TRUE(runner.getBool(psd_AppearedInGame)) << c.what;
            // His record keeps -6 after he has left, so a negative position alone does not show
            // that a player is still in the lineup.
            EXPECT_EQ(runner.getLong(psd_CurPosition), -6) << c.what;
        }
    }
}

TEST_F(SubstitutionTest, SecondPendingSlotWaitsWhenTheFirstCannotBeFilled) {
    // With the only other catcher used up, the man who comes in for the catcher has to catch
    // himself.
    rec(TestTeamIds::kBackupCatcher).setValue(psd_AppearedInGame, true);
    CPlayerState& forCatcher = rec(TestTeamIds::kFourthOutfielder);
    CPlayerState& forShortstop = rec(TestTeamIds::kDesignatedHitter);
    ASSERT_TRUE(team_->replacePlayer(slot(1), &forCatcher, false, 1));
    ASSERT_TRUE(team_->replacePlayer(slot(kShortstopSlot), &forShortstop, false, kShortstopSlot));
    team_->fillPendingPositions();
    // The first call ends once slot 1 is settled by its own occupant, so short is still pending
    // although the bench shortstop is free.
    EXPECT_EQ(forCatcher.getLong(psd_CurPosition), 2);
    EXPECT_EQ(forShortstop.getLong(psd_CurPosition), -6);
    // The second call finds slot 1 settled, goes on to slot 5 and brings in the bench shortstop.
    team_->fillPendingPositions();
    EXPECT_EQ(slot(kShortstopSlot), &rec(TestTeamIds::kUtilityInfielder));
    EXPECT_EQ(slot(1), &forCatcher);
}

TEST_F(SubstitutionTest, SubstituteForAPendingPlayerInheritsThePendingPlace) {
    CPlayerState& hitter = rec(TestTeamIds::kDesignatedHitter);
    CPlayerState& runner = rec(TestTeamIds::kFourthOutfielder);
    ASSERT_TRUE(team_->replacePlayer(slot(kShortstopSlot), &hitter, false, kShortstopSlot));
    ASSERT_TRUE(team_->replacePlayer(&hitter, &runner, false, kShortstopSlot));
    // The pending hitter stood at -6, not at a real position, and the runner who replaces him
    // takes over that same debt.
    EXPECT_EQ(runner.getLong(psd_CurPosition), -6);

    // In the pitcher's place: the pitching change stays due.
    CPlayerState& forPitcher = rec(TestTeamIds::kBackupCatcher);
    // An extra outfielder, number 60, joins the team so that the bench shortstop stays unused for
    // the last check.
    CPlayerState& secondRunner = TeamStateBuilder(*team_).player(pid(60), records::posLF);
    ASSERT_TRUE(team_->replacePlayer(team_->CurrentPitcher(), &forPitcher, false, kPitcherSlot));
    // Cleared so that the true checked at the end cannot be left over from the first substitution
    // for the pitcher.
    team_->setMustChangePitcher(false);
    ASSERT_TRUE(team_->replacePlayer(&forPitcher, &secondRunner, false, kPitcherSlot));
    EXPECT_EQ(secondRunner.getLong(psd_CurPosition), -1);
    // One call deals with both pending slots: the bench shortstop takes slot 5, and the pitcher's
    // slot only leads to the pitching change.
    team_->fillPendingPositions();
    EXPECT_TRUE(team_->MustChangePitcher());
    EXPECT_EQ(slot(kShortstopSlot), &rec(TestTeamIds::kUtilityInfielder));
}

TEST_F(SubstitutionTest, SubstituteInSlotMarksTheNewManAndMayUndoTheOld) {
    CPlayerState* old = slot(3);
    CPlayerState& utility = rec(TestTeamIds::kUtilityInfielder);
    // With both flags true the new man counts as a starter, and the old one loses his marks as if
    // he had never played, down to position 0 and appearance type 0. With both false, as below,
    // neither happens.
    team_->substituteInSlot(3, utility.playerID(), 4, true, true);
    EXPECT_EQ(slot(3), &utility);
    EXPECT_TRUE(utility.getBool(psd_StartedGame));
    EXPECT_TRUE(utility.getBool(psd_AppearedInGame));
    EXPECT_EQ(utility.getLong(psd_BattingOrderSlot), 3);
    EXPECT_EQ(utility.getLong(psd_CurPosition), 4);
    EXPECT_EQ(utility.getLong(psd_PositionToChargeFatigueOn), 4);
    EXPECT_FALSE(old->getBool(psd_AppearedInGame));
    EXPECT_FALSE(old->getBool(psd_StartedGame));
    EXPECT_EQ(old->getLong(psd_CurPosition), 0);
    EXPECT_EQ(old->getLong(psd_AppearanceType), 0);

    CPlayerState* regular = slot(4);
    // A negative position is accepted here too. Slot 4 belongs to third base, position 5, so -5 is
    // that place still to be taken.
    team_->substituteInSlot(4, rec(TestTeamIds::kBackupCatcher).playerID(), -5, false, false);
    EXPECT_TRUE(regular->getBool(psd_AppearedInGame));
    EXPECT_EQ(regular->getLong(psd_AppearanceType), appStartingFielder);
    EXPECT_FALSE(rec(TestTeamIds::kBackupCatcher).getBool(psd_StartedGame));

    // Slots run from 1 to 9, so 0 and 10 are both rejected. An id that is not on the team gives a
    // different error code.
    EXPECT_EQ(errorOf([&] { team_->substituteInSlot(0, utility.playerID(), 4, false, false); }),
              corvane::err::kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { team_->substituteInSlot(10, utility.playerID(), 4, false, false); }),
              corvane::err::kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { team_->substituteInSlot(2, 9999, 4, false, false); }),
              corvane::err::kInvalidProcedureCall);
}

// ----- injuries -----

class InjuryBookkeepingTest : public SubstitutionTest {
protected:
    void SetUp() override {
        SubstitutionTest::SetUp();
        resetSimModel();
    }
    // The tunables are shared by the whole test program, so changed injury rates must not reach
    // the tests that follow.
    void TearDown() override { resetSimModel(); }
};

TEST_F(InjuryBookkeepingTest, RiskRollUsesTheFrequencyOfPitchersOrOthers) {
    auto& t = simModel().tunables;
    // 25 x 0 = 0, and no roll of 1..100 is below that, so the catcher can never be listed in this
    // part.
    t.injuryFreq = 0;
    t.injuryFreqPitchers = 4.04;  // 25 x 4.04 = 101: every roll of 1..100 is below
    for (int i = 0; i < 30; ++i) {
        team_->rollInjuryCandidate(rec(TestTeamIds::kCatcher));
        team_->rollInjuryCandidate(rec(TestTeamIds::kFirstReliever));
    }
    // The reliever is listed once per successful roll, 30 times in all: duplicates are kept.
    EXPECT_EQ(team_->injuryRiskList(), std::vector<std::int32_t>(30, pid(TestTeamIds::kFirstReliever)));
    EXPECT_TRUE(rec(TestTeamIds::kFirstReliever).getBool(psd_InjuryFlag));
    EXPECT_FALSE(rec(TestTeamIds::kCatcher).getBool(psd_InjuryFlag));

    // 25 x 4 = 100: a roll of 100 is not below it.
    t.injuryFreq = 4;
    // The twin draws the same numbers as the shared source, so the counts agree only if
    // rollInjuryCandidate takes exactly one roll of 1..100 per call. An extra draw there would
    // break this test.
    corvane::core::randomSource().seed(77);
    corvane::core::CRandom2 twin(77);
    // The reliever's 30 entries are still in the list and are the starting count.
    std::size_t expected = team_->injuryRiskList().size();
    for (int i = 0; i < 400; ++i) {
        team_->rollInjuryCandidate(rec(TestTeamIds::kCatcher));
        if (twin.randomInt(1, 100) < 100) ++expected;
    }
    EXPECT_EQ(team_->injuryRiskList().size(), expected);
}

TEST_F(InjuryBookkeepingTest, EachInjuryMayEndTheTeamsExposureForTheGame) {
    constexpr std::int32_t kSeed = 4107;
    corvane::core::randomSource().seed(kSeed);
    corvane::core::CRandom2 twin(kSeed);
    const std::vector<std::int32_t> risk = {pid(2), pid(3)};
    int emptiedThird = 0;
    for (int game = 0; game < 40; ++game) {
        auto team = makeTestTeam(kTeam, 1, false);
        for (std::int32_t k = 1; k <= 6; ++k) {
            // The list is filled again before each injury, so an empty list afterwards is the work
            // of that one addInjury call.
            TeamStateBuilder(*team).injuryRisk(risk);
            team->addInjury(pid(k + 1), 10 * k, k);
            // addInjury draws one number from 2 to 4 and clears the list if it is below the
            // injury's count. The first two never clear it, the third does on a 2, the fourth on a
            // 2 or 3, and from the fifth on it is certain.
            const std::int32_t c = twin.randomInt(2, 4);
            const bool emptied = team->injuryRiskList().empty();
            EXPECT_EQ(emptied, c < k) << "injury " << k;
            if (k <= 2) {
                EXPECT_FALSE(emptied);
            }
            if (k >= 5) {
                EXPECT_TRUE(emptied);
            }
            if (k == 3 && emptied) ++emptiedThird;
        }
        ASSERT_EQ(team->injuries().size(), 6u);
        EXPECT_EQ(team->injuries()[2].playerID, pid(4));
        EXPECT_EQ(team->injuries()[2].severity, 30);
        EXPECT_EQ(team->injuries()[2].injuryID, 3);
    }
    // One chance in three for the third.
    EXPECT_GT(emptiedThird, 3);
    // 40 games at one in three give about 13, so both limits leave wide room for chance.
    EXPECT_LT(emptiedThird, 25);
}

TEST_F(InjuryBookkeepingTest, RestingAnInjuredPlayerFollowsTheInjuryStyle) {
    struct Case {
        std::int32_t severity;
        bool byStyle[4];  // styles 0..3
    };
    // The rows sit on the edges of the bands: above 40 every style rests the player, 21 to 40
    // styles 1 and 2, 9 to 20 style 1 alone, and 8 or less none.
    const Case cases[] = {
        {41, {true, true, true, true}},    {100, {true, true, true, true}},
        {40, {false, true, true, false}},  {30, {false, true, true, false}},
        {21, {false, true, true, false}},  {20, {false, true, false, false}},
        {15, {false, true, false, false}}, {9, {false, true, false, false}},
        {8, {false, false, false, false}}, {0, {false, false, false, false}},
        {-1, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (std::int32_t style = 0; style < 4; ++style) {
            TeamStateBuilder(*team_).styles(2, style);
            EXPECT_EQ(team_->shouldRestInjured(c.severity), c.byStyle[style])
                << "severity " << c.severity << " style " << style;
        }
    }
}

// Whether a listed player may be hurt depends on the association's switch.
class InjuryCandidateTest : public corvane::test::RecordsTest {};

TEST_F(InjuryCandidateTest, ListedPlayersButNotPinchHittersOrRunners) {
    auto team = makeTestTeam(kTeam, 1, false);
    // Player 4 is left out, so he is refused below for not being listed, while 10 and 13 are
    // refused for the way they came in.
    TeamStateBuilder(*team).injuryRisk({pid(2), pid(10), pid(13), pid(3)});
    team->playerByID(pid(10))->setValue(psd_AppearanceType, appPinchHitter);
    team->playerByID(pid(13))->setValue(psd_AppearanceType, appPinchRunner);
    team->playerByID(pid(3))->setValue(psd_AppearanceType, appDefensiveReplacement);
    core::worldInfo().WorldInfoData(corvane::core::winInjuriesCanHappen, true);
    EXPECT_TRUE(team->isInjuryCandidate(pid(2)));
    EXPECT_TRUE(team->isInjuryCandidate(pid(3)));
    EXPECT_FALSE(team->isInjuryCandidate(pid(10)));
    EXPECT_FALSE(team->isInjuryCandidate(pid(13)));
    EXPECT_FALSE(team->isInjuryCandidate(pid(4)));
    // The switch overrules the list: player 2 was a candidate a moment ago.
    core::worldInfo().WorldInfoData(corvane::core::winInjuriesCanHappen, false);
    EXPECT_FALSE(team->isInjuryCandidate(pid(2)));
}

// ----- the game record -----

TEST_F(SubstitutionTest, DoublePlaysNameTheFieldersAndCountForEach) {
    // Only the leading number of "6-4" counts. If its 4 counted too, the second baseman would
    // stand at 3 double plays below and not at 2.
    team_->addDoublePlay({"6-4", "4", "3"});
    team_->addDoublePlay({"4", "3"});
    ASSERT_EQ(team_->DoublePlayCount(), 2);
    EXPECT_EQ(team_->doublePlayText(1), "First106 Last106(SS) - First104 Last104(2B) - First103 Last103(1B)");
    EXPECT_EQ(team_->doublePlayText(2), "First104 Last104(2B) - First103 Last103(1B)");
    EXPECT_EQ(rec(6).getLong(psd_Batter_DPsFielded), 1);
    EXPECT_EQ(rec(4).getLong(psd_Batter_DPsFielded), 2);
    EXPECT_EQ(rec(3).getLong(psd_Batter_DPsFielded), 2);
    // A fielder who took no part keeps an empty cell, not a stored 0.
    EXPECT_TRUE(rec(5).isEmpty(psd_Batter_DPsFielded));

    // The pitcher's abbreviation has a trailing blank; the pinch runner
    // still to take short counts as the shortstop.
    team_ = makeTestTeam(kTeam, 1, true);
    ASSERT_TRUE(team_->replacePlayer(slot(kShortstopSlot), &rec(TestTeamIds::kFourthOutfielder), false, kShortstopSlot));
    team_->addDoublePlay({"1", "6", "3"});
    EXPECT_EQ(team_->doublePlayText(1), "First121 Last121(P ) - First113 Last113(SS) - First103 Last103(1B)");
    // Plays are numbered from 1 and the rebuilt team has just one, so 2 is out of range.
    EXPECT_EQ(errorOf([&] { (void)team_->doublePlayText(2); }), corvane::err::kSubscriptOutOfRange);
}

TEST_F(SubstitutionTest, InningLinesAddUpToTheTeamTotals) {
    // The arguments are runs, hits and men left on base. inningLine returns the runs and hands
    // back the other two through its references.
    team_->addInningLine(1, 2, 1);
    team_->addInningLine(0, 1, 2);
    EXPECT_EQ(team_->InningCount(), 2);
    EXPECT_EQ(team_->TotalHits(), 3);
    EXPECT_EQ(team_->TotalLeftOnBase(), 3);
    std::int32_t hits = -1;
    std::int32_t left = -1;
    EXPECT_EQ(team_->inningLine(2, hits, left), 0);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(team_->inningLine(1, hits, left), 1);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(left, 1);
    // Only 1 to InningCount can be read, here 1 and 2.
    EXPECT_EQ(errorOf([&] { team_->inningLine(3, hits, left); }), corvane::err::kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { team_->inningLine(0, hits, left); }), corvane::err::kSubscriptOutOfRange);
}

TEST_F(SubstitutionTest, AppearedTotalsCountOnlyWhoPlayed) {
    rec(2).setValue(psd_Batter_H_Total, 2);
    rec(6).setValue(psd_Batter_H_Total, 1);
    rec(6).setValue(psd_ErrorsCommitted, 1);
    rec(5).setValue(psd_ErrorsCommitted, 2);
    // On the bench: not counted.
    rec(TestTeamIds::kUtilityInfielder).setValue(psd_Batter_H_Total, 4);
    rec(TestTeamIds::kUtilityInfielder).setValue(psd_ErrorsCommitted, 4);
    std::int32_t hits = -1;
    std::int32_t errors = -1;
    team_->countAppearedTotals(hits, errors);
    // 2 + 1 hits and 1 + 2 errors. With the bench player's 4 of each, both totals would be 7.
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(errors, 3);
}

}  // namespace
}  // namespace corvane::sim
