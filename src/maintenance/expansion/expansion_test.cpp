// The expansion engine on a small sandbox association of 16 clubs (two
// leagues of two divisions) grown to 20: the new clubs and their rows, the
// realignment, the schedule, and the money rules of the region points.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/app_context.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "creation/league_generator.h"
#include "maintenance/expansion/expansion.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using corvane::maintenance::CExpansion;
using corvane::maintenance::customRegion;
using corvane::maintenance::expansionChoice;
using namespace corvane::creation;
using namespace corvane::league;

class ExpansionTest : public corvane::creation::testing::CreationTest {
protected:
    void build(bool finances = true, std::int32_t equal = 0) {
        NewAssociationChoices c;
        c.configuration = ac_16Teams_2Leagues_2Div_4PerDiv;
        c.name = "Expansion Test";
        c.sandbox = true;
        c.rosterSize = 50;
        c.replaceExisting = true;
        c.useFinances = finances;
        c.equalFranchisePoints = equal;
        c.leagueNames[0] = "Harbor League";
        c.leagueNames[1] = "Prairie League";
        c.divisionNames[0][0] = "East";
        buildAssociation(c);
        corvane::core::session().expansionTeamChoices.clear();
        corvane::maintenance::clearCustomRegions();
    }
    // Every club of the old structure where it stood, slot by slot; the new
    // clubs 17 to 20 fill league 2's divisions' fifth slots and league 1's.
    void layOut() {
        db().Execute("DELETE FROM ExpansionParams");
        std::map<std::pair<int, int>, int> filled;
        auto rs = db().OpenRecordset("SELECT TeamID, LeagueID, DivisionID FROM Team ORDER BY TeamID",
                                     dao::dbOpenSnapshot, dao::dbForwardOnly);
        std::vector<std::vector<Variant>> rows;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int league = rs->getValue(1).toLong();
            const int division = rs->getValue(2).toLong() - (league == 2 ? 2 : 0);
            rows.push_back({rs->getValue(0), league, division, ++filled[{league, division}]});
        }
        rs->Close();
        int next = 17;
        for (int league = 1; league <= 2; ++league)
            for (int division = 1; division <= 2; ++division)
                rows.push_back({next++, league, division, ++filled[{league, division}]});
        for (const auto& r : rows)
            db().Execute("INSERT INTO ExpansionParams (TeamID, LeagueID, DivisionID, Sequence) VALUES (?, ?, ?, ?)", r);
    }
    void expand() {
        layOut();
        dao::Transaction tx(db());
        CExpansion().init(ac_20Teams_2Leagues_2Div_5PerDiv, 20, true);
        tx.commit();
    }
};

