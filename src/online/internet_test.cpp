#include "online/internet.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/tests/lifecycle_test_support.h"
#include "core/history_files.h"
#include "core/notices.h"
#include "core/world_info_types.h"
#include "online/online_archive.h"
#include "online/tests/online_test_support.h"
#include "platform/net/tests/ftp_test_support.h"
#include "platform/os/files.h"

namespace corvane::online {
namespace {
namespace fs = std::filesystem;
using net::test::FtpTestServer;

// A multiplayer association whose World row names the test server's folder.
class OnlineTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        core::takeNotices();
        server_ = std::make_unique<FtpTestServer>(site_.path() / "root");
        fs::create_directories(server_->root() / "league");
        // The port is known only once the server runs, and the World row has to name it before
        // open() below.
        pointAt(file_, server_->port());
        // The first test copies this companion along with the association, and fs::copy_file
        // throws when its source is missing.
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "history.dat", core::historyBasePath(file_));
        corvane::test::installLeagueCalendar();
        ASSERT_TRUE(open());
        core::session().commissionerMode = true;
        // The exchange object and the session are reached through global functions, so both start
        // afresh here instead of carrying over what an earlier test left in them.
        renewInternet();
        onlineSession() = {};
    }
    // What the user is told once the operation's message ends.
    std::vector<std::string> told() {
        // Until this call a notice is pending and prompts() does not show it, which the wrong
        // password test relies on.
        core::showNotices();
        return prompts();
    }
    void pointAt(const std::string& file, int port) {
        auto db = dao::openDatabase(file);
        db->Execute("UPDATE World SET MultiPlayer = -1, FTPAddress = ?, FTPUserName = 'owner', FTPPassword = 's3cret', "
                    "FTPFolder = 'league', NonPASV = 0",
                    {"127.0.0.1:" + std::to_string(port)});
        db->Close();
    }
    // The path on disk, not over FTP, so a check does not depend on the client it is checking.
    fs::path remote(const std::string& name) const { return server_->root() / "league" / name; }
    // The names the league's folder holds, sorted.
    std::vector<std::string> onServer() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(server_->root() / "league"))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, and the tests compare whole lists. The sort is
        // by byte, so LEAGUE.PF comes before acookie.dat.
        std::sort(names.begin(), names.end());
        return names;
    }
    // With games 1 to 3 completed, localNextGame() answers 4.
    void completeGames(int upTo) {
        core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID <= ?", {upTo});
    }

    // Declared before server_ and so destroyed after it: the server goes before the folder it
    // serves.
    corvane::test::TempFolder site_;
    std::unique_ptr<FtpTestServer> server_;
};

// Plays both sides in one process. The commissioner publishes with three games played; the owner's
// copy still has game 1 next, and after the download it has game 4 next and the same token.
TEST_F(OnlineTest, PublishesAndAnOwnerCatchesUp) {
    // The owner's home holds the copy from before the week was played.
    corvane::test::TempFolder ownerHome;
    fs::create_directories(ownerHome.path() / "kva");
    const std::string ownerFile = (ownerHome.path() / "kva" / "Test League.kva").string();
    // Closed while its files are copied, so the program holds no connection to them during the
    // copy.
    core::closeAssociation();
    fs::copy_file(file_, ownerFile);
    fs::copy_file(core::historyBasePath(file_), core::historyBasePath(ownerFile));
    ASSERT_TRUE(open());

    completeGames(3);
    ASSERT_TRUE(internet().uploadAssn(true)) << ::testing::PrintToString(told());
    EXPECT_EQ(os::fileSize(remote("acookie.dat")), 52u);
    EXPECT_TRUE(fs::exists(remote("kva.zip")));
    EXPECT_TRUE(core::session().assocDb) << "the commissioner's association is open again";
    const std::string token = world().getText(core::winGUID_UPLOAD_TOKEN);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_TRUE(internet().associationFileInSync());
    EXPECT_FALSE(internet().newerAssocFileExists());

    // The owner opens his copy: the server's is newer; he downloads it.
    core::closeAssociation();
    // From here on the process acts as the owner: his home folder, no commissioner mode, and a new
    // exchange object that remembers nothing of the publishing.
    core::process().homeFolder = ownerHome.path().string();
    core::session().commissionerMode = false;
    ASSERT_TRUE(core::openAssociation(ownerFile, false, 1, false));
    renewInternet();
    EXPECT_EQ(localNextGame(), 1);
    EXPECT_TRUE(internet().newerAssocFileExists());
    EXPECT_FALSE(internet().associationFileInSync());
    ASSERT_TRUE(internet().downloadLatestAssociationFile());
    // Opened anew, so the checks below read the unpacked file.
    ASSERT_TRUE(core::openAssociation(ownerFile, false, 1, false));
    EXPECT_EQ(localNextGame(), 4);
    EXPECT_EQ(world().getText(core::winGUID_UPLOAD_TOKEN), token);
    EXPECT_TRUE(internet().associationFileInSync());
    EXPECT_FALSE(internet().newerAssocFileExists());
}

