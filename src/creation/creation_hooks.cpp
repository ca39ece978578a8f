/*
 * Connects the season and pool code to league creation by filling the callback slots of their
 * service objects with lambdas that capture nothing. Division sizes, the playoff format and random
 * regions are forwarded to modGlobals, while a player's face picture is worked out through
 * records::CPicAssign.
 */
#include "creation/creation_services.h"
#include "creation/league_structure.h"
#include "creation/pool_services.h"
#include "creation/regions.h"
#include "records/pic_assign.h"
#include "season/daily/daily_services.h"
#include "season/daily/schedule.h"

namespace corvane::creation {

void installCreationHooks() {
    season::scheduleHooks().teamsInDivision = [](std::int32_t configuration, std::int32_t league,
                                                 std::int32_t division) {
        return modGlobals::getTeamsInDivision(configuration, league, division);
    };
    auto playoffFormat = [](std::int32_t configuration) { return modGlobals::getPlayoffFormat(configuration); };
    season::dailyCycleServices().getPlayoffFormat = playoffFormat;
    poolServices().randomRegionID = [] { return modGlobals::getRandomRegionID(); };
    // The cache is opened for each player: it may be rebuilt between two.
    poolServices().facePicture = [](const std::string& first, const std::string& last, std::int32_t year,
                                    bool fictional, bool forceReal) {
        // Without a photo cache the answer is an empty string, and no CPicAssign is built or
        // initialised.
        if (!records::CPicAssign::photoCacheExists()) return std::string();
        records::CPicAssign pictures;
        pictures.init(year);
        return pictures.autoAssignPlayerFacePic(first, last, year, 0, fictional, forceReal);
    };
}

}  // namespace corvane::creation
