// The rates the statistics page's SQL computes from whole-number columns,
// against the figures of a real division: SQLite divides two whole numbers
// into a whole number, which ties every 30-steal runner at 0 and cuts a
// club's innings short.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tests/test_association.h"
#include "ui/stats/stats_page.h"

namespace corvane::ui {
namespace {

class SqlRatesTest : public corvane::test::AssociationTest {
protected:
    void SetUp() override {
        AssociationTest::SetUp();
        if (HasFatalFailure()) return;
        db().Execute("CREATE TABLE Rates (Club LONG, SB LONG, CS LONG, OutsPitched LONG)");
    }
    double value(const std::string& expr, std::int32_t club) {
        auto rs = db().OpenRecordset("SELECT " + expr + " FROM Rates WHERE Club = ? GROUP BY Club",
                                     dao::dbOpenSnapshot, 0, {club});
        EXPECT_FALSE(rs->IsEOF()) << expr;
        return rs->IsEOF() ? -1 : rs->getValue(0).toDouble();
    }
};

TEST_F(SqlRatesTest, WholeNumberColumnsAreDividedAsRealNumbers) {
    struct Case {
        const char* what;
        std::string expr;      // the page's expression
        const char* wholeDiv;  // as it was written, dividing whole numbers
        std::vector<std::array<std::int32_t, 3>> rows;  // SB, CS, OutsPitched of the club's rows
        double real;     // the figure of a real division
        double whole;    // what the whole-number division gave
    };
    const Case cases[] = {
        {"30 SB, 2 CS", kStolenBaseShare, "(SB/(SB+CS))", {{30, 2, 0}}, 0.9375, 0},
        {"30 SB, 10 CS", kStolenBaseShare, "(SB/(SB+CS))", {{30, 10, 0}}, 0.75, 0},
        {"30 SB, 15 CS", kStolenBaseShare, "(SB/(SB+CS))", {{30, 15, 0}}, 30.0 / 45, 0},
        {"never caught", kStolenBaseShare, "(SB/(SB+CS))", {{12, 0, 0}}, 1, 1},
        {"20 outs: 6 2/3 innings", kTotalInnings, "clng( (SUM(OutsPitched) / 3))", {{0, 0, 11}, {0, 0, 9}}, 7, 6},
        {"19 outs: 6 1/3 innings", kTotalInnings, "clng( (SUM(OutsPitched) / 3))", {{0, 0, 19}}, 6, 6},
        {"1457 outs", kTotalInnings, "clng( (SUM(OutsPitched) / 3))", {{0, 0, 1000}, {0, 0, 457}}, 486, 485},
    };
    std::int32_t club = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++club;
        for (const auto& r : c.rows)
            db().Execute("INSERT INTO Rates VALUES (?, ?, ?, ?)", {club, r[0], r[1], r[2]});
        EXPECT_NEAR(value(c.expr, club), c.real, 1e-9);
        EXPECT_NEAR(value(c.wholeDiv, club), c.whole, 1e-9);
    }
    // The three runners with 30 steals rank by how seldom they were caught.
    std::vector<std::int32_t> order;
    auto rs = db().OpenRecordset(std::string("SELECT Club FROM Rates WHERE SB = 30 ORDER BY SB DESC,") +
                                     kStolenBaseShare + " DESC, Club DESC",
                                 dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(rs->getValue(0).toLong());
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace corvane::ui