// The token may change only with a publication that succeeds. Renewed by a failed one, it would
// differ from the server's, and the commissioner's own file would count as the older copy.
TEST_F(OnlineTest, AnUnreachableServerKeepsTheOldTokenAndTheNextPublishWorks) {
    ASSERT_TRUE(internet().uploadAssn(false));
    const std::string published = world().getText(core::winGUID_UPLOAD_TOKEN);
    const int port = server_->port();
    server_->kill();
    completeGames(2);
    EXPECT_FALSE(internet().uploadAssn(true));
    ASSERT_TRUE(core::session().assocDb);
    EXPECT_EQ(world().getText(core::winGUID_UPLOAD_TOKEN), published);
    // The old server object goes first to free the port. The new one must use that port, because
    // the World row still names it.
    server_.reset();
    server_ = std::make_unique<FtpTestServer>(site_.path() / "root", port);
    ASSERT_TRUE(internet().uploadAssn(false));
    EXPECT_NE(world().getText(core::winGUID_UPLOAD_TOKEN), published);
    EXPECT_TRUE(internet().associationFileInSync());
}

TEST_F(OnlineTest, AServerKilledMidUploadLeavesTheMasterAndThePublishedCopy) {
    ASSERT_TRUE(internet().uploadAssn(false));
    const Bytes published = os::readFile(remote("kva.zip"));
    const int port = server_->port();
    // The server again, on a slow line, killed once the new archive is on its
    // way. The line lets a second's worth through at once, so it is slower
    // than the archive is long.
    server_.reset();
    server_ = std::make_unique<FtpTestServer>(site_.path() / "root", port, 2 * 1024);
    const pid_t pid = server_->pid();
    std::atomic<bool> done{false};
    // Looks into the folder every 5 ms and kills the server once a part of the archive has bytes,
    // so the upload has begun but not ended. Should that never happen, done ends the loop after
    // the upload returns, and join() cannot wait forever.
    std::thread killer([&] {
        while (!done) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(server_->root() / "league", ec)) {
                if (e.path().filename().string().rfind("kva.zip.part", 0) == 0 && fs::file_size(e.path(), ec) > 0) {
                    ::kill(pid, SIGKILL);
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    completeGames(4);
    const bool sent = internet().uploadAssn(false);
    done = true;
    killer.join();
    // The checks wait for the join: an ASSERT that returned while the thread was still joinable
    // would destroy it and end the whole test program.
    EXPECT_FALSE(sent);
    ASSERT_FALSE(told().empty());
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text and leaves the reason after it open.
    EXPECT_EQ(told().back().rfind("Error uploading association: ", 0), 0u) << told().back();
    // The master is open again with its games; the server still has the last archive.
    ASSERT_TRUE(core::session().assocDb);
    EXPECT_EQ(localNextGame(), 5);
    EXPECT_EQ(os::readFile(remote("kva.zip")), published);
    // The cut-off archive's part stays on the server until the next publication.
    std::vector<std::string> parts;
    for (const auto& name : onServer())
        if (name.rfind("kva.zip.part", 0) == 0) parts.push_back(name);
    ASSERT_EQ(parts.size(), 1u) << ::testing::PrintToString(onServer());
    // Meanwhile an owner's goals are on the server, the next ones on their way.
    os::writeTextFile(remote("7_goal.kvg"), "sent");
    os::writeTextFile(remote("7_goal.kvg.part4242_17_0"), "sending");
    // Begins with kva.zip.part like a real part but lacks the numbers after it, so clearing away
    // by prefix alone would take it too.
    os::writeTextFile(remote("kva.zip.partial"), "not one of ours");
    // The server comes back: the next publication goes through and clears
    // away the part of the one cut off, and only that.
    server_.reset();
    server_ = std::make_unique<FtpTestServer>(site_.path() / "root", port);
    ASSERT_TRUE(internet().uploadAssn(false));
    EXPECT_TRUE(internet().associationFileInSync());
    EXPECT_NE(os::readFile(remote("kva.zip")), published);
    EXPECT_EQ(onServer(), (std::vector<std::string>{"7_goal.kvg", "7_goal.kvg.part4242_17_0", "acookie.dat",
                                                    "kva.zip", "kva.zip.partial"}));
    EXPECT_EQ(os::readTextFile(remote("7_goal.kvg")), "sent");
}

TEST_F(OnlineTest, ATamperedArchiveOnTheServerLeavesTheOwnersCopy) {
    ASSERT_TRUE(internet().uploadAssn(false));
    // Someone replaces the archive with one that climbs out of the folder.
    const Bytes db = os::readFile(file_);
    test::writeHandMadeZip(remote("kva.zip").string(), {{"../../evil.kva", db}, {"../evil.kvx", Bytes{1}}});
    // A differing token is enough to make the server's copy count as newer; no game has to be
    // played.
    core::assocExecute("UPDATE World SET GUID_UPLOAD_TOKEN = 'other'");
    EXPECT_TRUE(internet().newerAssocFileExists());
    EXPECT_FALSE(internet().downloadLatestAssociationFile());
    EXPECT_TRUE(core::session().assocDb) << "the local copy is open again";
    // The made-up token is still there, so the World row is the local one and not the archive's.
    EXPECT_EQ(world().getText(core::winGUID_UPLOAD_TOKEN), "other");
    EXPECT_FALSE(fs::exists(folder_.path() / "evil.kva"));
    EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "evil.kva"));
}

TEST_F(OnlineTest, HousekeepingOfTheFolder) {
    for (const char* name : {"12_moves.kvm", "3_moves.kvm", "fa_123", "7_goal.kvg", "profile_7.pi", "kva.zip",
                             "acookie.dat", "LEAGUE.PF"})
        os::writeTextFile(remote(name), "x");
    auto& net = internet();
    EXPECT_FALSE(net.fileExistsOnFTP("fa_12")) << "player 123's marker is not player 12's";
    // Names are compared whole but without regard to case.
    EXPECT_TRUE(net.fileExistsOnFTP("KVA.ZIP"));
    EXPECT_EQ(net.countFilesByExtension(".kvg"), 1);
    net.initRosterMovesExistFlags();
    // The club's number stands before _moves.kvm. Club 7 has only a goal file and a profile here,
    // and neither counts as a move.
    EXPECT_TRUE(net.rosterMoveExistsFlag(12));
    EXPECT_TRUE(net.rosterMoveExistsFlag(3));
    EXPECT_FALSE(net.rosterMoveExistsFlag(7));
    EXPECT_TRUE(net.serverAcceptsChanges());

    net.dropSimmingBreadCrumb();
    EXPECT_EQ(os::readTextFile(remote("simming.dat")), "A");
    EXPECT_FALSE(net.serverAcceptsChanges());
    // This flag was true above and has not been read again since, so the breadcrumb alone turns it
    // off.
    EXPECT_FALSE(net.rosterMoveExistsFlag(12)) << "no moves are read while the commissioner simulates";
    net.removeSimmingBreadCrumb();
    EXPECT_TRUE(net.serverAcceptsChanges());

    // Takes the moves and the claim marker fa_123, and leaves the published pair, goals and
    // profiles.
    net.cleanupClaimFilesAndRosterMovesFromServer();
    EXPECT_EQ(onServer(),
              (std::vector<std::string>{"7_goal.kvg", "LEAGUE.PF", "acookie.dat", "kva.zip", "profile_7.pi"}));

    // Goes further and removes the published pair and LEAGUE.PF, but still keeps the owners' goals
    // and profiles.
    net.wipeCorvaneFiles();
    EXPECT_EQ(onServer(), (std::vector<std::string>{"7_goal.kvg", "profile_7.pi"}));
}

TEST_F(OnlineTest, AWrongPasswordIsRefused) {
    // Replaces the s3cret that pointAt wrote, so the sign-in fails although the server is
    // reachable.
    world().WorldInfoData(core::winFTPPassword, std::string("guess"));
    EXPECT_FALSE(internet().connectedToInternet());
    EXPECT_TRUE(prompts().empty()) << "the exchange leaves its notice for the page";
    const auto left = core::takeNotices();
    ASSERT_FALSE(left.empty());
    EXPECT_NE(left.back().text.find("Error establishing FTP connection: "), std::string::npos);
    EXPECT_EQ(left.back().text.find("guess"), std::string::npos) << "the password is never shown";
}

}  // namespace
}  // namespace corvane::online
