/*
 * Plays a league's exchange of files end to end between two homes on one machine, with an FTP
 * server on the loopback address in between. The fixture switches the process back and forth
 * between commissioner and owner by closing one association file and opening the other, so queries
 * answer for whichever side was opened last. Most tests follow one path: the owner changes his
 * copy, Create sends the file, the commissioner imports it, and the master's rows, the server
 * folder and the messages are compared. The kill tests run one step in a second program that ends
 * at a named point, then look at what is left on both sides. Two plain tests at the end cover
 * password matching and file names.
 */
#include "online/changes_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "core/assoc_data.h"
#include "core/tests/bad_files_test_support.h"
#include "core/history_files.h"
#include "core/tests/kill_test_support.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/notices.h"
#include "core/world_info_types.h"
#include "online/internet.h"
#include "online/online_archive.h"
#include "online/online_session.h"
#include "online/trading_block.h"
#include "platform/os/password.h"
#include "platform/dao/tests/digest_test_support.h"
#include "platform/net/tests/ftp_test_support.h"
#include "platform/os/files.h"

namespace corvane::online {
namespace {
namespace fs = std::filesystem;
using net::test::FtpTestServer;

// A commissioner's home and an owner's home (team 1) on one FTP folder.
class ExchangeTest : public corvane::test::LifecycleTest {
protected:
    // Ends with the master published, so a test can start with owner() and find something to
    // download. The server has to run before the World row is written, because its port is part of
    // the stored address.
    void SetUp() override {
        LifecycleTest::SetUp();
        core::takeNotices();
        // The killed program of a test below takes over that test's homes and server.
        if (std::getenv("CORVANE_EXCHANGE")) {
            // The second program gets its paths and port from the test body, which opens the
            // association itself. server_ stays null there, so onServer() and server_->root() are
            // not for use in that program.
            corvane::test::installLeagueCalendar();
            return;
        }
        // The served folder is an ordinary directory, which lets tests look at, copy or overwrite
        // files on the server without going through FTP.
        server_ = std::make_unique<FtpTestServer>(site_.path() / "root");
        {
            // The master is prepared through a connection of its own, closed before commissioner()
            // opens the same file as the association.
            auto db = dao::openDatabase(file_);
            db->Execute("UPDATE World SET MultiPlayer = -1, GUID_ID = 'ASSOC-1', FTPAddress = ?, FTPUserName = "
                        "'owner', FTPPassword = 's3cret', FTPFolder = '', NonPASV = 0",
                        {"127.0.0.1:" + std::to_string(server_->port())});
            // The name 'Old' is a marker: a refused import must leave it, while an applied one
            // replaces it with the name from the owner's file.
            db->Execute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (1, 'Old', 1, 2)");
            // The row names lineup 1 outright, so the insert above has to yield ID 1 for the two
            // to join.
            db->Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (1, 1, 1, 2)");
            db->Close();
        }
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "history.dat", core::historyBasePath(file_));
        fs::create_directories(ownerHome_.path() / "kva");
        ownerFile_ = (ownerHome_.path() / "kva" / "Test League.kva").string();
        home_ = folder_.path().string();
        ownerFolder_ = ownerHome_.path().string();
        port_ = server_->port();
        corvane::test::installLeagueCalendar();
        // The upload works on the open association, so the commissioner's side must be opened
        // first.
        commissioner();
        ASSERT_TRUE(internet().uploadAssn(false));
    }
    // What the user is told once the operation's message ends.
    std::vector<std::string> told() {
        core::showNotices();
        return prompts();
    }
    // Switches the process to the commissioner's side and may be called any number of times. Home
    // folder and mode are shared by the whole process, so they are set after the old file is
    // closed and before the new one is opened. A failed ASSERT in here leaves only this helper,
    // and the calling test carries on.
    void commissioner() {
        core::closeAssociation();
        core::process().homeFolder = home_;
        core::session().commissionerMode = true;
        // The second and third arguments go with the role: true and 0 here, false and team 1 in
        // owner().
        ASSERT_TRUE(core::openAssociation(file_, true, 0, false));
        renewInternet();
    }
    // The owner logs in on his copy and catches up with the server.
    void owner() {
        // The same switch for the owner, followed by a catch-up with the server. After it the
        // owner's copy is as new as the last complete publication, which is why tests call it
        // again after uploadAssn to see the commissioner's changes.
        core::closeAssociation();
        core::process().homeFolder = ownerFolder_;
        core::session().commissionerMode = false;
        // On the first login the copy is made from the blank data file and given only a World row;
        // the league's content comes with the download below. Later logins keep the file,
        // including whatever a killed download left in it.
        if (!fs::exists(ownerFile_)) {
            fs::copy_file(CORVANE_TEST_APP_DIR + std::string("/data.dat"), ownerFile_);
            auto db = dao::openDatabase(ownerFile_);
            db->Execute("INSERT INTO World (WorldName, State) VALUES ('Test League', 8)");
            db->Close();
            fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "history.dat", core::historyBasePath(ownerFile_));
        }
        ASSERT_TRUE(core::openAssociation(ownerFile_, false, 1, false));
        renewInternet();
        // The new copy has no server address yet, and the update goes through the open
        // association, so it has to come after openAssociation and before the server is asked for
        // anything.
        core::assocExecute("UPDATE World SET FTPAddress = ?, FTPUserName = 'owner', FTPPassword = 's3cret'",
                                 {"127.0.0.1:" + std::to_string(port_)});
        // The download brings a new association file, so it is opened again and internet() renewed
        // before anything reads from it. With nothing newer on the server, no download runs at
        // all.
        if (internet().newerAssocFileExists()) {
            ASSERT_TRUE(internet().downloadLatestAssociationFile());
            ASSERT_TRUE(core::openAssociation(ownerFile_, false, 1, false));
            renewInternet();
        }
    }
    // The owner's moves: a new lineup and the release of player 2.
    void ownerMakesMoves() {
        // This clears the lineup players of all teams in the owner's copy, whereas the next
        // statement removes team 1's lineups only. Both go before the new lineup is inserted.
        core::assocExecute("DELETE FROM LineupPlayer");
        core::assocExecute("DELETE FROM LineUp WHERE TeamID = 1");
        core::assocExecute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (1, 'Mine', 1, 2)");
        // The new lineup's ID is taken as the highest one, which holds because it was inserted
        // just before. Fielding position 7 differs from the 2 in the 'Old' lineup, so the tests
        // can tell which lineup they read.
        core::assocExecute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) SELECT "
                                 "MAX(LineUpID), 1, 3, 7 FROM LineUp");
        // The release is only asked for here: the TeamPlayer row of player 2 is left alone in the
        // owner's copy. If the row is gone from the master later, the import carried out the
        // request.
        core::assocExecute("INSERT INTO mp_Requests (RequestProcessed, TeamID, MessageType, PlayerID) VALUES "
                                 "(False, 1, 1, 2)");
        core::assocExecute("UPDATE Team SET OwnerName = 'Pat', mgr_autoSteal = 3 WHERE TeamID = 1");
    }
    std::string text(const std::string& sql) { return value(sql).toText(); }
    // Reads the first column of the row the recordset starts on, without asking for the end of the
    // data. Queries passed here should therefore give a row, as COUNT(*) does even on an empty
    // table.
    corvane::Variant value(const std::string& sql) {
        return core::assocDatabase().OpenRecordset(sql, dao::dbOpenSnapshot)->getValue(0);
    }
    bool onServer(const std::string& name) const { return fs::exists(server_->root() / name); }

    // A step of the exchange (publish, download, import) taken by a program
    // of its own in these homes, which the kill point ends; empty when it did.
    std::string killedIn(const std::string& step, const std::string& point) {
        // The association is closed so that the second program can open the same files. It stays
        // closed on return, so a test must call commissioner() or owner() before its next query.
        core::closeAssociation();
        // The order of these five values is a contract with
        // DISABLED_TakeTheNamedStepInTheNamedHomes, which reads them back by index: step, master
        // file, commissioner's home, owner's folder, port.
        const std::string named = corvane::test::handedOver({step, file_, home_, ownerFolder_, std::to_string(port_)});
        return corvane::test::runKilledTest("ExchangeTest.DISABLED_TakeTheNamedStepInTheNamedHomes",
                                            {{"CORVANE_KILL_AT", point}, {"CORVANE_EXCHANGE", named}});
    }
    // What unpacking left in the owner's kva folder.
    std::vector<std::string> ownerLeftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(ownerFolder_) / "kva")) {
            const std::string name = e.path().filename().string();
            // Searching backwards from position 0 can match only at the start of the name, so this
            // is a prefix test.
            if (name.rfind(".unpack-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    // Members are destroyed in reverse order, so server_, declared last, goes before the site_
    // folder it serves from.
    corvane::test::TempFolder site_, ownerHome_;
    std::string ownerFile_, home_, ownerFolder_;
    int port_ = 0;
    std::unique_ptr<FtpTestServer> server_;
};

// One full round trip: the owner's file goes up, is applied and removed, and the result returns to
// him with the next publication.
TEST_F(ExchangeTest, AnOwnersMovesReachTheMasterAndComeBack) {
    owner();
    EXPECT_EQ(text("SELECT WorldName FROM World"), "Test League");
    ownerMakesMoves();
    CMPChangesProc submit;
    // The second argument is the mpSubmitTypes value, 1 for roster moves and 2 for free-agent
    // goals; import takes the same numbers.
    ASSERT_TRUE(submit.Create(1, 1)) << ::testing::PrintToString(told());
    EXPECT_TRUE(onServer("1_moves.kvm"));

    commissioner();
    internet().initRosterMovesExistFlags();
    ASSERT_TRUE(internet().rosterMoveExistsFlag(1));
    CMPChangesProc importer;
    ASSERT_TRUE(importer.import(1, 1, true));
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Mine");
    EXPECT_EQ(text("SELECT FieldingPos FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID "
                   "WHERE TeamID = 1"),
              "7");
    EXPECT_EQ(text("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 2"), "0") << "the release was carried out";
    EXPECT_EQ(text("SELECT OwnerName FROM Team WHERE TeamID = 1"), "Pat");
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_Requests WHERE RequestProcessed = False"), "0");
    EXPECT_FALSE(onServer("1_moves.kvm")) << "an applied file leaves the server";
    const auto shown = told();
    // Other messages may be shown around this one, so the whole list is searched instead of its
    // last entry. The count of 1 is the single request that ownerMakesMoves wrote.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1 request processed.  (1 approved.)"), shown.end());

    // The commissioner plays on and publishes; the owner sees it all.
    core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID <= 7");
    ASSERT_TRUE(internet().uploadAssn(false));
    owner();
    // Games 1 to 7 were completed on the master alone, so the owner can have 8 as his next game
    // only if the download reached him.
    EXPECT_EQ(localNextGame(), 8);
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Mine");
    EXPECT_EQ(text("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 2"), "0");
}

// Covers three outcomes in turn: a file with another team's rows, a file made before the master
// moved on, and no file. The first two make import return true, because a file was there; only the
// last returns false.
TEST_F(ExchangeTest, RefusedFilesChangeNothing) {
    owner();
    ownerMakesMoves();
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    // The same file handed in as team 2's.
    fs::copy_file(server_->root() / "1_moves.kvm", server_->root() / "2_moves.kvm");

    commissioner();
    // Counted before the first import. The owner's file asks for a release, so an equal count at
    // the end shows that no part of it was carried out.
    const std::string before = text("SELECT COUNT(*) FROM TeamPlayer");
    EXPECT_TRUE(CMPChangesProc().import(2, 1, true));
    EXPECT_EQ(told().back(), "Team 2: This roster move file changes another team's rows and was refused.");
    EXPECT_TRUE(onServer("2_moves.kvm")) << "a refused file stays on the server";

    // The commissioner played a game since the owner's download.
    core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID = 1");
    // The file carries the next game as it stood at the owner's download. Completing game 1 moves
    // the master past that number, so a file that would have been accepted a moment earlier is now
    // outdated.
    EXPECT_TRUE(CMPChangesProc().import(1, 1, true));
    EXPECT_NE(told().back().find("outdated version of the association"), std::string::npos);
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Old");
    EXPECT_EQ(text("SELECT COUNT(*) FROM TeamPlayer"), before);
    EXPECT_TRUE(onServer("1_moves.kvm"));

    // No file at all.
    EXPECT_FALSE(CMPChangesProc().import(3, 1, true));
    EXPECT_EQ(told().back(), "No roster moves exist for Team 3");
}

TEST_F(ExchangeTest, AFreeAgentTheOwnerSignedComesWithHisRequest) {
    owner();
    // Player 5 is a free agent: the owner signs him and bats him first.
    core::assocExecute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (5, 1)");
    // TeamPlayer is not among the tables of a changes file, so the signing reaches the master
    // through this request. The row inserted above only makes player 5 the owner's in his own
    // copy.
    core::assocExecute("INSERT INTO mp_Requests (RequestProcessed, TeamID, MessageType, PlayerID, "
                             "NumericValue1) VALUES (False, 1, 2, 5, 1)");
    // This lineup row names a player who is not on team 1 in the master when the file arrives. The
    // import has to accept it together with the signing request.
    core::assocExecute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) SELECT "
                             "MIN(LineUpID), 5, 1, 8 FROM LineUp WHERE TeamID = 1");
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    commissioner();
    ASSERT_TRUE(CMPChangesProc().import(1, 1, true));
    EXPECT_EQ(text("SELECT TeamID FROM TeamPlayer WHERE PlayerID = 5"), "1") << ::testing::PrintToString(told());
    EXPECT_EQ(text("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID = 5"), "1");
    EXPECT_FALSE(onServer("1_moves.kvm"));
}

