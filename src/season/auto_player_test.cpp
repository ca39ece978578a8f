// The auto-player on a small schedule of the fixture's two clubs, with every
// post-game writer: games in date order, day changes, stops and restarts,
// the play-by-play options, the books of every game and the post-season.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/date.h"
#include "core/fatal.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/lifecycle_hooks.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/random2.h"
#include "core/unattended_session.h"
#include "season/tests/auto_play_test_support.h"
#include "stats/stats_accumulator.h"

namespace corvane::sim {
namespace {

using testing::GameBooks;
using testing::RecordingSink;
using Calls = std::vector<std::string>;

constexpr std::int32_t kSeed = 20050701;

class AutoPlayerTest : public testing::ScheduleTest {
protected:
    std::int32_t openGames() { return count("SELECT COUNT(*) FROM Games WHERE Completed = False"); }
    // The post-season after the fixture's regular-season game: games 7 and
    // 8 (the second completes it) and game 9, never reached.
    void schedulePlayoffs() {
        exec("DELETE FROM Games WHERE GamesID <> ?", {kGameID});
        // The history companion the season's plays are archived into.
        core::session().currentAssociationFile = assocPath_.string();
        struct PlayoffGame {
            std::int32_t id, month, day, type, home, visitor;
        };
        const PlayoffGame playoffs[] = {{7, 10, 1, 3, kHomeTeam, kVisTeam},
                                        {8, 10, 2, 3, kHomeTeam, kVisTeam},
                                        {9, 10, 4, 5, kVisTeam, kHomeTeam}};
        for (const PlayoffGame& p : playoffs) {
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {p.id, p.home, p.visitor, p.month, p.day, p.type});
        }
        gameWriterServices().renderBoxScoreHTML = [](std::int32_t id) {
            return "<TABLE>box of game " + std::to_string(id) + "</TABLE>";
        };
        core::lifecycleHooks().isPostseasonComplete = [this] {
            return count("SELECT COUNT(*) FROM Games WHERE GamesID = 8 AND Completed");
        };
    }
    void TearDown() override {
        core::lifecycleHooks().isPostseasonComplete = nullptr;
        testing::ScheduleTest::TearDown();
    }
};

TEST_F(AutoPlayerTest, ARunPlaysEveryOpenGameInDateOrderWithOneDayChangePerNewDate) {
    core::settings().userOptions.save_all_logs = kSaveAll;
    std::int32_t dialogs = 0;
    autoPlayServices().showAutoPlayOptions = [&] {
        EXPECT_TRUE(core::simulation().autoPlayRunning);
        ++dialogs;
        return true;
    };
    GameBooks books;
    auto sink = std::make_shared<RecordingSink>();
    autoPlay(sink, auto_PlayRestOfSeason);

    EXPECT_EQ(sink->gamesPlayed, dateOrder());
    // The double header gets no day change between its games; the gap and
    // the month end one each, with the later date; the last date none.
    const Calls expected{"start",         "MultiDayStart", "DayStart 6/12", "game 1",   "DayStart 6/12",
                         "game 2",          "day 6/13",      "DayStart 6/13", "game 3",   "day 6/15",
                         "DayStart 6/15",   "game 4",        "day 6/30",      "DayStart 6/30", "game 5",
                         "day 7/1",         "DayStart 7/1",  "game 6",        "SequenceComplete", "season"};
    EXPECT_EQ(sink->calls, expected);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(openGames(), 0);
    EXPECT_FALSE(core::simulation().autoPlayRunning);
    EXPECT_EQ(core::worldInfo().getLong(core::winCurrentMonth), 7);
    EXPECT_EQ(core::worldInfo().getLong(core::winCurrentDay), 1);
    ASSERT_EQ(books.newGames().size(), schedule().size());
    books.expectBalanced(true);
}

TEST_F(AutoPlayerTest, TheOffDayRestRunsFromTheDateOfTheGameJustPlayed) {
    // The post-season leaves the association's date where the regular
    // season ended, here a month before the games.
    auto& world = core::worldInfo();
    world.WorldInfoData(core::winCurrentMonth, 5);
    std::vector<std::string> rests;
    autoPlayServices().applyOffDayRest = [&](const core::Date& last, const core::Date& next) {
        rests.push_back(RecordingSink::date(last.month, last.day) + "-" + RecordingSink::date(next.month, next.day));
    };
    auto sink = std::make_shared<RecordingSink>();
    sink->onDayComplete = [&](std::int32_t, std::int32_t, bool&) { world.WorldInfoData(core::winCurrentMonth, 5); };
    autoPlay(sink, auto_PlayRestOfSeason);
    EXPECT_EQ(rests, (std::vector<std::string>{"6/12-6/13", "6/13-6/15", "6/15-6/30", "6/30-7/1"}));
}

TEST_F(AutoPlayerTest, AStoppedRunStartedAgainPlaysEveryGameExactlyOnce) {
    GameBooks books;
    auto first = std::make_shared<RecordingSink>();
    first->onDayComplete = [](std::int32_t month, std::int32_t day, bool& stop) { stop = month == 6 && day == 15; };
    autoPlay(first, auto_PlayRestOfSeason);
    EXPECT_EQ(first->gamesPlayed, (std::vector<std::int32_t>{1, 4, 3}));
    ASSERT_GE(first->calls.size(), 2U);
    EXPECT_EQ(first->calls[first->calls.size() - 2], "day 6/15");
    EXPECT_EQ(first->calls.back(), "SequenceComplete");
    EXPECT_EQ(openGames(), 3);

    auto second = std::make_shared<RecordingSink>();
    autoPlay(second, auto_PlayRestOfSeason);
    EXPECT_EQ(second->gamesPlayed, (std::vector<std::int32_t>{6, 5, 2}));
    EXPECT_EQ(second->calls.front(), "start");
    EXPECT_EQ(second->calls.back(), "season");
    EXPECT_EQ(openGames(), 0);
    // Each game has one box score and its totals once.
    books.expectBalanced(false);
}

// A stop the day's work asked for (an injury to mend, an offer to answer)
// leaves the user on his club's page, unless the unattended session ended
// or the club's roster is being mended already.
TEST_F(AutoPlayerTest, AStopAskedForDuringARunShowsTheUsersTeamPage) {
    struct Case {
        const char* name;
        bool sessionDone, rosterFix, teamPage;
    };
    const Case cases[] = {{"a stop", false, false, true},
                          {"the unattended session's end", true, false, false},
                          {"a roster being mended", false, true, false}};
    auto& pages = core::mainWindowHooks();
    const auto kept = pages.showPage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shownPage = 0;
        corvane::Variant shownArgument;
        pages.showPage = [&](int pageIndex, const corvane::Variant& argument) {
            shownPage = pageIndex;
            shownArgument = argument;
        };
        core::session().humanTeamID = kHomeTeam;
        auto sink = std::make_shared<RecordingSink>();
        sink->onDayComplete = [&](std::int32_t, std::int32_t, bool& stop) {
            core::simulation().stopAutoPlay = true;
            core::unattendedSession().stayOnPageAfterAutoPlay = c.sessionDone;
            core::session().rosterFixPending = c.rosterFix;
            stop = true;
        };
        autoPlay(sink, auto_PlayRestOfSeason);
        EXPECT_EQ(shownPage, c.teamPage ? core::kPageTeam : 0);
        if (c.teamPage) EXPECT_EQ(shownArgument.toLong(), kHomeTeam);
        EXPECT_FALSE(core::unattendedSession().stayOnPageAfterAutoPlay);
        core::simulation().stopAutoPlay = core::session().rosterFixPending = false;
        core::session().humanTeamID = 0;
    }
    pages.showPage = kept;
}

