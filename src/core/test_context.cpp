// Linked into every test program above the core: each test suite runs in a
// context of its own, made before its suite set-up and ended after its
// tear-down, so that no suite finds what another left (a test that resets
// the program-wide values gets a fresh context within its suite too).
#include <gtest/gtest.h>

#include <optional>

#include "core/app_context.h"

namespace {

class ContextPerSuite : public testing::EmptyTestEventListener {
    void OnTestSuiteStart(const testing::TestSuite&) override { context_.emplace(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { context_.reset(); }

    std::optional<corvane::core::OwnContext> context_;
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ContextPerSuite);
    return true;
}();

}  // namespace
