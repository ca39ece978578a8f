#include "core/assoc_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/table_keepers.h"
#include "core/tests/test_association.h"
#include "platform/dao/dao.h"

namespace {

using corvane::Variant;
using corvane::core::COutcomesWriter;
using corvane::test::AssociationTest;

struct Expected {
    int number;
    const char* table;
    const char* index;
};
// The thirty persistent recordsets as the rest of the program relies on them.
const Expected kExpected[] = {
    {1, "Player", "PrimaryKey"},          {2, "Team", "PrimaryKey"},
    {3, "TeamPlayer", "PrimaryKey"},      {4, "Scouts", "PrimaryKey"},
    {5, "ScoutEvals", "PrimaryKey"},      {6, "TeamPlayer", "PlayerID"},
    {7, "Team", "ScoutID"},               {8, "Regions", "PrimaryKey"},
    {9, "PitchingStaffRoles", "PlayerID"}, {10, "ShortList", "PrimaryKey"},
    {11, "PlayByPlay", "PrimaryKey"},     {12, "GraphicalLocs", "PrimaryKey"},
    {13, "Division", "LEAGUE_DIV"},       {14, "DisabledList", "PlayerID"},
    {15, "PlayerPics", ""},               {16, "SplitControlStats", "PrimaryKey"},
    {17, "Outcomes2", ""},                {18, "AIHints", "PrimaryKey"},
    {19, "CareerTotals", "PrimaryKey"},   {20, "CareerTotalsByTeam", "PrimaryKey"},
    {21, "Games", "PrimaryKey"},          {22, "LineupPlayer", "PlayerID"},
    {23, "CareerTotals", "PrimaryKey"},   {24, "BoxMaster", ""},
    {25, "BoxHittingDetail", ""},         {26, "BoxPitchingDetail", ""},
    {27, "BoxMiscEvents", ""},            {28, "PendingRetirements", "PrimaryKey"},
    {29, "CustomSettings", "PrimaryKey"}, {30, "MinorStats", "PrimaryKey"},
};

// Logs its calls; on opening it notes whether the persistent recordsets were
// already open.
class ProbeKeeper : public corvane::core::IKeepsTablesOpen {
public:
    void closeTables() override { log.push_back("close"); }
    void openTables() override {
        auto player = corvane::core::persistentRecordset(1);
        log.push_back(player && player->isOpen() ? "open after recordsets" : "open before recordsets");
    }
    Variant UniqueID() const override { return Variant("Probe"); }
    std::vector<std::string> log;
};

class AssocDataTest : public AssociationTest {
protected:
    dao::Recordset& rs(int n) {
        auto p = corvane::core::persistentRecordset(n);
        EXPECT_TRUE(p) << "recordset " << n;
        return *p;
    }
};

TEST_F(AssocDataTest, OpensTheThirtyTableRecordsetsWithTheirIndexes) {
    corvane::core::openPersistentRecordsets();
    ASSERT_EQ(corvane::core::session().persistentCount, 30);
    for (const auto& e : kExpected) {
        auto p = corvane::core::persistentRecordset(e.number);
        ASSERT_TRUE(p && p->isOpen()) << e.number;
        EXPECT_EQ(p->type(), dao::dbOpenTable) << e.number;
        EXPECT_EQ(p->index(), e.index) << e.number << " " << e.table;
    }
    EXPECT_EQ(corvane::core::persistentRecordset(17), corvane::core::session().outcomesWriter->recordset);
    EXPECT_FALSE(corvane::core::persistentRecordset(0));
    EXPECT_FALSE(corvane::core::persistentRecordset(31));
}

TEST_F(AssocDataTest, SeeksOnTheNamedIndexes) {
    db().Execute("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 1, 'East'), (1, 2, 'West'), (2, 3, 'Central')");
    db().Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos) VALUES (1, 11, 3), (2, 12, 5)");
    db().Execute("INSERT INTO Team (TeamID, TeamName, ScoutID) VALUES (1, 'Anchors', 40), (2, 'Bays', 41)");
    corvane::core::openPersistentRecordsets();

    rs(13).Seek("=", std::vector<Variant>{1, 2});
    ASSERT_FALSE(rs(13).NoMatch());
    EXPECT_EQ(rs(13).get("DivisionName").toText(), "West");

    rs(22).Seek("=", Variant(12));
    ASSERT_FALSE(rs(22).NoMatch());
    EXPECT_EQ(rs(22).get("BattingPos").toLong(), 5);

    rs(7).Seek("=", Variant(41));
    ASSERT_FALSE(rs(7).NoMatch());
    EXPECT_EQ(rs(7).get("TeamName").toText(), "Bays");

