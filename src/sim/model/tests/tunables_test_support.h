// Shared set-up of the tunable tests: clean state, the shipped engine
// settings (edited per case) and the built reference database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/app_context.h"
#include "core/tests/fresh_context_test_support.h"
#include "core/tests/shown_test_support.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "sim/model/engine_tunables.h"

namespace corvane::sim::testing {

// Gives each test a reset model, a read-only reference database and a scratch folder of its own. A
// test installs its settings text with useSettings or loaded, then reads the tunables or the
// messages shown.
class TunablesTest : public corvane::test::FreshContextTest {
protected:
    void SetUp() override {
        resetSimModel();
        // The random number and process id keep test processes running side by side out of each
        // other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("corvane_sim_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        dao::OpenOptions ro;
        ro.readOnly = true;
        core::session().tablesDb = dao::openDatabase(appFile("tables.dat"), ro);
    }
    void TearDown() override {
        core::resetGlobals();
        resetSimModel();
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    static std::string appFile(const std::string& rel) {
        return (std::filesystem::path(CORVANE_TEST_APP_DIR) / rel).string();
    }
    std::string tempFile(const std::string& rel) const { return (root_ / rel).string(); }

    static std::string shippedSettings() {
        // A file that cannot be opened gives an empty text here, not an error.
        std::ifstream in(appFile("xml/corvane.xml"), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The shipped text with one snippet replaced; the snippet must be there.
    static std::string edited(const std::string& from, const std::string& to) {
        std::string text = shippedSettings();
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // Only the first occurrence is replaced; without one the test is marked failed and the
        // text returned unedited.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
    static void useSettings(const std::string& text) {
        auto doc = std::make_shared<corvane::xml::Document>();
        // ASSERT_TRUE leaves the function on failure, which needs a void return type; a text that
        // does not parse leaves the earlier document installed.
        ASSERT_TRUE(doc->loadString(text));
        core::settings().engineSettings = std::move(doc);
    }
    static const EngineTunables& loaded(const std::string& text) {
        // The document goes in first because the load takes its settings from it.
        useSettings(text);
        loadSimulationTables();
        return tunables();
    }

    // The texts shown, the notices left so far taken.
    std::vector<std::string> messages() {
        // Texts gather in texts_ across calls, so a later call returns the earlier ones too until
        // clearMessages.
        for (const auto& m : shown_()) texts_.push_back(m.text);
        shown_.clear();
        return texts_;
    }
    void clearMessages() {
        // Drains the recorder first; clearing texts_ alone would let waiting notices turn up in
        // the next messages().
        messages();
        texts_.clear();
    }

private:
    corvane::core::testing::ShownRecorder shown_;
    std::vector<std::string> texts_;

protected:

private:
    std::filesystem::path root_;
};

}  // namespace corvane::sim::testing
