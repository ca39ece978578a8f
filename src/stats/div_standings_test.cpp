// Division standings on the fixture association: division 1 is Bears 60-40,
// Anglers 58-39, Comets 0-0; division 2 Eagles 10-5, Drakes 14-9, Foxes
// 40-31, Gulls 0-0.
#include "stats/div_standings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/tests/records_fixture.h"
#include "records/team_record_info.h"

namespace corvane::stats {
namespace {

using corvane::test::errorOf;

class DivStandingsTest : public corvane::test::RecordsTest {};

// One expected record, in standings order. The percentage is in thousandths, so 600 stands for
// .600, and gamesBehind is the display text, which tells the leader's "-" from a level "0".
struct Line {
    std::int32_t teamID, place, winPct;
    std::string gamesBehind;
    std::int32_t runsFrom;
};

void expectLines(const CDivStandings& s, const std::vector<Line>& want) {
    // The sizes must agree before the walk, because want is indexed without a bound check. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(s.Count(), static_cast<std::int32_t>(want.size()));
    std::size_t i = 0;
    for (const auto& rec : s) {
        const Line& w = want[i++];
        SCOPED_TRACE("team " + std::to_string(w.teamID));
        EXPECT_EQ(rec->TeamID(), w.teamID);
        EXPECT_EQ(rec->Place(), w.place);
        EXPECT_EQ(rec->WinPct(), w.winPct);
        EXPECT_EQ(rec->GamesBehind().toText(), w.gamesBehind);
        EXPECT_EQ(rec->RunsFrom(), w.runsFrom);
    }
}

TEST_F(DivStandingsTest, CurrentSeasonOrderPlacesPercentagesAndGamesBehind) {
    // Half a game, a team level with the leader's difference ("0"), one
    // ahead of it at a lower percentage (negative) and teams without a game.
    CDivStandings north;
    north.load(1, 1, 0, 0);
    // Games behind is half the gap between the two win-loss differences: the Bears stand at +20
    // and the Anglers at +19, so (20 - 19) / 2 gives ".5". The Comets at 0 are 20 / 2 = "10.0"
    // behind. 58 wins in 97 games are .5979, hence 598.
    expectLines(north, {{2, 1, 600, "-", 20}, {1, 2, 598, ".5", 10}, {3, 3, 0, "10.0", 30}});
    CDivStandings south;
    south.load(1, 2, 0, 0);
    // The Eagles lead on 10/15 = .667 with a difference of +5. The Drakes are also at +5 ("0") but
    // at 14/23 = .609; the Foxes at +9 give (5 - 9) / 2 = "-2.0".
    expectLines(south, {{5, 1, 667, "-", 50}, {4, 2, 609, "0", 40}, {6, 3, 563, "-2.0", 60}, {7, 4, 0, "2.5", 70}});
    EXPECT_EQ(south.Item(1)->RunsAgainst(), 100);
    EXPECT_EQ(south.Item(1)->TeamName(), "Eagles");
}

// Two teams of division 2 (the others moved out).
TEST_F(DivStandingsTest, OrderByTheRealPercentageWithGamesBehindTexts) {
    struct Case {
        const char* what;
        std::int32_t wins4, losses4, wins5, losses5;
        std::int32_t first;
        std::int32_t pctFirst, pctSecond;
        const char* behind;
    };
    // In the three-decimals case 2/3 is .66667 and 667/1000 is .66700, so team 5 leads; its +334
    // against +1 gives 333 / 2 = "166.5".
    const Case cases[] = {
        {"a game back", 10, 5, 9, 6, 4, 667, 600, "1.0"},
        {"half a game back", 10, 5, 10, 6, 4, 667, 625, ".5"},
        {"the leader's difference at a lower percentage", 10, 5, 11, 6, 4, 667, 647, "0"},
        {"a better difference at a lower percentage", 3, 1, 10, 5, 4, 750, 667, "-1.5"},
        // Both round to .667: the unrounded percentage orders them, not the
        // runs (team 4 has scored more).
        {"equal in three decimals", 2, 1, 667, 333, 5, 667, 667, "166.5"},
        {"a team without a game", 0, 0, 1, 0, 5, 1000, 0, ".5"},
    };
    exec("UPDATE Team SET DivisionID = 9 WHERE TeamID IN (6, 7)");
    exec("UPDATE Team SET RunsFrom = 100 WHERE TeamID = 4");
    for (const auto& c : cases) {
        exec("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = 4", {c.wins4, c.losses4});
        exec("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = 5", {c.wins5, c.losses5});
        CDivStandings s;
        s.load(1, 2, 0, 0);
        ASSERT_EQ(s.Count(), 2) << c.what;
        EXPECT_EQ(s.Item(1)->TeamID(), c.first) << c.what;
        EXPECT_EQ(s.Item(1)->GamesBehind().toText(), "-") << c.what;
        EXPECT_EQ(s.Item(2)->GamesBehind().toText(), c.behind) << c.what;
        EXPECT_EQ(s.Item(1)->WinPct(), c.pctFirst) << c.what;
        EXPECT_EQ(s.Item(2)->WinPct(), c.pctSecond) << c.what;
        // The place follows the order, so the second team is 2 even when it is level or ahead in
        // games, or shows the same percentage.
        EXPECT_EQ(s.Item(2)->Place(), 2) << c.what;
    }
}

TEST_F(DivStandingsTest, TiesGoToRunsScoredThenFewerRunsAllowed) {
    struct Case {
        std::int32_t runsFrom4, runsAgainst4, runsFrom5, runsAgainst5, firstTeam;
    };
    // Both teams are 10-5. In the first case 90 runs scored beat 80 although team 5 allowed only
    // 10; in the third both scored 80, so 30 allowed beats 40.
    const Case cases[] = {{90, 50, 80, 10, 4}, {80, 50, 90, 60, 5}, {80, 40, 80, 30, 5}, {80, 20, 80, 30, 4}};
    for (const auto& c : cases) {
        exec("UPDATE Team SET Wins = 10, Losses = 5, RunsFrom = ?, RunsAgainst = ? WHERE TeamID = 4",
             {c.runsFrom4, c.runsAgainst4});
        exec("UPDATE Team SET Wins = 10, Losses = 5, RunsFrom = ?, RunsAgainst = ? WHERE TeamID = 5",
             {c.runsFrom5, c.runsAgainst5});
        CDivStandings s;
        s.load(1, 2, 0, 0);
        EXPECT_EQ(s.Item(1)->TeamID(), c.firstTeam) << c.runsFrom4 << "/" << c.runsAgainst4;
        EXPECT_EQ(s.Item(2)->GamesBehind().toText(), "0");
    }
}

TEST_F(DivStandingsTest, StopTeamEndsTheListAndLookUpsByPositionAndKeyDiffer) {
    CDivStandings s;
    s.load(1, 2, 6, 0);
    ASSERT_EQ(s.Count(), 3);
    EXPECT_EQ(s.Item(3)->TeamID(), 6);
    EXPECT_EQ(s.Item(3)->GamesBehind().toText(), "-2.0");
    EXPECT_EQ(s.Item(2)->TeamID(), 4);
    // An integer is a position counted from 1, a string is the team ID as key: team 4 stands
    // second, so both calls must reach the same record.
    EXPECT_EQ(s.Item(std::string("4")), s.Item(2));
    EXPECT_EQ(s.Item(std::string("5"))->Place(), 1);
    EXPECT_NE(errorOf([&] { s.Item(std::string("7")); }), 0);  // after the stop team
    EXPECT_NE(errorOf([&] { s.Item(std::string("2")); }), 0);  // another division
    EXPECT_EQ(errorOf([&] { s.Item(0); }), corvane::err::kSubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { s.Item(4); }), corvane::err::kSubscriptOutOfRange);
}

TEST_F(DivStandingsTest, PastSeasonFollowsArchivedPlacesWithoutRuns) {
    // Team 7 finished first with a worse record than team 4's.
    exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses, Place) VALUES "
         "(4, 3, 90, 72, 2), (5, 3, 70, 92, 4), (6, 3, 80, 82, 3), (7, 3, 88, 74, 1), (4, 2, 1, 1, 1)");
    CDivStandings s;
    s.load(1, 2, 0, 3);
    // Archived places set the order, while games behind still comes from the records: team 7 is at
    // +14 and team 4 at +18, so (14 - 18) / 2 = "-2.0". Team 4's row for year 2 must not appear.
    expectLines(s, {{7, 1, 543, "-", 0}, {4, 2, 556, "-2.0", 0}, {6, 3, 494, "8.0", 0}, {5, 4, 432, "18.0", 0}});
    EXPECT_EQ(s.Item(1)->RunsAgainst(), 0);
    CDivStandings otherLeague;
    otherLeague.load(2, 2, 0, 3);
    EXPECT_EQ(otherLeague.Count(), 0);
}

TEST_F(DivStandingsTest, EmptyDivisionOrYearGivesNoRecords) {
    // Division 9 has no teams in the current season, and year 7 has no archived results, so both
    // sources are tried with nothing to find.
    for (const auto& [division, year] : {std::pair{9, 0}, std::pair{1, 7}}) {
        CDivStandings s;
        s.load(1, division, 0, year);
        EXPECT_EQ(s.Count(), 0);
        int walked = 0;
        for (const auto& rec : s) walked += rec ? 1 : 0;
        EXPECT_EQ(walked, 0);
        EXPECT_NE(errorOf([&] { s.Item(1); }), 0);
    }
}

}  // namespace
}  // namespace corvane::stats
