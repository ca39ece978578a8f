/*
 * Checks the exchange's file formats on disk, without a server: the compressed changes container,
 * the control record and the association archive. Each is first taken through a round trip and
 * then fed damaged or foreign input, which has to be refused. Where unpacking would replace a
 * local file, the tests also compare that file before and after. The archive tests share a fixture
 * that builds an association with its companion, and use hand-made zips for contents that
 * zipAssociation does not produce.
 */
#include "online/online_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_context.h"
#include "core/tests/test_association.h"
#include "online/control_file.h"
#include "online/tests/online_test_support.h"
#include "platform/compress/zip_archive.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace corvane::online {
namespace {
namespace fs = std::filesystem;
using corvane::test::TempFolder;

TEST(ChangesContainer, CompressesInPlaceAndBack) {
    TempFolder dir;
    const std::string path = (dir.path() / "12_moves.kvm").string();
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 7);
    os::writeFile(path, data);
    // Source and target may be one path because compressFile reads the whole source before it
    // writes anything.
    compressFile(path, path);
    const Bytes packed = os::readFile(path);
    ASSERT_GT(packed.size(), 4u);
    // The length prefix, lowest byte first: 1000 is 0x03E8, hence E8 03 00 00.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));
    decompressFile(path, path);
    EXPECT_EQ(os::readFile(path), data);
}

TEST(ChangesContainer, RefusesDamagedContainersAndKeepsTheTarget) {
    TempFolder dir;
    const std::string good = (dir.path() / "good.kvm").string();
    os::writeFile(good, Bytes(5000, 42));
    compressFile(good, good);
    Bytes packed = os::readFile(good);
    // Two bytes are fewer than the prefix needs, and four bytes of ff read as -1; decompressFile
    // refuses both before expanding. The other three claim a length within the limit (the garbage
    // 0x55555555, about 1.4 billion), so it is the expansion that has to fail.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"too short", Bytes{1, 2}},
        {"negative length", Bytes{0xff, 0xff, 0xff, 0xff, 1, 2, 3}},
        {"cut off", Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2))},
        {"length lies", [&] {
             // 5000 is 0x1388; with its lowest byte set to 0x10 the prefix reads 0x1310, which is
             // 4880.
             Bytes b = packed;
             b[0] = 0x10;  // claims fewer bytes than the stream holds
             return b;
         }()},
        {"garbage", Bytes(64, 0x55)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = (dir.path() / "bad.kvm").string();
        const std::string dst = (dir.path() / "target.mdb").string();
        os::writeFile(src, c.bytes);
        // A target apart from the source, written anew for each case, shows whether a refusal
        // touched it.
        os::writeTextFile(dst, "as it was");
        EXPECT_THROW(decompressFile(src, dst), Error);
        EXPECT_EQ(os::readTextFile(dst), "as it was");
    }
}

TEST(ControlFile, RoundTripsAndRefusesOtherBytes) {
    ControlRecord r;
    r.nextGame = 1234;
    r.state = 8;
    r.token = "0123456789ABCDEF0123456789ABCDEF";
    r.date = {2006, 4, 9};
    const Bytes b = encodeControlRecord(r);
    ASSERT_EQ(b.size(), 52u);
    // 1234 is 0x04D2, stored lowest byte first. The token's text begins at byte 8.
    EXPECT_EQ(b[0], 0xD2);
    EXPECT_EQ(b[1], 0x04);
    EXPECT_EQ(b[8], '0');
    auto back = decodeControlRecord(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nextGame, 1234);
    EXPECT_EQ(back->state, 8);
    EXPECT_EQ(back->token, r.token);
    EXPECT_EQ(back->date, r.date);

    EXPECT_FALSE(decodeControlRecord(Bytes(b.begin(), b.end() - 1)));
    Bytes badToken = b;
    // The third character of the token. The slash comes just before 0 in ASCII, so it tests the
    // lower edge of the digits.
    badToken[10] = '/';
    EXPECT_FALSE(decodeControlRecord(badToken));
    Bytes badMonth = b;
    // The token fills bytes 8 to 39 and the date follows it, with the month at byte 44.
    badMonth[44] = 13;
    EXPECT_FALSE(decodeControlRecord(badMonth));
}