TEST_F(ExchangeTest, FreeAgentGoalsTravelTheSameWay) {
    owner();
    core::assocExecute("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (1, 'G1', 'Ace')");
    // Player 6 goes in before player 5, so the order by Sequence checked below, 6 then 5, differs
    // from the order by PlayerID. A transfer that sorted the players or lost their order would
    // show.
    core::assocExecute("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES "
                             "('G1', 6, 3, 10), ('G1', 5, 2, 5)");
    ASSERT_TRUE(CMPChangesProc().Create(1, 2));
    commissioner();
    ASSERT_TRUE(CMPChangesProc().import(1, 2, false));
    EXPECT_EQ(text("SELECT Description FROM FASigningGoals WHERE TeamID = 1"), "Ace");
    auto rs = core::assocDatabase().OpenRecordset(
        "SELECT PlayerID FROM FASigningGoalPlayers WHERE GoalID = 'G1' ORDER BY Sequence", dao::dbOpenSnapshot);
    std::vector<int> order;
    for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(rs->getValue(0).toLong());
    EXPECT_EQ(order, (std::vector<int>{6, 5}));
    // Unlike a roster-moves file, an imported goal file remains on the server.
    EXPECT_TRUE(onServer("1_goal.kvg"));
}

// A damaged changes file, before or after its compression, is refused with
// a message that names it, and the master is as it was.
TEST_F(ExchangeTest, EveryDamagedChangesFileIsRefusedByNameAndChangesNothing) {
    owner();
    ownerMakesMoves();
    core::assocExecute("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (1, 'G1', 'Ace')");
    core::assocExecute("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES ('G1', 6, 3, 10)");
    // Both files are made while the owner's side is open. The master holds neither his lineup nor
    // his goal, so either one turning up there later means a damaged file was partly applied.
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    ASSERT_TRUE(CMPChangesProc().Create(1, 2));
    commissioner();
    const auto bytes = [](const fs::path& p) {
        const corvane::Bytes b = corvane::os::readFile(p);
        return std::string(b.begin(), b.end());
    };
    const fs::path work = site_.path() / "work";
    fs::create_directories(work);
    for (const std::string name : {"1_moves.kvm", "1_goal.kvg"}) {
        SCOPED_TRACE(name);
        const fs::path packed = work / (name + ".packed"), plain = work / (name + ".plain");
        fs::copy_file(server_->root() / name, packed);
        decompressFile(packed.string(), plain.string());
        // Damage is tried at two layers. These cases spoil the compressed bytes; the loop below
        // spoils the expanded database and compresses it again, so that it expands cleanly and
        // must be caught when it is read as a database.
        auto cases = corvane::test::badBinaryFiles(bytes(packed));
        for (const auto& c : corvane::test::badBinaryFiles(bytes(plain))) {
            if (!c.linkTarget.empty()) continue;
            const fs::path tmp = work / "tmp";
            // The unnamed stream is closed at the end of this statement, so the bytes are on disk
            // before compressFile reads the path.
            std::ofstream(tmp, std::ios::binary | std::ios::trunc) << c.bytes;
            compressFile(tmp.string(), tmp.string());
            cases.push_back({"packed " + c.name, bytes(tmp), ""});
        }
        // A compressed file starts with its expanded size in four bytes, lowest first. FF FF FF 7F
        // states 0x7FFFFFFF, or 2,147,483,647 bytes, with only 16 bytes behind it.
        cases.push_back({"a stated size past its bytes", std::string("\xFF\xFF\xFF\x7F", 4) + std::string(16, 'x'), ""});
        const std::string lineups = text("SELECT COUNT(*) FROM LineUp WHERE TeamID = 1");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.linkTarget.empty()) continue;  // no link travels by FTP
            // The server's copy is written anew for each case, so a case does not depend on what
            // the import before it did with the file.
            corvane::test::writeBadFile(server_->root(), name, c);
            // A refused file still counts as one that was there, hence true; the refusal itself
            // shows in the message and in the unchanged rows.
            EXPECT_TRUE(CMPChangesProc().import(1, name == "1_moves.kvm" ? 1 : 2, true));
            EXPECT_NE(told().back().find(name), std::string::npos) << told().back();
            EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Old");
            EXPECT_EQ(text("SELECT COUNT(*) FROM LineUp WHERE TeamID = 1"), lineups);
            EXPECT_EQ(text("SELECT COUNT(*) FROM FASigningGoals"), "0");
            EXPECT_EQ(text("SELECT COUNT(*) FROM mp_Requests"), "0");
        }
    }
}

