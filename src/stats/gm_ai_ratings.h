// Rating-like values on the 1-100 scale from a player's age or his season
// statistics, for the computer's valuation of players.
#pragma once

#include <cstdint>

#include "platform/base/variant.h"
#include "sim/model/fixed_point.h"

namespace dao {
class Recordset;
}

namespace corvane::stats {

// Cache key prefixes of the two cached look-ups.
inline constexpr const char* kStuffCachePrefix = "getSTUFFAccumCalc_";
inline constexpr const char* kContactCachePrefix = "getCONTACTAccumCalc_";

// A rating blended with the player's age into a youth value.
corvane::Variant ratingAgeFactor(std::int32_t age, std::int32_t rating);

// The in-season stuff rating for an opponents' batting average, off a table
// cursor on CH_RatingsLookup; cached per association.
std::int32_t getSTUFFAccumCalc(dao::Recordset& lookup, corvane::sim::Fixed4 average);
// The in-season contact rating for a batting average (CH_RatingsLookup).
std::int32_t getCONTACTAccumCalc(dao::Recordset& lookup, corvane::sim::Fixed4 average);
// The in-season power rating from home runs projected over the season
// (PH_RatingsLookup); 0 without a home run.
corvane::Variant getPOWERAccumCalc(dao::Recordset& lookup, std::int32_t gamesPlayed, std::int32_t seasonGames,
                                   std::int32_t homeRuns);

}  // namespace corvane::stats
