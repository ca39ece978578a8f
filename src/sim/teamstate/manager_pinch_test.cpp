#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "sim/teamstate/game_log.h"
#include "sim/teamstate/tests/manager_test_support.h"

namespace corvane::test {
namespace {

using namespace corvane::sim;

// The home club bats in the bottom halves. Against the visitors'
// right-handed starter it bats 407, 405, 402, 413 (DH), 404, 408, 406,
// 401 (C), 403; without the designated hitter the pitcher bats ninth.
class PinchTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        if (HasFatalFailure()) return;
        tune("//MIN_PINCH_HIT_INNING", "v3", "6");
        tune("//CANCEL_PINCH_HIT_IF_AHEAD_BY", "v3", "3");
        tune("//MIN_PINCH_RUN_INNING", "v3", "7.5");
        tune("//CANCEL_PINCH_RUN_IF_AHEAD_BY", "v3", "1");
    }
    CPlayerState& player(std::int32_t slot) { return *home->playerByID(playerID(kHomeTeam, slot)); }
    bool reserved(std::int32_t slot) { return player(slot).getBool(psd_HesAllocatedToReplaceSomeoneAlready); }
    void useClosers() {
        exec("UPDATE World SET Closer = -1");
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        simModel().tunables.closerUsage.set(kYear, Fixed4::fromReal(0.15));
    }
};

TEST_F(PinchTest, MatchupValueIsTheLineAgainstThePitchersHandBlendedWithTheSeason) {
    loadGame(true);
    // The first baseman's line against right-handers: 97 singles, 30
    // doubles, 3 triples, 22 home runs in 600 plate appearances with 56 walks.
    const double line = 152.0 / 544.0;
    struct Case {
        std::int32_t wins, losses;
        double expected;
    };
    const Case cases[] = {{5, 5, line}, {40, 41, 0.5 * line + 0.5 * 0.291}};
    for (const Case& c : cases) {
        exec("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = 1", {c.wins, c.losses});
        const tyGameState s = at(10, 0, 0);
        EXPECT_NEAR(manager(kHomeTeam)->matchupValue(s, player(2)), c.expected, 1e-9) << c.wins + c.losses;
    }
    // A line without an at-bat is worth nothing.
    exec("UPDATE Team SET Wins = 5, Losses = 5 WHERE TeamID = 1");
    CRatedPlayer& vsRight = player(2).RatedPlayer(kLineBatVsRight);
    vsRight.BB = vsRight.PA;
    EXPECT_EQ(manager(kHomeTeam)->matchupValue(at(10, 0, 0), player(2)), 0.0);
}

TEST_F(PinchTest, BenchReservationsFitThePositionFirstExactlyThenByCompatibility) {
    loadGame(true);
    auto m = manager(kHomeTeam);
    CPlayerState* p = nullptr;
    struct Case {
        std::int32_t position;
        std::int32_t expectedSlot;  // 0: nobody
    };
    // Short: the bench shortstop, then the third baseman who can play the
    // infield; nobody else. Catcher: the backup. Pitcher: the first unused
    // arm. Designated hitter: anybody left.
    const Case cases[] = {{6, 11}, {6, 12}, {6, 0}, {2, 10}, {1, 15}, {10, 9}, {10, 0}};
    std::int32_t reservations = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        p = nullptr;
        const bool got = m->allocateBenchPlayer(*home, c.position, p);
        EXPECT_EQ(got, c.expectedSlot != 0);
        if (got) {
            ++reservations;
            EXPECT_EQ(p->playerID(), playerID(kHomeTeam, c.expectedSlot));
            EXPECT_TRUE(p->getBool(psd_HesAllocatedToReplaceSomeoneAlready));
        }
        EXPECT_EQ(m->SubstitutesAllocated(), reservations);
    }
}

