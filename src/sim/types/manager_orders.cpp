#include "sim/types/manager_orders.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/base/text.h"

#include "sim/types/game_types.h"

namespace corvane::sim {

void tyManagerOrders::clearAfterPlateAppearance() {
    Steal2nd = Steal3rd = StealHome = SacBunt = BuntForHit = false;
    HitAndRun = IntentionalWalk = PitchOut = PitchOutOnPitch = false;
    HitAndRunKind = 0;
    InfieldDepth = OutfieldDepth = 1;
}

void tyManagerOrders::blank() { *this = tyManagerOrders{}; }

}  // namespace corvane::sim

namespace modSim {

bool isShallowLocation(const std::string& location) { return corvane::upperAscii(location).find('S') != std::string::npos; }

bool isDeepFlyLocation(const std::string& code) {
    static const char* const kDeep[] = {"F_78D", "F_78XD", "F_78XDW", "F_7D",  "F_7LD",
                                        "F_7LDF", "F_89D", "F_89XD", "F_89XDW", "F_8D",
                                        "F_8XD", "F_8XDW", "F_9D",  "F_9LD", "F_9LDF"};
    const std::string u = corvane::upperAscii(code);
    return std::any_of(std::begin(kDeep), std::end(kDeep), [&](const char* d) { return u == d; });
}

}  // namespace modSim
