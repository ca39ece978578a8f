// Test support of the park, matchup, outcome-row and game-text tests: the
// fixture's game with its home park in the Stadium table, the home region
// on a climate of the reference database and the weather object made, a
// simulator whose members the tests read and set, and a probe of what the
// outcome model was handed and left behind. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/weather.h"

namespace corvane::sim {

// Friend of CPlayOutcomeSim.
class BattedBallProbe {
public:
    explicit BattedBallProbe(CPlayOutcomeSim& model) : m_(model) {}
    std::int32_t temperature() const { return m_.temperature_; }
    std::int32_t windDirection() const { return m_.windDirection_; }
    std::int32_t windEffect() const { return m_.windEffect_; }
    std::int32_t altitudeEffect() const { return m_.altitudeEffect_; }
    BattedBallProbe& lastBall(const std::string& location, std::int32_t depth, std::int32_t distance) {
        m_.locationCode_ = location;
        m_.hitDepth_ = depth;
        m_.hitDistance_ = distance;
        return *this;
    }
    BattedBallProbe& specialPlay(std::int32_t code) {
        m_.specialPlay_ = code;
        return *this;
    }

private:
    CPlayOutcomeSim& m_;
};

namespace testing {

class ParkGame : public TestSimulator {
public:
    using CGameSimulator::mbRaiseEvents;
    using CGameSimulator::mlAltitude;
    using CGameSimulator::mlFielder;
    using CGameSimulator::mlScoredRunners;
    using CGameSimulator::mlTemperature;
    using CGameSimulator::mlWindDir;
    using CGameSimulator::mlWindSpeed;
    using CGameSimulator::moPark;

    BattedBallProbe model() { return BattedBallProbe(*moOutcomeSim); }
    const CBallPark* modelPark() const { return moOutcomeSim->BallPark(); }
};

class ParkGameTest : public EngineGameTest {
protected:
    static constexpr std::int32_t kStadium = 7;
    static constexpr std::int32_t kClimate = 1;
    static constexpr std::int32_t kAltitude = 1200;
    static constexpr std::int32_t kRoofOpen = 0;
    static constexpr std::int32_t kRoofDome = 1;
    static constexpr std::int32_t kRoofRetractable = 2;

    void SetUp() override {
        EngineGameTest::SetUp();
        if (HasFatalFailure()) return;
        simModel().weatherGen = std::make_shared<CWeatherGen>();
        exec("UPDATE Regions SET ClimatesID = ?", {kClimate});
        addStadium(kStadium, "Harbor Field", kRoofRetractable, kAltitude);
        setTeam(kHomeTeam, "HomeStadium", kStadium);
    }
    void TearDown() override {
        core::simulation().averageParkMode = false;
        if (auto weather = simModel().weatherGen) weather->closeTables();
        EngineGameTest::TearDown();
    }

    // Fences 320, 340, ... 400 feet from quadrant 1 to 9 (3240 in all),
    // walls of 5 to 13 feet, artificial turf.
    void addStadium(std::int32_t id, const std::string& name, std::int32_t roof, std::int32_t altitude) {
        exec("INSERT INTO Stadium (StadiumID, StadiumName, Roof, Altitude, Surface, LF1_Dist, LF2_Dist, LF3_Dist, "
             "CF1_Dist, CF2_Dist, CF3_Dist, RF1_Dist, RF2_Dist, RF3_Dist, LF1_Ht, LF2_Ht, LF3_Ht, CF1_Ht, CF2_Ht, "
             "CF3_Ht, RF1_Ht, RF2_Ht, RF3_Ht) VALUES (?, ?, ?, ?, 2, 320, 330, 340, 350, 360, 370, 380, 390, 400, "
             "5, 6, 7, 8, 9, 10, 11, 12, 13)",
             {id, name, roof, altitude});
    }
    static std::int32_t rowDistance(std::int32_t quadrant) { return 310 + 10 * quadrant; }
    static std::int32_t rowHeight(std::int32_t quadrant) { return 4 + quadrant; }

    std::unique_ptr<ParkGame> startParkGame(ISimHost* host = nullptr, bool watched = false) {
        auto sim = std::make_unique<ParkGame>();
        bool human = false;
        bool postSeason = false;
        EXPECT_TRUE(sim->Init(kGameID, human, postSeason, host, watched));
        return sim;
    }
};

}  // namespace testing
}  // namespace corvane::sim
