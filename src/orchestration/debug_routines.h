// The debug panel's maintenance work over the whole association, each run
// one transaction: the panel asks, these write.
#pragma once

#include <cstdint>
#include <functional>

namespace corvane::orchestration {

// Every club's general manager keeps its roster, forced.
void balanceAllRosters();
// Every player rated and scouted again, then every club's trade values.
void rateAndScoutAllPlayers();
// `passes` ageing passes over every player who is not retired, one year
// each; `beforePass` hears the pass (from 0) about to run.
void agePlayers(std::int32_t passes, const std::function<void(std::int32_t pass)>& beforePass = {});

}  // namespace corvane::orchestration
