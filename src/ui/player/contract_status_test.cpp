/*
 * Compares the contract text of two fixture players with exact strings, first with the world's
 * finances on, then with them off. The fixture pins the money word, the longest deal and the
 * number format before each test, so the expected strings do not depend on the locale in use.
 * Within a test the updates add up: a later expectation relies on the rows and world fields set
 * before it.
 */
#include "ui/player/contract_status.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "records/formatting.h"
#include "records/tests/records_fixture.h"

namespace {

using namespace corvane;
using ui::buildContractStatusHTML;

class ContractStatusTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one must stop by
        // itself.
        if (HasFatalFailure()) return;
        core::settings().moneyUnitWord = "points";
        core::settings().maxYearDeal = 5;
        records::setMoneyLocale(records::MoneyLocale{",", "$", false});
        core::createAssocCache();
    }
    void TearDown() override {
        records::setMoneyLocale(std::nullopt);
        RecordsTest::TearDown();
    }
    static void setWorld(int field, const corvane::Variant& v) { core::worldInfo().WorldInfoData(field, v); }
};

}  // namespace

TEST_F(ContractStatusTest, ContractStatusWithFinances) {
    setWorld(corvane::core::winFinances, true);
    exec("UPDATE Player SET SalaryRequest5 = 2500000, SalaryRequest1 = 1000000 WHERE PlayerID = 8");
    EXPECT_EQ(buildContractStatusHTML(8),
              " (Player Not Currently Signed)<BR><SPAN style='font-size:9pt;color:blue;'>(Looking for a contract "
              "with a salary ranging from 2,500,000 points per season over 5 Years, to 1,000,000 points for 1 "
              "Year)</SPAN>");

    exec("UPDATE Player SET ContractYearsRemaining = 1, ContractYears = 3, ContractSalary = 1250 WHERE PlayerID = 1");
    EXPECT_EQ(buildContractStatusHTML(1), "1 Year remaining at 1,250 points Per Season.  (Original Term: 3 Year(s))");
    // Only the world state changes here, yet the contract with 1 year left now reads as expired.
    // The update after it shows that 3 years left still read as remaining.
    setWorld(corvane::core::winState, 99);
    EXPECT_EQ(buildContractStatusHTML(1), "Contract Expired at the end of this season.");
    exec("UPDATE Player SET ContractYearsRemaining = 3 WHERE PlayerID = 1");
    EXPECT_EQ(buildContractStatusHTML(1), "3 Years remaining at 1,250 points Per Season.  (Original Term: 3 Year(s))");

    corvane::core::settings().formatCurrency = true;
    // The unit word is free text from the settings, so it must reach the markup escaped.
    corvane::core::settings().moneyUnitWord = "<pts>";
    EXPECT_EQ(buildContractStatusHTML(1), "3 Years remaining at $1,250 &lt;pts&gt; Per Season.  (Original Term: 3 Year(s))");
    EXPECT_THROW(buildContractStatusHTML(999), corvane::Error);
}

TEST_F(ContractStatusTest, ContractStatusWithoutFinances) {
    setWorld(corvane::core::winFinances, false);
    EXPECT_EQ(buildContractStatusHTML(8), "<SPAN style='font-size:9pt;color:blue;'>Available</SPAN>");
    exec("UPDATE Team SET TeamName = 'Rock & <Roll>' WHERE TeamID = 3");
    // Both players get 2 years, but only player 11 has a club to name.
    exec("UPDATE Player SET ContractYearsRemaining = 2 WHERE PlayerID IN (11, 8)");
    EXPECT_EQ(buildContractStatusHTML(11),
              "<SPAN style='font-size:9pt;color:blue;'>Reserve clause contract with Rock &amp; &lt;Roll&gt;</SPAN>");
    EXPECT_EQ(buildContractStatusHTML(8), "") << "signed, without a club";
}

