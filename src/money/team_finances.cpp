#include "money/team_finances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/kept_table_rows.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/base/rounding.h"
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

// A player's salary as the payroll adds it up: the clubs' money is asked for
// many times a day, and the sum over a club's players read from the player
// table each time cost more than the rest of a pickup's look.
struct SalaryRow {
    std::optional<std::int64_t> salary;  // none: NULL, which a sum leaves out
    bool whole = true;                   // a value the database's sum may not add up as we do: false
    bool running = false, runningNextYear = false;
};

struct ClubRow {
    std::optional<std::int64_t> playerID;  // none: no whole number, which joins no player
};

// A stored number that is whole; none for any other value.
std::optional<std::int64_t> wholeKey(const corvane::Variant& v) {
    if (v.type() != corvane::VarType::Long && v.type() != corvane::VarType::Double) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::fabs(d) >= 1e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

const std::map<std::int64_t, SalaryRow>& keptSalaries() {
    return corvane::core::keptTableRows<SalaryRow>(
        "money_payroll_salaries", "Player", {"PlayerID", "ContractSalary", "ContractYearsRemaining"},
        "SELECT PlayerID, ContractSalary, ContractYearsRemaining > 0, (ContractYearsRemaining - 1) > 0 FROM Player",
        "", [](const dao::Recordset& rs) {
            SalaryRow r;
            const corvane::Variant salary = rs.getValue(1);
            if (!salary.isNull() && !salary.isEmpty()) {
                r.salary = wholeKey(salary);
                r.whole = r.salary.has_value();
            }
            r.running = numberOrZero(rs.getValue(2)) != 0;
            r.runningNextYear = numberOrZero(rs.getValue(3)) != 0;
            return r;
        });
}

const std::map<std::int64_t, ClubRow>& keptClubRows(std::int32_t teamID) {
    const std::string team = std::to_string(teamID);
    return corvane::core::keptTableRows<ClubRow>(
        "money_payroll_club_" + team, "TeamPlayer", {"PlayerID", "TeamID"},
        "SELECT rowid, PlayerID FROM TeamPlayer", "TeamID = " + team,
        [](const dao::Recordset& rs) { return ClubRow{wholeKey(rs.getValue(1))}; });
}

// The club's running salaries from the kept rows; none when a salary is not
// a whole number the database adds up alike.
std::optional<double> keptSalarySum(std::int32_t teamID, bool seasonOver) {
    const auto& salaries = keptSalaries();
    std::int64_t sum = 0;
    for (const auto& [row, club] : keptClubRows(teamID)) {
        if (!club.playerID) continue;
        const auto at = salaries.find(*club.playerID);
        if (at == salaries.end()) continue;
        const SalaryRow& s = at->second;
        if (!(seasonOver ? s.runningNextYear : s.running)) continue;
        if (!s.whole) return std::nullopt;
        if (s.salary) sum += *s.salary;
    }
    return static_cast<double>(sum);
}

}  // namespace

std::int32_t CTeamFinancialState::computePayroll() const {
    const bool seasonOver = worldLong(corvane::core::winState) == kSeasonOver;
    std::optional<double> salaries = keptSalarySum(teamID_, seasonOver);
    if (!salaries) {
        const std::string running = seasonOver ? " AND (Player.ContractYearsRemaining - 1) > 0"
                                               : " AND Player.ContractYearsRemaining > 0";
        salaries = numberOrZero(
            scalar("SELECT SUM(ContractSalary) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                   "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ?" + running,
                   {teamID_}));
    }
    const double owed =
        numberOrZero(scalar("SELECT SUM(YearlyObligation) FROM ContractObligations WHERE TeamID = ?", {teamID_}));
    return corvane::whole(*salaries + owed);
}

void CTeamFinancialState::deductFunds(std::int32_t amount) const {
    exec("UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints - ? WHERE TeamID = ?", {amount, teamID_});
}

void CTeamFinancialState::addFunds(std::int32_t amount) const {
    exec("UPDATE Team SET AdjustedFranchisePoints = AdjustedFranchisePoints + ? WHERE TeamID = ?", {amount, teamID_});
}

void installTeamFinances() {
    corvane::records::setTeamFinancialStateFactory([](std::int32_t teamID, double extra) {
        auto state = std::make_shared<CTeamFinancialState>();
        state->init(teamID, corvane::whole(extra));
        return state;
    });
}

}  // namespace corvane::money
