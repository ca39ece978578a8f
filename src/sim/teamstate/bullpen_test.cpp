#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/teamstate/tests/teamstate_test_support.h"

namespace corvane::sim {
namespace {

using testing::FakeGameSimulator;
using testing::TestTeamIds;
using testing::makeTestTeam;
using testing::testPlayerId;

// ----- bullpen situation -----

TEST(PitchingSituationTest, HalfInningAndMarginGiveTheCode) {
    struct Case {
        std::int32_t side, inning, own, other, expected;
    };
    const Case cases[] = {
        {1, 1, 0, 0, bpSit_EarlyAndClose},       {1, 8, 3, 0, bpSit_EarlyAndClose},
        {1, 8, 4, 0, bpSit_EarlyAndWayAhead},    {1, 5, 0, 4, bpSit_EarlyAndWayBehind},
        {1, 9, 1, 4, bpSit_MidAndClose},         {1, 16, 5, 5, bpSit_MidAndClose},
        {1, 12, 6, 2, bpSit_MidAndWayAhead},     {1, 16, 2, 6, bpSit_MidAndWayBehind},
        {1, 17, 5, 5, bpSit_LateAndClose},       {1, 17, 1, 4, bpSit_LateAndClose},
        {1, 17, 4, 1, bpSit_SaveSituation},      {1, 21, 2, 1, bpSit_SaveSituation},
        {1, 17, 5, 1, bpSit_LateAndWayAhead},    {1, 18, 1, 5, bpSit_LateAndWayBehind},
        // A visiting team counts the home score against it.
        {2, 17, 3, 1, bpSit_SaveSituation},      {2, 4, 0, 7, bpSit_EarlyAndWayBehind},
        // The batting team asks about the coming half-inning: up 2 in the
        // bottom of the eighth it looks at 17.
        {1, 16 + 1, 4, 2, bpSit_SaveSituation},
    };
    for (const Case& c : cases) {
        auto team = makeTestTeam(1, c.side, true);
        team->setRuns(c.own);
        tyGameState g;
        g.Inning = c.inning;
        (c.side == 1 ? g.HomeScore : g.VisScore) = c.own;
        (c.side == 1 ? g.VisScore : g.HomeScore) = c.other;
        EXPECT_EQ(team->pitchingSituation(g), c.expected)
            << "side " << c.side << " inning " << c.inning << " " << c.own << "-" << c.other;
    }
}

// ----- the starter hook table and the hook -----

class HookTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kTeam = 1;

    void SetUp() override {
        core::resetGlobals();
        resetSimModel();
        corvane::core::randomSource().seed(4105);
        team_ = makeTestTeam(kTeam, 1, true);
        team_->setSimulator(&sim_);
    }
    void TearDown() override {
        team_.reset();
        resetSimModel();
        core::resetGlobals();
    }
    // Without an association the season reads as before the first one.
    static void setToast(double t) { simModel().tunables.toastModifiers.set(kFirstSeason, Fixed4::fromReal(t)); }

    CPlayerState& starter() { return *team_->CurrentPitcher(); }
    CPlayerState& player(std::int32_t n) { return *team_->playerByID(testPlayerId(kTeam, n)); }

    // The regular-season table with no toast modifier.
    void regularTable() {
        setToast(0);
        team_->initStarterHookTable();
    }

