#include "season/daily/rest_day.h"

#include <gtest/gtest.h>

#include "season/daily/daily_fixture.h"
#include "sim/model/engine_tunables.h"

namespace corvane::test {
namespace {

class RestDayTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        auto& t = corvane::sim::simModel().tunables;
        t.starterRecovery = 1.0;
        t.relieverRecovery = 1.0;
    }
    void TearDown() override {
        corvane::sim::resetSimModel();
        DailyTest::TearDown();
    }
    std::int32_t avail(std::int32_t id) {
        return scalar("SELECT AvailPitches FROM Player WHERE PlayerID = ?", {id}).toLong();
    }
};

TEST_F(RestDayTest, PitchRecoveryByRoleRoundedAndLimited) {
    struct Case {
        std::int32_t pitcherClass, staffRole, pitches, availBefore;
        double starterScale, relieverScale;
        std::int32_t expected;
    } cases[] = {
        {1, 0, 100, 40, 1, 1, 62},    // starter: 40 + 22
        {2, 0, 100, 80, 1, 1, 100},   // reliever: 110 capped at capacity
        {1, 0, 25, 10, 1, 1, 16},     // 15.5 to the even 16
        {1, 0, 25, 11, 1, 1, 16},     // 16.5 to the even 16
        {3, 0, 1, 0, 1, 1, 1},        // closer: 0.3 rounds to 0, raised to 1
        {1, 0, 100, 40, 0, 0, 40},    // no starter recovery
        {2, 0, 100, 0, 0, 0, 1},      // never below 1
        {3, 0, 100, 40, 0, 0, 70},    // closers are not scaled
        {1, 2, 100, 40, 1, 1, 70},    // the staff role wins over the class
        {2, 0, 100, 100, 1, 1, 100},  // at capacity: untouched
    };
    for (const auto& c : cases) {
        auto& t = corvane::sim::simModel().tunables;
        t.starterRecovery = c.starterScale;
        t.relieverRecovery = c.relieverScale;
        exec("DELETE FROM PitchingStaffRoles");
        exec("UPDATE Player SET PitcherClass = ?, Pitches = ?, AvailPitches = ? WHERE PlayerID = 1",
             {c.pitcherClass, c.pitches, c.availBefore});
        if (c.staffRole != 0) exec("INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (1, ?)", {c.staffRole});
        corvane::season::CRestDay().recoverPitchers(1);
        EXPECT_EQ(avail(1), c.expected) << c.pitcherClass << "/" << c.staffRole << " " << c.availBefore;
    }
}

TEST_F(RestDayTest, OffDayRestOnlyForIdleTeamsOnConsecutiveDays) {
    auto& t = corvane::sim::simModel().tunables;
    t.positionRecovery.fill(0.5);
    exec("UPDATE Player SET Rest = 20, Durability = 60");
    addGame(1, 4, 5, 1, 3);  // team 2 is idle on April 5
    modGlobals::applyOffDayRest(core::Date{kYear, 4, 5}, core::Date{kYear, 4, 6});
    auto rest = [&](int id) { return scalar("SELECT Rest FROM Player WHERE PlayerID = ?", {id}).toLong(); };
    EXPECT_EQ(rest(5), 20);  // team 1 played
    EXPECT_EQ(rest(7), 40);  // team 2: 20 + 40 x 0.5
    EXPECT_EQ(rest(12), 20);  // a free agent is not rested
    EXPECT_EQ(rest(2), 20);   // a pitcher is not rested
}

}  // namespace
}  // namespace corvane::test
