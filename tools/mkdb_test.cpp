// The database maker and the databases it built for the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace {

namespace fs = std::filesystem;
using corvane::Variant;

fs::path appFile(const char* name) { return fs::path(CORVANE_TEST_APP_DIR) / name; }

dao::DatabasePtr openReadOnly(const fs::path& path) {
    dao::OpenOptions opt;
    opt.readOnly = true;
    return dao::openDatabase(path.string(), opt);
}

// EXPECT_FALSE records a failure but does not return, so an empty Version table needs the 0 as a
// way out instead of a read past the end.
std::int32_t versionOf(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT VersionNumber FROM Version", dao::dbOpenSnapshot);
    EXPECT_FALSE(rs->IsEOF());
    return rs->IsEOF() ? 0 : rs->get("VersionNumber").toLong();
}

// Returns a pointer into def, valid only while the caller keeps that TableDef alive, or null when
// no index has exactly this name.
const dao::IndexInfo* findIndex(const dao::TableDef& def, const std::string& name) {
    for (const auto& ix : def.indexes) {
        if (ix.name == name) return &ix;
    }
    return nullptr;
}

TEST(BuiltDatabasesTest, EveryFileCarriesTheSchemaVersion) {
    for (const char* name : {"data.dat", "history.dat", "tables.dat", "custom.dat"}) {
        auto db = openReadOnly(appFile(name));
        EXPECT_EQ(versionOf(*db), 374) << name;
    }
}

TEST(BuiltDatabasesTest, TheTemplateHasThePersistentTablesWithTheirIndexes) {
    struct Table {
        const char* name;
        std::vector<std::pair<const char*, std::vector<std::string>>> indexes;
    };
    // The least each table must have: an index not listed here goes unreported, and an empty list
    // checks only that the table exists and has no rows. Column order counts, so TeamPlayer's key
    // must be TeamID, then PlayerID.
    const std::vector<Table> tables = {
        {"Player", {{"PrimaryKey", {"PlayerID"}}}},
        {"Team", {{"PrimaryKey", {"TeamID"}}, {"ScoutID", {"ScoutID"}}}},
        {"TeamPlayer", {{"PrimaryKey", {"TeamID", "PlayerID"}}, {"PlayerID", {"PlayerID"}}}},
        {"Scouts", {{"PrimaryKey", {"ScoutsID"}}}},
        {"ScoutEvals", {{"PrimaryKey", {"PlayerID", "ScoutID"}}}},
        {"Regions", {{"PrimaryKey", {"RegionsID"}}}},
        {"PitchingStaffRoles", {{"PlayerID", {"PlayerID"}}}},
        {"ShortList", {{"PrimaryKey", {"PlayerID", "TeamID"}}}},
        {"PlayByPlay", {{"PrimaryKey", {"GamesID"}}}},
        {"GraphicalLocs", {{"PrimaryKey", {"StadiumID", "Code"}}}},
        {"Division", {{"LEAGUE_DIV", {"LeagueID", "DivisionID"}}}},
        {"DisabledList", {{"PlayerID", {"PlayerID"}}}},
        {"PlayerPics", {}},
        {"SplitControlStats", {{"PrimaryKey", {"PlayerID", "Type", "Split"}}}},
        {"Outcomes2", {{"GamePlayers", {"GamesID", "PitcherID", "BatterID", "PlayLevel"}}}},
        {"AIHints", {{"PrimaryKey", {"PlayerID", "HintType", "TeamID"}}, {"PlayerID", {"PlayerID"}}}},
        {"CareerTotals", {{"PrimaryKey", {"PlayerID", "PlayLevel"}}}},
        {"CareerTotalsByTeam",
         {{"PrimaryKey", {"PlayerID", "TeamID", "YearNumber"}}, {"TeamYear", {"TeamID", "YearNumber"}}}},
        {"Games", {{"PrimaryKey", {"GamesID"}}}},
        {"LineupPlayer", {{"PlayerID", {"PlayerID"}}}},
        {"BoxMaster", {}},
        {"BoxHittingDetail", {}},
        {"BoxPitchingDetail", {}},
        {"BoxMiscEvents", {}},
        {"PendingRetirements", {{"PrimaryKey", {"PlayerID"}}}},
        {"CustomSettings", {{"PrimaryKey", {"SettingsName"}}}},
        {"MinorStats", {{"PrimaryKey", {"PlayerID", "YearNumber", "TeamID", "Level"}}}},
        {"World", {}},
    };
    auto db = openReadOnly(appFile("data.dat"));
    for (const auto& t : tables) {
        ASSERT_TRUE(db->tableExists(t.name)) << t.name;
        const dao::TableDef def = db->tableDef(t.name);
        for (const auto& [indexName, fields] : t.indexes) {
            const dao::IndexInfo* ix = findIndex(def, indexName);
            // Asserted rather than expected, since the next line dereferences ix.
            ASSERT_TRUE(ix) << t.name << "." << indexName;
            EXPECT_EQ(ix->fields, fields) << t.name << "." << indexName;
        }
        // The template holds no rows but the version and park 1's picture points.
        const std::string parkOne = t.name == std::string("GraphicalLocs") ? " WHERE StadiumID <> 1" : "";
        auto rs = db->OpenRecordset(std::string("SELECT COUNT(*) AS n FROM ") + t.name + parkOne, dao::dbOpenSnapshot);
        EXPECT_EQ(rs->get("n").toLong(), 0) << t.name;
    }
}

