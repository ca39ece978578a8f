// A program killed between a day's last game and that day's end: the next
// command makes the day's end up before it plays on, and every day of the
// schedule has had its off-day rest and its end exactly once, its date moved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/association_close.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/day_end_pending.h"
#include "core/questions.h"
#include "core/tests/kill_test_support.h"
#include "season/day_complete.h"
#include "season/rest_day.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::sim {
namespace {

using testing::RecordingSink;

// Each day's end writes its date into DayEndLog in its own transaction.
class LoggedDayEnd : public season::CDailyCycleOnly {
public:
    void processPendingRetirements() override {
        auto& world = core::worldInfo();
        core::assocExecute("INSERT INTO DayEndLog (Month, Day) VALUES (?, ?)",
                           {world.getLong(corvane::core::winCurrentMonth), world.getLong(corvane::core::winCurrentDay)});
    }
};

// The day's end as the schedule page has it: the pass, then the date move
// struck off with the move.
class DayEndSink : public RecordingSink {
public:
    void DayComplete(bool, std::int32_t month, std::int32_t day, bool&) override {
        bool news = false;
        LoggedDayEnd steps;
        season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, core::defaultAnswers(),
                                                       steps);
        core::moveDateAfterDayEnd(month, day);
    }
};

// The kill: after the n-th day's last game (its day in kEndedDates), or
// after its end pass; and the next command: one game, else a run through the
// killed day.
struct KillCase {
    const char* name;
    const char* point;
    std::size_t day;
    bool singleGame;
    bool endWritten = false;  // killed after the day's end pass, before its date move
};

// Named by its name in the test's name.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

// Every game date but the last, in order.
const std::vector<std::string> kEndedDates{"6/12", "6/13", "6/14", "6/16", "6/17", "6/18", "6/20"};

class DayEndKillBase : public testing::ScheduleTest {
protected:
    // Eight days of games from 6/12, a rest day after every third, and a
    // double header on 6/13 (games 2 and 9).
    static constexpr std::int32_t kGames = 8;
    static constexpr const char* kHandOver = "CORVANE_DAY_END_KILL";

    void SetUp() override {
        ScheduleTest::SetUp();
        if (HasFatalFailure()) return;
        core::createAssocCache();
        // The rest, logged in its transaction.
        autoPlayServices().applyOffDayRest = [](const corvane::core::Date& last, const corvane::core::Date& next) {
            season::applyOffDayRest(last, next);
            core::assocExecute("INSERT INTO RestLog (Month, Day) VALUES (?, ?)", {last.month, last.day});
        };
    }

    void makeSchedule() {
        replaceSchedule(kGames, 3);
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
             "VALUES (9, ?, ?, 6, 13, 0)",
             {kHomeTeam, kVisTeam});
        exec("CREATE TABLE DayEndLog (Month LONG, Day LONG)");
        exec("CREATE TABLE RestLog (Month LONG, Day LONG)");
    }

    void reopenFile(const std::string& path) {
        core::closeAssociation();
        assocPath_ = path;
        auto& g = core::session();
        g.assocDb = dao::openDatabase(assocPath_.string());
        core::openPersistentRecordsets();
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        core::createAssocCache();
    }

    void play(std::int32_t action, std::int32_t month = 12, std::int32_t day = 31, std::int32_t gameID = 0) {
        CAutoPlayer player;
        player.init(std::make_shared<DayEndSink>(), 0);
        player.autoPlay(nullptr, action, month, day, gameID);
    }

    // How often each date ("m/d") is in the log.
    std::map<std::string, int> logged(const char* table) {
        std::map<std::string, int> n;
        auto rs = db().OpenRecordset(std::string("SELECT Month, Day FROM ") + table, dao::dbOpenSnapshot, 0);
        for (; !rs->IsEOF(); rs->MoveNext())
            ++n[std::to_string(rs->getValue(0).toLong()) + "/" + std::to_string(rs->getValue(1).toLong())];
        rs->Close();
        return n;
    }
    // The first n dates of kEndedDates, once each.
    static std::map<std::string, int> endedOnce(std::size_t n) {
        std::map<std::string, int> once;
        for (std::size_t i = 0; i < n; ++i) once[kEndedDates[i]] = 1;
        return once;
    }
    std::string worldDate() {
        auto& world = core::worldInfo();
        return std::to_string(world.getLong(corvane::core::winCurrentMonth)) + "/" +
               std::to_string(world.getLong(corvane::core::winCurrentDay));
    }
};

