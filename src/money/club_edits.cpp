/*
 * Writes two changes to a club straight into the association database. Adding points is a single
 * UPDATE, while a call-up runs several steps inside one transaction: the promotion itself, then
 * for a pitcher a new bullpen row and a renumbering of the staff.
 */
#include "money/club_edits.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "money/transactions.h"
#include "platform/dao/dao.h"
#include "roster/roster_rules.h"

namespace corvane::money {

namespace {

constexpr std::int32_t kReliefRole = 2;

dao::Database& db() { return core::assocDatabase(); }

std::int32_t whole(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

}  // namespace

void addFranchisePoints(std::int32_t teamID, double amount) {
    db().Execute("UPDATE Team SET FranchisePoints = FranchisePoints + ? WHERE TeamID = ?", {amount, teamID});
}

void promoteFromMinors(std::int32_t teamID, std::int32_t player) {
    dao::Transaction tx(db());
    transactions().promoteToMajors(teamID, player, false);
    auto rs = core::openAssocRecordset("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                       dao::dbForwardOnly, {player});
    // A player with no row or a Null position counts as no pitcher and gets no bullpen row.
    const bool pitcher = !rs->IsEOF() && whole(rs->get("PrimaryPos")) == 1;
    rs->Close();
    if (pitcher) {
        auto depth = core::openAssocRecordset("SELECT MAX(Depth) FROM PitchingStaffByTeam WHERE TeamID = ? AND Role = 2",
                                              dao::dbOpenSnapshot, dao::dbForwardOnly, {teamID});
        // MAX over no rows still returns one row, holding Null, which whole() reads as 0: an empty
        // bullpen gives depth 1, a deepest reliever at 5 gives 6.
        const std::int32_t next = (depth->IsEOF() ? 0 : whole(depth->getValue(0))) + 1;
        depth->Close();
        db().Execute("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, ?)",
                     {teamID, player, kReliefRole, next});
        roster::renumberPitchingStaffDepths(teamID);
    }
    tx.commit();
}

}  // namespace corvane::money
