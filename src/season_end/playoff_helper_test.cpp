#include "season_end/playoff_helper.h"
#include "records/lookups.h"

#include <gtest/gtest.h>

#include "core/world_info.h"
#include "season/league_calendar.h"
#include "season_end/tests/season_end_fixture.h"

namespace corvane::test {
namespace {

using season::CPlayoffHelper;
namespace st = corvane::core::assnState;

class PlayoffTest : public SeasonEndTest {
protected:
    // Teams 1..n over leagues x divisions; team k has 100 - k wins.
    void clubs(std::int32_t configuration, std::int32_t leagues, std::int32_t divisions, std::int32_t perDivision) {
        std::vector<Club> list;
        std::int32_t id = 0;
        for (std::int32_t l = 1; l <= leagues; ++l)
            for (std::int32_t d = 1; d <= divisions; ++d)
                for (std::int32_t t = 0; t < perDivision; ++t) {
                    ++id;
                    list.push_back({id, l, (l - 1) * divisions + d, 100 - id, 62 + id});
                }
        layout(configuration, leagues, divisions, list);
        addGame(1, 9, 30, 1, 2, 0, true, 5, 3);
        setState(st::kRegularSeason);
    }

    // Plays the open games of that type in order: the team with more
    // regular-season wins (the lower id) wins every game.
    void playRound(std::int32_t gameType) {
        for (;;) {
            CPlayoffHelper helper;
            const auto game = helper.getNextPlayoffGameID();
            if (game == 0 || scalar("SELECT GameType FROM Games WHERE GamesID = ?", {game}).toLong() != gameType)
                return;
            const auto home = scalar("SELECT HomeTeamID FROM Games WHERE GamesID = ?", {game}).toLong();
            const auto vis = scalar("SELECT VisTeamID FROM Games WHERE GamesID = ?", {game}).toLong();
            exec("UPDATE Games SET Completed = -1, HomeScore = ?, VisScore = ? WHERE GamesID = ?",
                 {home < vis ? 4 : 1, home < vis ? 2 : 6, game});
            season::processPlayoffGameResult(game);
        }
    }
};

TEST_F(PlayoffTest, EachFormatBuildsItsFirstRound) {
    struct Case {
        std::int32_t configuration, leagues, divisions, perDivision;
        std::int32_t state;     // the check's result
        std::int32_t gameType;  // of every row built
        std::int32_t series;
    };
    const Case cases[] = {
        {16, 1, 1, 6, st::kSeasonOver, 0, 0},    // first place is champion
        {5, 1, 2, 5, st::kFinalSeries, 5, 1},    // two division winners
        {10, 1, 3, 4, st::kLeagueRound, 4, 2},   // wild card, one league
        {8, 2, 3, 5, st::kDivisionRound, 3, 4},  // wild card, two leagues
        {12, 2, 2, 4, st::kLeagueRound, 4, 2},   // two winners per league
        {0, 1, 1, 4, st::kSeasonOver, 0, 0},     // no post-season
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration);
        exec("DELETE FROM Games");
        clubs(c.configuration, c.leagues, c.divisions, c.perDivision);
        CPlayoffHelper helper;
        EXPECT_EQ(helper.endOfSeasonCheck(), c.state);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType <> 0"), 7 * c.series);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType = ?", {c.gameType}), c.gameType ? 7 * c.series : 1);
        if (c.series == 0) continue;
        // Every series starts five days after September 30; game 7 on October 13.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType > 0 AND GameMonth = 10 AND GameDay = 5"), c.series);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType > 0 AND GameMonth = 10 AND GameDay = 13"), c.series);
        // Home team of games 1, 2, 6, 7 is the first team; 3, 4, 5 the second.
        const auto first = helper.getFirstPlayoffGameID();
        const auto home1 = scalar("SELECT HomeTeamID FROM Games WHERE GamesID = ?", {first}).toLong();
        EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GamesID BETWEEN ? AND ? AND HomeTeamID = ?",
                        {first, first + 6, home1}),
                  4);
        EXPECT_EQ(scalar("SELECT StadiumID FROM Games WHERE GamesID = ?", {first}).toLong(), 100 + home1);
        // A repeated call once a league or final round exists adds nothing.
        if (c.gameType >= 4) {
            setState(c.state);
            EXPECT_EQ(helper.endOfSeasonCheck(), c.state);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType <> 0"), 7 * c.series);
        }
    }
}