// A changes file whose first bytes claim far more than its stream gives
// (the owner's own moves, its size raised to 2 GB and padded past 2 MB so
// that no ratio of deflate rules the claim out) is refused by name without
// taking the memory it claims.
TEST_F(ExchangeTest, AChangesFileClaimingGigabytesTakesOnlyWhatItsStreamGives) {
    owner();
    ownerMakesMoves();
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    commissioner();
    const fs::path file = server_->root() / "1_moves.kvm";
    corvane::Bytes packed = corvane::os::readFile(file);
    // There must be data behind the four size bytes, or overwriting them would leave no stream to
    // expand.
    ASSERT_GT(packed.size(), 4u);
    // The size is stored lowest byte first, so 7F goes in the fourth place: the claim becomes
    // 0x7FFFFFFF, 2,147,483,647 bytes.
    for (std::size_t i = 0; i < 4; ++i) packed[i] = i == 3 ? 0x7F : 0xFF;
    // Deflate can expand by at most about 1032 to 1. The padding alone is 2,097,152 + 4,096 =
    // 2,101,248 bytes, which at that ratio could give 2,168,487,936, just above the claim. A check
    // of the ratio therefore cannot refuse the file, and the import has to go by what the stream
    // yields.
    packed.resize(packed.size() + (std::size_t(2) << 20) + 4096, 0);
    corvane::os::writeFile(file, packed);
    rusage before{};
    // ru_maxrss is the highest memory use of the process so far and does not fall again. It is
    // read after the file has been built, so the test's own buffers are already in it.
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(CMPChangesProc().import(1, 1, true));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Linux gives ru_maxrss in kilobytes, so the limit is 262,144 KB or 256 MB, well below the 2
    // GB claimed.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes taken";
    EXPECT_NE(told().back().find("1_moves.kvm"), std::string::npos) << told().back();
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Old");
}

