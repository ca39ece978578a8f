/*
 * Fills the service hooks of the schedule, the daily cycle and player generation with lambdas that
 * answer from the league code. The hooks must be installed before those layers ask. Team counts,
 * playoff format and region draw are passed straight on; the face picture hook alone keeps state
 * between its calls, an open photo cache with the path and time stamp it was opened under.
 */
#include "league/league_hooks.h"

#include <filesystem>
#include <memory>
#include <string>

#include "core/photo_cache.h"
#include "league/league_structure.h"
#include "league/pool_services.h"
#include "league/regions.h"
#include "records/pic_assign.h"
#include "season/daily_services.h"
#include "season/schedule.h"

namespace corvane::league {

void installLeagueHooks() {
    season::scheduleHooks().teamsInDivision = [](std::int32_t configuration, std::int32_t league,
                                                 std::int32_t division) {
        return getTeamsInDivision(configuration, league, division);
    };
    auto playoffFormat = [](std::int32_t configuration) { return league::getPlayoffFormat(configuration); };
    season::dailyCycleServices().getPlayoffFormat = playoffFormat;
    poolServices().randomRegionID = [] { return league::getRandomRegionID(); };
    // One open cache for a run of players, opened again when its file is
    // another or has changed (a rebuilt cache is never read stale).
    struct KeptCache {
        std::unique_ptr<records::CPicAssign> pictures;
        std::string path;
        std::filesystem::file_time_type stamp;
    };
    // The state sits behind a shared_ptr because KeptCache owns a unique_ptr and cannot be copied;
    // copies of the lambda then share one open cache.
    poolServices().facePicture = [kept = std::make_shared<KeptCache>()](const std::string& first,
                                                                         const std::string& last, std::int32_t year,
                                                                         bool fictional, bool forceReal) {
        if (!records::CPicAssign::photoCacheExists()) {
            kept->pictures.reset();
            return std::string();
        }
        const std::string path = core::photoCachePath();
        std::error_code ec;
        // Read before the file is opened, so a rewrite in between leaves the older stamp here and
        // the next call opens the cache again. With the error_code, a failed read gives the
        // minimum time instead of throwing.
        const auto stamp = std::filesystem::last_write_time(path, ec);
        if (!kept->pictures || path != kept->path || stamp != kept->stamp) {
            kept->pictures = std::make_unique<records::CPicAssign>();
            kept->pictures->init(year);
            kept->path = path;
            kept->stamp = stamp;
        }
        return kept->pictures->autoAssignPlayerFacePic(first, last, year, 0, fictional, forceReal);
    };
}

}  // namespace corvane::league
