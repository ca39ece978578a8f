// Test support of the match engine: a host that does nothing, a host that
// records every callback as text, a receiver of the engine's events, a
// simulator whose state tests can read and set, and a fixture that plays
// games between the two complete teams of the team-state fixture.
// Header-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/tests/shown_test_support.h"
#include "sim/engine/engine.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"
#include "sim/types/manager_orders.h"

namespace corvane::sim::testing {

// Every callback does nothing.
class SilentSimHost : public ISimHost {};

// One callback: its name and its arguments as text (flags as 0 and 1).
struct HostCall {
    std::string name;
    std::vector<std::string> args;
};

class RecordingSimHost : public ISimHost {
public:
    std::vector<HostCall> calls;

    std::int32_t count(const std::string& name) const {
        return static_cast<std::int32_t>(
            std::count_if(calls.begin(), calls.end(), [&](const HostCall& c) { return c.name == name; }));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const HostCall& c : calls) out.push_back(c.name);
        return out;
    }
    // The calls of that name.
    std::vector<HostCall> of(const std::string& name) const {
        std::vector<HostCall> out;
        for (const HostCall& c : calls) {
            if (c.name == name) out.push_back(c);
        }
        return out;
    }

    void OnDeck(const std::string& a, std::int32_t b) override { add("OnDeck", {a, n(b)}); }
    void newHalfInning(const std::string& a, std::int32_t b) override { add("newHalfInning", {a, n(b)}); }
    void finalScore(const std::string& a) override { add("finalScore", {a}); }
    void homeRun(const std::string& a, std::int32_t b) override { add("homeRun", {a, n(b)}); }
    void baseHit(std::int32_t a, const std::string& b, const std::string& c, const std::string& d,
                 std::int32_t e) override {
        add("baseHit", {n(a), b, c, d, n(e)});
    }
    void startGame(const std::string& a) override { add("startGame", {a}); }
    void FlyOut(std::int32_t a, std::int32_t b, const std::string& c, const std::string& d) override {
        add("FlyOut", {n(a), n(b), c, d});
    }
    void LineOut(std::int32_t a, const std::string& b) override { add("LineOut", {n(a), b}); }
    void moveRunner(const std::string& a) override { add("moveRunner", {a}); }
    void groundOut(std::int32_t a, std::int32_t b, const std::string& c, const std::string& d) override {
        add("groundOut", {n(a), n(b), c, d});
    }
    void groundIntoDP(std::int32_t a, std::int32_t b, const std::string& c, const std::string& d) override {
        add("groundIntoDP", {n(a), n(b), c, d});
    }
    void Pitch(const std::string& a, const std::string& b, std::int32_t c, std::int32_t d, bool e, std::int32_t f,
               std::int32_t g, const std::string& h) override {
        add("Pitch", {a, b, n(c), n(d), n(e), n(f), n(g), h});
    }
    void announceAB(const std::string& a, std::int32_t b, const std::string& c, std::int32_t d, bool e,
                    bool f) override {
        add("announceAB", {a, n(b), c, n(d), n(e), n(f)});
    }
    void detailMessage(const std::string& a) override { add("detailMessage", {a}); }
    void summaryMessage(const std::string& a) override { add("summaryMessage", {a}); }
    void statusMessage(const std::string& a, std::int32_t b) override { add("statusMessage", {a, n(b)}); }
    void changeSides() override { add("changeSides", {}); }
    void InningSummary(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) override {
        add("InningSummary", {n(a), n(b), n(c), n(d), n(e)});
    }
    void UpdateBases() override { add("UpdateBases", {}); }
    void updateScore(const std::string& a) override { add("updateScore", {a}); }
    void pitcherGetsUpInPen(const std::string& a) override { add("pitcherGetsUpInPen", {a}); }
    void pinchHitter(const std::string& a, const std::string& b) override { add("pinchHitter", {a, b}); }
    void playerScores(const std::string& a) override { add("playerScores", {a}); }
    void PitchByPitchDetailHTML(const std::string& a) override { add("PitchByPitchDetailHTML", {a}); }
    void TodaysStats(const std::string& a) override { add("TodaysStats", {a}); }
    void EndGame() override { add("EndGame", {}); }
    void updateGameSituation(const std::string& a, bool b, bool c) override {
        add("updateGameSituation", {a, n(b), n(c)});
    }
    void StrikeOut(const std::string& a) override { add("StrikeOut", {a}); }
    void Walk(const std::string& a) override { add("Walk", {a}); }
    void scoreSummary(const std::string& a, std::int32_t b, const std::string& c, std::int32_t d) override {
        add("scoreSummary", {a, n(b), c, n(d)});
    }
    void updateLineup() override { add("updateLineup", {}); }
    void setHitOrOutLocation(bool a, std::int32_t b, const std::string& c, const std::string& d,
                             std::int32_t e) override {
        add("setHitOrOutLocation", {n(a), n(b), c, d, n(e)});
    }
    void DefReplacement(const std::string& a, const std::string& b) override { add("DefReplacement", {a, b}); }
    void RadarAndPitch(std::int32_t a, const std::string& b) override { add("RadarAndPitch", {n(a), b}); }
    void prePitchRadar(std::int32_t a) override { add("prePitchRadar", {n(a)}); }
    void queMessage(const std::string& a, std::int32_t b) override { add("queMessage", {a, n(b)}); }
    // The result lines, kept apart from the calls.
    std::vector<tyLineResult> lines;
    void showLineResult(const tyLineResult& line) override { lines.push_back(line); }

private:
    static std::string n(std::int32_t v) { return std::to_string(v); }
    static std::string n(bool v) { return v ? "1" : "0"; }
    void add(const char* name, std::vector<std::string> args) { calls.push_back({name, std::move(args)}); }
};

