// Team money, contract offers, extension acceptance, the salary look-ups,
// inflation, the fall of salary demands and the affordability rules.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "core/world_info.h"
#include "league/league_structure.h"
#include "money/contract_offer.h"
#include "money/economy.h"
#include "money/tests/money_fixture.h"
#include "money/team_finances.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "roster/roster_rules.h"

namespace corvane::test {
namespace {

using corvane::money::CContractOffer;
using corvane::money::CTeamFinancialState;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class MoneyRulesTest : public MoneyTest {};

// Each row sets one club's money, one contract and the season state, then compares a new snapshot.
// Free money is budget less payroll less extra commitment: 1000 - (600 + 150) = 250, which is 25
// percent.
TEST_F(MoneyRulesTest, BudgetPayrollAndFreeMoney) {
    // The first two lines of fields are inputs, the last holds the expected figures. With state 99
    // a contract counts only if a year is left after this one, so 300 for one year costs 0 and for
    // two years 300. A budget of 0 gives 0 percent and no division.
    struct Case {
        const char* what;
        double points, adjusted;
        std::int32_t salary, years, obligation, state, extra;
        std::int32_t budget, payroll, free, percent;
    } cases[] = {
        {"nobody paid", 1000, 0, 0, 0, 0, 8, 40, 1000, 0, 960, 96},
        {"halves to even, down", 100.5, 0, 0, 0, 0, 8, 0, 100, 0, 100, 100},
        {"halves to even, up", 101.5, 0, 0, 0, 0, 8, 0, 102, 0, 102, 100},
        {"last contract year in season", 1000, 0, 300, 1, 0, 8, 0, 1000, 300, 700, 70},
        {"last contract year once over", 1000, 0, 300, 1, 0, 99, 0, 1000, 0, 1000, 100},
        {"two years once over", 1000, 0, 300, 2, 0, 99, 0, 1000, 300, 700, 70},
        {"obligation in every state", 1000, 0, 0, 0, 250, 99, 0, 1000, 250, 750, 75},
        {"over the budget", 900, 100, 1100, 3, 0, 8, 0, 1000, 1100, -100, -10},
        {"extra commitment", 1000, 0, 600, 2, 0, 8, 150, 1000, 600, 250, 25},
        {"free percent rounds", 10000, 0, 8766, 2, 0, 8, 0, 10000, 8766, 1234, 12},
        // A share past the whole numbers stays at their end instead of wrapping round to a free budget.
        {"commitment far past a tiny budget", 1, 0, 0, 0, 0, 8, 900000000, 1, 0, -899999999,
         std::numeric_limits<std::int32_t>::min()},
        {"no budget", 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0},
    };
    add({.id = 900, .team = kTeam, .pos = 2});
    add({.id = 901, .team = 0, .pos = 2});
    for (const auto& c : cases) {
        money(kTeam, c.points, c.adjusted);
        contract(900, c.salary, c.years);
        contract(901, 5000, 3);  // a free agent's figures count for nobody
        // Clears the previous row's obligation, which would otherwise be added to this row's
        // payroll.
        exec("DELETE FROM ContractObligations");
        if (c.obligation) {
            // Obligations are summed by TeamID alone, so the PlayerID given here has no part in
            // the result.
            exec("INSERT INTO ContractObligations (TeamID, PlayerID, YearlyObligation, YearsRemaining) VALUES (?, 77, "
                 "?, 1)",
                 {kTeam, c.obligation});
        }
        setWorld("State", c.state);
        CTeamFinancialState f;
        // init() reads everything once, so it has to follow all the writes above.
        f.init(kTeam, c.extra);
        EXPECT_EQ(f.Budget(), c.budget) << c.what;
        EXPECT_EQ(f.Payroll(), c.payroll) << c.what;
        EXPECT_EQ(f.FreeMoney(), c.free) << c.what;
        EXPECT_EQ(f.FreePercent(), c.percent) << c.what;
        // Development spending is a constant that is reported but not taken from free money, as
        // the expected free figures show.
        EXPECT_EQ(f.DevSpending(), 10);
    }
    CTeamFinancialState f;
    f.init(kTeam, 0);
    // Both calls change only the team's row: 0 + 70 - 20 = 50 in AdjustedFranchisePoints. The last
    // table row left the club at 0 points, hence the budget of 0 that the snapshot still shows.
    f.addFunds(70);
    f.deductFunds(20);
    EXPECT_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = ?", {kTeam}).toLong(), 50);
    EXPECT_EQ(f.Budget(), 0) << "a snapshot is not refreshed";
    // No team has the number 99, so the query returns no row and init() throws 3021 instead of
    // giving an empty state.
    EXPECT_EQ(errorOf([] { CTeamFinancialState().init(99, 0); }), 3021);
}

// The payroll sums kept salaries: after each write it is still the
// database's own sum over the club's players.
TEST_F(MoneyRulesTest, PayrollFollowsEveryWrite) {
    const std::int32_t other = kTeam + 1;
    add({.id = 900, .team = kTeam, .pos = 2});
    add({.id = 901, .team = kTeam, .pos = 3});
    add({.id = 902, .team = other, .pos = 4});
    contract(900, 300, 2);
    contract(901, 200, 1);
    contract(902, 700, 3);
    setWorld("State", 8);
    // Works out the payroll straight from the tables with the same two rules for a running
    // contract. It leaves ContractObligations out, so it matches Payroll() only while the club
    // owes none.
    const auto databaseSum = [&](std::int32_t team) {
        const bool over = core::worldInfo().getLong(corvane::core::winState) == 99;
        const corvane::Variant v = scalar(
            std::string("SELECT SUM(ContractSalary) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                        "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? AND ") +
                (over ? "(Player.ContractYearsRemaining - 1) > 0" : "Player.ContractYearsRemaining > 0"),
            {team});
        // SUM over no rows is Null, which stands for 0 here. whole() rounds as the payroll does,
        // so 350 + 100.75 = 450.75 becomes 451 on both sides.
        return v.isNull() ? 0 : corvane::whole(v.toDouble());
    };
    // Builds a new state on each call, since an existing one would go on showing the payroll from
    // before the write.
    const auto payroll = [](std::int32_t team) {
        CTeamFinancialState f;
        f.init(team, 0);
        return f.Payroll();
    };
    // The steps build on one another and cannot be reordered: the trade gives 350 + 700 = 1050
    // only because the raise to 350 and the end of 901's contract came before it. The salary that
    // is not whole also takes the payroll off the kept rows and onto the database's sum.
    struct Step {
        const char* what;
        std::function<void()> write;
        std::int32_t mine, theirs;
    } steps[] = {
        {"as signed", [] {}, 500, 700},
        {"a raise", [&] { exec("UPDATE Player SET ContractSalary = 350 WHERE PlayerID = 900"); }, 550, 700},
        {"a contract run out", [&] { exec("UPDATE Player SET ContractYearsRemaining = 0 WHERE PlayerID = 901"); },
         350, 700},
        {"a trade", [&] { exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = 902", {kTeam}); }, 1050, 0},
        {"a salary not whole", [&] { exec("UPDATE Player SET ContractSalary = 100.75 WHERE PlayerID = 902"); }, 451,
         0},
        {"a salary unknown", [&] { exec("UPDATE Player SET ContractSalary = NULL WHERE PlayerID = 902"); }, 350, 0},
        {"a club row without its player",
         [&] { exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (950, ?)", {other}); }, 350, 0},
        {"its player arrives",
         [&] {
             // The club row from the step before already ties 950 to the other club, so he is
             // added with team 0 and his 80 still has to show up there.
             add({.id = 950, .team = 0, .pos = 5});
             contract(950, 80, 2);
         },
         350, 80},
        {"a release", [&] { exec("DELETE FROM TeamPlayer WHERE PlayerID = 900"); }, 0, 80},
        {"a player row gone", [&] { exec("DELETE FROM Player WHERE PlayerID = 950"); }, 0, 0},
        {"undone", [&] {
             // Never committed, so the update is rolled back when the lambda ends. The payroll has
             // to follow the figures inside the transaction and be back at 0 after it.
             dao::Transaction t(db());
             exec("UPDATE Player SET ContractSalary = 9999, ContractYearsRemaining = 5");
             EXPECT_EQ(payroll(kTeam), databaseSum(kTeam));
         }, 0, 0},
        {"the season over", [&] {
             // Two years less one still leaves a year, so the 400 counts in state 99, while 901
             // with 0 years does not.
             contract(902, 400, 2);
             setWorld("State", 99);
         }, 400, 0},
    };
    for (const Step& s : steps) {
        s.write();
        // The fixed figures are checked besides the database's sum because the two computed sums
        // could agree and both be wrong. Both clubs are read each time, as a trade has to leave
        // one and reach the other.
        EXPECT_EQ(payroll(kTeam), s.mine) << s.what;
        EXPECT_EQ(payroll(other), s.theirs) << s.what;
        EXPECT_EQ(payroll(kTeam), databaseSum(kTeam)) << s.what;
        EXPECT_EQ(payroll(other), databaseSum(other)) << s.what;
    }
}

// At 50 and 40 the expected amount is the sum times roster / 60, to the nearest hundred: 1,000,000
// x 50 / 60 = 833,333 gives 833,300. At 35 and 60 the amount comes back unchanged.
TEST_F(MoneyRulesTest, ScaleByRosterSize) {
    for (const auto& [roster, scaled] : std::map<int, int>{{50, 833300}, {35, 1000000}, {60, 1000000}, {40, 666700}}) {
        setWorld("RosterSize", roster);
        EXPECT_EQ(league::scaleByRosterSize(1000000), scaled) << roster;
    }
}

TEST_F(MoneyRulesTest, ContractOfferAtTheCliffAndWithoutFinances) {
    add({.id = 900, .team = 0, .pos = 2});
    requests(900, 1000);
    // Age equals CliffAge, which holds the offer to one year. DeclineAge 40 is six years off, and
    // at that distance the lottery tested below never draws a single year, so the result can only
    // come from the cliff.
    exec("UPDATE Player SET Age = 34, CliffAge = 34, DeclineAge = 40 WHERE PlayerID = 900");
    CContractOffer offer;
    offer.computeOffer(900, 34, 5, false);
    EXPECT_EQ(offer.Years(), 1);
    EXPECT_EQ(offer.Salary(), 1001);
    // The offer is not computed again: the switch acts when Years() and Salary() are read. The new
    // offer further down covers a computation made with finances already off.
    setWorld("Finances", 0);
    EXPECT_EQ(offer.Years(), 1);
    EXPECT_EQ(offer.Salary(), 0) << "finances off: one year at 0 whatever was computed";
    CContractOffer fresh;
    fresh.computeOffer(900, 34, 5, false);
    EXPECT_EQ(fresh.Years(), 1);
    EXPECT_EQ(fresh.Salary(), 0);
}

TEST_F(MoneyRulesTest, ContractLengthLotteryPerBand) {
    // Age 30 against decline ages 26..36 gives d = -4..6; each band's draws
    // over a seeded run fall as its weights say, and the salary is the
    // request for the length drawn.
    add({.id = 900, .team = 0, .pos = 2});
    requests(900, 1000);
    // `d` is DeclineAge less Age, `maxYears` the longest deal allowed and `share` the expected
    // part of the draws by length. A lower limit drops the longer deals and spreads their share
    // over the rest: for d = 6 and a limit of 5, .2, .3, .2 and .1 add up to .8, so two years get
    // .2 / .8 = .25.
    struct Band {
        std::int32_t d, maxYears;
        std::map<int, double> share;
    } bands[] = {
        {-4, 7, {{1, .95}, {2, .05}}},
        {-2, 7, {{1, .85}, {2, .15}}},
        {-1, 7, {{1, .70}, {2, .30}}},
        {0, 7, {{1, .60}, {2, .40}}},
        {1, 7, {{1, .60}, {2, .30}, {3, .10}}},
        {2, 7, {{1, .40}, {2, .40}, {3, .20}}},
        {3, 7, {{1, .30}, {2, .30}, {3, .20}, {4, .20}}},
        {4, 7, {{1, 20 / 110.}, {2, 20 / 110.}, {3, 30 / 110.}, {4, 20 / 110.}, {5, 10 / 110.}, {6, 10 / 110.}}},
        {4, 5, {{1, .2}, {2, .2}, {3, .3}, {4, .2}, {5, .1}}},
        {6, 7, {{2, .2}, {3, .3}, {4, .2}, {5, .1}, {6, .1}, {7, .1}}},
        {6, 5, {{2, .25}, {3, .375}, {4, .25}, {5, .125}}},
    };
    // With 4000 draws the standard deviation of a share is at most about 0.008, so the tolerance
    // of 0.025 is some three deviations wide. Fewer draws would make the test fail by chance.
    constexpr int kDraws = 4000;
    for (const auto& b : bands) {
        // CliffAge 40 lies well above the age of 30, so the one-year rule at the cliff stays out
        // of the draws.
        exec("UPDATE Player SET Age = 30, CliffAge = 40, DeclineAge = ? WHERE PlayerID = 900", {30 + b.d});
        settings("");
        core::settings().engineSettings->selectSingleNode("//MAX_YEAR_DEAL").setText(std::to_string(b.maxYears));
        std::map<int, int> seen;
        for (int i = 0; i < kDraws; ++i) {
            CContractOffer offer;
            offer.computeOffer(900, 30, 5, false);
            ++seen[offer.Years()];
            // The requests run from 1001 for one year to 1007 for seven, so the salary shows
            // whether it was taken for the same length that was drawn.
            ASSERT_EQ(offer.Salary(), 1000 + offer.Years());
        }
        // Catches lengths the band must not give; the share check below looks only at expected
        // lengths and could miss a rare stray one.
        for (const auto& [years, n] : seen) {
            ASSERT_TRUE(b.share.count(years)) << "d " << b.d << " drew " << years << " years";
        }
        for (const auto& [years, share] : b.share) {
            // seen[years] yields 0 for a length never drawn. The smallest expected share is .05,
            // twice the tolerance, so a missing length fails here.
            EXPECT_NEAR(seen[years] / double(kDraws), share, 0.025) << "d " << b.d << ", " << years << " years";
        }
    }
}

TEST_F(MoneyRulesTest, ExtensionAcceptance) {
    add({.id = 900, .team = kTeam, .pos = 2});
    requests(900, 1000);  // requests 1001 .. 1007
    auto& t = corvane::sim::simModel().tunables;
    t.greedThreshold = 80;
    t.extensionInfluence = corvane::sim::Fixed4::fromReal(1);
    // The requests are 1001 to 1007, so a maximum of 1004 puts three years just below it and four
    // years exactly on it.
    core::settings().maxSalary = 1004;
    // Share of acceptances in 2000 tries. The deviation at 0.35 is about 0.011, which is why the
    // tolerances are near 0.03.
    auto rate = [&](std::int32_t years) {
        int yes = 0;
        for (int i = 0; i < 2000; ++i) {
            // The function may write to its years argument, so each try starts from a copy.
            std::int32_t y = years;
            yes += money::getExtensionAcceptanceChance(900, 0, y);
        }
        return yes / 2000.0;
    };
    // Greed 80, one year left (no dice), age 30: 115 - factor x 80.
    exec("UPDATE Player SET Greed = 80, Age = 30, ContractYearsRemaining = 1 WHERE PlayerID = 900");
    // 115 - 1 x 80 = 35 percent. At the maximum salary the factor of 0.25 takes off only 20, which
    // leaves 95.
    EXPECT_NEAR(rate(3), 0.35, 0.03) << "request 1003 below the maximum: factor 1";
    EXPECT_NEAR(rate(4), 0.95, 0.02) << "request 1004 at the maximum: factor 0.25";
    EXPECT_NEAR(rate(2), 0.35, 0.03);
    // Age 34 adds 1..6: 35 + 3.5 on average.
    exec("UPDATE Player SET Age = 34 WHERE PlayerID = 900");
    EXPECT_NEAR(rate(3), 0.385, 0.035);
    exec("UPDATE Player SET Age = 30, ContractYearsRemaining = 0 WHERE PlayerID = 900");
    // 3d6+5 averages 10.5 + 5 = 15.5, so 35 falls to 19.5 percent.
    EXPECT_NEAR(rate(3), 0.35 - 0.155, 0.03) << "no contract: 3d6+5 taken off";
    exec("UPDATE Player SET ContractYearsRemaining = -1 WHERE PlayerID = 900");
    EXPECT_NEAR(rate(3), 0.35, 0.03) << "a negative count takes nothing off";
    // One more greed than the threshold refuses outright.
    exec("UPDATE Player SET Greed = 81 WHERE PlayerID = 900");
    // Four years was the length with a 95 percent chance at greed 80, so the 0 comes from the
    // threshold and not from bad luck.
    EXPECT_EQ(rate(4), 0);
    // Without greed nothing is taken from the 115, which is above 100, so one call is enough to
    // expect a yes.
    exec("UPDATE Player SET Greed = 0 WHERE PlayerID = 900");
    std::int32_t years = 0;
    EXPECT_TRUE(money::getExtensionAcceptanceChance(900, 0, years));
    EXPECT_EQ(years, 1) << "0 years are treated and returned as 1";
    t.extensionInfluence = corvane::sim::Fixed4();
    EXPECT_EQ(rate(1), 0) << "no influence: never";
    // Influence has to be back at 1, or the refusal below would come from it and not from the
    // signing on record.
    t.extensionInfluence = corvane::sim::Fixed4::fromReal(1);
    // Signed during the regular season: not eligible.
    exec("INSERT INTO Transactions (PlayerID, TransactionType, RoundDrafted) VALUES (900, 4, 0), (900, 4, -1)");
    // Of the two signings the later one, with RoundDrafted -1, decides. The rate is 0 too,
    // although with greed 0 he would otherwise accept.
    EXPECT_FALSE(money::isExtensionEligible(900));
    EXPECT_EQ(rate(1), 0);
    // A newer signing with another RoundDrafted value makes him eligible again, though the row
    // with -1 is still there.
    exec("INSERT INTO Transactions (PlayerID, TransactionType, RoundDrafted) VALUES (900, 4, -2)");
    EXPECT_TRUE(money::isExtensionEligible(900));
}

TEST_F(MoneyRulesTest, SalaryLookUps) {
    // Takes the fixture's players off the market and sets their five-year request above any used
    // below, so only the three new players can decide the results.
    exec("UPDATE Player SET Available = False, Retired = False, SalaryRequest5 = 9000");
    add({.id = 900, .team = 0, .pos = 2});
    add({.id = 901, .team = 0, .pos = 1});
    add({.id = 902, .team = 0, .pos = 2});
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 40, SalaryRequest1 = 101, SalaryRequest5 = 300 "
         "WHERE PlayerID = 900");
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 33, SalaryRequest1 = 202, SalaryRequest5 = 500 "
         "WHERE PlayerID = 901");
    // The retired player asks the least for five years, 100, and the most for one, 999. If he were
    // let in, both look-ups would change: the average would be 434 and the cheapest 100.
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 32, SalaryRequest1 = 999, SalaryRequest5 = 100, "
         "Retired = True WHERE PlayerID = 902");
    EXPECT_EQ(money::getAverageSalaryRequest(), 152) << "151.5 to even";
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 901");
    EXPECT_EQ(money::getAverageSalaryRequest(), 101) << "scrubs left out";
    // Rank 10 is too low to count and 901 is already left out as a scrub, so nobody is left and
    // the average is 0 rather than a division by zero.
    exec("UPDATE Player SET SalaryPercentRank = 10 WHERE PlayerID = 900");
    EXPECT_EQ(money::getAverageSalaryRequest(), 0);

    // Free agents 8 and 12 of the fixture ask 9000; 900 the cheapest, 901 the
    // cheapest pitcher. 20 pitchers of the club: pitchers only; 21: anyone.
    addClub(kTeam, 1000, 0, 20);
    // With exactly 20 pitchers the search for a pitcher passes over 900, who asks only 300, and
    // takes 901 at 500. The 21st pitcher added below lifts that limit.
    EXPECT_EQ(money::getCheapestFreeAgentSalary(kTeam, true), 500);
    EXPECT_EQ(money::getCheapestFreeAgentSalary(kTeam, false), 300);
    add({.id = 1100, .team = kTeam, .pos = 1, .level = 1});
    EXPECT_EQ(money::getCheapestFreeAgentSalary(kTeam, true), 300);
    // Asked again after a signing and a request written since.
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (900, ?)", {kTeam});
    EXPECT_EQ(money::getCheapestFreeAgentSalary(kTeam, false), 500);
    exec("UPDATE Player SET SalaryRequest5 = 400 WHERE PlayerID = 901");
    EXPECT_EQ(money::getCheapestFreeAgentSalary(kTeam, false), 400);
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 900");

    // Three rows for one positive case: 900 is a release this year, 901 a release a year earlier
    // and 902 a row of another type. Asking for club 4 covers the wrong team.
    exec("INSERT INTO Transactions (PlayerID, SourceTeamID, TransactionType, YearNumber) VALUES (900, 5, 3, ?), "
         "(901, 5, 3, ?), (902, 5, 4, ?)",
         {kYear, kYear - 1, kYear});
    EXPECT_TRUE(money::wasReleasedThisSeason(5, 900));
    EXPECT_FALSE(money::wasReleasedThisSeason(4, 900));
    EXPECT_FALSE(money::wasReleasedThisSeason(5, 901)) << "last season";
    EXPECT_FALSE(money::wasReleasedThisSeason(5, 902)) << "a signing";
}

TEST_F(MoneyRulesTest, AffordabilityOfComputerSignings) {
    using corvane::money::dmFreeAgentPeriod;
    using corvane::money::dmInitialDraft;
    using corvane::money::dmInseasonFreeAgentSearch;
    setWorld("RosterSize", 10);
    money(kTeam, 1000);
    add({.id = 900, .team = 0, .pos = 2});
    add({.id = 901, .team = 0, .pos = 2});
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 901");
    // Empty club, threshold 10: a salary of 900 leaves 10 %, 901 not.
    EXPECT_TRUE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 900, 900));
    EXPECT_FALSE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 960, 900));
    EXPECT_TRUE(money::canComputerTeamAffordSigning(dmInitialDraft, kTeam, 950, 900)) << "draft threshold 5";
    // In-season: room kept for the roster still to fill (average salary of
    // the leveled players, 1000, for each of the 10 places).
    EXPECT_FALSE(money::canComputerTeamAffordSigning(dmInseasonFreeAgentSearch, kTeam, 1, 900));
    EXPECT_TRUE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 5000, 901))
        << "a scrub is always affordable";
    // Phase 5, threshold 60: below it after the salary, yet more left than
    // the salary.
    settings("<AI_BUDGET_MIN_THRESHHOLD>60</AI_BUDGET_MIN_THRESHHOLD>");
    // 450 leaves 550, or 55 percent: below 60, but more than the salary, which is enough in phase
    // 5. 500 leaves 500, which is not more, and phase 3 has no such way out.
    EXPECT_TRUE(money::canComputerTeamAffordSigning(dmFreeAgentPeriod, kTeam, 450, 900));
    EXPECT_FALSE(money::canComputerTeamAffordSigning(dmFreeAgentPeriod, kTeam, 500, 900));
    EXPECT_FALSE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 450, 900));
    settings("");
    // A human club outside unattended play signs whenever its free money
    // is above the salary.
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = ?", {kTeam});
    // 999 leaves 0.1 percent, which a computer club would be refused; here only free money above
    // the salary counts, so 1000 against 1000 fails.
    EXPECT_TRUE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 999, 900));
    EXPECT_FALSE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 1000, 900));
    exec("UPDATE Team SET HumanOwned = False WHERE TeamID = ?", {kTeam});

    // A full roster in phase 5 with free percent 9 refuses even a scrub;
    // at 10 it goes on. Roster + 9 may sign, + 10 never.
    addClub(kTeam, 1000, 10, 0);
    // Ten players at 91 cost 910 and leave 9 percent; at 90 they cost 900 and leave 10. The
    // signing itself costs 0, so only this limit can decide.
    exec("UPDATE Player SET ContractSalary = 91, ContractYearsRemaining = 1 WHERE PlayerID > 1000");
    EXPECT_FALSE(money::canComputerTeamAffordSigning(dmFreeAgentPeriod, kTeam, 0, 901));
    exec("UPDATE Player SET ContractSalary = 90 WHERE PlayerID > 1000");
    EXPECT_TRUE(money::canComputerTeamAffordSigning(dmFreeAgentPeriod, kTeam, 0, 901));
    // Nine more make 19 players, the roster size of 10 plus 9. Salaries then go to 0 so that money
    // cannot be the reason for a refusal, and the twentieth player reaches the limit.
    addClub(kTeam, 1100, 9, 0, 1);
    exec("UPDATE Player SET ContractSalary = 0 WHERE PlayerID > 1000");
    EXPECT_TRUE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 0, 901));
    add({.id = 1200, .team = kTeam, .pos = 2, .level = 1});
    EXPECT_FALSE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 0, 901));
    setWorld("Finances", 0);
    // The club still has 20 players and the salary is far beyond its budget, so with finances off
    // neither the roster limit nor the money test applies.
    EXPECT_TRUE(money::canComputerTeamAffordSigning(corvane::money::dmGenericPlayerList, kTeam, 99999, 900));
    // 10 + 9 + 1 players were added in this test, none of them a pitcher; the counts do not depend
    // on the finances setting.
    EXPECT_EQ(money::countTeamPositionPlayers(kTeam), 20);
    EXPECT_EQ(money::countTeamPitchers(kTeam), 0);
}