// The owner's block, contact details and team password reach the master,
// where his file replaces his team's block rows and no other team's.
TEST_F(ExchangeTest, TheTradingBlockAndTheOwnersDetailsTravelWithTheMoves) {
    commissioner();
    // Player 3 goes on the block in the master and is published, so the owner's copy holds team
    // 2's row as well. His import must neither remove nor change it.
    addToTradingBlock(3, "Team 2's own offer");
    ASSERT_TRUE(internet().uploadAssn(false));
    owner();
    addToTradingBlock(1, "Need a left-handed reliever, and a fourth starter too");
    addToTradingBlock(4, "Not his to offer");  // team 2's man, put on the block in the owner's copy
    core::assocExecute("UPDATE Team SET OwnerName = 'Pat', eMail = 'pat@example.org', WebSite = "
                             "'example.org/sox', OtherInfo = 'Evenings', Password = ?, Logo = 'GIF89a-new' WHERE "
                             "TeamID = 1",
                             {os::hashPassword("Tm1")});
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));

    commissioner();
    ASSERT_TRUE(CMPChangesProc().import(1, 1, true)) << ::testing::PrintToString(told());
    // The comment that arrives is cut to 50 characters, which here ends just after "starter" and
    // its space; the word "too" is lost.
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE TeamID = 1"), "1");
    EXPECT_EQ(text("SELECT Comment FROM mp_PlayersOnBlock WHERE PlayerID = 1"),
              "Need a left-handed reliever, and a fourth starter ");
    EXPECT_EQ(text("SELECT Comment FROM mp_PlayersOnBlock WHERE TeamID = 2"), "Team 2's own offer");
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE PlayerID = 4"), "0");
    EXPECT_EQ(text("SELECT OwnerName || '|' || eMail || '|' || WebSite || '|' || OtherInfo FROM Team WHERE TeamID = 1"),
              "Pat|pat@example.org|example.org/sox|Evenings");
    // The stored text is a hash, so it is judged through passwordMatches and not compared with the
    // typed word. The second check shows that case counts.
    const std::string stored = text("SELECT Password FROM Team WHERE TeamID = 1");
    EXPECT_TRUE(passwordMatches("Tm1", stored));
    EXPECT_FALSE(passwordMatches("tm1", stored));
    // The club's logo picture is written anew from the logo that came.
    const fs::path logo = fs::path(home_) / "html" / "images" / "teamlogo1.gif";
    ASSERT_TRUE(fs::exists(logo));
    EXPECT_EQ(os::readTextFile(logo.string()), "GIF89a-new");

    // Taken off the block on the owner's side: gone from the master too.
    ASSERT_TRUE(internet().uploadAssn(false));
    owner();
    // The owner has just downloaded the master with his own row on the block. Once it is removed,
    // his file has no block row for team 1, and the import must take that as an empty block and
    // not as nothing to do.
    removeFromTradingBlock(1);
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    commissioner();
    ASSERT_TRUE(CMPChangesProc().import(1, 1, true));
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE TeamID = 1"), "0");
    EXPECT_EQ(text("SELECT COUNT(*) FROM mp_PlayersOnBlock WHERE TeamID = 2"), "1");
}

