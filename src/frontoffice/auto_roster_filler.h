// The computer completes the user's own club: it signs affordable players
// one at a time until the organisation holds the association's roster size,
// then places every player at his level.
#pragma once

#include <cstdint>

#include "core/questions.h"
#include "frontoffice/roster_assigner.h"

namespace corvane::frontoffice {

class CAutoRosterFiller {
public:
    void init(std::int32_t lTeamID) { teamID_ = lTeamID; }
    // True when the roster was filled and assigned; signings made before a
    // stop stay. The owner answers the assignment's question, which comes
    // from where it is asked for (see CRosterAssigner).
    bool autoFillRoster(core::Answerer& owner, AssignedFrom from = AssignedFrom::Elsewhere);

private:
    std::int32_t teamID_ = 0;
};

}  // namespace corvane::frontoffice