TEST_F(MoneyRulesTest, InflationGrowsBudgetsOnceAYear) {
    // A one-sided die makes the rate certain: 1d1+2 is 3, so 0.03.
    settings("<INFLATION mult='.88'/><YEARLY_INFLATION RangeMin='-1000' RangeMax='1000'>1d1+2</YEARLY_INFLATION>");
    setWorld("Inflation", -1);
    exec("UPDATE Team SET FranchisePoints = 1000000, AdjustedFranchisePoints = 5");
    money(1, 1000, 40);
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
    EXPECT_DOUBLE_EQ(money::adjustFinancesForInflation(true), 0.03);
    // Only the base points grow: 1000 x 1.03 = 1030. The running adjustment of 40 is cleared
    // without being added first, which would have given 1071.2.
    EXPECT_DOUBLE_EQ(scalar("SELECT FranchisePoints FROM Team WHERE TeamID = 1").toDouble(), 1030);
    EXPECT_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 1").toLong(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT FranchisePoints FROM Team WHERE TeamID = 2").toDouble(), 1000000)
        << "computer clubs wait for their own call";
    ASSERT_EQ(informed().size(), 1u);
    // The message is checked in two pieces, the club's text and the gain of 30; whatever stands
    // between them is left open.
    EXPECT_NE(informed()[0].find("Anglers's finances have been adjusted for inflation resulting in a "),
              std::string::npos);
    EXPECT_NE(informed()[0].find("30 increase."), std::string::npos) << informed()[0];
    EXPECT_DOUBLE_EQ(scalar("SELECT Amt FROM InflationHistory WHERE YearID = ?", {kYear}).toDouble(), 0.03);

    // The second call of the year: another rate, no second history row.
    settings("<YEARLY_INFLATION RangeMin='-1000' RangeMax='1000'>1d1-3</YEARLY_INFLATION>");
    // 1d1-3 is -2, so -0.02. Passing false brings in the computer clubs as well.
    EXPECT_DOUBLE_EQ(money::adjustFinancesForInflation(false), -0.02);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InflationHistory"), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT Amt FROM InflationHistory").toDouble(), 0.03);
    EXPECT_DOUBLE_EQ(scalar("SELECT FranchisePoints FROM Team WHERE TeamID = 2").toDouble(), 1000000)
        << "a negative rate leaves the points";
    EXPECT_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 2").toLong(), 0) << "but clears";
    // Still the one message from the first call: a negative rate announces nothing.
    EXPECT_EQ(informed().size(), 1u);

    // A bare number is no dice text: rate 0, nothing touched.
    settings("<YEARLY_INFLATION RangeMin='-1000' RangeMax='1000'>10</YEARLY_INFLATION>");
    exec("UPDATE Team SET AdjustedFranchisePoints = 7");
    // A rate of 0 ends the call before any club is touched, so the adjustment of 7 stays, whereas
    // the negative rate above did clear it.
    EXPECT_EQ(money::adjustFinancesForInflation(false), 0);
    EXPECT_EQ(scalar("SELECT AdjustedFranchisePoints FROM Team WHERE TeamID = 2").toLong(), 7);
    setWorld("Inflation", 0);
    EXPECT_EQ(money::getYearlyInflationRate(), 0);
}

