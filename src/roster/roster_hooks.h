// Hands the rosters' rules and builders to the subsystems below that call
// them through hooks: the team state before a game, the end-of-day pass,
// the season start and the status text of long operations.
#pragma once

namespace corvane::roster {

void installRosterHooks();

}  // namespace corvane::roster
