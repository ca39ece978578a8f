// The league's answers to the layers below it that ask for them.
#pragma once

namespace corvane::league {

// Hands the league structure to the schedule, the daily cycle and the season
// archive, and the region draw and the face pictures to player generation.
void installLeagueHooks();

}  // namespace corvane::league
