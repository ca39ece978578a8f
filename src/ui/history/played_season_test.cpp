// A season the fixture's two clubs play through the auto-player into the
// play-offs: the regular season's plays go to the history file before the
// first play-off game, beside plays of the year before. What the player
// window and the season graph show of the season and the career is
// compared with SQL counts of the plays where they are kept.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/history_files.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_writers.h"
#include "stats/stats_accumulator.h"
#include "ui/history/season_graph.h"
#include "ui/player/player_views.h"
#include "ui/player/player_window.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// Each TEST_F gets a fixture of its own, so the whole season is played again for every test. SetUp
// leaves two stores behind: the history file with the regular season's plays under kYear and a
// copied subset under kYear - 1, and the association with the play-off game's plays in Outcomes2.
// The helpers compute expected values from the history, without going through the ui code under
// test.
class PlayedThroughThePlayoffsTest : public corvane::sim::testing::EngineGameTest {
protected:
    // Games 1 to 8 by GamesID. SetUp inserts rows from 2 on, as game 1 is already in the base
    // fixture's association.
    static constexpr std::int32_t kRegularGames = 8;
    static constexpr std::int32_t kPlayoffGame = kRegularGames + 1;
    // Today, after the play-offs: the last seven days hold games 4 to 8.
    static constexpr std::int32_t kTodayDay = kGameDate.day + kRegularGames + 2;
    // Last year's plays: those of the first three games again.
    static constexpr std::int32_t kLastYearsGames = 3;