TEST_F(PinchTest, PinchHitterLateAndCloseButNeverInABlowOutOrEarly) {
    tune("//BASE_PINCH_HIT_CHANCE_BY_INNING", "v8", "100");
    struct Case {
        std::int32_t inning, homeRuns, visRuns;
        bool hit;
    };
    const Case cases[] = {{16, 2, 3, true}, {16, 6, 1, false}, {10, 2, 3, false}, {16, 4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inning) + ": " + std::to_string(c.homeRuns) + "-" + std::to_string(c.visRuns));
        home.reset();
        vis.reset();
        loadGame(true);
        home->setBattingOrderPos(8);  // the catcher is up
        auto m = manager(kHomeTeam);
        std::string name;
        CPlayerState* replaced = nullptr;
        const bool hit = m->checkForPinchHitter(at(c.inning, c.homeRuns, c.visRuns), name, replaced);
        EXPECT_EQ(hit, c.hit);
        if (!hit) {
            EXPECT_EQ(home->LineupSlot(8), &player(1));
            EXPECT_FALSE(reserved(10));
            continue;
        }
        // The best bat on the bench hits; the backup catcher is held for
        // the field, so the pinch hitter has yet to take a position.
        EXPECT_EQ(name, "Rafael Ortega");
        EXPECT_EQ(replaced, &player(1));
        EXPECT_EQ(m->LastPinchHitter(), &player(9));
        EXPECT_EQ(home->LineupSlot(8), &player(9));
        EXPECT_EQ(player(9).getLong(psd_AppearanceType), appPinchHitter);
        EXPECT_EQ(player(9).getLong(psd_BattingOrderSlot), 8);
        EXPECT_EQ(player(9).getLong(psd_CurPosition), -2);
        EXPECT_TRUE(reserved(10));
        m->clearLastPinchHitter();
        EXPECT_EQ(m->LastPinchHitter(), nullptr);
    }
}

TEST_F(PinchTest, PlatoonSettingAndHintsDecideWhetherAndWhoHits) {
    tune("//BASE_PINCH_HIT_CHANCE_BY_INNING", "v8", "100");
    enum Change { None, PlatoonRarely, PlatoonOften, PlatoonNever, Favourite, BestKeptOnBench, BenchUsed };
    struct Case {
        Change change;
        std::int32_t hitterSlot;  // 0: no pinch hitter
    };
    const Case cases[] = {{None, 9},      {PlatoonRarely, 0},   {PlatoonOften, 9}, {PlatoonNever, 0},
                          {Favourite, 11}, {BestKeptOnBench, 0}, {BenchUsed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.change));
        // Without the slugger nobody on the bench out-hits the catcher.
        setHint(playerID(kHomeTeam, 9), aiHint_KeeponTheBench, c.change == BestKeptOnBench);
        home.reset();
        vis.reset();
        loadGame(true);
        home->setBattingOrderPos(8);
        switch (c.change) {
            case PlatoonRarely: player(1).setValue(psd_SubFrequency, 1); break;
            case PlatoonOften: player(1).setValue(psd_SubFrequency, 2); break;
            case PlatoonNever: player(1).setValue(psd_SubFrequency, 3); break;
            case Favourite: player(11).setValue(psd_FavoritePinchHitter, true); break;
            case BenchUsed:
                for (std::int32_t s : {9, 10, 11, 12}) player(s).setValue(psd_AppearedInGame, true);
                break;
            case None:
            case BestKeptOnBench: break;
        }
        auto m = manager(kHomeTeam);
        std::string name;
        CPlayerState* replaced = nullptr;
        EXPECT_EQ(m->checkForPinchHitter(at(16, 2, 3), name, replaced), c.hitterSlot != 0);
        EXPECT_EQ(home->LineupSlot(8)->playerID(), playerID(kHomeTeam, c.hitterSlot != 0 ? c.hitterSlot : 1));
    }
}

