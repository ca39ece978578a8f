/*
 * Checks the disabled-list decisions, the daily recovery roll and the days-left look-up. The
 * threshold tests swap in dice that give one fixed number, so a single call settles a case, while
 * the tests of real odds count results over many calls and accept a band. Where the code under
 * test reads its input from Team, Player or DisabledList, the test writes those rows by SQL first.
 */
#include "sim/model/disabled_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dao/dao.h"
#include "sim/model/injury.h"
#include "sim/model/tests/injury_test_support.h"

namespace corvane::sim {
namespace {

using testing::InjuryTest;
using testing::shippedEngineSettings;
using testing::withElements;

// Roll tables whose dice give one number, so the threshold of 50 shows.
std::string fixedRolls(int onRoll, int offRoll) {
    // A one-sided die shows 1 every time, so the bonus is one less than the wanted number: 50
    // becomes "1d1+49".
    auto fixed = [](int v) { return "1d1+" + std::to_string(v - 1); };
    // This range can stop at 15 because higher severities go on the list without a roll. Coming
    // off is rolled for at any severity above 0, so its range below runs to 100.
    std::string t = withElements(shippedEngineSettings(), "DL_ROLL",
                                 "<DL_ROLL RangeMin=\"0\" RangeMax=\"15\">" + fixed(onRoll) + "</DL_ROLL>");
    return withElements(t, "DL_ROLL_OFF",
                        "<DL_ROLL_OFF RangeMin=\"0\" RangeMax=\"100\">" + fixed(offRoll) + "</DL_ROLL_OFF>");
}

TEST_F(InjuryTest, GoingOnTheList) {
    struct Case {
        int roll;  // what DL_ROLL gives
        double severity;
        bool onList;
    };
    const Case cases[] = {
        {1, 16, true},    // above 15: no roll
        {1, 100, true},
        {50, 0, false},   // healthy players never
        {50, -1, false},
        {50, 1, true},    // 50 is enough
        {49, 15, false},
        {50, 15, true},
        {50, 0.5, true},  // a real severity above 0 is rolled for
    };
    for (const auto& c : cases) {
        // Only the first number matters to putPlayerOnDL; the 50 for coming off just fills the
        // other table.
        useSettings(fixedRolls(c.roll, 50));
        EXPECT_EQ(injury_.putPlayerOnDL(1, c.severity, 50, 30), c.onList) << c.roll << " " << c.severity;
    }
}

TEST_F(InjuryTest, StintLengths) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-1, 0}, {0, 0}, {1, 15}, {15, 15}, {40, 15}, {41, 60}, {100, 60},
    };
    for (const auto& [severity, days] : cases) {
        EXPECT_EQ(injury_.getDLLevel(severity, 50, 30), days) << severity;
        // Durability, age and flag differ from the call above to show that only the severity
        // counts.
        EXPECT_EQ(injury_.getDaysOut(severity, 10, 40, true), severity);
    }
}

TEST_F(InjuryTest, ComingOffTheList) {
    struct Case {
        int roll;  // what DL_ROLL_OFF gives
        double severity;
        bool off;
    };
    // With the roll at 1, only the no-roll path can answer true, so the first three cases prove
    // that the dice are left out.
    const Case cases[] = {
        {1, 0, true}, {1, -1, true}, {1, -7, true},  // healed: no roll
        {49, 3, false}, {50, 3, true}, {50, 100, true}, {49, 100, false},
    };
    for (const auto& c : cases) {
        useSettings(fixedRolls(50, c.roll));
        EXPECT_EQ(injury_.takePlayerOffDL(c.severity), c.off) << c.roll << " " << c.severity;
    }
}

// The shipped rolls: a short injury is never worth a stint, a long one
// always is; a player with weeks to go never comes off, one about healed
// nearly always does.
TEST_F(InjuryTest, TheShippedRollsDecideSensibly) {
    struct Case {
        double severity;
        int onLow, onHigh;    // of 500 putPlayerOnDL calls
        int offLow, offHigh;  // of 500 takePlayerOffDL calls
    };
    // The bounds are inclusive. Severity 30 is above the limit for rolling, so going on must
    // happen in exactly 500 of 500 calls, while the rolled cases get a wide band for chance.
    const Case cases[] = {
        {3, 0, 0, 420, 500},
        {8, 200, 300, 0, 150},
        {14, 350, 470, 0, 150},
        {30, 500, 500, 0, 0},
    };
    for (const auto& c : cases) {
        int on = 0, off = 0;
        // Neither call changes the severity, so the 500 rounds are repeated draws at the same
        // odds.
        for (int i = 0; i < 500; ++i) {
            on += injury_.putPlayerOnDL(1, c.severity, 50, 30) ? 1 : 0;
            off += injury_.takePlayerOffDL(c.severity) ? 1 : 0;
        }
        EXPECT_GE(on, c.onLow) << c.severity;
        EXPECT_LE(on, c.onHigh) << c.severity;
        EXPECT_GE(off, c.offLow) << c.severity;
        EXPECT_LE(off, c.offHigh) << c.severity;
    }
}

