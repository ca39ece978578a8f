// The end of a hitting streak and the association's all-time streak record
// (Records type 26).
#pragma once

#include <cstdint>
#include <functional>

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;

// Streaks of this length or more are compared with the record.
inline constexpr std::int32_t kRecordStreakMinimum = 15;

// What the streak record calls of the news network; empty: no news.
struct HittingStreakServices {
    // CKVSNGenerator.postHittingStreakEnded(player id, streak, tie, game id).
    std::function<void(std::int32_t playerID, std::int32_t streak, bool tie, std::int32_t gameID)>
        postHittingStreakEnded;
};

// The program-wide hooks (made on first use).
HittingStreakServices& hittingStreakServices();

// player took part in a regular-season game without a hit; called before
// the caller sets his HittingStreak to 0. A streak long enough to reach the
// record replaces it (or ties it) and is announced.
void endHittingStreak(const CTeamGameState& team, const CPlayerState& player);

}  // namespace corvane::sim
