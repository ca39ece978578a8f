/*
 * Drives the World settings record against association files on disk: each test opens one through
 * the lifecycle fixture, reads or writes settings by index, then compares the answer with what the
 * database holds. Several tests write to the tables behind the record's back, to show which
 * answers are read afresh and which are kept until a reload, a new cache or a new open. A
 * recording listener stands in for the main window and shows when the season state is announced.
 * The last tests make loading fail and follow the single repair attempt to its end, whether it
 * cures the file or the program stops.
 */
#include "core/world_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exits.h"
#include "core/tests/lifecycle_test_support.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using corvane::VarType;
using namespace corvane::core;
namespace fs = std::filesystem;

// Shared base of the tests here, the repair tests included. It adds a listener that records
// announced states, and a way to swap the schedule under an open association.
class WorldInfoTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        listener_ = std::make_shared<corvane::test::RecordingListener>();
        // Opening an association reports the season state to the main window hook, so the recorder
        // has to be in place before a test calls open().
        corvane::core::lifecycleHooks().mainWindow = listener_;
    }

    // Replaces the schedule: `rows` games in GamesID order, the first
    // `teamOneGames` of them with team 1 at home; game i is played on
    // month 1 + i / 100, day 1 + i % 28 so that every position is visible.
    void schedule(int rows, int teamOneGames) {
        // Game ids start again at 1 below, so the old rows must go first or the ids would clash
        // with the fixture's games.
        db().Execute("DELETE FROM Games");
        // One transaction holds all the inserts, up to 1000 of them, instead of a commit for each
        // row.
        db().BeginTrans();
        for (int i = 0; i < rows; ++i) {
            // Team 1 is at home in the first teamOneGames rows and team 4 in the rest, always
            // against team 3, so team 1's season length can differ from the number of rows. The
            // month formula stays valid up to 1200 rows.
            db().Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) VALUES "
                         "(?, ?, 3, ?, ?, 0)",
                         {i + 1, i < teamOneGames ? 1 : 4, 1 + i / 100, 1 + i % 28});
        }
        db().CommitTrans();
        // The count of games per season is kept in the association cache. Without a new cache the
        // next reading would still answer for the schedule just deleted.
        corvane::core::createAssocCache();
    }
    // Repeats the date formula of schedule() for a zero-based position, so the two must change
    // together. Position 700 gives month 8, day 1; position 4 gives January 5. Neighbouring
    // positions never share a date, so a rounding that is off by one shows.
    static std::string dateOfPosition(int year, int i) {
        return Date{year, 1 + i / 100, 1 + i % 28}.toIso();
    }

    std::shared_ptr<corvane::test::RecordingListener> listener_;
};

