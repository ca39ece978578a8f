/*
 * Runs CTeamInfo against a small database: the fixture's seven teams, plus the lineups, pitching
 * staffs and games that SetUp adds for team 1. The tests open a team with init, read through the
 * accessor and compare with values worked out from the inserted rows. Rows changed between reads
 * show which answers an object keeps and which it computes again. Errors are compared by number
 * through errorOf, which gives 0 when nothing is thrown.
 */
#include "records/team_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world_info.h"
#include "platform/base/error.h"
#include "records/player.h"
#include "records/player_collection.h"
#include "records/tests/records_fixture.h"
#include "records/roster_targets.h"
#include "records/scout.h"
#include "records/team_record_info.h"

using corvane::records::CPlayerCollection;
using corvane::records::CTeamInfo;

using corvane::test::errorOf;

namespace {

std::vector<std::int32_t> ids(const CPlayerCollection& c) {
    std::vector<std::int32_t> out;
    for (const auto& p : c) out.push_back(p->PlayerID());
    return out;
}

// Team 1 gets lineups, a pitching staff per level and a schedule.
class TeamInfoTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts would run on a database that may not be open.
        if (HasFatalFailure()) return;
        // Lineups: (id, level, type) and their players in the order of a
        // batting position that is not their insertion order.
        exec("INSERT INTO LineUp (LineUpID, TeamID, LineUpName, Type, PlayLevel) VALUES "
             "(1, 1, 'Majors vs L', 1, 2), (2, 1, 'Majors vs R', 2, 2), (3, 1, 'Minors vs L', 1, 1)");
        // Player 5 goes into lineup 1 first but bats second, so the expected order 6, 5 can come
        // only from BattingPos.
        exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES "
             "(1, 5, 2, 2), (1, 6, 1, 6), (2, 4, 1, 10), (2, 6, 2, 6), (3, 5, 1, 2)");
        // Role 1 is read back as starters, 2 as relievers and 3 as the closer. Player 4 at depth 2
        // is inserted before player 1 at depth 1, which separates depth order from insertion
        // order. Player 2 relieves at level 2 and is the only starter at level 1.
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES "
             "(1, 4, 2, 1, 2), (1, 1, 2, 1, 1), (1, 2, 2, 2, 1), (1, 3, 2, 3, 1), (1, 2, 1, 1, 1)");
        // Home 5-3 played; away 2-7 not yet played; a post-season game at home 1-0.
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed, HomeScore, "
             "VisScore, HomeScore_Minor, VisScore_Minor) VALUES "
             "(1, 1, 2, 4, 5, 0, -1, 5, 3, 4, 6), (2, 4, 1, 4, 6, 0, 0, 2, 7, 1, 1), (3, 1, 3, 10, 1, 4, -1, 1, 0, 0, 0), "
             "(4, 2, 3, 4, 5, 0, -1, 9, 9, 9, 9)");
    }
};

}  // namespace

TEST_F(TeamInfoTest, RecordColumnsByLevel) {
    CTeamInfo t;
    t.init(1);
    EXPECT_EQ(t.TeamID(), 1);
    EXPECT_EQ(t.TeamName(), "Anglers");
    EXPECT_EQ(t.LeagueID(), 1);
    EXPECT_EQ(t.DivisionID(), 1);
    EXPECT_EQ(t.RotationType(), 5);
    EXPECT_EQ(t.RegionText(), "Springfield");
    // Only level 2 is the major league.
    const std::pair<int, int> wins[] = {{2, 58}, {1, 158}, {3, 158}, {-2, 158}, {0, 158}};
    // The fixture stores 58 wins for the majors and 58 + 100 for the minors, so 158 shows which
    // column was read.
    for (const auto& [level, expected] : wins) EXPECT_EQ(t.Wins(level), expected) << level;
    EXPECT_EQ(t.Losses(2), 39);
    EXPECT_EQ(t.Losses(-3), 139);
}

// Team 1 is at home in games 1 and 3 and visits in game 2, so it scores HomeScore 5, VisScore 7
// and HomeScore 1. Game 4 is between two other teams, and its nines would show in a sum that took
// in too many rows.
TEST_F(TeamInfoTest, RunsCountEveryScheduledGameAtBothLevels) {
    CTeamInfo t;
    t.init(1);
    EXPECT_EQ(t.RunsScored(2), 5 + 7 + 1);
    EXPECT_EQ(t.RunsAllowed(2), 3 + 2 + 0);
    EXPECT_EQ(t.RunsScored(1), 4 + 1 + 0);
    EXPECT_EQ(t.RunsAllowed(1), 6 + 1 + 0);
    exec("UPDATE Games SET HomeScore = NULL WHERE GamesID = 1");
    EXPECT_EQ(errorOf([&] { t.RunsScored(2); }), corvane::err::kInvalidUseOfNull);
}

