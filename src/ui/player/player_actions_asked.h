// The user's actions on one player as the pages run them: the refusal
// shown, or the question asked and, on his Yes, the action.
#pragma once

#include <cstdint>

namespace corvane::ui {

// True when the player moved (was released, was added).
bool sendDownToMinorsAsked(std::int32_t playerID, std::int32_t teamID);
bool callUpToMajorsAsked(std::int32_t playerID);
bool releasePlayerWithConfirm(std::int32_t playerID);
bool addToShortListAsked(std::int32_t playerID, std::int32_t teamID);

}  // namespace corvane::ui
