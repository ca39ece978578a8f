/*
 * Checks how team logos, park photos and player pictures go into the association and come out as
 * image files. The fixture points the process at its own program and home folders; the tests then
 * set up rows through SQL, call an export or import function, and compare the bytes written under
 * the home folder's html/images with the bytes stored. Helper functions build pictures with a
 * single defect, such as a header without pixels or garbled pixel data. Two tests run tables of
 * files, one through the chosen-file check and one through the import, where a refused file must
 * leave the row count unchanged.
 */
#include "records/pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/tests/bad_files_test_support.h"
#include "core/app_context.h"
#include "platform/os/files.h"
#include "records/player_faces.h"
#include "records/tests/picture_files.h"
#include "records/tests/records_fixture.h"
#include "records/view_targets.h"

namespace {

namespace fs = std::filesystem;
using corvane::Bytes;

// Holds the 256 byte values in ascending order, repeated: everyByte(2) is 512 bytes. Zero bytes,
// line ends and values above 127 are all in it, so a picture cut at a zero or changed by a text
// conversion no longer compares equal.
Bytes everyByte(int times) {
    Bytes b;
    for (int t = 0; t < times; ++t) {
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
    }
    return b;
}

// Keeps the program folder, where the placeholder is read, apart from the home folder, where
// images are written, so a test can tell which of the two a path came from. Team 1 is the one team
// with a logo.
class PicturesTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the lines below would go on with an association that was not set up.
        if (HasFatalFailure()) return;
        // A program folder of our own with the placeholder of the page files.
        program = folder_.path() / "program";
        home = folder_.path() / "home";
        // Under home nothing more than the folder itself is made, so html/images there has to be
        // created by the code under test.
        fs::create_directories(program / "html" / "images");
        fs::create_directories(home);
        placeholder = Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 1};
        corvane::os::writeFile(program / "html" / "images" / "1pixel.gif", placeholder);
        corvane::core::process().programFolder = program.string();
        corvane::core::process().homeFolder = home.string();
        logo = everyByte(2);
        exec("UPDATE Team SET Logo = ? WHERE TeamID = 1", {logo});
        // Teams 2 and up stand for the teams without a logo, whatever the template association
        // holds.
        exec("UPDATE Team SET Logo = NULL WHERE TeamID <> 1");
        corvane::records::resetViewTargets();
    }
    void TearDown() override {
        // The file dialog test installs a handler that refers to its own local variables; dropping
        // it here keeps a later test from calling it after they are gone.
        corvane::records::resetViewTargets();
        RecordsTest::TearDown();
    }
    fs::path images() const { return home / "html" / "images"; }
    static Bytes read(const fs::path& p) { return corvane::os::readFile(p); }

    fs::path program, home;
    Bytes placeholder, logo;
};

TEST_F(PicturesTest, AllLogosAreWrittenOncePlaceholdersNeverOverwritten) {
    corvane::records::exportAllTeamLogos();
    EXPECT_EQ(read(images() / "teamlogo1.gif"), logo);
    // Starts at 2 because team 1 has a logo of its own; the other teams must each have a
    // byte-for-byte copy of 1pixel.gif.
    for (int t = 2; t <= kTeams; ++t) {
        EXPECT_EQ(read(images() / ("teamlogo" + std::to_string(t) + ".gif")), placeholder) << t;
    }
    // A second run finds the placeholder copies and leaves them alone.
    corvane::os::writeFile(images() / "teamlogo2.gif", Bytes{'o', 'l', 'd'});
    // Team 2 still has no logo in the association, so its file marked "old" would turn back into
    // the placeholder if existing copies were written again.
    corvane::records::exportAllTeamLogos();
    EXPECT_EQ(read(images() / "teamlogo2.gif"), (Bytes{'o', 'l', 'd'}));
    // The placeholder's path for a team without a logo, even when its file exists.
    EXPECT_EQ(corvane::records::getTeamLogoPath(2), (program / "html" / "images" / "1pixel.gif").string());
    EXPECT_EQ(corvane::records::getTeamLogoPath(1), (images() / "teamlogo1.gif").string());
    // A team that does not exist is an error, unlike team 2, which exists without a logo and gets
    // the placeholder's path.
    EXPECT_THROW(corvane::records::getTeamLogoPath(99), corvane::Error);

    // Without a placeholder, or without an association, nothing fails.
    fs::remove(program / "html" / "images" / "1pixel.gif");
    fs::remove(images() / "teamlogo3.gif");
    // Team 3's copy is gone and so is the file to copy from: the run must pass over it quietly and
    // leave no empty file behind.
    EXPECT_NO_THROW(corvane::records::exportAllTeamLogos());
    EXPECT_FALSE(fs::exists(images() / "teamlogo3.gif"));
    // Comes last in the test, since the association is closed for whatever would follow.
    corvane::core::closePersistentRecordsets();
    EXPECT_NO_THROW(corvane::records::exportAllTeamLogos());
}