TEST_F(PinchTest, BenchFreedBetweenPlateAppearancesIsSeenByTheNextLook) {
    tune("//BASE_PINCH_HIT_CHANCE_BY_INNING", "v8", "100");
    // Without the slugger nobody on the bench out-hits the catcher; each case
    // takes him out, looks, puts him back as another pass would, looks again.
    enum Change { Used, Rested, Reserved, Line };
    for (const Change change : {Used, Rested, Reserved, Line}) {
        SCOPED_TRACE(static_cast<int>(change));
        home.reset();
        vis.reset();
        loadGame(true);
        home->setBattingOrderPos(8);
        CPlayerState& slugger = player(9);
        const CRatedPlayer line = std::as_const(slugger).RatedPlayer(kLineBatVsRight);
        const auto set = [&](bool out) {
            switch (change) {
                case Used: slugger.setValue(psd_AppearedInGame, out); break;
                case Rested: slugger.setValue(psd_forceRest, out); break;
                case Reserved: slugger.setValue(psd_HesAllocatedToReplaceSomeoneAlready, out); break;
                case Line:
                    slugger.RatedPlayer(kLineBatVsRight) = line;
                    if (out) slugger.RatedPlayer(kLineBatVsRight).BB = line.PA;
                    break;
            }
        };
        auto m = manager(kHomeTeam);
        std::string name;
        CPlayerState* replaced = nullptr;
        set(true);
        EXPECT_FALSE(m->checkForPinchHitter(at(16, 2, 3), name, replaced));
        set(false);
        EXPECT_TRUE(m->checkForPinchHitter(at(16, 2, 3), name, replaced));
        EXPECT_EQ(home->LineupSlot(8), &slugger);
    }
}

TEST_F(PinchTest, PitcherDueUpLateWhileBehindIsHitForUnlessHisTeamLeadsDuringHisNoHitter) {
    useClosers();
    struct Case {
        std::int32_t homeRuns, visRuns, hitsAllowed;
        bool hit;
    };
    // Trailing from the sixth on the chance becomes certain; leading by one
    // a no-hitter keeps him in.
    const Case cases[] = {{2, 3, 4, true}, {2, 3, 0, true}, {3, 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.homeRuns) + "-" + std::to_string(c.visRuns) + " hits " +
                     std::to_string(c.hitsAllowed));
        home.reset();
        vis.reset();
        loadGame(false);
        home->setBattingOrderPos(9);
        CPlayerState* pitcher = home->CurrentPitcher();
        ASSERT_EQ(home->LineupSlot(9), pitcher);
        pitcher->setValue(psd_Pitcher_HitsAllowed, c.hitsAllowed);
        auto m = manager(kHomeTeam, false);
        std::string name;
        CPlayerState* replaced = nullptr;
        EXPECT_EQ(m->checkForPinchHitter(at(16, c.homeRuns, c.visRuns), name, replaced), c.hit);
        if (c.hit) {
            // The best bench bat (the fourth outfielder) hits; a reliever is
            // held for the next half-inning and the change is due.
            EXPECT_EQ(home->LineupSlot(9), &player(13));
            EXPECT_EQ(player(13).getLong(psd_CurPosition), -1);
            EXPECT_TRUE(home->MustChangePitcher());
            EXPECT_TRUE(reserved(15));
        } else {
            EXPECT_EQ(home->LineupSlot(9), pitcher);
            EXPECT_FALSE(reserved(15));
        }
    }
}

