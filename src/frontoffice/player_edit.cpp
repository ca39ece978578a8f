/*
 * Writes a player's edit straight into the Player, ScoutEvals and SplitControlStats tables, step
 * by step inside one transaction. The order matters: position and hands are stored first because
 * the rating step depends on them, and contract terms are stored before a change of club because
 * the signing reads them back. A changed rating that rests on statistics borrows lines from
 * another player found by a widening search, so his numbers agree with the new rating. The
 * valuation by each club runs last, on the finished row, and only then is the transaction
 * committed.
 */
#include "frontoffice/player_edit.h"

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/notices.h"
#include "frontoffice/trade_valuation.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "records/lookups.h"

namespace corvane::frontoffice {
namespace {

using corvane::Variant;

constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kHighestRating = 100;
constexpr int kPositions = 9;
// Rounds of the model search that also ask for the same hand.
constexpr int kHandRounds = 5;
constexpr std::int32_t kNewSigningLevel = 2;
constexpr const char* kEndurance = "EnduranceRating";
// Counts from 1 and must match the place of EnduranceRating in the table of editedRatings();
// moving rows there means changing this too.
constexpr int kEnduranceNumber = 11;

dao::Database& db() { return core::assocDatabase(); }

// Forward-only snapshot: callers walk it once, or read just its first row.
std::shared_ptr<dao::Recordset> query(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
}

std::int32_t whole(const Variant& v) { return v.toLongOrZero(); }

}  // namespace

// The order is a contract: findModelPlayer and the typed, stored and shown arrays of PlayerEdit
// all use the same places, counted from 1 in the callers and from 0 in the array. Reordering rows
// would put a typed value on the wrong rating.
const std::array<EditedRating, kEditedRatings>& editedRatings() {
    static const std::array<EditedRating, kEditedRatings> kRatingTable = {{
        {"ContactRating", "Contact", false, 1, {"Hits"}},
        {"PowerRating", "Power", false, 1, {"Doubles", "hr"}},
        {"EyeRating", "Eye", false, 1, {"BB"}},
        {"speed", "Speed", false, 0, {}},
        {"range", "Range", false, 0, {}},
        {"arm", "Arm", false, 0, {}},
        {"Hands", "Hands", false, 0, {}},
        {"StuffRating", "Stuff", true, 2, {"Hits", "Doubles", "Triples", "hr"}},
        {"VelocityRating", "Velocity", true, 2, {"K"}},
        {"ControlRating", "Control", true, 2, {"BB"}},
        {"EnduranceRating", "Endurance", true, 0, {}},
        {"HoldRating", "HoldRunner", true, 0, {}},
        {"ImprovementSeed", "FuturePotential", false, 0, {}},
    }};
    return kRatingTable;
}

// Starts at the exact value and widens by one on both sides each round, each side stopping at its
// bound. For 50 the windows are 50-50, 49-51, 48-52, 47-53 and 46-54 with the hand condition, then
// 45-55 without it. Near an edge only the free side grows: 98 gives 98-98, 97-99, 96-100, 95-100.
std::shared_ptr<dao::Recordset> findModelPlayer(int n, std::int32_t v, std::int32_t bats, std::int32_t throws) {
    const EditedRating& r = editedRatings()[n - 1];
    const std::string hand = r.pitching ? " AND (Bats = " + std::to_string(bats) + ")"
                                        : " AND (Throws = " + std::to_string(throws) + ")";
    std::int32_t low = v;
    std::int32_t high = v;
    for (int round = 1;; ++round) {
        auto rs = core::openAssocRecordset(
            "SELECT * FROM Player WHERE (Retired = False) AND (" + std::string(r.playerColumn) + " BETWEEN " +
                std::to_string(low) + " AND " + std::to_string(high) + ")" + (round <= kHandRounds ? hand : "") +
                " ORDER BY PlayerID",
            dao::dbOpenDynaset, 0);
        // Returned open and standing on the lowest PlayerID in the window; the caller closes it.
        if (!rs->IsEOF()) return rs;
        rs->Close();
        bool ended = false;
        // The low side moves first and is held at 1; the search is over only when the high side
        // has also reached its limit.
        if (--low <= 1) {
            low = 1;
            ended = high >= kHighestRating;
        }
        if (!ended && ++high >= kHighestRating) {
            high = kHighestRating;
            ended = low <= 1;
        }
        if (ended) break;
    }
    return nullptr;
}

void savePlayerEdit(const PlayerEdit& edit,
                    const std::function<void(const std::string& playerName, std::int32_t teamID)>& evaluating) {
    dao::Database& d = db();
    const std::int32_t id = edit.playerID;
    // The column name is joined into the SQL text, so it must be one of the code's own names; only
    // the value and the id are bound as parameters.
    const auto set = [&](const std::string& column, const Variant& value) {
        d.Execute("UPDATE Player SET " + column + " = ? WHERE PlayerID = ?", {value, id});
    };
    dao::Transaction tx(d);
    auto row = query("SELECT * FROM Player WHERE PlayerID = ?", {id});
    // An unknown player leaves before anything has been written.
    if (row->IsEOF()) return;
    // Names and region.
    set("FirstName", edit.firstName);
    set("LastName", edit.lastName);
    set("NickName", edit.nickName);
    if (edit.homeRegion) set("HomeRegion", *edit.homeRegion);
    // Positions; a new primary position rolls every reduction anew.
    std::int32_t primary = whole(row->get("PrimaryPos"));
    if (!edit.pitcherLayout) {
        const std::int32_t p = edit.primaryPos;
        // No secondary position becomes 0, which matches no position in the loop below, as that
        // counts from 1.
        const std::int32_t s = edit.secondaryPos.value_or(0);
        if (p != primary) {
            for (int k = 1; k <= kPositions; ++k) {
                // The chosen positions take a full 100; each other one is rolled from its own dice
                // text, held at k - 1.
                const std::int32_t value = k == p || k == s ? 100 : core::rollDice(edit.reductions[k - 1]);
                set("Pos" + std::to_string(k) + "Reduction", value);
            }
        }
        // Kept up to date because the secondary position and the pitching ratings below are
        // decided by the new position, not the stored one.
        primary = p;
        set("PrimaryPos", p);
    }
    // A pitcher never keeps a secondary position: whatever was chosen is replaced by 0.
    if (primary != kPitcher) {
        if (edit.secondaryPos) set("SecondaryPos", *edit.secondaryPos);
    } else {
        set("SecondaryPos", 0);
    }
    // Hands.
    if (edit.bats) set("Bats", *edit.bats);
    if (edit.throws) set("Throws", *edit.throws);
    // Role.
    if (edit.pitcherClass) set("PitcherClass", *edit.pitcherClass);
    // An edited man is no veteran.
    set("Veteran", false);
    set("mlYears", 0);
    // Height and weight.
    set("ht", edit.height);
    if (edit.weight) set("Wt", *edit.weight);
    // Contract.
    if (edit.teamIndex == 0) {
        set("ContractSalary", 0);
        set("ContractYearsRemaining", 0);
    } else if (edit.teamIndex > 0) {
        if (edit.salary > 0) set("ContractSalary", edit.salary);
        if (edit.years) set("ContractYearsRemaining", *edit.years);
    }
    // The team move, through the roster operations, with no ledger row.
    if (edit.teamIndex >= 0) {
        // The club comes from teamID, not from teamIndex, so a caller choosing no club must also
        // leave teamID at 0.
        const std::int32_t newTeam = edit.teamID;
        const std::int32_t oldTeam = records::getTeamIDOfPlayer(id);
        if (newTeam != oldTeam) {
            // Read after the contract step, so the terms include the edit, and before the removal,
            // so the signing does not depend on what the removal leaves in the row.
            auto terms = query("SELECT ContractYearsRemaining, ContractSalary FROM Player WHERE PlayerID = ?", {id});
            const std::int32_t years = whole(terms->get("ContractYearsRemaining"));
            // Qualified because this file's own whole, which takes a Variant, hides the one for a
            // double.
            const std::int32_t salary = corvane::whole(terms->get("ContractSalary").toDouble());
            if (oldTeam != 0) money::transactions().removePlayerFromTeam(id, oldTeam);
            if (newTeam != 0) {
                std::int32_t year = 0;
                std::int32_t level = kNewSigningLevel;
                money::transactions().signPlayer(newTeam, id, years, salary, 0, year, level, money::tran_SignedPlayer,
                                                 0, true, money::kNoDate);
            }
        }
    }
    // Age.
    if (edit.age) set("Age", *edit.age);
    // Ratings that differ from the stored ones.
    auto hands = query("SELECT Bats, Throws FROM Player WHERE PlayerID = ?", {id});
    const std::int32_t bats = whole(hands->get("Bats"));
    const std::int32_t throws = whole(hands->get("Throws"));
    for (int i = 1; i <= kEditedRatings; ++i) {
        const EditedRating& r = editedRatings()[i - 1];
        // Pitching ratings are passed over for a position player, but a pitcher's batting and
        // fielding ratings are still written.
        if (r.pitching && primary != kPitcher) continue;
        const std::int32_t typed = edit.typed[i - 1];
        if (typed == edit.stored[i - 1]) continue;
        // A rating not yet derived from his lines (0: a created player before
        // the league's analysis) is no change while the box holds what it
        // showed: the lowest rating would model him on the weakest men.
        if (edit.stored[i - 1] == 0 && typed == edit.shown[i - 1]) continue;
        if (r.splitType != 0) {
            if (auto model = findModelPlayer(i, typed, bats, throws)) {
                const std::int32_t modelID = whole(model->get("PlayerID"));
                model->Close();
                auto lines = query("SELECT * FROM SplitControlStats WHERE PlayerID = ? AND Type = ? ORDER BY Split ASC",
                                   {modelID, r.splitType});
                for (; !lines->IsEOF(); lines->MoveNext()) {
                    const Variant split = lines->get("Split");
                    // A split he lacks is first inserted as a full copy of the model's line, so
                    // the update below has a row to change.
                    auto own = query("SELECT COUNT(*) FROM SplitControlStats WHERE PlayerID = ? AND Type = ? AND Split = ?",
                                     {id, r.splitType, split});
                    if (whole(own->getValue(0)) == 0) {
                        d.Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, "
                                  "BB, K, SH, SF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  {id, r.splitType, split, lines->get("PA"), lines->get("Hits"), lines->get("Doubles"),
                                   lines->get("Triples"), lines->get("hr"), lines->get("BB"), lines->get("K"),
                                   lines->get("SH"), lines->get("SF")});
                    }
                    // Only the columns behind this rating are overwritten. A new power rating
                    // replaces Doubles and hr, while his own Hits, BB and K stay as they were.
                    for (const char* column : r.splitColumns) {
                        d.Execute(std::string("UPDATE SplitControlStats SET ") + column +
                                      " = ? WHERE PlayerID = ? AND Type = ? AND Split = ?",
                                  {lines->get(column), id, r.splitType, split});
                    }
                }
            } else {
                // Told once the edit is written.
                core::leaveNotice(kNoModelPlayer);
            }
        }
        set(r.playerColumn, typed);
        // The rating is written here and in his row for each scout, whether or not a model was
        // found.
        d.Execute(std::string("UPDATE ScoutEvals SET ") + r.scoutColumn + " = ? WHERE PlayerID = ?", {typed, id});
        if (i == kEnduranceNumber) {
            // Picks the man with the highest endurance not above the typed one, the lowest
            // PlayerID on a tie: for 60 among 58, 60 and 63 it is the 60. When nobody is that low,
            // his pitch counts stay as they are.
            auto like = query(std::string("SELECT Pitches FROM Player WHERE PlayerID <> ? AND ") + kEndurance +
                                  " <= ? ORDER BY " + kEndurance + " DESC, PlayerID ASC",
                              {id, typed});
            if (!like->IsEOF()) {
                set("Pitches", like->get("Pitches"));
                set("AvailPitches", like->get("Pitches"));
            }
        }
    }
    // Every club values him anew.
    const std::string name = records::player_getPlayerNameByID(id);
    CTradeValuation valuation;
    // Runs before the commit so that the edit and the clubs' new values of him are stored
    // together.
    for (auto teams = query("SELECT TeamID, GMState FROM Team ORDER BY TeamID"); !teams->IsEOF(); teams->MoveNext()) {
        const std::int32_t teamID = whole(teams->get("TeamID"));
        // Called while the transaction is still open, so the listener should be quick and an
        // exception from it keeps the commit from being reached.
        if (evaluating) evaluating(name, teamID);
        valuation.evaluateTeamTalent(teamID, whole(teams->get("GMState")), false, false, false, id);
    }
    tx.commit();
}

void retirePlayerNow(std::int32_t playerID) {
    dao::Transaction tx(db());
    money::transactions().retirePlayer(playerID);
    tx.commit();
}

// A single statement, so it needs no transaction of its own; an unknown id changes no row.
void healPlayer(std::int32_t playerID) {
    db().Execute("UPDATE Player SET InjurySeverity = 0, InjuryID = 0, InjuryLevel = 0 WHERE PlayerID = ?", {playerID});
}

}  // namespace corvane::frontoffice