// Counts the engine's events.
class CountingEvents : public IGameSimulatorEvents {
public:
    std::int32_t pitches = 0, steals = 0, waits = 0, matchups = 0, parks = 0;
    void Pitch(const std::string&, const std::string&, std::int32_t, std::int32_t, bool, std::int32_t,
               std::int32_t) override {
        ++pitches;
    }
    void attemptSteal(std::int32_t, bool) override { ++steals; }
    void WaitForNextPitch(bool&) override { ++waits; }
    void updateMatchupData(bool&, bool) override { ++matchups; }
    void ParkInformationLoaded() override { ++parks; }
};

// A simulator whose state the tests read and set.
class TestSimulator : public CGameSimulator {
public:
    using CGameSimulator::endHalfInning;
    using CGameSimulator::mbHostLinked;
    using CGameSimulator::mbSuddenDeath;
    using CGameSimulator::mbUseDH;
    using CGameSimulator::mlErrorsThisHalf;
    using CGameSimulator::mlHalfInning;
    using CGameSimulator::mlHitsThisHalf;
    using CGameSimulator::mlOuts;
    using CGameSimulator::mlRunsThisHalf;
    using CGameSimulator::moBases;
    using CGameSimulator::moBatTeam;
    using CGameSimulator::moPitcherRed;
    using CGameSimulator::moPitTeam;

    // Half-inning n (odd: the visitors bat) with the outs given.
    void bat(std::int32_t half, std::int32_t outs) {
        mlHalfInning = half;
        mlOuts = outs;
        moBatTeam = getTeamState(half % 2 == 1 ? idxvis : idxHome);
        moPitTeam = getTeamState(half % 2 == 1 ? idxHome : idxvis);
    }
    void score(std::int32_t homeRuns, std::int32_t visitorRuns) {
        getTeamState(idxHome)->setRuns(homeRuns);
        getTeamState(idxvis)->setRuns(visitorRuns);
    }
    // Runners of the batting team's slots 1..3 on the bases marked in the
    // layout ('-' empty).
    void runners(const std::string& layout) {
        for (std::int32_t b = 1; b <= 3; ++b) {
            const bool taken = static_cast<std::size_t>(b) <= layout.size() && layout[static_cast<std::size_t>(b - 1)] != '-';
            moBases[static_cast<std::size_t>(b)] = taken ? moBatTeam->batterInSlot(b) : nullptr;
        }
    }
};

// Games between the fixture's two clubs (home 4, visitors 5, game 1), with
// the message boxes recorded and the play-by-play options at their defaults.
class EngineGameTest : public corvane::test::TeamStateFixture {
protected:
    void SetUp() override {
        TeamStateFixture::SetUp();
        // After the fixture's renewal of the context, which holds the showers.
        recorder_.emplace();
        if (HasFatalFailure()) return;
        core::simulation().fastSimulationMode = false;
        core::settings().userOptions.save_all_logs = kSaveNone;
        gameOrders().blank();
    }
    void TearDown() override {
        engineServices() = EngineServices{};
        gameOrders().blank();
        TeamStateFixture::TearDown();
    }

    // save_all_logs values.
    static constexpr std::int32_t kSaveAll = 1;
    static constexpr std::int32_t kSaveUser = 2;
    static constexpr std::int32_t kSaveNone = 3;
    // Far more steps than any game needs.
    static constexpr std::int32_t kStepLimit = 3000;

    // A simulator set up for the fixture's game.
    std::unique_ptr<TestSimulator> startGame(ISimHost* host = nullptr, bool watched = false,
                                             IGameSimulatorEvents* events = nullptr) {
        auto sim = std::make_unique<TestSimulator>();
        sim->setEventReceiver(events);
        bool human = false;
        bool postSeason = false;
        EXPECT_TRUE(sim->Init(kGameID, human, postSeason, host, watched));
        return sim;
    }
    // Steps until the game is over; the number of steps.
    static std::int32_t playOut(CGameSimulator& sim) {
        std::int32_t steps = 0;
        while (steps < kStepLimit) {
            ++steps;
            if (sim.playNextAtBat()) return steps;
        }
        ADD_FAILURE() << "the game did not end";
        return steps;
    }

    // What the game showed: its boxes, its last message and the notices it left.
    const std::vector<corvane::core::testing::ShownMessage>& messages() { return (*recorder_)(); }

private:
    std::optional<corvane::core::testing::ShownRecorder> recorder_;
};

}  // namespace corvane::sim::testing
