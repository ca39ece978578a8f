// A player's usage hints: standing instructions the user attaches to one
// player for the computer manager, the automatic lineups and the general
// managers. One row of `AIHints` per player and hint type.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::sim {

// Hint types (`AIHints.HintType`).
enum AIHints : std::int32_t {
    aiHint_KeepInLineup = 1,
    aiHint_PlatoonSetting = 2,
    aiHint_NoTrade = 3,
    aiHint_PitcherStartingRole = 4,
    aiHint_PitcherReliefRole = 5,
    aiHint_KeeponTheBench = 6,
    aiHint_KeeponTheBenchPitcher = 7,
    aiHint_PitcherHook = 8,
    aiHint_PitcherSaveSituationOnly = 9,
    aiHint_AvoidSpotStarts = 10,
    aiHint_Steal = 11,
    aiHint_SACBunt = 12,
    aiHint_FavoritePinchHitter = 13,
    aiHint_DefensiveSub = 14,
    aiHint_LockRole = 15,
    aiHint_LockRoster = 16,
    aiHint_LockRotationSlot = 17,
};

inline constexpr std::int32_t kFirstHintType = aiHint_KeepInLineup;
inline constexpr std::int32_t kLastHintType = aiHint_LockRotationSlot;
// What a numeric hint without a row reads (the manager decides).
inline constexpr std::int32_t kHintManagerDecides = -1;

// Values of the frequency hints 11 and 12.
enum stealFrequencies : std::int32_t { steal_Less = 1, steal_More = 2, steal_Never = 3 };
enum buntFrequencies : std::int32_t { bunt_Less = 1, bunt_More = 2, bunt_Never = 3 };

// Numeric types: 2, 4, 5, 8, 11, 12; every other type 1..17 is boolean.
// Inline: the manager asks it for each bench player it looks at.
constexpr bool isNumericHintType(std::int32_t hintType) {
    switch (hintType) {
        case aiHint_PlatoonSetting:
        case aiHint_PitcherStartingRole:
        case aiHint_PitcherReliefRole:
        case aiHint_PitcherHook:
        case aiHint_Steal:
        case aiHint_SACBunt:
            return true;
        default:
            return false;
    }
}
bool isBooleanHintType(std::int32_t hintType);

// True when the association's hints table is there and holds no row at all
// (known again only after a write to it): the passes that look for a club's
// or a player's hints then find none without asking.
bool associationHasNoHints();

// The accessor of one player's hints. Every instance works on the shared
// persistent `AIHints` recordset; it owns nothing but the player id.
class CPlayerAIHints {
public:
    // Binds the object to a player; call it before anything else. Leaves the
    // shared recordset's index on "PrimaryKey".
    void load(std::int32_t lPlayerID);
    // The same when the caller knows whether the player has rows (as load
    // would find them now): no look-up.
    void bind(std::int32_t lPlayerID, bool hasHints) {
        playerID_ = lPlayerID;
        hasHints_ = hasHints;
    }

    // The player's value of the hint type, or its default (-1 numeric,
    // False boolean); Empty for a type outside 1..17. Defaults are read
    // without a look-up when the player had no rows at load.
    corvane::Variant hint(std::int32_t lHintType) const;

    // Stores one value, creating the row (with the player's current team)
    // when needed. A type outside 1..17 leaves a row with no value written.
    void setHint(std::int32_t lHintType, const corvane::Variant& vValue);
    // The values stored in their order, written whole.
    void setHints(const std::vector<std::pair<std::int32_t, corvane::Variant>>& values);

    std::int32_t PlayerID() const { return playerID_; }
    // At least one row of the player existed when load ran; setHint does not
    // change it.
    bool HasHints() const { return hasHints_; }

    // Typed readers for the hot paths of the team load and the manager; a
    // player without rows at load reads the defaults without a value made.
    std::int32_t hintLong(std::int32_t lHintType) const {
        if (!hasHints_) return isNumericHintType(lHintType) ? kHintManagerDecides : 0;
        return hint(lHintType).toLong();
    }
    bool hintBool(std::int32_t lHintType) const {
        if (!hasHints_) return isNumericHintType(lHintType);
        return hint(lHintType).toBool();
    }

private:
    std::int32_t playerID_ = 0;
    bool hasHints_ = false;
};

}  // namespace corvane::sim