    // The order matters: schedule, regular season, copy of last year's plays, play-offs with the
    // archive hook set, then today's date. Both calls of autoPlay use the same player, and
    // history_ is opened last, when the file has all its plays.
    void SetUp() override {
        EngineGameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before its database is used.
        if (HasFatalFailure()) return;
        corvane::sim::installGameResultWriters();
        core::session().currentAssociationFile = assocPath_.string();
        for (std::int32_t id = 2; id <= kPlayoffGame; ++id) {
            // Even games swap the clubs, so each club is at home in some games and away in others,
            // and both the Home and the Away split get plays.
            const bool swap = id % 2 == 0;
            // Game id falls on kGameDate.day + id - 1, one game a day: game 8 is seven days after
            // game 1, game 9 eight days after. GameType is 3 for the play-off game and 0 for the
            // others.
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {id, swap ? kVisTeam : kHomeTeam, swap ? kHomeTeam : kVisTeam, kGameDate.month,
                  kGameDate.day + id - 1, id == kPlayoffGame ? 3 : 0});
        }
        exec("UPDATE World SET YearsPlayed = 1");
        core::worldInfo().reopen();
        // As the program's daily services set it.
        corvane::sim::autoPlayServices().archiveSeasonPlays = [] {
            return corvane::stats::CStatsAccumulator().archiveBeforePlayoffs();
        };
        // A fixed seed gives the same plays on every run, so the minimum player counts at the end
        // of the tests hold steadily.
        corvane::core::randomSource().seed(19860425);
        corvane::sim::CAutoPlayer player;
        player.init(nullptr, 0);
        std::int32_t none = 0;
        // The through date is the day of game 8, so play stops with the play-off game still ahead.
        player.autoPlay(nullptr, corvane::sim::auto_PlayThroughDate, kGameDate.month,
                        kGameDate.day + kRegularGames - 1, none);
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM Games WHERE Completed <> 0").toLong(), kRegularGames);
        {
            // Last year's plays are made between the two autoPlay calls because Outcomes2 still
            // holds the regular season here; once the archive has run, just the play-off game's
            // plays are left in it.
            core::rollOverHistoryFile();
            auto hist = dao::openDatabase(core::currentHistoryFilePath());
            std::vector<std::string> columns;
            // The column names are read from the table itself, so the copy takes all its fields.
            // YearNumber is given separately, as one fixed value for every copied row.
            for (const auto& f : db().tableDef("Outcomes2").fields) columns.push_back(f.name);
            hist->appendRowsFrom("Outcomes_History", db(), "Outcomes2", columns, {{"YearNumber", Variant(kYear - 1)}});
            // The condition names no year. Run after this year's plays were archived, it would
            // delete their games 4 to 8 as well.
            hist->Execute("DELETE FROM Outcomes_History WHERE GamesID > ?", {Variant(kLastYearsGames)});
            hist->Close();
        }
        // This plays game 9. The archive hook set above moves the regular season's plays to the
        // history before it.
        player.autoPlay(nullptr, corvane::sim::auto_PlayRestOfSeason, 0, 0, none);
        // The hook sits in a service object outside the fixture, so it is cleared once the season
        // is over.
        corvane::sim::autoPlayServices().archiveSeasonPlays = {};
        // The Last 7 Days split counts back from this date. Game 4, on kGameDate.day + 3, is
        // exactly seven days before it and counts; game 3 is eight days before and does not.
        exec("UPDATE World SET State = 99, CurrentMonth = ?, CurrentDay = ?", {kGameDate.month, kTodayDay});
        core::worldInfo().reopen();
        history_ = dao::openDatabase(core::currentHistoryFilePath());
    }
    void TearDown() override {
        // history_ is still null when SetUp returned early, on a base failure or on its own
        // ASSERT.
        if (history_) history_->Close();
        EngineGameTest::TearDown();
    }

    // One count of the history's plays.
    std::int32_t historyCount(const std::string& where, const std::vector<Variant>& params) {
        // The condition is pasted into the SQL and params fill its question marks from left to
        // right. COUNT(*) gives one row even when nothing matches, so the value is read without an
        // end check.
        auto rs = history_->OpenRecordset("SELECT COUNT(*) FROM Outcomes_History WHERE " + where, dao::dbOpenSnapshot,
                                          0, params);
        const std::int32_t n = rs->getValue(0).toLong();
        rs->Close();
        return n;
    }

    // A table's rows by their label: the cells after it.
    using Table = std::map<std::string, std::vector<std::string>>;
    static Table tableAt(const dom::Node& table) {
        Table out;
        const auto rows = table.rows();
        for (std::size_t i = 0; i < rows.length(); ++i) {
            const auto cells = rows.item(i)->cells();
            if (cells.length() == 0 || cells.item(0)->innerText() == "Split") continue;
            // A label that came twice would add its cells to the same line, making it too long to
            // equal the SQL line, so a doubled row fails the comparison.
            auto& line = out[cells.item(0)->innerText()];
            for (std::size_t c = 1; c < cells.length(); ++c) line.push_back(cells.item(c)->innerText());
        }
        return out;
    }

    // The split table SQL gives for a player: of this year's plays, or of
    // all years'. The counts AB, H, 2B, 3B, HR, RBI (a batter's), BB, SO of
    // each split with a plate appearance.
    Table sqlTable(std::int32_t id, bool pitcher, bool season) {
        // A pitcher's splits go by the batter's hand, a batter's by the pitcher's.
        const std::string hand = pitcher ? "BatterHand" : "PitcherHand";
        // The month is written as 06 and the day without padding, so the fixture's date must be in
        // June and kTodayDay must have two digits for julianday to read it.
        const std::string today = "'" + std::to_string(kYear) + "-06-" + std::to_string(kTodayDay) + "'";
        // For the career table the Last 7 Days condition is 0, which matches no play, so that row
        // drops out below.
        const std::vector<std::pair<std::string, std::string>> splits = {
            {"vs. Left", hand + " = 1"},
            {"vs. Right", hand + " = 2"},
            {"Home", "HomeTeamPlayerID = " + std::to_string(id)},
            {"Away", "HomeTeamPlayerID <> " + std::to_string(id)},
            {"Last 7 Days", season ? "ABS(julianday(printf('%04d-%02d-%02d', YearNumber, GameMonth, GameDay)) - "
                                     "julianday(" + today + ")) <= 7"
                                   : "0"},
            {"Runners in scoring position", "(Runner2ndID > 0 OR Runner3rdID > 0)"},
            {"March", "GameMonth = 3"},   {"April", "GameMonth = 4"},  {"May", "GameMonth = 5"},
            {"June", "GameMonth = 6"},    {"July", "GameMonth = 7"},   {"August", "GameMonth = 8"},
            {"September", "GameMonth = 9"}, {"October", "GameMonth = 10"}};
        Table out;
        for (const auto& [label, where] : splits) {
            // A comparison in SQLite yields 0 or 1, so SUM counts the plays that meet it. Columns
            // 0 to 7 are the shown counts in order; column 8, the sacrifices, serves the plate
            // appearance test alone.
            auto rs = history_->OpenRecordset(
                "SELECT SUM(EventType IN (1, 2) AND SAC = 0), SUM(EventType = 1), SUM(EventType = 1 AND HitType = 2), "
                "SUM(EventType = 1 AND HitType = 3), SUM(EventType = 1 AND HitType = 4), SUM(RBIsOnPlay), "
                "SUM(EventType = 3), SUM(EventType = 2 AND OutType = 3), SUM(SAC <> 0) FROM Outcomes_History WHERE " +
                    std::string(pitcher ? "PitcherID" : "BatterID") + " = ? AND " + (season ? "YearNumber = ? AND " : "") +
                    "(" + where + ")",
                dao::dbOpenSnapshot, 0, season ? std::vector<Variant>{id, kYear} : std::vector<Variant>{id});
            std::array<std::int32_t, 9> n{};
            // SUM over no rows is NULL, which is taken as 0.
            for (int i = 0; i < 9; ++i) n[static_cast<std::size_t>(i)] = rs->getValue(i).isNull() ? 0 : rs->getValue(i).toLong();
            rs->Close();
            // Plate appearances are at bats plus walks plus sacrifices. A split with one walk and
            // nothing else gives 0 + 1 + 0 and keeps its row, though it has no at bat.
            if (n[0] + n[6] + n[8] == 0) continue;
            auto& line = out[label];
            for (int i = 0; i < 8; ++i) {
                // Pitchers have no RBI column, so their lines have seven cells and batters' eight.
                if (i == 5 && pitcher) continue;
                line.push_back(std::to_string(n[static_cast<std::size_t>(i)]));
            }
        }
        return out;
    }
    // The counting cells of a shown table, without the three rates.
    static Table counts(Table t) {
        // A line shorter than three cells becomes empty; without the check the unsigned
        // subtraction would wrap round to a huge size.
        for (auto& [label, line] : t) line.resize(line.size() >= 3 ? line.size() - 3 : 0);
        return t;
    }
    // Thousandths, halves up: ".000".
    static std::string rate(std::int32_t hits, std::int32_t ab) {
        // 1 for 16 is 62.5, rounded to 63 and shown as ".063"; 3 for 3 is 1000 and keeps its
        // leading digit as "1.000". No at bats gives ".000" without a division.
        const long m = hits < 1 || ab < 1 ? 0 : std::lround(1000.0 * hits / ab);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld.%03ld", m / 1000, m % 1000);
        return buf[0] == '0' ? std::string(buf + 1) : std::string(buf);
    }

    std::shared_ptr<dao::Database> history_;
};

