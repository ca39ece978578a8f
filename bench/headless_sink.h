// The unattended main window's side of an auto-play run, for the benchmarks
// and their tests: between game days the end-of-day pass, then the new date
// made current; the passes are timed apart from the games.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "season/day_complete.h"
#include "sim/results/auto_player.h"

namespace corvane::bench {

class HeadlessSink : public sim::IAutoPlaySink {
public:
    using Clock = std::chrono::steady_clock;

    // The end-of-day pass runs with these steps.
    explicit HeadlessSink(season::IDayEndSteps& steps) : steps_(steps) {}

    std::int32_t games = 0;
    std::int32_t days = 0;
    Clock::duration dayPasses{};
    Clock::duration longestPass{};  // a pass that simulates the minor leagues
    // Called after each day's pass, untimed (the tests' daily checks).
    std::function<void()> afterDay;
    Clock::duration checks{};
    // The same, as this process's CPU seconds: steady on a busy machine.
    double dayPassesCpu = 0;
    double checksCpu = 0;

    void StartAutoPlaySequence(std::int32_t) override {}
    void GameComplete(std::int32_t) override { ++games; }
    void DayComplete(bool fromSingleGame, std::int32_t month, std::int32_t day, bool& stop) override;
    void RegularSeasonComplete() override {}
    void DetailedGameComplete(sim::CTeamGameState&, sim::CTeamGameState&) override {}

private:
    season::IDayEndSteps& steps_;
};

}  // namespace corvane::bench
