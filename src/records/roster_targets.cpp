#include "records/roster_targets.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/rounding.h"
#include "records/world_values.h"

namespace {

// The share of an organisation roster the era's position players are
// scaled to.
constexpr double kEraDivisor = 14.0;
constexpr double kRosterShare = 0.58;
// A currency value keeps four decimals.
constexpr double kCurrencyScale = 10000.0;

// Conversion to currency rounds halves to even.
double toCurrency(double x) { return corvane::roundHalfEven(x * kCurrencyScale) / kCurrencyScale; }

}  // namespace

namespace corvane::records {

std::int32_t eraPositionPlayersOf(std::int32_t year) {
    if (year < 1) return 0;
    if (year <= 1910) return 18;
    if (year <= 1920) return 17;
    if (year <= 1940) return 16;
    return 15;
}

double getTargetPositionPlayers() {
    namespace world = corvane::records::world;
    // The draft's targets count every season before 1911 as the earliest era.
    const double perPlayer = toCurrency(eraPositionPlayersOf(std::max(world::currentYear(), 1)) / kEraDivisor);
    const double players = corvane::roundHalfEven(world::rosterSize() * kRosterShare);
    return toCurrency(perPlayer * players);
}

double getMaxPitchersDrafted() {
    return toCurrency(corvane::records::world::rosterSize() - getTargetPositionPlayers());
}

}  // namespace corvane::records