TEST_F(PlayedThroughThePlayoffsTest, SplitsSeasonHandsAndGraphReadTheArchivedPlays) {
    // The regular season went to the history, the play-off game's plays
    // alone stayed in the association.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM Outcomes2 WHERE GamesID <> ?", {kPlayoffGame}).toLong(), 0);
    // An empty Outcomes2 would also pass the check before this, so the play-off game must have
    // left plays here.
    ASSERT_GT(scalar("SELECT COUNT(*) FROM Outcomes2").toLong(), 0);
    ASSERT_GT(historyCount("YearNumber = ?", {kYear}), 0);
    std::int32_t batters = 0, pitchers = 0;
    for (const std::int32_t team : {kHomeTeam, kVisTeam}) {
        for (std::int32_t slot = 1; slot <= kPlayersPerTeam; ++slot) {
            const std::int32_t id = playerID(team, slot);
            const bool pitcher = slot > kPositionPlayers;
            const std::string who = pitcher ? "PitcherID = ?" : "BatterID = ?";
            if (historyCount(who + " AND YearNumber = ?", {id, kYear}) == 0) continue;
            SCOPED_TRACE("player " + std::to_string(id));
            ++(pitcher ? pitchers : batters);

            // The Splits tab: this season's table, then the career's.
            frmPlayerData w;
            auto doc = dom::Document::loadFile(fs::path(core::process().programFolder) / "html" / "player.html");
            std::int32_t unused = 0;
            bool reuse = false;
            w.showPlayer(id, unused, 1, false, false, reuse);
            w.DocumentComplete(doc);
            w.showTab(6);
            const auto tables = doc->getElementById("Splits")->getElementsByTagName("TABLE");
            EXPECT_EQ(tables.length(), 2u);
            // A wrong number of tables is reported without stopping the test, so the second table
            // is read only when it is there.
            if (tables.length() == 2) {
                // Comparing whole maps checks the labels too: a split shown without plays, or one
                // left out, fails like a wrong count.
                EXPECT_EQ(counts(tableAt(*tables.item(0))), sqlTable(id, pitcher, true)) << "season";
                EXPECT_EQ(counts(tableAt(*tables.item(1))), sqlTable(id, pitcher, false)) << "career";
            }
            EXPECT_NE(doc->getElementById("Splits")->innerText().find("Season Major League Splits"), std::string::npos);

            // This Season's averages against either hand: the regular season's.
            const std::string side = pitcher ? "BatterHand" : "PitcherHand";
            for (const std::int32_t hand : {1, 2}) {
                const std::string where = who + " AND YearNumber = ? AND PlayLevel = 2 AND " + side + " = ?";
                const std::int32_t hits = historyCount(where + " AND EventType = 1", {id, kYear, hand});
                const std::int32_t ab = historyCount(where + " AND EventType IN (1, 2) AND SAC = 0", {id, kYear, hand});
                // The cell ids are built from role and hand: P_VSL2 for a pitcher against
                // left-handed batters, B_VSR2 for a batter against right-handed pitchers.
                const std::string cell = std::string(pitcher ? "P_VS" : "B_VS") + (hand == 1 ? "L2" : "R2");
                EXPECT_EQ(doc->getElementById(cell)->innerText(), rate(hits, ab)) << cell;
            }

            // The season graph: a point for each game he played, the
            // regular season's from the history, the play-off game's from
            // the association; the last regular-season point is his season's
            // line.
            std::vector<std::int32_t> games;
            {
                auto rs = history_->OpenRecordset("SELECT DISTINCT GamesID FROM Outcomes_History WHERE " + who +
                                                      " AND YearNumber = ? ORDER BY GamesID",
                                                  dao::dbOpenSnapshot, 0, {id, kYear});
                for (; !rs->IsEOF(); rs->MoveNext()) games.push_back(rs->getValue(0).toLong());
                rs->Close();
            }
            // Game 9 has the highest number, so adding it last keeps the list in the order the
            // points are compared in.
            if (scalar("SELECT COUNT(*) FROM Outcomes2 WHERE " + who, {id}).toLong() > 0) games.push_back(kPlayoffGame);
            const auto graph = buildSeasonGraph(id, 0);
            std::vector<std::int32_t> plotted;
            for (const auto& p : graph.points) plotted.push_back(p.gameID);
            EXPECT_EQ(plotted, games);
            // With one point, size() - 2 would wrap below zero. Equal lists also make sure that
            // the chosen index is the game meant.
            if (games.size() >= 2 && plotted == games) {
                // For a player in all nine games the play-off point has index 8, so the last
                // regular-season point is 9 - 2 = 7, game 8.
                const auto last = games.back() == kPlayoffGame ? graph.points.size() - 2 : graph.points.size() - 1;
                if (pitcher) {
                    // A pitcher's: his regular season's earned run average from
                    // its box scores, in the play-offs.
                    auto rs = db().OpenRecordset(
                        "SELECT SUM(d.ER), 3 * SUM(d.iP) + SUM(d.IP_Fraction) FROM (BoxPitchingDetail d JOIN "
                        "BoxMaster b ON b.BoxID = d.BoxID) JOIN Games g ON g.GamesID = b.GameID WHERE d.PlayerID = ? "
                        "AND g.GameType = 0 AND b.PlayLevel = 2",
                        dao::dbOpenSnapshot, 0, {id});
                    const double er = rs->getValue(0).toDouble(), outs = rs->getValue(1).toDouble();
                    rs->Close();
                    if (outs > 0) {
                        // Innings are turned into outs first: 3 earned runs in 6 2/3 innings are
                        // 20 outs, and 27 * 3 / 20 = 4.05. The tolerance lets through a value
                        // rounded to two decimals.
                        EXPECT_NEAR(graph.points[last].value, 27 * er / outs, 0.006);
                    }
                } else {
                    const std::string where = who + " AND YearNumber = ? AND PlayLevel = 2";
                    const std::int32_t hits = historyCount(where + " AND EventType = 1", {id, kYear});
                    const std::int32_t ab = historyCount(where + " AND EventType IN (1, 2) AND SAC = 0", {id, kYear});
                    // A batter's points are in thousandths: 3 for 8 is 375. Half a point of
                    // tolerance allows for rounding to a whole number.
                    EXPECT_NEAR(graph.points[last].value, 1000.0 * hits / ab, 0.5);
                }
            }
        }
    }
    // These minimums keep the test from passing because the loop skipped nearly everyone.
    EXPECT_GE(batters, 18);
    EXPECT_GE(pitchers, 4);
}

