// The user's team as the commissioner's mode and unattended play show it.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/globals.h"
#include "core/login_state.h"

namespace {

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
        modGlobals::resetGlobals();
        auto& G = modGlobals::g();
        G.humanTeamID = 7;
        G.commissionerMode = c.commissioner;
        G.unattendedAutoPlay = c.unattended;
        EXPECT_EQ(modGlobals::getHumanTeamID(), c.expected) << c.name;
        EXPECT_EQ(G.humanTeamID, 7) << c.name << ": the stored id stays";
    }

    // A new id set during unattended play shows only once the flag is cleared.
    modGlobals::resetGlobals();
    auto& G = modGlobals::g();
    G.unattendedAutoPlay = true;
    modGlobals::setHumanTeamID(3);
    EXPECT_EQ(modGlobals::getHumanTeamID(), 0);
    G.unattendedAutoPlay = false;
    EXPECT_EQ(modGlobals::getHumanTeamID(), 3);

    // Commissioner on: team 0, scout 1; off leaves both as they are.
    G.humanTeamID = 5;
    G.userScoutID = 9;
    modGlobals::setCommissionerMode(false);
    EXPECT_EQ(G.humanTeamID, 5);
    EXPECT_EQ(G.userScoutID, 9);
    EXPECT_FALSE(modGlobals::isCommissionerMode());
    modGlobals::setCommissionerMode(true);
    EXPECT_EQ(G.humanTeamID, 0);
    EXPECT_EQ(G.userScoutID, 1);
    EXPECT_TRUE(modGlobals::isCommissionerMode());
    modGlobals::setCommissionerMode(false);
    EXPECT_EQ(G.userScoutID, 1);
    modGlobals::resetGlobals();
}

}  // namespace