    FakeGameSimulator sim_;
    std::unique_ptr<CTeamGameState> team_;
};

TEST_F(HookTest, StarterTableTakesItsRowAndTheSeasonsToast) {
    struct Case {
        bool postSeason;
        double toast, realOffset;  // the season's and a real league's
        std::array<std::int32_t, 9> expected;
    };
    const Case cases[] = {
        // Halves go to the even neighbour.
        {false, 0, 0, {-17, -14, -12, -10, -8, -5, -4, -2, -2}},
        {true, 0, 0, {-14, -11, -10, -8, -6, -2, -2, -1, 0}},
        {false, 0.2, 0, {-20, -16, -15, -13, -10, -6, -4, -3, -2}},
        // 0.5 x (-10 - 3) = -6.5 goes to -6.
        {false, 0.3, 0, {-22, -18, -16, -14, -11, -6, -5, -3, -2}},
        {false, 0.1, 0.2, {-22, -18, -16, -14, -11, -6, -5, -3, -2}},
        {true, 0.1, 0, {-16, -12, -11, -9, -7, -3, -2, -1, -1}},
    };
    for (const Case& c : cases) {
        setToast(c.toast);
        simModel().tunables.toastEraOffset = Fixed4::fromReal(c.realOffset);
        TeamStateBuilder(*team_).game(1, c.postSeason);
        team_->initStarterHookTable();
        for (std::int32_t n = 1; n <= CTeamGameState::kHookTableEntries; ++n) {
            EXPECT_EQ(team_->starterHookEntry(n), c.expected[static_cast<std::size_t>(n - 1)])
                << "post " << c.postSeason << " toast " << c.toast << " entry " << n;
        }
    }
}

TEST_F(HookTest, StarterThresholdFollowsInningsStylesAndHookSetting) {
    regularTable();  // -17 -14 -12 -10 -8 -5 -4 -2 -2
    struct Case {
        std::int32_t hookStyle, hookSetting, innings, threshold;
    };
    const Case cases[] = {
        {2, -1, 3, -12},
        {2, -1, 0, -17},  // no inning completed: entry 1
        {2, -1, 11, -2},  // beyond nine: entry 9
        // Without a setting the team factor is applied twice:
        // -12 -> -6 -> -3.
        {0, -1, 3, -3},
        {1, -1, 1, -10},  // -17 -> -12.75 -> -13 -> -9.75 -> -10
        // Team factor 0.55, then the pitcher scale's 0.65 (not 0.55).
        {5, 5, 3, -31},  // -12 -> -18.6 -> -19 -> -31.35 -> -31
        {2, 0, 3, -6},
        {2, 4, 2, -19},  // -14 -> -18.9 -> -19
        {3, 2, 3, -15},  // -12 -> -15; the setting 2 factor is 0
    };
    starter().setValue(psd_Pitcher_HitsAllowed, 3);
    for (const Case& c : cases) {
        TeamStateBuilder(*team_).styles(c.hookStyle, 2);
        starter().setValue(psd_ToastOverride, c.hookSetting);
        starter().setValue(psd_NumInningsCompleted, c.innings);
        const tyGameState g;
        starter().setValue(psd_ToastPoints, c.threshold);
        EXPECT_FALSE(team_->shouldHookPitcher(g)) << "style " << c.hookStyle << " setting " << c.hookSetting
                                                  << " innings " << c.innings << " at the threshold";
        starter().setValue(psd_ToastPoints, c.threshold - 1);
        EXPECT_TRUE(team_->shouldHookPitcher(g)) << "style " << c.hookStyle << " setting " << c.hookSetting
                                                 << " innings " << c.innings << " below the threshold";
    }
}

TEST_F(HookTest, SeasonToastMovesTheStarterThresholdAgain) {
    // First asked of the table without a toast (entry 3: -12).
    regularTable();
    starter().setValue(psd_NumInningsCompleted, 3);
    starter().setValue(psd_ToastPoints, -16);
    EXPECT_TRUE(team_->shouldHookPitcher(tyGameState{}));
    setToast(0.2);
    team_->initStarterHookTable();  // entry 3: -15
    // -15 + 0.5 x 0.2 x -15 = -16.5 -> -16.
    starter().setValue(psd_ToastPoints, -16);
    EXPECT_FALSE(team_->shouldHookPitcher(tyGameState{}));
    starter().setValue(psd_ToastPoints, -17);
    EXPECT_TRUE(team_->shouldHookPitcher(tyGameState{}));
}

TEST_F(HookTest, PitchCountsEndAnOuting) {
    regularTable();
    struct Case {
        std::int32_t hookStyle, hookSetting, thrown, availableNow;
        bool done;
    };
    const Case cases[] = {
        {2, -1, 151, 300, true},   // above any limit of 140..150
        {2, -1, 140, 300, false},  // at or below every limit
        // Beyond what his arm had for today plus his points.
        {2, -1, 101, 100, true},
        {2, -1, 100, 100, false},
        // Patient managers weigh the pitches by 1.3 minus the factor (0.35).
        {4, -1, 105, 100, false},
        {4, -1, 106, 100, true},
        {4, 5, 140, 100, false},  // 140 x 0.65 = 91
    };
    for (const Case& c : cases) {
        TeamStateBuilder(*team_).styles(c.hookStyle, 2);
        starter().setValue(psd_ToastOverride, c.hookSetting);
        starter().setValue(psd_NumInningsCompleted, 4);
        starter().setValue(psd_ToastPoints, 0);
        starter().setValue(psd_pitcher_NumPitchesThrown, c.thrown);
        starter().setValue(psd_NumPitchesAvailableNow, c.availableNow);
        // Each look draws its own limit.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(team_->shouldHookPitcher(tyGameState{}), c.done)
                << "style " << c.hookStyle << " thrown " << c.thrown << " available " << c.availableNow;
        }
    }
}

