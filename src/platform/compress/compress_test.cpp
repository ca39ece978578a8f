#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <functional>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/base/codepage.h"
#include "platform/compress/compress.h"
#include "platform/compress/zip_archive.h"
#include "platform/os/files.h"
#include "platform/os/tests/os_test_support.h"

namespace cz = corvane::compress;
namespace os = corvane::os;
namespace fs = std::filesystem;
using corvane::Bytes;
using corvane::Error;
using corvane::os::testsupport::errorNumberOf;
using ::testing::ElementsAre;

namespace {

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// ---- byte-array compression ----

TEST(Compress, CapacityIsTenPercentPlusTwelveRoundedHalfToEven) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{5, 18}, {15, 28}, {25, 40}, {1000, 1112}, {0, 12}, {1, 13}};
    for (auto [len, capacity] : cases) EXPECT_EQ(cz::compressCapacity(len), capacity) << len;
}

TEST(Compress, TheCapacityRuleSufficesAndEveryBufferRoundTrips) {
    std::vector<Bytes> inputs;
    for (std::size_t n = 0; n <= 600; ++n) inputs.push_back(randomBytes(n, static_cast<unsigned>(n)));
    inputs.push_back(randomBytes(200000, 7));  // incompressible
    inputs.push_back(Bytes(1 << 20, 'x'));     // very compressible
    inputs.push_back(bytesOf("<B>Top of the 1st</B> Smith grounds out to short."));
    for (const Bytes& in : inputs) {
        Bytes packed = cz::compressBytes(in);
        ASSERT_LE(static_cast<std::int64_t>(packed.size()), cz::compressCapacity(static_cast<std::int64_t>(in.size())));
        ASSERT_EQ(cz::expandBytes(packed, static_cast<std::int64_t>(in.size())), in) << in.size();
    }
}

TEST(Compress, WritesAZlibStreamThatZlibItselfReads) {
    Bytes in = bytesOf(std::string(5000, 'a') + "end");
    Bytes dest(static_cast<std::size_t>(cz::compressCapacity(static_cast<std::int64_t>(in.size()))), 0xEE);
    std::int64_t n = cz::compress(in.data(), static_cast<std::int64_t>(in.size()), dest.data(),
                                  static_cast<std::int64_t>(dest.size()), cz::kLevel);
    ASSERT_GT(n, 2);
    EXPECT_EQ(dest[0], 0x78);
    EXPECT_EQ(dest[1], 0xDA);  // the header of the highest level
    Bytes out(in.size());
    uLongf outLen = out.size();
    ASSERT_EQ(::uncompress(out.data(), &outLen, dest.data(), static_cast<uLong>(n)), Z_OK);
    EXPECT_EQ(out, in);
    // Expanding fills exactly the caller's buffer and reports its length.
    Bytes back(in.size());
    EXPECT_EQ(cz::expand(dest.data(), n, back.data(), static_cast<std::int64_t>(back.size())),
              static_cast<std::int64_t>(in.size()));
    EXPECT_EQ(back, in);
}

TEST(Compress, BadBuffersAndDamagedDataRaiseErrors) {
    Bytes in = randomBytes(1000, 3);
    Bytes packed = cz::compressBytes(in);
    Bytes flipped = packed;
    flipped[packed.size() / 2] ^= 0x55;
    Bytes truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    Bytes small(10);
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    };
    const Case cases[] = {
        {"destination too small",
         [&] { cz::compress(in.data(), 1000, small.data(), static_cast<std::int64_t>(small.size()), 9); },
         corvane::err::kOutOfMemory},
        {"expanded data larger than the buffer", [&] { cz::expandBytes(packed, 999); }, corvane::err::kOutOfMemory},
        {"expanded data shorter than expected", [&] { cz::expandBytes(packed, 1001); }, corvane::err::kInvalidFileFormat},
        {"a damaged byte", [&] { cz::expandBytes(flipped, 1000); }, corvane::err::kInvalidFileFormat},
        {"a cut stream", [&] { cz::expandBytes(truncated, 1000); }, corvane::err::kInvalidFileFormat},
        {"no stream at all", [&] { cz::expandBytes(bytesOf("plain text, not compressed"), 26); },
         corvane::err::kInvalidFileFormat},
        {"nothing to expand", [&] { cz::expandBytes({}, 5); }, corvane::err::kInvalidFileFormat},
        {"a negative length", [&] { cz::compressCapacity(-1); }, corvane::err::kInvalidProcedureCall},
        {"a level out of range", [&] { cz::compressBytes(in, 10); }, corvane::err::kInvalidProcedureCall},
    };
    for (const auto& c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

// A stated length no deflate stream of that size reaches is refused before
// its buffer is taken: a header of a few bytes costs no memory.
TEST(Compress, AStatedLengthBeyondAnyRatioIsRefusedWithoutTakingIt) {
    const Bytes packed = cz::compressBytes(Bytes(1000, 'a'));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const std::int64_t stated : {std::int64_t(1) << 31, std::int64_t(1) << 30, std::int64_t(200) << 20}) {
        try {
            cz::expandBytes(packed, stated);
            ADD_FAILURE() << stated << " expanded";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), corvane::err::kInvalidFileFormat) << stated << ": " << e.what();
        }
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes taken";
    EXPECT_EQ(cz::expandBytes(packed, 1000), Bytes(1000, 'a'));
}

