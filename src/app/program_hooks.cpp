#include "app/program_hooks.h"

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "frontoffice/frontoffice_hooks.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/conversion/real_import.h"
#include "league/league_hooks.h"
#include "league/pool_services.h"
#include "maintenance/maintenance_hooks.h"
#include "money/money_hooks.h"
#include "news/kvsn_generator.h"
#include "records/records_hooks.h"
#include "roster/roster_hooks.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "season/schedule.h"
#include "season_end/season_end_services.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/results/game_writers.h"
#include "sim/results/milestones.h"
#include "stats/career_milestones.h"

namespace corvane::app {

void installProgramHooks() {
    corvane::records::installLifecycleHooks();
    corvane::sim::installEngineSettingsHooks();
    corvane::sim::installTableHooks();
    corvane::season::installDailyCycleHooks();
    corvane::season::installAutoPlayHooks();
    season::installScheduleLifecycleHooks();
    corvane::league::installLeagueHooks();
    corvane::sim::installGameResultWriters();
    corvane::league::installPoolHooks();
    corvane::stats::installCareerMilestones();
    corvane::roster::installRosterHooks();
    corvane::money::installMoneyHooks();
    corvane::frontoffice::installFrontOfficeHooks();
    corvane::season::installSeasonEndHooks();
    corvane::news::installNewsHooks();
    corvane::maintenance::installMaintenanceHooks();
    auto& seasonEnd = corvane::season::seasonEndServices();
    // The milestones a game reaches are stored by the global instance.
    corvane::sim::milestoneServices().recordMilestone = [](std::int32_t playerID, corvane::sim::Milestones kind,
                                                           std::int32_t value, std::int32_t gameID) {
        if (const auto& m = stats::mileStones())
            m->recordMilestone(playerID, static_cast<std::int32_t>(kind), value, gameID);
    };
    // Real players and replays read the historical database of the home
    // folder; without it both say so when asked.
    auto historical = [] { return corvane::historical::openHomeHistoricalDatabase(); };
    corvane::league::poolServices().realPlayerImporter =
        std::make_shared<corvane::historical::RealPlayerImporter>(historical);
    corvane::creation::setReplaySeason(std::make_shared<corvane::historical::CLahmanReplay>(
        historical, [] { return core::session().tablesDb; }));
    // The era tables of pitcher use and the ageing of real players read it too.
    corvane::sim::simModel().historicalDatabase = historical;
    seasonEnd.isWithRealTeamNextYear = [historical](std::int32_t playerID, std::int32_t teamID, std::int32_t year) {
        const auto hist = historical();
        return hist && corvane::historical::isWithRealTeamNextYear(*hist, playerID, teamID, year);
    };
    // The player cutter keeps a real player whose real club is his club next season.
    corvane::roster::rosterServices().isWithRealTeamNextYear = seasonEnd.isWithRealTeamNextYear;
    // The engine settings' association steps (era, money) run while an
    // association's World row is loaded.
    core::registerAssociationOpenTest([] {
        const auto& world = core::session().worldInfo;
        return world && world->isLoaded();
    });
}

}  // namespace corvane::app
