// Thirty end-of-day passes of a small association opened as the program
// opens one: four clubs, each with a major-league core and full minor-league
// squads at the three levels, the shipped engine settings. Between the
// passes the days' games are marked played and the World's date moves on,
// as the auto-player and its day-complete handler do.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/headless_answers.h"
#include "core/date.h"
#include "core/engine_settings.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/random2.h"
#include "core/startup.h"
#include "platform/base/rounding.h"
#include "platform/dao/tests/digest_test_support.h"
#include "season/daily_services.h"
#include "season/day_complete.h"
#include "season/league_calendar.h"
#include "season/rest_day.h"
#include "season/schedule.h"
#include "season/simulate_minors.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "stats/stats_accumulator.h"

namespace corvane::test {
namespace {

using corvane::core::Date;

constexpr std::int32_t kYear = 2006;
constexpr std::int32_t kTeams = 4;
// Team 1 has played this many games before the first pass.
constexpr std::int32_t kGamesBefore = 27;
// The major leaguers the test follows.
constexpr std::int32_t kStarter = 1001, kReliever = 1002, kCloser = 1003, kStarterInTheBullpen = 1004;
constexpr std::int32_t kFreeAgentPitcher = 1005;
constexpr std::int32_t kCatcher = 1011;       // team 1
constexpr std::int32_t kShortstop = 1041;     // team 4
constexpr std::int32_t kOnTheList = 1031;     // team 3, a computer team
constexpr std::int32_t kFreeOnTheList = 1051;  // no team
constexpr std::int32_t kHurtFarmHand = 12101;  // team 2, AAA, injured but not on the list
constexpr Date kPlacedOnList{kYear, 4, 30};
constexpr std::int32_t kStint = 15;

// A minor leaguer's id: team, level index (1 AAA, 2 AA, 3 A), number 1 to 17
// (1-9 hitters at positions 2 to 10, 10-14 starters, 15-16 relievers, 17 the closer).
constexpr std::int32_t farmID(std::int32_t team, std::int32_t levelIndex, std::int32_t n) {
    return 10000 + 1000 * team + 100 * levelIndex + n;
}
constexpr std::int32_t kFarmHitters = 9;
constexpr std::int32_t kFarmPlayers = 17;

// The calendar: from 1 May every day has games except the off days 8 and 20
// May; team 1 (and team 4) are idle on the day after team 1 reaches 35 and
// 40 games. Thirty game days, then a week of games still to play.
struct GameDay {
    Date date;
    bool team1Plays;
};

std::vector<GameDay> calendar() {
    std::vector<GameDay> days;
    std::int32_t played = kGamesBefore;
    bool idleNext = false;
    for (Date d{kYear, 5, 1}; days.size() < 37; d = core::addDays(d, 1)) {
        if (d.month == 5 && (d.day == 8 || d.day == 20)) continue;
        const bool plays = !idleNext;
        idleNext = false;
        if (plays && (++played == 35 || played == 40)) idleNext = true;
        days.push_back({d, plays});
    }
    return days;
}
constexpr std::size_t kPasses = 30;

class DayCycleTest : public LifecycleTest {
protected:
    void SetUp() override {
        corvane::sim::resetSimModel();
        LifecycleTest::SetUp();
        if (HasFatalFailure()) return;
        auto& G = core::settings();
        corvane::sim::installEngineSettingsHooks();
        corvane::sim::installTableHooks();
        season::dailyCycleServices() = season::DailyCycleServices{};
        season::installDailyCycleHooks();
        season::installScheduleLifecycleHooks();
        core::registerAssociationOpenTest([] { return core::worldInfo().isLoaded(); });
        core::openReferenceDatabases();
        core::lifecycleHooks().activateFromDisabledList = [this](std::int32_t team, std::int32_t player) {
            activations.push_back({team, player, core::worldInfo().getLong(corvane::core::winCurrentDay)});
            db().Execute("DELETE FROM DisabledList WHERE PlayerID = ?", {player});
            db().Execute("UPDATE Player SET Disabled = 0 WHERE PlayerID = ?", {player});
        };
        ASSERT_TRUE(open());
        corvane::core::randomSource().seed(20060501);
        G.userOptions.autoBackupDatabase = true;
        G.userOptions.autoBackupInterval = 1;
        G.userOptions.autoCompressDatabase = true;
    }
    void TearDown() override {
        season::dailyCycleServices() = season::DailyCycleServices{};
        stats::statsHooks() = stats::StatsHooks{};
        core::lifecycleHooks().activateFromDisabledList = nullptr;
        core::clearEngineSettingsSteps();
        core::closeReferenceDatabases();
        LifecycleTest::TearDown();
        corvane::sim::resetSimModel();
    }

