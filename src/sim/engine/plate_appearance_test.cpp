#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim::testing {
namespace {

using PlateAppearanceTest = EngineGameTest;

// Index of the first call of that name at or after from; -1 when none.
std::int32_t indexOf(const RecordingSimHost& host, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < host.calls.size(); ++i) {
        if (host.calls[i].name == name) return static_cast<std::int32_t>(i);
    }
    return -1;
}

TEST_F(PlateAppearanceTest, AWatchedStepReportsInItsFixedOrder) {
    RecordingSimHost host;
    auto sim = startGame(&host, true);
    host.calls.clear();
    CTeamGameState& visitors = *sim->getTeamState(idxvis);
    CPlayerState& leadoff = *visitors.batterInSlot(1);
    CPlayerState& pitcher = *sim->getTeamState(idxHome)->CurrentPitcher();

    ASSERT_FALSE(sim->playNextAtBat());
    ASSERT_FALSE(sim->ResumingAtBat()) << "the first plate appearance cannot be interrupted: nobody is on";
    EXPECT_TRUE(sim->GameStarted());

    const std::vector<std::string> names = host.names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "updateGameSituation");
    EXPECT_EQ(host.calls.front().args, (std::vector<std::string>{"No Outs, Bases Empty", "0", "0"}));
    const std::int32_t announce = indexOf(host, "announceAB");
    const std::int32_t radar = indexOf(host, "RadarAndPitch");
    const std::int32_t onDeck = indexOf(host, "OnDeck");
    ASSERT_EQ(announce, 1);
    ASSERT_GT(radar, announce);
    // The end-of-play situation line, then the batter on deck, close the step.
    ASSERT_EQ(onDeck, static_cast<std::int32_t>(names.size()) - 1);
    EXPECT_EQ(names[static_cast<std::size_t>(onDeck - 1)], "updateGameSituation");
    EXPECT_EQ(host.calls[static_cast<std::size_t>(onDeck - 1)].args[1], "1");
    EXPECT_EQ(host.calls[static_cast<std::size_t>(onDeck - 1)].args[2], "1");
    EXPECT_GT(onDeck, radar);

    const HostCall& ab = host.calls[static_cast<std::size_t>(announce)];
    EXPECT_EQ(ab.args[1], std::to_string(pitcher.playerID()));
    EXPECT_EQ(ab.args[3], std::to_string(leadoff.playerID()));
    EXPECT_EQ(ab.args[4], "1") << "the leadoff man has not batted yet";
    EXPECT_EQ(ab.args[5], "1") << "the starter has not thrown yet";
    EXPECT_EQ(host.count("TodaysStats"), 0);
    // Every pitch-level and result callback comes between the announcement and the radar.
    for (const char* name : {"Pitch", "Walk", "StrikeOut", "baseHit", "homeRun", "groundOut", "FlyOut", "LineOut"}) {
        const std::int32_t at = indexOf(host, name);
        if (at >= 0) {
            EXPECT_GT(at, announce) << name;
            EXPECT_LT(at, radar) << name;
        }
    }
    EXPECT_EQ(host.of("OnDeck")[0].args[1], std::to_string(visitors.batterInSlot(2)->playerID()));
    EXPECT_EQ(leadoff.getLong(psd_Batter_PA), 1);
    EXPECT_EQ(pitcher.getLong(psd_NumBattersFaced), 1);
    EXPECT_GT(pitcher.getLong(psd_pitcher_NumPitchesThrown), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {kGameID}).toLong(), 1);

    // The leadoff man's second plate appearance gets his line of the day.
    while (visitors.BattingOrderPos() != CTeamGameState::kLineupSlots || sim->getBattingTeam() != &visitors ||
           sim->ResumingAtBat()) {
        ASSERT_FALSE(sim->playNextAtBat());
    }
    host.calls.clear();
    sim->playNextAtBat();
    ASSERT_EQ(host.count("TodaysStats"), 1);
    EXPECT_EQ(host.of("TodaysStats")[0].args[0].find(leadoff.getText(psd_LinkablePlayerName) + " Today: "), 0u);
    EXPECT_EQ(host.of("announceAB")[0].args[4], "0");
}

// The watched-only callbacks: the batter on deck, the line of the day, the
// end-of-play situation line.
std::int32_t watchedOnlyCalls(const RecordingSimHost& host) {
    std::int32_t n = host.count("OnDeck") + host.count("TodaysStats");
    for (const HostCall& c : host.of("updateGameSituation")) n += c.args[2] == "1" ? 1 : 0;
    return n;
}