TEST_F(AutoPlayerTest, TheMessagesQueuedDuringAGameRunBeforeItsResultIsReported) {
    auto sink = std::make_shared<RecordingSink>();
    // A message that queues itself again runs once per pass of the loop.
    bool again = true;
    std::function<void()> mark = [&] {
        sink->calls.push_back("pass");
        if (again) core::appLoop().post(mark);
    };
    core::appLoop().post(mark);
    autoPlay(sink, auto_PlayRestOfSeason);
    std::int32_t games = 0;
    bool passed = false;
    for (const std::string& call : sink->calls) {
        if (call == "pass") passed = true;
        if (call.rfind("game ", 0) != 0) continue;
        ++games;
        EXPECT_TRUE(passed) << call;
        passed = false;
    }
    EXPECT_EQ(games, static_cast<std::int32_t>(schedule().size()));
    again = false;
    core::appLoop().doEvents();  // the last one queued
}

TEST_F(AutoPlayerTest, AClickDuringAGameRunsOnceTheGameIsCommitted) {
    // A page's message that writes, posted while each game is being played.
    struct Click {
        std::int32_t postedIn;
        bool inTransaction;
        bool gameCompleted;
    };
    std::vector<Click> clicks;
    std::int32_t playing = 0;
    autoPlayServices().extensionsGameStart = [&](std::int32_t gameID) {
        playing = gameID;
        core::appLoop().post([&, gameID] {
            auto& db = *core::session().assocDb;
            clicks.push_back({gameID, db.transactionDepth() > 0,
                              count("SELECT COUNT(*) FROM Games WHERE GamesID = ? AND Completed = True", {gameID}) == 1});
            // Before the next game starts.
            EXPECT_EQ(playing, gameID);
            exec("INSERT INTO Clicks (GameID) VALUES (?)", {gameID});
        });
    };
    exec("CREATE TABLE Clicks (GameID LONG)");
    GameBooks books;
    auto sink = std::make_shared<RecordingSink>();
    autoPlay(sink, auto_PlayRestOfSeason);
    ASSERT_EQ(clicks.size(), schedule().size());
    for (std::size_t n = 0; n < clicks.size(); ++n) {
        SCOPED_TRACE("game " + std::to_string(clicks[n].postedIn));
        EXPECT_EQ(clicks[n].postedIn, dateOrder()[n]);
        EXPECT_FALSE(clicks[n].inTransaction);
        EXPECT_TRUE(clicks[n].gameCompleted);
    }
    // Every click's write stands on its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clicks"), static_cast<std::int32_t>(clicks.size()));
    books.expectBalanced(false);
}

