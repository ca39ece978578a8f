#include "season/rest_day.h"

#include <gtest/gtest.h>

#include "core/kept_table_rows.h"
#include "core/lifecycle_hooks.h"
#include "core/tests/scripted_user_test_support.h"
#include "records/lookups.h"
#include "season/tests/daily_fixture.h"
#include "season/daily_internal.h"
#include "season/daily_services.h"
#include "sim/model/injury.h"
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
    constexpr std::int32_t kNullRole = -1;  // a staff row whose role is Null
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
        {1, 4, 100, 40, 1, 1, 40},    // also a staff role without a rule: untouched
        {1, kNullRole, 100, 40, 1, 1, 40},  // a staff row without a role: untouched, not by the class
        {2, 0, 100, 100, 1, 1, 100},  // at capacity: untouched
    };
    for (const auto& c : cases) {
        auto& t = corvane::sim::simModel().tunables;
        t.starterRecovery = c.starterScale;
        t.relieverRecovery = c.relieverScale;
        exec("DELETE FROM PitchingStaffRoles");
        exec("UPDATE Player SET PitcherClass = ?, Pitches = ?, AvailPitches = ? WHERE PlayerID = 1",
             {c.pitcherClass, c.pitches, c.availBefore});
        if (c.staffRole != 0) {
            exec("INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (1, ?)",
                 {c.staffRole == kNullRole ? corvane::Variant(corvane::Null) : corvane::Variant(c.staffRole)});
        }
        corvane::season::CRestDay().recoverPitchers(1);
        EXPECT_EQ(avail(1), c.expected) << c.pitcherClass << "/" << c.staffRole << " " << c.availBefore;
    }
}

// The pass keeps the players' rows between days: what games and moves write
// in between is what the next pass reads.
TEST_F(RestDayTest, PitchRecoveryReadsTheWritesSinceThePreviousPass) {
    exec("DELETE FROM PitchingStaffRoles");
    exec("UPDATE Player SET PrimaryPos = 1, PitcherClass = 1, Pitches = 100, AvailPitches = 40 WHERE PlayerID = 1");
    exec("UPDATE Player SET PrimaryPos = 1, PitcherClass = 2, Pitches = 100, AvailPitches = 100 WHERE PlayerID = 2");
    corvane::season::CRestDay().recoverPitchers(1);
    EXPECT_EQ(avail(1), 62);
    EXPECT_EQ(avail(2), 100);

    exec("UPDATE Player SET AvailPitches = 50 WHERE PlayerID = 2");  // he pitched
    exec("INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (2, 3)");
    exec("UPDATE Player SET PrimaryPos = 7, AvailPitches = 30 WHERE PlayerID = 1");  // no pitcher any more
    corvane::season::CRestDay().recoverPitchers(1);
    EXPECT_EQ(avail(1), 30);
    EXPECT_EQ(avail(2), 80);  // a closer now: 50 + 30

    // Nothing written since: the pass goes on from its own values.
    corvane::season::CRestDay().recoverPitchers(1);
    EXPECT_EQ(avail(2), 100);  // 80 + 30, capped
    EXPECT_EQ(avail(1), 30);
}

// The staff roles are followed by the rows written: a pitcher's first row
// (by rowid) gives his role, whichever rows went or changed in between.
TEST_F(RestDayTest, PitchRecoveryFollowsTheStaffRowsWrittenSinceThePreviousPass) {
    exec("DELETE FROM PitchingStaffRoles");
    exec("UPDATE Player SET PrimaryPos = 1, PitcherClass = 1, Pitches = 100 WHERE PlayerID = 1");
    exec("INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (1, 4)");
    exec("INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (1, 2)");
    struct Step {
        const char* write;
        std::int32_t expected;
    } steps[] = {
        {nullptr, 40},                                                        // the first row's role has no rule
        {"DELETE FROM PitchingStaffRoles WHERE Role = 4", 70},                // the second row's: a reliever
        {"UPDATE PitchingStaffRoles SET Role = 3", 70},                       // a closer
        {"INSERT INTO PitchingStaffRoles (PlayerID, Role) VALUES (1, 1)", 70},  // a later row changes nothing
        {"DELETE FROM PitchingStaffRoles WHERE Role = 3", 62},                // now the starter's row
        {"DELETE FROM PitchingStaffRoles", 62},                               // no row: by his class, a starter
    };
    for (const auto& s : steps) {
        if (s.write) exec(s.write);
        exec("UPDATE Player SET AvailPitches = 40 WHERE PlayerID = 1");
        corvane::season::CRestDay().recoverPitchers(1);
        EXPECT_EQ(avail(1), s.expected) << (s.write ? s.write : "none");
    }
}