TEST_F(HookTest, StarterWithoutAHitAfterFiveIsLeftIn) {
    regularTable();
    starter().setValue(psd_pitcher_NumPitchesThrown, 160);
    starter().setValue(psd_ToastPoints, -40);
    starter().setValue(psd_NumInningsCompleted, 5);
    starter().setValue(psd_Pitcher_HitsAllowed, 0);
    EXPECT_FALSE(team_->shouldHookPitcher(tyGameState{}));
    starter().setValue(psd_Pitcher_HitsAllowed, 1);
    EXPECT_TRUE(team_->shouldHookPitcher(tyGameState{}));
    starter().setValue(psd_Pitcher_HitsAllowed, 0);
    starter().setValue(psd_NumInningsCompleted, 4);
    EXPECT_TRUE(team_->shouldHookPitcher(tyGameState{}));
}

TEST_F(HookTest, RelieverThresholdIsDrawnByTheMarginOfTheGame) {
    regularTable();
    CPlayerState& reliever = player(TestTeamIds::kFirstReliever);
    reliever.setValue(psd_StartInning, 13);
    reliever.setValue(psd_AppearedInGame, true);
    TeamStateBuilder(*team_).currentPitcher(&reliever);
    struct Case {
        std::int32_t own, other, adjust, season;  // the setting and the season's points
        std::int32_t lowest, highest;             // range of the threshold
    };
    const Case cases[] = {
        {3, 1, 0, 0, -7, -5},   {1, 3, 0, 0, -7, -5},     {4, 1, 0, 0, -10, -8}, {1, 5, 0, 0, -7, -5},
        {7, 2, 0, 0, -18, -15}, {2, 8, 0, 0, -13, -11},   {2, 2, -3, 0, -10, -8}, {2, 2, 4, 6, 3, 5},
        {7, 2, 4, -3, -17, -14},
    };
    for (const Case& c : cases) {
        simModel().tunables.reliefHookAdjust = c.adjust;
        simModel().tunables.reliefHookEraAdjust = c.season;
        team_->setRuns(c.own);
        tyGameState g;
        g.Inning = 15;
        g.HomeScore = c.own;
        g.VisScore = c.other;
        bool sawHooked = false;
        bool sawKept = false;
        for (int i = 0; i < 60; ++i) {
            reliever.setValue(psd_ToastPoints, c.highest);
            EXPECT_FALSE(team_->shouldHookPitcher(g)) << c.own << "-" << c.other;
            reliever.setValue(psd_ToastPoints, c.lowest - 1);
            EXPECT_TRUE(team_->shouldHookPitcher(g)) << c.own << "-" << c.other;
            // Inside the range both answers come up.
            reliever.setValue(psd_ToastPoints, c.lowest + 1);
            (team_->shouldHookPitcher(g) ? sawHooked : sawKept) = true;
        }
        EXPECT_TRUE(sawHooked && sawKept) << c.own << "-" << c.other;
    }
}