// The changes files carry the tables and columns the exchange names, in its
// order, whatever else they hold.
TEST_F(ExchangeTest, ChangesFilesHoldTheTablesOfTheExchangeInItsColumnOrder) {
    owner();
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    // The hand-made file in the next test creates these same tables and columns, so a change to
    // the list concerns both tests.
    const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
        {"mp_Requests", {"MessageType", "PlayerID", "TeamID", "RequestProcessed", "MsgDate", "NumericValue1",
                         "NumericValue2", "NumericValue3", "TextValue1", "TextValue2"}},
        {"GeneralInfo", {"GUID_ID", "TeamID", "KV_VERSION", "nextGameID"}},
        {"Team", {"TeamID", "RotationType", "CurrentPitchingRotationTurn", "CurrentPitchingRotationTurnMinors",
                  "mgr_autoRest", "mgr_autoInjury", "mgr_autoShuffle", "mgr_autoShuffleMinors", "mgr_autoRosterMoves",
                  "mgr_ignoreTradeProposals", "mgr_autoPinchHit", "mgr_autoPinchRun", "mgr_autoHook", "mgr_autoSteal",
                  "mgr_autoDisable", "mgr_autoHitAndRun", "mgr_autoSacrafice", "mgr_DefensiveSubs", "mgr_autoIBB",
                  "mgr_AutoPitchAround", "mgr_AutoIFIn", "mgr_AutoPitchOut", "Password", "email", "OtherInfo",
                  "OwnerName", "WebSite", "Logo"}},
        {"Lineup", {"lineupid", "TeamID", "LineUpName", "type", "PlayLevel"}},
        {"LineupPlayer", {"lineupid", "PlayerID", "BattingPos", "FieldingPos"}},
        {"PitchingStaffRoles", {"TeamID", "PlayerID", "PlayLevel", "Role", "depth"}},
        {"Players", {"PlayerID", "PlayLevel", "Disabled", "OriginalDays", "DaysRemaining", "PlayLevelWhenPutOnDL"}},
        {"AIHints", {"PlayerID", "HintType", "TeamID", "HintValueNumeric", "HintValueText", "HintValueBoolean"}},
        {"mp_PlayersOnBlock", {"TeamID", "PlayerID", "Comment"}},
        {"FASigningGoals", {"goalID", "id", "TeamID", "Description"}},
        {"FASigningGoalPlayers", {"goalID", "PlayerID", "years", "PercentIncrease", "Sequence"}},
    };
    const fs::path plain = site_.path() / "moves.plain";
    decompressFile((server_->root() / "1_moves.kvm").string(), plain.string());
    auto file = dao::openDatabase(plain.string());
    // Only the listed tables are asked for, so a further table in the file goes unnoticed. Within
    // a listed table the whole column list is compared, so an added, renamed or moved column
    // fails.
    for (const auto& [table, expected] : tables) {
        SCOPED_TRACE(table);
        std::vector<std::string> columns;
        for (const auto& field : file->tableDef(table).fields) columns.push_back(field.name);
        EXPECT_EQ(columns, expected);
    }
}

