/*
 * Connects the season-end code to the layers that call it through hooks. installSeasonEndHooks
 * fills function slots in the daily cycle, the season-end services and the core lifecycle, and
 * must run before those layers rely on them. Calling it again overwrites these slots, including
 * any replacement set since.
 */
#include "season_end/season_end_services.h"

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/progress_info.h"
#include "core/questions.h"
#include "core/world_info.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "season_end/end_of_season.h"
#include "season_end/honours.h"
#include "season_end/playoff_helper.h"
#include "season_end/renegotiate.h"

namespace corvane::season {

using namespace corvane::season::detail;

SeasonEndServices& seasonEndServices() {
    return corvane::core::perContext<SeasonEndServices>();
}

void installSeasonEndHooks() {
    auto& daily = dailyCycleServices();
    // Each call builds a new CPlayoffHelper, so no member state carries over from one hook call to
    // the next.
    daily.isSeriesDecided = [](std::int32_t game) { return CPlayoffHelper().isSeriesDecided(game); };
    daily.playoffGameCompleted = [](std::int32_t game, bool all) { CPlayoffHelper().playoffGameCompleted(game, all); };
    daily.getNextPlayoffGameID = [] { return CPlayoffHelper().getNextPlayoffGameID(); };
    daily.announceChampions = [] { announceSeasonChampions(); };
    seasonEndServices().considerExtensions = [](std::int32_t season, corvane::core::IProgessInfo* progress) {
        CReNegotiate().considerExtensions(season, progress);
    };
    auto& core = core::lifecycleHooks();
    core.isPostseasonComplete = [] { return CPlayoffHelper().isPostseasonComplete(); };
    core.endOfSeasonCheck = [] { return CPlayoffHelper().endOfSeasonCheck(); };
    core.resumeSeasonRollover = [](corvane::core::Answerer& owner) {
        // False tells the caller there was nothing to resume. True means a broken-off rollover was
        // found and taken up again; it does not pass on completeSeason's own result.
        if (!CEndOfSeason::rolloverPending()) return false;
        owner.tellFirst(
            "This association appears to have been closed down improperly during off season processing.  Corvane "
            "will attempt to recover it.");
        completeSeason(nullptr, owner, true);
        return true;
    };
}

}  // namespace corvane::season
