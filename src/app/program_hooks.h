// Wires the subsystems into each other's hooks: everything the program
// needs before start-up, shared by the program, its benchmarks and the
// whole-program tests.
#pragma once

namespace corvane::app {

void installProgramHooks();

}  // namespace corvane::app
