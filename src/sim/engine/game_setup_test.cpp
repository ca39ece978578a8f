/*
 * Sets up games from the fixture's database and checks the state, the notices and the host calls
 * that set-up leaves behind. Init reads the game's row, the leagues, the rosters and the user's
 * options while it runs, so each test makes its changes to them first. Some tests call Init on a
 * bare simulator to look at its result and its two output flags; others go through startGame and
 * play on. The thin-club cases play whole games, because a lineup that loads may still fail later.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/app_context.h"
#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

using GameSetupTest = EngineGameTest;

TEST_F(GameSetupTest, SetsUpTheScheduledGameWithTheVisitorsAtBat) {
    TestSimulator sim;
    // Both flags start as the opposite of the expected answer, so the checks pass only if Init
    // writes them.
    bool human = true;
    bool postSeason = true;
    ASSERT_TRUE(sim.Init(kGameID, human, postSeason, nullptr, false));
    EXPECT_FALSE(human);
    EXPECT_FALSE(postSeason);
    EXPECT_FALSE(sim.GameStarted());

    CTeamGameState* home = sim.getTeamState(idxHome);
    CTeamGameState* vis = sim.getTeamState(idxvis);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(vis, nullptr);
    EXPECT_EQ(home->TeamID(), kHomeTeam);
    EXPECT_EQ(vis->TeamID(), kVisTeam);
    EXPECT_EQ(home->SideIndex(), idxHome);
    EXPECT_EQ(vis->SideIndex(), idxvis);
    EXPECT_EQ(sim.getBattingTeam(), vis);
    EXPECT_EQ(sim.getFieldingTeam(), home);
    // The fixture's league plays with the designated hitter.
    EXPECT_TRUE(sim.mbUseDH);

    for (CTeamGameState* team : {home, vis}) {
        EXPECT_EQ(team->Runs(), 0);
        EXPECT_EQ(team->Simulator(), &sim);
        ASSERT_NE(team->CurrentPitcher(), nullptr);
        EXPECT_EQ(team->CurrentPitcher()->playerID(), team->StartingPitcherID());
        for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
            EXPECT_NE(team->batterInSlot(slot), nullptr) << "team " << team->TeamID() << " slot " << slot;
        }
    }
    EXPECT_NE(sim.manager(idxHome), nullptr);
    EXPECT_NE(sim.manager(idxvis), nullptr);
    EXPECT_NE(sim.getBallPark(), nullptr);

    tyGameState state;
    // An arbitrary mark: getGameState must leave this field as the caller set it while it fills in
    // the others.
    state.lCurPitchingTeam = 7;
    sim.getGameState(state);
    EXPECT_EQ(state.lCurPitchingTeam, 7);
    EXPECT_EQ(state.Inning, 1);
    EXPECT_EQ(state.lOuts, 0);
    EXPECT_EQ(state.oHomeTeam, home);
    EXPECT_EQ(state.oVisTeam, vis);
    EXPECT_EQ(state.oBatTeam, vis);
    EXPECT_EQ(state.oPitTeam, home);
    EXPECT_EQ(state.bases[1], nullptr);
    EXPECT_EQ(state.bases[2], nullptr);
    EXPECT_EQ(state.bases[3], nullptr);
}

TEST_F(GameSetupTest, AGameIdWithoutARowWarnsAndSetsUpNothing) {
    RecordingSimHost host;
    TestSimulator sim;
    bool human = false;
    bool postSeason = false;
    // The host is passed and events are asked for, yet nothing may reach it: Init links the host
    // only after it has found the game's row.
    EXPECT_FALSE(sim.Init(kGameID + 41, human, postSeason, &host, true));
    // Stops the test on any other count, since the next lines read the first message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "No Game Found (CGameSimulator::Init)");
    EXPECT_TRUE(messages()[0].forced);
    EXPECT_EQ(sim.getTeamState(idxHome), nullptr);
    EXPECT_EQ(sim.getTeamState(idxvis), nullptr);
    EXPECT_EQ(sim.getBattingTeam(), nullptr);
    EXPECT_EQ(sim.getFieldingTeam(), nullptr);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GameSetupTest, GameTypesFromTheFirstPlayoffRoundOnArePostSeason) {
    const struct {
        std::int32_t gameType;
        // Type 3 is the lowest that counts as post-season, and 99 shows that the rule has no upper
        // end.
        bool postSeason;
    } cases[] = {{0, false}, {3, true}, {4, true}, {5, true}, {99, true}};
    for (const auto& c : cases) {
        exec("UPDATE Games SET GameType = ? WHERE GamesID = ?", {c.gameType, kGameID});
        TestSimulator sim;
        bool human = false;
        // Starts out wrong on purpose, so a flag that Init left alone would fail the case.
        bool postSeason = !c.postSeason;
        ASSERT_TRUE(sim.Init(kGameID, human, postSeason, nullptr, false));
        EXPECT_EQ(postSeason, c.postSeason) << "game type " << c.gameType;
        EXPECT_EQ(sim.postSeason(), c.postSeason) << "game type " << c.gameType;
    }
}

TEST_F(GameSetupTest, TheHomeTeamsLeagueDecidesTheDesignatedHitter) {
    // Only the home club moves. The visitors stay in a league with the designated hitter and must
    // still play without him, as the one rule is handed to both clubs.
    moveToLeagueWithoutDH(kHomeTeam);
    TestSimulator sim;
    bool human = false;
    bool postSeason = false;
    ASSERT_TRUE(sim.Init(kGameID, human, postSeason, nullptr, false));
    EXPECT_FALSE(sim.mbUseDH);
    EXPECT_FALSE(sim.getTeamState(idxHome)->UseDH());
    EXPECT_FALSE(sim.getTeamState(idxvis)->UseDH());
}

// Thin clubs are legal files: a club without a single pitcher sends a
// position player to the mound, a club whose bench is unrated still finds a
// designated hitter, and every game is played to the end.
struct ThinClub {
    const char* name;
    bool noPitchers;
    // The home club's league alone settles whether the pitcher bats. The same flag for the
    // visitors only changes where they come from, as in the third case, where they leave a league
    // without the designated hitter and need one for the day.
    bool homeWithoutDH;
    bool visWithoutDH;
    bool unratedBench;
};
constexpr ThinClub kThinClubs[] = {
    {"NoPitcherWithTheDesignatedHitter", true, false, false, false},
    {"NoPitcherAndThePitcherBats", true, true, true, false},
    {"UnratedBenchBorrowsADesignatedHitter", false, false, true, true},
};

class ThinClubTest : public EngineGameTest, public ::testing::WithParamInterface<ThinClub> {};

TEST_P(ThinClubTest, PlaysItsGameToTheEnd) {
    const ThinClub& c = GetParam();
    if (c.noPitchers) {
        // The staff roles go together with the pitchers, so no role is left naming a player who is
        // no longer on the club.
        exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {kVisTeam});
        exec("DELETE FROM TeamPlayer WHERE TeamID = ? AND PlayerID IN "
             "(SELECT PlayerID FROM Player WHERE PrimaryPos = 1)",
             {kVisTeam});
    }
    if (c.visWithoutDH) moveToLeagueWithoutDH(kVisTeam);
    if (c.homeWithoutDH) moveToLeagueWithoutDH(kHomeTeam);
    if (c.unratedBench) {
        // Only position players lose their ratings; the pitchers, with primary position 1, keep
        // theirs.
        exec("UPDATE Player SET ContactRating = 0, PowerRating = 0 WHERE PrimaryPos > 1 AND PlayerID IN "
             "(SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
             {kVisTeam});
    }
    auto sim = startGame();
    CTeamGameState* vis = sim->getTeamState(idxvis);
    for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
        EXPECT_NE(vis->batterInSlot(slot), nullptr) << "slot " << slot;
    }
    const CPlayerState* mound = vis->CurrentPitcher();
    ASSERT_NE(mound, nullptr);
    // Compares two truths: the man on the mound is a pitcher by trade exactly when the club was
    // left with pitchers.
    EXPECT_EQ(mound->getLong(psd_PrimaryPosition) == records::posP, !c.noPitchers);
    // He bats ninth without the designated hitter and not at all with it.
    for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
        // With no designated hitter, slot 9 must hold the man on the mound and slots 1 to 8 must
        // not; with one, all nine must hold somebody else.
        const bool bats = c.homeWithoutDH && slot == CTeamGameState::kLineupSlots;
        EXPECT_EQ(vis->batterInSlot(slot) == mound, bats) << "slot " << slot;
    }
    // The slot checks above don't stop the test by themselves; a game isn't played out with a
    // lineup already known to be wrong.
    if (HasFailure()) return;
    playOut(*sim);
}

INSTANTIATE_TEST_SUITE_P(Clubs, ThinClubTest, ::testing::ValuesIn(kThinClubs),
                         [](const ::testing::TestParamInfo<ThinClub>& info) { return std::string(info.param.name); });

// Which games get a host: fast simulation never; otherwise a watched game,
// every game under "save all logs", and a human team's game under "save
// the user's logs".
TEST_F(GameSetupTest, TheHostIsLinkedOnlyWhenThePlayByPlayIsWantedOrTheGameIsWatched) {
    const struct {
        bool fast;
        std::int32_t logs;
        bool humanHome;
        bool watched;
        bool linked;
    } cases[] = {
        {true, kSaveAll, false, true, false},   {false, kSaveUser, false, false, false},
        {false, kSaveUser, true, false, true},  {false, kSaveAll, false, false, true},
        {false, kSaveNone, false, true, true},  {false, kSaveNone, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fast " << c.fast << " logs " << c.logs << " human " << c.humanHome
                                          << " watched " << c.watched);
        // These settings and the club's row outlive a single case, so every case writes all of
        // them, including the values for "off".
        core::simulation().fastSimulationMode = c.fast;
        core::settings().userOptions.save_all_logs = c.logs;
        setTeam(kHomeTeam, "HumanOwned", c.humanHome ? -1 : 0);
        // The host and the event counter come before the simulator, so they are still there while
        // it is destroyed.
        RecordingSimHost host;
        CountingEvents events;
        auto sim = startGame(&host, c.watched, &events);
        EXPECT_EQ(sim->hostLinked(), c.linked);
        EXPECT_EQ(sim->simHost(), c.linked ? &host : nullptr);
        // The park event follows the watched flag alone. In the first case fast simulation keeps
        // the host unlinked, yet the event is still raised once.
        EXPECT_EQ(events.parks, c.watched ? 1 : 0);
        if (c.linked) {
            // Set-up itself makes exactly two calls, the marker and then the first half-inning's
            // title; no step has been played yet.
            ASSERT_EQ(host.calls.size(), 2u);
            EXPECT_EQ(host.calls[0].name, "statusMessage");
            EXPECT_EQ(host.calls[0].args, (std::vector<std::string>{"<!-- @@ -->", "0"}));
            EXPECT_EQ(host.calls[1].name, "newHalfInning");
            EXPECT_EQ(host.calls[1].args, (std::vector<std::string>{"Top of the 1st", "1"}));
        }
        // A game without a linked host stays silent to the end.
        for (std::int32_t step = 0; step < 12 && !c.linked; ++step) sim->playNextAtBat();
        if (!c.linked) {
            EXPECT_TRUE(host.calls.empty());
        }
    }
}

}  // namespace
}  // namespace corvane::sim::testing
