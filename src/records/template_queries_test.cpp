// The association template offers the stored queries and tables the records
// read, with the columns their callers name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_association.h"
#include "platform/dao/dao.h"

namespace {

class TemplateQueriesTest : public corvane::test::AssociationTest {};

}  // namespace

// The queries are opened in an association without rows for team 1. An empty result still names
// its columns, so a renamed or dropped column is found without test data.
TEST_F(TemplateQueriesTest, StoredQueriesOfferTheColumnsTheirCallersRead) {
    struct Case {
        const char* query;
        std::vector<const char*> columns;
    } cases[] = {
        {"RostersAndSalsByTeam", {"TeamID", "PlayerID", "PlayLevel", "PrimaryPos", "SecondaryPos", "CurrentTradeValue"}},
        {"LineupByTeam2", {"TeamID", "PlayLevel", "Type", "PlayerID", "BattingPos", "FieldingPos", "Bats"}},
        {"PitchingStaffByTeam", {"TeamID", "PlayLevel", "Role", "PlayerID", "Depth"}},
        {"RostersWithInjuries",
         {"TeamID", "TeamName", "PlayerID", "PlayLevel", "Disabled", "InjurySeverity", "PrimaryPos", "Pitches",
          "AvailPitches", "Rest"}},
    };
    for (const auto& c : cases) {
        auto rs = db().OpenRecordset(std::string("SELECT * FROM ") + c.query + " WHERE TeamID = 1", dao::dbOpenDynaset);
        for (const char* column : c.columns) EXPECT_GE(rs->fieldOrdinal(column), 0) << c.query << "." << column;
        EXPECT_TRUE(rs->IsEOF());
        rs->Close();
    }
}

TEST_F(TemplateQueriesTest, AwardsAndSplitLinesAreKeyedForTheirLookUps) {
    const dao::TableDef awards = db().tableDef("Awards");
    const dao::TableDef splits = db().tableDef("SplitControlStats");
    // Gives an empty list when the table has no index of that name, which differs from the
    // expected fields and fails the comparison.
    auto indexFields = [](const dao::TableDef& t, const std::string& name) {
        for (const auto& i : t.indexes)
            if (i.name == name) return i.fields;
        return std::vector<std::string>{};
    };
    // The order of the fields matters as well as the set, because a seek supplies its values from
    // the first field on.
    EXPECT_EQ(indexFields(awards, "PrimaryKey"), (std::vector<std::string>{"PlayerID", "AwardID", "YearNumber"}));
    EXPECT_EQ(indexFields(splits, "PrimaryKey"), (std::vector<std::string>{"PlayerID", "Type", "Split"}));

    // A batter's two lines: seeking a pitching line finds nothing.
    db().Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA) VALUES (5, 1, 1, 600), (5, 1, 2, 600)");
    // An index can be set and sought only on a table-type recordset.
    auto rs = db().OpenRecordset("SplitControlStats", dao::dbOpenTable);
    rs->setIndex("PrimaryKey");
    rs->Seek("=", std::vector<corvane::Variant>{5, 1, 2});
    EXPECT_FALSE(rs->NoMatch());
    // Two of the three key fields are given, so this asks for any line of player 5 with Type 2;
    // both of his rows have Type 1.
    rs->Seek("=", std::vector<corvane::Variant>{5, 2});
    EXPECT_TRUE(rs->NoMatch());
    rs->Close();
}
