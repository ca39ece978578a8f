#include "money/team_finances.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/base/rounding.h"
#include "roster/club_players.h"
#include "roster/roster_internal.h"

namespace corvane::money {

using namespace corvane::roster::detail;

namespace {

constexpr std::int32_t kSeasonOver = 99;
constexpr std::int32_t kDevSpending = 10;

double numberOrZero(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

}  // namespace

void CTeamFinancialState::init(std::int32_t teamID, std::int32_t extraCommitment) {
    teamID_ = teamID;
    auto rs = query("SELECT FranchisePoints, AdjustedFranchisePoints FROM Team WHERE TeamID = ?", {teamID});
    if (rs->IsEOF()) throw corvane::Error(3021, "No current record.");
    const corvane::Variant base = rs->get("FranchisePoints");
    const corvane::Variant adjusted = rs->get("AdjustedFranchisePoints");
    if (base.isNull() || adjusted.isNull()) throw corvane::Error(94, "Invalid use of Null");
    payroll_ = computePayroll();
    devSpending_ = kDevSpending;
    budget_ = corvane::whole(base.toDouble() + adjusted.toDouble());
    freeMoney_ = budget_ - (payroll_ + extraCommitment);
    // A commitment far past a small budget gives a share beyond the whole
    // numbers: it is held at their end, never wrapped round into a free budget.
    const double percent = budget_ == 0 ? 0.0 : static_cast<double>(freeMoney_) / budget_ * 100.0;
    freePercent_ = corvane::whole(std::clamp(percent, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                             static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

namespace {

// The club's running salaries from the kept rows; none when a salary is not
// a whole number the database adds up alike.
std::optional<double> keptSalarySum(std::int32_t teamID, bool seasonOver) {
    std::int64_t sum = 0;
    for (const corvane::roster::ClubPlayer* p : corvane::roster::clubPlayers(teamID)) {
        if (!(seasonOver ? p->runningNextYear : p->running)) continue;
        if (!p->wholeSalary) return std::nullopt;
        if (p->salary) sum += *p->salary;
    }
    return static_cast<double>(sum);
}

}  // namespace

std::int32_t CTeamFinancialState::computePayroll() const {
    const bool seasonOver = worldLong(corvane::core::winState) == kSeasonOver;
    const auto databaseSum = [&] {
        const std::string running = seasonOver ? " AND (Player.ContractYearsRemaining - 1) > 0"
                                               : " AND Player.ContractYearsRemaining > 0";
        return numberOrZero(
            scalar("SELECT SUM(ContractSalary) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                   "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ?" + running,
                   {teamID_}));
    };
    std::optional<double> salaries = keptSalarySum(teamID_, seasonOver);
    // Every budget decision reads the payroll: the kept rows must add up to
    // what the club's contracts in the file do.
    CORVANE_ASSERT(!salaries || *salaries == databaseSum(),
                   "club " + std::to_string(teamID_) + "'s kept salaries add up to " + std::to_string(*salaries) +
                       ", its contracts to " + std::to_string(databaseSum()));
    if (!salaries) salaries = databaseSum();
    const double owed =
        numberOrZero(scalar("SELECT SUM(YearlyObligation) FROM ContractObligations WHERE TeamID = ?", {teamID_}));
    return corvane::whole(*salaries + owed);
}

namespace {

// The money goes into or out of one club's books: a club without its row
// would see it vanish unnoticed.
void changeFunds(std::int32_t teamID, const char* sql, std::int32_t amount) {
    exec(sql, {amount, teamID});
    CORVANE_ASSERT(db().RecordsAffected() == 1, std::to_string(amount) + " moved on the books of club " +
                                                    std::to_string(teamID) + ", which has none");
}

}  // namespace

void CTeamFinancialState::deductFunds(std::int32_t amount) const {
    changeFunds(teamID_, "UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints - ? WHERE TeamID = ?",
                amount);
}

void CTeamFinancialState::addFunds(std::int32_t amount) const {
    changeFunds(teamID_, "UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints + ? WHERE TeamID = ?",
                amount);
}

void grantFranchisePoints(std::int32_t teamID, std::int32_t amount) {
    exec("UPDATE Team SET FranchisePoints = FranchisePoints + ? WHERE TeamID = ?", {amount, teamID});
}

void installTeamFinances() {
    corvane::records::setTeamFinancialStateFactory([](std::int32_t teamID, double extra) {
        auto state = std::make_shared<CTeamFinancialState>();
        state->init(teamID, corvane::whole(extra));
        return state;
    });
}

}  // namespace corvane::money
