/*
 * Resets the manager's orders and classifies location codes without regard to letter case, with
 * isDeepFlyLocation checking a prefix and leaving the rest to isDeepFlyPlace.
 */
#include "sim/types/manager_orders.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/base/text.h"

#include "sim/types/game_types.h"

namespace corvane::sim {

void tyManagerOrders::clearAfterPlateAppearance() {
    Steal2nd = Steal3rd = StealHome = SacBunt = BuntForHit = false;
    HitAndRun = IntentionalWalk = PitchOut = PitchOutOnPitch = false;
    HitAndRunKind = 0;
    InfieldDepth = OutfieldDepth = 1;
}

// Assigning a fresh record also resets BuntNotDown and PitchAround, which
// clearAfterPlateAppearance leaves as they were.
void tyManagerOrders::blank() { *this = tyManagerOrders{}; }

}  // namespace corvane::sim

namespace corvane::sim {

// Letter case is ignored; a few letters, looked at in place: every fly asks.
bool isShallowLocation(std::string_view location) {
    return std::any_of(location.begin(), location.end(), [](char c) { return corvane::upperAsciiChar(c) == 'S'; });
}

bool isDeepFlyPlace(std::string_view place) {
    static constexpr std::string_view kDeep[] = {"78D", "78XD", "78XDW", "7D",  "7LD", "7LDF", "89D", "89XD",
                                                 "89XDW", "8D", "8XD",  "8XDW",  "9D",  "9LD", "9LDF"};
    // The whole place must match an entry, so "7ld" passes but "78" does not.
    return std::any_of(std::begin(kDeep), std::end(kDeep),
                       [&](std::string_view d) { return corvane::equalsNoCase(place, d); });
}

bool isDeepFlyLocation(std::string_view code) {
    // The length test comes first to keep both indexes in range: "F_8XD" looks up "8XD" and
    // passes, "F_" alone fails.
    return code.size() > 2 && corvane::upperAsciiChar(code[0]) == 'F' && code[1] == '_' &&
           isDeepFlyPlace(code.substr(2));
}

}  // namespace corvane::sim
