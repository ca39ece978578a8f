/*
 * Checks CScout against a fixture database: the table of codes and columns, reads by code, and
 * edits that are saved, cancelled or refused. Stored results are verified with a separate SQL
 * query, so those assertions see what close left in the table and not a pending value.
 */
#include "records/scout.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "records/tests/records_fixture.h"

using corvane::records::CScout;

namespace {

class ScoutTest : public corvane::test::RecordsTest {
protected:
    // The column name is pasted into the SQL because a name cannot be a bound parameter; the scout
    // number is bound.
    corvane::Variant stored(const char* column, int scout) {
        return scalar(std::string("SELECT ") + column + " FROM Scouts WHERE ScoutsID = ?", {scout});
    }
};

}  // namespace

TEST(ScoutFieldNames, CodesNameTheirColumnsAndNothingElse) {
    // Both ends of the range and the codes just outside it, 0 and 22, catch an index that is off
    // by one.
    const std::pair<int, const char*> cases[] = {
        {1, "Age"},           {2, "ScoutsID"},       {3, "Yrs"},           {4, "PitcherEval"},
        {5, "HitterEval"},    {6, "DefenseEval"},    {7, "PotentialEval"}, {8, "LastName"},
        {9, "FirstName"},     {10, "Greed"},         {11, "SalaryRequest1"}, {17, "SalaryRequest7"},
        {18, "Rank"},         {19, "ContractSalary"}, {20, "ContractYears"}, {21, "ContractYearsRemaining"},
        {0, ""},              {22, ""},              {-1, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(CScout::fieldName(code), name) << code;
}

TEST_F(ScoutTest, ReadsTheScoutsRowByCode) {
    CScout s;
    s.open(12, false);
    EXPECT_EQ(s.Field(CScout::scScoutsID).toLong(), 12);
    EXPECT_EQ(s.Field(CScout::scLastName).toText(), "No12");
    EXPECT_EQ(s.Field(CScout::scPitcherEval).toLong(), 60);
    s.close();
}

TEST_F(ScoutTest, EditWithoutAFieldSetIsCancelled) {
    CScout s;
    s.open(4, true);
    s.close();
    EXPECT_EQ(stored("ContractSalary", 4).toLong(), 1000);
    EXPECT_EQ(stored("LastName", 4).toText(), "No4");
}

TEST_F(ScoutTest, EditWithAFieldSetIsSavedAtClose) {
    CScout s;
    s.open(4, true);
    s.setField(CScout::scContractSalary, 2500);
    EXPECT_EQ(s.Field(CScout::scContractSalary).toLong(), 2500) << "the pending value";
    s.close();
    EXPECT_EQ(stored("ContractSalary", 4).toLong(), 2500);
    // The neighbouring scout must keep his 1000, which shows that the edit stayed on row 4.
    EXPECT_EQ(stored("ContractSalary", 5).toLong(), 1000);
}

TEST_F(ScoutTest, SettingAFieldWithoutEditFailsAndCloseChangesNothing) {
    CScout s;
    s.open(5, false);
    // The check in setField stands before the write, and close then returns at once because
    // forEdit_ is false.
    EXPECT_THROW(s.setField(CScout::scContractSalary, 3000), corvane::Error);
    s.close();
    EXPECT_EQ(stored("ContractSalary", 5).toLong(), 1000);
}

TEST_F(ScoutTest, UnknownCodesAndMissingScoutsFail) {
    CScout s;
    s.open(5, false);
    try {
        s.Field(22);
        ADD_FAILURE() << "code 22 has no column";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), dao::errnum::kObjectNotFound);
    }
    CScout missing;
    // Opening a missing scout for reading succeeds, and the error comes with the first Field; for
    // editing, open itself throws.
    missing.open(99, false);
    EXPECT_THROW(missing.Field(CScout::scAge), corvane::Error);
    CScout missingEdit;
    EXPECT_THROW(missingEdit.open(99, true), corvane::Error);
}
