// Test support of the game results: the fixture's two clubs with a small
// schedule played through the auto-player with every post-game writer and
// the daily cycle's steps between games, a sink that records its callbacks,
// and the books of the games completed since a snapshot checked against the
// totals rows. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/game_log_store.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"
#include "season/daily_services.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/auto_player.h"
#include "sim/results/books_support.h"
#include "sim/results/game_writers.h"

namespace corvane::sim::testing {

// Records the callbacks as text ("start", "game 1", "day 6/13",
// "season") and the games in the order they were played. Its day change
// makes the new date current, as the schedule page does.
class RecordingSink : public IAutoPlaySink {
public:
    std::vector<std::string> calls;
    std::vector<std::int32_t> gamesPlayed;
    // Called at every day change after the date moved; may stop the run.
    std::function<void(std::int32_t month, std::int32_t day, bool& stop)> onDayComplete;

    // The count the query reports on opening is the database layer's (one).
    void StartAutoPlaySequence(std::int32_t) override { calls.push_back("start"); }
    void GameComplete(std::int32_t played) override { calls.push_back("game " + std::to_string(played)); }
    void DayComplete(bool, std::int32_t month, std::int32_t day, bool& stop) override {
        calls.push_back("day " + date(month, day));
        auto& world = core::worldInfo();
        world.WorldInfoData(corvane::core::winCurrentMonth, month);
        world.WorldInfoData(corvane::core::winCurrentDay, day);
        if (onDayComplete) onDayComplete(month, day, stop);
    }
    void RegularSeasonComplete() override { calls.push_back("season"); }
    void DetailedGameComplete(CTeamGameState& home, CTeamGameState&) override { gamesPlayed.push_back(home.gameID()); }

    static std::string date(std::int32_t month, std::int32_t day) {
        return std::to_string(month) + "/" + std::to_string(day);
    }
};

// The fixture's clubs (home 4, visitors 5) with six open games on five
// dates, numbered out of date order, every post-game writer installed and
// the association's date following the sink's day changes.
class ScheduleTest : public EngineGameTest {
protected:
    struct ScheduledGame {
        std::int32_t id, month, day, home, visitor;
    };
    // Game 1 is the fixture's (6/12). A double header, consecutive days, a
    // gap of off days and a month end.
    static const std::vector<ScheduledGame>& schedule() {
        static const std::vector<ScheduledGame> games{
            {1, 6, 12, kHomeTeam, kVisTeam}, {2, 7, 1, kVisTeam, kHomeTeam},  {3, 6, 13, kHomeTeam, kVisTeam},
            {4, 6, 12, kVisTeam, kHomeTeam}, {5, 6, 30, kHomeTeam, kVisTeam}, {6, 6, 15, kVisTeam, kHomeTeam},
        };
        return games;
    }
    // The schedule's ids by date, then id.
    static std::vector<std::int32_t> dateOrder() { return {1, 4, 3, 6, 5, 2}; }

    void SetUp() override {
        EngineGameTest::SetUp();
        if (HasFatalFailure()) return;
        for (const ScheduledGame& g : schedule()) {
            if (g.id == kGameID) continue;
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                 "VALUES (?, ?, ?, ?, ?, 0)",
                 {g.id, g.home, g.visitor, g.month, g.day});
        }
        auto& world = core::worldInfo();
        world.WorldInfoData(corvane::core::winCurrentMonth, kGameDate.month);
        world.WorldInfoData(corvane::core::winCurrentDay, kGameDate.day);
        core::lifecycleHooks().getCurrentDate = [] {
            auto& w = core::worldInfo();
            return corvane::core::Date{w.getLong(corvane::core::winCurrentYear),
                                       w.getLong(corvane::core::winCurrentMonth),
                                       w.getLong(corvane::core::winCurrentDay)};
        };
        installGameResultWriters();
        autoPlayServices() = AutoPlayServices{};
        corvane::season::installAutoPlayHooks();
    }
    void TearDown() override {
        autoPlayServices() = AutoPlayServices{};
        gameWriterServices() = GameWriterServices{};
        EngineGameTest::TearDown();
    }

    // One command of the schedule page: a new auto-player, its events
    // recorded into the sink's calls.
    void autoPlay(const std::shared_ptr<RecordingSink>& sink, std::int32_t action, std::int32_t monthTo = 12,
                  std::int32_t dayTo = 31, std::int32_t gameID = 0) {
        CAutoPlayer player;
        player.init(sink, 0);
        player.events.DayStart = [&](std::int32_t m, std::int32_t d) {
            sink->calls.push_back("DayStart " + RecordingSink::date(m, d));
        };
        player.events.AutoPlaySequenceComplete = [&] { sink->calls.push_back("SequenceComplete"); };
        player.events.MultiDayAutoPlayStart = [&] { sink->calls.push_back("MultiDayStart"); };
        player.autoPlay(nullptr, action, monthTo, dayTo, gameID);
    }

