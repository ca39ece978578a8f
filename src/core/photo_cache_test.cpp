// The player-photo cache: when it is built, what its rows hold, and when a
// change of the photo folders makes it rebuild.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/tests/shown_test_support.h"
#include "core/photo_cache.h"
#include "core/tests/test_association.h"
#include "platform/dao/dao.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own home folder, drops photos into its era folders, and reads the finished
// cache back through the database layer, so checks rest on what was stored and not on what the
// builder reports.
class PhotoCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        // Set after the reset, so that the reset cannot undo it; the tests' photos and cache()
        // must lie under the same home folder the code under test reads.
        corvane::core::process().homeFolder = home_.path().string();
    }
    void TearDown() override { corvane::core::resetGlobals(); }

    // Writes a small file that is no real image; the tests rely on folder, name and extension
    // alone. The stream is a temporary, closed at the end of its statement, so the file is
    // complete before a refresh looks for it.
    void addPhoto(const std::string& era, const std::string& name) {
        const fs::path p = home_.path() / "mods" / "faces" / era / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "jpeg";
    }
    fs::path cache() const { return home_.path() / "mods" / "faces" / corvane::core::kPhotoCacheFile; }

    struct Row {
        std::string path;
        std::int32_t year;
    };
    // Rows by search key.
    std::map<std::string, Row> rows() {
        // Keyed by First_Last, so two photos with the same key in different eras would collapse
        // into one entry, the later row winning. Tests that compare the size with the number of
        // photos therefore need distinct names.
        std::map<std::string, Row> out;
        auto db = dao::openDatabase(cache().string());
        auto rs = db->OpenRecordset("SELECT Path, First_Last, PhotoYear FROM Photos", dao::dbOpenSnapshot);
        while (!rs->IsEOF()) {
            out[rs->get("First_Last").toText()] = {rs->get("Path").toText(), rs->get("PhotoYear").toLong()};
            rs->MoveNext();
        }
        rs->Close();
        db->Close();
        return out;
    }
    std::int32_t storedCount() {
        auto db = dao::openDatabase(cache().string());
        auto rs = db->OpenRecordset("SELECT NumPhotos FROM PhotoCount", dao::dbOpenSnapshot);
        // -1 marks a missing count row and stays distinct from a stored count of 0.
        const std::int32_t n = rs->IsEOF() ? -1 : rs->get("NumPhotos").toLong();
        rs->Close();
        db->Close();
        return n;
    }

    // A member outlives TearDown, so the globals are reset before this folder object is destroyed.
    corvane::test::TempFolder home_;
    // The texts shown, the notices left so far taken.
    std::vector<std::string> messages() {
        // Taking the notices removes them from the queue, so they are gathered in messages_. The
        // result is the running total of the test: a second call without a refresh in between
        // gives the same list, and a rebuild shows as one entry more.
        for (auto& n : corvane::core::takeNotices()) messages_.push_back(std::move(n.text));
        return messages_;
    }
    std::vector<std::string> messages_;
};

}  // namespace

