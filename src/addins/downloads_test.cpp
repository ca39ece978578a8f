// The catalogue downloads against real servers on the loopback address,
// started by the test: Python's HTTP server for the add-in catalogue and
// pyftpdlib with an account for the expansion packs. A good entry installs;
// a tampered file, a missing one, a damaged catalogue and a zip whose names
// leave the folder are refused with nothing installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addins/discovery.h"
#include "addins/downloads.h"
#include "addins/tests/downloads_test_support.h"
#include "platform/os/settings_store.h"

namespace corvane::addins {
namespace {

namespace fs = std::filesystem;
using testing::DownloadsTest;
using testing::python;
using testing::Server;
using testing::freePort;
using testing::sha;

// The add-ins the next scan of the folder lists, by name.
std::vector<std::string> scannedNames() {
    std::vector<AddInEntry> addIns;
    std::vector<LoadProblem> problems;
    scanAddInFolder(nullptr, addIns, problems);
    std::vector<std::string> names;
    for (const auto& e : addIns) names.push_back(e.name);
    return names;
}

TEST_F(DownloadsTest, AnAddInFromTheHttpCatalogueInstallsAndEveryBadDownloadIsRefusedWithNothingInstalled) {
    const std::string base = serveHttp();
    ASSERT_FALSE(base.empty());
    corvane::os::SettingsStore(store_).set("Corvane", "AddIns", "CatalogueURL", base + "addins.xml");
    const DownloadSource source = downloadSource(DownloadKind::AddIn);
    ASSERT_EQ(source.catalogueUrl, base + "addins.xml");

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* problem;
    };
    const std::string good = sha(served_ / "hello_addin.so");
    const Case refused[] = {
        {"tampered", {{"hello_addin.so", good}, {"game_watcher.so", good}}, "SHA-256 differs"},
        {"missing", {{"hello_addin.so", good}, {"nothere.so", good}}, "could not be downloaded"},
        {"unvouched", {{"hello_addin.so", ""}}, "no SHA-256"},
        {"malformed digest", {{"hello_addin.so", "abc"}}, "SHA-256 for hello_addin.so is malformed"},
    };
    for (const auto& c : refused) {
        catalogue(served_ / "addins.xml", base, c.files);
        std::vector<CatalogueEntry> entries;
        std::string problem;
        ASSERT_TRUE(fetchCatalogue(source, entries, problem)) << problem;
        ASSERT_EQ(entries.size(), 1u);
        const auto r = installEntry(entries[0], DownloadKind::AddIn, source, folder_.string());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.what << ": " << r.problem;
        EXPECT_TRUE(installed().empty()) << c.what;
    }