    void seed(dao::Database& db) override {
        db.BeginTrans();
        db.Execute("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, YearsPlayed, "
                   "CurrentYear, CurrentMonth, CurrentDay, RosterSize, StartYear, RealPlayers, MultiPlayer, SimMinors, "
                   "XMLFile) VALUES ('Daily League', 8, 1, 162, 1, ?, 1, ?, 5, 1, 25, 2005, 0, 0, -1, '')",
                   {kTeams, kYear});
        db.Execute("INSERT INTO League (LeagueID, LeagueName) VALUES (1, 'Valley League')");
        db.Execute("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 1, 'Valley')");
        for (std::int32_t t = 1; t <= kTeams; ++t) {
            const std::int32_t wins = t == 1 ? 14 : 13;
            db.Execute("INSERT INTO Team (TeamID, TeamName, LeagueID, DivisionID, DivisionSequence, ScoutID, HumanOwned, "
                       "Wins, Losses, GMState, DaysSinceLastTalentEval, DaysTillStateReCalc) "
                       "VALUES (?, ?, 1, 1, ?, ?, 0, ?, ?, 1, 5, 40)",
                       {t, "Club " + std::to_string(t), t, t, wins, kGamesBefore - wins});
            db.Execute("INSERT INTO Scouts (ScoutsID, FirstName, LastName) VALUES (?, 'Scout', ?)",
                       {t, "No" + std::to_string(t)});
        }
        std::int32_t gameID = 0;
        for (const GameDay& d : calendar()) {
            const std::vector<std::pair<int, int>> games =
                d.team1Plays ? std::vector<std::pair<int, int>>{{1, 2}, {3, 4}} : std::vector<std::pair<int, int>>{{2, 3}};
            for (const auto& [home, vis] : games) {
                db.Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                           "VALUES (?, ?, ?, ?, ?, 0)",
                           {++gameID, home, vis, d.date.month, d.date.day});
            }
        }
        // Team 1's staff: a starter, a reliever, a closer and a starter used in
        // the bullpen; a free-agent pitcher.
        struct Arm {
            std::int32_t id, team, pitcherClass, role, pitches, avail;
        };
        for (const Arm& a : {Arm{kStarter, 1, 1, 1, 100, 10}, Arm{kReliever, 1, 2, 2, 40, 4}, Arm{kCloser, 1, 3, 3, 30, 3},
                             Arm{kStarterInTheBullpen, 1, 1, 2, 100, 10}, Arm{kFreeAgentPitcher, 0, 1, 0, 100, 10}}) {
            player(db, a.id, a.team, 1, a.team == 0 ? 0 : 2, a.pitcherClass);
            db.Execute("UPDATE Player SET Pitches = ?, AvailPitches = ? WHERE PlayerID = ?", {a.pitches, a.avail, a.id});
            if (a.role != 0) {
                db.Execute("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, 1)",
                           {a.team, a.id, a.role});
            }
        }
        player(db, kCatcher, 1, 2, 2, 0);
        player(db, kShortstop, 4, 6, 2, 0);
        db.Execute("UPDATE Player SET Rest = 20, Durability = 80 WHERE PlayerID IN (?, ?)", {kCatcher, kShortstop});
        // On the disabled list since 30 April for 15 days: a computer team's
        // center fielder and a free agent.
        player(db, kOnTheList, 3, 8, 2, 0);
        player(db, kFreeOnTheList, 0, 7, 0, 0);
        db.Execute("UPDATE Player SET Disabled = -1, InjurySeverity = 10, InjuryID = 3 WHERE PlayerID = ?", {kOnTheList});
        db.Execute("UPDATE Player SET Disabled = -1 WHERE PlayerID = ?", {kFreeOnTheList});
        for (const std::int32_t id : {kOnTheList, kFreeOnTheList}) {
            db.Execute("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL) "
                       "VALUES (?, ?, ?, ?, 2)",
                       {id, id == kOnTheList ? 3 : 0, kStint, kStint});
            db.Execute("INSERT INTO Transactions (TransactionType, PlayerID, SourceTeamID, YearNumber, VariableDate, "
                       "Variable2) VALUES (12, ?, 3, ?, ?, ?)",
                       {id, kYear, kPlacedOnList.toIso(), std::to_string(kStint)});
        }
        // The farm: every club, every level.
        for (std::int32_t t = 1; t <= kTeams; ++t) {
            for (std::int32_t li = 1; li <= 3; ++li) {
                const std::int32_t level = corvane::season::CSimulateMinors::levelCode(li);
                for (std::int32_t n = 1; n <= kFarmPlayers; ++n) {
                    const bool hitter = n <= kFarmHitters;
                    const std::int32_t cls = hitter ? 0 : n <= 14 ? 1 : n <= 16 ? 2 : 3;
                    player(db, farmID(t, li, n), t, hitter ? n + 1 : 1, level, cls);
                }
            }
        }
        db.Execute("UPDATE Player SET InjurySeverity = 4, InjuryID = 5 WHERE PlayerID = ?", {kHurtFarmHand});
        db.CommitTrans();
    }

