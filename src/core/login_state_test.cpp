// The user's team as the commissioner's mode and unattended play show it.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/app_context.h"
#include "core/login_state.h"

namespace {

// Goes through the flags that hide the team, then a team set while one of them is on, then the
// commissioner switch itself. The last part builds on the state the part before it leaves.
TEST(LoginStateTest, HumanTeamAndCommissionerCases) {
    struct Case {
        const char* name;
        bool commissioner;
        bool unattended;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"plain", false, false, 7},
        {"commissioner", true, false, 0},
        {"unattended", false, true, 0},
        {"both", true, true, 0},
    };
    for (const auto& c : cases) {
        // Fresh globals keep a flag of one row from reaching the next. The mode is written
        // straight into the session because setCommissionerMode(true) would replace the stored 7
        // with 0, and the check on the stored id would fail.
        corvane::core::resetGlobals();
        corvane::core::session().humanTeamID = 7;
        corvane::core::session().commissionerMode = c.commissioner;
        corvane::core::simulation().unattendedAutoPlay = c.unattended;
        EXPECT_EQ(corvane::core::getHumanTeamID(), c.expected) << c.name;
        EXPECT_EQ(corvane::core::session().humanTeamID, 7) << c.name << ": the stored id stays";
    }

    // A new id set during unattended play shows only once the flag is cleared.
    corvane::core::resetGlobals();
    corvane::core::simulation().unattendedAutoPlay = true;
    corvane::core::setHumanTeamID(3);
    EXPECT_EQ(corvane::core::getHumanTeamID(), 0);
    corvane::core::simulation().unattendedAutoPlay = false;
    EXPECT_EQ(corvane::core::getHumanTeamID(), 3);

    // Commissioner on: team 0, scout 1; off leaves both as they are.
    corvane::core::session().humanTeamID = 5;
    corvane::core::session().userScoutID = 9;
    // Switching off a mode that is not on must leave the team 5 and the scout 9 alone.
    corvane::core::setCommissionerMode(false);
    EXPECT_EQ(corvane::core::session().humanTeamID, 5);
    EXPECT_EQ(corvane::core::session().userScoutID, 9);
    EXPECT_FALSE(corvane::core::isCommissionerMode());
    corvane::core::setCommissionerMode(true);
    EXPECT_EQ(corvane::core::session().humanTeamID, 0);
    EXPECT_EQ(corvane::core::session().userScoutID, 1);
    EXPECT_TRUE(corvane::core::isCommissionerMode());
    // The earlier scout 9 is not brought back: switching off keeps the 1.
    corvane::core::setCommissionerMode(false);
    EXPECT_EQ(corvane::core::session().userScoutID, 1);
    // Leaves no team, scout or flag behind for a test that runs later in the same process.
    corvane::core::resetGlobals();
}

}  // namespace
