/*
 * Assigns the roster functions to the service tables of the team state, the daily cycle and the
 * lifecycle hooks, which then reach them through function slots. The assignments only overwrite,
 * so calling it again puts the same functions back.
 */
#include "roster/roster_hooks.h"

#include "core/lifecycle_hooks.h"
#include "roster/lineup_check.h"
#include "roster/lineup_rebuild.h"
#include "roster/player_actions.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/status_text.h"
#include "season/daily_services.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::roster {

void installRosterHooks() {
    auto& team = corvane::sim::teamStateServices();
    team.areTeamLineupsValid = keptTeamLineupsValid;
    team.areLineupsComplete = keptLineupsComplete;
    team.rebuildTeamLineups = roster::rebuildTeamLineups;

    auto& daily = corvane::season::dailyCycleServices();
    daily.rebuildTeamLineups = roster::rebuildTeamLineups;

    core::lifecycleHooks().setStatusText = roster::setStatusText;
}

}  // namespace corvane::roster
