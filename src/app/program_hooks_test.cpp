// The program's wiring: after installProgramHooks every hook that a built
// subsystem serves for another is set.
#include "app/program_hooks.h"

#include <gtest/gtest.h>

#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "league/pool_services.h"
#include "roster/roster_services.h"
#include "season/daily_services.h"
#include "season/schedule.h"
#include "season_end/season_end_services.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_injuries.h"
#include "sim/results/milestones.h"
#include "sim/teamstate/team_game_state.h"

namespace {

TEST(ProgramHooks, EveryBuiltSubsystemIsWired) {
    corvane::app::installProgramHooks();
    struct Case {
        const char* hook;
        bool set;
    };
    const Case cases[] = {
        {"league structure for the schedule", static_cast<bool>(corvane::season::scheduleHooks().teamsInDivision)},
        {"playoff format for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().getPlayoffFormat)},
        {"pool rating for the season start", static_cast<bool>(modGlobals::lifecycleHooks().ratePlayers)},
        {"scout evaluations for the season start",
         static_cast<bool>(modGlobals::lifecycleHooks().runScoutEvaluations)},
        {"region draw for player generation", static_cast<bool>(corvane::league::poolServices().randomRegionID)},
        {"milestones of a game", static_cast<bool>(corvane::sim::milestoneServices().recordMilestone)},
        {"off-day rest for the auto-player", static_cast<bool>(corvane::sim::autoPlayServices().applyOffDayRest)},
        {"post-season results for the auto-player",
         static_cast<bool>(corvane::sim::autoPlayServices().processPlayoffGameResult)},
        {"season archive for the auto-player",
         static_cast<bool>(corvane::sim::autoPlayServices().archiveSeasonPlays)},
        {"lineup rebuild for the team state", static_cast<bool>(corvane::sim::teamStateServices().rebuildTeamLineups)},
        {"lineup check for the team state", static_cast<bool>(corvane::sim::teamStateServices().areLineupsComplete)},
        {"roster check for the team state", static_cast<bool>(corvane::sim::teamStateServices().areTeamLineupsValid)},
        {"lineup rebuild for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().rebuildTeamLineups)},
        {"manager's shuffle for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().rollManagerAutoShuffle)},
        {"one-for-one trade for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().tradePlayersOneForOne)},
        {"status text for long operations", static_cast<bool>(modGlobals::lifecycleHooks().setStatusText)},
        {"roster assigner for the rosters", static_cast<bool>(corvane::roster::rosterServices().assignRoster)},
        {"roster assigner for the daily cycle", static_cast<bool>(corvane::season::dailyCycleServices().assignRoster)},
        {"talent evaluation for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().evaluateTeamTalent)},
        {"player cutter for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().releaseSurplusPlayers)},
        {"full evaluation for the season start", static_cast<bool>(modGlobals::lifecycleHooks().evaluateAllTeams)},
        {"trade values for the schema upgrade",
         static_cast<bool>(modGlobals::lifecycleHooks().rebuildScoutTradeValues)},
        {"ledger level moves for the rosters", static_cast<bool>(corvane::roster::rosterServices().changePlayLevel)},
        {"ledger call-ups for the rosters", static_cast<bool>(corvane::roster::rosterServices().promoteToMajors)},
        {"ledger trades for the rosters", static_cast<bool>(corvane::roster::rosterServices().tradePlayer)},
        {"ledger releases for the rosters", static_cast<bool>(corvane::roster::rosterServices().releasePlayer)},
        {"free money for the rosters", static_cast<bool>(corvane::roster::rosterServices().freeMoney)},
        {"cheapest free agent for the rosters",
         static_cast<bool>(corvane::roster::rosterServices().cheapestFreeAgentSalary)},
        {"real clubs next season for the player cutter",
         static_cast<bool>(corvane::roster::rosterServices().isWithRealTeamNextYear)},
        {"contract offer for the daily cycle", static_cast<bool>(corvane::season::dailyCycleServices().computeOffer)},
        {"signing for the daily cycle", static_cast<bool>(corvane::season::dailyCycleServices().signPlayer)},
        {"disabled list for the daily cycle",
         static_cast<bool>(corvane::season::dailyCycleServices().placeOnDisabledList)},
        {"activation for the season state", static_cast<bool>(modGlobals::lifecycleHooks().activateFromDisabledList)},
        {"injury rows for the injury pass", static_cast<bool>(corvane::sim::gameInjuryServices().recordInjury)},
        {"the ledger as a global object", static_cast<bool>(corvane::core::startupHooks().transactions)},
        {"ledger retirements for the season end", static_cast<bool>(corvane::season::seasonEndServices().retirePlayer)},
        {"expired contracts for the season end",
         static_cast<bool>(corvane::season::seasonEndServices().recordContractExpired)},
        {"contract extensions for the season end",
         static_cast<bool>(corvane::season::seasonEndServices().considerExtensions)},
        {"budget inflation for the season end",
         static_cast<bool>(corvane::season::seasonEndServices().adjustFinancesForInflation)},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.set) << c.hook;
}

}  // namespace