TEST_F(PlayoffTest, WildCardPostSeasonRunsToItsChampion) {
    // Two leagues of three divisions of five: the division winners are 1, 6,
    // 11 (league 1) and 16, 21, 26 (league 2); the wild cards 2 and 17.
    clubs(8, 2, 3, 5);
    CPlayoffHelper helper;
    EXPECT_EQ(helper.getWildCardTeam(1), 2);
    EXPECT_EQ(helper.getWildCardTeam(2), 17);
    core::worldInfo().setAssociationState(st::kSeasonOver, nullptr);
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kDivisionRound);
    // The wild card meets the winner with most wins outside its own
    // division (6) and is the visitor in game 1; 1 and 11 meet.
    const auto first = helper.getFirstPlayoffGameID();
    EXPECT_EQ(scalar("SELECT HomeTeamID FROM Games WHERE GamesID = ?", {first}).toLong(), 6);
    EXPECT_EQ(scalar("SELECT VisTeamID FROM Games WHERE GamesID = ?", {first}).toLong(), 2);
    EXPECT_EQ(scalar("SELECT HomeTeamID FROM Games WHERE GamesID = ?", {first + 7}).toLong(), 1);

    // Every series is swept: three cancelled games each.
    playRound(3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType = -1"), 12);
    EXPECT_EQ(helper.seriesTextForGame(first), " (Club2 wins the series 4-0)");
    // Plain text: the name as the club spells it, for the page to show.
    exec("UPDATE Team SET TeamName = 'Club<b>2' WHERE TeamID = 2");
    records::forgetTeamName(2);
    EXPECT_EQ(helper.seriesTextForGame(first), " (Club<b>2 wins the series 4-0)");
    exec("UPDATE Team SET TeamName = 'Club2' WHERE TeamID = 2");
    records::forgetTeamName(2);
    EXPECT_FALSE(helper.isPostseasonComplete());
    // No playable game left in state 10: the next game date builds round 2
    // between the winners of each league (1 and 2, 16 and 17).
    season::getNextGameDate();
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kLeagueRound);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType = 4"), 14);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType = 4 AND HomeTeamID IN (1, 2) AND VisTeamID IN (1, 2)"),
              7);
    playRound(4);
    // The league round over: the final between 1 and 16 (1 at home first).
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kFinalSeries);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GameType = 5"), 7);
    const auto final1 = count("SELECT MIN(GamesID) FROM Games WHERE GameType = 5");
    EXPECT_EQ(scalar("SELECT HomeTeamID FROM Games WHERE GamesID = ?", {final1}).toLong(), 1);
    EXPECT_EQ(helper.getLastPlayoffGameID(), final1 + 6);
    playRound(5);
    EXPECT_TRUE(helper.isPostseasonComplete());
    EXPECT_EQ(core::worldInfo().getLong(corvane::core::winState), st::kSeasonOver);
    EXPECT_EQ(helper.getChampionTeamID(), 1);
    // Swept: the rest of the final is cancelled and the last game is the fourth.
    EXPECT_EQ(helper.getLastPlayoffGameID(), final1 + 3);
    EXPECT_EQ(helper.getPlayoffSeriesRecord(1), "0-0");  // no game history written here
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameType <> -1"), 0);
}

TEST_F(PlayoffTest, SeriesTextNamesTheLeader) {
    clubs(5, 1, 2, 5);
    CPlayoffHelper helper;
    helper.endOfSeasonCheck();
    const auto g1 = helper.getFirstPlayoffGameID();
    EXPECT_EQ(helper.seriesTextForGame(g1), " (Series tied 0-0)");
    const auto visitor = scalar("SELECT VisTeamID FROM Games WHERE GamesID = ?", {g1}).toLong();
    exec("UPDATE Games SET Completed = -1, HomeScore = 1, VisScore = 2 WHERE GamesID = ?", {g1});
    EXPECT_EQ(helper.seriesTextForGame(g1 + 5), " (Club" + std::to_string(visitor) + " leads the series 1-0)");
    EXPECT_FALSE(helper.isSeriesDecided(g1));
    EXPECT_EQ(helper.getPlayoffSeriesRecord(visitor), "0-0");
}

TEST_F(PlayoffTest, DivisionLeaderTieBreaks) {
    struct Case {
        const char* what;
        std::vector<Club> division;
        std::int32_t leader;
    };
    const Case cases[] = {
        {"best percentage", {{1, 1, 1, 50, 40}, {2, 1, 1, 60, 52}}, 1},
        {"no win", {{1, 1, 1, 0, 3}, {2, 1, 1, 0, 5}}, 0},
        {"equal pct, more wins", {{1, 1, 1, 50, 50}, {2, 1, 1, 51, 51}}, 2},
        {"equal pct and wins, run difference", {{1, 1, 1, 50, 50, 500, 480}, {2, 1, 1, 50, 50, 520, 480}}, 2},
        {"lower pct never first", {{1, 1, 1, 50, 49, 100, 900}, {2, 1, 1, 90, 91, 900, 100}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = c.division;
        list.push_back({3, 1, 2, 1, 1});
        layout(5, 1, 2, list);
        EXPECT_EQ(CPlayoffHelper().divisionStandingsLeader(1), c.leader);
    }
    // Everything else equal: the wins within the division decide (two
    // divisions per league); ties and play-off games do not count.
    layout(5, 1, 2, {{1, 1, 1, 50, 50, 500, 500}, {2, 1, 1, 50, 50, 500, 500}, {3, 1, 2, 1, 1}});
    exec("DELETE FROM Games");
    addGame(1, 5, 1, 1, 2, 0, true, 2, 5);  // 2 wins away
    addGame(2, 5, 2, 1, 2, 0, true, 3, 3);  // a tie
    addGame(3, 5, 3, 1, 2, 4, true, 9, 0);  // a play-off game
    CPlayoffHelper helper;
    std::int32_t w = -1, l = -1;
    helper.getRecordWithinDivision(1, w, l, 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(helper.divisionStandingsLeader(1), 2);
}

TEST_F(PlayoffTest, WildCardRoundsToThreeDecimals) {
    // 11 (.5455 -> .545) and 12 (.5447 -> .545) tie on the rounded
    // percentage; 12 has the better wins minus losses.
    layout(8, 2, 3,
           {{1, 1, 1, 90, 60},
            {2, 1, 2, 89, 60},
            {3, 1, 3, 88, 60},
            {11, 1, 1, 60, 50},
            {12, 1, 2, 67, 56},
            {21, 2, 4, 80, 60},
            {22, 2, 5, 80, 61},
            {23, 2, 6, 80, 62},
            {24, 2, 4, 70, 71}});
    CPlayoffHelper helper;
    EXPECT_EQ(helper.getWildCardTeam(1), 12);
    EXPECT_EQ(helper.getWildCardTeam(2), 24);
    // Before anybody won, no wild card.
    exec("UPDATE Team SET Wins = 0 WHERE DivisionID = 5");
    EXPECT_EQ(helper.getWildCardTeam(2), 0);
}

}  // namespace
}  // namespace corvane::test
