/*
 * Checks how the paths of history files and of the almanac folder follow from an association's
 * file name. The first test hands names straight to the path function and needs no disk. The
 * others share a fixture that points the home folder and the open association into a temporary
 * folder; they create the numbered files a case needs and then ask for the paths again, since the
 * answers depend on what exists at the time of the call.
 */
#include "core/history_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/tests/test_association.h"

namespace {

namespace fs = std::filesystem;

TEST(HistoryBasePath, OnlyTheExtensionChanges) {
    struct Case {
        const char* file;
        const char* base;
    };
    const std::vector<Case> cases = {
        {"/home/u/Game/kva/My League.kva", "/home/u/Game/kva/My League.kvx"},
        {"/home/u/Game/KVA/My League.KVA", "/home/u/Game/KVA/My League.kvx"},
        // A folder named like an association file keeps its name.
        {"/data/old.kva/leagues/Test.kva", "/data/old.kva/leagues/Test.kvx"},
        // Whatever the extension, the history file never is the file itself.
        {"/data/Test.dat", "/data/Test.kvx"},
        {"/data/Test", "/data/Test.kvx"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::core::historyBasePath(c.file), c.base) << c.file;
}

// The expected base path is written out by hand rather than taken from historyBasePath, so a
// mistake there cannot hide itself in these tests.
class HistoryFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        corvane::core::process().homeFolder = folder_.path().string();
        dir_ = folder_.path() / "Game" / "kva";
        fs::create_directories(dir_);
        corvane::core::session().currentAssociationFile = (dir_ / "My League.kva").string();
        base_ = (dir_ / "My League.kvx").string();
    }
    void TearDown() override { corvane::core::resetGlobals(); }
    // The folder must exist already: a stream that cannot open its file raises nothing here.
    void make(const std::string& path) { std::ofstream(path) << "x"; }

    corvane::test::TempFolder folder_;
    fs::path dir_;
    std::string base_;
};

TEST_F(HistoryFilesTest, TheNewestFileOfTheUnbrokenRunIsCurrent) {
    EXPECT_EQ(corvane::core::currentHistoryFilePath(), base_);  // nothing on disk
    EXPECT_EQ(corvane::core::lastHistoryFileIndex(), 0);
    make(base_);
    EXPECT_EQ(corvane::core::currentHistoryFilePath(), base_);
    EXPECT_EQ(corvane::core::lastHistoryFileIndex(), 0);
    make(base_ + "_1");
    make(base_ + "_2");
    EXPECT_EQ(corvane::core::currentHistoryFilePath(), base_ + "_2");
    EXPECT_EQ(corvane::core::lastHistoryFileIndex(), 2);
    EXPECT_EQ(corvane::core::historyFilePath(0), base_);
    EXPECT_EQ(corvane::core::historyFilePath(1), base_ + "_1");
    EXPECT_EQ(corvane::core::historyFilePath(3), "");
}

TEST_F(HistoryFilesTest, AGapEndsTheRunButNotTheLastIndex) {
    // Number 1 is missing, so the run ends at the base although file 2 exists, while the last
    // index still finds 2.
    make(base_ + "_2");
    EXPECT_EQ(corvane::core::currentHistoryFilePath(), base_);
    EXPECT_EQ(corvane::core::lastHistoryFileIndex(), 2);
    EXPECT_EQ(corvane::core::historyFilePath(0), base_);  // whether or not it exists
}

TEST_F(HistoryFilesTest, AFileOfAnotherLetterCaseIsAnotherFile) {
    // If letter case were ignored, this would count as numbered file 1.
    make((dir_ / "my league.kvx_1").string());
    EXPECT_EQ(corvane::core::currentHistoryFilePath(), base_);
    EXPECT_EQ(corvane::core::lastHistoryFileIndex(), 0);
}

TEST_F(HistoryFilesTest, TheAlmanacFolderIsNamedAfterTheFile) {
    EXPECT_EQ(corvane::core::almanacFolder(), folder_.path().string() + "/kva/almanacs/my_league");
    // Both ".kva" parts go, whatever their case: "big.kva.test league.kva" becomes "big.test
    // league", then the blank becomes "_".
    corvane::core::session().currentAssociationFile = (dir_ / "Big.KVA.Test League.kva").string();
    EXPECT_EQ(corvane::core::almanacFolder(), folder_.path().string() + "/kva/almanacs/big.test_league");
}

}  // namespace
