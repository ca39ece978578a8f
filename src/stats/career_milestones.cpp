/*
 * Turns career totals into milestone intervals, texts and saved rows. A rule table drives the five
 * counting kinds, while no-hitters take their own branch in each method. The start-up hook makes
 * the instance, and openTables must run before recordMilestone, which writes through the table
 * held open until closeTables. News goes out through a separate hook, after the row is saved.
 */
#include "stats/career_milestones.h"

#include "core/app_context.h"
#include <cmath>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "core/table_keepers.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

constexpr std::int32_t kNoHitter = static_cast<std::int32_t>(Milestones::msp_NoHitter);

// While a total is below bound the interval is firstInterval, from bound on laterInterval. For
// home runs that means 100 up to 99, then 50.
struct KindRule {
    std::int32_t firstInterval;
    std::int32_t bound;
    std::int32_t laterInterval;
    const char* suffix;
    std::int32_t newsFrom;  // 0: never news
};

// Kinds 0 to 4, by MilestoneID.
constexpr KindRule kRules[] = {
    {1000, 1000, 500, "th hit", 3000},      {100, 100, 50, "th Home Run", 300},
    {1000, 1000, 500, "th Game Played", 0}, {100, 100, 50, "th Win", 200},
    {1000, 1000, 500, "th Strikeout", 2000},
};

// Null stands for a kind without a rule; that includes no-hitters (5), so callers test for them
// separately.
const KindRule* ruleOf(std::int32_t kind) {
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kRules))) return nullptr;
    return &kRules[kind];
}

// A whole number held as a double prints without decimals: 1500.0 gives "1500". The limit of 1e15
// keeps the cast within range of long long; larger or fractional values use the variant's own
// text.
std::string numberText(const corvane::Variant& v) {
    if (v.isNumeric()) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    }
    return v.toText();
}

std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// Returned by reference, so a hook assigned through it is the one recordMilestone later finds in
// the same context.
MilestoneNewsHooks& milestoneNewsHooks() {
    return corvane::core::perContext<MilestoneNewsHooks>();
}

CMileStones::~CMileStones() {
    try {
        closeTables();
    } catch (...) {
        // Closing only releases the statement.
    }
}

// Kind 0 with 1500 gives "1500th hit". An unknown kind, or a no-hitter value that is not numeric
// or matches no ordinal, such as 0, gives an empty text.
std::string CMileStones::milestoneText(std::int32_t kind, const corvane::Variant& value) const {
    if (const KindRule* r = ruleOf(kind)) return trimmed(numberText(value) + r->suffix);
    if (kind != kNoHitter || !value.isNumeric()) return {};
    const double n = value.toDouble();
    if (n == 1) return "1st No-Hitter";
    if (n == 2) return "2nd No-Hitter";
    if (n == 3) return "3rd No-Hitter";
    if (n > 3) return numberText(value) + "th No-Hitter";
    return {};
}

// The result is a step, not the next total: 950 hits give 1000, and 1000 hits give 500. For
// no-hitters the total is ignored, since each one counts.
std::int32_t CMileStones::nextMilestone(std::int32_t kind, const corvane::Variant& total) const {
    if (kind == kNoHitter) return 1;
    const KindRule* r = ruleOf(kind);
    if (!r || total.isEmpty() || total.isNull()) return 0;
    return total.toDouble() < r->bound ? r->firstInterval : r->laterInterval;
}

// Kinds 3 to 5 belong to pitchers; any other number, even an unknown one, is reported as a
// hitter's.
MilestoneTypes CMileStones::milestoneType(std::int32_t kind) const {
    return kind >= static_cast<std::int32_t>(Milestones::msp_100wins) && kind <= kNoHitter
               ? MilestoneTypes::ms_Pitcher_Milestone
               : MilestoneTypes::ms_Hitter_Milestone;
}

void CMileStones::recordMilestone(std::int32_t playerID, std::int32_t kind, const corvane::Variant& value,
                                  std::int32_t gameID) {
    CORVANE_ASSERT(playerID > 0 && (ruleOf(kind) || kind == kNoHitter),
                   "milestone " + std::to_string(kind) + " of player " + std::to_string(playerID));
    if (!table_ || !table_->isOpen()) throw corvane::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    // Checked before AddNew, so a missing calendar leaves no half-made row behind.
    const auto& today = core::lifecycleHooks().getCurrentDate;
    if (!today) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The league calendar is not available.");
    double stored = value.isEmpty() || value.isNull() ? 0.0 : value.toDouble();
    if (kind == kNoHitter) {
        // The engine passes 0: the value is the ordinal of this no-hitter.
        stored = 1 + db::wholeOrZero(db::scalar("SELECT COUNT(*) FROM MileStones WHERE MilestoneID = ? AND PlayerID = ?",
                                                {kNoHitter, playerID}));
    }
    const std::string date = today().toIso();
    table_->AddNew();
    try {
        (*table_)["PlayerID"] = playerID;
        (*table_)["MilestoneID"] = kind;
        (*table_)["DateAchieved"] = date;
        (*table_)["MilestoneValue"] = stored;
        table_->Update();
    } catch (...) {
        // Drops the pending row, so that the shared recordset is not left in the middle of an add,
        // then passes the error on.
        table_->CancelUpdate();
        throw;
    }
    const KindRule* r = ruleOf(kind);
    // A failed save posts nothing. The stored number is compared but the caller's value is sent:
    // 2500 hits stay silent, 3000 make news. No-hitters have no rule and are never posted.
    if (r && r->newsFrom > 0 && stored >= r->newsFrom && milestoneNewsHooks().postMilestone)
        milestoneNewsHooks().postMilestone(playerID, kind, value, gameID);
}

void CMileStones::closeTables() {
    if (table_ && table_->isOpen()) table_->Close();
    table_.reset();
}

void CMileStones::openTables() {
    table_ = core::openAssocRecordset("Milestones", dao::dbOpenTable, 0);
}

// Stores a factory only; the instance is made when start-up calls the hook, and its table stays
// closed until openTables.
void installCareerMilestones() {
    corvane::core::startupHooks().mileStones = []() -> std::shared_ptr<corvane::core::IKeepsTablesOpen> {
        return std::make_shared<CMileStones>();
    };
}

}  // namespace corvane::stats

namespace corvane::stats {

// Held by the table-keeper registry only, so that it goes with the
// program-wide values.
std::shared_ptr<corvane::stats::CMileStones> mileStones() {
    // The cast gives null when the registry has no keeper under this id or one of another type, so
    // callers must test the result.
    return std::dynamic_pointer_cast<corvane::stats::CMileStones>(
        core::tableKeeper(corvane::Variant(corvane::stats::CMileStones::kUniqueID)));
}

}  // namespace corvane::stats
