// A player's line over a range of games: two completed games of pitcher 1
// (right-handed) against batter 5, and the season form from the player row.
#include "stats/player_accum_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/world_info.h"
#include "records/tests/records_fixture.h"

namespace corvane::stats {
namespace {

class PlayerAccumStatsTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameType, Completed) VALUES "
             "(1, 1, 2, 0, True), (2, 2, 1, 0, True), (3, 1, 2, 0, False)");
        exec("INSERT INTO BoxMaster (BoxID, GameID, PlayLevel) VALUES (1, 1, 2), (2, 2, 2), (3, 3, 2)");
        exec("INSERT INTO BoxPitchingDetail (BoxID, PlayerID, iP, IP_Fraction, ER, Runs, Decision) VALUES "
             "(1, 1, 5, 1, 2, 3, 'W'), (2, 1, 1, 1, 0, 1, 'L'), (3, 1, 9, 0, 9, 9, 'L')");
        exec("INSERT INTO BoxHittingDetail (BoxID, PlayerID, rbi, Runs, SB, CS) VALUES (1, 5, 2, 1, 1, 0), "
             "(3, 5, 5, 5, 5, 5)");
        // Against left-handed batters a home run and a strikeout; against
        // right-handed ones a walk and a sacrifice (one batter faced each: the
        // sacrifice is an out, not a further batter); game 3 lies past the range.
        exec("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID, PlayLevel, BatterHand, PitcherHand, EventType, "
             "HitType, OutType, SAC) VALUES "
             "(1, 5, 1, 2, 1, 2, 1, 4, 0, 0), (1, 5, 1, 2, 1, 2, 2, 0, 3, 0), (1, 5, 2, 2, 2, 2, 3, 0, 0, 0), "
             "(1, 5, 2, 2, 2, 2, 2, 0, 0, -1), (1, 5, 3, 2, 2, 2, 1, 1, 0, 0)");
        exec("UPDATE Player SET OutsPitched = 61, P_R = 7, ER = 6, P_ERA = 2.66, Wins = 4, Losses = 1, Throws = 1, "
             "B_Avg = 0.25, B_OBP = 1.2 WHERE PlayerID = 1");
    }

    void expectEntries(const CPlayerAccumStats& s, const std::vector<std::pair<int, std::string>>& want) {
        for (const auto& [index, text] : want) EXPECT_EQ(s.stat(index), text) << "entry " << index;
    }
};

TEST_F(PlayerAccumStatsTest, PitcherOverTheCompletedGamesWithHandSplits) {
    CPlayerAccumStats s;
    const std::int32_t last = 0;
    s.loadRange(1, last, 0, false, false, true);
    expectEntries(s, {{1, "Al Ace (L)"}, {2, "2.70"}, {3, "1"}, {4, "1"}, {7, "12"}, {11, "6.2"}, {12, "20"},
                      {13, "4"},     {14, "2"},    {15, "4"}, {16, "2"}, {17, "2"},  {18, "1"},   {19, "1"},
                      {20, "0"},     {21, "1"},    {24, "1"}, {25, "0"}, {26, "1"},  {27, "1"},   {30, ".500"},
                      {31, ".500"},  {32, ".000"}, {33, "2"}, {34, "0"}, {35, ""},   {74, ""}});
}

TEST_F(PlayerAccumStatsTest, SplitsOnlyFillsTheNameAndAgainstLinesAlone) {
    CPlayerAccumStats s;
    const std::int32_t last = 0;
    s.loadRange(1, last, 0, true, false, true);
    expectEntries(s, {{1, "Al Ace (L)"}, {15, "4"}, {33, "2"}, {2, ""}, {7, ""}, {11, ""}, {36, ""}, {41, ""}});
}

TEST_F(PlayerAccumStatsTest, BatterByPitcherHandAndFromTheBoxScores) {
    CPlayerAccumStats s;
    const std::int32_t last = 0;
    s.loadRange(5, last, 0, false, false, true);
    expectEntries(s, {{1, "Ed Catcher (R)"}, {2, ""},      {36, ""},     {37, "1"},    {38, "2"},    {39, "1"},
                      {40, "0"},          {41, "2"},     {42, "0"},    {43, "2"},    {44, "1"},    {53, "1"},
                      {56, "1"},          {59, "1"},     {62, ".500"}, {63, ".000"}, {64, ".500"}, {65, ".500"},
                      {66, ".000"},       {68, "2.000"}, {71, "1"}});
    // A last game that includes game 3 counts its play and its box score.
    const std::int32_t third = 3;
    s.loadRange(5, third, 0, false, false, true);
    expectEntries(s, {{41, "3"}, {44, "2"}, {38, "7"}, {62, ".667"}});
}