// The kept rows are filtered as the statements filtered them: the order of
// stored values is the database's own.
TEST_F(RestDayTest, KeptRowsCompareStoredValuesAsTheDatabaseDoes) {
    using corvane::Variant;
    const Variant values[] = {Variant(corvane::Null), Variant(std::int64_t{0}), Variant(std::int64_t{2}),
                              Variant(2.0), Variant(1.5), Variant(-3.25), Variant(std::string("2")),
                              Variant(std::string("abc")), Variant(std::string(""))};
    const auto show = [](const Variant& v) { return v.isNull() ? std::string("NULL") : v.toText(); };
    for (const Variant& a : values) {
        for (const Variant& b : values) {
            const Variant want = scalar("SELECT CASE WHEN ? < ? THEN -1 WHEN ? > ? THEN 1 WHEN ? = ? THEN 0 END",
                                        {a, b, a, b, a, b});
            const std::optional<int> got = corvane::season::detail::sqlCompare(a, b);
            if (want.isNull()) {
                EXPECT_FALSE(got.has_value()) << show(a) << " " << show(b);
            } else {
                EXPECT_EQ(got, want.toLong()) << show(a) << " " << show(b);
            }
        }
    }
}

TEST_F(RestDayTest, OffDayRestOnlyForIdleTeamsOnConsecutiveDays) {
    auto& t = corvane::sim::simModel().tunables;
    t.positionRecovery.fill(0.5);
    exec("UPDATE Player SET Rest = 20, Durability = 60");
    addGame(1, 4, 5, 1, 3);  // team 2 is idle on April 5
    season::applyOffDayRest(core::Date{kYear, 4, 5}, core::Date{kYear, 4, 6});
    auto rest = [&](int id) { return scalar("SELECT Rest FROM Player WHERE PlayerID = ?", {id}).toLong(); };
    EXPECT_EQ(rest(5), 20);  // team 1 played
    EXPECT_EQ(rest(7), 40);  // team 2: 20 + 40 x 0.5
    EXPECT_EQ(rest(12), 20);  // a free agent is not rested
    EXPECT_EQ(rest(2), 20);   // a pitcher is not rested
}

