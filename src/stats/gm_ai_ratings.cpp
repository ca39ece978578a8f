#include "stats/gm_ai_ratings.h"

#include <cmath>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"

namespace corvane::stats {
namespace {

using corvane::sim::Fixed4;

constexpr std::int32_t kFullSeason = 162;
constexpr const char* kLookupIndex = "PrimaryKey";

struct AgeStep {
    std::int32_t bonus;
    std::int64_t factorRaw;  // ten-thousandths
};

AgeStep ageStep(std::int32_t age) {
    // The bonus falls unevenly past 28; the factor only from 32 on.
    static constexpr std::int32_t kBonusByAge[] = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 40, 35, 25};
    constexpr std::int32_t kFirstAge = 18;
    if (age <= kFirstAge) return {kBonusByAge[0], 15000};
    if (age <= 31) return {kBonusByAge[age - kFirstAge], 15000};
    if (age == 32) return {10, 14000};
    return {5, 12500};
}

corvane::core::CAssocCache& cache() {
    auto& g = corvane::core::session();
    if (!g.assocCache) corvane::core::createAssocCache();
    return *g.assocCache;
}

// 1000 x the average, unrounded, as the real the table's key is compared to.
double thousandths(Fixed4 average) { return static_cast<double>(average.raw()) / 10.0; }

// The table is keyed by whole thousandths: every average finds the row of
// the whole thousandth at or above it (>=) or at or below it (<=), and that
// thousandth keys the cache. Rounded, two averages of one key could find
// different rows, and the first met would answer for both.
std::int32_t cachedLookup(dao::Recordset& lookup, Fixed4 average, const char* prefix, const char* comparison,
                          const char* column) {
    const double at = comparison[0] == '>' ? std::ceil(thousandths(average)) : std::floor(thousandths(average));
    const std::string key = prefix + std::to_string(static_cast<std::int64_t>(at));
    auto& c = cache();
    if (c.exists(key)) return c.getValue(key).toLong();
    lookup.setIndex(kLookupIndex);
    lookup.Seek(comparison, corvane::Variant(thousandths(average)));
    const std::int32_t rating = lookup.get(column).toLong();
    c.addValue(key, rating);
    return rating;
}

}  // namespace

corvane::Variant ratingAgeFactor(std::int32_t age, std::int32_t rating) {
    const AgeStep s = ageStep(age);
    const Fixed4 product = Fixed4::fromRaw(static_cast<std::int64_t>(rating) * Fixed4::kScale) * Fixed4::fromRaw(s.factorRaw);
    const double sum = product.toReal() + s.bonus;
    return static_cast<std::int32_t>(corvane::roundHalfEvenInt(sum / 2.0));
}

std::int32_t getSTUFFAccumCalc(dao::Recordset& lookup, Fixed4 average) {
    return cachedLookup(lookup, average, kStuffCachePrefix, "<=", "st");
}

std::int32_t getCONTACTAccumCalc(dao::Recordset& lookup, Fixed4 average) {
    return cachedLookup(lookup, average, kContactCachePrefix, ">=", "ch");
}

corvane::Variant getPOWERAccumCalc(dao::Recordset& lookup, std::int32_t gamesPlayed, std::int32_t seasonGames,
                                   std::int32_t homeRuns) {
    if (homeRuns <= 0) return 0;
    if (gamesPlayed == 0) throw corvane::Error(corvane::err::kDivisionByZero, "Division by zero");
    const Fixed4 rate = Fixed4::fromReal(static_cast<double>(homeRuns) / gamesPlayed);
    const Fixed4 toCome = Fixed4::fromRaw(static_cast<std::int64_t>(seasonGames - gamesPlayed) * Fixed4::kScale) * rate;
    // Adding a half before rounding to even lifts any fraction to the next
    // whole number, and a whole odd number by one.
    const std::int64_t projected =
        homeRuns + corvane::roundHalfEvenInt((toCome + Fixed4::fromRaw(Fixed4::kScale / 2)).toReal());
    std::int64_t figure = 2 * projected;
    if (seasonGames < kFullSeason) {
        if (seasonGames <= 0) throw corvane::Error(corvane::err::kDivisionByZero, "Division by zero");
        const Fixed4 scale = Fixed4::fromReal(static_cast<double>(kFullSeason) / seasonGames);
        figure = corvane::roundHalfEvenInt((Fixed4::fromRaw(figure * Fixed4::kScale) * scale).toReal());
    }
    lookup.setIndex(kLookupIndex);
    lookup.Seek(">=", corvane::Variant(static_cast<long long>(figure)));
    return lookup.get("Rat");
}

}  // namespace corvane::stats