TEST_F(PlayerAccumStatsTest, SeasonTotalsUnlessSplitsAreAsked) {
    CPlayerAccumStats s;
    const std::int32_t last = 0;
    s.loadRange(1, last, 0, false, true, false);
    expectEntries(s, {{2, "2.66"}, {3, "4"}, {11, "20.1"}, {12, "61"}, {13, "7"}, {14, "6"}, {62, ".250"},
                      {65, "1.200"}});
    // With splits the same flag counts games, and the last game id 0 stays:
    // no upper bound, so the uncompleted game's box score counts too.
    s.loadRange(1, last, 0, false, true, true);
    expectEntries(s, {{2, "6.32"}, {3, "1"}, {4, "2"}, {11, "15.2"}, {12, "47"}});
}

// In the post-season a range ending in a play-off game counts the play-off
// box scores alone (saves, holds, complete games and shutouts among them),
// takes the against line from the year's post-season totals, makes no
// season copies, and the object keeps that way for later loads.
TEST_F(PlayerAccumStatsTest, PostSeasonRangeAndItsLastingFlag) {
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameType, Completed) VALUES (4, 1, 2, 3, True), "
         "(5, 2, 1, 3, True)");
    exec("INSERT INTO BoxMaster (BoxID, GameID, PlayLevel) VALUES (4, 4, 2), (5, 5, 2)");
    exec("INSERT INTO BoxPitchingDetail (BoxID, PlayerID, iP, IP_Fraction, ER, Runs, Decision) VALUES "
         "(4, 1, 9, 0, 0, 0, 'W'), (5, 1, 1, 0, 1, 1, 'S'), (5, 2, 2, 2, 3, 4, 'H')");
    exec("INSERT INTO PitcherGameEvents (PitcherID, EventType, GameID, PlayLevel) VALUES (1, 2, 4, 2), (1, 3, 4, 2), "
         "(1, 2, 1, 2)");
    exec("INSERT INTO PostSeasonTotals (PlayerID, PlayLevel, YearNumber, P_BF, P_Hits, P_HR, P_BB, P_K, P_Avg_Against) "
         "VALUES (1, 2, ?, 37, 6, 1, 2, 11, 0.2), (1, 2, ?, 99, 99, 99, 99, 99, 0.9)",
         {kYear, kYear - 1});
    exec("UPDATE Player SET GS = 4, Saves = 7 WHERE PlayerID = 1");
    CPlayerAccumStats s;
    const std::int32_t regular = 2;
    s.loadRange(1, regular, 1, false, false, false);  // regular season: season copies
    expectEntries(s, {{7, "12"}, {8, "4"}, {5, "7"}});

    exec("UPDATE World SET State = 10");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    const std::int32_t last = 5;
    s.loadRange(1, last, 4, false, false, false);
    expectEntries(s, {{3, "1"}, {4, "0"}, {5, "1"}, {6, "0"}, {9, "1"}, {10, "1"}, {12, "30"}, {14, "1"},
                      {15, "37"}, {18, "6"}, {27, "11"}, {30, ".200"}, {7, "12"}, {8, "4"}});
    // The next player's load keeps the flag: no season copies over the first
    // player's games, the post-season's holds.
    s.loadRange(2, last, 4, false, true, false);
    expectEntries(s, {{6, "1"}, {7, "12"}, {8, "4"}, {12, "8"}, {2, "10.13"}, {15, "0"}, {30, ".000"}});
}