// Team 1 has players 1 to 6 and only 4 is disabled, which leaves three pitchers and two position
// players. Player 6 is at play level 1 and still counts, so the roster spans both levels.
TEST_F(TeamInfoTest, RosterHoldsTheHealthyPlayersKeyedById) {
    CTeamInfo t;
    t.init(1);
    auto roster = t.Roster();
    EXPECT_EQ(roster->Count(), 5u);
    EXPECT_TRUE(roster->exists("1"));
    EXPECT_FALSE(roster->exists("4")) << "disabled";
    EXPECT_FALSE(roster->exists("7")) << "another team's";
    EXPECT_EQ(roster->find("6")->LastName(), "Short");
    EXPECT_EQ(t.Roster(), roster) << "loaded once";
    EXPECT_EQ(t.PitcherCount(), 3);
    EXPECT_EQ(t.PositionPlayerCount(), 2);
}

TEST_F(TeamInfoTest, LineupsAreFourSeparateSlotsInBattingOrder) {
    CTeamInfo t;
    t.init(1);
    auto vsLeft = t.Lineup(2, 1);
    auto vsRight = t.Lineup(2, 2);
    EXPECT_NE(vsLeft, vsRight);
    EXPECT_EQ(ids(*vsLeft), (std::vector<std::int32_t>{6, 5}));
    EXPECT_EQ(ids(*vsRight), (std::vector<std::int32_t>{4, 6})) << "disabled players stay in a lineup";
    EXPECT_EQ(ids(*t.Lineup(1, 1)), (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(t.Lineup(1, 2)->empty());
    EXPECT_EQ(t.Lineup(2, 1), vsLeft);
    // Level and type must each be 1 or 2. Level -2 is refused here although Wins reads it as the
    // minors.
    for (auto [level, type] : {std::pair{3, 1}, std::pair{0, 1}, std::pair{2, 3}, std::pair{-2, 2}}) {
        EXPECT_EQ(errorOf([&] { t.Lineup(level, type); }), corvane::err::kSubscriptOutOfRange) << level << "/" << type;
    }
}

TEST_F(TeamInfoTest, StaffsPerLevel) {
    CTeamInfo majors;
    majors.init(1);
    EXPECT_EQ(ids(*majors.Starters(2)), (std::vector<std::int32_t>{1, 4})) << "in depth order";
    EXPECT_EQ(ids(*majors.Relievers(2)), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(majors.Closer(2).PlayerID(), 3);
    // One starters collection per object: the first level asked decides it.
    EXPECT_EQ(ids(*majors.Starters(1)), (std::vector<std::int32_t>{1, 4}));

    CTeamInfo minors;
    minors.init(1);
    EXPECT_EQ(ids(*minors.Starters(1)), (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(minors.Relievers(1)->empty());
    EXPECT_EQ(errorOf([&] { minors.Closer(1); }), dao::errnum::kNoCurrentRecord);
}

// The turn is matched with Depth: turns 0 and 1 both give player 1 at depth 1, and turn 2 gives
// player 4 at depth 2 even though he is disabled. Level 1 follows the minors' turn, so a majors'
// turn of 2 leaves player 2 next there.
TEST_F(TeamInfoTest, NextStarterFollowsTheRotationTurnOfTheLevel) {
    struct Case {
        int majorsTurn, minorsTurn, level, expected;
    } cases[] = {{0, 0, 2, 1}, {1, 0, 2, 1}, {2, 0, 2, 4}, {2, 0, 1, 2}, {2, 1, 1, 2}};
    for (const auto& c : cases) {
        exec("UPDATE Team SET CurrentPitchingRotationTurn = ?, CurrentPitchingRotationTurnMinors = ? WHERE TeamID = 1",
             {c.majorsTurn, c.minorsTurn});
        CTeamInfo t;
        t.init(1);
        EXPECT_EQ(t.NextStarter(c.level).PlayerID(), c.expected) << c.majorsTurn << "/" << c.minorsTurn << " level " << c.level;
    }
    // The staff has two starters, so turn 3 matches no depth; it does not wrap round to the first.
    exec("UPDATE Team SET CurrentPitchingRotationTurn = 3 WHERE TeamID = 1");
    CTeamInfo t;
    t.init(1);
    EXPECT_EQ(errorOf([&] { t.NextStarter(2); }), dao::errnum::kNoCurrentRecord);
}

TEST_F(TeamInfoTest, HealthyPitchersByClass) {
    CTeamInfo t;
    t.init(1);
    EXPECT_EQ(t.countHealthyPitchers(true), 1) << "class 1 only; the disabled starter never counts";
    EXPECT_EQ(t.countHealthyPitchers(false), 2) << "classes 1 and 2; never the closer";
    exec("UPDATE Player SET PitcherClass = 1 WHERE PlayerID = 3");
    EXPECT_EQ(t.countHealthyPitchers(true), 2);
}

// Games behind is half the gap between the leader's wins minus losses and the team's own. In
// division 1, team 2 leads with 20 and team 1 has 19, hence .5. In division 2, team 5 leads on
// percentage at 10-5; team 4 has the same difference of 5 and shows 0, while team 6 has 9, so (5 -
// 9) / 2 gives -2.0. Percentages are rounded to thousandths: 58 / 97 is 598. A team without a game
// gets 0.
TEST_F(TeamInfoTest, StandingsLineWithGamesBehindAndWinPercentage) {
    struct Case {
        int team;
        const char* gamesBehind;
        int winPct;
    } cases[] = {{1, ".5", 598}, {2, "-", 600}, {3, "10.0", 0}, {4, "0", 609},
                 {5, "-", 667}, {6, "-2.0", 563}, {7, "2.5", 0}};
    for (const auto& c : cases) {
        CTeamInfo t;
        t.init(c.team);
        const auto line = t.DivisionStandings();
        ASSERT_TRUE(line.has_value()) << c.team;
        EXPECT_EQ(line->GamesBehind().toText(), c.gamesBehind) << c.team;
        EXPECT_EQ(line->WinPct(), c.winPct) << c.team;
        EXPECT_EQ(line->TeamID(), c.team);
        EXPECT_EQ(line->RunsFrom(), 10 * c.team);
        EXPECT_EQ(line->RunsAgainst(), 20 * c.team);
        EXPECT_EQ(line->RunsFromMinor(), 30 * c.team);
        EXPECT_EQ(line->RunsAgainstMinor(), 40 * c.team);
        EXPECT_EQ(line->Place(), 0) << "the place is not set";
    }
    CTeamInfo drakes;
    drakes.init(4);
    EXPECT_EQ(drakes.DivisionStandings()->TeamName(), "Drakes");
    EXPECT_EQ(drakes.DivisionStandings()->Wins(), 14);
    EXPECT_EQ(drakes.DivisionStandings()->Losses(), 9);
}

// Each point of difference is half a game: 5 against 2 gives 1.5. A value below one has no leading
// zero, a team ahead of the leader gets a minus sign, and 125.0 shows that larger numbers are not
// cut to two places.
TEST(GamesBehindText, HalfGamesWithThePattern) {
    struct Case {
        int leader, team;
        const char* text;
    } cases[] = {{5, 5, "0"}, {5, 4, ".5"}, {5, 2, "1.5"}, {20, 0, "10.0"}, {5, 8, "-1.5"},
                 {5, 9, "-2.0"}, {5, 6, "-.5"}, {250, 0, "125.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(corvane::records::gamesBehindText(c.leader, c.team), c.text) << c.leader << " " << c.team;
    }
}

TEST_F(TeamInfoTest, ScoutOfTheTeam) {
    CTeamInfo t;
    t.init(3);
    auto scout = t.Scout(false);
    // Team 3 is the one fixture team whose scout id differs from its team id, so 12 proves that
    // the team's ScoutID is used.
    EXPECT_EQ(scout.ScoutID(), 12);
    EXPECT_EQ(scout.Field(corvane::records::CScout::scLastName).toText(), "No12");
}

TEST_F(TeamInfoTest, MissingTeamAndClosedTablesFailOnTheRow) {
    CTeamInfo missing;
    missing.init(99);
    EXPECT_EQ(errorOf([&] { missing.TeamName(); }), dao::errnum::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { missing.Wins(2); }), dao::errnum::kNoCurrentRecord);

    CTeamInfo t;
    t.init(1);
    // Holding the old collection until the comparison keeps its address in use, so the reloaded
    // one cannot have the same pointer by chance.
    auto roster = t.Roster();
    t.closeTables();
    EXPECT_NE(errorOf([&] { t.TeamName(); }), 0);
    auto again = t.Roster();
    EXPECT_NE(again, roster) << "loaded anew";
    EXPECT_EQ(again->Count(), 5u);
}

TEST_F(TeamInfoTest, FinancialStateComesFromTheInstalledFactory) {
    CTeamInfo t;
    t.init(2);
    auto previous = corvane::records::setTeamFinancialStateFactory({});
    EXPECT_NE(errorOf([&] { t.FinancialState(); }), 0);

    struct Fixed : corvane::records::ITeamFinancialState {
        double Budget() const override { return 100; }
        double Payroll() const override { return 60; }
        double FreeMoney() const override { return 40; }
        std::int32_t FreePercent() const override { return 40; }
        std::int32_t DevSpending() const override { return 10; }
    };
    std::int32_t askedTeam = -1;
    double askedCommitment = -1;
    // The lambda refers to locals of this test, so the previous factory has to be put back before
    // they go out of scope.
    corvane::records::setTeamFinancialStateFactory([&](std::int32_t id, double extra) {
        askedTeam = id;
        askedCommitment = extra;
        return std::make_shared<Fixed>();
    });
    EXPECT_EQ(t.FinancialState()->FreeMoney(), 40);
    EXPECT_EQ(askedTeam, 2);
    EXPECT_EQ(askedCommitment, 0.0);
    corvane::records::setTeamFinancialStateFactory(std::move(previous));
}

// A roster of 50 in 2005 gives 31.0706 position players and 50 - 31.0706 = 18.9294 pitchers. The
// target changes between 1940 and 1941, and the earlier years here want more position players. It
// is not proportional to the roster size: four fifths of 31.0706 would be 24.8565, not 24.6422.
TEST_F(TeamInfoTest, RosterTargetsByEraAndRosterSize) {
    struct Case {
        int year, rosterSize;
        double positionPlayers;
    } cases[] = {{2005, 50, 31.0706}, {1941, 50, 31.0706}, {1940, 50, 33.1441},
                 {1920, 50, 35.2147}, {1910, 50, 37.2853}, {2005, 40, 24.6422}};
    for (const auto& c : cases) {
        corvane::core::worldInfo().WorldInfoData(corvane::core::winCurrentYear, c.year);
        corvane::core::worldInfo().WorldInfoData(corvane::core::winRosterSize, c.rosterSize);
        EXPECT_NEAR(corvane::records::getTargetPositionPlayers(), c.positionPlayers, 1e-9) << c.year << "/" << c.rosterSize;
        EXPECT_NEAR(corvane::records::getMaxPitchersDrafted(), c.rosterSize - c.positionPlayers, 1e-9);
    }
}

TEST_F(TeamInfoTest, RosterRoomAgainstThe19And31Limits) {
    // Team 5 starts empty: 18 healthy pitchers (one a closer) and a disabled
    // one, 30 healthy position players and a disabled one.
    std::int32_t id = 100;
    // Ids from 100 stay clear of the fixture's players 1 to 12, and of these 19 rows only the last
    // is disabled.
    for (int i = 0; i < 19; ++i) {
        addPlayer({id++, 5, "P", "Pitcher" + std::to_string(i), 1, 2, i == 0 ? 3 : 1, i == 18, 25});
    }
    for (int i = 0; i < 31; ++i) {
        addPlayer({id++, 5, "B", "Batter" + std::to_string(i), 2 + i % 8, 2, 0, i == 30, 25});
    }
    {
        CTeamInfo t;
        t.init(5);
        // Players 8 and 12 are free agents, a pitcher and a position player: the id passed decides
        // which count is compared and need not be on the team.
        EXPECT_FALSE(t.isRosterFullFor(8)) << "18 pitchers under a limit of 19";
        EXPECT_FALSE(t.isRosterFullFor(12)) << "30 position players under 31";
        EXPECT_EQ(t.PitcherCount(), 18);
        EXPECT_EQ(t.PositionPlayerCount(), 30);
    }
    // One more of each type brings the counts to exactly 19 and 31, so a roster is full on
    // reaching its limit, not on passing it.
    addPlayer({id++, 5, "P", "Nineteenth", 1, 2, 2, false, 25});
    addPlayer({id++, 5, "B", "ThirtyFirst", 3, 2, 0, false, 25});
    CTeamInfo t;
    t.init(5);
    EXPECT_TRUE(t.isRosterFullFor(8));
    EXPECT_TRUE(t.isRosterFullFor(12));
    // The counts are taken once per object.
    addPlayer({id++, 5, "B", "Late", 3, 2, 0, false, 25});
    EXPECT_EQ(t.PositionPlayerCount(), 31);
}