// Every writable index writes its own column and reads back in its kind.
TEST_F(WorldInfoTest, EveryWritableFieldWritesItsColumnAndReadsBack) {
    ASSERT_TRUE(open());
    struct Case {
        int index;
        const char* column;
        Variant value;
        Variant expected;  // what the get answers afterwards
        Variant stored;    // what the column holds
    };
    // Yes/No columns hold -1 for True and 0 for False, which is why value and stored differ in
    // those rows. The apostrophe in the password would break a statement that pasted the value
    // into its text instead of binding it.
    const std::vector<Case> cases = {
        {winWorldName, "WorldName", "Renamed League", "Renamed League", "Renamed League"},
        {winState, "State", 6, 6, 6},
        {winSalaryCap, "SalaryCap", 1, 1, 1},
        {winSalaryCapAmount, "SalaryCapAmount", 90000, 90000, 90000},
        {winNumLeagues, "NumLeagues", 1, 1, 1},
        {winNumGames, "NumGames", 81, 81, 81},
        {winNumDivisions, "NumDivisions", 3, 3, 3},
        {winFinancialModel, "FinancialModel", true, true, -1},
        {winNumTeamsInLeague, "NumTeams", 8, 8, 8},
        {winNumSeasonsCompleted, "YearsPlayed", 3, 3, 3},
        {winCurrentYear, "CurrentYear", 2011, 2011, 2011},
        {winCurrentMonth, "CurrentMonth", 9, 9, 9},
        {winCurrentDay, "CurrentDay", 30, 30, 30},
        {winAssnConfig, "Configuration", 12, 12, 12},
        {winUseEqualPoints, "UseEqualPoints", 500, 500, 500},
        {winVersion, "Version", 374, 374, 374},
        {winPlayerAffinity, "PlayerAffinity", true, true, -1},
        {winAnnouncedChamps, "AnnouncedChamps", true, true, -1},
        {winRevealRatings, "RevealRatings", true, true, -1},
        {winInjuriesCanHappen, "Injuries", true, true, -1},
        {winAllowTrades, "Trades", true, true, -1},
        {winSpringTraining, "SpringTraining", true, true, -1},
        {winSimMinors, "SimMinors", false, true, 0},  // reads True whatever is stored
        {winGameStyle, "GameStyle", 2, 2, 2},
        {winAppendYearToRealPlayerNames, "AppendRealYear", true, true, -1},
        {winRosterSize, "RosterSize", 40, 40, 40},
        {winInflation, "Inflation", true, true, -1},
        {winCreateVersion, "CreateVersion", 374, 374, 374},
        {winRotationSize, "DefaultRotationSize", 4, 4, 4},
        {winExpansionPossible, "ExpansionPossible", true, true, -1},
        {winScheduleFile, "ScheduleFile", "sched162.txt", "sched162.txt", "sched162.txt"},
        {winReplayMode, "ReplayMode", true, true, -1},
        {winMultiPlayer, "MultiPlayer", true, true, -1},
        {winPassword, "Password", "it's", "it's", "it's"},
        {winGUID, "GUID_ID", "ABCDEF01-2345-6789-ABCD-EF0123456789", "ABCDEF01-2345-6789-ABCD-EF0123456789",
         "ABCDEF01-2345-6789-ABCD-EF0123456789"},
        {winFTPAddress, "FTPAddress", "ftp.example.org", "ftp.example.org", "ftp.example.org"},
        {winFTPFolder, "FTPFolder", "/leagues/x", "/leagues/x", "/leagues/x"},
        {winFTPUserName, "FTPUserName", "user", "user", "user"},
        {winFTPPassword, "FTPPassword", "secret", "secret", "secret"},
        {winFTPNonPASV, "NonPASV", true, true, -1},
        {winXML, "XMLFile", "custom.xml", "custom.xml", "custom.xml"},
        {winFinances, "Finances", true, true, -1},
        {winRatingsScale, "RatingsScale", 2, 2.0, 2},
        {winPhotos, "Photos", true, true, -1},
        {winGUID_UPLOAD_TOKEN, "GUID_UPLOAD_TOKEN", "token-1", "token-1", "token-1"},
        {winSandBox, "SandBox", true, true, -1},
        {winURL, "URL", "http://league.example.org", "http://league.example.org", "http://league.example.org"},
        {winCloser, "Closer", true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The cases share one open association, so each write is made on the row as the earlier
        // cases left it, and the reload after a write must cope with every one of these values.
        world().WorldInfoData(c.index, c.value);
        const Variant got = world().WorldInfoData(c.index);
        EXPECT_EQ(got, c.expected);
        // The kind is compared on its own as well: a Yes/No column must come back as a Boolean and
        // not as -1, and RatingsScale, stored as 2, as 2.0.
        EXPECT_EQ(got.type(), c.expected.type());
        // Reads past the record, straight from the table, so a value that was only remembered in
        // memory would fail. The brackets allow column names that are also SQL words.
        EXPECT_EQ(scalar(std::string("SELECT [") + c.column + "] FROM World"), c.stored);
    }
}

TEST_F(WorldInfoTest, IndexesWithoutAColumnRefuseALetAndChangeNothing) {
    ASSERT_TRUE(open());
    // These indexes are either computed, kept for reading only, or answer nothing at all. A let on
    // one of them must raise an error instead of being silently dropped.
    const int noLet[] = {winFired, winStartYear, winNumGamesPlayedNorm162, winNumGamesPerSeason, winRealPlayers,
                         winRealPlayersAvgDiff, winRealYearBAVG, winTradeDeadlineDate, winVetYears, winA, winAA,
                         winAAA};
    for (int index : noLet) {
        SCOPED_TRACE(index);
        EXPECT_THROW(world().WorldInfoData(index, 1), dao::Error);
    }
    // The refused value was 1, which differs from each of the values expected here, so a write
    // that slipped through before the error would be seen.
    EXPECT_EQ(scalar("SELECT HumanPlayerFired FROM World"), 0);
    EXPECT_EQ(scalar("SELECT StartYear FROM World"), 2005);
    EXPECT_EQ(scalar("SELECT RealPlayers FROM World"), 0);
    // These four read as Empty even with a row open, unlike the other refused indexes, which have
    // an answer to give.
    for (int index : {winVetYears, winA, winAA, winAAA}) EXPECT_TRUE(world().WorldInfoData(index).isEmpty());
}

TEST_F(WorldInfoTest, GamesPlayedArePerOneHundredSixtyTwo) {
    ASSERT_TRUE(open());
    // 25 wins and 15 losses make 40 games played, the base of the figures below.
    db().Execute("UPDATE Team SET Wins = 25, Losses = 15 WHERE TeamID = 1");
    // In a season of 81 games, 40 played count as 40 * 162 / 81 = 80. With 100 games it is 40 *
    // 162 / 100 = 64.8, and the fraction is kept.
    world().WorldInfoData(winNumGames, 81);
    const Variant scaled = world().WorldInfoData(winNumGamesPlayedNorm162);
    EXPECT_EQ(scaled.type(), VarType::Double);
    EXPECT_DOUBLE_EQ(scaled.toDouble(), 80.0);

    world().WorldInfoData(winNumGames, 100);
    EXPECT_DOUBLE_EQ(world().WorldInfoData(winNumGamesPlayedNorm162).toDouble(), 64.8);  // unrounded

    world().WorldInfoData(winNumGames, 162);
    const Variant plain = world().WorldInfoData(winNumGamesPlayedNorm162);
    // At exactly 162 games no scaling takes place and the plain count comes back, so the kind
    // changes from Double to Long. Callers cannot rely on one kind for this index.
    EXPECT_EQ(plain.type(), VarType::Long);
    EXPECT_EQ(plain, 40);

    // A game written, or one undone, counts at the next reading.
    db().Execute("UPDATE Team SET Wins = 26 WHERE TeamID = 1");
    EXPECT_EQ(world().WorldInfoData(winNumGamesPlayedNorm162), 41);
    // The count is kept between readings while the Team table is unwritten. Inside the transaction
    // 26 + 20 = 46 must show at once, and the rollback must count as a change too, or the kept 46
    // would outlive the undone write.
    db().BeginTrans();
    db().Execute("UPDATE Team SET Losses = 20 WHERE TeamID = 1");
    EXPECT_EQ(world().WorldInfoData(winNumGamesPlayedNorm162), 46);
    db().Rollback();
    EXPECT_EQ(world().WorldInfoData(winNumGamesPlayedNorm162), 41);
}

TEST_F(WorldInfoTest, TradeDeadlineFollowsTheSeasonLength) {
    ASSERT_TRUE(open());
    struct Case {
        int rows;
        int teamOneGames;
        std::string expected;
    };
    // With 162, 81 or 82 games the deadline is a fixed day, whatever dates the schedule has: 70 %
    // of 162 games would land on February 2 here, not July 31. The row with 1000 games, 100 of
    // them team 1's, shows that the 70 % is taken of the whole schedule, while the season length
    // comes from team 1 alone. Halves round to the even number, so 3.5 goes up and 10.5 goes down.
    const std::vector<Case> cases = {
        {162, 162, "2006-07-31"},
        {81, 81, "2006-05-31"},
        {82, 82, "2006-05-31"},
        {1000, 100, dateOfPosition(2006, 700)},  // 700.0
        {5, 5, dateOfPosition(2006, 4)},         // 3.5 rounds to 4
        {15, 15, dateOfPosition(2006, 10)},      // 10.5 rounds to 10
        {1, 1, dateOfPosition(2006, 0)},         // 0.7 rounds past the only game: that game
        {0, 0, Date{}.toIso()},                  // no games: the zero date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        schedule(c.rows, c.teamOneGames);
        EXPECT_EQ(world().WorldInfoData(winNumGamesPerSeason), c.teamOneGames);
        EXPECT_EQ(world().WorldInfoData(winTradeDeadlineDate), c.expected);
    }
}

TEST_F(WorldInfoTest, GamesPerSeasonIsCountedOncePerOpenedAssociation) {
    ASSERT_TRUE(open());
    EXPECT_EQ(world().WorldInfoData(winNumGamesPerSeason), 12);
    // Team 1 is at home in game 13 and visiting in game 14, and both count. Game 15 has type 4 and
    // does not, so the next open finds 12 + 2 = 14.
    db().Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) VALUES "
                 "(13, 1, 2, 5, 1, 0), (14, 3, 1, 5, 2, 0), (15, 1, 2, 10, 1, 4)");
    EXPECT_EQ(world().WorldInfoData(winNumGamesPerSeason), 12);  // kept in the cache
    ASSERT_TRUE(open());
    EXPECT_EQ(world().WorldInfoData(winNumGamesPerSeason), 14);  // playoff games do not count
}