// Innings pitched as whole innings, the separator and the outs left; in a
// locale whose separator is not a point a range line reads back as a
// number (so 18 outs are 6), a season line stays text.
TEST_F(PlayerAccumStatsTest, InningsTextsByModeAndLocale) {
    struct Case {
        std::int32_t outs;
        char separator;
        bool season;
        const char* innings;
    };
    const Case cases[] = {
        {0, '.', false, "0"},   {1, '.', false, "0.1"}, {18, '.', false, "6.0"}, {20, '.', false, "6.2"},
        {20, ',', false, "6,2"}, {18, ',', false, "6"},  {0, '.', true, "0"},     {18, '.', true, "6.0"},
        {61, '.', true, "20.1"}, {18, ',', true, "6,0"}, {61, ',', true, "20,1"},
    };
    exec("DELETE FROM BoxPitchingDetail WHERE BoxID > 1");
    for (const auto& c : cases) {
        core::settings().decimalSeparator = c.separator;
        exec("UPDATE BoxPitchingDetail SET IP = ?, IP_Fraction = ? WHERE BoxID = 1", {c.outs / 3, c.outs % 3});
        exec("UPDATE Player SET OutsPitched = ? WHERE PlayerID = 1", {c.outs});
        CPlayerAccumStats s;
        const std::int32_t last = 0;
        s.loadRange(1, last, 0, false, c.season, false);
        EXPECT_EQ(s.stat(11), c.innings) << c.outs << " outs, '" << c.separator << "', season " << c.season;
        // Outs: the range's always, the season's only when there are some.
        EXPECT_EQ(s.stat(12), c.season && c.outs == 0 ? "" : std::to_string(c.outs));
    }
    core::settings().decimalSeparator = '.';
}

// A box score loads its players' lines all at once: each gets the entries a
// load of his own gives, pitcher or batter, a pitcher who batted, a batter
// who pitched, a pitcher and a batter with no game, over regular-season and post-season
// ranges in and out of the post-season.
TEST_F(PlayerAccumStatsTest, GroupedLoadGivesEachPlayerHisOwnLoadsEntries) {
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameType, Completed) VALUES (4, 1, 2, 3, True), "
         "(5, 2, 1, 3, True)");
    exec("INSERT INTO BoxMaster (BoxID, GameID, PlayLevel) VALUES (4, 4, 2), (5, 5, 2), (6, 2, 1)");
    exec("INSERT INTO BoxPitchingDetail (BoxID, PlayerID, iP, IP_Fraction, ER, Runs, Decision) VALUES "
         "(4, 1, 9, 0, 0, 0, 'W'), (5, 1, 1, 0, 1, 1, 'S'), (5, 2, 2, 2, 3, 4, 'H'), (2, 5, 1, 0, 2, 2, NULL), "
         "(6, 2, 4, 0, 4, 4, 'W')");
    // Pitcher 1 bats against a left-hander, batter 5 in the post-season and
    // in a minor-league game (not counted).
    exec("INSERT INTO Outcomes2 (PitcherID, BatterID, GamesID, PlayLevel, BatterHand, PitcherHand, EventType, "
         "HitType, OutType, SAC) VALUES "
         "(2, 1, 2, 2, 2, 1, 1, 2, 0, 0), (2, 1, 2, 2, 2, 1, 2, 0, 3, 0), (2, 5, 2, 2, 1, 1, 1, 3, 0, 0), "
         "(2, 5, 4, 2, 1, 1, 1, 4, 0, 0), (2, 5, 5, 2, 1, 2, 3, 0, 0, 0), (2, 5, 5, 2, 1, 2, 2, 0, 0, -1), "
         "(1, 5, 2, 1, 1, 2, 1, 1, 0, 0)");
    // Pitcher 3 has the season's saves and holds but no box score.
    exec("UPDATE Player SET Saves = 7, Holds = 2 WHERE PlayerID IN (1, 3)");
    const std::vector<std::int32_t> players{1, 2, 3, 5, 7, 5};
    struct Range {
        std::int32_t state, last, first;
    };
    const std::int32_t regular = core::worldInfo().getLong(core::winState);
    for (const Range& r : {Range{regular, 0, 0}, Range{regular, 2, 0}, Range{regular, 3, 0}, Range{regular, 5, 4},
                           Range{10, 5, 4}, Range{10, 2, 1}, Range{10, 5, 0}, Range{10, 0, 4}}) {
        exec("UPDATE World SET State = ?", {r.state});
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        const auto grouped = CPlayerAccumStats::loadRangeForPlayers(players, r.last, r.first);
        for (const std::int32_t id : players) {
            CPlayerAccumStats own;
            own.loadRange(id, r.last, r.first, false, false, true);
            for (int entry = 2; entry <= 73; ++entry) {
                if (entry == 7) entry = 41;
                EXPECT_EQ(grouped.at(id).stat(entry), own.stat(entry))
                    << "player " << id << ", entry " << entry << ", state " << r.state << ", games " << r.first
                    << " to " << r.last;
            }
        }
    }
}

}  // namespace
}  // namespace corvane::stats
