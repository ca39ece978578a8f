#include "platform/base/invariants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests run with the checks on; the shipped program without them.
TEST(Invariants, OnForEveryTestRun) { EXPECT_TRUE(corvane::invariantsChecked()); }

TEST(InvariantsDeathTest, ABrokenOneEndsTheProgramNamingTheConditionAndWhat) {
    const int outs = 4;
    EXPECT_DEATH(CORVANE_ASSERT(outs <= 3, "outs " + std::to_string(outs)),
                 "invariant broken at .*invariants_test.cpp:[0-9]+: outs <= 3 \\(outs 4\\)");
}

TEST(Invariants, OffTheyLookAtNothing) {
    const bool was = corvane::setInvariantsChecked(false);
    int described = 0;
    auto what = [&] {
        ++described;
        return std::string("never made");
    };
    CORVANE_ASSERT(false, what());
    corvane::setInvariantsChecked(was);
    EXPECT_EQ(described, 0);
    // On, a sound one does not make its text either.
    CORVANE_ASSERT(true, what());
    EXPECT_EQ(described, 0);
}

}  // namespace