TEST_F(PinchTest, FastestRestedRunnerRunsForTheSlowestAndTakesOverHisBase) {
    loadGame(true);
    CPlayerState& runner = player(1);  // the catcher, bottom of the tenth, down by one
    runner.setValue(psd_Speed_REAL, 0);
    runner.setValue(psd_ResponsiblePitcher, playerID(kVisTeam, 14));
    runner.setValue(psd_PitcherFacedWhenHeGotOn, playerID(kVisTeam, 14));
    runner.setValue(psd_ReachedOnError, true);
    player(11).setValue(psd_Speed_REAL, 50);
    player(12).setValue(psd_Speed_REAL, 90);
    player(12).setValue(psd_TryToRest, true);  // competes as 45
    auto m = manager(kHomeTeam);
    tyGameState s = at(20, 2, 3);
    s.bases[1] = &runner;
    CPlayerState* pinchRunner = nullptr;
    std::int32_t base = 0;
    // The chance is about two in three; a refusal leaves no reservation behind.
    for (int attempt = 0; attempt < 30 && pinchRunner == nullptr; ++attempt) {
        pinchRunner = m->checkForPinchRunner(s, base);
        if (pinchRunner == nullptr) {
            EXPECT_FALSE(reserved(10));
        }
    }
    ASSERT_EQ(pinchRunner, &player(11));
    EXPECT_EQ(base, 1);
    EXPECT_EQ(home->LineupSlot(8), pinchRunner);
    EXPECT_EQ(pinchRunner->getLong(psd_AppearanceType), appPinchRunner);
    EXPECT_EQ(pinchRunner->getLong(psd_BattingOrderSlot), 8);
    EXPECT_EQ(pinchRunner->getLong(psd_ResponsiblePitcher), playerID(kVisTeam, 14));
    EXPECT_EQ(pinchRunner->getLong(psd_PitcherFacedWhenHeGotOn), playerID(kVisTeam, 14));
    EXPECT_TRUE(pinchRunner->getBool(psd_ReachedOnError));
    // He cannot catch: the backup catcher stays held for the field.
    EXPECT_EQ(pinchRunner->getLong(psd_CurPosition), -2);
    EXPECT_TRUE(reserved(10));
}

TEST_F(PinchTest, NoPinchRunnerEarlyInBlowOutsWhileAheadOrWithoutBench) {
    struct Case {
        bool useDH;
        std::int32_t inning, homeRuns, visRuns;
        bool benchUsed;
    };
    const Case cases[] = {
        {true, 6, 2, 3, false},    // before the earliest inning
        {true, 20, 0, 6, false},   // the margin beats any roll from 4 to 6
        {true, 20, 5, 3, false},   // ahead by more than the style allows
        {false, 20, 2, 3, true},   // no designated hitter and one bench player left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inning * 100 + c.homeRuns * 10 + c.visRuns);
        home.reset();
        vis.reset();
        loadGame(c.useDH);
        if (c.benchUsed) {
            for (std::int32_t s : {9, 10, 11, 12}) player(s).setValue(psd_AppearedInGame, true);
        }
        player(1).setValue(psd_Speed_REAL, 0);
        player(13).setValue(psd_Speed_REAL, 100);
        auto m = manager(kHomeTeam, c.useDH);
        tyGameState s = at(c.inning, c.homeRuns, c.visRuns);
        s.bases[1] = &player(1);
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::int32_t base = 0;
            EXPECT_EQ(m->checkForPinchRunner(s, base), nullptr);
        }
    }
}

TEST_F(PinchTest, RunnerMissingFromTheBattingOrderIsLoggedAndLeftAlone) {
    loadGame(true);
    CPlayerState& stranger = player(9);  // on the bench, yet on first
    stranger.setValue(psd_Speed_REAL, 0);
    player(11).setValue(psd_Speed_REAL, 100);
    auto log = std::make_shared<CGameLog>();
    auto m = manager(kHomeTeam, true, log);
    tyGameState s = at(20, 2, 3);
    s.bases[1] = &stranger;
    std::int32_t base = 0;
    EXPECT_EQ(m->checkForPinchRunner(s, base), nullptr);
    EXPECT_EQ(log->getText(),
              "*** Assert Failed in CManagerAI::checkForPinchRunner - Unable to find the runner we want to replace in "
              "the batting order.<BR>");
    EXPECT_FALSE(stranger.getBool(psd_HesAllocatedToReplaceSomeoneAlready));
    EXPECT_EQ(player(11).getLong(psd_AppearanceType), 0);
}

}  // namespace
}  // namespace corvane::test
