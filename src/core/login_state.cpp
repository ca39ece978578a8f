#include "core/login_state.h"

#include "core/globals.h"

namespace modGlobals {

std::int32_t getHumanTeamID() {
    const auto& G = g();
    return (G.commissionerMode || G.unattendedAutoPlay) ? 0 : G.humanTeamID;
}

void setHumanTeamID(std::int32_t teamID) { g().humanTeamID = teamID; }

bool isCommissionerMode() { return g().commissionerMode; }

void setCommissionerMode(bool on) {
    auto& G = g();
    if (on) {
        G.humanTeamID = 0;
        G.userScoutID = 1;
    }
    G.commissionerMode = on;
}

}  // namespace modGlobals
