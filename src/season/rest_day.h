// One day of the players' bodies: pitchers regain pitches, position players
// regain rest, injuries heal and disabled-list stints run out.
#pragma once

#include <cstdint>

#include "core/date.h"

namespace corvane::season {

// Recovery shares of the pitch capacity per day, before the settings' scale.
inline constexpr double kStarterRecoveryShare = 0.22;
inline constexpr double kRelieverRecoveryShare = 0.3;
inline constexpr double kCloserRecoveryShare = 0.3;

// A position player's rest after a day off: moved toward his durability by
// the recovery factor of his position (engine settings), never above it.
std::int32_t restAfterDayOff(std::int32_t rest, std::int32_t durability, std::int32_t primaryPos);

class CRestDay {
public:
    // The argument is not used (callers pass 1).
    void recoverPitchers(std::int32_t unused = 1);
    // 0 rests the position players of every team (and, in the regular
    // season, runs the disabled-list pass).
    void restPositionPlayers(std::int32_t lTeamID);
    // withInjuries false leaves the disabled list alone, for callers that run
    // advanceInjuries for the same day right after.
    void restPositionPlayers(std::int32_t lTeamID, bool withInjuries);
    // False: the disabled-list pass only; True: then every injured player's
    // recovery roll, and no notices.
    void advanceInjuries(bool bBothPasses);
    void advanceMinorLeagueInjuries();
};

}  // namespace corvane::season

namespace corvane::season {

// The rest of the days between the game day just completed and the next.
void applyOffDayRest(const corvane::core::Date& last, const corvane::core::Date& next);

}  // namespace corvane::season