// ----- the reliever choice, on a database with two clubs -----

class RelieverChoiceTest : public corvane::test::TeamStateFixture {
protected:
    static constexpr std::int32_t kTeam = kHomeTeam;

    void SetUp() override {
        TeamStateFixture::SetUp();
        if (HasFatalFailure()) return;
        core::createAssocCache();
        setClosers(true);
        team_ = std::make_unique<CTeamGameState>();
        TeamStateBuilder b(*team_);
        b.team(kTeam, "Home", 1, true).styles(2, 2);
        // Bench bats for the last resort, ahead of the regulars in the
        // collection: 1..9 are in the lineup.
        for (std::int32_t slot = 1; slot <= kPositionPlayers; ++slot) {
            b.player(playerID(kTeam, slot), slot <= 8 ? slot + 1 : 3, 0, {{psd_Contact_REAL, 40 + slot}});
        }
        for (std::int32_t slot = 1; slot <= 9; ++slot) b.slot(slot, playerID(kTeam, slot), slot == 9 ? 10 : slot + 1);
        for (std::int32_t id = starterID(kTeam, 1); id <= closerID(kTeam); ++id) b.player(id, 1);
        b.startingPitcher(starterID(kTeam, 1));
        team_->setSimulator(&sim_);
    }
    void TearDown() override {
        team_.reset();
        TeamStateFixture::TearDown();
    }

    void setClosers(bool used) { core::worldInfo().WorldInfoData(corvane::core::winCloser, used); }
    void score(std::int32_t inning, std::int32_t own, std::int32_t other) {
        sim_.situation.Inning = inning;
        sim_.situation.HomeScore = own;
        sim_.situation.VisScore = other;
        team_->setRuns(own);
    }
    CPlayerState& record(std::int32_t id) { return *team_->playerByID(id); }
    void appeared(std::int32_t id) { record(id).setValue(psd_AppearedInGame, true); }
    void allRelieversAppeared() {
        for (std::int32_t d = 1; d <= kMiddleRelievers; ++d) appeared(relieverID(kTeam, d));
    }
    // The chosen player's id, 0 for none.
    std::int32_t choose(std::int32_t mode, bool* widenedOut = nullptr) {
        bool widened = false;
        CPlayerState* r = team_->GetNewPitcher(mode, widened);
        if (widenedOut) *widenedOut = widened;
        return r ? r->playerID() : 0;
    }
    std::int32_t reliever(std::int32_t depth) const { return relieverID(kTeam, depth); }

    FakeGameSimulator sim_;
    std::unique_ptr<CTeamGameState> team_;
};

TEST_F(RelieverChoiceTest, CloseGameTakesTheDepthChartAndSkipsWhoCannotEnter) {
    score(5, 2, 1);
    bool widened = true;
    EXPECT_EQ(choose(newPitcher_Normal, &widened), reliever(1));
    EXPECT_FALSE(widened);
    // The cached query is read from its first row again on every call.
    appeared(reliever(1));
    EXPECT_EQ(choose(newPitcher_Normal), reliever(2));
    record(reliever(2)).setValue(psd_forceRest, true);
    record(reliever(3)).setValue(psd_Available, false);
    EXPECT_EQ(choose(newPitcher_Normal), reliever(4));
    // The probe changes nothing.
    EXPECT_TRUE(record(reliever(4)).getBool(psd_Available));
    EXPECT_FALSE(record(reliever(4)).getBool(psd_AppearedInGame));
    EXPECT_EQ(team_->PitchersUsed(), 0);
}