TEST(Compress, EmptyInputDoesNotCrash) {
    Bytes packed = cz::compressBytes({});
    EXPECT_FALSE(packed.empty());
    EXPECT_TRUE(cz::expandBytes(packed, 0).empty());
    // Null buffers of no length are refused cleanly, not followed.
    EXPECT_EQ(errorNumberOf([] { cz::compress(nullptr, 0, nullptr, 0, 9); }), corvane::err::kOutOfMemory);
    EXPECT_EQ(errorNumberOf([] { cz::expand(nullptr, 0, nullptr, 0); }), corvane::err::kInvalidFileFormat);
}

// ---- code page 1252 ----

TEST(CodePage, EveryCharacter32To255RoundTrips) {
    Bytes all;
    for (int b = 32; b <= 255; ++b) all.push_back(static_cast<std::uint8_t>(b));
    std::string text = corvane::cp1252ToUtf8(all);
    EXPECT_EQ(corvane::utf8ToCp1252(text), all);
    // The same through the stored form of a game log: bytes, compressed, expanded.
    Bytes stored = cz::compressBytes(corvane::utf8ToCp1252(text));
    EXPECT_EQ(corvane::cp1252ToUtf8(cz::expandBytes(stored, static_cast<std::int64_t>(all.size()))), text);
}

TEST(CodePage, MapsTheWindowsBlockAndReplacesWhatHasNoByte) {
    const std::pair<const char*, std::uint8_t> mapped[] = {
        {"\u20AC", 0x80}, {"\u201A", 0x82}, {"\u0192", 0x83}, {"\u2026", 0x85}, {"\u2030", 0x89}, {"\u0160", 0x8A},
        {"\u2018", 0x91}, {"\u2019", 0x92}, {"\u201C", 0x93}, {"\u2014", 0x97}, {"\u2122", 0x99}, {"\u0178", 0x9F},
        {"\u00A0", 0xA0}, {"\u00E9", 0xE9}, {"\u00FF", 0xFF}, {"\u0081", 0x81}, {"\u009D", 0x9D}, {"A", 'A'},
    };
    for (auto [utf8, byte] : mapped) {
        EXPECT_EQ(corvane::utf8ToCp1252(utf8), Bytes{byte}) << utf8;
        EXPECT_EQ(corvane::cp1252ToUtf8(Bytes{byte}), utf8) << int(byte);
    }
    const std::pair<std::string, std::string> replaced[] = {
        {"\u4F60x", "?x"},        // no 1252 form
        {"\U0001F600", "?"},      // one character outside the basic plane
        {"\u0080\u0100", "??"},   // a control code and a letter 1252 lacks
        {"a\xC3", "a?"},          // a cut sequence
        {"\xC0\xAF", "??"},       // an overlong form
        {"\xED\xA0\x80", "???"},  // a surrogate
        {"\xFF", "?"},
    };
    for (const auto& [utf8, expected] : replaced) EXPECT_EQ(corvane::utf8ToCp1252(utf8), bytesOf(expected)) << expected;
}

// ---- zip archives ----

class Zip : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "in");
        fs::create_directories(dir_ / "out");
    }
    fs::path p(const std::string& name) const { return dir_ / name; }

    // An archive with entries of exactly these names, as another program might make it.
    fs::path hostileArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                            const std::string& symlinkEntry = "") {
        fs::path path = p("hostile.zip");
        int code = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        EXPECT_NE(z, nullptr);
        for (const auto& [name, content] : entries) {
            zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
            zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(i, 0) << name;
            if (name == symlinkEntry)
                zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        EXPECT_EQ(zip_close(z), 0);
        return path;
    }

    os::testsupport::TempDir temp_{"corvane-zip"};
    const fs::path& dir_ = temp_.path();
};

TEST_F(Zip, PacksFilesUnderTheirNamesAndUnpacksByPositionOverExistingFiles) {
    Bytes league = randomBytes(300000, 11);
    os::writeFile(p("in/My League.kva"), league);
    os::writeTextFile(p("in/my league.kvx"), "history");
    os::writeTextFile(p("kva.zip"), "an old archive that is not even a zip");
    cz::packZip(p("kva.zip"), {p("in/My League.kva"), p("in/my league.kvx")});

    cz::ZipReader reader(p("kva.zip"));
    ASSERT_EQ(reader.entryCount(), 2u);
    EXPECT_EQ(reader.entryName(0), "My League.kva");
    EXPECT_EQ(reader.entryName(1), "my league.kvx");

    os::writeTextFile(p("out/My League.kva"), "stale copy, to be replaced");
    EXPECT_EQ(reader.extract(0, p("out")), p("out/My League.kva"));
    EXPECT_EQ(reader.extract(1, p("out")), p("out/my league.kvx"));
    EXPECT_EQ(os::readFile(p("out/My League.kva")), league);
    EXPECT_EQ(os::readTextFile(p("out/my league.kvx")), "history");
    EXPECT_THAT(os::listFiles(p("out"), "*"), ElementsAre("My League.kva", "my league.kvx"));

    // Packing again makes the archive anew rather than adding to it.
    cz::packZip(p("kva.zip"), {p("in/my league.kvx")});
    EXPECT_EQ(cz::ZipReader(p("kva.zip")).entryCount(), 1u);
}

