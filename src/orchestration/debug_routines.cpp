/*
 * Runs association-wide maintenance, each routine inside one transaction that is committed only
 * after its last step, so an exception on the way undoes the whole run. The work itself is done by
 * lifecycle hooks or the player ager.
 */
#include "orchestration/debug_routines.h"

#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "platform/dao/dao.h"
#include "players/player_ager.h"

namespace corvane::orchestration {

void balanceAllRosters() {
    const auto& maintain = core::lifecycleHooks().maintainTeamRoster;
    if (!maintain) return;
    std::vector<std::int32_t> teams;
    auto rs = core::openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, 0);
    // The IDs are copied and the recordset closed before the transaction starts, so no open read
    // of Team overlaps the hook's writes.
    for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->get("TeamID").toLongOrZero());
    rs->Close();
    dao::Transaction change(*core::session().assocDb);
    for (const std::int32_t team : teams) maintain(team, 0, true);
    change.commit();
}

void rateAndScoutAllPlayers() {
    auto& hooks = core::lifecycleHooks();
    dao::Transaction change(*core::session().assocDb);
    // Each hook is optional and skipped when not set; evaluation comes last so that it sees the
    // new ratings and scouting.
    if (hooks.ratePlayers) hooks.ratePlayers(nullptr, 0);
    if (hooks.runScoutEvaluations) hooks.runScoutEvaluations(nullptr);
    if (hooks.evaluateAllTeams) hooks.evaluateAllTeams(false);
    change.commit();
}

void agePlayers(std::int32_t passes, const std::function<void(std::int32_t pass)>& beforePass) {
    players::CPlayerAger ager;
    dao::Transaction change(*core::session().assocDb);
    // Three passes run as 0, 1 and 2, each ageing by one year; zero passes change nothing.
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        if (beforePass) beforePass(pass);
        ager.ageAllPlayers(1, false, 0);
    }
    change.commit();
}

}  // namespace corvane::orchestration