TEST_F(RelieverChoiceTest, OtherSituationsOrderTheBullpenTheirWay) {
    struct Case {
        std::int32_t inning, own, other, expected;
    };
    // Rested arms: 60, 50, 40, 40, 45, 35 pitches for depths 1..6.
    const Case cases[] = {
        {5, 0, 6, 6},   // way behind: deepest first
        {17, 9, 2, 6},  // late and way ahead: deepest first
        {10, 6, 0, 1},  // way ahead: most pitches first
    };
    for (const Case& c : cases) {
        score(c.inning, c.own, c.other);
        EXPECT_EQ(choose(newPitcher_Normal), reliever(c.expected)) << c.inning << " " << c.own << "-" << c.other;
    }
}

TEST_F(RelieverChoiceTest, TiesGoAsTheStaffQueryOfTheSituationOrdersThem) {
    // Staff rows stored from the deepest reliever up, depths 1, 1, 2, 2, 3, 3
    // and the same pitches for all: the ties come in the order the rows were
    // stored, not by PlayerID.
    exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2", {kTeam});
    for (std::int32_t d = kMiddleRelievers; d >= 1; --d) {
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, 2, ?)",
             {kTeam, reliever(d), (d + 1) / 2});
        setPlayer(reliever(d), "AvailPitches", 50);
        setPlayer(reliever(d), "PITCHES", 50);
    }
    struct Case {
        std::int32_t inning, own, other;
        const char* orderBy;
    };
    const Case cases[] = {
        {5, 2, 1, "Depth ASC, AvailPitches DESC"},
        {5, 0, 6, "Depth DESC, AvailPitches DESC"},
        {10, 6, 0, "AvailPitches DESC, Depth DESC"},
    };
    for (const Case& c : cases) {
        auto rs = db().OpenRecordset(
            std::string("SELECT Player.PlayerID FROM Player INNER JOIN PitchingStaffRoles ON Player.PlayerID = "
                        "PitchingStaffRoles.PlayerID WHERE TeamID = ? AND PitchingStaffRoles.PlayLevel = 2 AND Role = 2 ORDER BY ") +
                c.orderBy,
            dao::dbOpenSnapshot, 0, {kTeam});
        std::vector<std::int32_t> expected;
        for (; !rs->IsEOF(); rs->MoveNext()) expected.push_back(rs->get("PlayerID").toLong());
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kMiddleRelievers));
        score(c.inning, c.own, c.other);
        for (const std::int32_t id : expected) {
            EXPECT_EQ(choose(newPitcher_Normal), id) << c.orderBy;
            appeared(id);
        }
        for (std::int32_t d = 1; d <= kMiddleRelievers; ++d) record(reliever(d)).setValue(psd_AppearedInGame, false);
    }
}

TEST_F(RelieverChoiceTest, TiredArmsAreSkippedUnlessTheChangeMustBeMade) {
    // 24 of 60 pitches left: 40 percent.
    setPlayer(reliever(1), "AvailPitches", 24);
    // A rested arm he should be spared: 25 percent.
    record(reliever(2)).setValue(psd_TryToRest, true);
    score(5, 2, 1);
    EXPECT_EQ(choose(newPitcher_Normal), reliever(3));
    EXPECT_EQ(choose(newPitcher_HurtPitcher), reliever(1));
    EXPECT_EQ(choose(newPitcher_MustChange), reliever(1));
    appeared(reliever(1));
    EXPECT_EQ(choose(newPitcher_MustChange), reliever(2));
}

