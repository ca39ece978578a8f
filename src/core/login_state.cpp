/*
 * Answers for the user's team from the session and the simulation flags; unattended play only
 * masks the stored id, while switching the commissioner's mode on overwrites it.
 */
#include "core/login_state.h"

#include "core/app_context.h"

namespace corvane::core {

std::int32_t getHumanTeamID() {
    return (corvane::core::session().commissionerMode || corvane::core::simulation().unattendedAutoPlay)
               ? 0
               : corvane::core::session().humanTeamID;
}

void setHumanTeamID(std::int32_t teamID) { corvane::core::session().humanTeamID = teamID; }

bool isCommissionerMode() { return corvane::core::session().commissionerMode; }

void setCommissionerMode(bool on) {
    auto& G = corvane::core::session();
    if (on) {
        G.humanTeamID = 0;
        G.userScoutID = 1;
    }
    // Switching off changes this flag alone, so team 0 and scout 1 stay until something else sets
    // them.
    G.commissionerMode = on;
}

}  // namespace corvane::core
