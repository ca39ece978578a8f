/*
 * Passes the chosen layout to the engine through the ExpansionParams table; enterExpansionDraft
 * opens no transaction of its own, so it can run as the caller's step.
 */
#include "maintenance/expansion/expansion_apply.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/world_info.h"
#include "maintenance/expansion/expansion.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance {

void applyExpansion(std::int32_t config, std::int32_t teamsInConfig, const std::vector<ExpansionPlace>& places,
                    const std::function<void()>& inSameWrite) {
    auto& db = core::assocDatabase();
    dao::Transaction expansion(db);
    // The inserts below only add, so places from an earlier layout would mix with these.
    db.Execute("DELETE FROM ExpansionParams");
    for (const auto& p : places) {
        db.Execute("INSERT INTO ExpansionParams (Sequence, TeamID, DivisionID, LeagueID) VALUES (?, ?, ?, ?)",
                   {p.sequence, p.teamID, p.divisionID, p.leagueID});
    }
    CExpansion().init(config, teamsInConfig, true);
    // An empty function is skipped; one that throws never reaches the commit.
    if (inSameWrite) inSameWrite();
    expansion.commit();
}

void enterExpansionDraft() {
    auto& world = core::worldInfo();
    // A single row here makes both history rebuilds return early, leaving the stored history as it
    // is.
    core::session().assocDb->Execute("INSERT INTO ExpansionYears (ExpansionYear) VALUES (?)",
                                     {world.getLong(core::winCurrentYear)});
    world.setAssociationState(3, nullptr);
}

}  // namespace corvane::maintenance
