// The plate-appearance model on its hot path: outcome, pitch sequence and
// batted ball between two teams, with the shipped tunables and tables; and
// whole games of the match engine.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fixture_league.h"
#include "platform/dao/dao.h"
#include "sim/engine/engine.h"
#include "sim/teamstate/team_game_state.h"

#include "core/app_context.h"
#include "core/random2.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/shipped_model_support.h"
#include "sim/model/weather.h"
#include "sim/teamstate/tests/teamstate_test_support.h"
#include "sim/types/manager_orders.h"

namespace {

namespace sim = corvane::sim;

// Every player of the test teams bats right-handed.
constexpr std::int32_t kRightSide = 2;
constexpr std::int32_t kSeason = 2004;
constexpr std::int32_t kSeed = 1234567;

// A clean model state with the shipped settings and tables and a fixed seed.
void loadShippedTables() {
    corvane::core::resetGlobals();
    sim::resetSimModel();
    corvane::core::randomSource().seed(kSeed);
    sim::testing::loadShippedModel(CORVANE_BENCH_APP_DIR, kSeason);
}

void releaseTables() {
    sim::resetSimModel();
    corvane::core::resetGlobals();
}

// Every fielder at full strength at every position.
void fullStrength(sim::CTeamGameState& team) {
    for (sim::CPlayerState* p : team.Players()) {
        for (std::int32_t pos = 0; pos < 9; ++pos) {
            p->setValue(static_cast<sim::playerStateData>(sim::psd_PosReductionRating1 + pos), 1.0);
        }
    }
}

// A game plate appearance: the batting order turns over against one pitcher.
void BM_PlateAppearance(benchmark::State& state) {
    loadShippedTables();
    auto home = sim::testing::makeTestTeam(1, 1, false);
    auto visitors = sim::testing::makeTestTeam(2, 2, false);
    fullStrength(*home);
    fullStrength(*visitors);
    sim::testing::FakeGameSimulator engine;
    sim::CPlayOutcomeSim model;
    model.BallPark(std::make_shared<sim::CBallPark>(sim::CBallPark::defaultPark()));
    model.setWind(sim::windOutToCenter, 8);
    model.Temperature(75);
    model.Altitude(600);

    const sim::CPlayerState& pitcher = *home->CurrentPitcher();
    std::int64_t plateAppearances = 0;
    std::int64_t hits = 0, strikeouts = 0, walks = 0;
    for (auto _ : state) {
        const sim::CPlayerState& batter = *visitors->nextBatter();
        model.setBatterRatings(batter.battingLineAgainst(pitcher));
        model.setPitcherRatings(pitcher.pitchingLineAgainst(batter));
        std::string pitches;
        sim::tyAtBatOrders orders;
        const std::int32_t bits = model.resolvePlateAppearance(&engine, pitches, visitors.get(), home.get(), orders,
                                                               kRightSide, 0, 1, 0);
        hits += (bits & sim::simResult_Hit) != 0;
        strikeouts += (bits & sim::simResult_K) != 0;
        walks += (bits & sim::simResult_BB) != 0;
        benchmark::DoNotOptimize(pitches);
        ++plateAppearances;
        // The engine's end of the half-inning.
        model.InningExtendedByError(false);
    }
    state.SetItemsProcessed(plateAppearances);
    // What the plate appearances came to, as a check that they are realistic.
    const double n = plateAppearances ? static_cast<double>(plateAppearances) : 1;
    state.counters["hits"] = hits / n;
    state.counters["strikeouts"] = strikeouts / n;
    state.counters["walks"] = walks / n;
    releaseTables();
}
BENCHMARK(BM_PlateAppearance)->MinTime(2.0);

// Spring-training play: outcome and batted ball, no pitches, no teams.
void BM_NeutralPlateAppearance(benchmark::State& state) {
    loadShippedTables();
    auto home = sim::testing::makeTestTeam(1, 1, false);
    const sim::CPlayerState& pitcher = *home->CurrentPitcher();
    const sim::CPlayerState& batter = *home->batterInSlot(3);
    sim::CPlayOutcomeSim model;
    model.NeutralPark(true);
    model.setBatterRatings(batter.battingLineAgainst(pitcher));
    model.setPitcherRatings(pitcher.pitchingLineAgainst(batter));
    for (auto _ : state) {
        std::string pitches;
        sim::tyAtBatOrders orders;
        benchmark::DoNotOptimize(
            model.resolvePlateAppearance(nullptr, pitches, nullptr, nullptr, orders, kRightSide, 0, 1, 0));
    }
    state.SetItemsProcessed(state.iterations());
    releaseTables();
}
BENCHMARK(BM_NeutralPlateAppearance);

// The pitches alone, for each outcome in turn.
void BM_PitchSequence(benchmark::State& state) {
    loadShippedTables();
    sim::CPlayOutcomeSim model;
    const sim::tyAtBatOrders orders;
    std::int32_t outcome = sim::roll1B;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.buildPitchSequence(outcome, orders, false, false, 0));
        outcome = outcome == sim::rollBB ? sim::roll1B : outcome + 1;
    }
    state.SetItemsProcessed(state.iterations());
    releaseTables();
}
BENCHMARK(BM_PitchSequence);

