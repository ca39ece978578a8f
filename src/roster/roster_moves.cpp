/*
 * Carries out roster moves as SQL on the player, lineup and staff tables, mostly inside
 * transactions. Where the service table has a ledger function, that function does the level change
 * or release; otherwise a plain fallback edits the rows here. Staff and lineup rows are cleared
 * when a man moves, so a bullpen place has to be given after the move.
 */
#include "roster/roster_moves.h"

#include <cmath>

#include "core/app_context.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"

namespace corvane::roster {

using namespace corvane::roster::detail;
using corvane::roster::rosterServices;

namespace {

// The ledger's own work on the rows, when the ledger is not there.
void setLevelAndClear(std::int32_t teamID, std::int32_t playerID, std::int32_t level) {
    exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, playerID});
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM AIHints WHERE PlayerID = ?", {playerID});
    markRosterChanged(teamID);
}

std::int32_t nextBullpenDepth(std::int32_t teamID, std::int32_t level) {
    // MAX over no rows gives NULL, which counts as 0, so the first reliever gets depth 1; with
    // depths 3 and 7 the next is 8.
    const corvane::Variant max = scalar(
        "SELECT MAX(Depth) FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2 AND PlayLevel = ?", {teamID, level});
    return (max.isNull() || max.isEmpty() ? 0 : max.toLong()) + 1;
}

void addToBullpenAt(std::int32_t teamID, std::int32_t playerID, std::int32_t level) {
    exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, ?, 2, ?)",
         {teamID, playerID, level, nextBullpenDepth(teamID, level)});
}

std::int32_t levelOf(std::int32_t playerID) {
    return scalar("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {playerID}).toLong();
}

}  // namespace

void markRosterChanged(std::int32_t teamID) {
    if (teamID <= 0) return;
    auto& due = corvane::core::session().tendencyReviewDue;
    // The flags are indexed by team ID and grow on demand: team 6 needs at least 7 entries, and
    // slot 0 stays unused.
    if (due.size() <= static_cast<std::size_t>(teamID)) due.resize(static_cast<std::size_t>(teamID) + 1, false);
    due[static_cast<std::size_t>(teamID)] = true;
}

void movePlayerToLevel(std::int32_t playerID, std::int32_t teamID, std::int32_t level, bool addToBullpen, bool silent) {
    dao::Transaction tx(db());
    auto& s = rosterServices();
    // Level 2 is the major leagues and has its own ledger function; every other level shares
    // changePlayLevel.
    if (level == 2) {
        if (s.promoteToMajors) {
            s.promoteToMajors(teamID, playerID, silent);
        } else {
            setLevelAndClear(teamID, playerID, level);
        }
    } else if (s.changePlayLevel) {
        s.changePlayLevel(teamID, playerID, level, silent);
    } else {
        setLevelAndClear(teamID, playerID, level);
    }
    // Has to follow the level change: the fallback deletes all the player's staff rows and would
    // take the new one with them.
    if (addToBullpen) {
        addToBullpenAt(teamID, playerID, level);
        renumberPitchingStaffDepths(teamID);
    }
    tx.commit();
}

void releaseFromTeam(std::int32_t teamID, std::int32_t playerID) {
    // The ledger's release replaces everything below, including the transaction and the
    // roster-changed flag.
    if (const auto& release = rosterServices().releasePlayer) {
        release(teamID, playerID);
        return;
    }
    dao::Transaction tx(db());
    exec("DELETE FROM TeamPlayer WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ?", {playerID});
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    exec("UPDATE Player SET PlayLevel = 0 WHERE PlayerID = ?", {playerID});
    markRosterChanged(teamID);
    tx.commit();
}

void removePlayerFromLineupsAndStaff(std::int32_t teamID, std::int32_t playerID) {
    dao::Transaction tx(db());
    // Only this team's lineups are touched; rows the player has in another team's lineups stay.
    // His level and club don't change either.
    exec("DELETE FROM LineupPlayer WHERE PlayerID = ? AND LineupID IN (SELECT LineupID FROM Lineup WHERE TeamID = ?)",
         {playerID, teamID});
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ? AND TeamID = ?", {playerID, teamID});
    tx.commit();
}