// A roster-moves file made by hand with the exchange's eleven tables and
// nothing else is applied.
TEST_F(ExchangeTest, AMovesFileOfTheElevenTablesAloneIsApplied) {
    commissioner();
    // Read from the master so that the file can state player 1's present level and ask for no
    // change to it.
    const std::int32_t level = value("SELECT PlayLevel FROM Player WHERE PlayerID = 1").toLong();
    const fs::path path = server_->root() / "1_moves.kvm";
    {
        // The database is written under its final name on the server and closed at the end of this
        // block, because compressFile then replaces it in place.
        auto db = dao::createDatabase(path.string());
        for (const char* sql : {
                 "CREATE TABLE mp_Requests (MessageType LONG, PlayerID LONG, TeamID LONG, RequestProcessed BOOLEAN, "
                 "MsgDate DATETIME, NumericValue1 LONG, NumericValue2 LONG, NumericValue3 LONG, TextValue1 TEXT(255), "
                 "TextValue2 TEXT(255))",
                 "CREATE TABLE GeneralInfo (GUID_ID TEXT(36), TeamID LONG, KV_VERSION INTEGER, nextGameID DOUBLE)",
                 "CREATE TABLE Team (TeamID LONG, RotationType LONG, CurrentPitchingRotationTurn LONG, "
                 "CurrentPitchingRotationTurnMinors LONG, mgr_autoRest LONG, mgr_autoInjury LONG, mgr_autoShuffle "
                 "LONG, mgr_autoShuffleMinors LONG, mgr_autoRosterMoves LONG, mgr_ignoreTradeProposals BOOLEAN, "
                 "mgr_autoPinchHit LONG, mgr_autoPinchRun LONG, mgr_autoHook LONG, mgr_autoSteal LONG, "
                 "mgr_autoDisable LONG, mgr_autoHitAndRun LONG, mgr_autoSacrafice LONG, mgr_DefensiveSubs LONG, "
                 "mgr_autoIBB LONG, mgr_AutoPitchAround LONG, mgr_AutoIFIn LONG, mgr_AutoPitchOut LONG, Password "
                 "TEXT(8), email TEXT(50), OtherInfo TEXT(255), OwnerName TEXT(50), WebSite TEXT(255), Logo TEXT(255))",
                 "CREATE TABLE Lineup (lineupid LONG, TeamID LONG, LineUpName TEXT(50), type LONG, PlayLevel LONG)",
                 "CREATE TABLE LineupPlayer (lineupid LONG, PlayerID LONG, BattingPos LONG, FieldingPos LONG)",
                 "CREATE TABLE PitchingStaffRoles (TeamID LONG, PlayerID LONG, PlayLevel LONG, Role LONG, depth LONG)",
                 "CREATE TABLE Players (PlayerID LONG, PlayLevel LONG, Disabled BOOLEAN, OriginalDays LONG, "
                 "DaysRemaining LONG, PlayLevelWhenPutOnDL LONG)",
                 "CREATE TABLE AIHints (PlayerID LONG, HintType LONG, TeamID LONG, HintValueNumeric LONG, "
                 "HintValueText TEXT(255), HintValueBoolean BOOLEAN)",
                 "CREATE TABLE mp_PlayersOnBlock (TeamID LONG, PlayerID LONG, Comment TEXT(50))",
                 "CREATE TABLE FASigningGoals (goalID TEXT(32), id LONG, TeamID LONG, Description TEXT(255))",
                 "CREATE TABLE FASigningGoalPlayers (goalID TEXT(32), PlayerID LONG, years LONG, PercentIncrease "
                 "LONG, Sequence INTEGER PRIMARY KEY AUTOINCREMENT)",
                 "INSERT INTO Team (TeamID, RotationType, mgr_autoSteal, OwnerName) VALUES (1, 0, 2, 'Hand')",
                 "INSERT INTO Lineup (lineupid, TeamID, LineUpName, type, PlayLevel) VALUES (40, 1, 'By hand', 1, 2)",
                 "INSERT INTO LineupPlayer (lineupid, PlayerID, BattingPos, FieldingPos) VALUES (40, 1, 4, 9)",
                 "INSERT INTO AIHints (PlayerID, HintType, TeamID, HintValueNumeric, HintValueText, HintValueBoolean) "
                 "VALUES (1, 8, 1, 2, NULL, 0)",
             })
            db->Execute(sql);
        // These values must agree with the master: the association's ID set in SetUp, the file's
        // own team, version 374 as in kChangesFileVersion, and the master's next game. The
        // commissioner's side has to be open for localNextGame() to give the latter.
        db->Execute("INSERT INTO GeneralInfo (GUID_ID, TeamID, KV_VERSION, nextGameID) VALUES ('ASSOC-1', 1, 374, ?)",
                    {static_cast<double>(localNextGame())});
        db->Execute("INSERT INTO Players (PlayerID, PlayLevel, Disabled, OriginalDays, DaysRemaining, "
                    "PlayLevelWhenPutOnDL) VALUES (1, ?, 0, 0, 0, 0)",
                    {level});
        db->Close();
    }
    compressFile(path.string(), path.string());
    ASSERT_TRUE(CMPChangesProc().import(1, 1, true));
    EXPECT_EQ(told().back(), "Roster moves for Team 1 have been imported.");
    // Lineup 40 is an ID of the file's own that ties its lineup to its player. The checks find the
    // lineup by team and join on the master's ID, so they hold whatever number it gets there.
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "By hand");
    EXPECT_EQ(text("SELECT FieldingPos FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID "
                   "WHERE TeamID = 1"),
              "9");
    EXPECT_EQ(text("SELECT OwnerName || '|' || mgr_autoSteal FROM Team WHERE TeamID = 1"), "Hand|2");
    EXPECT_EQ(text("SELECT HintValueNumeric FROM AIHints WHERE PlayerID = 1 AND HintType = 8"), "2");
}