// The regular season and the play-offs are two game types, each with its
// own running line: the graph draws a line for each, the game log heads the
// play-off games apart.
TEST_F(PlayedThroughThePlayoffsTest, GraphAndGameLogShowThePlayoffsApartFromTheRegularSeason) {
    int checked = 0;
    for (const std::int32_t team : {kHomeTeam, kVisTeam}) {
        for (std::int32_t slot = 1; slot <= kPlayersPerTeam; ++slot) {
            const std::int32_t id = playerID(team, slot);
            const bool pitcher = slot > kPositionPlayers;
            const std::string who = pitcher ? "PitcherID = ?" : "BatterID = ?";
            // A player needs plays in both stores, the play-off game's here and the regular
            // season's in the history, or there would be no two lines to tell apart.
            if (scalar("SELECT COUNT(*) FROM Outcomes2 WHERE " + who, {id}).toLong() == 0) continue;
            if (historyCount(who + " AND YearNumber = ?", {id, kYear}) == 0) continue;
            SCOPED_TRACE("player " + std::to_string(id));
            ++checked;

            const auto graph = buildSeasonGraph(id, 0);
            ASSERT_GE(graph.points.size(), 2u);
            const std::string svg = seasonGraphSvg(graph);
            std::size_t lines = 0;
            for (auto at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) ++lines;
            EXPECT_EQ(lines, 2u) << "a line for each game type";
            EXPECT_NE(svg.find(">Regular Season<"), std::string::npos);
            EXPECT_NE(svg.find(">Post Season<"), std::string::npos);

            auto doc = dom::Document::loadFile(fs::path(core::process().programFolder) / "html" / "playerLog.html");
            fillPlayerGameLog(*doc, id);
            std::vector<std::vector<std::string>> rows;
            const auto trs = doc->getElementById("GameLog")->getElementsByTagName("TR");
            for (std::size_t i = 0; i < trs.length(); ++i) {
                std::vector<std::string> cells;
                for (const auto& c : trs.item(i)->cells()) cells.push_back(c->innerText());
                if (!cells.empty() && cells[0] != "Date") rows.push_back(cells);
            }
            // The row count stands for no heading found, which the ASSERT_LT below turns into a
            // failure.
            std::size_t heading = rows.size();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].size() == 1 && rows[i][0] == "Post Season") heading = i;
            }
            ASSERT_LT(heading, rows.size()) << "a heading before the play-off games";
            // With eight regular games there are ten rows and the heading has index 8, leaving 10
            // - 8 - 1 = 1 game after it.
            EXPECT_EQ(rows.size() - heading - 1, 1u) << "the play-off game under it";
            if (!pitcher) {
                // The play-off game's average is that game's alone.
                auto rs = db().OpenRecordset(
                    "SELECT d.Hits, d.AB FROM (BoxHittingDetail d JOIN BoxMaster b ON b.BoxID = d.BoxID) WHERE "
                    "d.PlayerID = ? AND b.GameID = ? AND b.PlayLevel = 2",
                    dao::dbOpenSnapshot, 0, {id, kPlayoffGame});
                const std::string alone = rate(rs->getValue(0).toLong(), rs->getValue(1).toLong());
                rs->Close();
                // A batter at 8 for 30 who goes 1 for 4 in the play-off game must show .250 here,
                // not the .265 of 9 for 34.
                EXPECT_EQ(rows.back()[11], alone);
            }
        }
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
}  // namespace corvane::ui
