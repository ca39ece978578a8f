#include "creation/creation_services.h"
#include "creation/league_structure.h"
#include "creation/pool_services.h"
#include "creation/regions.h"
#include "season/daily/daily_services.h"
#include "season/daily/schedule.h"
#include "stats/stats_accumulator.h"

namespace corvane::creation {

void installCreationHooks() {
    season::scheduleHooks().teamsInDivision = [](std::int32_t configuration, std::int32_t league,
                                                 std::int32_t division) {
        return modGlobals::getTeamsInDivision(configuration, league, division);
    };
    auto playoffFormat = [](std::int32_t configuration) { return modGlobals::getPlayoffFormat(configuration); };
    season::dailyCycleServices().getPlayoffFormat = playoffFormat;
    stats::statsHooks().getPlayoffFormat = playoffFormat;
    poolServices().randomRegionID = [] { return modGlobals::getRandomRegionID(); };
}

}  // namespace corvane::creation