    std::ofstream(served_ / "addins.xml") << "<ADDINS><ADDIN><NAME>cut";
    std::vector<CatalogueEntry> entries;
    std::string problem;
    EXPECT_FALSE(fetchCatalogue(source, entries, problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_NE(problem.find(source.catalogueUrl), std::string::npos) << "names the catalogue: " << problem;

    catalogue(served_ / "addins.xml", base, {{"hello_addin.so", good}});
    ASSERT_TRUE(fetchCatalogue(source, entries, problem)) << problem;
    EXPECT_EQ(entries[0].webSite, "http://example.invalid");
    const auto r = installEntry(entries[0], DownloadKind::AddIn, source, folder_.string());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_FALSE(r.held);
    EXPECT_EQ(installed(), (std::vector<std::string>{"hello_addin.so"}));
    EXPECT_EQ(scannedNames(), std::vector<std::string>{"Hello Clubs"});
}

// A file the catalogue gives no SHA-256 for comes only over https, with the
// server's certificate and host name verified, from a catalogue that came
// so too, and only once the user accepted it unverified; a SHA-256 given
// is still checked.
TEST_F(DownloadsTest, AFileWithoutSha256InstallsOnlyOverAVerifiedConnectionOnceAccepted) {
    std::string http, https;
    ASSERT_TRUE(serveAddInsOverHttps(http, https)) << "python3 and openssl serve the test's http and https";
    const DownloadSource verified = downloadSource(DownloadKind::AddIn);
    ASSERT_EQ(verified.account.certificateAuthorities, certificate_.string());
    DownloadSource plainCatalogue = verified, untrusted = verified;
    plainCatalogue.catalogueUrl = http + "addins.xml";
    untrusted.account.certificateAuthorities.clear();  // the system's, which know nothing of the test's
    const std::string localhost = "https://localhost:" + https.substr(https.rfind(':') + 1);

    struct Case {
        const char* what;
        std::string base, hash;
        const DownloadSource* source;
        bool accepted;
        const char* problem;  // none: installed
    };
    const std::string wrong = sha(served_ / "game_watcher.so");
    const Case cases[] = {
        {"plain http", http, "", &verified, true, "is no verified secure connection (https)"},
        {"catalogue over http", https, "", &plainCatalogue, true, "came over no verified secure connection"},
        {"certificate of no known authority", https, "", &untrusted, true, "could not be downloaded: SSL"},
        {"host name not the certificate's", localhost, "", &verified, true, "could not be downloaded: SSL"},
        {"not accepted", https, "", &verified, false, "is not verified"},
        {"digest differs", https, wrong, &verified, true, "SHA-256 differs"},
        {"accepted", https, "", &verified, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue(served_ / "addins.xml", c.base, {{"hello_addin.so", c.hash}});
        std::vector<CatalogueEntry> entries;
        std::string problem;
        ASSERT_TRUE(fetchCatalogue(verified, entries, problem)) << problem;
        const auto unverified = unverifiedFiles(entries[0], DownloadKind::AddIn, *c.source, problem);
        EXPECT_EQ(unverified, c.hash.empty() ? std::vector<std::string>{"hello_addin.so"} : std::vector<std::string>{});
        const auto r = installEntry(entries[0], DownloadKind::AddIn, *c.source, folder_.string(), c.accepted);
        if (!c.problem) {
            EXPECT_TRUE(problem.empty()) << problem;
            ASSERT_TRUE(r.ok) << r.problem;
            EXPECT_EQ(installed(), std::vector<std::string>{"hello_addin.so"});
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
            EXPECT_TRUE(installed().empty());
        }
    }
}

// The screen shot is a picture by its contents and within its bounds, with
// or without a SHA-256; one given must match: a file that matches its
// SHA-256 but is a library is not shown.
TEST_F(DownloadsTest, AScreenShotIsShownOnlyAsAPictureWithinItsBoundsAndMatchingAnySha256Given) {
    const std::string base = serveHttp();
    ASSERT_FALSE(base.empty());
    // A PNG picture's signature and header, 710 by 515.
    const auto pngOf = [](const char* size) {
        return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(size, 8) +
               std::string("\x08\x02\0\0\0", 5) + std::string(16, '\0');
    };
    const std::string png = pngOf("\0\0\x02\xc6\0\0\x02\x03");
    std::ofstream(served_ / "shot.png", std::ios::binary) << png;
    // 9000 by 10 pixels.
    std::ofstream(served_ / "wide.png", std::ios::binary) << pngOf("\0\0\x23\x28\0\0\0\x0a");
    const std::string picture = sha(served_ / "shot.png"), library = sha(served_ / "hello_addin.so");
    struct Case {
        const char* file;
        std::string hash;
        const char* problem;  // none: shown
    } cases[] = {
        {"shot.png", picture, nullptr},
        {"shot.png", library, "SHA-256 differs"},
        {"shot.png", "", nullptr},
        {"hello_addin.so", library, "no JPEG or PNG picture"},
        {"hello_addin.so", "", "no JPEG or PNG picture"},
        {"wide.png", "", "9000 by 10 pixels, past 8192"},
    };
    const DownloadSource source;
    for (const auto& c : cases) {
        std::vector<CatalogueEntry> entries;
        std::string problem;
        const std::string digest = c.hash.empty() ? "" : " sha256=\"" + c.hash + "\"";
        ASSERT_TRUE(parseCatalogue("<ADDINS><ADDIN><NAME>Shot</NAME><SCREENSHOT_URL" + digest + ">" + base + c.file +
                                       "</SCREENSHOT_URL></ADDIN></ADDINS>",
                                   "catalogue.xml", entries, problem));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].screenshot.url, base + c.file);
        const corvane::Bytes got = fetchScreenshot(entries[0], source, problem);
        if (!c.problem) {
            EXPECT_EQ(std::string(got.begin(), got.end()), png) << problem;
        } else {
            EXPECT_TRUE(got.empty()) << c.file;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST_F(DownloadsTest, APackFromTheFtpAccountInstallsAsPackFilesAndAZipLeavingItsFolderIsRefused) {
    // The pack's zip holds the extension; the bad one a name that climbs out.
    const std::string dir = served_.string();
    python("import zipfile; z = zipfile.ZipFile(\"" + dir + "/pack.zip\", \"w\"); z.write(\"" + dir +
           "/game_watcher.so\", \"game_watcher.so\"); z.writestr(\"readme.txt\", \"a pack\"); z.close()");
    python("import zipfile; z = zipfile.ZipFile(\"" + dir + "/evil.zip\", \"w\"); z.writestr(\"ok.txt\", \"x\"); "
           "z.writestr(\"../escaped.txt\", \"x\"); z.close()");
    // A small archive of 257 MiB of zeros, past the bound of what one unpacks to.
    python("import zipfile; z = zipfile.ZipFile(\"" + dir + "/bomb.zip\", \"w\", zipfile.ZIP_DEFLATED); "
           "f = z.open(\"zeros.bin\", \"w\", force_zip64=True); [f.write(bytes(1 << 20)) for i in range(257)]; "
           "f.close(); z.close()");
    const int port = freePort();
    // Debian's python3-pyftpdlib, which another python3 on the path may lack.
    Server ftp({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-d", dir, "-u", "packs",
                "-P", "s3cret"},
               port);
    ASSERT_TRUE(ftp.running()) << "python3-pyftpdlib is needed (scripts/install-deps)";
    const std::string base = "ftp://127.0.0.1:" + std::to_string(port) + "/";
    corvane::os::SettingsStore store(store_);
    store.set("Corvane", "ExpansionPacks", "CatalogueURL", base + "packs.xml");
    store.set("Corvane", "ExpansionPacks", "User", "packs");
    store.set("Corvane", "ExpansionPacks", "Password", "s3cret");
    const DownloadSource source = downloadSource(DownloadKind::Pack);

    struct Bad {
        const char* zip;
        const char* says;
    };
    std::vector<CatalogueEntry> entries;
    std::string problem;
    InstallResult r;
    for (const Bad& bad : {Bad{"evil.zip", "escaped.txt"}, Bad{"bomb.zip", "unpacks to 269484032 bytes"}}) {
        SCOPED_TRACE(bad.zip);
        catalogue(served_ / "packs.xml", "http://elsewhere.invalid/any/", {{bad.zip, sha(served_ / bad.zip)}});
        ASSERT_TRUE(fetchCatalogue(source, entries, problem)) << problem;
        r = installEntry(entries[0], DownloadKind::Pack, source, folder_.string());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.problem.find(std::string(bad.zip) + " is refused"), std::string::npos) << r.problem;
        EXPECT_NE(r.problem.find(bad.says), std::string::npos) << r.problem;
        EXPECT_TRUE(installed().empty());
    }
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "escaped.txt"));

    // Without the account the server turns the catalogue away.
    DownloadSource anonymous = source;
    anonymous.account = {};
    EXPECT_FALSE(fetchCatalogue(anonymous, entries, problem));

    catalogue(served_ / "packs.xml", "http://elsewhere.invalid/any/",
              {{"pack.zip", sha(served_ / "pack.zip")}, {"hello_addin.so", sha(served_ / "hello_addin.so")}});
    ASSERT_TRUE(fetchCatalogue(source, entries, problem)) << problem;
    r = installEntry(entries[0], DownloadKind::Pack, source, folder_.string());
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(installed(), (std::vector<std::string>{"game_watcher.pack", "hello_addin.pack", "readme.txt"}));
    // The next scan makes libraries of them; the extension is not listed without a host.
    EXPECT_EQ(scannedNames(), std::vector<std::string>{"Hello Clubs"});
    EXPECT_TRUE(fs::exists(folder_ / "game_watcher.so"));
    EXPECT_FALSE(fs::exists(folder_ / "hello_addin.pack"));
}

}  // namespace
}  // namespace corvane::addins
