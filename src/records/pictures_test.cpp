#include "records/pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "platform/os/files.h"
#include "records/records_fixture.h"
#include "records/view_targets.h"

namespace {

namespace fs = std::filesystem;
using corvane::Bytes;

Bytes everyByte(int times) {
    Bytes b;
    for (int t = 0; t < times; ++t) {
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
    }
    return b;
}

class PicturesTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        // A program folder of our own with the placeholder of the page files.
        program = folder_.path() / "program";
        home = folder_.path() / "home";
        fs::create_directories(program / "html" / "images");
        fs::create_directories(home);
        placeholder = Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 1};
        corvane::os::writeFile(program / "html" / "images" / "1pixel.gif", placeholder);
        modGlobals::g().programFolder = program.string();
        modGlobals::g().homeFolder = home.string();
        logo = everyByte(2);
        exec("UPDATE Team SET Logo = ? WHERE TeamID = 1", {logo});
        exec("UPDATE Team SET Logo = NULL WHERE TeamID <> 1");
        modGlobals::resetViewTargets();
    }
    void TearDown() override {
        modGlobals::resetViewTargets();
        RecordsTest::TearDown();
    }
    fs::path images() const { return home / "html" / "images"; }
    static Bytes read(const fs::path& p) { return corvane::os::readFile(p); }

    fs::path program, home;
    Bytes placeholder, logo;
};

TEST_F(PicturesTest, AllLogosAreWrittenOncePlaceholdersNeverOverwritten) {
    modGlobals::exportAllTeamLogos();
    EXPECT_EQ(read(images() / "teamlogo1.gif"), logo);
    for (int t = 2; t <= kTeams; ++t) {
        EXPECT_EQ(read(images() / ("teamlogo" + std::to_string(t) + ".gif")), placeholder) << t;
    }
    // A second run finds the placeholder copies and leaves them alone.
    corvane::os::writeFile(images() / "teamlogo2.gif", Bytes{'o', 'l', 'd'});
    modGlobals::exportAllTeamLogos();
    EXPECT_EQ(read(images() / "teamlogo2.gif"), (Bytes{'o', 'l', 'd'}));
    // The placeholder's path for a team without a logo, even when its file exists.
    EXPECT_EQ(modGlobals::getTeamLogoPath(2), (program / "html" / "images" / "1pixel.gif").string());
    EXPECT_EQ(modGlobals::getTeamLogoPath(1), (images() / "teamlogo1.gif").string());
    EXPECT_THROW(modGlobals::getTeamLogoPath(99), corvane::Error);

    // Without a placeholder, or without an association, nothing fails.
    fs::remove(program / "html" / "images" / "1pixel.gif");
    fs::remove(images() / "teamlogo3.gif");
    EXPECT_NO_THROW(modGlobals::exportAllTeamLogos());
    EXPECT_FALSE(fs::exists(images() / "teamlogo3.gif"));
    modGlobals::closePersistentRecordsets();
    EXPECT_NO_THROW(modGlobals::exportAllTeamLogos());
}

TEST_F(PicturesTest, OneLogoToItsTarget) {
    EXPECT_EQ(modGlobals::exportTeamLogo(1, "", ""), (images() / "teamlogo1.gif").string());
    EXPECT_EQ(modGlobals::exportTeamLogo(1, "visitor.gif", ""), (images() / "visitor.gif").string());
    EXPECT_EQ(read(images() / "visitor.gif"), logo);
    const fs::path site = folder_.path() / "site" / "teams" / "logo.gif";
    EXPECT_EQ(modGlobals::exportTeamLogo(1, "visitor.gif", site.string()), site.string()) << "the path wins";
    EXPECT_EQ(read(site), logo);
    EXPECT_EQ(modGlobals::exportTeamLogo(2, "", ""), "");
    EXPECT_FALSE(fs::exists(images() / "teamlogo2.gif"));
    EXPECT_THROW(modGlobals::exportTeamLogo(99, "", ""), corvane::Error);

    // A logo stored as text by an older version: one byte per character (code page 1252).
    exec("UPDATE Team SET Logo = ? WHERE TeamID = 3", {std::string("A\xE2\x82\xAC" "B\xC3\xBF")});
    modGlobals::exportTeamLogo(3, "", "");
    EXPECT_EQ(read(images() / "teamlogo3.gif"), (Bytes{'A', 0x80, 'B', 0xFF}));
}