    // Replaces the schedule: the fixture's game, then one game a day with a
    // day off after every restAfter games (0: none), the clubs taking turns
    // at home.
    void replaceSchedule(std::int32_t games, std::int32_t restAfter) {
        exec("DELETE FROM Games WHERE GamesID <> ?", {kGameID});
        core::Date date = kGameDate;
        for (std::int32_t id = 2; id <= games; ++id) {
            date = core::addDays(date, restAfter > 0 && (id - 1) % restAfter == 0 ? 2 : 1);
            const bool even = id % 2 == 0;
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                 "VALUES (?, ?, ?, ?, ?, 0)",
                 {id, even ? kVisTeam : kHomeTeam, even ? kHomeTeam : kVisTeam, date.month, date.day});
        }
    }

    std::int32_t count(const std::string& sql, const std::vector<Variant>& params = {}) {
        return scalar(sql, params).toLong();
    }
};

// The books of the regular-season games completed since the snapshot:
// every game's own rows agree with each other, and the teams' and players'
// totals rows moved by exactly the games' box lines.
class GameBooks {
public:
    // Reads the association open at each call: the books outlive a reopen.
    GameBooks() {
        for (const auto& row : rows("SELECT GamesID FROM Games WHERE Completed = True")) before_.insert(row[0]);
        for (const char* table : kTotalsTables) totalsBefore_[table] = totals(table);
        teamsBefore_ = teams();
    }

    // The regular-season games completed since the snapshot.
    std::vector<std::int32_t> newGames() {
        std::vector<std::int32_t> ids;
        for (const auto& row : rows("SELECT GamesID FROM Games WHERE Completed = True AND GameType = 0 ORDER BY GamesID")) {
            if (!before_.count(row[0])) ids.push_back(row[0]);
        }
        return ids;
    }

    // Checks every game and every total; logsStored: each game's
    // play-by-play was to be stored.
    void expectBalanced(bool logsStored) {
        const std::vector<std::int32_t> games = newGames();
        for (const std::int32_t id : games) expectGame(id, logsStored);
        expectTeams(games);
        expectPlayers(games);
    }

