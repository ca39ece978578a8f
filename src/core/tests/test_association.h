// Test support: a fresh temporary folder with a copy of the built association
// template opened as the association database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/app_context.h"
#include "platform/dao/dao.h"

namespace corvane::test {

// A fresh folder under the system's temporary directory, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("corvane_core_test_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path templatePath() { return std::filesystem::path(CORVANE_TEST_APP_DIR) / "data.dat"; }

// Starts from clean program-wide values with a copy of data.dat open as the
// association database; the home folder is the temporary folder.
class AssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetGlobals();
        ASSERT_TRUE(std::filesystem::exists(templatePath())) << templatePath();
        assocPath_ = folder_.path() / "test.kva";
        std::filesystem::copy_file(templatePath(), assocPath_, std::filesystem::copy_options::overwrite_existing);
        core::process().homeFolder = folder_.path().string();
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        core::session().assocDb = dao::openDatabase(assocPath_.string());
    }
    void TearDown() override {
        auto& gl = core::session();
        gl.persistent.clear();
        gl.outcomesWriter.reset();
        gl.keptQueries.clear();
        if (gl.assocDb) gl.assocDb->Close();
        if (gl.workDb) gl.workDb->Close();
        core::resetGlobals();
    }
    dao::Database& db() { return *core::session().assocDb; }

    TempFolder folder_;
    std::filesystem::path assocPath_;
};

}  // namespace corvane::test
