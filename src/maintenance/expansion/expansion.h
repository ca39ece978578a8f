// A running association grows: the new league structure, the new clubs with
// their regions, scouts and parks, the leagues and divisions rebuilt, every
// club placed from ExpansionParams, and the new structure's schedule. The
// expansion draft that stocks the new clubs comes after it.
#pragma once

#include <cstdint>
#include <string>

#include "core/app_context.h"

namespace corvane::maintenance {

class CExpansion {
public:
    // Applies the expansion laid out in ExpansionParams and the program-wide
    // expansion-team choices. The caller holds the write: everything here is
    // one change with the caller's own.
    void init(std::int32_t lConfig, std::int32_t lNumTeamsInNewConfig, bool bUseExpansionParamsTable);

    // The money a new club in the region gets when clubs do not all get the same.
    static double regionFranchisePoints(std::int32_t regionID);
    // A random region whose market is close to the average of those in use.
    static std::int32_t pickRegionByMultiplier();
    static std::string randomTeamNickname();

private:
    void createExpansionTeams(std::int32_t count);
    void realignLeagues();
    std::int32_t config_ = 0;
};

// Entry i (from 1) of the program-wide expansion-team choices; the list
// grows to hold it.
corvane::core::ExpansionTeamChoice& expansionChoice(std::int32_t i);

// The region of its own that expansion team i (from 1) brings when its
// choice's region is the custom one: its name and its money.
struct CustomRegion {
    std::string name;
    double finances = 0;
};
CustomRegion& customRegion(std::int32_t i);
// Forgets every custom region, as the options dialog does when it loads.
void clearCustomRegions();

}  // namespace corvane::maintenance