TEST_F(MoneyRulesTest, MedianFreePercent) {
    exec("UPDATE Team SET FranchisePoints = 1000000");
    // Three years left means that no contract ends this season, so nothing is reserved for
    // renewals until the last step.
    exec("UPDATE Player SET ContractYearsRemaining = 3, ContractSalary = 0");
    exec("UPDATE Player SET ContractSalary = 1000 WHERE PlayerID = 1");
    // Club 1 pays 1000: 53 left of 1053 is 5 %, the floor; 64 of 1064 is
    // 6 %, and the median of the seven clubs (the fifth lowest) is 100.
    for (const auto& [points, median] : std::map<int, int>{{1053, 5}, {1064, 100}}) {
        money(1, points);
        EXPECT_EQ(money::getMedianFreePercent(), median) << points;
    }
    // Alone, club 1 is the median. The ten players on a level earn 10 x
    // their ids: the median salary is the sixth lowest, 60, and each
    // contract ending this season reserves 0.88 x 60 = 52.8, so 53.
    exec("DELETE FROM Team WHERE TeamID <> 1");
    exec("UPDATE Player SET ContractSalary = 10 * PlayerID");
    money(1, 1000);  // pays 10 + 20 + ... + 60 = 210
    // 1000 - 210 = 790, so 79 percent.
    EXPECT_EQ(money::getMedianFreePercent(), 79);
    // The contract still counts in the payroll this season, and its renewal is reserved on top:
    // 790 - 53 = 737, or 73.7 percent, rounded to 74.
    exec("UPDATE Player SET ContractYearsRemaining = 1 WHERE PlayerID = 1");
    EXPECT_EQ(money::getMedianFreePercent(), 74) << "737 of 1000";
}