TEST_F(PicturesTest, PlayerPictureRoundTrip) {
    const fs::path chosen = folder_.path() / "face.jpg";
    const Bytes face = everyByte(3);
    corvane::os::writeFile(chosen, face);
    const std::int32_t id = modGlobals::importPlayerPicture(1, chosen.string());
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar("SELECT BaseFileName FROM PlayerPics WHERE ID = ?", {id}).toText(), chosen.string());
    EXPECT_EQ(modGlobals::extractPlayerPicture(1, ""), "") << "the caller has not stored the id yet";
    exec("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = 1", {id});

    // A longer earlier file leaves nothing behind.
    fs::create_directories(images());
    corvane::os::writeFile(images() / "playerPic_1.jpg", everyByte(10));
    EXPECT_EQ(modGlobals::extractPlayerPicture(1, ""), (images() / "playerPic_1.jpg").string());
    EXPECT_EQ(read(images() / "playerPic_1.jpg"), face);
    const fs::path elsewhere = folder_.path() / "almanac" / "p1.jpg";
    EXPECT_EQ(modGlobals::extractPlayerPicture(1, elsewhere.string()), elsewhere.string());
    EXPECT_EQ(read(elsewhere), face);

    // Missing or empty files add nothing.
    const auto rows = scalar("SELECT COUNT(*) FROM PlayerPics").toLong();
    EXPECT_EQ(modGlobals::importPlayerPicture(1, (folder_.path() / "none.jpg").string()), 0);
    corvane::os::writeFile(folder_.path() / "empty.jpg", Bytes{});
    EXPECT_EQ(modGlobals::importPlayerPicture(1, (folder_.path() / "empty.jpg").string()), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayerPics").toLong(), rows);

    EXPECT_THROW(modGlobals::extractPlayerPicture(999, ""), corvane::Error);
    exec("UPDATE Player SET PlayerPicID = 555 WHERE PlayerID = 2");
    EXPECT_THROW(modGlobals::extractPlayerPicture(2, ""), corvane::Error) << "a picture id without a row";
}

TEST_F(PicturesTest, ParkPhotos) {
    exec("DELETE FROM Stadium");  // the template's park 1
    exec("INSERT INTO Stadium (StadiumID, StadiumName, Pic) VALUES (1, 'Old Yard', ?), (2, 'New Yard', NULL)",
         {everyByte(1)});
    EXPECT_EQ(modGlobals::exportParkPicture(1), (images() / "park.jpg").string());
    EXPECT_EQ(read(images() / "park.jpg"), everyByte(1));
    EXPECT_EQ(modGlobals::exportParkPicture(2), "");
    EXPECT_THROW(modGlobals::exportParkPicture(3), corvane::Error);
}

TEST_F(PicturesTest, PictureFileDialog) {
    EXPECT_THROW(modGlobals::selectPlayerPictureFile(), corvane::Error);
    corvane::records::FileDialogRequest asked;
    modGlobals::viewTargets().showOpenFileDialog = [&](const corvane::records::FileDialogRequest& r) {
        asked = r;
        return std::string("/pics/face.jpg");
    };
    EXPECT_EQ(modGlobals::selectPlayerPictureFile(), "/pics/face.jpg");
    EXPECT_EQ(asked.title, "Select Player Picture Graphic");
    EXPECT_EQ(asked.filter, "JPG Graphic Files (*.JPG)|*.JPG");
    EXPECT_EQ(asked.defaultExt, "JPG");
    EXPECT_EQ(asked.initialFolder, (folder_.path() / "pics").string()) << "the pics folder beside the program folder";
    EXPECT_TRUE(asked.checkExtension);
}

}  // namespace
