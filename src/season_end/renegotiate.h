// The computer teams' contract extensions at the season rollover: each
// front office offers new terms to its valuable players with short
// contracts, the most valuable first, and records accepted and declined
// offers in the ledger.
#pragma once

#include <cstdint>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::season {

// The weights of the extension chance for a player of this age.
struct ExtensionWeights {
    double salaryRank = 0;  // of (150 - SalaryPercentRank)
    double potential = 0;   // of FuturePotential
    double tradeValue = 0;  // of CurrentTradeValue
};
ExtensionWeights extensionWeights(std::int32_t age);

// The roll for a player past his decline age (75 to 100 past his cliff age);
// 0 up to his decline age.
std::int32_t declineRoll(std::int32_t age, std::int32_t cliffAge, std::int32_t declineAge);

// The points taken off the chance: the decline roll, the years still to run,
// and the years past decline of a player whose contract still runs.
std::int32_t extensionPenalty(std::int32_t age, std::int32_t cliffAge, std::int32_t declineAge,
                              std::int32_t yearsRemaining);

// The percent chance that the team makes an offer (may be below 0 or above 100).
std::int32_t extensionChance(std::int32_t age, std::int32_t salaryPercentRank, std::int32_t futurePotential,
                             std::int32_t tradeValue, std::int32_t penalty);

class CReNegotiate {
public:
    // The whole pass over the teams; the closed season is the latest one in
    // PlayerAccum, so the season number is not needed.
    void considerExtensions(std::int32_t seasonNumber, corvane::core::IProgessInfo* progress);
};

}  // namespace corvane::season