TEST_F(ExpansionTest, NewClubsJoinTheRealignedLeaguesWithTheirOwnRowsAndASchedule) {
    build();
    expansionChoice(1) = {"Mariners", 12};
    expansionChoice(2) = {"", 0};  // drawn region and nickname
    expansionChoice(3) = {"Islanders", CLeagueGenerator::kCustomRegion};
    customRegion(3) = {"Catalina Island", 900000};
    expansionChoice(4) = {"Pilots", 12};  // a chosen region may be shared
    expand();

    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 20);
    EXPECT_EQ(count("SELECT NumTeams FROM World"), 20);
    EXPECT_EQ(count("SELECT Configuration FROM World"), ac_20Teams_2Leagues_2Div_5PerDiv);
    EXPECT_EQ(count("SELECT DataValueLong FROM MiscData WHERE UniqueKey = 'mdExpansionTeamCount'"), 4);
    EXPECT_EQ(corvane::core::session().expansionTeamCount, 4);
    // Each new club has its own scout, park, manager settings and region name.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ScoutID) FROM Team"), 20);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT HomeStadium) FROM Team"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE TeamID > 16 AND HumanOwned = 0 AND ApprovalRating = 100 AND "
                    "GMState = 1 AND mgr_autoHook = 2 AND DaysTillStateReCalc BETWEEN 10 AND 40"),
              4);
    EXPECT_EQ(scalar("SELECT NickName FROM Team WHERE TeamID = 17").toText(), "Mariners");
    EXPECT_EQ(scalar("SELECT RegionID FROM Team WHERE TeamID = 20").toLong(), 12);
    EXPECT_EQ(scalar("SELECT TeamName FROM Team WHERE TeamID = 19").toText(), "Catalina Island");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Regions WHERE RegionDesc = 'Catalina Island'"), 1);
    // The drawn club takes a region and a nickname nobody has.
    const std::int32_t drawn = scalar("SELECT RegionID FROM Team WHERE TeamID = 18").toLong();
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE RegionID = ?", {drawn}), 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NickName) FROM Team"), 20);
    // The new clubs' rotation is the association's: their staff is built with starters.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE TeamID > 16 AND RotationType = ?",
                    {count("SELECT DefaultRotationSize FROM World")}),
              4);
    EXPECT_GT(count("SELECT DefaultRotationSize FROM World"), 0);

    // Realigned: league names and DH kept, divisions named by their number.
    EXPECT_EQ(scalar("SELECT LeagueName FROM League WHERE LeagueID = 1").toText(), "Harbor League");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division WHERE DivisionName IN ('Division 1', 'Division 2') AND NumTeams = 5"),
              4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE DivisionID = 0 OR LeagueID = 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DivisionID FROM Team GROUP BY DivisionID HAVING COUNT(*) = 5 AND "
                    "MIN(DivisionSequence) = 1 AND MAX(DivisionSequence) = 5)"),
              4);
    EXPECT_EQ(scalar("SELECT DivisionID FROM Team WHERE TeamID = 19").toLong(), 3);

    // The schedule is the new structure's: every club plays, none twice a day.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT HomeTeamID) FROM Games"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE HomeTeamID > 16 OR VisTeamID > 16") > 0, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT t.TeamID, g.GameMonth, g.GameDay FROM Team t JOIN Games g ON "
                    "g.HomeTeamID = t.TeamID OR g.VisTeamID = t.TeamID GROUP BY t.TeamID, g.GameMonth, g.GameDay "
                    "HAVING COUNT(*) > 1)"),
              0);
    std::set<std::int32_t> games;
    auto rs = db().OpenRecordset("SELECT t.TeamID, COUNT(*) FROM Team t JOIN Games g ON g.HomeTeamID = t.TeamID OR "
                                 "g.VisTeamID = t.TeamID GROUP BY t.TeamID",
                                 dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) games.insert(rs->getValue(1).toLong());
    rs->Close();
    EXPECT_EQ(games.size(), 1u) << "every club plays as many games";
    // The date stands on the new schedule's first day.
    EXPECT_EQ(count("SELECT CurrentMonth FROM World"), count("SELECT MIN(GameMonth) FROM Games"));
}

TEST_F(ExpansionTest, MoneyOfANewClubFollowsFinancesAndEqualPoints) {
    struct Case {
        bool finances;
        std::int32_t equal;
    };
    for (const Case c : {Case{false, 0}, Case{true, 5000000}, Case{true, 0}}) {
        SCOPED_TRACE(std::to_string(c.finances) + " " + std::to_string(c.equal));
        build(c.finances, c.equal);
        for (int i = 1; i <= 4; ++i) expansionChoice(i) = {"New" + std::to_string(i), 20 + i};
        const double average = scalar("SELECT AVG(FranchisePoints) FROM Team").toDouble();
        const double first = c.finances && c.equal == 0 ? CExpansion::regionFranchisePoints(21) : 0;
        expand();
        const double points = scalar("SELECT FranchisePoints FROM Team WHERE TeamID = 17").toDouble();
        if (!c.finances) {
            EXPECT_EQ(points, 2000000000.0);
        } else if (c.equal != 0) {
            EXPECT_NEAR(points, average, 0.01);
        } else {
            // Scaled from the first club of a built-in region, as the reference points stand.
            EXPECT_GT(points, 0);
            EXPECT_NEAR(points, first, 0.01);
        }
        corvane::core::closeAssociation();
    }
}

}  // namespace
