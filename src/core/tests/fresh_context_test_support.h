// Test support: a fixture whose context is renewed as the fixture is made,
// before its members. What they install in the context (a recorder of what
// is shown, a scripted user, a message box's handler) is then in the renewed
// one; a renewal in SetUp would take it away again.
#pragma once

#include <gtest/gtest.h>

#include "core/app_context.h"

namespace corvane::test {

class FreshContextTest : public ::testing::Test {
protected:
    FreshContextTest() { core::resetGlobals(); }
};

}  // namespace corvane::test
