// A season's games, one after the other: scheduled games between complete
// clubs (with their minor-league squads) played by the auto-player in fast
// mode with every post-game writer, and the end-of-day pass between the game
// days, on an association opened as the program opens one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "fixture_league.h"
#include "headless_sink.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/digest_test_support.h"
#include "sim/results/auto_player.h"

namespace {

namespace sim = corvane::sim;
using corvane::bench::BenchAssociation;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Every scheduled game (range 1) between the clubs (range 0), played by one
// auto-player run; the time is the games' alone, the passes are counted
// apart (s_with_passes: the whole run).
void BM_ScheduledGames(benchmark::State& state) {
    const auto clubs = static_cast<std::int32_t>(state.range(0));
    const auto games = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        BenchAssociation association(clubs, games);
        if (!association.ok()) {
            state.SkipWithError("the association did not open");
            return;
        }
        corvane::season::CDailyCycleOnly steps;
        auto sink = std::make_shared<corvane::bench::HeadlessSink>(steps);
        sim::CAutoPlayer player;
        player.init(sink, 0);
        std::int32_t none = 0;
        const auto start = Clock::now();
        player.autoPlay(nullptr, sim::auto_PlayRestOfSeason, 12, 31, none);
        const auto total = Clock::now() - start;
        state.SetIterationTime(seconds(total - sink->dayPasses));
        if (sink->games != games) {
            state.SkipWithError("not every game was played");
            return;
        }
        // What the games wrote, to compare runs of different builds: speed
        // work leaves it as it is.
        dao::testing::Digest digest;
        digest.addTables(*corvane::core::session().assocDb);
        state.SetLabel("digest " + std::to_string(digest.value()));
        state.counters["games"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
        state.counters["ms_per_game"] = 1e3 * seconds(total - sink->dayPasses) / games;
        state.counters["day_passes"] = sink->days;
        state.counters["ms_per_day_pass"] = sink->days ? 1e3 * seconds(sink->dayPasses) / sink->days : 0;
        state.counters["ms_longest_day_pass"] = 1e3 * seconds(sink->longestPass);
        state.counters["s_with_passes"] = seconds(total);
    }
}
// Thirty clubs' first 60 games are a short run for a profiler; their 2430
// are the whole regular season of the shipped schedule.
BENCHMARK(BM_ScheduledGames)
    ->Args({4, 120})
    ->Args({30, 60})
    ->Args({30, 450})
    ->Args({30, 2430})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
