// BM_Game's games on the league that season_bench and season_floor play: a
// new 30-team association of 2019 after its initial draft, every game played
// by the engine alone (silent host, every hook off, set-up not timed, each
// undone). played:0 plays the schedule's games as the season opens,
// played:1 the completed games after the regular season, the very replay
// of season_floor's "engine alone". Its clubs use more pitchers and batters
// a game than BM_Game's fixture clubs, so the two leagues' per-game times
// differ; this one is the per-game time season_floor's floor stands on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine_alone.h"
#include "fixture_league.h"
#include "headless_season.h"
#include "season_rosters.h"

namespace {

using namespace corvane::bench;

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kSeed = 1;

// One league for every run of the process: built once, its season played
// once before the first played:1 run.
struct League {
    TempFolder home;
    bool ok = false;
    bool played = false;
};

League& league() {
    static League* built = [] {
        auto* l = new League;
        l->ok = startHeadlessProgram(CORVANE_BENCH_APP_DIR, l->home.path().string(), kSeed);
        if (l->ok) {
            buildSeasonAssociation(kYear, kSeed);
            dealPoolToTeams({});
        }
        return l;
    }();
    return *built;
}

void BM_Game(benchmark::State& state) {
    League& l = league();
    if (!l.ok) {
        state.SkipWithError("the program did not start");
        return;
    }
    const bool afterSeason = state.range(0) != 0;
    if (afterSeason && !l.played) {
        playRegularSeason();
        l.played = true;
    }
    if (!afterSeason && l.played) {
        state.SkipWithError("the season was played already: run played:0 first");
        return;
    }
    const std::vector<std::int32_t> ids = regularSeasonGames(afterSeason);
    if (ids.empty()) {
        state.SkipWithError("no games");
        return;
    }
    HooksOff hooks;
    SilentHost host;
    std::size_t next = 0;
    std::int64_t games = 0, runs = 0, steps = 0;
    for (auto _ : state) {
        EngineGame game;
        if (!playUndone(ids[next], host, game)) {
            state.SkipWithError("a game did not set up");
            break;
        }
        next = (next + 1) % ids.size();
        state.SetIterationTime(std::chrono::duration<double>(game.steps).count());
        runs += game.runs;
        steps += game.stepCount;
        ++games;
    }
    state.SetItemsProcessed(games);
    state.counters["runs_per_game"] = games ? static_cast<double>(runs) / games : 0;
    state.counters["steps_per_game"] = games ? static_cast<double>(steps) / games : 0;
}
// Each of the season's 2,430 games once, as season_floor replays them.
BENCHMARK(BM_Game)
    ->ArgName("played")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2430)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