    rs(2).Seek("=", Variant(3));
    EXPECT_TRUE(rs(2).NoMatch());
    EXPECT_THROW(rs(2).get("TeamName"), dao::Error);  // no current row
}

TEST_F(AssocDataTest, TheTwoCareerTotalsCursorsMoveIndependently) {
    db().Execute("INSERT INTO CareerTotals (PlayerID, PlayLevel, G) VALUES (5, 2, 50), (6, 2, 60)");
    corvane::core::openPersistentRecordsets();
    rs(19).Seek("=", std::vector<Variant>{5, 2});
    rs(23).Seek("=", std::vector<Variant>{6, 2});
    EXPECT_EQ(rs(19).get("G").toLong(), 50);
    EXPECT_EQ(rs(23).get("G").toLong(), 60);

    rs(19).Edit();
    rs(19).set("G", 51);
    rs(19).Update();
    EXPECT_EQ(rs(23).get("G").toLong(), 60);
    rs(23).Seek("=", std::vector<Variant>{5, 2});
    EXPECT_EQ(rs(23).get("G").toLong(), 51);
}

TEST_F(AssocDataTest, KeepersReopenAfterTheRecordsetsAndCloseBeforeThem) {
    auto probe = std::make_shared<ProbeKeeper>();
    corvane::core::registerTableKeeper(probe);
    auto oldCache = corvane::core::createAssocCache();
    corvane::core::openPersistentRecordsets();
    EXPECT_EQ(probe->log, (std::vector<std::string>{"open after recordsets"}));
    EXPECT_NE(corvane::core::session().assocCache, oldCache);  // renewed

    auto player = corvane::core::persistentRecordset(1);
    corvane::core::closePersistentRecordsets();
    EXPECT_EQ(probe->log.back(), "close");
    EXPECT_FALSE(player->isOpen());
    EXPECT_EQ(corvane::core::session().persistentCount, 0);
    EXPECT_FALSE(corvane::core::persistentRecordset(1));
    EXPECT_FALSE(corvane::core::session().outcomesWriter->recordset->isOpen());

    // Again: no recordset is left to close, the keepers are asked once more.
    EXPECT_NO_THROW(corvane::core::closePersistentRecordsets());
    EXPECT_EQ(probe->log, (std::vector<std::string>{"open after recordsets", "close", "close"}));
}

