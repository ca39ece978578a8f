// The terms on which a player signs: the contract's length from his age
// against his decline and cliff ages, and his own demand for that length.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane::money {

class CContractOffer {
public:
    // Only the player enters the offer; age, scout and the extension flag
    // are the callers' and change nothing. Nothing while finances are off.
    void computeOffer(std::int32_t playerID, std::int32_t age, std::int32_t scoutID, bool isExtension);
    // With finances off every offer is one year at 0, whatever was computed.
    std::int32_t Years() const;
    std::int32_t Salary() const;

private:
    std::int32_t years_ = 0;
    std::int32_t salary_ = 0;
};

// The weighted lottery of contract lengths for a player d seasons before his
// decline age (negative once past it), as (years, weight) pairs.
struct LengthWeight {
    std::int32_t years;
    std::int32_t weight;
};
std::vector<LengthWeight> contractLengthWeights(std::int32_t seasonsToDecline, std::int32_t maxYears);

}  // namespace corvane::money
