/*
 * Answers questions about leagues and teams from session tables indexed directly by id, without a
 * query for each look-up. Each fill replaces its whole table from the association database, so a
 * later change to those rows stays unseen until the fill runs again. The computer-control
 * overrides are separate flags that are only held in the session here.
 */
#include "core/league_caches.h"

#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"

namespace corvane::core {
namespace {

// Runs the query and stores each row's value under its id.
template <typename T, typename Read>
void fillById(const char* sql, const char* idField, std::vector<T>& table, Read read) {
    auto rs = openAssocRecordset(sql, dao::dbOpenSnapshot, 0);
    // Cleared only once the query has opened, so a query that throws leaves the earlier table in
    // place.
    table.clear();
    while (!rs->IsEOF()) {
        const std::int32_t id = rs->get(idField).toLong();
        if (id >= 0) {
            // Ids may have gaps: with teams 1 and 4 the table gets five places, and places 0, 2
            // and 3 hold the default, the same answer as for an id outside the table.
            if (table.size() <= static_cast<std::size_t>(id)) table.resize(static_cast<std::size_t>(id) + 1);
            table[static_cast<std::size_t>(id)] = read(*rs);
        }
        rs->MoveNext();
    }
    rs->Close();
}

}  // namespace

void cacheLeagueDH() {
    fillById("SELECT DH,LeagueID FROM League ORDER BY LeagueID ASC", "LeagueID", corvane::core::session().leagueUsesDH,
             [](dao::Recordset& rs) { return rs.get("DH").toBool(); });
}

void cacheTeamLeagues() {
    fillById("SELECT TeamID, LeagueID FROM Team ORDER BY TeamID ASC", "TeamID", corvane::core::session().teamLeague,
             [](dao::Recordset& rs) { return rs.get("LeagueID").toLong(); });
}

bool cachedLeagueUsesDH(std::int32_t leagueID) {
    const auto& table = corvane::core::session().leagueUsesDH;
    return leagueID >= 0 && static_cast<std::size_t>(leagueID) < table.size() && table[static_cast<std::size_t>(leagueID)];
}

std::int32_t cachedTeamLeague(std::int32_t teamID) {
    const auto& table = corvane::core::session().teamLeague;
    if (teamID < 0 || static_cast<std::size_t>(teamID) >= table.size()) return 0;
    return table[static_cast<std::size_t>(teamID)];
}

void setAllTeamFlags(bool on) {
    auto& flags = corvane::core::session().computerControlOverride;
    // Flags are indexed by team id, so place 0 is left untouched.
    for (int team = 1; team <= corvane::core::kOverrideTeams; ++team) flags[team] = on;
}

bool computerControlOverride(std::int32_t teamID) {
    if (teamID < 1 || teamID > corvane::core::kOverrideTeams) return false;
    return corvane::core::session().computerControlOverride[teamID];
}

}  // namespace corvane::core