TEST_F(AssocDataTest, AMissingTableStopsTheOpeningInItsOrder) {
    struct Case {
        const char* dropped;
        std::vector<int> open, notOpen;
    };
    // 12 is opened after 13 and 14; 17 between 16 and 18.
    const Case cases[] = {
        {"GraphicalLocs", {11, 13, 14}, {12, 15}},
        {"Outcomes2", {16}, {17, 18}},
        {"MinorStats", {29}, {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        TearDown();
        SetUp();
        auto probe = std::make_shared<ProbeKeeper>();
        corvane::core::registerTableKeeper(probe);
        db().Execute(std::string("DROP TABLE ") + c.dropped);
        EXPECT_THROW(corvane::core::openPersistentRecordsets(), dao::Error);
        EXPECT_EQ(corvane::core::session().persistentCount, 30);
        for (int n : c.open) EXPECT_TRUE(corvane::core::persistentRecordset(n)) << n;
        for (int n : c.notOpen) EXPECT_FALSE(corvane::core::persistentRecordset(n)) << n;
        EXPECT_TRUE(probe->log.empty());  // the keepers are not reopened
    }
}

TEST_F(AssocDataTest, TheOutcomesWriterAppendsThroughItsBoundFields) {
    corvane::core::openPersistentRecordsets();
    COutcomesWriter::Row values;
    values.set(COutcomesWriter::PitcherID, 70);
    values.set(COutcomesWriter::BatterID, 80);
    values.set(COutcomesWriter::EventType, 1);
    values.set(COutcomesWriter::PitchSequence, "BCX");
    values.set(COutcomesWriter::HomeTeamPlayerID, 80);
    values.set(COutcomesWriter::GamesID, 9);
    corvane::core::session().outcomesWriter->append(values);

    auto row = corvane::core::openAssocRecordset("SELECT * FROM Outcomes2 WHERE GamesID = 9", dao::dbOpenSnapshot, 0);
    ASSERT_FALSE(row->IsEOF());
    EXPECT_EQ(row->get("PitcherID").toLong(), 70);
    EXPECT_EQ(row->get("BatterID").toLong(), 80);
    EXPECT_EQ(row->get("HomeTeamPlayerID").toLong(), 80);
    EXPECT_EQ(row->get("PitchSequence").toText(), "BCX");
    EXPECT_GT(row->get("GameEventID").toLong(), 0);
}

TEST_F(AssocDataTest, OpenAssocRecordsetTypesAndOptions) {
    struct Case {
        int type, options, opened;
    };
    const Case cases[] = {
        {dao::dbOpenDynaset, dao::dbForwardOnly, dao::dbOpenForwardOnly},
        {dao::dbOpenSnapshot, dao::dbForwardOnly | dao::dbReadOnly, dao::dbOpenForwardOnly},
        {dao::dbOpenDynaset, 0, dao::dbOpenDynaset},
        {dao::dbOpenSnapshot, 0, dao::dbOpenSnapshot},
    };
    for (const auto& c : cases) {
        auto rs = corvane::core::openAssocRecordset("SELECT * FROM Team", c.type, c.options);
        EXPECT_EQ(rs->type(), c.opened) << c.type << "/" << c.options;
        rs->Close();
    }
    auto readOnly = corvane::core::openAssocRecordset("SELECT * FROM Team", dao::dbOpenSnapshot,
                                                   dao::dbForwardOnly | dao::dbReadOnly);
    EXPECT_THROW(readOnly->AddNew(), dao::Error);

    EXPECT_THROW(corvane::core::openAssocRecordset("SELECT * FROM NoSuchTable", dao::dbOpenDynaset, 0), dao::Error);
    corvane::core::session().assocDb->Close();
    try {
        corvane::core::openAssocRecordset("Team", dao::dbOpenTable, 0);
        FAIL() << "opened without an association";
    } catch (const dao::Error& e) {
        EXPECT_EQ(e.number(), dao::errnum::kNoDatabase);
    }
}

TEST_F(AssocDataTest, TheKeptQueryCountsABattersSplits) {
    // Batter 8 against left-handers (hand 1) in games 1 and 2, one plate
    // appearance against a right-hander, one in game 3 past the last game.
    db().Execute(
        "INSERT INTO Outcomes2 (BatterID, PitcherHand, PlayLevel, GamesID, EventType, HitType, OutType, SAC) VALUES "
        "(8, 1, 2, 1, 1, 1, 0, 0), (8, 1, 2, 1, 1, 4, 0, 0), (8, 1, 2, 2, 2, 0, 3, 0), (8, 1, 2, 2, 3, 0, 0, 0),"
        "(8, 1, 2, 2, 2, 0, 1, -1), (8, 1, 2, 2, 1, 2, 0, 0), (8, 2, 2, 2, 1, 3, 0, 0), (8, 1, 2, 3, 1, 3, 0, 0),"
        "(9, 1, 2, 1, 1, 1, 0, 0), (8, 1, 1, 1, 1, 1, 0, 0)");
    corvane::core::openStoredQueries();
    ASSERT_TRUE(corvane::core::session().keptQueriesFilled);
    ASSERT_EQ(corvane::core::session().keptQueries.size(), 1u);
    auto query = corvane::core::session().keptQueries[0];
    ASSERT_TRUE(query);
    EXPECT_EQ(query->name(), "getBatterSplits");

    query->setParameter("pPlayerID", 8);
    query->setParameter("pPlayLevel", 2);
    query->setParameter("pPitcherHand", 1);
    query->setParameter("pLastGameID", 2);
    auto row = query->OpenRecordset(dao::dbOpenSnapshot, dao::dbForwardOnly);
    ASSERT_FALSE(row->IsEOF());
    EXPECT_EQ(row->get("Hits").toLong(), 3);
    EXPECT_EQ(row->get("Outs").toLong(), 2);
    EXPECT_EQ(row->get("K").toLong(), 1);
    EXPECT_EQ(row->get("BB").toLong(), 1);
    EXPECT_EQ(row->get("HR").toLong(), 1);
    EXPECT_EQ(row->get("totSAC").toLong(), 1);
    EXPECT_EQ(row->get("2B").toLong(), 1);
    EXPECT_EQ(row->get("3B").toLong(), 0);
    row->Close();

    corvane::core::closeStoredQueries();
    EXPECT_FALSE(query->isOpen());
    EXPECT_NO_THROW(corvane::core::closeStoredQueries());
}

TEST_F(AssocDataTest, DevelopmentModeIsOffOnceAsked) {
    auto& gl = corvane::core::process();
    gl.forcedDevelopmentMode = true;
    EXPECT_TRUE(corvane::core::InIDE());  // forced before the first answer: not remembered
    gl.forcedDevelopmentMode = false;
    EXPECT_FALSE(corvane::core::InIDE());
    gl.forcedDevelopmentMode = true;
    EXPECT_FALSE(corvane::core::InIDE());  // the remembered answer holds
}

}  // namespace
