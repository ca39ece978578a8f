// Wires the batted-ball, count and sequence tables into every engine
// settings load (ahead of the tunables), the injury model after them, and
// the weather object into start-up. Called once by the program at start-up.
#pragma once

#include <memory>

namespace corvane::sim {

class CWeatherGen;

void installTableHooks();

}  // namespace corvane::sim

namespace corvane::sim {

// The one weather object; empty until start-up created it.
std::shared_ptr<corvane::sim::CWeatherGen> weatherGen();

}  // namespace corvane::sim