// Runs the maker on a source folder; true when it succeeded.
bool runMaker(const fs::path& sources, const fs::path& target) {
    // The quotes keep paths with spaces whole for the shell. Error output is discarded because
    // some tests make the build fail on purpose.
    std::string cmd = std::string("'") + CORVANE_MKDB + "' '" + sources.string() + "' '" + target.string() +
                      "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// Gives each test its own folder under the system's temporary one and removes it afterwards. Only
// src is created here; out is left for the maker, which has to create a missing target folder
// itself.
class MakerTest : public ::testing::Test {
protected:
    MakerTest() {
        std::random_device rd;
        // Random digits keep test processes that run at the same time out of each other's folders.
        root_ = fs::temp_directory_path() / ("corvane_mkdb_test_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "src");
    }
    ~MakerTest() override {
        // With an error code remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the maker starts. Writing a name again replaces the earlier content.
    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "src" / name) << text; }
    fs::path src() const { return root_ / "src"; }
    fs::path out() const { return root_ / "out" / "made.dat"; }
    // Sorted, because directory order is unspecified and the tests compare whole lists. Throws if
    // out does not exist yet.
    std::vector<std::string> outFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_ / "out")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

// Puts semicolons where no statement ends: in a comment and in the literal 'a;b'. Splitting at
// either would hand the database broken SQL.
const char* kSchema =
    "-- items; with a semicolon in a comment;\n"
    "CREATE TABLE Items (ID COUNTER, Name TEXT(50) COLLATE NOCASE, Note MEMO, Qty LONG, Price DOUBLE,\n"
    "  Active BOOLEAN DEFAULT 0);\n"
    "CREATE INDEX PrimaryKey ON Items (ID) WITH PRIMARY;\n"
    "CREATE TABLE Notes (Body TEXT(50) DEFAULT 'a;b');\n";

TEST_F(MakerTest, ImportsCsvRowsWithQuotesNullsAndFlags) {
    write("01_schema.sql", kSchema);
    // The header leaves out ID, so the counter numbers the rows. The records cover a comma,
    // doubled quotes and a line break inside quotes, and flags written as True, false and -1.
    write("Items.csv",
          "Name,Note,Qty,Price,Active\n"
          "\"Smith, John\",\"He said \"\"hi\"\"\",3,1.5,True\n"
          "O'Brien,\"two\nlines\",,2,false\n"
          "\"\",,-4,0.25,-1\n");
    ASSERT_TRUE(runMaker(src(), out()));
    EXPECT_EQ(outFolder(), (std::vector<std::string>{"made.dat"}));

    auto db = openReadOnly(out());
    EXPECT_EQ(versionOf(*db), 374);
    auto rs = db->OpenRecordset("SELECT * FROM Items ORDER BY ID", dao::dbOpenSnapshot);
    struct Row {
        Variant name, note, qty, price, active;
    };
    // In the third row the quoted "" must come back as an empty string, while the bare empty Note
    // is Null. The second row's empty Qty is Null too, not 0.
    const std::vector<Row> expected = {
        {"Smith, John", "He said \"hi\"", 3, 1.5, true},
        {"O'Brien", "two\nlines", corvane::Null, 2.0, false},
        {"", corvane::Null, -4, 0.25, true},
    };
    for (const auto& e : expected) {
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->get("Name"), e.name);
        // The isNull arm makes two Nulls match whatever == gives for them.
        EXPECT_TRUE(rs->get("Note") == e.note || (e.note.isNull() && rs->get("Note").isNull()));
        EXPECT_TRUE(rs->get("Qty") == e.qty || (e.qty.isNull() && rs->get("Qty").isNull()));
        EXPECT_DOUBLE_EQ(rs->get("Price").toDouble(), e.price.toDouble());
        EXPECT_EQ(rs->get("Active").toBool(), e.active.toBool());
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->IsEOF());
    // Notes comes last in the schema, after the statements for Items, so its presence shows that
    // the script was run to its end.
    EXPECT_TRUE(db->tableExists("Notes"));
}

TEST_F(MakerTest, AFailedBuildLeavesTheOldFileAndNoHalfFile) {
    fs::create_directories(out().parent_path());
    // Not a database at all, just text that any write to the target would change.
    std::ofstream(out()) << "previous build";
    struct Case {
        const char* what;
        std::string csv;
        std::string sql;
    };
    // Each case stops the build at another point: matching the header, converting a value,
    // counting a row's fields, and running the schema. The first three use the good schema, so
    // only the CSV can be the cause.
    const Case cases[] = {
        {"unknown column", "Name,Colour\nx,red\n", kSchema},
        {"text in a number column", "Name,Qty\nx,many\n", kSchema},
        {"field count", "Name,Qty\nx,1,2\n", kSchema},
        {"bad schema", "", std::string(kSchema) + "CREATE TABLE Broken (;\n"},
    };
    for (const auto& c : cases) {
        write("01_schema.sql", c.sql);
        write("Items.csv", c.csv);
        EXPECT_FALSE(runMaker(src(), out())) << c.what;
        // The folder must list the target alone, which shows that the .building file and any
        // journals beside it are gone.
        EXPECT_EQ(outFolder(), (std::vector<std::string>{"made.dat"})) << c.what;
        std::ifstream in(out());
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "previous build") << c.what;
    }
}

}  // namespace
