// The end of a hitting streak and the association's all-time streak record
// (Records type 26).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/variant.h"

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

// The streak a stored HittingStreak value stands for.
std::int32_t storedStreak(const corvane::Variant& value);

// player took part in a regular-season game without a hit; storedValue is
// his HittingStreak as it stood before this game (the caller sets it to 0
// after). A streak long enough to reach the record replaces it (or ties it)
// and is announced, after beforeNews (which writes what the news may read).
void endHittingStreak(const CTeamGameState& team, const CPlayerState& player, const corvane::Variant& storedValue,
                      const std::function<void()>& beforeNews = {});

}  // namespace corvane::sim
