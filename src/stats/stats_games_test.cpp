// A player's line over a range of games against the box scores of the
// games: the fixture's two clubs play a week of games through the
// auto-player, with every post-game writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/random2.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_writers.h"
#include "stats/player_accum_stats.h"

namespace corvane::stats {
namespace {

using corvane::sim::testing::EngineGameTest;

class RangeOfPlayedGamesTest : public EngineGameTest {
protected:
    static constexpr std::int32_t kGames = 8;

    void SetUp() override {
        EngineGameTest::SetUp();
        if (HasFatalFailure()) return;
        corvane::sim::installGameResultWriters();
        // The fixture's game and seven more on the following days, the clubs
        // taking turns at home.
        for (std::int32_t id = 2; id <= kGames; ++id) {
            const bool swap = id % 2 == 0;
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
                 "VALUES (?, ?, ?, ?, ?, 0)",
                 {id, swap ? kVisTeam : kHomeTeam, swap ? kHomeTeam : kVisTeam, kGameDate.month,
                  kGameDate.day + id - 1});
        }
        // The fixture's clubs come with season totals: the games add to them.
        for (const std::int32_t team : {kHomeTeam, kVisTeam}) {
            for (std::int32_t slot = 1; slot <= kPlayersPerTeam; ++slot) {
                const std::int32_t id = playerID(team, slot);
                seasonBefore[id] = sums(seasonColumns(slot), "Player", id);
            }
        }
        corvane::core::randomSource().seed(19690720);
        corvane::sim::CAutoPlayer player;
        player.init(nullptr, 0);
        std::int32_t none = 0;
        player.autoPlay(nullptr, corvane::sim::auto_PlayRestOfSeason, 0, 0, none);
    }

    static std::string seasonColumns(std::int32_t slot) {
        return slot <= kPositionPlayers ? "B_AB, B_Hits, B_2b, B_3B, B_HR, B_BB, B_K, RBI, R, SB, CS"
                                        : "OutsPitched, P_R, ER, P_BF, P_Hits, P_HR, P_BB, P_K, Wins, Losses";
    }
    // What the games added to the player's season totals.
    std::vector<std::int32_t> seasonAdded(std::int32_t slot, std::int32_t id) {
        auto now = sums(seasonColumns(slot), "Player", id);
        for (std::size_t i = 0; i < now.size(); ++i) now[i] -= seasonBefore[id][i];
        return now;
    }
    std::map<std::int32_t, std::vector<std::int32_t>> seasonBefore;

    // Sums of one player's box-score rows.
    std::vector<std::int32_t> sums(const std::string& columns, const std::string& table, std::int32_t playerID) {
        auto rs = db().OpenRecordset("SELECT " + columns + " FROM " + table + " WHERE PlayerID = ?",
                                     dao::dbOpenSnapshot, 0, {playerID});
        std::vector<std::int32_t> out;
        for (int i = 0; i < rs->fieldCount(); ++i) out.push_back(rs->getValue(i).isNull() ? 0 : rs->getValue(i).toLong());
        rs->Close();
        return out;
    }
    static std::int32_t entry(const CPlayerAccumStats& s, int index) {
        const std::string t = s.stat(index);
        return t.empty() ? 0 : std::stoi(t);
    }
};

TEST_F(RangeOfPlayedGamesTest, EveryLineEqualsTheSumOfItsBoxScoreRows) {
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM Games WHERE Completed <> 0").toLong(), kGames);
    // The box-score sums, the entries that hold them, in the same order, and
    // the totals whose two next entries are the hand splits.
    struct Side {
        const char* boxColumns;
        const char* boxTable;
        std::vector<int> entries, splitTotals;
    };
    const Side batting{"SUM(ab), SUM(Hits), SUM(Doubles), SUM(Triples), SUM(Hrs), SUM(BB), SUM(K), SUM(rbi), "
                       "SUM(Runs), SUM(SB), SUM(CS)",
                       "BoxHittingDetail",
                       {41, 44, 47, 50, 53, 56, 59, 38, 37, 39, 40},
                       {41, 44, 47, 50, 53, 56, 59, 71}};
    const Side pitching{"3 * SUM(iP) + SUM(IP_Fraction), SUM(Runs), SUM(ER), SUM(BF), SUM(Hits), SUM(hr), SUM(BB), "
                        "SUM(K), SUM(Decision = 'W'), SUM(Decision = 'L')",
                        "BoxPitchingDetail",
                        {12, 13, 14, 15, 18, 21, 24, 27, 3, 4},
                        {15, 18, 21, 24, 27}};
    std::int32_t batters = 0, pitchers = 0;
    for (const std::int32_t team : {kHomeTeam, kVisTeam}) {
        for (std::int32_t slot = 1; slot <= kPlayersPerTeam; ++slot) {
            const std::int32_t id = playerID(team, slot);
            SCOPED_TRACE("player " + std::to_string(id));
            const bool batter = slot <= kPositionPlayers;
            const Side& side = batter ? batting : pitching;
            CPlayerAccumStats range;
            const std::int32_t lastGame = 0;
            range.loadRange(id, lastGame, 0, false, false, true);
            std::vector<std::int32_t> line;
            for (const int e : side.entries) line.push_back(entry(range, e));
            const auto box = sums(side.boxColumns, side.boxTable, id);
            EXPECT_EQ(line, box);
            // What the games added to the season totals says the same.
            EXPECT_EQ(line, seasonAdded(slot, id));
            for (const int total : side.splitTotals)
                EXPECT_EQ(entry(range, total), entry(range, total + 1) + entry(range, total + 2)) << total;
            (batter ? batters : pitchers) += box[0] > 0;
        }
    }
    // Both line-ups batted and several pitchers of each club worked.
    EXPECT_GE(batters, 18);
    EXPECT_GE(pitchers, 6);
}

}  // namespace
}  // namespace corvane::stats