TEST_F(MoneyRulesTest, SalaryDemandsFallInTheInitialDraft) {
    settings("<REDUCESAL_FREQUENCY InitDraft='2' FreeAgentPeriod='1'/><DYNAMIC_SALARY_DEMAND>1</DYNAMIC_SALARY_DEMAND>"
             "<REDUCE_SAL_DEMAND RangeMin='1' RangeMax='20'>0.9</REDUCE_SAL_DEMAND>"
             "<REDUCE_SAL_DEMAND RangeMin='21' RangeMax='40'>1</REDUCE_SAL_DEMAND>"
             "<REDUCE_SAL_DEMAND_FREE_AGENT_PERIOD RangeMin='1' RangeMax='16'>0.5</REDUCE_SAL_DEMAND_FREE_AGENT_PERIOD>");
    // With everyone else unavailable, only the three players added below can have their requests
    // multiplied.
    exec("UPDATE Player SET Available = False, SalaryRequest1 = 5000");
    add({.id = 900, .team = 0, .pos = 2});
    add({.id = 901, .team = 0, .pos = 2});
    add({.id = 902, .team = 0, .pos = 2});
    // The three requests lie on both sides of the rules: 1000 is not reduced, 1001 is, and 20 is
    // below the minimum of 30.
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 50, SalaryRequest1 = 1000 WHERE PlayerID = 900");
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 50, SalaryRequest1 = 1001 WHERE PlayerID = 901");
    exec("UPDATE Player SET Available = True, SalaryPercentRank = 50, SalaryRequest1 = 20 WHERE PlayerID = 902");
    bool isShort = false;
    EXPECT_FALSE(money::reduceSalaryDemands(1, 3, isShort)) << "an odd round is not a multiple of 2";
    EXPECT_FALSE(money::reduceSalaryDemands(3, 2, isShort)) << "another phase";
    // The clubs have no money at all: a reduction is due.
    ASSERT_TRUE(money::reduceSalaryDemands(1, 2, isShort));
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 900").toLong(), 1000) << "1000 stays";
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 901").toLong(), 901) << "900.9";
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 902").toLong(), 30) << "the minimum";
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 1").toLong(), 5000) << "signed: kept";
    EXPECT_EQ(scalar("SELECT SalaryRequest2 FROM Player WHERE PlayerID = 1").toLong(), 30)
        << "the floor reaches every player";
    // A factor of 1 multiplies nothing and still floors.
    exec("UPDATE Player SET SalaryRequest1 = 10 WHERE PlayerID = 902");
    ASSERT_TRUE(money::reduceSalaryDemands(1, 22, isShort));
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 901").toLong(), 901);
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 902").toLong(), 30);
    // Rich clubs: no reduction is due.
    exec("UPDATE Team SET FranchisePoints = 100000000");
    // Round 2 has the factor 0.9 again, so the unchanged 901 shows that a call returning false
    // writes no reduction.
    EXPECT_FALSE(money::reduceSalaryDemands(1, 2, isShort));
    EXPECT_EQ(scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = 901").toLong(), 901);
    // Without a frequency the settings are broken: the caller hears of it.
    settings("");
    // A missing frequency raises an error; returning false would look like a round in which no
    // reduction was due.
    EXPECT_NE(errorOf([&] { money::reduceSalaryDemands(1, 2, isShort); }), 0);
}

}  // namespace
}  // namespace corvane::test
