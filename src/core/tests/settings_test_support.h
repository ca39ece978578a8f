// Shared set-up of the core tests: clean program-wide state, a temporary
// program folder and home folder, and what was shown recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/tests/fresh_context_test_support.h"
#include "core/tests/shown_test_support.h"

namespace corvane::core::testing {

// Every test gets its own root folder with a program and a home folder below it, and the
// process-wide paths point there, so loads and saves stay inside it. The recorder is a member, so
// it is at work before SetUp and until after TearDown.
class SettingsTest : public corvane::test::FreshContextTest {
protected:
    void SetUp() override {
        // The random number and the process id in the name keep tests that run at the same time
        // out of each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("corvane_core_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "program" / "xml");
        std::filesystem::create_directories(root_ / "home");
        core::process().programFolder = (root_ / "program").string();
        core::process().homeFolder = (root_ / "home").string();
        createAssocCache();
    }
    void TearDown() override {
        resetGlobals();
        std::error_code ec;
        // With an error code given, a folder that cannot be removed does not throw and so does not
        // fail the test.
        std::filesystem::remove_all(root_, ec);
    }

    std::string programFile(const std::string& rel) const { return (root_ / "program" / rel).string(); }
    std::string homeFile(const std::string& rel) const { return (root_ / "home" / rel).string(); }
    std::string tempFile(const std::string& rel) const { return (root_ / rel).string(); }

    // Missing parent folders are made first, and binary mode keeps line ends as given, so read
    // returns the same bytes.
    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A missing file gives an empty text, not a failure.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ShownRecorder messages;

private:
    std::filesystem::path root_;
};

}  // namespace corvane::core::testing
