// A start of the program in a test: the test program folder, a home folder
// and a settings store of its own, a fixed seed; whatever the start left
// (the reference databases, the single-instance lock, the hooks, the
// values) goes at the end.
#pragma once

#include <gtest/gtest.h>

#include "core/app_context.h"
#include "core/startup.h"
#include "core/tests/fresh_context_test_support.h"
#include "core/tests/test_association.h"

namespace corvane::test {

class StartupFixture : public FreshContextTest {
protected:
    void SetUp() override {
        corvane::core::clearStartupHooks();
        options_.programFolder = CORVANE_TEST_APP_DIR;
        options_.homeOption = (home_.path() / "home").string();
        options_.settingsStoreFile = home_.path() / "config" / "settings.conf";
        options_.seed = 42;
    }
    void TearDown() override {
        core::closeReferenceDatabases();
        core::releaseSingleInstance();
        corvane::core::clearStartupHooks();
        core::resetGlobals();
    }

    TempFolder home_;
    corvane::core::StartupOptions options_;
};

}  // namespace corvane::test