TEST_F(PicturesTest, OneLogoToItsTarget) {
    EXPECT_EQ(corvane::records::exportTeamLogo(1, "", ""), (images() / "teamlogo1.gif").string());
    EXPECT_EQ(corvane::records::exportTeamLogo(1, "visitor.gif", ""), (images() / "visitor.gif").string());
    EXPECT_EQ(read(images() / "visitor.gif"), logo);
    const fs::path site = folder_.path() / "site" / "teams" / "logo.gif";
    // The folders site and teams do not exist yet, so the export must create them as well as
    // prefer the path to the file name.
    EXPECT_EQ(corvane::records::exportTeamLogo(1, "visitor.gif", site.string()), site.string()) << "the path wins";
    EXPECT_EQ(read(site), logo);
    // No logo gives an empty result and no file, where exportAllTeamLogos would have put a
    // placeholder copy.
    EXPECT_EQ(corvane::records::exportTeamLogo(2, "", ""), "");
    EXPECT_FALSE(fs::exists(images() / "teamlogo2.gif"));
    EXPECT_THROW(corvane::records::exportTeamLogo(99, "", ""), corvane::Error);

    // A logo stored as text by an older version: one byte per character (code page 1252).
    exec("UPDATE Team SET Logo = ? WHERE TeamID = 3", {std::string("A\xE2\x82\xAC" "B\xC3\xBF")});
    corvane::records::exportTeamLogo(3, "", "");
    // The text is seven bytes of UTF-8 for four characters: E2 82 AC is the euro sign, 0x80 in
    // code page 1252, and C3 BF is character 0xFF. The literal above is split before the B because
    // B would otherwise be read as one more hex digit of the escape.
    EXPECT_EQ(read(images() / "teamlogo3.gif"), (Bytes{'A', 0x80, 'B', 0xFF}));
}

// Headers alone, with nothing drawn after them: a JPEG frame of 40x50, a
// PNG of the width and height given.
Bytes jpegHeaderOnly() {
    // The end marker follows the frame segment directly, with no scan between them: a width and
    // height can be read, but there is no row to decode.
    return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x32, 0x00, 0x28, 0x03,
            0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
}
// Signature and IHDR chunk alone, with no IDAT or IEND after them. The checksum is right for the
// size given, so a refusal comes from the size or the missing pixels and not from a broken header.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height}) {
        // PNG numbers are stored high byte first: 40 becomes 0, 0, 0, 40.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    for (const std::uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
    // A chunk's checksum covers its type and data but not its length: it starts at 12, after 8
    // signature and 4 length bytes, and runs over 4 + 13 = 17 bytes.
    const auto crc = static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17));
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(crc >> shift));
    return b;
}
// The zeros come after the picture's own end, so the file grows to an exact size while the picture
// stays decodable. A size below the current one would cut it instead.
Bytes padded(Bytes b, std::size_t size) {
    b.resize(size, 0);
    return b;
}
Bytes pseudoRandom(std::size_t n) {
    const std::string s = corvane::test::pseudoRandomBytes(n, 11);
    return Bytes(s.begin(), s.end());
}
// A picture's headers up to where its pixels begin, then bytes of no picture.
Bytes jpegHeadersThenGarbage(const Bytes& jpeg) {
    // Starts behind the two-byte start marker and looks for FF DA, the start of scan; the bound
    // leaves room to read the two length bytes after it.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // The segment's length, high byte first, counts its own two bytes but not the
            // marker's, so the copy ends at i + 2 + length. With a length of 12 that is 14 bytes
            // from the marker on.
            Bytes b(jpeg.begin(), jpeg.begin() + static_cast<long>(i + 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3])));
            const Bytes garbage = pseudoRandom(4000);
            b.insert(b.end(), garbage.begin(), garbage.end());
            return b;
        }
    }
    // Without a scan marker the result is empty, and the table's case then fails, since an empty
    // file gets another message than a damaged one.
    return {};
}
// Changes bytes in the first IDAT chunk and leaves its checksum as it was. If no IDAT is found the
// picture comes back whole, and the case that expects a refusal fails.
Bytes pngWithGarbledPixels(Bytes png) {
    for (std::size_t i = 8; i + 20 < png.size(); ++i) {
        if (png[i] == 'I' && png[i + 1] == 'D' && png[i + 2] == 'A' && png[i + 3] == 'T') {
            // The chunk's data starts at i + 4, so i + 10 lies past the two-byte zlib header and
            // the damage falls in the compressed data. XOR with a value other than zero changes
            // each of the ten bytes.
            for (std::size_t k = i + 10; k < i + 20; ++k) png[k] ^= 0x5A;
            break;
        }
    }
    return png;
}