TEST_F(PlateAppearanceTest, WatchedLoggedAndSilentGamesDifferOnlyInTheirCallbacks) {
    // Watched.
    RecordingSimHost watchedHost;
    CountingEvents watchedEvents;
    auto watched = startGame(&watchedHost, true, &watchedEvents);
    playOut(*watched);
    EXPECT_GT(watchedOnlyCalls(watchedHost), 0);
    EXPECT_EQ(watchedHost.calls.back().name, "EndGame");
    EXPECT_EQ(watchedHost.count("finalScore"), 1);
    EXPECT_EQ(watchedEvents.parks, 1);
    EXPECT_GT(watchedEvents.waits, 0);

    // Logged for the play-by-play but not watched: every callback but the watched-only ones.
    core::settings().userOptions.save_all_logs = kSaveAll;
    RecordingSimHost loggedHost;
    CountingEvents loggedEvents;
    auto logged = startGame(&loggedHost, false, &loggedEvents);
    playOut(*logged);
    EXPECT_EQ(watchedOnlyCalls(loggedHost), 0);
    EXPECT_GT(loggedHost.count("announceAB"), 0);
    EXPECT_GT(loggedHost.count("InningSummary"), 0);
    EXPECT_EQ(loggedHost.calls.back().name, "EndGame");
    EXPECT_EQ(loggedEvents.parks, 0);
    EXPECT_GT(loggedEvents.waits, 0) << "the pacing event is raised in every game";

    // A computer game under "save the user's logs" makes no callback at all,
    // and fast simulation silences even a watched game.
    core::settings().userOptions.save_all_logs = kSaveUser;
    RecordingSimHost silentHost;
    auto silent = startGame(&silentHost, false);
    playOut(*silent);
    EXPECT_TRUE(silentHost.calls.empty());

    core::simulation().fastSimulationMode = true;
    RecordingSimHost fastHost;
    auto fast = startGame(&fastHost, true);
    playOut(*fast);
    EXPECT_TRUE(fastHost.calls.empty());
}

// A tired pitcher's pitching lines worsen by the penalty of how far he is
// past his available pitches; a penalty of 1 changes nothing.
TEST_F(PlateAppearanceTest, ATiredPitcherGivesUpMoreAsHisPitchesRunOut) {
    auto sim = startGame();
    CPlayerState& pitcher = *sim->getTeamState(idxHome)->CurrentPitcher();
    const struct {
        double beyond;
        std::int32_t penalty;
    } cases[] = {{-3, 0}, {0, 0}, {5, 0}, {10, 0}, {10.5, 0}, {11, 2}, {20, 2}, {20.5, 0}, {21, 3}, {40, 3}, {41, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.beyond << " pitches beyond");
        for (const std::int32_t slot : {kLinePitchVsLeft, kLinePitchVsRight}) {
            CRatedPlayer line = pitcher.RatedPlayer(slot);
            line.Hits = 100;
            line.Doubles = 30;
            line.Triples = 3;
            line.HR = 20;
            line.BB = 50;
            line.K = 110;
            pitcher.setRatedPlayer(slot, line);
        }
        pitcher.setValue(psd_NumPitchesAvailableNow, 80.0);
        pitcher.setValue(psd_pitcher_NumPitchesThrown, 80.0 + c.beyond);
        sim->applyPitcherFatigue(pitcher);
        const CRatedPlayer& left = pitcher.RatedPlayer(kLinePitchVsLeft);
        const CRatedPlayer& right = pitcher.RatedPlayer(kLinePitchVsRight);
        for (const CRatedPlayer* line : {&left, &right}) {
            EXPECT_EQ(line->BB, 50 + c.penalty);
            EXPECT_EQ(line->K, 110 - c.penalty);
            // One of the four hit counts takes the penalty.
            EXPECT_EQ(line->Hits + line->Doubles + line->Triples + line->HR, 153 + c.penalty);
        }
        // Both lines take it on the same count.
        EXPECT_EQ(left.Hits - right.Hits, 0);
        EXPECT_EQ(left.HR - right.HR, 0);
    }
}

TEST_F(PlateAppearanceTest, ATiredPitchersStrikeoutsNeverFallBelowZero) {
    auto sim = startGame();
    CPlayerState& pitcher = *sim->getTeamState(idxHome)->CurrentPitcher();
    CRatedPlayer line = pitcher.RatedPlayer(kLinePitchVsRight);
    line.K = 1;
    pitcher.setRatedPlayer(kLinePitchVsRight, line);
    pitcher.setValue(psd_NumPitchesAvailableNow, 50);
    pitcher.setValue(psd_pitcher_NumPitchesThrown, 100);
    sim->applyPitcherFatigue(pitcher);
    EXPECT_EQ(pitcher.RatedPlayer(kLinePitchVsRight).K, 0);
}

}  // namespace
}  // namespace corvane::sim::testing