// A goal file whose goal has the identity of another club's goal: the goal
// and its players are refused, the other club's goal keeps its own.
TEST_F(ExchangeTest, AGoalWithAnotherClubsIdentityIsRefused) {
    // The owner sends two goals and only G2 clashes, which shows that the refusal works goal by
    // goal and not on the file as a whole.
    owner();
    core::assocExecute("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (1, 'G2', 'Mine'), "
                             "(1, 'G3', 'Also mine')");
    core::assocExecute("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES "
                             "('G2', 6, 3, 10), ('G3', 5, 1, 0)");
    ASSERT_TRUE(CMPChangesProc().Create(1, 2));
    commissioner();
    // Added to the master after the owner's file was made, so his copy knows nothing of the clash.
    core::assocExecute("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (2, 'G2', 'Theirs')");
    ASSERT_TRUE(CMPChangesProc().import(1, 2, false));
    EXPECT_EQ(text("SELECT COUNT(*) FROM FASigningGoals WHERE GoalID = 'G2'"), "1");
    EXPECT_EQ(text("SELECT TeamID FROM FASigningGoals WHERE GoalID = 'G2'"), "2");
    // Goal players are tied to a goal by GoalID alone. Had the owner's row for player 6 been taken
    // over, it would now belong to team 2's goal.
    EXPECT_EQ(text("SELECT COUNT(*) FROM FASigningGoalPlayers WHERE GoalID = 'G2'"), "0");
    EXPECT_EQ(text("SELECT PlayerID FROM FASigningGoalPlayers WHERE GoalID = 'G3'"), "5");
}

// The commissioner's publication killed after any of its steps: his file is
// as he left it, the owner stays on what the server describes, and the next
// publication reaches him and leaves no part of an archive on the server.
TEST_F(ExchangeTest, APublicationKilledAtAnyStepLeavesTheMasterAndTheNextOneReachesTheOwner) {
    owner();
    // Collects names holding ".part", the mark of an archive whose upload has not finished.
    const auto parts = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(server_->root())) {
            const std::string name = e.path().filename().string();
            if (name.find(".part") != std::string::npos) names.push_back(name);
        }
        return names;
    };
    for (const char* point : {"publish token", "publish compacted", "publish packed", "publish archive under way",
                              "publish archive sent", "publish control sent"}) {
        SCOPED_TRACE(std::string("killed at ") + point);
        commissioner();
        // Each round completes one more game so that there is something new to publish. If the
        // next game is 4, next becomes 5, the games below 5 are completed, and 5 is what both
        // sides must show in the end.
        const std::int32_t next = localNextGame() + 1;
        core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID < ?", {next});
        // Taken after the game is completed and before the kill, so a difference found later comes
        // from the killed publication alone.
        const auto before = dao::testing::tableDigests(core::assocDatabase());
        ASSERT_EQ(killedIn("publish", point), "");
        // At this point the archive is only partly sent, so one partial file must be there. The
        // check also proves that the kill really fell in the middle of the transfer.
        if (std::string(point) == "publish archive under way") {
            EXPECT_EQ(parts().size(), 1u);
        }
        commissioner();
        EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(localNextGame(), next);
        // Only the upload token may have moved.
        for (const std::string& table :
             dao::testing::differingTables(before, dao::testing::tableDigests(core::assocDatabase())))
            EXPECT_EQ(table, "World");
        // The owner logs in between the killed publication and the next one. Which game he sees
        // depends on how far the first one got, so only the soundness of his file is checked here.
        owner();
        EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
        commissioner();
        // The same master is published again, this time to the end; it must both replace the
        // partial archive and reach the owner.
        ASSERT_TRUE(internet().uploadAssn(false));
        EXPECT_EQ(parts(), std::vector<std::string>{});
        owner();
        EXPECT_EQ(localNextGame(), next);
        EXPECT_EQ(ownerLeftovers(), std::vector<std::string>{});
    }
}