    // A player with ratings and split lines of a league of today: per 600
    // plate appearances about 95 singles, 28 doubles, 3 triples, 17 home
    // runs, 52 walks and 110 strikeouts, varied a little by the id; a
    // pitcher's own batting line is a pitcher's.
    static void player(dao::Database& db, std::int32_t id, std::int32_t team, std::int32_t pos, std::int32_t level,
                       std::int32_t pitcherClass) {
        const std::int32_t v = id % 7 - 3;  // -3 to 3
        db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, SecondaryPos, PitcherClass, "
                   "PlayLevel, Disabled, InjurySeverity, InjuryID, Bats, Throws, PowerRating, EnduranceRating, "
                   "Durability, Rest, Pitches, AvailPitches, Retired) "
                   "VALUES (?, 'Pat', ?, 24, ?, 0, ?, ?, 0, 0, 0, 2, 2, ?, ?, 80, 80, 90, 90, 0)",
                   {id, "No" + std::to_string(id), pos, pitcherClass, level, 50 + 5 * v, 60 + 5 * v});
        if (team != 0) db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {id, team});
        const bool pitcher = pos == 1;
        for (std::int32_t split = 1; split <= 2; ++split) {
            if (pitcher) {
                splitLine(db, id, 1, split, 60, 10, 1, 2, 20, 200);
                splitLine(db, id, 2, split, 95 - v, 28 + v, 3, 17 + v, 55 - v, 110 + 4 * v);
            } else {
                splitLine(db, id, 1, split, 95 + 2 * v, 28 + v, 3, 17 + v, 52 + v, 110 - 4 * v);
            }
        }
    }
    static void splitLine(dao::Database& db, std::int32_t id, int type, int split, int singles, int doubles,
                          int triples, int hr, int bb, int k) {
        db.Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, HR, BB, K) "
                   "VALUES (?, ?, ?, 600, ?, ?, ?, ?, ?, ?)",
                   {id, type, split, singles, doubles, triples, hr, bb, k});
    }

    // The day's games played: completed, team 1 winning at home and losing
    // away, so that team 1's games played count as the calendar says.
    void playDay(const Date& d) {
        db().Execute("UPDATE Games SET Completed = -1, HomeScore = 5, VisScore = 3 WHERE GameMonth = ? AND GameDay = ?",
                     {d.month, d.day});
        db().Execute("UPDATE Team SET Wins = Wins + (SELECT COUNT(*) FROM Games WHERE GameMonth = ? AND GameDay = ? AND "
                     "HomeTeamID = Team.TeamID), Losses = Losses + (SELECT COUNT(*) FROM Games WHERE GameMonth = ? AND "
                     "GameDay = ? AND VisTeamID = Team.TeamID)",
                     {d.month, d.day, d.month, d.day});
    }
    // -1 for no row or Null.
    std::int32_t value(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        const corvane::Variant v = scalar(sql, params);
        return v.isEmpty() || v.isNull() ? -1 : v.toLong();
    }
    double real(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        const corvane::Variant v = scalar(sql, params);
        return v.isNull() ? 0.0 : v.toDouble();
    }
    std::int32_t availPitches(std::int32_t id) { return value("SELECT AvailPitches FROM Player WHERE PlayerID = ?", {id}); }
    std::int32_t rest(std::int32_t id) { return value("SELECT Rest FROM Player WHERE PlayerID = ?", {id}); }
    std::int32_t daysRemaining(std::int32_t id) {
        return value("SELECT DaysRemaining FROM DisabledList WHERE PlayerID = ?", {id});
    }
    // The file's identity: a compaction puts a new file in its place.
    ino_t inode() const {
        struct stat st {};
        return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Team 1's games played in the backup copy; -1 without one.
    std::int32_t gamesInBackup() {
        const std::string backup = file_ + ".backup";
        if (!std::filesystem::exists(backup)) return -1;
        return scalarOnFile(backup, "SELECT Wins + Losses FROM Team WHERE TeamID = 1").toLong();
    }

    struct Activation {
        std::int32_t team, player, day;
    };
    std::vector<Activation> activations;
};

