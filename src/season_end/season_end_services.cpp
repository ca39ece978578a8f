#include "season_end/season_end_services.h"

#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "season/league_calendar.h"
#include "season_end/end_of_season.h"
#include "season_end/honours.h"
#include "season_end/playoff_helper.h"
#include "season_end/renegotiate.h"

namespace corvane::season {

using namespace corvane::season::detail;

SeasonEndServices& seasonEndServices() {
    static SeasonEndServices services;
    return services;
}

void retirePlayerThroughLedger(std::int32_t playerID) {
    auto& s = seasonEndServices();
    if (s.retirePlayer) {
        s.retirePlayer(playerID);
        return;
    }
    const auto team = modGlobals::getTeamIDOfPlayer(playerID);
    const auto today = modGlobals::getCurrentDate(true);
    execute(
        "INSERT INTO Transactions (PlayerID, SourceTeamID, TransactionType, YearNumber, VariableDate) VALUES "
        "(?, ?, 2, ?, ?)",
        {playerID, team, today.year, today.toIso()});
    execute("UPDATE Player SET Retired = True WHERE PlayerID = ?", {playerID});
    if (team != 0) {
        execute("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
        execute("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
        execute("DELETE FROM TeamPlayer WHERE PlayerID = ?", {playerID});
        execute(
            "UPDATE Player SET Available = True, PlayLevel = 0, ContractSalary = 0, ContractYears = 0, "
            "ContractYearsRemaining = 0 WHERE PlayerID = ?",
            {playerID});
    }
    execute("DELETE FROM ScoutEvals WHERE PlayerID = ?", {playerID});
    execute("DELETE FROM SplitControlStats WHERE PlayerID = ?", {playerID});
}

void installSeasonEndHooks() {
    auto& daily = dailyCycleServices();
    daily.isSeriesDecided = [](std::int32_t game) { return CPlayoffHelper().isSeriesDecided(game); };
    daily.playoffGameCompleted = [](std::int32_t game, bool all) { CPlayoffHelper().playoffGameCompleted(game, all); };
    daily.getNextPlayoffGameID = [] { return CPlayoffHelper().getNextPlayoffGameID(); };
    daily.announceChampions = [] { announceSeasonChampions(); };
    daily.selectAllStars = [] { CAllStarProcessing().init(); };
    daily.processPendingRetirements = [] { CRetirementProcessor().processPendingRetirements(); };
    seasonEndServices().considerExtensions = [](std::int32_t season, corvane::core::IProgessInfo* progress) {
        CReNegotiate().considerExtensions(season, progress);
    };
    auto& core = modGlobals::lifecycleHooks();
    core.isPostseasonComplete = [] { return CPlayoffHelper().isPostseasonComplete(); };
    core.endOfSeasonCheck = [] { return CPlayoffHelper().endOfSeasonCheck(); };
    core.resumeSeasonRollover = [](corvane::core::Answerer& owner) {
        if (!CEndOfSeason::rolloverPending()) return false;
        owner.tellFirst(
            "This association appears to have been closed down improperly during off season processing.  Corvane "
            "will attempt to recover it.");
        completeSeason(nullptr, owner, true);
        return true;
    };
}

}  // namespace corvane::season
