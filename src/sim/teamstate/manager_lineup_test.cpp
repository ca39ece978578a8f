#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/teamstate/tests/manager_test_support.h"

namespace corvane::test {
namespace {

using namespace corvane::sim;

// The home club against a right-handed starter, with the designated hitter,
// bats 407 CF, 405 SS, 402 1B, 413 DH, 404 3B, 408 RF, 406 LF, 401 C,
// 403 2B; 409 (1B/LF), 410 (C), 411 (2B/SS) and 412 (3B/1B) sit.
class GameDayLineupTest : public ManagerTest {
protected:
    CPlayerState& player(std::int32_t slot) { return *home->playerByID(playerID(kHomeTeam, slot)); }
    bool inLineup(std::int32_t slot) {
        const auto ids = slotIds(*home);
        return std::find(ids.begin(), ids.end(), playerID(kHomeTeam, slot)) != ids.end();
    }
    void setGameDay(CManagerAI& m, bool humanOwned = false, bool postSeason = false) {
        m.setGameDayLineup(*home, records::handRight, true, humanOwned, postSeason);
    }
    std::vector<std::int32_t> ids(std::initializer_list<std::int32_t> slots) const {
        std::vector<std::int32_t> v;
        for (std::int32_t s : slots) v.push_back(playerID(kHomeTeam, s));
        return v;
    }
};

TEST_F(GameDayLineupTest, RestRulesFollowTheTeamStylesReadAtEveryCall) {
    auto m = manager(kHomeTeam);
    struct InjuryCase {
        std::int32_t style, severity;
        bool rested;
    };
    const InjuryCase injuries[] = {{2, 40, true},  {0, 41, true}, {0, 40, false}, {2, 11, true}, {2, 10, false},
                                   {1, 10, true},  {1, 5, true},  {1, 4, false},  {3, 30, false}};
    for (const auto& c : injuries) {
        setTeam(kHomeTeam, "mgr_autoInjury", c.style);
        EXPECT_EQ(m->restInjuredPlayer(c.severity), c.rested) << c.style << " " << c.severity;
    }
    struct TiredCase {
        std::int32_t style, level;
        bool rested;
    };
    const TiredCase tired[] = {{1, 1, true}, {1, 2, false}, {2, 2, true},  {2, 3, false}, {4, 4, true},
                               {4, 5, false}, {6, 6, true}, {6, 7, false}, {0, 1, false}, {7, 1, false}};
    for (const auto& c : tired) {
        setTeam(kHomeTeam, "mgr_autoRest", c.style);
        EXPECT_EQ(m->restTiredPlayer(c.level), c.rested) << c.style << " " << c.level;
    }
}

TEST_F(GameDayLineupTest, HurtAndTiredStartersSitAndTheOrderIsRebuiltByRole) {
    loadGame(true);
    player(5).setValue(psd_InjurySeverity, 30);  // the shortstop (injury style 2)
    player(7).setValue(psd_Rest, 15);            // the centre fielder, very worn out (rest style 4)
    auto m = manager(kHomeTeam);
    setGameDay(*m);

    EXPECT_TRUE(player(5).getBool(psd_forceRest));
    EXPECT_FALSE(player(5).getBool(psd_AppearedInGame));
    EXPECT_TRUE(player(7).getBool(psd_TryToRest));
    EXPECT_FALSE(player(7).getBool(psd_forceRest));
    // The first bench outfielder plays centre, the bench shortstop short;
    // then leadoff, cleanup, third, second, fifth and the rest by average.
    EXPECT_EQ(slotIds(*home), ids({13, 6, 8, 2, 9, 4, 3, 11, 1}));
    EXPECT_EQ(player(9).getLong(psd_CurPosition), 8);
    EXPECT_EQ(player(11).getLong(psd_CurPosition), 6);
    EXPECT_EQ(player(13).getLong(psd_CurPosition), 10);
    for (std::int32_t s : {9, 11}) {
        EXPECT_TRUE(player(s).getBool(psd_BenchReplacement));
        EXPECT_TRUE(player(s).getBool(psd_StartedGame));
    }
    for (std::int32_t j = 1; j <= 9; ++j) EXPECT_EQ(home->LineupSlot(j)->getLong(psd_BattingOrderSlot), j);

    // In the post-season a tired starter sits without being marked to rest.
    home.reset();
    vis.reset();
    loadGame(true);
    player(7).setValue(psd_Rest, 15);
    setGameDay(*m, false, true);
    EXPECT_FALSE(inLineup(7));
    EXPECT_FALSE(player(7).getBool(psd_TryToRest));
}

TEST_F(GameDayLineupTest, HurtStarterByOwnershipKeepHintAndInjuryStyle) {
    setHint(playerID(kHomeTeam, 5), aiHint_KeepInLineup, true);
    enum Outcome { Plays, ForcedRest, TriedRest };
    struct Case {
        bool human;
        bool keepHint;
        std::int32_t style, severity;
        Outcome outcome;
    };
    const Case cases[] = {
        {false, false, 2, 15, ForcedRest},
        {true, true, 2, 15, Plays},  // the hint protects him below 21
        {true, true, 2, 25, ForcedRest},
        {false, true, 2, 15, ForcedRest},  // a computer team ignores the hint
        {false, false, 2, 5, Plays},
        {false, false, 1, 5, ForcedRest},
        // Style 0 rests nobody up to 40, but a computer team may not play
        // him above 21: he sits like a tired player.
        {false, false, 0, 30, TriedRest},
        {true, false, 0, 30, Plays},
        {false, false, 0, 41, ForcedRest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.human) + std::to_string(c.keepHint) + " style " + std::to_string(c.style) +
                     " severity " + std::to_string(c.severity));
        setTeam(kHomeTeam, "mgr_autoInjury", c.style);
        home.reset();
        vis.reset();
        loadGame(true);
        if (!c.keepHint) player(5).setAIHints(nullptr);
        player(5).setValue(psd_InjurySeverity, c.severity);
        auto m = manager(kHomeTeam);
        setGameDay(*m, c.human);
        EXPECT_EQ(inLineup(5), c.outcome == Plays);
        EXPECT_EQ(player(5).getBool(psd_forceRest), c.outcome == ForcedRest);
        EXPECT_EQ(player(5).getBool(psd_TryToRest), c.outcome == TriedRest);
        if (c.outcome != Plays) {
            EXPECT_TRUE(inLineup(11));
        }
    }
}

TEST_F(GameDayLineupTest, WithNoBenchLeftForAnInjuryNobodyElseSits) {
    // The centre fielder is too hurt to play even as a last resort.
    setPlayer(playerID(kHomeTeam, 7), "InjurySeverity", 45);
    loadGame(true);
    player(7).setValue(psd_InjurySeverity, 45);
    player(5).setValue(psd_InjurySeverity, 50);
    player(4).setValue(psd_Rest, 15);
    for (std::int32_t s : {10, 11, 12}) player(s).setValue(psd_AppearedInGame, true);
    auto m = manager(kHomeTeam);
    setGameDay(*m);
    // The substitution made before stays; the shortstop and the worn-out
    // third baseman play.
    EXPECT_TRUE(inLineup(9));
    EXPECT_FALSE(inLineup(7));
    EXPECT_TRUE(player(7).getBool(psd_forceRest));
    EXPECT_TRUE(inLineup(5));
    EXPECT_FALSE(player(5).getBool(psd_forceRest));
    EXPECT_TRUE(inLineup(4));
    EXPECT_FALSE(player(4).getBool(psd_TryToRest));
}

TEST_F(GameDayLineupTest, OrderNamingAPlayerTwiceIsRegeneratedAndTheRepairIsBounded) {
    const auto corrupt = [this] {
        exec("UPDATE LineupPlayer SET PlayerID = ? WHERE BattingPos = 6 AND LineupID IN "
             "(SELECT LineUpID FROM LineUp WHERE TeamID = ? AND Type = 2)",
             {playerID(kHomeTeam, 5), kHomeTeam});
    };
    corrupt();
    int rebuilds = 0;
    teamStateServices().rebuildTeamLineups = [&](std::int32_t teamID, std::int32_t, bool pitchingOnly, bool force) {
        EXPECT_EQ(teamID, kHomeTeam);
        EXPECT_FALSE(pitchingOnly);
        EXPECT_TRUE(force);
        ++rebuilds;
        storeLineups(teamID, true);
    };
    loadGame(true);
    EXPECT_EQ(home->LineupSlot(2), home->LineupSlot(6));
    auto m = manager(kHomeTeam);
    setGameDay(*m);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(slotIds(*home), ids({7, 5, 2, 13, 4, 8, 6, 1, 3}));

    // A generator that keeps the fault is given up on after a few tries.
    corrupt();
    teamStateServices().rebuildTeamLineups = [&](std::int32_t, std::int32_t, bool, bool) { ++rebuilds; };
    home->reloadLineup();
    rebuilds = 0;
    setGameDay(*m);
    EXPECT_EQ(rebuilds, 3);
}

TEST_F(GameDayLineupTest, LockedSlotKeepsItsPlayer) {
    // The catcher is locked to his stored eighth slot against right-handers.
    setHint(playerID(kHomeTeam, 1), aiHint_LockRole, true);
    loadGame(true);
    player(5).setValue(psd_InjurySeverity, 30);
    player(7).setValue(psd_Rest, 15);
    auto m = manager(kHomeTeam);
    setGameDay(*m);
    EXPECT_EQ(slotIds(*home), ids({13, 6, 8, 2, 9, 4, 3, 1, 11}));
}

TEST_F(GameDayLineupTest, WithoutTheDesignatedHitterTheRebuildKeepsThePitcherNinth) {
    loadGame(false);
    CPlayerState* pitcher = home->LineupSlot(9);
    ASSERT_EQ(pitcher, home->CurrentPitcher());
    // A loaded order with the pitcher batting third.
    CPlayerState* third = home->LineupSlot(3);
    home->setLineupSlot(3, pitcher);
    home->setLineupSlot(9, third);
    auto m = manager(kHomeTeam, false);
    m->reorderBattingOrder(records::handRight, false, *home);
    EXPECT_EQ(home->LineupSlot(9), pitcher);
    auto batters = slotIds(*home);
    batters.pop_back();
    std::sort(batters.begin(), batters.end());
    EXPECT_EQ(batters, ids({1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace corvane::test
