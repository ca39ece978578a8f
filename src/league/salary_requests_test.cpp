// Salary requests with settings of the test's own (every factor 1 but the
// ability's 0.5, a scale of 1, 1.1, 1.2 for one to three years, and a
// points multiplier that makes the random bonus exactly 1): the base by
// position and pitcher class, the minimum for unranked players and scrubs,
// the veteran's floor, the limits, the larger bases without minor leagues,
// the missing-only run and the free veterans' discount.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/world_info.h"
#include "league/tests/pool_test_support.h"
#include "league/salary_requests.h"
#include "platform/base/rounding.h"

namespace corvane::league {
namespace {

using corvane::Variant;

constexpr const char* kSettings = R"(<CORVANE><VERSION>374</VERSION>
  <MAX_BASE_SAL_BY_POS p0="100000" p1="50000" p2="60000" p3="2000000" p4="60000" p5="60000" p6="60000"
                       p7="60000" p8="60000" p9="60000"/>
  <PLAYER_SALARY_MIN>10000</PLAYER_SALARY_MIN>
  <PLAYER_SALARY_MAX>1000000</PLAYER_SALARY_MAX>
  <BASE_SAL_ADJUST>1</BASE_SAL_ADJUST>
  <ABILITY_ROLL RangeMin="1" RangeMax="100">0.5</ABILITY_ROLL>
  <GREED_ADJUST RangeMin="0" RangeMax="100">1</GREED_ADJUST>
  <YEARS_ADJUST RangeMin="0" RangeMax="30">1</YEARS_ADJUST>
  <BASE_AGE_ADJUST RangeMin="0" RangeMax="60">1</BASE_AGE_ADJUST>
  <BASE_POTENTIAL_ADJUST RangeMin="-10" RangeMax="100">1</BASE_POTENTIAL_ADJUST>
  <AGE_ADJUST RangeMin="-10" RangeMax="100">flat_scale</AGE_ADJUST>
  <FLAT_SCALE RangeMin="1" RangeMax="1">1</FLAT_SCALE>
  <FLAT_SCALE RangeMin="2" RangeMax="2">1.1</FLAT_SCALE>
  <FLAT_SCALE RangeMin="3" RangeMax="3">1.2</FLAT_SCALE>
</CORVANE>)";
// 25 x 0.04 rounds to a bonus of 1; the minimum is 400, the maximum 40,000.
constexpr double kPointsMultiplier = 0.04;

class SalaryRequestsTest : public testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        if (HasFatalFailure()) return;
        emptyPool();
        useSettings(kSettings);
        core::settings().pointsMultiplier = kPointsMultiplier;
        core::settings().maxYearDeal = 3;
        setWorld(core::winSimMinors, true);
    }
    struct Row {
        std::int32_t id, pos, pitcherClass, rank, yrs, scrubLevel, request1, playLevel;
    };
    void add(const Row& r) {
        exec("INSERT INTO Player (PlayerID, PrimaryPos, PitcherClass, ArbitratorRank, Greed, YRS, Age, "
             "ImprovementSeed, SpareField2, SalaryRequest1, SalaryRequest2, PlayLevel) "
             "VALUES (?, ?, ?, ?, 50, ?, 27, 30, ?, ?, ?, ?)",
             {r.id, r.pos, r.pitcherClass, r.rank, r.yrs, r.scrubLevel, r.request1, r.request1, r.playLevel});
    }
    std::array<std::int32_t, 8> requests(std::int32_t id) {
        std::array<std::int32_t, 8> out{};
        for (int j = 1; j <= 7; ++j) {
            out[j] = scalar("SELECT SalaryRequest" + std::to_string(j) + " FROM Player WHERE PlayerID = ?", {id})
                         .toLong();
        }
        return out;
    }
};