// Works in two stages: the swap of clubs, levels and points in one transaction, then the follow-up
// on each club's roster once that is committed. The two sides are not alike: A is the one that
// pays, and only A's newcomer can be put into a bullpen at the end.
void tradePlayersOneForOne(std::int32_t teamA, std::int32_t teamB, std::int32_t x, std::int32_t y, double points) {
    auto& s = rosterServices();
    // Each man changes clubs by his row alone: one on another club would be taken from it.
    const auto clubOf = [](std::int32_t player) {
        return scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {player}).toLongOrZero();
    };
    CORVANE_ASSERT(teamA != teamB && clubOf(x) == teamA && clubOf(y) == teamB,
                   "a trade of player " + std::to_string(x) + " of club " + std::to_string(teamA) + " for player " +
                       std::to_string(y) + " of club " + std::to_string(teamB));
    {
        dao::Transaction tx(db());
        // The ledger is called while TeamPlayer still shows both men at their old clubs; the
        // updates come after it.
        if (s.tradePlayer) {
            s.tradePlayer(teamB, teamA, y, x, std::fabs(points), true);
            s.tradePlayer(teamA, teamB, x, y, -points, false);
        } else {
            markRosterChanged(teamA);
            markRosterChanged(teamB);
        }
        exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = ?", {teamA, y});
        exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = ?", {teamB, x});
        for (const char* table : {"mp_PlayersOnBlock", "PitchingStaffRoles", "LineupPlayer"}) {
            for (const std::int32_t p : {y, x}) {
                // A table this database doesn't have is skipped, as the DELETE would fail on it.
                if (db().tableExists(table)) exec(std::string("DELETE FROM ") + table + " WHERE PlayerID = ?", {p});
            }
        }
        for (const std::int32_t p : {x, y}) exec("DELETE FROM AIHints WHERE PlayerID = ?", {p});
        // Both levels are read before either is written. With x at 2 and y at 1, y becomes 2 and x
        // becomes 1; reading y's level after the first update would leave both at 2.
        const std::int32_t levelX = levelOf(x);
        const std::int32_t levelY = levelOf(y);
        exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {levelX, y});
        exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {levelY, x});
        if (points > 0) {
            // The money leaves one club's books for the other's: the two
            // hold together what they held.
            const auto books = [teamA, teamB] {
                // TOTAL gives 0.0 rather than NULL when there is nothing to add up.
                const corvane::Variant sum =
                    scalar("SELECT TOTAL(AdjustedFranchisePoints) FROM Team WHERE TeamID IN (?, ?)", {teamA, teamB});
                return sum.toDouble();
            };
            // The extra query is spent only when invariants are being checked.
            const double before = invariantsChecked() ? books() : 0;
            exec("UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints - ? WHERE TeamID = ?",
                 {points, teamA});
            exec("UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints + ? WHERE TeamID = ?",
                 {points, teamB});
            // The tolerance grows with the sum to allow for floating-point rounding: books of 0
            // may drift by less than 0.000001, books of 999 by less than 0.001.
            CORVANE_ASSERT(std::fabs(books() - before) < 1e-6 * (1 + std::fabs(before)),
                           std::to_string(points) + " traded from club " + std::to_string(teamA) + " to club " +
                               std::to_string(teamB) + " changed their books by " + std::to_string(books() - before));
        }
        tx.commit();
    }
    const std::int32_t user = core::getHumanTeamID();
    // The user's own club is left as the trade made it. Any other club first has its roster
    // maintained, and both are done with that before the first lineup is rebuilt, because the
    // rebuild works from the roster it finds.
    for (const std::int32_t team : {teamA, teamB}) {
        if (team == user) continue;
        if (s.maintainRoster) s.maintainRoster(team, false);
        if (s.reviewTalentAndCallUps) s.reviewTalentAndCallUps(team, true);
    }
    for (const std::int32_t team : {teamA, teamB}) {
        // The last argument forces the rebuild, so a human-owned club that isn't the current
        // user's is rebuilt too.
        if (team != user) rebuildTeamLineups(team, 0, false, true);
    }
    for (const std::int32_t team : {teamA, teamB}) {
        // This asks about any human owner, not just the current user, so another human's club
        // keeps its day count.
        if (!isHumanOwned(team)) exec("UPDATE Team SET DaysSinceLastTalentEval = -1 WHERE TeamID = ?", {team});
    }
    // Position 1 is the pitcher. His staff rows were deleted above, so he joins the bullpen of the
    // level he took over in the swap, which levelOf now returns.
    if ((teamA == user || core::isCommissionerMode()) &&
        scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {y}).toLong() == 1) {
        addToBullpenAt(teamA, y, levelOf(y));
    }
}

void addPlayerTeamHistory(std::int32_t playerID, std::int32_t teamID) {
    // The date comes from the loaded world settings, and each part is 0 when there is no world
    // row.
    exec(
        "INSERT OR IGNORE INTO PlayerTeamHistory (PlayerID, TeamID, YearNumber, DayNumber, MonthNumber) VALUES (?, ?, "
        "?, ?, ?)",
        {playerID, teamID, worldLong(corvane::core::winCurrentYear), worldLong(corvane::core::winCurrentDay),
         worldLong(corvane::core::winCurrentMonth)});
}

}  // namespace corvane::roster
