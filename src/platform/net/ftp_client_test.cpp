/*
 * Drives FtpClient against a live server process whose root is an ordinary folder under the test's
 * temporary directory. Tests plant and inspect the remote side directly on disk, so a mistake in
 * the client's listing or download cannot hide one in its upload. The client's own view is
 * compared with the disk where both matter. A server is declared after its temporary directory and
 * so is destroyed first, stopping before the directory object goes away.
 */
#include "platform/net/ftp_client.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/tests/ftp_test_support.h"
#include "platform/os/files.h"
#include "platform/os/tests/os_test_support.h"

namespace corvane::net {
namespace {
namespace fs = std::filesystem;
using os::testsupport::TempDir;
using test::FtpTestServer;

Bytes everyByte(std::size_t n) {
    Bytes b(n);
    // 131 is odd, so 256 consecutive bytes take every value once, and i / 256 shifts the next
    // block so that neighbouring blocks differ. Index 1 gives 131, index 2 gives 262 & 255 = 6,
    // and index 256 gives 1 where index 0 gave 0. A lost or swapped block therefore shows up in a
    // comparison.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + i / 256) & 0xff);
    return b;
}

TEST(FtpClient, UploadsAndDownloadsByteExactInBothModes) {
    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    fs::create_directories(server.root() / "league");
    const Bytes data = everyByte(700 * 1024 + 3);  // CR, LF and NUL bytes everywhere
    os::writeFile(tmp.path() / "up.bin", data);
    // The second pass uploads over the kva.zip of the first, so replacing an existing remote file
    // is covered as well.
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        FtpAccount account = server.account("league");
        account.passive = passive;
        FtpClient ftp(account);
        std::int64_t lastDone = 0, lastTotal = 0;
        ftp.upload(tmp.path() / "up.bin", "kva.zip", [&](std::int64_t done, std::int64_t total) {
            lastDone = done;
            lastTotal = total;
            return true;
        });
        // The last progress call has to report the full 716803 bytes both as done and as total.
        EXPECT_EQ(lastTotal, static_cast<std::int64_t>(data.size()));
        EXPECT_EQ(lastDone, static_cast<std::int64_t>(data.size()));
        EXPECT_EQ(os::readFile(server.root() / "league" / "kva.zip"), data);
        EXPECT_EQ(ftp.remoteSize("kva.zip"), static_cast<std::int64_t>(data.size()));

        ftp.download("kva.zip", tmp.path() / "down.bin");
        EXPECT_EQ(os::readFile(tmp.path() / "down.bin"), data);
        // Only the file itself: the temporary upload name is gone.
        EXPECT_EQ(ftp.listNames(), std::vector<std::string>{"kva.zip"});
        // Without this the active pass could compare against the file the passive pass downloaded.
        fs::remove(tmp.path() / "down.bin");
    }
}

TEST(FtpClient, ListsDeletesAndKnowsMissingFiles) {
    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    os::writeTextFile(server.root() / "SIMMING.DAT", "A");
    os::writeTextFile(server.root() / "12_moves.kvm", "x");
    FtpClient ftp(server.account());
    auto names = ftp.listNames();
    // The names come in the server's order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"12_moves.kvm", "SIMMING.DAT"}));
    EXPECT_EQ(ftp.remoteSize("nothing.dat"), std::nullopt);

    ftp.deleteFile("12_moves.kvm");
    EXPECT_FALSE(fs::exists(server.root() / "12_moves.kvm"));
    // The first call already removed the file, so deleting a missing name has to raise an error,
    // not pass silently.
    EXPECT_THROW(ftp.deleteFile("12_moves.kvm"), FtpError);

    // A failed download leaves the local file as it was.
    os::writeTextFile(tmp.path() / "keep.txt", "old");
    EXPECT_THROW(ftp.download("missing.zip", tmp.path() / "keep.txt"), FtpError);
    EXPECT_EQ(os::readTextFile(tmp.path() / "keep.txt"), "old");
}

TEST(FtpClient, FoldersAreEnteredOrMade) {
    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    FtpClient ftp(server.account());
    // Must run before the creating call below: it shows that a plain query reports a missing
    // folder. The query after the creation then finds the same folder with the other separator.
    EXPECT_FALSE(ftp.folderExists("myfolder\\corvane", false));
    EXPECT_TRUE(ftp.folderExists("myfolder\\corvane", true));
    EXPECT_TRUE(fs::is_directory(server.root() / "myfolder" / "corvane"));
    EXPECT_TRUE(ftp.folderExists("myfolder/corvane", false));
    // An empty folder is the login folder.
    EXPECT_NO_THROW(FtpClient(server.account("")).checkConnection());
    EXPECT_THROW(FtpClient(server.account("no/such")).checkConnection(), FtpError);
}

TEST(FtpClient, RefusedLoginsAndUnreachableServers) {
    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    FtpAccount wrong = server.account();
    wrong.password = "guess";
    // Caught by hand because EXPECT_THROW checks the type alone, and here the error number matters
    // too.
    try {
        FtpClient(wrong).checkConnection();
        FAIL() << "a wrong password logged in";
    } catch (const FtpError& e) {
        EXPECT_EQ(e.number(), err::kPermissionDenied);
    }
    FtpAccount gone = server.account();
    // The server object keeps its port number after the kill, so the account still points at a
    // port where its process no longer listens.
    server.kill();
    gone.timeoutSeconds = 3;
    EXPECT_THROW(FtpClient(gone).checkConnection(), FtpError);
}

TEST(FtpClient, ACutOffUploadLeavesTheOldFile) {
    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    os::writeTextFile(server.root() / "kva.zip", "published before");
    os::writeFile(tmp.path() / "big.bin", everyByte(4 * 1024 * 1024));
    FtpClient ftp(server.account());
    // The callback refuses to go on once 262144 of the 4194304 bytes are reported, so the upload
    // ends partway by the client's own choice. The listing below then shows that the temporary
    // name was cleared away too, not just that the old file survived.
    EXPECT_THROW(ftp.upload(tmp.path() / "big.bin", "kva.zip",
                            [](std::int64_t done, std::int64_t) { return done < 256 * 1024; }),
                 FtpError);
    EXPECT_EQ(os::readTextFile(server.root() / "kva.zip"), "published before");
    EXPECT_EQ(ftp.listNames(), std::vector<std::string>{"kva.zip"});
}

TEST(FtpClient, AServerKilledMidUploadKeepsThePublishedFile) {
    TempDir tmp("ftp");
    auto server = std::make_unique<FtpTestServer>(tmp.path() / "site");
    os::writeTextFile(server->root() / "kva.zip", "published before");
    os::writeFile(tmp.path() / "big.bin", everyByte(8 * 1024 * 1024));
    FtpAccount account = server->account();
    // Bounds the wait on a server that no longer answers; the helper's default is 10 seconds.
    account.timeoutSeconds = 3;
    FtpClient ftp(account);
    EXPECT_THROW(ftp.upload(tmp.path() / "big.bin", "kva.zip",
                            [&](std::int64_t done, std::int64_t) {
                                // Killing from inside the callback guarantees that the transfer is
                                // under way. The callback still returns true, so the failure comes
                                // from the lost server and not from a cancelled transfer. Later
                                // calls may kill again, which does nothing more once the child
                                // process has been collected.
                                if (done > 512 * 1024 && server) server->kill();
                                return true;
                            }),
                 FtpError);
    EXPECT_EQ(os::readTextFile(tmp.path() / "site" / "kva.zip"), "published before");
    // The next upload, once the server is back, goes through.
    const int port = server->port();
    // The port had to be read before this, as the object is gone afterwards. The new server takes
    // over the same root and port, so it starts with whatever the broken upload left there.
    server.reset();
    FtpTestServer again(tmp.path() / "site", port);
    FtpClient(again.account()).upload(tmp.path() / "big.bin", "kva.zip");
    EXPECT_EQ(os::readFile(again.root() / "kva.zip"), os::readFile(tmp.path() / "big.bin"));
}

TEST(FtpClient, NamesFromTheServerStayNames) {
    // Separators of both kinds, "..", an empty name, a colon and control characters are refused;
    // spaces, underscores and inner dots are allowed.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"12_moves.kvm", true}, {"kva.zip", true},   {"fa_123", true},     {"../kva.zip", false},
        {"a/b", false},         {"a\\b", false},     {"..", false},        {"", false},
        {"x\r\nDELE y", false}, {"C:evil", false},   {"my league.kva", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlainRemoteName(c.name), c.plain) << c.name;

    TempDir tmp("ftp");
    FtpTestServer server(tmp.path() / "site");
    FtpClient ftp(server.account());
    os::writeTextFile(tmp.path() / "f", "x");
    EXPECT_THROW(ftp.upload(tmp.path() / "f", "../escape"), FtpError);
    // CR LF ends an FTP command, so such a name sent as it stands would carry a second command; it
    // has to raise an error instead.
    EXPECT_THROW(ftp.deleteFile("x\r\nRMD ."), FtpError);
}

}  // namespace
}  // namespace corvane::net