// An association and its companion as the program makes them.
struct ArchiveFixture : ::testing::Test {
    void SetUp() override {
        fs::create_directories(dir.path() / "kva");
        assoc = (dir.path() / "kva" / "My League.kva").string();
        history = (dir.path() / "kva" / "My League.kvx").string();
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "data.dat", assoc);
        auto db = dao::openDatabase(assoc);
        db->Execute("INSERT INTO World (WorldName, State) VALUES ('My League', 8)");
        db->Close();
        // Plain text will do for the companion, since unzipAssociation examines only the
        // association as a database.
        os::writeTextFile(history, "history");
    }
    // Each call writes to the same path, so a test holds one hand-made archive at a time.
    std::string handMadeZip(const std::vector<std::pair<std::string, Bytes>>& entries) {
        const std::string path = (dir.path() / "hand.zip").string();
        test::writeHandMadeZip(path, entries);
        return path;
    }
    TempFolder dir;
    std::string assoc, history;
};

TEST_F(ArchiveFixture, RoundTripsTheAssociationAndItsHistory) {
    const std::string zip = (dir.path() / "kva" / "kva.zip").string();
    // zipAssociation has to replace an archive already there, not add to it.
    os::writeTextFile(zip, "an older archive");
    zipAssociation(assoc, zip);
    compress::ZipReader reader(zip);
    ASSERT_EQ(reader.entryCount(), 2u);
    // The order matters, because unzipAssociation takes the entries by position and ignores their
    // names when placing them.
    EXPECT_EQ(reader.entryName(0), "My League.kva");
    EXPECT_EQ(reader.entryName(1), "My League.kvx");

    const Bytes original = os::readFile(assoc);
    os::writeTextFile(history, "changed");
    // Both local files now differ from the archive, so the contents checked below can only have
    // come out of it.
    fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "history.dat", assoc, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(unzipAssociation(zip, assoc));
    EXPECT_EQ(os::readFile(assoc), original);
    EXPECT_EQ(os::readTextFile(history), "history");
    // Nothing is left beside them.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "kva")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"My League.kva", "My League.kvx", "kva.zip"}));
}

TEST_F(ArchiveFixture, RefusedArchivesReplaceNothing) {
    const Bytes db = os::readFile(assoc);
    const Bytes text{'x', 'y'};
    // The archives with one and three entries fail on the count. In the last case the count is
    // right, and the text in first place is found to be no association only after unpacking into
    // the scratch folder.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> entries;
    } cases[] = {
        {"an entry leading out with ../", {{"../evil.kva", db}, {"x.kvx", text}}},
        {"an absolute entry", {{"/tmp/evil.kva", db}, {"x.kvx", text}}},
        {"one entry only", {{"a.kva", db}}},
        {"three entries", {{"a.kva", db}, {"a.kvx", text}, {"more", text}}},
        {"no database first", {{"a.kva", text}, {"a.kvx", text}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = handMadeZip(c.entries);
        os::writeTextFile(history, "history");
        const Bytes before = os::readFile(assoc);
        EXPECT_FALSE(unzipAssociation(zip, assoc));
        EXPECT_EQ(os::readFile(assoc), before);
        EXPECT_EQ(os::readTextFile(history), "history");
        // This is where ../evil.kva would land if it were unpacked by name into the association's
        // folder.
        EXPECT_FALSE(fs::exists(dir.path() / "evil.kva"));
    }
    // A damaged archive (its bytes cut in the middle).
    const std::string zip = (dir.path() / "kva" / "cut.zip").string();
    zipAssociation(assoc, zip);
    Bytes z = os::readFile(zip);
    // A zip keeps its list of entries at the end, so the first half has lost it.
    z.resize(z.size() / 2);
    os::writeFile(zip, z);
    EXPECT_FALSE(unzipAssociation(zip, assoc));
    EXPECT_EQ(os::readFile(assoc), db);
}

}  // namespace
}  // namespace corvane::online
