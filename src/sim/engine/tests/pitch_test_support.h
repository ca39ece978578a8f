// Test support of the pitch, steal and pre-pitch tests: the in-memory game
// of the base-running tests with both managers present, the team states
// linked to the simulator, and the state of an interrupted plate appearance
// open to the tests. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sim/engine/tests/engine_test_support.h"
#include "sim/engine/tests/runs_test_support.h"
#include "sim/model/count_tables.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/types/manager_orders.h"

namespace corvane::sim::testing {

class PitchGame : public TestGame {
public:
    using CGameSimulator::mbAutoPlayingLiveGame;
    using CGameSimulator::mbInningEndedInPA;
    using CGameSimulator::mbRaiseEvents;
    using CGameSimulator::mbResumingAtBat;
    using CGameSimulator::mlHalfInning;
    using CGameSimulator::moOutcomeSim;
    using CGameSimulator::msPendingPitches;
    using CGameSimulator::msSequenceCarry;

    PitchGame() {
        for (const std::int32_t side : {idxHome, idxvis}) {
            moManagers[static_cast<std::size_t>(side)] = std::make_unique<CManagerAI>();
            moTeams[static_cast<std::size_t>(side)]->setSimulator(this);
        }
    }

    // Linked host; watched makes it a game the owner watches.
    void show(ISimHost& host, bool watched = false) {
        link(host);
        mbRaiseEvents = watched;
    }
    CPlayerState& pitcher() { return *fielding().CurrentPitcher(); }
};

class PitchTest : public EngineRunsTest {
protected:
    void SetUp() override {
        EngineRunsTest::SetUp();
        game = std::make_unique<PitchGame>();
        loadCountTables();
        auto& t = simModel().tunables;
        t.adjustWP = t.adjustPB = Fixed4::fromReal(1);
        gameOrders().blank();
    }
    void TearDown() override {
        gameOrders().blank();
        engineServices() = EngineServices{};
        EngineRunsTest::TearDown();
    }

    // A fresh game and fresh globals, for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    PitchGame& g() { return static_cast<PitchGame&>(*game); }

    // Every count code's dice added to the runner's threshold: "-1d1+200"
    // sends him on every pitch, "1d1+200" never.
    static void runnerGoes(bool always) {
        for (auto& dice : simModel().tunables.stealCountAdjust) dice = always ? "-1d1+200" : "1d1+200";
    }

    // Plays the text as the step plays a plate appearance's pitches.
    void play(std::string sequence, tyStealRequest request = {}, bool plainBalls = false,
              const std::string& pending = std::string()) {
        std::string soFar;
        bool safe = false;
        g().playPitchSequence(sequence, request, soFar, safe, plainBalls, false, pending);
        played = sequence;
        pitchesSoFar = soFar;
        stealSafe = safe;
    }

    std::string played;
    std::string pitchesSoFar;
    bool stealSafe = false;
};

}  // namespace corvane::sim::testing