TEST_F(RelieverChoiceTest, SaveSituationBringsTheCloser) {
    score(17, 3, 1);
    EXPECT_EQ(choose(newPitcher_Closer), closerID(kTeam));
    EXPECT_EQ(choose(newPitcher_Normal), closerID(kTeam));
    // Closer gone: the closer mode gives up, a normal change widens.
    appeared(closerID(kTeam));
    EXPECT_EQ(choose(newPitcher_Closer), 0);
    bool widened = false;
    EXPECT_EQ(choose(newPitcher_Normal, &widened), reliever(1));
    EXPECT_TRUE(widened);
}

TEST_F(RelieverChoiceTest, WithoutClosersASaveSituationOnlyAllowsAForcedChange) {
    setClosers(false);
    score(17, 3, 1);
    EXPECT_EQ(choose(newPitcher_Normal), 0);
    EXPECT_EQ(choose(newPitcher_Closer), 0);
    EXPECT_EQ(choose(newPitcher_HurtPitcher), 0);
    EXPECT_EQ(choose(newPitcher_MustChange), reliever(1));
}

TEST_F(RelieverChoiceTest, CloserWaitsForASaveUnlessTheSearchWidens) {
    score(17, 2, 2);  // late and close
    allRelieversAppeared();
    bool widened = false;
    EXPECT_EQ(choose(newPitcher_Normal, &widened), closerID(kTeam));
    EXPECT_TRUE(widened);
}

TEST_F(RelieverChoiceTest, SaveOnlyHintCountsOnlyWithClosers) {
    record(reliever(1)).setValue(psd_PitcherSaveSituationOnly, true);
    score(5, 2, 1);
    EXPECT_EQ(choose(newPitcher_Normal), reliever(2));
    // Not in the widened passes either.
    for (std::int32_t d = 2; d <= kMiddleRelievers; ++d) appeared(reliever(d));
    appeared(closerID(kTeam));
    EXPECT_EQ(choose(newPitcher_Normal), 0);
    setClosers(false);
    EXPECT_EQ(choose(newPitcher_Normal), reliever(1));
}

TEST_F(RelieverChoiceTest, UsageRoleLimitsTheFirstPassToItsSituations) {
    struct Case {
        std::int32_t role, inning, own, other;
        bool allowed;
    };
    const Case cases[] = {
        {1, 10, 2, 1, true},   // long relief in the middle innings
        {1, 17, 1, 1, false},  // not late
        {3, 10, 2, 1, true},   // setup man: middle and late close games
        {3, 5, 2, 1, false},
        {2, 5, 2, 1, false},   // mop-up: not close games
        {-1, 17, 1, 1, true},  // no hint
    };
    for (const Case& c : cases) {
        record(reliever(1)).setValue(psd_PitcherUsageRole, c.role);
        score(c.inning, c.own, c.other);
        EXPECT_EQ(choose(newPitcher_Normal), reliever(c.allowed ? 1 : 2)) << "role " << c.role << " inning "
                                                                            << c.inning;
    }
}

TEST_F(RelieverChoiceTest, OverworkedAndHurtRelieversSitOutTheFirstPass) {
    record(reliever(1)).setValue(psd_NumConsecAppears, 4);
    // The club's injury style 2 rests severities 11 to 40.
    setPlayer(reliever(2), "InjurySeverity", 20);
    setPlayer(reliever(3), "InjurySeverity", 41);  // never on the staff query
    score(5, 2, 1);
    EXPECT_EQ(choose(newPitcher_Normal), reliever(4));
    for (std::int32_t d = 4; d <= kMiddleRelievers; ++d) appeared(reliever(d));
    appeared(closerID(kTeam));
    // The widened pass asks neither question.
    EXPECT_EQ(choose(newPitcher_Normal), reliever(1));
    appeared(reliever(1));
    EXPECT_EQ(choose(newPitcher_Normal), reliever(2));
}

