// The expansion the user chose, applied: the new clubs' places in the new
// layout, the expansion itself, and the move to the expansion draft.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace corvane::maintenance {

// A new club's place: its order in its division, the club, the division and the league.
struct ExpansionPlace {
    std::int32_t sequence, teamID, divisionID, leagueID;
};

// One write: the layout's places, the expansion to configuration `config`
// and the caller's own steps, so that a stop anywhere leaves the association
// as it was.
void applyExpansion(std::int32_t config, std::int32_t teamsInConfig, const std::vector<ExpansionPlace>& places,
                    const std::function<void()>& inSameWrite);

// In the expansion's write: the year noted as an expansion year and the
// association moved to the expansion draft, told to nobody yet.
void enterExpansionDraft();

}  // namespace corvane::maintenance
