// Pitcher decisions after a game: who is the pitcher of record, who earns a
// save. The credits themselves are written by CGameResultRecorder.
#pragma once

#include <cstdint>

namespace corvane::sim {

class CPlayerState;

// Delay of the decision messages to the host.
inline constexpr std::int32_t kDecisionMessageDelay = 500;

// Whether the pitcher earned the save by his save class; class 3 may draw
// a random number.
bool isSaveEarned(const CPlayerState& pitcher);
// Class 3 only: nine outs or more and innings less earned runs of 3 or
// more (2: three times in four).
bool isSaveIfPitchedEffectively(const CPlayerState& pitcher);

}  // namespace corvane::sim