TEST_F(WorldInfoTest, EveryReadIsEmptyWhileNoRowIsOpen) {
    // The four state queries must agree with one another at each stage, and while closed every
    // index from 0 to 59 must answer Empty instead of raising an error.
    auto check = [this](bool expectOpen) {
        EXPECT_EQ(world().isOpen(), expectOpen);
        EXPECT_EQ(world().isLoaded(), expectOpen);
        EXPECT_EQ(world().WorldEOF(), !expectOpen);
        EXPECT_EQ(world().isWorldMissing(), !expectOpen);
        if (!expectOpen) {
            for (int i = 0; i < kWorldFieldCount; ++i) EXPECT_TRUE(world().WorldInfoData(i).isEmpty()) << i;
        }
    };
    check(false);
    ASSERT_TRUE(open());
    check(true);
    // Closing the tables leaves the association itself open. The later closeAssociation()
    // therefore meets a record that is already closed and must accept that.
    world().closeTables();
    check(false);
    world().openTables();  // does nothing
    check(false);
    corvane::core::closeAssociation();
    check(false);
}

TEST_F(WorldInfoTest, AnEmptyWorldTableLoadsAsMissing) {
    {
        // The file is emptied through a separate connection, which is closed before the
        // association is opened.
        auto raw = dao::openDatabase(file_);
        raw->Execute("DELETE FROM World");
        raw->Close();
    }
    corvane::core::session().gGameStyle = 3;
    // Only a creation opens a file before its World row is written.
    EXPECT_FALSE(open());
    corvane::core::session().buildingNewAssociation = true;
    ASSERT_TRUE(open());
    // Open and loaded are different things here: the recordset exists but has no row.
    EXPECT_TRUE(world().isOpen());
    EXPECT_FALSE(world().isLoaded());
    EXPECT_TRUE(world().WorldEOF());
    EXPECT_TRUE(listener_->states.empty());  // nobody is told of a state
    // Without a row the game style is answered from the session's value, set to 3 above. Other
    // settings have no such substitute.
    EXPECT_EQ(world().WorldInfoData(winGameStyle), 3);
    try {
        // With the recordset open but empty, reading a column raises "no current record". The
        // quiet Empty answer belongs to the closed record only.
        world().WorldInfoData(winWorldName);
        ADD_FAILURE() << "a column of a missing row was read";
    } catch (const dao::Error& e) {
        EXPECT_EQ(e.number(), dao::errnum::kNoCurrentRecord);
    }
}

