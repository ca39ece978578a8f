/*
 * Keeps the user's free-agency choices as rows in the association database; nothing is held in
 * memory between calls. An offer is a FreeAgentAI row, found by club and player. A goal has two
 * keys: the numeric ID of its FASigningGoals row, and the text GoalID that ties its
 * FASigningGoalPlayers rows to it. A goal is therefore added first and its players after it, by
 * GoalID.
 */
#include "freeagency/user_signings.h"

#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/work_db.h"
#include "platform/dao/dao.h"

namespace corvane::freeagency {

namespace {

using corvane::Variant;

// The magic number of an offer the user made (the computer's are its draws).
constexpr std::int32_t kHumanOfferMagic = -1;

// NULL and empty read as 0, so a caller can't tell them from a stored 0.
std::int32_t wholeOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
void exec(const std::string& sql, const std::vector<Variant>& params = {}) {
    core::session().assocDb->Execute(sql, params);
}

}  // namespace

void placeUserOffer(std::int32_t teamID, std::int32_t player, std::int32_t years, std::int32_t pct) {
    // Looking the pair up first makes a repeated offer change the row instead of adding a second
    // one.
    auto rs = core::openAssocRecordset("SELECT FreeAgentAIID FROM FreeAgentAI WHERE TeamID = ? AND PlayerID = ?",
                                       dao::dbOpenSnapshot, 0, {teamID, player});
    if (rs->IsEOF()) {
        // Selecting from Player supplies the position: PrimaryPos 1 is stored as PlayerSlot 10,
        // while 6 stays 6. With no Player row for the id, nothing is inserted.
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, "
             "PlayerSlot) SELECT PlayerID, ?, ?, ?, ?, True, IIf(PrimaryPos = 1, 10, PrimaryPos) FROM Player "
             "WHERE PlayerID = ?",
             {teamID, kHumanOfferMagic, years, pct, player});
    } else {
        // MagicNumber and PlayerSlot keep the values the row already had.
        exec("UPDATE FreeAgentAI SET YearOffer = ?, SalaryOffer = ?, HumanOffer = True WHERE FreeAgentAIID = ?",
             {years, pct, wholeOf(rs->getValue(0))});
    }
}

void withdrawUserOffer(std::int32_t teamID, std::int32_t playerID) {
    // Matches on club and player alone, whatever HumanOffer holds.
    exec("DELETE FROM FreeAgentAI WHERE TeamID = ? AND PlayerID = ?", {teamID, playerID});
}

std::int32_t addSigningGoal(std::int32_t teamID, const std::string& description) {
    auto& db = core::assocDatabase();
    // Descriptions may repeat, so the new GUID is what finds the inserted row again to read its
    // ID.
    const std::string goal = core::CGUIDGen::CreateGUID("{}-");
    db.Execute("INSERT INTO FASigningGoals (Description, GoalID, TeamID) VALUES (?, ?, ?)", {description, goal, teamID});
    return wholeOf(core::openAssocRecordset("SELECT ID FROM FASigningGoals WHERE GoalID = ?", dao::dbOpenSnapshot,
                                            dao::dbForwardOnly, {goal})
                       ->getValue(0));
}

void deleteSigningGoal(std::int32_t id, const std::string& goalID) {
    auto& db = core::assocDatabase();
    // One transaction covers both deletes, so player rows don't outlive their goal. Each delete
    // uses a different key: `id` and `goalID` must belong to the same goal.
    dao::Transaction t(db);
    db.Execute("DELETE FROM FASigningGoals WHERE ID = ?", {id});
    db.Execute("DELETE FROM FASigningGoalPlayers WHERE GoalID = ?", {goalID});
    t.commit();
}

void addGoalPlayer(const std::string& goalID, std::int32_t playerID, std::int32_t years, std::int32_t percentIncrease) {
    core::assocDatabase().Execute(
        "INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES (?, ?, ?, ?)",
        {goalID, playerID, years, percentIncrease});
}

void removeGoalPlayer(const std::string& goalID, std::int32_t playerID) {
    // Takes out every row of the player in this goal, but leaves his rows in other goals.
    core::assocDatabase().Execute("DELETE FROM FASigningGoalPlayers WHERE PlayerID = ? AND GoalID = ?",
                                  {playerID, goalID});
}

void removeEmptySigningGoals(std::int32_t teamID) {
    // The NULL filter matters: a single NULL in the list would make NOT IN true for no goal, and
    // nothing would be deleted. A goal just added counts as empty until its first player is in.
    core::assocDatabase().Execute("DELETE FROM FASigningGoals WHERE TeamID = ? AND GoalID NOT IN (SELECT GoalID FROM "
                                  "FASigningGoalPlayers WHERE GoalID IS NOT NULL)",
                                  {teamID});
}

}  // namespace corvane::freeagency
