// Private to the manager's in-game tactics (steals, bunts, walks, alignment,
// defensive changes): reading the game situation and rolling.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/dice.h"
#include "core/random2.h"
#include "platform/base/rounding.h"
#include "sim/model/fixed_point.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/game_types.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim::tactics {

inline std::int32_t roll(std::int32_t lowest, std::int32_t highest) {
    return corvane::core::randomSource().randomInt(lowest, highest);
}

inline std::int32_t rollDice(std::string_view text) { return core::rollDice(text); }

// A whole number times a four-decimal factor, rounded back to a whole number.
inline std::int32_t wholeTimes(std::int32_t value, Fixed4 factor) {
    const Fixed4 product = Fixed4::fromRaw(static_cast<std::int64_t>(value) * Fixed4::kScale) * factor;
    return whole(product.toReal());
}

inline bool occupied(const tyGameState& s, std::int32_t base) { return s.bases[static_cast<std::size_t>(base)] != nullptr; }

inline std::int32_t baseSituation(const tyGameState& s) {
    return static_cast<std::int32_t>(getBaseRunnerSituation(occupied(s, 1), occupied(s, 2), occupied(s, 3)));
}

// The batting team's runs minus the fielding team's.
inline std::int32_t battingLead(const tyGameState& s) { return s.oBatTeam->Runs() - s.oPitTeam->Runs(); }

inline std::int32_t margin(const tyGameState& s) { return std::abs(s.HomeScore - s.VisScore); }

// A rating cell of a player who may be missing (0 then).
inline std::int32_t cell(const CPlayerState* p, playerStateData n) { return p != nullptr ? p->getLong(n) : 0; }

inline bool isPitcherByPosition(const CPlayerState* p) { return cell(p, psd_PrimaryPosition) == 1; }

}  // namespace corvane::sim::tactics