// A bound on what an archive unpacks to that the tests' archives keep.
constexpr std::uint64_t kRoomy = 1 << 20;

TEST_F(Zip, UnpackKeepsSubfoldersInsideTheTargetAndItsSizeWithinTheBound) {
    auto archive = hostileArchive({{"a.txt", "A"}, {"sub/", ""}, {"sub/deeper/b.txt", "B"}, {"./c.txt", "C"}});
    // Three bytes in all: a bound of two refuses it before anything is written.
    EXPECT_EQ(errorNumberOf([&] { cz::unpackZip(archive, p("out/new"), 2); }), corvane::err::kBadFileName);
    EXPECT_FALSE(fs::exists(p("out/new")));
    auto written = cz::unpackZip(archive, p("out/new"), 3);
    EXPECT_THAT(written,
                ElementsAre(p("out/new/a.txt"), p("out/new/sub"), p("out/new/sub/deeper/b.txt"), p("out/new/c.txt")));
    EXPECT_EQ(os::readTextFile(p("out/new/sub/deeper/b.txt")), "B");
}

TEST_F(Zip, ArchiveErrors) {
    EXPECT_EQ(errorNumberOf([&] { cz::ZipReader r(p("missing.zip")); }), corvane::err::kFileNotFound);
    os::writeTextFile(p("fake.zip"), "PK but not really");
    EXPECT_EQ(errorNumberOf([&] { cz::ZipReader r(p("fake.zip")); }), corvane::err::kInvalidFileFormat);
    EXPECT_EQ(errorNumberOf([&] { cz::packZip(p("a.zip"), {p("in/missing.kva")}); }), corvane::err::kFileNotFound);
    EXPECT_FALSE(os::exists(p("a.zip")));
}

TEST_F(Zip, HostileNamesAreRefusedAndNothingIsWritten) {
    std::string absolute = (dir_ / "absolute-target.txt").string();
    const std::string names[] = {
        "../evil.txt", "sub/../../evil.txt", "..\\evil.txt", absolute, "C:\\evil.txt", "C:/evil.txt", "", "./",
    };
    for (const std::string& bad : names) {
        // A harmless entry first: the archive is checked whole before writing.
        auto archive = hostileArchive({{"good.txt", "fine"}, {bad, "evil"}});
        EXPECT_EQ(errorNumberOf([&] { cz::unpackZip(archive, p("out"), kRoomy); }), corvane::err::kBadFileName) << bad;
        EXPECT_FALSE(os::exists(p("evil.txt"))) << bad;
        EXPECT_FALSE(os::exists(absolute)) << bad;
        EXPECT_FALSE(os::exists(p("out/good.txt"))) << bad;
        cz::ZipReader reader(archive);
        EXPECT_EQ(errorNumberOf([&] { reader.extract(1, p("out")); }), corvane::err::kBadFileName) << bad;
    }
    EXPECT_THAT(os::listFiles(dir_, "*"), ElementsAre("hostile.zip"));
}

TEST_F(Zip, SymbolicLinksNeverLeadOutOfTheTarget) {
    fs::create_directories(p("outside"));
    os::writeTextFile(p("outside/precious.txt"), "keep me");

    // A link stored in the archive, then a file through it.
    auto archive = hostileArchive({{"link", p("outside").string()}, {"link/evil.txt", "evil"}}, "link");
    EXPECT_EQ(errorNumberOf([&] { cz::unpackZip(archive, p("out"), kRoomy); }), corvane::err::kBadFileName);
    EXPECT_FALSE(os::exists(p("out/link")));

    // A link already in the target folder: a file through it is refused...
    fs::create_directory_symlink(p("outside"), p("out/dirlink"));
    archive = hostileArchive({{"dirlink/evil.txt", "evil"}});
    EXPECT_EQ(errorNumberOf([&] { cz::unpackZip(archive, p("out"), kRoomy); }), corvane::err::kBadFileName);
    // ...and a file of the link's own name replaces the link, not its target.
    fs::create_symlink(p("outside/precious.txt"), p("out/filelink"));
    archive = hostileArchive({{"filelink", "new content"}});
    cz::unpackZip(archive, p("out"), kRoomy);
    EXPECT_FALSE(fs::is_symlink(p("out/filelink")));
    EXPECT_EQ(os::readTextFile(p("out/filelink")), "new content");

    EXPECT_THAT(os::listFiles(p("outside"), "*"), ElementsAre("precious.txt"));
    EXPECT_EQ(os::readTextFile(p("outside/precious.txt")), "keep me");
}
