// Login state: the user's team and the commissioner's mode.
#pragma once

#include <cstdint>

namespace corvane::core {

// The user's team; 0 for the commissioner and in unattended play.
std::int32_t getHumanTeamID();
void setHumanTeamID(std::int32_t teamID);
bool isCommissionerMode();
// On, the user has no team and the commissioner's scout.
void setCommissionerMode(bool on);

}  // namespace corvane::core