TEST_F(RelieverChoiceTest, ForcedChangeEndsWithTheWeakestHitterLeft) {
    allRelieversAppeared();
    appeared(closerID(kTeam));
    score(5, 2, 1);
    // The whole staff: starters by depth from the deepest.
    EXPECT_EQ(choose(newPitcher_MustChange), starterID(kTeam, 5));
    EXPECT_EQ(choose(newPitcher_Normal), 0);
    for (std::int32_t d = 2; d <= kStarters; ++d) appeared(starterID(kTeam, d));
    // Bench: contact 50 (10), 51 (11), 52 (12), 53 (13); 10 is kept out.
    record(playerID(kTeam, 10)).setValue(psd_forceRest, true);
    record(playerID(kTeam, 12)).setValue(psd_Contact_REAL, 51);
    EXPECT_EQ(choose(newPitcher_MustChange), playerID(kTeam, 11));
    record(playerID(kTeam, 11)).setValue(psd_HesAllocatedToReplaceSomeoneAlready, true);
    EXPECT_EQ(choose(newPitcher_MustChange), playerID(kTeam, 12));
    appeared(playerID(kTeam, 12));
    appeared(playerID(kTeam, 13));
    EXPECT_EQ(choose(newPitcher_MustChange), 0);
}

TEST_F(RelieverChoiceTest, QueriesAndManagerStayCachedForTheGameOnly) {
    score(5, 2, 1);
    choose(newPitcher_Normal);
    auto& cache = *core::session().assocCache;
    EXPECT_TRUE(cache.exists("oMGRAI.init " + std::to_string(kTeam) + ", Nothing, False"));
    // The clubs' kept ownership answers outlive a game too.
    corvane::sim::teamIsHumanOwned(kTeam);
    const std::int32_t held = cache.Count();
    choose(newPitcher_Normal);
    EXPECT_EQ(cache.Count(), held);
    // The game's end drops the one staff query it opened; the manager of a
    // computer-owned team stays for its next game.
    team_.reset();
    EXPECT_EQ(cache.Count(), held - 1);
    EXPECT_TRUE(cache.exists("oMGRAI.init " + std::to_string(kTeam) + ", Nothing, False"));
}

// A loaded team's choice reads the staff's Player columns from its load
// while the Player table is unwritten since, and from the table after a
// write; the staff rows it keeps across games give way to a write as well.
TEST_F(RelieverChoiceTest, ALoadedTeamSeesAPlayerOrStaffWriteSinceItsLoad) {
    auto loaded = [this] {
        auto team = std::make_unique<CTeamGameState>();
        team->setSideIndex(1);
        std::int32_t game = kGameID;
        team->loadTeam(kTeam, game, false, true);
        team->setSimulator(&sim_);
        return team;
    };
    team_.reset();
    sim_.situation.Inning = 5;
    sim_.situation.HomeScore = 2;
    sim_.situation.VisScore = 1;
    const auto pick = [](CTeamGameState& team) {
        team.setRuns(2);
        bool widened = false;
        CPlayerState* r = team.GetNewPitcher(newPitcher_Normal, widened);
        return r ? r->playerID() : 0;
    };
    EXPECT_EQ(pick(*loaded()), reliever(1));
    for (const auto& [column, value] : {std::pair<const char*, std::int32_t>{"InjurySeverity", 41}, {"AvailPitches", 12}}) {
        auto team = loaded();
        setPlayer(reliever(1), column, value);
        EXPECT_EQ(pick(*team), reliever(2)) << column;
        setPlayer(reliever(1), column, column == std::string("AvailPitches") ? 60 : 0);
    }

    // The staff rows are kept from game to game: a write to them between
    // two games is seen by the next one.
    exec("UPDATE PitchingStaffRoles SET Depth = 99 WHERE PlayerID = ?", {reliever(1)});
    EXPECT_EQ(pick(*loaded()), reliever(2));
    exec("UPDATE PitchingStaffRoles SET Depth = 1 WHERE PlayerID = ?", {reliever(1)});
    EXPECT_EQ(pick(*loaded()), reliever(1));
}

}  // namespace
}  // namespace corvane::sim
