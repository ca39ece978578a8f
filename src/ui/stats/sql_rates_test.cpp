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

// The boards' rates divide by the innings text read as a number, "200.1" as
// 200.1, in every category; only a text of "0" innings shows "-".
TEST_F(SqlRatesTest, PitchingBoardsDivideByTheInningsText) {
    db().Execute("CREATE TABLE Board (CG LONG, GS LONG, P_Appearances LONG, P_NumPitches LONG, P_BB LONG, P_K LONG)");
    struct Case {
        const char* key;
        std::int32_t pitches, walks, strikeouts;
        const char* ip;
        std::size_t cell;  // the rate's cell
        const char* shown;
    };
    const Case cases[] = {
        {"P_CG", 3000, 0, 0, "200.1", 4, "14.993"},
        {"P_IP", 3000, 0, 0, "200.1", 5, "14.993"},
        {"P_CG", 3000, 0, 0, "0", 4, "-"},
        {"P_BB", 0, 1, 0, "0.2", 3, "45.00"},
        {"P_BB", 0, 1, 0, "0", 3, "-"},
        {"P_K", 0, 0, 1, "0.2", 3, "45.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.ip);
        db().Execute("DELETE FROM Board");
        db().Execute("INSERT INTO Board VALUES (1, 1, 1, ?, ?, ?)", {c.pitches, c.walks, c.strikeouts});
        auto rs = db().OpenRecordset("SELECT * FROM Board", dao::dbOpenSnapshot);
        const auto cells = pitchingLeaderCells(c.key, *rs, c.ip);
        ASSERT_GT(cells.size(), c.cell);
        EXPECT_EQ(cells[c.cell], c.shown);
    }
}

}  // namespace
}  // namespace corvane::ui