// The owner's download killed after any of its steps: his file opens, old
// or new and whole, the next login brings it up to the server's, and no
// unpacking folder is left for good.
TEST_F(ExchangeTest, ADownloadKilledAtAnyStepLeavesAFileThatOpensAndCatchesUp) {
    owner();
    for (const char* point : {"download archive received", "download history moved", "download association moved"}) {
        SCOPED_TRACE(std::string("killed at ") + point);
        commissioner();
        const std::int32_t next = localNextGame() + 1;
        core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID < ?", {next});
        ASSERT_TRUE(internet().uploadAssn(false));
        // The second program calls owner(), which downloads only if the server has something
        // newer. The upload above guarantees that, so the kill point is reached.
        ASSERT_EQ(killedIn("download", point), "");
        // Opens whatever file the killed download left, then downloads again if that file is still
        // behind the server.
        owner();
        EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(localNextGame(), next);
    }
    // The next download clears what the killed ones left.
    commissioner();
    // A login with nothing newer to fetch downloads nothing and so may leave old unpacking folders
    // in place. One more completed game forces a full download before the folders are counted.
    core::assocExecute("UPDATE Games SET Completed = True WHERE GamesID = ?", {localNextGame()});
    ASSERT_TRUE(internet().uploadAssn(false));
    owner();
    EXPECT_EQ(ownerLeftovers(), std::vector<std::string>{});
}

// The commissioner's import of an owner's moves killed once they are
// written, before the file leaves the server: the next import applies
// nothing twice and takes the file off the server.
TEST_F(ExchangeTest, AnImportKilledOnceTheMovesAreWrittenIsNotAppliedTwice) {
    owner();
    ownerMakesMoves();
    ASSERT_TRUE(CMPChangesProc().Create(1, 1));
    // The owner's association is the one open here; killedIn closes it, and the second program
    // opens the master for the import.
    ASSERT_EQ(killedIn("import", "moves applied"), "");
    commissioner();
    EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text("SELECT LineUpName FROM LineUp WHERE TeamID = 1"), "Mine");
    // Counts team 1's requests whether processed or not, so a second copy of the same request
    // would make it 2.
    const std::string requests = "SELECT COUNT(*) FROM mp_Requests WHERE TeamID = 1";
    EXPECT_EQ(text(requests), "1");
    // The file is still on the server after the kill, so import finds it and returns true although
    // its moves are already in the master.
    EXPECT_TRUE(CMPChangesProc().import(1, 1, true));
    EXPECT_EQ(text(requests), "1") << "the owner's requests again";
    EXPECT_FALSE(onServer("1_moves.kvm")) << ::testing::PrintToString(told());
}

// The program the tests above kill: the step in the homes they name.
TEST_F(ExchangeTest, DISABLED_TakeTheNamedStepInTheNamedHomes) {
    // SetUp stops early in this program, so the fixture's paths and port are filled in here before
    // commissioner() or owner() uses them. The DISABLED_ prefix keeps the test out of an ordinary
    // run, where these values would not be set.
    const auto named = corvane::test::handedOverFields("CORVANE_EXCHANGE");
    ASSERT_EQ(named.size(), 5u);
    const std::string& step = named[0];
    file_ = named[1];
    home_ = named[2];
    ownerFolder_ = named[3];
    ownerFile_ = (fs::path(ownerFolder_) / "kva" / "Test League.kva").string();
    port_ = std::stoi(named[4]);
    if (step == "publish") {
        commissioner();
        // The result is not checked, since the program is expected to end inside this call.
        internet().uploadAssn(false);
    } else if (step == "download") {
        owner();
    } else if (step == "import") {
        commissioner();
        CMPChangesProc().import(1, 1, true);
    }
}

TEST(LoginPasswords, HashesBlanksAndTheTypedTextOfOlderFiles) {
    const std::string hash = os::hashPassword("Fenway");
    // Three kinds of stored value are covered. An empty one matches only an empty entry; a hash
    // matches only the exact word; plain text matches in full and by case, so "Sox" fits but "sox"
    // and "Sox1" do not. The last row has a stored text that starts like a hash without being one:
    // typing the same text must not match.
    const struct {
        const char* typed;
        std::string stored;
        bool matches;
    } cases[] = {
        {"", "", true},         {"x", "", false},        {"Fenway", hash, true},   {"fenway", hash, false},
        {"", hash, false},      {"Sox", "Sox", true},    {"sox", "Sox", false},    {"Sox1", "Sox", false},
        {"$argon2id$x", "$argon2id$x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passwordMatches(c.typed, c.stored), c.matches) << c.typed << " / " << c.stored;
}

TEST(ChangesFileNames, AsTheExchangeNamesThem) {
    EXPECT_EQ(CMPChangesProc::getRosterMovesFileName(12), "12_moves.kvm");
    EXPECT_EQ(CMPChangesProc::getFreeAgentGoalsFileName(12), "12_goal.kvg");
    // The space and the digit 1 each become an underscore, while letters and the hyphen stay, so
    // the length is unchanged.
    EXPECT_EQ(CMPChangesProc::toFileNameChars("Team 1-A"), "Team__-A");
    EXPECT_EQ(CMPChangesProc::toFileNameChars(""), "");
}

}  // namespace
}  // namespace corvane::online
