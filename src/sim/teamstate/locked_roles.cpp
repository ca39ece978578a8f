/*
 * Builds a team's list of locked players from its hint rows and answers batting-order questions
 * from that list. load must run first for a team: it replaces the whole list, and the two lookups
 * then scan it in memory without touching the database. Changes to hints, staff roles or lineups
 * therefore show only after another load.
 */
#include "sim/teamstate/locked_roles.h"

#include <string>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

using corvane::records::lineupTypes;
using loadsupport::QueryRows;

// The pitcher's staff role and depth from his first staff row; 0 and 0
// without one.
void getPitcherRole(std::int32_t playerID, std::int32_t& role, std::int32_t& depth) {
    QueryRows rows("SELECT * FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    // Zeros go in before the empty test, so a pitcher without a staff row ends up with values that
    // load rejects.
    role = 0;
    depth = 0;
    if (rows->IsEOF()) return;
    role = rows->get("Role").toLong();
    depth = rows->get("Depth").toLong();
}

// Where the player stands in a lineup of the type.
void getLineupSpot(std::int32_t playerID, std::int32_t lineupType, tyLockedRole& entry) {
    QueryRows rows(
        "SELECT LineupPlayer.* FROM Lineup INNER JOIN LineupPlayer ON Lineup.LineupID = LineupPlayer.LineupID "
        "WHERE PlayerID = ? AND Lineup.Type = ?",
        {playerID, lineupType});
    // The type's own value is the array index, so callers of the lookups must pass that same value
    // as lLineupIndex.
    const auto t = static_cast<std::size_t>(lineupType);
    if (rows->IsEOF()) {
        entry.NotInLineup[t] = true;
        entry.BattingPos[t] = 0;
        entry.FieldingPos[t] = 0;
        return;
    }
    entry.NotInLineup[t] = false;
    entry.BattingPos[t] = rows->get("BattingPos").toLong();
    entry.FieldingPos[t] = rows->get("FieldingPos").toLong();
}

}  // namespace

void CLockedRoleManager::load(std::int32_t lTeamID) {
    teamID_ = lTeamID;
    // Cleared before the early return, so an association without hints leaves no locks from the
    // team loaded before.
    locks_.clear();
    if (associationHasNoHints()) return;
    QueryRows hints("SELECT * FROM AIHints WHERE ((HintType = ?) OR (HintType = ?)) AND (HintValueBoolean = True) AND "
                    "(PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?))",
                    {aiHint_LockRoster, aiHint_LockRole, lTeamID});
    dao::Recordset& players = loadsupport::persistent(corvane::core::kRsPlayer);
    for (; !hints->IsEOF(); hints->MoveNext()) {
        const std::int32_t playerID = hints->get("PlayerID").toLong();
        players.Seek("=", corvane::Variant(playerID));
        if (players.NoMatch()) continue;
        const corvane::Variant disabled = players.get("Disabled");
        // A null flag counts as disabled.
        if (disabled.isNull() || disabled.toBool()) continue;

        tyLockedRole entry;
        entry.PlayerID = playerID;
        entry.PlayLevel = players.get("PlayLevel").toLong();
        if (players.get("PrimaryPos").toLong() == corvane::records::posP) {
            getPitcherRole(playerID, entry.Role, entry.Depth);
            // A pitcher needs both values at 1 or more: role 2 with depth 0 gets no entry. A
            // position player is kept even when he stands in neither lineup.
            if (entry.Role < 1 || entry.Depth < 1) continue;
            entry.IsPitcher = true;
        } else {
            getLineupSpot(playerID, lineupTypes::ltVsLeft, entry);
            getLineupSpot(playerID, lineupTypes::ltVsRight, entry);
        }
        locks_.push_back(entry);
    }
}

// Returns the first match, or 0 if nobody holds the slot. Pass a real slot: 0 also marks a player
// outside the lineup, so it would match him.
std::int32_t CLockedRoleManager::battingOrderSlotLockedID(std::int32_t lSlot, std::int32_t lLineupIndex) const {
    const auto t = static_cast<std::size_t>(lLineupIndex);
    for (const auto& e : locks_) {
        if (e.BattingPos.at(t) == lSlot) return e.PlayerID;
    }
    return 0;
}

std::int32_t CLockedRoleManager::playerLockedBattingSlot(std::int32_t lPlayerID, std::int32_t lLineupIndex) const {
    const auto t = static_cast<std::size_t>(lLineupIndex);
    for (const auto& e : locks_) {
        if (e.PlayerID == lPlayerID && e.BattingPos.at(t) != 0) return e.BattingPos[t];
    }
    return 0;
}

}  // namespace corvane::sim