TEST_F(InjuryTest, PlayingHurtByTheManagersSetting) {
    struct Case {
        std::int32_t setting, severity;
        bool override_, plays;
    };
    // The cases sit on both sides of each limit: 8 and 9, 15 and 16, 21 and 22. At 22 even the
    // override fails, and a setting of 5 acts like 3.
    const Case cases[] = {
        {0, 21, false, true},  {0, 22, false, false}, {0, 22, true, false},
        {1, 8, false, true},   {1, 9, false, false},  {1, 9, true, true},   {1, 16, false, false},
        {1, 21, true, true},   {1, -1, false, true},  {1, 0, false, true},
        {2, 15, false, true},  {2, 16, false, false}, {2, 16, true, true},
        {3, 21, false, true},  {5, 21, false, true},  {3, 22, true, false},
    };
    for (const auto& c : cases) {
        exec("UPDATE Team SET mgr_autoInjury = ? WHERE TeamID = 2", {c.setting});
        EXPECT_EQ(injury_.mayPlayInjured(c.severity, 2, c.override_), c.plays)
            << "setting " << c.setting << " severity " << c.severity << " override " << c.override_;
    }
    // The severity has to be a playable one: at 22 the method would return false before it looked
    // for team 99, and no error would be raised.
    EXPECT_EQ(corvane::test::errorOf([&] { injury_.mayPlayInjured(5, 99, false); }), dao::errnum::kNoCurrentRecord);
}

// rollDailyRecovery returns the new severity; the caller stores it.
TEST_F(InjuryTest, HealingDayByDay) {
    struct Case {
        const char* what;
        bool disabled, appeared;
        std::int32_t careerMark;
        std::int32_t severity;
        int healedLow, healedHigh;  // days of 2000 with progress
    };
    // The bands surround the expected count. At 50 percent that is 1000 of 2000 days with a
    // standard deviation of about 22, so 100 either way is more than four deviations and a chance
    // failure is rare.
    const Case cases[] = {
        {"on the list, rested", true, false, 0, 30, 2000, 2000},
        {"on the list, played", true, true, 0, 30, 900, 1100},       // 50
        {"active, rested", false, false, 0, 30, 1730, 1870},         // 90
        {"active, played", false, true, 0, 30, 820, 980},            // 45
    };
    for (const auto& c : cases) {
        exec("UPDATE Player SET Disabled = ?, SpareField3 = ?, InjurySeverity = ? WHERE PlayerID = 6",
             {c.disabled ? -1 : 0, c.careerMark, c.severity});
        int healed = 0;
        for (int i = 0; i < 2000; ++i) {
            // The result is not written back, so each of the 2000 days starts from the same stored
            // severity and the count measures one set of odds.
            const double next = injury_.rollDailyRecovery(6, false, c.appeared);
            ASSERT_TRUE(next == c.severity || next == c.severity - 1) << c.what << ": " << next;
            healed += next == c.severity - 1 ? 1 : 0;
        }
        EXPECT_GE(healed, c.healedLow) << c.what;
        EXPECT_LE(healed, c.healedHigh) << c.what;
    }

    // A rested player on the list heals a point a day and stays at 0.
    exec("UPDATE Player SET Disabled = -1, SpareField3 = 0, InjurySeverity = 5 WHERE PlayerID = 6");
    for (int day = 1; day <= 7; ++day) {
        const double next = injury_.rollDailyRecovery(6, true, false);
        // From 5 the days give 4, 3, 2, 1, 0, and days six and seven stay at 0 instead of going
        // below.
        EXPECT_EQ(next, day <= 5 ? 5 - day : 0) << day;
        // Stored by hand because the next day's roll starts from the Player row.
        exec("UPDATE Player SET InjurySeverity = ? WHERE PlayerID = 6", {static_cast<std::int32_t>(next)});
    }
    // A finished career heals to nothing at once.
    exec("UPDATE Player SET SpareField3 = 38, InjurySeverity = -1 WHERE PlayerID = 6");
    // Both ways in are covered: a severity already below 0 comes back as 0 here, and 60 drops to 0
    // in one call below.
    EXPECT_EQ(injury_.rollDailyRecovery(6, false, true), 0);
    exec("UPDATE Player SET SpareField3 = 38, InjurySeverity = 60 WHERE PlayerID = 6");
    EXPECT_EQ(injury_.rollDailyRecovery(6, false, false), 0);
    EXPECT_EQ(corvane::test::errorOf([&] { injury_.rollDailyRecovery(999, false, false); }),
              dao::errnum::kNoCurrentRecord);
}

TEST_F(InjuryTest, DaysLeftOnTheList) {
    exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining) VALUES (4, 1, 60, 37), "
         "(6, 1, 15, NULL)");
    EXPECT_EQ(disabledListDaysRemaining(4), 37);
    // His row exists but its days are Null, which also reads as 0.
    EXPECT_EQ(disabledListDaysRemaining(6), 0);
    EXPECT_EQ(disabledListDaysRemaining(5), 0);  // not on the list
}

}  // namespace
}  // namespace corvane::sim