// The engine's host when nobody watches: every event is dropped.
class SilentHost : public sim::ISimHost {};

// Whole games between complete clubs with a silent host and no result
// writers, the game's set-up (teams, park, weather, tables) timed too when
// range 0 is 1. Each game is undone afterwards, so that the schedule's
// games are played again and again from the same books.
void BM_Game(benchmark::State& state) {
    const bool withSetUp = state.range(0) != 0;
    constexpr std::int32_t kClubs = 30;
    constexpr std::int32_t kGames = 60;
    corvane::bench::BenchAssociation association(kClubs, kGames);
    if (!association.ok()) {
        state.SkipWithError("the association did not open");
        return;
    }
    auto& services = sim::engineServices();
    const auto writers = services.resultWriters;
    services.resultWriters.reset();
    SilentHost host;
    std::int32_t gameID = 0;
    std::int64_t games = 0, runs = 0, plateAppearances = 0;
    for (auto _ : state) {
        if (!withSetUp) state.PauseTiming();
        gameID = gameID % kGames + 1;
        dao::Transaction undo(corvane::core::session().assocDb);
        auto game = std::make_unique<sim::CGameSimulator>();
        bool human = false;
        bool postSeason = false;
        if (!game->Init(gameID, human, postSeason, &host, false)) {
            state.SkipWithError("the game did not set up");
            break;
        }
        if (!withSetUp) state.ResumeTiming();
        std::int32_t home = 0, visitors = 0;
        while (!game->playNextAtBat()) {
            ++plateAppearances;
            home = game->getTeamState(sim::idxHome) ? game->getTeamState(sim::idxHome)->Runs() : home;
            visitors = game->getTeamState(sim::idxvis) ? game->getTeamState(sim::idxvis)->Runs() : visitors;
        }
        if (!withSetUp) state.PauseTiming();
        game.reset();
        undo.rollback();
        if (!withSetUp) state.ResumeTiming();
        runs += home + visitors;
        ++games;
    }
    services.resultWriters = writers;
    state.SetItemsProcessed(games);
    // As a check that the games are real ones.
    state.counters["runs_per_game"] = games ? static_cast<double>(runs) / games : 0;
    state.counters["steps_per_game"] = games ? static_cast<double>(plateAppearances) / games : 0;
}
BENCHMARK(BM_Game)->Arg(0)->Arg(1)->ArgName("setup")->MinTime(3.0)->Unit(benchmark::kMicrosecond);
// The same 240 games every run (each of the 60 four times): instruction counts
// under a simulator compare like with like.
BENCHMARK(BM_Game)->Arg(0)->Arg(1)->ArgName("setup")->Iterations(240)->Unit(benchmark::kMicrosecond);
// The set-up once the clubs' kept state is built: in the 240 games above the
// first load of each club's players weighs most.
BENCHMARK(BM_Game)->Arg(1)->ArgName("setup")->Iterations(2400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