TEST_F(WorldInfoTest, ALetReloadsLeagueNamesAndLastGameExceptInFastMode) {
    ASSERT_TRUE(open());
    EXPECT_EQ(world().leagueName(1), "Eastern");
    EXPECT_EQ(world().lastGameID(), 12);
    EXPECT_THROW(world().leagueName(3), corvane::Error);

    db().Execute("INSERT INTO League (LeagueID, LeagueName) VALUES (3, 'Northern')");
    // Id 40 leaves a gap after 12, so the last game id cannot be mistaken for the number of games,
    // which is now 13.
    db().Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay) VALUES (40, 1, 2, 6, 1)");
    // In fast mode the let skips the reload, so the new league and the new game stay unknown to
    // the record until a later let reloads.
    corvane::core::simulation().fastSimulationMode = true;
    world().WorldInfoData(winWorldName, "Fast");
    EXPECT_THROW(world().leagueName(3), corvane::Error);
    EXPECT_EQ(world().lastGameID(), 12);

    corvane::core::simulation().fastSimulationMode = false;
    // The open has already announced a state. Clearing the list makes sure that anything found
    // below came from the let.
    listener_->states.clear();
    world().WorldInfoData(winWorldName, "Slow");
    EXPECT_EQ(world().leagueName(3), "Northern");
    EXPECT_EQ(world().lastGameID(), 40);
    EXPECT_TRUE(listener_->states.empty());  // a let's reload tells nobody
}

TEST_F(WorldInfoTest, EveryLetDropsTheKeptCurrentDate) {
    constexpr int kSlotCurrentDate = 9;
    ASSERT_TRUE(open());
    for (int index : {winCurrentMonth, winCurrentDay, winCurrentYear, winWorldName}) {
        SCOPED_TRACE(index);
        // The slot is filled again for each index, since the let before has emptied it. Even the
        // league name, which has no bearing on the date, must drop it.
        corvane::core::session().assocCache->setDate(kSlotCurrentDate, Date{2006, 4, 2});
        world().WorldInfoData(index, index == winWorldName ? Variant("X") : Variant(5));
        EXPECT_FALSE(corvane::core::session().assocCache->isSlotSet(kSlotCurrentDate));
    }
}