TEST_F(PicturesTest, PlayerPictureRoundTrip) {
    const fs::path chosen = folder_.path() / "face.jpg";
    const Bytes face = corvane::test::jpegPicture(40, 50);
    corvane::os::writeFile(chosen, face);
    const std::int32_t id = corvane::records::importPlayerPicture(1, chosen.string());
    ASSERT_GT(id, 0);
    // The import keeps the whole path it was given as BaseFileName, not just its last part.
    EXPECT_EQ(scalar("SELECT BaseFileName FROM PlayerPics WHERE ID = ?", {id}).toText(), chosen.string());
    EXPECT_EQ(corvane::records::extractPlayerPicture(1, ""), "") << "the caller has not stored the id yet";
    // Importing adds a PlayerPics row and nothing more; the picture becomes the player's when
    // PlayerPicID names that row.
    exec("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = 1", {id});

    // A longer earlier file leaves nothing behind.
    fs::create_directories(images());
    corvane::os::writeFile(images() / "playerPic_1.jpg", everyByte(10));
    EXPECT_EQ(corvane::records::extractPlayerPicture(1, ""), (images() / "playerPic_1.jpg").string());
    EXPECT_EQ(read(images() / "playerPic_1.jpg"), face);
    const fs::path elsewhere = folder_.path() / "almanac" / "p1.jpg";
    // The almanac folder does not exist before this call, so the target's folder is created on the
    // way.
    EXPECT_EQ(corvane::records::extractPlayerPicture(1, elsewhere.string()), elsewhere.string());
    EXPECT_EQ(read(elsewhere), face);

    // Missing or empty files add nothing.
    const auto rows = scalar("SELECT COUNT(*) FROM PlayerPics").toLong();
    EXPECT_EQ(corvane::records::importPlayerPicture(1, (folder_.path() / "none.jpg").string()), 0);
    corvane::os::writeFile(folder_.path() / "empty.jpg", Bytes{});
    EXPECT_EQ(corvane::records::importPlayerPicture(1, (folder_.path() / "empty.jpg").string()), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PlayerPics").toLong(), rows);

    // Three outcomes are kept apart: a player without a picture gives "", an unknown player
    // throws, and so does a PlayerPicID that points at no row.
    EXPECT_THROW(corvane::records::extractPlayerPicture(999, ""), corvane::Error);
    exec("UPDATE Player SET PlayerPicID = 555 WHERE PlayerID = 2");
    EXPECT_THROW(corvane::records::extractPlayerPicture(2, ""), corvane::Error) << "a picture id without a row";
}

TEST_F(PicturesTest, ParkPhotos) {
    // Removed first so that the insert below can use StadiumID 1.
    exec("DELETE FROM Stadium");  // the template's park 1
    exec("INSERT INTO Stadium (StadiumID, StadiumName, Pic) VALUES (1, 'Old Yard', ?), (2, 'New Yard', NULL)",
         {everyByte(1)});
    EXPECT_EQ(corvane::records::exportParkPicture(1), (images() / "park.jpg").string());
    EXPECT_EQ(read(images() / "park.jpg"), everyByte(1));
    EXPECT_EQ(corvane::records::exportParkPicture(2), "");
    // Park 2 exists without a photo and gives ""; park 3 does not exist and throws.
    EXPECT_THROW(corvane::records::exportParkPicture(3), corvane::Error);
}

TEST_F(PicturesTest, PictureFileDialog) {
    // No dialog is installed yet, as SetUp reset the view targets, and asking for a file is then
    // an error rather than "no file chosen".
    EXPECT_THROW(corvane::records::selectPlayerPictureFile(), corvane::Error);
    corvane::records::FileDialogRequest asked;
    corvane::records::viewTargets().showOpenFileDialog = [&](const corvane::records::FileDialogRequest& r) {
        asked = r;
        return std::string("/pics/face.jpg");
    };
    EXPECT_EQ(corvane::records::selectPlayerPictureFile(), "/pics/face.jpg");
    EXPECT_EQ(asked.title, "Select Player Picture Graphic");
    EXPECT_EQ(asked.filter, "Picture Files (*.JPG;*.JPEG;*.PNG)|*.JPG;*.JPEG;*.PNG");
    EXPECT_EQ(asked.defaultExt, "JPG");
    // The program folder is folder_/program, so its neighbour is folder_/pics; the test does not
    // create it, since the request merely names it.
    EXPECT_EQ(asked.initialFolder, (folder_.path() / "pics").string()) << "the pics folder beside the program folder";
    EXPECT_FALSE(asked.checkExtension) << "the contents tell a picture";
}


TEST_F(PicturesTest, AChosenPictureIsTakenByItsContentsAndSize) {
    // One file to choose and its expected outcome. The problem is the start of the message, not
    // all of it; it points into the strings declared below, which have to outlive the table.
    struct Case {
        const char* name;  // the file's name, which proves nothing
        Bytes bytes;
        bool taken;
        const char* problem;
    };
    const std::string tooLarge = "This picture is too large: a player's picture may be at most 2 MB.";
    const std::string tooWide =
        "This picture is too large: a player's picture may be at most 4096 by 4096 pixels.";
    const std::string damaged = "This picture is damaged and cannot be shown.";
    const std::string notPicture = "This file is not a valid type.";
    const Bytes jpeg = corvane::test::jpegPicture(40, 50), png = corvane::test::pngPicture(40, 50);
    // The limit itself is allowed: edge.jpg has exactly 2,097,152 bytes and is taken, big.jpg has
    // one more and is refused.
    const std::size_t kMax = corvane::records::kMaxPlayerPictureBytes;
    Bytes wideJpeg = jpegHeaderOnly();
    // Byte 9 is the high byte of the width, whose low byte is 0x28: 0x1328 is 4904, above the
    // limit of 4096.
    wideJpeg[9] = 0x13;  // 4904 pixels wide
    // The expected messages also fix the order of the checks. huge.png and wide.jpg have no pixels
    // at all, yet must be called too large and not damaged, so the size is judged from the header
    // before any decoding. cut.png loses its last 12 bytes, which is the whole IEND chunk: pixel
    // data that is all there still does not make the picture whole.
    const Case cases[] = {
        {"face.jpg", jpeg, true, ""},
        {"face.png", png, true, ""},
        {"progressive.jpg", corvane::test::jpegPicture(64, 48, true), true, ""},
        {"largest.png", corvane::test::pngPicture(4096, 8), true, ""},
        {"face.jpg.png", jpeg, true, ""},
        {"edge.jpg", padded(jpeg, kMax), true, ""},
        {"notes.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}, false, notPicture.c_str()},
        {"face.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 1, 0, 1}, false, notPicture.c_str()},
        {"zero.png", pngHeaderOnly(0, 50), false, notPicture.c_str()},
        {"header.jpg", jpegHeaderOnly(), false, damaged.c_str()},
        {"header.png", pngHeaderOnly(40, 50), false, damaged.c_str()},
        {"garbage.jpg", jpegHeadersThenGarbage(jpeg), false, damaged.c_str()},
        {"garbage.png", pngWithGarbledPixels(png), false, damaged.c_str()},
        {"cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 2 / 3)), false, damaged.c_str()},
        {"cut.png", Bytes(png.begin(), png.end() - 12), false, damaged.c_str()},
        {"huge.png", pngHeaderOnly(0x7FFFFFFF, 0x7FFFFFFF), false, tooWide.c_str()},
        {"tall.png", corvane::test::pngPicture(8, 4097), false, tooWide.c_str()},
        {"wide.jpg", wideJpeg, false, tooWide.c_str()},
        {"big.jpg", padded(jpeg, kMax + 1), false, tooLarge.c_str()},
        {"empty.jpg", Bytes{}, false, "The picture file could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_.path() / c.name;
        // Written under the case's own name, because a refusal has to mention it.
        corvane::os::writeFile(file, c.bytes);
        std::string problem;
        const Bytes read = corvane::records::readChosenPicture(file.string(), problem);
        EXPECT_EQ(!read.empty(), c.taken);
        if (c.taken) {
            // A picture that is taken comes back unchanged, including the zeros that pad edge.jpg.
            EXPECT_EQ(read, c.bytes);
            EXPECT_EQ(problem, "");
        } else {
            // rfind from position 0 finds the text at the very start or not at all, so this is a
            // "begins with" check that leaves the rest of the message free.
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
            EXPECT_NE(problem.find(c.name), std::string::npos) << "names the file: " << problem;
        }
    }
    std::string problem;
    EXPECT_TRUE(corvane::records::readChosenPicture((folder_.path() / "missing.jpg").string(), problem).empty());
    EXPECT_TRUE(corvane::records::readChosenPicture(folder_.path().string(), problem).empty()) << "a folder";
}

// A photo folder's file reaches the association only when it is a whole
// picture of a player's size: the damaged forms store nothing.
TEST_F(PicturesTest, APhotoFolderFileIsStoredOnlyWhenItIsAPicture) {
    const Bytes face = corvane::test::jpegPicture(40, 50);
    auto cases = corvane::test::badBinaryFiles(std::string(face.begin(), face.end()));
    // A good picture followed by 2 MB of filler: it exceeds the limit by the picture's own length,
    // so its size alone must refuse it.
    cases.push_back({"far too large", std::string(face.begin(), face.end()) + std::string(corvane::records::kMaxPlayerPictureBytes, 'x'), ""});
    cases.push_back({"a link to a file of another kind", "", (folder_.path() / "notes.txt").string()});
    // The link's target has to exist before the loop, or the case would test a broken link instead
    // of a file of the wrong kind.
    corvane::os::writeFile(folder_.path() / "notes.txt", Bytes{'s', 'e', 'c', 'r', 'e', 't'});
    const auto stored = [&] { return scalar("SELECT COUNT(*) FROM PlayerPics").toLong(); };
    const std::int32_t before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = corvane::test::writeBadFile(home, "FIRST1_LAST1.jpg", c);
        EXPECT_EQ(corvane::records::importPlayerPicture(1, path), 0);
        // Counted after each file, so the trace names the one that added a row.
        EXPECT_EQ(stored(), before);
    }
}

// A player without a photo gets his own drawn face, the same each time and
// another than his team-mates'; a stored photo wins over it.
TEST_F(PicturesTest, APlayerWithoutAPhotoShowsHisDrawnFace) {
    std::set<std::string> faces;
    for (std::int32_t id = 1; id <= 40; ++id) {
        // The face depends on the id and age alone; calling twice shows that nothing random or
        // remembered goes into it.
        const std::string face = corvane::records::drawnPlayerFaceSvg(id, 25);
        EXPECT_EQ(face, corvane::records::drawnPlayerFaceSvg(id, 25));
        EXPECT_EQ(face.rfind("<svg xmlns='http://www.w3.org/2000/svg' width='96' height='120'", 0), 0u);
        // A calculation gone wrong would be printed into the drawing as "nan".
        EXPECT_EQ(face.find("nan"), std::string::npos);
        faces.insert(face);
    }
    // A set drops duplicates, so 40 entries mean that no two of the 40 ids share a face.
    EXPECT_EQ(faces.size(), 40u);
    EXPECT_NE(corvane::records::drawnPlayerFaceSvg(7, 24), corvane::records::drawnPlayerFaceSvg(7, 38)) << "age greys him";

    // A PlayerPicID of 0 counts as no photo, so the drawn face is used.
    exec("UPDATE Player SET Age = 31, PlayerPicID = 0 WHERE PlayerID = 1");
    // The age is part of the address, so the address changes whenever the drawing does; the
    // photo's address below carries the picture's id in the same way.
    EXPECT_EQ(corvane::records::playerPictureSource(1), "images/face_1.svg?age=31");
    const Bytes svg = read(images() / "face_1.svg");
    EXPECT_EQ(std::string(svg.begin(), svg.end()), corvane::records::drawnPlayerFaceSvg(1, 31));
    const std::int32_t pic = corvane::records::storePlayerPicture(corvane::test::jpegPicture(40, 50), "face.jpg");
    exec("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = 1", {pic});
    EXPECT_EQ(corvane::records::playerPictureSource(1), "images/playerPic_1.jpg?pic=" + std::to_string(pic));
    EXPECT_EQ(read(images() / "playerPic_1.jpg"), corvane::test::jpegPicture(40, 50));
    EXPECT_EQ(corvane::records::playerPictureSource(999), "images/nophoto.svg");
}

}  // namespace
