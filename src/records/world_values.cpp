/*
 * Reads settings from the shared world-info object on each call and keeps no copies, so a changed
 * value shows at once.
 */
#include "records/world_values.h"

#include "core/world_info.h"

namespace corvane::records::world {

namespace {

// The organisation roster size of an association without a World row.
constexpr std::int32_t kDefaultRosterSize = 50;

corvane::Variant value(int index) { return core::worldInfo().WorldInfoData(index); }

}  // namespace

std::int32_t currentYear() { return value(corvane::core::winCurrentYear).toLong(); }

std::int32_t state() { return value(corvane::core::winState).toLong(); }

std::int32_t numTeams() { return value(corvane::core::winNumTeamsInLeague).toLong(); }

bool multiPlayer() { return value(corvane::core::winMultiPlayer).toBool(); }

std::int32_t rosterSize() {
    // Tested before the conversion, so that a missing size becomes 50; the other readers convert
    // directly.
    const corvane::Variant v = value(corvane::core::winRosterSize);
    return v.isEmpty() ? kDefaultRosterSize : v.toLong();
}

}  // namespace corvane::records::world