TEST_F(WorldInfoTest, UncompletedGamesByType) {
    ASSERT_TRUE(open());
    db().Execute("UPDATE Games SET Completed = True");
    EXPECT_FALSE(world().hasUncompletedGames(-1));
    // The added game has type -1, the same number that asks for every type. It must be found by
    // that question, and must not be taken for a game of type 0.
    db().Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) VALUES "
                 "(20, 1, 2, 3, 1, -1)");
    EXPECT_TRUE(world().hasUncompletedGames(-1));  // type -1 counts for "every type"
    EXPECT_FALSE(world().hasUncompletedGames(0));
}

// An unreadable World row: one repair by compaction, then the ".bad" path,
// however often the repair's own reopen fails again.
class WorldRepairTest : public WorldInfoTest {
protected:
    // Has to run before open(), as it changes the file through a connection of its own. Compaction
    // keeps the Null, so the load fails again after the repair.
    void breakState() {
        auto raw = dao::openDatabase(file_);
        raw->Execute("UPDATE World SET State = NULL");  // a Null read as a number fails
        raw->Close();
    }
    int countPrompts(const std::string& part) const {
        int n = 0;
        // The comparison adds 1 for each message that contains the text, so repeated prompts are
        // counted and not merely detected.
        for (const auto& p : said()) n += p.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(WorldRepairTest, AFileTheRepairCannotFixIsKeptWithACopyAndTheProgramEndsSayingWhy) {
    breakState();
    EXPECT_THROW(open(), ImmediateEnd);
    // Exactly one offer, although the reopen inside the repair fails as well: the nested failure
    // must not start another repair.
    EXPECT_EQ(countPrompts("will now attempt to repair the association file."), 1);
    EXPECT_EQ(countPrompts("was unable to auto-repair this association."), 1);
    EXPECT_TRUE(corvane::core::process().fatalExitFlag);
    // Told even where nobody answers messages, with what went wrong.
    const auto& shown = common_->shown();
    const auto last = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& s) { return s.prompt.find("unable to auto-repair") != std::string::npos; });
    ASSERT_NE(last, shown.end());
    EXPECT_TRUE(last->forced);
    EXPECT_NE(last->prompt.find("Invalid use of Null"), std::string::npos) << last->prompt;
    // The user's file is never deleted.
    ASSERT_TRUE(fs::exists(file_));
    // Both the file and its copy must still open and hold their 12 games; a file that merely
    // exists would not be enough.
    EXPECT_EQ(scalarOnFile(file_, "SELECT COUNT(*) FROM Games"), 12);
    ASSERT_TRUE(fs::exists(file_ + ".bad"));
    EXPECT_EQ(scalarOnFile(file_ + ".bad", "SELECT COUNT(*) FROM Games"), 12);
    // The working files of the compaction must be gone too, even though the program ends by an
    // exception.
    for (const char* leftover : {"_tempBackup", "_compact"}) EXPECT_FALSE(fs::exists(file_ + leftover)) << leftover;
}

TEST_F(WorldRepairTest, FastModeKeepsTheUsersFile) {
    breakState();
    // Fast mode must not change the outcome: one repair attempt, then the end of the program with
    // file and copy kept.
    corvane::core::simulation().fastSimulationMode = true;
    EXPECT_THROW(open(), ImmediateEnd);
    EXPECT_EQ(countPrompts("will now attempt to repair the association file."), 1);
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_TRUE(fs::exists(file_ + ".bad"));
    EXPECT_EQ(scalarOnFile(file_, "SELECT COUNT(*) FROM Games"), 12);
}

TEST_F(WorldRepairTest, AFailureTheRepairCuresLeavesTheAssociationOpen) {
    int failures = 1;
    // The hook throws on its first call only. The first load fails, the repair reopens the file,
    // and the second load goes through.
    corvane::core::lifecycleHooks().refreshHumanTeamGlobals = [&failures](bool) {
        if (failures-- > 0) throw corvane::Error(3000, "transient");
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(countPrompts("will now attempt to repair the association file."), 1);
    EXPECT_EQ(countPrompts("unable to auto-repair"), 0);
    EXPECT_TRUE(world().isLoaded());
    EXPECT_FALSE(corvane::core::process().fatalExitFlag);
    EXPECT_FALSE(fs::exists(file_ + ".bad"));
    EXPECT_FALSE(listener_->states.empty());
    // State 8 is the regular season, announced by the load that succeeded after the repair.
    EXPECT_EQ(listener_->states.back(), 8);
}

}  // namespace