    // A game not completed left no row anywhere: box score, plays, events,
    // play-by-play.
    void expectUnplayedGamesUntouched() {
        for (const auto& row : rows("SELECT GamesID FROM Games WHERE Completed = False")) {
            SCOPED_TRACE("game " + std::to_string(row[0]));
            EXPECT_EQ(value("SELECT COUNT(*) FROM BoxMaster WHERE GameID = ?", {row[0]}), 0);
            EXPECT_EQ(value("SELECT COUNT(*) FROM BoxMiscEvents WHERE GameID = ?", {row[0]}), 0);
            EXPECT_EQ(value("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID = ?", {row[0]}), 0);
            EXPECT_EQ(value("SELECT COUNT(*) FROM PitcherGameEvents WHERE GameID = ?", {row[0]}), 0);
            EXPECT_EQ(value("SELECT COUNT(*) FROM PlayByPlay WHERE GamesID = ?", {row[0]}), 0);
        }
        EXPECT_EQ(value("SELECT COUNT(*) FROM BoxHittingDetail WHERE BoxID NOT IN (SELECT BoxID FROM BoxMaster)"), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID NOT IN (SELECT BoxID FROM BoxMaster)"), 0);
    }

private:
    using Row = books::Row;
    static constexpr const char* kTotalsTables[] = {"Player", "CareerTotals", "CareerTotalsByTeam"};

    static dao::Database& db() { return *core::session().assocDb; }
    std::vector<Row> rows(const std::string& sql, const std::vector<Variant>& params = {}) {
        return books::rows(db(), sql, params);
    }
    std::int32_t value(const std::string& sql, const std::vector<Variant>& params = {}) {
        const auto r = rows(sql, params);
        return r.empty() || r[0].empty() ? 0 : static_cast<std::int32_t>(r[0][0]);
    }
    // Every player's totals of one table: player -> column -> value.
    static books::PlayerLines totals(const std::string& table) { return books::totals(db(), table); }
    // Team -> (wins, losses, runs from, runs against).
    std::map<std::int32_t, Row> teams() {
        std::map<std::int32_t, Row> out;
        for (const Row& r : rows("SELECT TeamID, Wins, Losses, RunsFrom, RunsAgainst FROM Team")) {
            out[r[0]] = {r[1], r[2], r[3], r[4]};
        }
        return out;
    }

    void expectGame(std::int32_t id, bool logStored) {
        SCOPED_TRACE("game " + std::to_string(id));
        const Row g = rows("SELECT HomeTeamID, VisTeamID, HomeScore, VisScore, InningsPlayed, WinningPitcher, "
                           "LosingPitcher, IIf(SavePitcher IS NULL, 0, SavePitcher) FROM Games WHERE GamesID = ?",
                           {id})[0];
        const std::int32_t homeScore = g[2], visScore = g[3], innings = g[4];
        ASSERT_NE(homeScore, visScore);
        EXPECT_GE(innings, 9);
        ASSERT_EQ(value("SELECT COUNT(*) FROM BoxMaster WHERE GameID = ?", {id}), 1);
        const Row box = rows(books::kBoxScore, {id})[0];
        const std::int32_t boxID = box[0];
        EXPECT_EQ(box[1], homeScore);
        EXPECT_EQ(box[2], visScore);
        EXPECT_EQ(box[5], homeScore) << "home line score";
        EXPECT_EQ(box[6], visScore) << "visitors' line score";
        // Side 1 home, 2 visitors.
        for (const std::int32_t side : {1, 2}) {
            SCOPED_TRACE(side == 1 ? "home" : "visitors");
            const Row h = rows("SELECT SUM(Runs), SUM(Hits) FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ?",
                               {boxID, side})[0];
            EXPECT_EQ(h[0], side == 1 ? homeScore : visScore) << "hitting lines' runs";
            EXPECT_EQ(h[1], side == 1 ? box[3] : box[4]) << "hitting lines' hits";
            EXPECT_EQ(value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = ? AND "
                            "sequence = 1",
                            {boxID, side}),
                      1);
        }
        // The home pitchers get every out of the top halves; the visitors'
        // those of the bottom halves, the last one short or missing when
        // the home team won (or whole, when the winning run came home during
        // the last plate appearance, which is then played out).
        const std::int32_t homeOuts = value(
            "SELECT SUM(3 * iP + IP_Fraction) FROM BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = 1", {boxID});
        const std::int32_t visOuts = value(
            "SELECT SUM(3 * iP + IP_Fraction) FROM BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = 2", {boxID});
        EXPECT_EQ(homeOuts, 3 * innings) << "innings played " << innings;
        if (visScore > homeScore) {
            EXPECT_EQ(visOuts, 3 * innings) << "innings played " << innings;
        } else {
            EXPECT_GE(visOuts, 3 * (innings - 1)) << "innings played " << innings;
            EXPECT_LE(visOuts, 3 * innings) << "innings played " << innings;
        }
        // A winner and a loser, one each, from the right sides.
        const std::int32_t winningSide = homeScore > visScore ? 1 : 2;
        EXPECT_EQ(value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision = 'W' AND "
                        "HomeVisIndex = ? AND PlayerID = ?",
                        {boxID, winningSide, g[5]}),
                  1)
            << "winning pitcher " << g[5];
        EXPECT_EQ(value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision = 'L' AND "
                        "HomeVisIndex = ? AND PlayerID = ?",
                        {boxID, 3 - winningSide, g[6]}),
                  1)
            << "losing pitcher " << g[6];
        EXPECT_EQ(value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision IN ('W', 'L')",
                        {boxID}),
                  2);
        const std::int32_t saves =
            value("SELECT COUNT(*) FROM BoxPitchingDetail WHERE BoxID = ? AND Decision = 'S'", {boxID});
        EXPECT_EQ(saves, g[7] != 0 ? 1 : 0);
        if (g[7] != 0) {
            EXPECT_EQ(value("SELECT HomeVisIndex FROM BoxPitchingDetail WHERE BoxID = ? AND PlayerID = ?",
                            {boxID, g[7]}),
                      winningSide);
        }
        // Both starters' starts, regular season.
        EXPECT_EQ(value("SELECT COUNT(*) FROM PitcherGameEvents WHERE GameID = ? AND EventType = 1 AND PitcherID IN "
                        "(SELECT PlayerID FROM BoxPitchingDetail WHERE BoxID = ? AND sequence = 1)",
                        {id, boxID}),
                  2);
        if (logStored) expectLog(id, boxID, homeScore, visScore, innings, g[7] != 0);
    }

    // The stored play-by-play is the whole text of this game: from the
    // opening line through every half-inning and home run to the final
    // score, the decisions and the closing line.
    void expectLog(std::int32_t id, std::int32_t boxID, std::int32_t homeScore, std::int32_t visScore,
                   std::int32_t innings, bool saved) {
        ASSERT_EQ(value("SELECT COUNT(*) FROM PlayByPlay WHERE GamesID = ?", {id}), 1);
        const std::optional<std::string> log = core::readGameLog(id);
        ASSERT_TRUE(log);
        EXPECT_EQ(value("SELECT RealSize FROM PlayByPlay WHERE GamesID = ?", {id}),
                  static_cast<std::int32_t>(log->size()));
        const auto occurrences = [&](const std::string& text, std::size_t from = 0) {
            std::int32_t n = 0;
            for (std::size_t at = log->find(text, from); at != std::string::npos; at = log->find(text, at + 1)) ++n;
            return n;
        };
        const std::string opening = "<DIV style='font-family:arial;font-size:9pt'><BR>";
        EXPECT_EQ(log->substr(0, opening.size()), opening);
        const std::string closing = "</DIV><BR>";
        ASSERT_GE(log->size(), closing.size());
        EXPECT_EQ(log->substr(log->size() - closing.size()), closing);
        // Every half-inning has its heading and its summary; the home team
        // bats in the last inning unless it led after the top half.
        const std::int32_t halves = occurrences("Inning Summary ");
        EXPECT_EQ(occurrences("<SPAN ID=inning_"), halves);
        EXPECT_GE(halves, 2 * innings - 1);
        EXPECT_LE(halves, 2 * innings);
        if (visScore > homeScore) {
            EXPECT_EQ(halves, 2 * innings);
        }
        EXPECT_EQ(occurrences("HOME RUN to "),
                  value("SELECT SUM(Hrs) FROM BoxHittingDetail WHERE BoxID = ?", {boxID}));
        EXPECT_GE(occurrences(" Pitches to "), value("SELECT SUM(BF) FROM BoxPitchingDetail WHERE BoxID = ?", {boxID}));
        const std::size_t final = log->find("Final Score:" + std::to_string(homeScore) + " - " +
                                            std::to_string(visScore) + "</SPAN><BR>");
        ASSERT_NE(final, std::string::npos);
        EXPECT_EQ(occurrences("Final Score:"), 1);
        EXPECT_EQ(occurrences(" Gets the WIN!!!", final), 1);
        EXPECT_EQ(occurrences(" Gets the LOSS!!!", final), 1);
        EXPECT_EQ(occurrences(" Gets the Save!!!", final), saved ? 1 : 0);
    }

    void expectTeams(const std::vector<std::int32_t>& games) {
        std::map<std::int32_t, Row> moved = books::teamResults(db(), games);
        const auto after = teams();
        for (const auto& [team, now] : after) {
            SCOPED_TRACE("team " + std::to_string(team));
            Row expected = teamsBefore_.at(team);
            if (moved.count(team)) {
                for (std::size_t i = 0; i < expected.size(); ++i) expected[i] += moved[team][i];
            }
            EXPECT_EQ(now, expected) << "wins, losses, runs from, runs against";
        }
    }

    void expectPlayers(const std::vector<std::int32_t>& games) {
        // Player -> column -> what the games' box lines add.
        const books::PlayerLines lines = books::boxLines(db(), games);
        for (const char* table : kTotalsTables) {
            SCOPED_TRACE(table);
            const auto now = totals(table);
            const auto& before = totalsBefore_[table];
            std::set<std::int32_t> players;
            for (const auto& [p, _] : now) players.insert(p);
            for (const auto& [p, _] : lines) players.insert(p);
            for (const std::int32_t p : players) {
                SCOPED_TRACE("player " + std::to_string(p));
                const auto n = now.find(p);
                const auto b = before.find(p);
                const auto l = lines.find(p);
                for (const auto& column : books::columnNames()) {
                    const std::int64_t moved = (n == now.end() ? 0 : n->second.at(column)) -
                                               (b == before.end() ? 0 : b->second.at(column));
                    const std::int64_t expected =
                        l == lines.end() || !l->second.count(column) ? 0 : l->second.at(column);
                    EXPECT_EQ(moved, expected) << column;
                }
            }
        }
    }
    std::set<std::int32_t> before_;
    std::map<std::string, books::PlayerLines> totalsBefore_;
    std::map<std::int32_t, Row> teamsBefore_;
};

}  // namespace corvane::sim::testing
