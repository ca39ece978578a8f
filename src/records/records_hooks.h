// Wires the records' answers into the association's life cycle (the login
// state at the open, team names for the season state, the team logos at
// the open, the money display settings at start-up). Called once by the
// program at start-up.
#pragma once

namespace corvane::records {

void installLifecycleHooks();

}  // namespace corvane::records