TEST_F(AutoPlayerTest, ARunThroughADateOrCancelledAtTheOptions) {
    struct Case {
        const char* name;
        std::int32_t month, day;
        bool confirm;
        std::vector<std::int32_t> played;
        Calls calls;
        std::int32_t dialogs;
    };
    // Games stay played from one case to the next.
    const Case cases[] = {
        {"cancelled at the options", 6, 30, false, {}, {"start", "SequenceComplete"}, 1},
        {"target before the first game", 6, 11, true, {}, {"start", "SequenceComplete"}, 0},
        // The target's day change is made; no options for a single day.
        {"target on the first date", 6, 12, true, {1, 4},
         {"start", "DayStart 6/12", "game 1", "DayStart 6/12", "game 2", "day 6/13", "SequenceComplete"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t dialogs = 0;
        autoPlayServices().showAutoPlayOptions = [&] { return ++dialogs, c.confirm; };
        // The page that started the run is busy; a cancelled dialog frees it.
        core::uiState().uiBusy = true;
        auto sink = std::make_shared<RecordingSink>();
        autoPlay(sink, auto_PlayThroughDate, c.month, c.day);
        EXPECT_EQ(sink->gamesPlayed, c.played);
        EXPECT_EQ(sink->calls, c.calls);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(core::uiState().uiBusy, c.confirm);
        core::uiState().uiBusy = false;
        EXPECT_FALSE(core::simulation().autoPlayRunning);
    }
    EXPECT_EQ(openGames(), 4);
}

TEST_F(AutoPlayerTest, OneGameStoresItsPlayByPlayByTheLogOption) {
    struct Case {
        std::int32_t game, option, userTeam;
        bool stored;
    };
    // Unattended play and observers have no team: never a user's game.
    const Case cases[] = {{4, kSaveNone, kHomeTeam, false}, {3, kSaveUser, 0, false},
                          {6, kSaveUser, kVisTeam, true},   {5, kSaveAll, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        core::settings().userOptions.save_all_logs = c.option;
        core::session().humanTeamID = c.userTeam;
        exec("UPDATE Team SET HumanOwned = CASE WHEN TeamID = ? THEN -1 ELSE 0 END", {c.userTeam});
        GameBooks books;
        auto sink = std::make_shared<RecordingSink>();
        autoPlay(sink, auto_PlayOneGame, 0, 0, c.game);
        // No day change, no event, no callback but the finished game.
        EXPECT_TRUE(sink->calls.empty());
        EXPECT_EQ(sink->gamesPlayed, std::vector<std::int32_t>{c.game});
        EXPECT_EQ(count("SELECT COUNT(*) FROM PlayByPlay WHERE GamesID = ?", {c.game}), c.stored ? 1 : 0);
        books.expectBalanced(c.stored);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayByPlay"), 2);
}

// Every writer, but the box score fails once: after the game's lines.
class FailingBoxScore : public CGameResultWriters {
public:
    bool failed = false;
    std::int32_t makeBoxScore(CGameSimulator& game) override {
        if (!failed) {
            failed = true;
            throw corvane::Error(dao::errnum::kGeneric, "Disk full.");
        }
        return CGameResultWriters::makeBoxScore(game);
    }
};

TEST_F(AutoPlayerTest, AnErrorInAGameIsFatalAndTheGameIsPlayedAgainWhole) {
    core::settings().userOptions.save_all_logs = kSaveAll;
    GameBooks books;
    auto writers = std::make_shared<FailingBoxScore>();
    engineServices().resultWriters = writers;
    EXPECT_THROW(autoPlay(std::make_shared<RecordingSink>(), auto_PlayOneGame, 0, 0, kGameID), core::FatalExit);
    ASSERT_TRUE(writers->failed);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text,
              "Assertion Failed: CAutoPlayer::simOneGame error in CAutoPlayer::SimOneGame - Disk full.");
    // The fatal path closed the association; the program starts again.
    ASSERT_FALSE(core::session().assocDb);
    core::process().fatalExitFlag = core::process().badCopySaved = false;
    core::session().assocDb = dao::openDatabase(assocPath_.string());
    core::openPersistentRecordsets();
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    EXPECT_TRUE(books.newGames().empty());
    books.expectUnplayedGamesUntouched();
    books.expectBalanced(true);

    autoPlay(std::make_shared<RecordingSink>(), auto_PlayOneGame, 0, 0, kGameID);
    EXPECT_EQ(books.newGames(), std::vector<std::int32_t>{kGameID});
    books.expectBalanced(true);
}

// A stop asked for once a game is under way (the program's quit flag, or
// SIGTERM that no pass of the loop has seen yet) ends it between plays:
// nothing of it is written, it stays open to be played again whole, and
// the run plays no other game.
TEST_F(AutoPlayerTest, AStopDuringAGameEndsItBetweenPlaysAndWritesNothingOfIt) {
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    core::appLoop().installSignalHandlers();
    const Case cases[] = {
        {"quit flag", [] { core::process().quitting = true; }},
        {"SIGTERM", [] { ::raise(SIGTERM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::int32_t action : {auto_PlayRestOfSeason, auto_PlayOneGame}) {
            const std::int32_t outcomes = count("SELECT COUNT(*) FROM Outcomes2");
            GameBooks books;
            autoPlayServices().extensionsGameStart = [&](std::int32_t) { c.ask(); };
            auto sink = std::make_shared<RecordingSink>();
            autoPlay(sink, action, 12, 31, kGameID);
            EXPECT_TRUE(sink->gamesPlayed.empty());
            EXPECT_EQ(openGames(), static_cast<std::int32_t>(schedule().size()));
            EXPECT_EQ(db().transactionDepth(), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), outcomes);
            EXPECT_TRUE(books.newGames().empty());
            books.expectUnplayedGamesUntouched();
            EXPECT_TRUE(core::process().quitting) << "the program goes on to close";
            core::process().quitting = false;
        }
    }
}

// The books of single games, with the designated hitter and without.
TEST_F(AutoPlayerTest, EverySimulatedGameBalancesItsBooks) {
    core::settings().userOptions.save_all_logs = kSaveAll;
    std::int32_t played = 0;
    for (const std::int32_t id : dateOrder()) {
        SCOPED_TRACE(id);
        if (played == 3) {
            moveToLeagueWithoutDH(kHomeTeam);
            moveToLeagueWithoutDH(kVisTeam);
        }
        core::randomSource().seed(kSeed + id);
        GameBooks books;
        autoPlay(std::make_shared<RecordingSink>(), auto_PlayOneGame, 0, 0, id);
        ASSERT_EQ(books.newGames(), std::vector<std::int32_t>{id});
        books.expectBalanced(true);
        ++played;
    }
}

// The post-season after the fixture's regular-season game: the season's
// plays are archived before the first play-off game, every play-off game
// leaves its history row and no regular-season credit, and the game that
// completes the post-season ends the run.
TEST_F(AutoPlayerTest, PostSeasonGamesLeaveTheirHistoryAndEndTheRunWhenComplete) {
    schedulePlayoffs();
    std::vector<std::int32_t> outcomesOfGame1AtFirstPlayoff;
    GameBooks books;
    auto sink = std::make_shared<RecordingSink>();
    sink->onDayComplete = [&](std::int32_t month, std::int32_t, bool&) {
        if (month == 10) {
            outcomesOfGame1AtFirstPlayoff.push_back(
                count("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {kGameID}));
        }
    };
    autoPlay(sink, auto_PlayRestOfSeason);

    EXPECT_EQ(sink->gamesPlayed, (std::vector<std::int32_t>{1, 7, 8}));
    EXPECT_EQ(sink->calls.back(), "SequenceComplete") << "no regular-season end with a game left";
    // Game 1's plays were still there at the day change before the first
    // play-off game, and gone after it.
    EXPECT_EQ(outcomesOfGame1AtFirstPlayoff.size(), 2U);
    EXPECT_GT(outcomesOfGame1AtFirstPlayoff.front(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {kGameID}), 0);
    {
        auto history = dao::openDatabase(core::currentHistoryFilePath());
        auto plays = history->OpenRecordset("SELECT COUNT(*) FROM Outcomes_History WHERE GamesID = ?",
                                            dao::dbOpenSnapshot, 0, {kGameID});
        EXPECT_EQ(plays->getValue(0).toLong(), outcomesOfGame1AtFirstPlayoff.front());
        plays->Close();
        history->Close();
    }
    EXPECT_GT(count("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = 8"), 0);

    // One history row per play-off game, in the order played.
    auto rs = db().OpenRecordset(
        "SELECT h.PlayoffRound, h.GameSequence, h.HomeTeamID, h.VisTeamID, h.HomeScore, h.VisScore, h.BoxHTML, "
        "g.GameType, g.HomeTeamID, g.VisTeamID, g.HomeScore, g.VisScore, g.GamesID FROM PlayoffGameHistory h, "
        "Games g WHERE g.GamesID IN (7, 8) AND h.BoxHTML = '<TABLE>box of game ' || g.GamesID || '</TABLE>' "
        "ORDER BY h.ID",
        dao::dbOpenSnapshot);
    std::vector<std::int32_t> historyGames;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        historyGames.push_back(rs->getValue(12).toLong());
        EXPECT_EQ(rs->getValue(0).toLong(), rs->getValue(7).toLong());
        EXPECT_EQ(rs->getValue(1).toLong(), kYear);
        for (int c = 2; c <= 5; ++c) EXPECT_EQ(rs->getValue(c).toLong(), rs->getValue(c + 6).toLong()) << c;
        EXPECT_EQ(rs->getValue(6).toText(), "<TABLE>box of game " + std::to_string(historyGames.back()) + "</TABLE>");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PlayoffGameHistory"), 2);
    EXPECT_EQ(historyGames, (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PitcherGameEvents WHERE GameID IN (7, 8)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GamesID = 9 AND Completed"), 0);

    // Only game 1 counts for the season, the teams' records and careers; the
    // play-off games' lines are each player's post-season line of the year.
    books.expectBalanced(false);
    auto post = db().OpenRecordset(
        "SELECT d.PlayerID, SUM(d.ab), SUM(d.Hits), (SELECT SUM(B_AB) FROM PostSeasonTotals t WHERE t.PlayerID = "
        "d.PlayerID AND t.YearNumber = ?), (SELECT SUM(B_Hits) FROM PostSeasonTotals t WHERE t.PlayerID = "
        "d.PlayerID AND t.YearNumber = ?) FROM BoxHittingDetail d WHERE d.BoxID IN (SELECT BoxID FROM BoxMaster "
        "WHERE GameID IN (7, 8)) GROUP BY d.PlayerID",
        dao::dbOpenSnapshot, 0, {kYear, kYear});
    std::int32_t batters = 0;
    for (; !post->IsEOF(); post->MoveNext(), ++batters) {
        SCOPED_TRACE(post->getValue(0).toLong());
        EXPECT_EQ(post->getValue(3).toLongOrZero(), post->getValue(1).toLong());
        EXPECT_EQ(post->getValue(4).toLongOrZero(), post->getValue(2).toLong());
    }
    EXPECT_GE(batters, 18);
}

// A history file the archive before the play-offs cannot write: the user
// is told, naming the file, once the game's write has ended; the season's
// plays stay in the association through the play-offs, the season's end
// cannot take them either, and they go to the history file once it can be
// written, without the post-season's.
enum class BadHistory { NotADatabase, AFolder, AnotherDatabase };

std::string readAll(const std::filesystem::path& file) {
    if (std::filesystem::is_directory(file)) return "a folder";
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AutoPlayerHistoryTest : public AutoPlayerTest, public ::testing::WithParamInterface<BadHistory> {};

TEST_P(AutoPlayerHistoryTest, AnArchiveThatFailsIsShownAndThePlaysStayUntilItSucceeds) {
    schedulePlayoffs();
    const std::filesystem::path history = core::currentHistoryFilePath();
    switch (GetParam()) {
        case BadHistory::NotADatabase:
            std::ofstream(history) << "GamesID,HomeTeamID,VisTeamID\n1,4,5\n";
            break;
        case BadHistory::AFolder:
            std::filesystem::create_directory(history);
            break;
        case BadHistory::AnotherDatabase: {
            auto other = dao::createDatabase(history.string());
            other->Execute("CREATE TABLE Games_History (GamesID LONG, YearNumber LONG)");
            other->Close();
            break;
        }
    }
    const std::string before = readAll(history);
    struct Shown {
        std::string text;
        bool insideWrite;
    };
    std::vector<Shown> shown;
    // What the user must read even during unattended play.
    struct Kept {
        corvane::core::NoticeShower previous;
        ~Kept() { corvane::core::setNoticeShower(std::move(previous)); }
    } kept{corvane::core::setNoticeShower([&](const corvane::core::Notice& n) {
        if (n.force) shown.push_back({n.text, core::associationWriteOpen()});
    })};
    auto sink = std::make_shared<RecordingSink>();
    autoPlay(sink, auto_PlayRestOfSeason);
    EXPECT_EQ(sink->gamesPlayed, (std::vector<std::int32_t>{1, 7, 8}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("could not be archived in the history file " + history.string()), std::string::npos)
        << shown[0].text;
    EXPECT_FALSE(shown[0].insideWrite);
    const std::int32_t plays = count("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {kGameID});
    EXPECT_GT(plays, 0);
    EXPECT_EQ(readAll(history), before) << "nothing half written";
    // The season's end cannot archive them either, and keeps them.
    EXPECT_THROW(corvane::stats::CStatsAccumulator().buildPlayerAccum(1), corvane::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {kGameID}), plays);
    // Once it can be written, they are archived.
    std::filesystem::remove_all(history);
    corvane::stats::CStatsAccumulator().buildPlayerAccum(1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Outcomes2"), 0);
    auto archived = dao::openDatabase(history.string());
    auto rs = archived->OpenRecordset("SELECT GamesID, COUNT(*) FROM Outcomes_History GROUP BY GamesID",
                                      dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->getValue(0).toLong(), kGameID);
    EXPECT_EQ(rs->getValue(1).toLong(), plays);
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF()) << "no play of the post-season";
    rs->Close();
    archived->Close();
}

INSTANTIATE_TEST_SUITE_P(Files, AutoPlayerHistoryTest,
                         ::testing::Values(BadHistory::NotADatabase, BadHistory::AFolder,
                                           BadHistory::AnotherDatabase));

}  // namespace
}  // namespace corvane::sim
