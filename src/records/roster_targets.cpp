#include "records/roster_targets.h"

#include <cstdint>

#include "platform/base/rounding.h"
#include "records/world_values.h"

namespace {

// Position players of a 25-man roster by era, and the share of an
// organisation roster they are scaled to.
constexpr std::int32_t kPositionPlayersTo1910 = 18;
constexpr std::int32_t kPositionPlayersTo1920 = 17;
constexpr std::int32_t kPositionPlayersTo1940 = 16;
constexpr std::int32_t kPositionPlayersFrom1941 = 15;
constexpr double kEraDivisor = 14.0;
constexpr double kRosterShare = 0.58;
// A currency value keeps four decimals.
constexpr double kCurrencyScale = 10000.0;

std::int32_t eraPositionPlayers(std::int32_t year) {
    if (year <= 1910) return kPositionPlayersTo1910;
    if (year <= 1920) return kPositionPlayersTo1920;
    if (year <= 1940) return kPositionPlayersTo1940;
    return kPositionPlayersFrom1941;
}

// Conversion to currency rounds halves to even.
double toCurrency(double x) { return corvane::roundHalfEven(x * kCurrencyScale) / kCurrencyScale; }

}  // namespace

namespace modGlobals {

double getTargetPositionPlayers() {
    namespace world = corvane::records::world;
    const double perPlayer = toCurrency(eraPositionPlayers(world::currentYear()) / kEraDivisor);
    const double players = corvane::roundHalfEven(world::rosterSize() * kRosterShare);
    return toCurrency(perPlayer * players);
}

double getMaxPitchersDrafted() {
    return toCurrency(corvane::records::world::rosterSize() - getTargetPositionPlayers());
}

}  // namespace modGlobals
