// Private to the computer manager's sources: the Team row, hints and the
// bench tests that several of its decisions share.
#pragma once

#include <cstdint>

#include "sim/teamstate/ai_hints.h"
#include "sim/types/player_state.h"

namespace dao {
class Recordset;
}

namespace corvane::sim::detail {

// The persistent Team recordset positioned on the team's row; raises the
// database's error when no association is open or the team has no row.
dao::Recordset& teamRow(std::int32_t teamID);
// A manager column of the team's row, read now.
std::int32_t teamStyle(std::int32_t teamID, const char* column);

// The player's boolean hint; false for a record without hints.
inline bool hintSet(const CPlayerState& p, AIHints type) {
    const CPlayerAIHints* h = p.AIHints();
    return h != nullptr && h->hintBool(type);
}

// Not in the game yet, not forced to rest and not reserved.
inline bool isEligibleSubstitute(const CPlayerState& p) {
    return !p.getBool(psd_AppearedInGame) && !p.getBool(psd_forceRest) &&
           !p.getBool(psd_HesAllocatedToReplaceSomeoneAlready);
}

}  // namespace corvane::sim::detail