// One day's pitch recovery: a share of the capacity
// (starter 22 %, reliever and closer 30 %, the settings' scale 1), rounded
// half to even, at most the capacity and at least 1.
std::int32_t recovered(std::int32_t avail, std::int32_t pitches, double share) {
    const auto v = static_cast<std::int32_t>(corvane::roundHalfEvenInt(avail + share * pitches));
    return v > pitches ? pitches : std::max(v, 1);
}

// A day's rest of a position player: the missing rest times his position's
// recovery share, rounded, at most his durability.
std::int32_t rested(std::int32_t rest, std::int32_t durability, double share) {
    return std::min(static_cast<std::int32_t>(corvane::roundHalfEvenInt(rest + (durability - rest) * share)), durability);
}

TEST_F(DayCycleTest, ThirtyPassesRecoverRestHealAccrueAndBackUpOnSchedule) {
    const auto& t = corvane::sim::tunables();
    ASSERT_DOUBLE_EQ(t.starterRecovery, 1.0);
    ASSERT_DOUBLE_EQ(t.relieverRecovery, 1.0);
    const double catcherShare = t.positionRecovery[2], shortstopShare = t.positionRecovery[6];
    std::map<std::int32_t, std::pair<std::int32_t, double>> pitchers = {
        {kStarter, {100, 0.22}}, {kReliever, {40, 0.3}}, {kCloser, {30, 0.3}},
        {kStarterInTheBullpen, {100, 0.3}},  // his staff role, not his class
        {kFreeAgentPitcher, {100, 0.22}}};
    std::map<std::int32_t, std::int32_t> expectedAvail;
    for (const auto& [id, p] : pitchers) expectedAvail[id] = availPitches(id);
    std::int32_t expectedCatcherRest = 20, expectedShortstopRest = 20;
    const auto days = calendar();
    std::vector<std::int32_t> backupAt, compactedAt;
    corvane::core::HeadlessAnswers owner;
    season::CDailyCycleOnly steps;

    for (std::size_t i = 0; i < kPasses; ++i) {
        const Date today = days[i].date;
        const Date next = days[i + 1].date;
        SCOPED_TRACE(std::to_string(today.month) + "/" + std::to_string(today.day));
        playDay(today);
        const std::int32_t gap = core::toDaySerial(next) - core::toDaySerial(today) - 1;
        season::applyOffDayRest(today, next);
        const ino_t before = inode();
        bool news = true;
        season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner,
                                                           steps);
        const std::int32_t played = value("SELECT Wins + Losses FROM Team WHERE TeamID = 1");
        if (inode() != before) compactedAt.push_back(played);
        if (gamesInBackup() == played) backupAt.push_back(played);
        EXPECT_EQ(season::wasDatabaseReopened(), played == 40);
        EXPECT_FALSE(news);  // no news network yet
        core::worldInfo().WorldInfoData(corvane::core::winCurrentMonth, next.month);
        core::worldInfo().WorldInfoData(corvane::core::winCurrentDay, next.day);

        // Pitches: one recovery for the game day and one for each day without games.
        for (int r = 0; r < 1 + gap; ++r) {
            for (auto& [id, avail] : expectedAvail) avail = recovered(avail, pitchers[id].first, pitchers[id].second);
        }
        for (const auto& [id, avail] : expectedAvail) EXPECT_EQ(availPitches(id), avail) << "pitcher " << id;
        // Rest: each day without games rests everybody; when the next game
        // day follows at once, the clubs idle today (team 1 and team 4
        // together) rest.
        for (int r = 0; r < gap + (gap < 1 && !days[i].team1Plays ? 1 : 0); ++r) {
            expectedCatcherRest = rested(expectedCatcherRest, 80, catcherShare);
            expectedShortstopRest = rested(expectedShortstopRest, 80, shortstopShare);
        }
        EXPECT_EQ(rest(kCatcher), expectedCatcherRest);
        EXPECT_EQ(rest(kShortstop), expectedShortstopRest);
        // The disabled list counts down one a calendar day (a day without
        // games once, before the pass of the game day it follows) and lets
        // both players go on the 15th day.
        const std::int32_t counted = core::toDaySerial(today) - core::toDaySerial(kPlacedOnList) + gap;
        if (counted < kStint) {
            EXPECT_EQ(daysRemaining(kOnTheList), kStint - counted);
            EXPECT_EQ(daysRemaining(kFreeOnTheList), kStint - counted);
        } else {
            EXPECT_EQ(daysRemaining(kOnTheList), -1);
            EXPECT_EQ(daysRemaining(kFreeOnTheList), -1);
        }
    }

    // Activated by his computer team on the day his stint ran out, healed by
    // then (one roll a pass on the list, two on a day without games).
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].team, 3);
    EXPECT_EQ(activations[0].player, kOnTheList);
    EXPECT_EQ(activations[0].day, 15);
    EXPECT_EQ(value("SELECT InjurySeverity FROM Player WHERE PlayerID = ?", {kOnTheList}), 0);
    EXPECT_EQ(value("SELECT Disabled FROM Player WHERE PlayerID = ?", {kFreeOnTheList}), 0);
    // The injured minor leaguer healed (a roll of 90 in 100 a day).
    EXPECT_EQ(value("SELECT InjurySeverity FROM Player WHERE PlayerID = ?", {kHurtFarmHand}), 0);
    EXPECT_EQ(value("SELECT InjuryID FROM Player WHERE PlayerID = ?", {kHurtFarmHand}), 0);

    // Backed up and compacted at 40 games, twice as team 1 was idle the next
    // day, and at no other count.
    EXPECT_EQ(backupAt, (std::vector<std::int32_t>{40, 40}));
    EXPECT_EQ(compactedAt, (std::vector<std::int32_t>{40, 40}));

    // The minor leagues accrued at 28, 35 (once, although team 1 stood at 35
    // for two passes), 42 and 49 games: each hitter 27 to 30 plate
    // appearances a run (nine hitters of a level: 28 before the dice).
    const std::int32_t kRuns = 4;
    EXPECT_EQ(value("SELECT COUNT(*) FROM MinorStats WHERE YearNumber = ? AND B_PA > 0", {kYear}), kTeams * 3 * kFarmHitters);
    EXPECT_GE(value("SELECT MIN(B_PA) FROM MinorStats WHERE PlayerID <> ? AND B_PA > 0", {kHurtFarmHand}), 27 * kRuns);
    EXPECT_LE(value("SELECT MAX(B_PA) FROM MinorStats"), 30 * kRuns);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MinorStats WHERE B_PA > 0 AND P_BF > 0"), 0);
    // A hitter's rest: his durability less the starts of his last run.
    for (const std::int32_t id : {farmID(1, 1, 1), farmID(4, 3, 5)}) {
        const double cost = t.startFatigueCost[static_cast<std::size_t>(value("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {id}))];
        const double r = real("SELECT Rest FROM Player WHERE PlayerID = ?", {id});
        // Rest is a whole-number column: a catcher's 69.5 is stored as 70.
        const double seven = corvane::roundHalfEven(80 - 7 * cost), eight = corvane::roundHalfEven(80 - 8 * cost);
        EXPECT_TRUE(r == seven || r == eight) << id << ": " << r;
    }
    // Rates of a league of today.
    const double pa = real("SELECT SUM(B_PA) FROM MinorStats"), ab = real("SELECT SUM(B_AB) FROM MinorStats");
    const double h = real("SELECT SUM(B_Hits) FROM MinorStats"), bb = real("SELECT SUM(B_BB) FROM MinorStats");
    const double hr = real("SELECT SUM(B_HR) FROM MinorStats"), k = real("SELECT SUM(B_K) FROM MinorStats");
    const double tb = real("SELECT SUM(B_TB) FROM MinorStats");
    const double outs = real("SELECT SUM(P_OutsPitched) FROM MinorStats");
    const double er = real("SELECT SUM(P_ER) FROM MinorStats"), pk = real("SELECT SUM(P_K) FROM MinorStats");
    const double pbb = real("SELECT SUM(P_BB) FROM MinorStats"), ph = real("SELECT SUM(P_Hits) FROM MinorStats");
    const double wins = real("SELECT SUM(P_Wins) FROM MinorStats"), losses = real("SELECT SUM(P_Losses) FROM MinorStats");
    const double innings = outs / 3;
    EXPECT_GT(pa, kTeams * 3 * kFarmHitters * 27 * kRuns - 200);
    EXPECT_NEAR(h / ab, 0.265, 0.035);
    EXPECT_NEAR((h + bb) / (ab + bb), 0.330, 0.04);
    EXPECT_NEAR(tb / ab, 0.420, 0.06);
    EXPECT_NEAR(hr / pa, 0.028, 0.015);
    EXPECT_NEAR(bb / pa, 0.085, 0.03);
    EXPECT_NEAR(k / pa, 0.19, 0.06);
    EXPECT_NEAR(er * 9 / innings, 4.4, 1.4);
    EXPECT_NEAR(pk * 9 / innings, 8.0, 2.5);
    EXPECT_NEAR(pbb * 9 / innings, 3.3, 1.3);
    EXPECT_NEAR((ph + pbb) / innings, 1.35, 0.3);
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);

    // The same draws wrote the same rows as the recorded run: minor-league
    // lines, rest, pitch counts, the disabled list and the random source.
    dao::testing::Digest digest;
    digest.addTables(db(), {"MinorStats", "Player", "DisabledList", "Transactions", "Team"});
    digest.add(std::int64_t{corvane::core::randomSource().randomInt(1, 1000000000)});
    EXPECT_EQ(digest.value(), 3332685961736019552u);
}

}  // namespace
}  // namespace corvane::test
