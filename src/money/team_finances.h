// A snapshot of one club's money: budget, payroll, free money and its share
// of the budget, computed once by init and never refreshed.
#pragma once

#include <cstdint>

#include "records/team_info.h"

namespace corvane::money {

class CTeamFinancialState : public corvane::records::ITeamFinancialState {
public:
    // extraCommitment is money the caller plans to spend on top of the
    // payroll: it lowers the free money, not the payroll.
    void init(std::int32_t teamID, std::int32_t extraCommitment);

    std::int32_t TeamID() const { return teamID_; }
    double Budget() const override { return budget_; }
    double Payroll() const override { return payroll_; }
    double FreeMoney() const override { return freeMoney_; }
    // A club without a budget has no share to speak of: 0.
    std::int32_t FreePercent() const override { return freePercent_; }
    std::int32_t DevSpending() const override { return devSpending_; }

    // Salaries of contracts still running (next season's once the season is
    // over) plus every yearly obligation to released players.
    std::int32_t computePayroll() const;
    // Write Team.AdjustedFranchisePoints at once; the snapshot stays as it is.
    void deductFunds(std::int32_t amount) const;
    void addFunds(std::int32_t amount) const;

private:
    std::int32_t teamID_ = 0;
    std::int32_t budget_ = 0;
    std::int32_t payroll_ = 0;
    std::int32_t freeMoney_ = 0;
    std::int32_t freePercent_ = 0;
    std::int32_t devSpending_ = 0;
};

// Adds franchise points to a club's total (Team.FranchisePoints), at once.
void grantFranchisePoints(std::int32_t teamID, std::int32_t amount);

// Installs the snapshot as the records' money state of a team.
void installTeamFinances();

}  // namespace corvane::money
