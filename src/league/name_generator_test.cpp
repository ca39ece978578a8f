// The name generator on name tables of the test's own: draws that miss a
// key or a name are drawn again, a taken pair is drawn again, each kind is
// compared with its own table, and apostrophes are stored and compared as
// they are.
#include <gtest/gtest.h>

#include <string>

#include "league/name_generator.h"
#include "league/tests/pool_test_support.h"
#include "players/player_gen.h"

namespace corvane::league {
namespace {

using corvane::Variant;

class NameGeneratorTest : public testing::PoolTest {
protected:
    // First names: key 1 and 4 name Sean, key 2 points to no name, key 3 is
    // missing. Last names: O'Brien and Smith.
    void useNameTables(bool emptyFirstNames = false) {
        auto db = dao::createDatabase((folder_.path() / ("names" + std::to_string(++made_) + ".dat")).string());
        db->Execute("CREATE TABLE First (FirstID LONG, First TEXT(50))");
        db->Execute("CREATE UNIQUE INDEX PrimaryKey ON First (FirstID) WITH PRIMARY");
        db->Execute("CREATE TABLE FirstHash (FirstHashID LONG, FKFirst LONG)");
        db->Execute("CREATE UNIQUE INDEX PrimaryKey ON FirstHash (FirstHashID) WITH PRIMARY");
        db->Execute("CREATE TABLE Last (ID LONG, Last TEXT(50))");
        db->Execute("CREATE UNIQUE INDEX ID ON Last (ID) WITH PRIMARY");
        db->Execute("CREATE TABLE LastHash (LastHashID LONG, FKLast LONG)");
        db->Execute("CREATE UNIQUE INDEX PrimaryKey ON LastHash (LastHashID) WITH PRIMARY");
        db->Execute("INSERT INTO First VALUES (1, 'Sean')");
        if (!emptyFirstNames) db->Execute("INSERT INTO FirstHash VALUES (1, 1), (2, 99), (4, 1)");
        db->Execute("INSERT INTO Last VALUES (1, 'O''Brien'), (2, 'Smith')");
        db->Execute("INSERT INTO LastHash VALUES (1, 1), (2, 2)");
        core::session().tablesDb = db;
    }
    int made_ = 0;
};

TEST_F(NameGeneratorTest, AKindIsComparedWithItsOwnTableAndApostrophesAsTheyAre) {
    useNameTables();
    exec("INSERT INTO Player (FirstName, LastName) VALUES ('Sean', 'O''Brien')");
    exec("INSERT INTO Scouts (FirstName, LastName) VALUES ('SEAN', 'smith')");
    CNameGenerator names;
    for (int i = 0; i < 50; ++i) {
        std::string first, last;
        names.generateUniqueName(players::namePlayer, first, last);
        EXPECT_EQ(first + " " + last, "Sean Smith");
        names.generateUniqueName(players::nameScout, first, last);
        // The text comparison ignores case: SEAN smith is Sean Smith.
        EXPECT_EQ(first + " " + last, "Sean O'Brien");
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(names.drawName(CNameGenerator::kFirstName), "Sean");
}

TEST_F(NameGeneratorTest, TablesThatCannotNameAnybodyAreAnError) {
    useNameTables(true);
    CNameGenerator names;
    EXPECT_NE(test::errorOf([&] { names.drawName(CNameGenerator::kFirstName); }), 0);

    // Every pair taken.
    useNameTables();
    exec("INSERT INTO Player (FirstName, LastName) VALUES ('Sean', 'O''Brien'), ('Sean', 'Smith')");
    CNameGenerator full;
    std::string first, last;
    EXPECT_NE(test::errorOf([&] { full.generateUniqueName(players::namePlayer, first, last); }), 0);
}

}  // namespace
}  // namespace corvane::league