// One disabled-list pass for player 7 of team 2 (or the free agent 12),
// today 15 June, by the team's owner, the options and the ledger.
TEST_F(RestDayTest, DisabledListReturnsByOwnerOptionsAndLedger) {
    struct Case {
        const char* what;
        std::int32_t player;
        bool human, online, unattended, transactions;
        const char* placed;  // the latest placement's day; "" none
        std::int32_t daysLeft;
        double severity;
        bool bothPasses;
        // Then: notices shown, activated, a new stint of that many days, still listed.
        int notices;
        bool activated;
        std::int32_t newStint;
        bool listed;
    };
    const Case cases[] = {
        {"computer team, no ledger row: back at once", 7, false, false, false, true, "", 9, 0, false, 0, true, 0, false},
        {"computer team, placed after today", 7, false, false, false, true, "2005-06-20", 1, 0, false, 0, false, 0, true},
        {"computer team, stint over, return roll failed", 7, false, false, false, true, "2005-05-01", 5, 20, false, 0,
         false, 15, true},
        {"computer team without the transactions subsystem", 7, false, false, false, false, "", 0, 0, false, 0, false, 0,
         true},
        {"human owner told", 7, true, false, false, true, "2005-05-31", 3, 0, false, 1, false, 0, true},
        {"human owner, no notice on a day without games", 7, true, false, false, true, "2005-05-31", 3, 0, true, 0, false,
         0, true},
        {"human owner in unattended play: activated", 7, true, false, true, true, "", 3, 0, false, 0, true, 0, false},
        {"online: left to the owner", 7, true, true, true, true, "", 3, 0, false, 0, false, 0, true},
        {"no team: off the list", 12, false, false, false, true, "", 3, 0, false, 0, false, 0, false},
    };
    auto common = std::make_shared<corvane::core::testing::ScriptedUser>();
    corvane::sim::simModel().injury = std::make_shared<corvane::sim::CInjury>();
    core::settings().userOptions.stopDLEligible = true;
    exec("UPDATE World SET CurrentMonth = 6, CurrentDay = 15");
    // The club's name from data goes into the notice escaped.
    exec("UPDATE Team SET TeamName = 'Bears & <i>Co</i>' WHERE TeamID = 2");
    records::forgetTeamName(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM DisabledList");
        exec("DELETE FROM Transactions");
        exec("UPDATE Team SET HumanOwned = ? WHERE TeamID = 2", {c.human ? -1 : 0});
        exec("UPDATE World SET MultiPlayer = ?", {c.online ? -1 : 0});
        reloadWorld();
        exec("UPDATE Player SET Disabled = -1, InjurySeverity = ? WHERE PlayerID = ?", {c.severity, c.player});
        exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining) VALUES (?, 2, 15, ?)",
             {c.player, c.daysLeft});
        if (*c.placed) {
            exec("INSERT INTO Transactions (TransactionType, PlayerID, VariableDate, Variable2) VALUES (12, ?, ?, '15')",
                 {c.player, std::string(c.placed)});
        }
        core::simulation().unattendedAutoPlay = c.unattended;
        core::simulation().stopAutoPlay = false;
        bool activated = false;
        std::int32_t stint = 0;
        auto& hooks = core::lifecycleHooks();
        hooks.activateFromDisabledList = nullptr;
        corvane::season::dailyCycleServices().placeOnDisabledList = nullptr;
        if (c.transactions) {
            hooks.activateFromDisabledList = [&](std::int32_t, std::int32_t id) {
                activated = true;
                exec("DELETE FROM DisabledList WHERE PlayerID = ?", {id});
            };
            corvane::season::dailyCycleServices().placeOnDisabledList = [&](std::int32_t, std::int32_t, std::int32_t d) {
                stint = d;
            };
        }
        const auto shownBefore = common->shown().size();
        corvane::season::CRestDay().advanceInjuries(c.bothPasses);
        const auto notices = static_cast<int>(common->shown().size() - shownBefore);
        EXPECT_EQ(notices, c.notices);
        if (notices > 0) {
            EXPECT_NE(common->shown().back().prompt.find(" - Bears &amp; &lt;i&gt;Co&lt;/i&gt;'s <SPAN"),
                      std::string::npos)
                << common->shown().back().prompt;
            EXPECT_NE(common->shown().back().prompt.find(" is available to return from the disabled list."),
                      std::string::npos);
        }
        EXPECT_EQ(core::simulation().stopAutoPlay, c.notices > 0);
        EXPECT_EQ(activated, c.activated);
        EXPECT_EQ(stint, c.newStint);
        const auto left = scalar("SELECT DaysRemaining FROM DisabledList WHERE PlayerID = ?", {c.player});
        EXPECT_EQ(!left.isEmpty(), c.listed);
        if (!left.isEmpty()) {
            EXPECT_EQ(left.toLong(), std::max(0, c.daysLeft - 1));
        }
        if (c.player == 12) {
            EXPECT_EQ(scalar("SELECT Disabled FROM Player WHERE PlayerID = 12").toLong(), 0);
        }
    }
    core::lifecycleHooks().activateFromDisabledList = nullptr;
    core::simulation().unattendedAutoPlay = false;
}

}  // namespace
}  // namespace corvane::test
