// The rules of a trade the user puts together: what each side is worth to
// the partner club, its answer in words, the partner's value of a player,
// the money the deal needs, the checks made again when the trade is made,
// and the trade itself, recorded through the ledger as one transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::ui::trades {

inline constexpr std::int32_t kMaxPlayersPerSide = 5;
// What the partner must gain for a yes; straight-up margins for one club
// and for all clubs; the interest threshold.
inline constexpr std::int32_t kAcceptMargin = 8;
inline constexpr std::int32_t kStraightUpMargin = 8;
inline constexpr std::int32_t kShopMargin = 16;
inline constexpr std::int32_t kInterestThreshold = 50;

// One player of a side with what his value depends on.
struct DealPlayer {
    std::int32_t playerID = 0;
    std::int32_t tradeValue = 0;
    std::int32_t injurySeverity = 0;
    std::int32_t primaryPos = 0;
    std::int32_t pitcherClass = 0;
};

// The value of a side as the partner's scout sees it. packageCorrection
// (the user's side while the partner's holds players; partnerBest is their
// highest value) applies the correction of a package of lesser men.
std::int32_t sideValue(std::vector<DealPlayer> side, bool packageCorrection, std::int32_t partnerBest);

struct DealAnswer {
    bool accepted = false;
    std::string sentence;
};
// d: the value the partner receives less the value it gives.
DealAnswer answerForDifference(std::int32_t d);

// The partner's value of a player whose scout value is `value`; userTeam is
// the club on the user's side.
std::int32_t adjustTradeValue(std::int32_t playerID, std::int32_t value, std::int32_t userTeam);

// The money check: empty when both clubs can pay, else the message to show.
// userTeam gives `given` and receives `received` from partnerTeam.
std::string dealFinancesRefusal(std::int32_t userTeam, std::int32_t partnerTeam,
                                const std::vector<std::int32_t>& given, const std::vector<std::int32_t>& received);

// The checks a deal must pass when it is made (the window may be stale):
// the deadline, every player still with his club, no man signed during
// this season, no disabled player to a computer club, and the organisation
// sizes after the trade. Empty when it may go through, else the reason.
std::string dealRulesRefusal(std::int32_t userTeam, std::int32_t partnerTeam, bool partnerHuman,
                             const std::vector<std::int32_t>& given, const std::vector<std::int32_t>& received);

// Records the trade (each player to the other club) in one transaction.
void recordTrade(std::int32_t userTeam, const std::vector<std::int32_t>& given, std::int32_t partnerTeam,
                 const std::vector<std::int32_t>& received);

}  // namespace corvane::ui::trades