class DayEndKillTest : public DayEndKillBase, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DayEndKillTest, AKilledDaysEndIsMadeUpOnceBeforeTheNextGame) {
    const KillCase& c = GetParam();
    makeSchedule();
    const std::string path = assocPath_.string();
    core::closeAssociation();
    ASSERT_EQ(corvane::test::runKilledTest("DayEndKillChild.DISABLED_PlayTheRestOfTheSeason",
                                           {{"CORVANE_KILL_AT", c.point}, {kHandOver, path}}),
              "");
    reopenFile(path);
    // The day's games are written, its end (or its date move) is not.
    const std::size_t ended = c.day + (c.endWritten ? 1 : 0);
    EXPECT_TRUE(core::pendingDayEnd().has_value());
    EXPECT_EQ(worldDate(), kEndedDates[c.day]);
    EXPECT_EQ(logged("DayEndLog"), endedOnce(ended));
    EXPECT_EQ(logged("RestLog"), endedOnce(ended));
    const std::int32_t open = count("SELECT COUNT(*) FROM Games WHERE Completed = False");

    if (c.singleGame) {
        const std::int32_t next = count("SELECT MIN(GamesID) FROM Games WHERE Completed = False");
        play(auto_PlayOneGame, 0, 0, next);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), open - 1);
    } else {
        auto& world = core::worldInfo();
        play(auto_PlayThroughDate, world.getLong(corvane::core::winCurrentMonth),
             world.getLong(corvane::core::winCurrentDay));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), open);
        EXPECT_FALSE(core::pendingDayEnd().has_value());
    }
    // The killed day's end, once (not again when it was written), and its
    // date moved on to the next game's.
    EXPECT_EQ(logged("DayEndLog"), endedOnce(c.day + 1));
    EXPECT_EQ(logged("RestLog"), endedOnce(c.day + 1));
    EXPECT_EQ(worldDate(), kEndedDates[c.day + 1]);

    // The rest of the season: every day's end once, none again.
    play(auto_PlayRestOfSeason);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), 0);
    EXPECT_EQ(logged("DayEndLog"), endedOnce(kEndedDates.size()));
    EXPECT_EQ(logged("RestLog"), endedOnce(kEndedDates.size()));
    EXPECT_FALSE(core::pendingDayEnd().has_value());
}

INSTANTIATE_TEST_SUITE_P(Kills, DayEndKillTest,
                         ::testing::Values(KillCase{"FirstDay", "day games end#1", 0, false},
                                           // after the double header's second game
                                           KillCase{"DoubleHeader", "day games end#2", 1, false},
                                           // after an off day; then a single game
                                           KillCase{"OffDayThenOneGame", "day games end#4", 3, true},
                                           // the day's end written, its date not moved
                                           KillCase{"BeforeTheDateMove", "day end written#3", 2, false, true}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

// A day's end noted pending that no longer stands is dropped, not run: a
// game after its day played since, or a day of another season.
TEST_F(DayEndKillBase, ADayEndThatNoLongerStandsIsNotRun) {
    const std::int32_t year = core::worldInfo().getLong(corvane::core::winCurrentYear);
    const corvane::core::Date stale[] = {{year, 6, 12}, {year - 1, 6, 13}};
    for (const corvane::core::Date& played : stale) {
        SCOPED_TRACE(played.toIso());
        makeSchedule();
        play(auto_PlayThroughDate, 6, 13);
        ASSERT_EQ(logged("DayEndLog"), endedOnce(2));
        {
            dao::Transaction note(core::session().assocDb);
            ASSERT_TRUE(core::noteDayEndIfDayComplete(played, false));
            note.commit();
        }
        play(auto_PlayRestOfSeason);
        EXPECT_EQ(logged("DayEndLog"), endedOnce(kEndedDates.size()));
        EXPECT_EQ(logged("RestLog"), endedOnce(kEndedDates.size()));
        EXPECT_FALSE(core::pendingDayEnd().has_value());
        // The next case on a schedule of its own, from the same date.
        exec("DROP TABLE DayEndLog");
        exec("DROP TABLE RestLog");
        exec("DELETE FROM Games WHERE GamesID <> ?", {kGameID});
        exec("UPDATE Games SET Completed = False WHERE GamesID = ?", {kGameID});
        core::moveDateAfterDayEnd(6, 12);
    }
}

class DayEndKillChild : public DayEndKillBase {};

// The program the test above kills: the rest of the season on the file it names.
TEST_F(DayEndKillChild, DISABLED_PlayTheRestOfTheSeason) {
    const char* path = std::getenv(kHandOver);
    ASSERT_NE(path, nullptr);
    reopenFile(path);
    play(auto_PlayRestOfSeason);
}

}  // namespace
}  // namespace corvane::sim