TEST_F(SalaryRequestsTest, TheBaseRequestFollowsPositionRankServiceAndLimits) {
    struct Case {
        const char* what;
        Row row;
        std::int32_t oneYear;
    };
    // Shortstop base 60,000 x 0.04 = 2,400; half for the rank, plus 1.
    const Case cases[] = {
        {"a ranked shortstop", {1, 6, 0, 50, 0, 0, 0, 2}, 1201},
        {"a starting pitcher from p0", {2, 1, 1, 50, 0, 0, 0, 2}, 2001},
        {"a reliever from p1", {3, 1, 2, 50, 0, 0, 0, 2}, 1001},
        {"an unranked player from the minimum", {4, 6, 0, 0, 0, 0, 0, 2}, 401},
        {"a scrub asks the minimum", {5, 6, 0, 50, 0, 1, 0, 2}, 400},
        {"a veteran keeps 85 percent", {6, 6, 0, 50, 3, 0, 10000, 2}, 8500},
        {"cut to the maximum", {7, 3, 0, 50, 0, 0, 0, 2}, 40000},
    };
    for (const Case& c : cases) add(c.row);
    generator.calcSalaryRequests(0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = requests(c.row.id);
        EXPECT_EQ(r[1], c.oneYear);
        EXPECT_EQ(r[2], corvane::roundHalfEven(1.1 * c.oneYear));
        EXPECT_EQ(r[3], corvane::roundHalfEven(1.2 * c.oneYear));
        // Only MAX_YEAR_DEAL lengths are asked for.
        EXPECT_EQ(r[4], 0);
    }

    // Without minor leagues every base counts 1.83 times.
    setWorld(core::winSimMinors, false);
    generator.calcSalaryRequests(1, false);
    EXPECT_EQ(requests(1)[1], corvane::roundHalfEven(corvane::roundHalfEven(2400 * 1.83) * 0.5) + 1);
}

TEST_F(SalaryRequestsTest, MissingOnlyLeavesRequestsAndFreeVeteransAreDiscounted) {
    add({1, 6, 0, 50, 0, 0, 5000, 2});   // has a request
    add({2, 6, 0, 50, 0, 0, 0, 2});      // has none
    add({3, 6, 0, 50, 2, 0, 20000, 0});  // a free veteran
    add({4, 6, 0, 50, 0, 0, 20000, 0});  // free, no service
    add({5, 6, 0, 50, 2, 0, 900, 0});    // free veteran asking little
    generator.calcSalaryRequests(0, true);
    EXPECT_EQ(requests(1)[1], 5000);
    EXPECT_EQ(requests(2)[1], 1201);
    EXPECT_EQ(requests(4)[1], 20000);
    EXPECT_EQ(requests(5)[1], 900);
    const auto veteran = requests(3);
    EXPECT_GE(veteran[1], 17000);
    EXPECT_LE(veteran[1], 19800);
    EXPECT_EQ(veteran[2], veteran[1]);

    // Pricing one player discounts the free veterans again.
    generator.calcSalaryRequests(2, false);
    EXPECT_LT(requests(3)[1], veteran[1]);
    EXPECT_EQ(requests(1)[1], 5000);
}

TEST_F(SalaryRequestsTest, TheDiscountStopsAtTheMinimum) {
    // A minimum of 10,000 x 0.105 = 1,050.
    core::settings().pointsMultiplier = 0.105;
    add({1, 6, 0, 50, 0, 0, 0, 2});
    add({2, 6, 0, 50, 4, 0, 1100, 0});
    generator.calcSalaryRequests(1, false);
    const auto r = requests(2);
    EXPECT_GE(r[1], 1050);
    EXPECT_LE(r[1], 1089);
    // A length he asks nothing for stays so.
    EXPECT_EQ(r[4], 0);
}

TEST_F(SalaryRequestsTest, TheScaleSpreadsABaseOverTheContractLengths) {
    CPlayerPool::SalaryRequests r;
    generator.loadSalaryScale(1000, 40, r);
    EXPECT_EQ(r.years, 3);
    EXPECT_EQ(r.amount[1], 1000);
    EXPECT_EQ(r.amount[2], 1100);
    EXPECT_EQ(r.amount[3], 1200);
}

TEST_F(SalaryRequestsTest, MissingSettingsAreNamed) {
    useSettings("<CORVANE><VERSION>374</VERSION><AGE_ADJUST RangeMin=\"0\" RangeMax=\"9\">NOWHERE</AGE_ADJUST>"
                "</CORVANE>");
    add({1, 6, 0, 50, 0, 0, 0, 2});
    try {
        generator.calcSalaryRequests(0, false);
        FAIL() << "no error";
    } catch (const corvane::Error& e) {
        const std::string text = e.description();
        for (const char* name : {"//ABILITY_ROLL", "//NOWHERE", "//PLAYER_SALARY_MIN", "//MAX_BASE_SAL_BY_POS@p0",
                                 "//MAX_BASE_SAL_BY_POS@p9"}) {
            EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
        }
    }
    EXPECT_EQ(requests(1)[1], 0);
}

}  // namespace
}  // namespace corvane::league