TEST_F(PhotoCacheTest, WithoutPhotosNoCacheIsMade) {
    // The era folder exists but holds no photo, so the count is 0: neither a file nor a notice may
    // appear.
    fs::create_directories(home_.path() / "mods" / "faces" / "1950s");
    corvane::core::refreshPhotoCache("");
    EXPECT_FALSE(fs::exists(cache()));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PhotoCacheTest, RowsCarryPathKeyAndEraYear) {
    addPhoto("1950s", "JOHN_SMITH.jpg");
    addPhoto("1900s", "cy_young.jpg");
    addPhoto("generic", "generic_01.jpg");
    addPhoto("PresentDay", "Mike_Jones.jpg");
    addPhoto("Pre1920", "OLD_TIMER.jpg");
    // No .jpg file, so it must not count: six files are written, five rows and a stored count of 5
    // are expected.
    addPhoto("1950s", "notes.txt");
    corvane::core::refreshPhotoCache("");

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Changes have been detected to the contents of the player photo folders.  Corvane  will now rebuild "
              "it's photo cache.  This make take several seconds.");
    const auto r = rows();
    ASSERT_EQ(r.size(), 5u);
    // A decade folder stands for its middle: 1950 + 5 = 1955, and 1900 + 5 = 1905 below.
    EXPECT_EQ(r.at("JOHN_SMITH").year, 1955);
    EXPECT_EQ(r.at("JOHN_SMITH").path, (home_.path() / "mods/faces/1950s/JOHN_SMITH.jpg").string());
    EXPECT_EQ(r.at("CY_YOUNG").year, 1905);
    EXPECT_EQ(r.at("GENERIC_01").year, 0);
    EXPECT_EQ(r.at("MIKE_JONES").year, 1995);
    EXPECT_EQ(r.at("OLD_TIMER").year, 1915);
    EXPECT_EQ(storedCount(), 5);
}

TEST_F(PhotoCacheTest, RebuiltWhenTheCountChangesNotWhenAPhotoIsRenamed) {
    addPhoto("1960s", "A_B.jpg");
    corvane::core::refreshPhotoCache("Rebuilding.");
    EXPECT_EQ(messages(), std::vector<std::string>{"Rebuilding."});

    // One photo on disk and one in the stored count: nothing to do, so the total of messages stays
    // at 1.
    corvane::core::refreshPhotoCache("");
    EXPECT_EQ(messages().size(), 1u) << "unchanged folders";

    fs::rename(home_.path() / "mods/faces/1960s/A_B.jpg", home_.path() / "mods/faces/1960s/C_D.jpg");
    corvane::core::refreshPhotoCache("");
    EXPECT_EQ(messages().size(), 1u) << "a rename keeps the count";
    // The row still carries the old name, because equal counts (1 and 1) leave the cache
    // untouched, even though A_B.jpg is gone from the disk.
    EXPECT_TRUE(rows().count("A_B"));

    // Now two files stand against a stored count of 1, which triggers the rebuild that also picks
    // up the earlier rename.
    addPhoto("1990s", "E_F.jpg");
    corvane::core::refreshPhotoCache("");
    ASSERT_EQ(messages().size(), 2u);
    const auto r = rows();
    // Two rows, not three: the rebuild starts afresh, and the stale A_B row does not survive it.
    EXPECT_EQ(r.size(), 2u);
    EXPECT_TRUE(r.count("C_D") && r.count("E_F"));
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(PhotoCacheTest, ACacheWithoutItsCountRowIsRebuilt) {
    addPhoto("1970s", "X_Y.jpg");
    corvane::core::refreshPhotoCache("");
    {
        // The block ends the test's hold on the database before the refresh, which has to replace
        // that very file.
        auto db = dao::openDatabase(cache().string());
        db->Execute("DELETE FROM PhotoCount");
        db->Close();
    }
    corvane::core::refreshPhotoCache("");
    // The photo itself is unchanged, so the second message can come only from the missing count
    // row.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(storedCount(), 1);
    // Still one row: rebuilding must not add the photo a second time.
    EXPECT_EQ(rows().size(), 1u);
}

// Checks the two naming rules without a folder or database: the decade rule gives 1980 + 5 = 1985,
// while Pre1920 is no decade and has its fixed year.
TEST(PhotoCacheNamesTest, KeysAndYears) {
    EXPECT_EQ(corvane::core::photoSearchKey("john_smith.jpg"), "JOHN_SMITH");
    EXPECT_EQ(corvane::core::photoSearchKey("Ann_Lee.JPG"), "ANN_LEE.JPG") << "only the lower-case text is removed";
    EXPECT_EQ(corvane::core::photoYearOfEra("1980s"), 1985);
    EXPECT_EQ(corvane::core::photoYearOfEra("Pre1920"), 1915);
}
