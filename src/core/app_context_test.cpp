// The context owns the program's state: what one context holds is not seen
// from another, a context made for a scope gives the current one back at
// its end, and a reset leaves the current context as fresh as a new one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/association_state.h"
#include "core/notices.h"

namespace corvane::core {
namespace {

struct Counter {
    int n = 0;
};

// A piece that notes its end, and the value of the program-wide values it
// finds then.
struct EndNoted {
    std::shared_ptr<std::string> homeAtEnd = std::make_shared<std::string>("not ended");
    ~EndNoted() { *homeAtEnd = core::process().homeFolder; }
};

TEST(AppContextTest, EachContextHoldsItsOwnValuesAndState) {
    core::process().homeFolder = "outer";
    perContext<Counter>().n = 7;
    perAssociation<Counter>().n = 3;
    {
        OwnContext inner;
        EXPECT_EQ(&currentContext(), &inner.context());
        EXPECT_EQ(core::process().homeFolder, "");
        EXPECT_EQ(perContext<Counter>().n, 0);
        EXPECT_EQ(perAssociation<Counter>().n, 0);
        core::process().homeFolder = "inner";
        perContext<Counter>().n = 1;
    }
    EXPECT_EQ(core::process().homeFolder, "outer");
    EXPECT_EQ(perContext<Counter>().n, 7);
    EXPECT_EQ(perAssociation<Counter>().n, 3);
}

TEST(AppContextTest, AResetIsAFreshContextAndTheStateEndsBeforeTheValues) {
    core::process().homeFolder = "home";
    perContext<Counter>().n = 5;
    const auto seen = perContext<EndNoted>().homeAtEnd;
    resetGlobals();
    EXPECT_EQ(*seen, "home");
    EXPECT_EQ(core::process().homeFolder, "");
    EXPECT_EQ(perContext<Counter>().n, 0);
}

// Every part the context holds, by a value of its own that is not its default.
TEST(AppContextTest, AResetLeavesEveryPartAsANewContextHoldsIt) {
    struct Case {
        const char* part;
        void (*set)();
        bool (*fresh)();
    };
    const Case cases[] = {
        {"process", [] { process().exitStatus = 3; }, [] { return process().exitStatus == 0; }},
        {"settings", [] { settings().moneyUnitWord = "dollars"; },
         [] { return settings().moneyUnitWord == "points"; }},
        {"session", [] { session().humanTeamID = 4; }, [] { return session().humanTeamID == 0; }},
        {"newAssociation", [] { newAssociation().gUseFinances = false; },
         [] { return newAssociation().gUseFinances; }},
        {"login", [] { login().loginCancelled = true; }, [] { return !login().loginCancelled; }},
        {"simulation", [] { simulation().fastSimulationMode = true; },
         [] { return !simulation().fastSimulationMode; }},
        {"addInExtensions", [] { addInExtensions().registeredExtensions.resize(2); },
         [] { return addInExtensions().registeredExtensions.empty(); }},
        {"uiState", [] { uiState().uiBusy = true; }, [] { return !uiState().uiBusy; }},
        {"windows", [] { windows().mainWindowHandle = 9; }, [] { return windows().mainWindowHandle == 0; }},
    };
    for (const Case& c : cases) {
        c.set();
        ASSERT_FALSE(c.fresh()) << c.part;
        {
            OwnContext other;
            EXPECT_TRUE(c.fresh()) << c.part << " seen from another context";
        }
        resetGlobals();
        EXPECT_TRUE(c.fresh()) << c.part << " after a reset";
    }
}

TEST(AppContextTest, AnEndedContextsStateEndsWhileItIsStillCurrent) {
    std::shared_ptr<std::string> seen;
    {
        OwnContext scoped;
        core::process().homeFolder = "scoped";
        seen = perContext<EndNoted>().homeAtEnd;
    }
    EXPECT_EQ(*seen, "scoped");
}

TEST(AppContextTest, TheNoticesLeftInAnEndedContextAreNotShownInTheNext) {
    {
        OwnContext first;
        leaveNotice("left by the first association", true);
        ASSERT_EQ(noticesPending(), 1u);
    }
    OwnContext second;
    EXPECT_EQ(noticesPending(), 0u);
    EXPECT_TRUE(takeNotices().empty());
}

// A piece whose making makes another piece first: the slots grow meanwhile.
struct Reached {
    int n = 11;
};
struct Reaching {
    int reached = perContext<Reached>().n;
};

TEST(AppContextTest, APieceWhoseMakingReachesAnotherIsKeptOnce) {
    OwnContext fresh;
    Reaching& made = perContext<Reaching>();
    EXPECT_EQ(made.reached, 11);
    EXPECT_EQ(&perContext<Reaching>(), &made);
    EXPECT_EQ(perContext<Reached>().n, 11);
}

}  // namespace
}  // namespace corvane::core
