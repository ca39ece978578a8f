// The ball-park files and layout headless: a park written to a park file and
// read into another park; files that are refused (damaged, cut short, from
// a newer version, holding values no park has) leave the park as it was;
// a drawn park's outfield places following its wall; the fields' numbers
// and the ball-flight markers' texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/tests/bad_files_test_support.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/user_settings.h"
#include "platform/os/files.h"
#include "ui/framework/tests/ui_test_support.h"
#include "records/park_picture.h"
#include "ui/editors/ballpark/gamecast_editor.h"
#include "records/park_files.h"
#include "ui/editors/ballpark/stadium_editor.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// SetUp leaves two unlike parks in the database: park 1 is the one exported, park 2 the one
// imported into. park2() flattens park 2 to one string, so a test can hold it against a copy taken
// before a refused import. changed() derives a spoiled file from a good export.
class ParkFilesTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would run on a half-made database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(open());
        // Park 2: team 2's, a short park with a layout of its own.
        db().Execute("INSERT INTO Stadium (StadiumID, StadiumName, Altitude, Roof, Surface, LF1_Dist, LF2_Dist, LF3_Dist, "
                     "CF1_Dist, CF2_Dist, CF3_Dist, RF1_Dist, RF2_Dist, RF3_Dist, LF1_Ht, LF2_Ht, LF3_Ht, CF1_Ht, CF2_Ht, "
                     "CF3_Ht, RF1_Ht, RF2_Ht, RF3_Ht, X1, Y1) VALUES (2, 'Short Yard', 0, 0, 1, 300, 310, 320, 330, "
                     "340, 330, 320, 310, 300, 10, 10, 10, 10, 10, 10, 10, 10, 10, 7, 7)");
        // Park 2 starts with two locations of its own. After an import they must be gone, so a
        // count equal to park 1's shows a replacement and not an addition.
        db().Execute("INSERT INTO GraphicalLocs (StadiumID, Code, x, y) VALUES (2, 'Origin', 1, 2), (2, '8', 3, 4)");
        // Team 2 thus plays in park 2 and team 3 in park 3, the links that the import test and the
        // park 3 test look at afterwards.
        db().Execute("UPDATE Team SET HomeStadium = TeamID");
        // Name, altitude, roof and surface all differ from park 2's, so an import that skipped one
        // of them shows. The picture's four bytes must pass the importer's JPEG check, as this
        // park is expected to be read back.
        db().Execute("UPDATE Stadium SET StadiumName = 'Field No. 1', Altitude = 600, Roof = 1, Surface = 2, Pic = ? "
                     "WHERE StadiumID = 1",
                     {Variant(corvane::Bytes{0xFF, 0xD8, 0xFF, 0xD9})});
        // Only the path is set here; each test that needs the file exports it first.
        file_ = (fs::path(core::process().homeFolder) / "park.prk").string();
    }
    // Right after SetUp this gives "Short Yard|300|340|7|;8@3;Origin@1". Pic goes through COALESCE
    // because park 2 has none, and in SQL one NULL would turn the whole concatenation into NULL.
    std::string park2() {
        std::string s = scalar("SELECT StadiumName || '|' || LF1_Dist || '|' || CF2_Dist || '|' || X1 || '|' || "
                               "COALESCE(Pic, '') FROM Stadium WHERE StadiumID = 2").toText();
        // Sorted by code, so that two equal layouts give equal strings whatever order their rows
        // were stored in.
        auto rs = db().OpenRecordset("SELECT Code, x, y FROM GraphicalLocs WHERE StadiumID = 2 ORDER BY Code",
                                     dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) s += ";" + rs->getValue(0).toText() + "@" + rs->getValue(1).toText();
        return s;
    }
    // A copy of the exported file changed by the SQL.
    std::string changed(const std::string& name, const std::string& sql) {
        const std::string copy = (fs::path(file_).parent_path() / name).string();
        fs::copy_file(file_, copy, fs::copy_options::overwrite_existing);
        // The copy is edited directly through the database layer, past the exporter, which is how
        // values the exporter would not produce get into a park file.
        auto raw = dao::openDatabase(copy);
        raw->Execute(sql);
        // Closed before the path is handed out, so the importer meets a finished file that this
        // connection no longer holds.
        raw->Close();
        return copy;
    }
    std::string file_;
};

TEST_F(ParkFilesTest, AParkCarriedToAnotherKeepsItsOwnIdAndTeam) {
    ASSERT_EQ(records::exportParkFile(1, file_), "");
    // Written again over the first: replaced whole.
    ASSERT_EQ(records::exportParkFile(1, file_), "");
    // Counted and not written as a constant, so the test follows whatever layout park 1 begins
    // with.
    const auto locations = scalar("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = 1").toLong();
    ASSERT_EQ(records::importParkFile(2, file_), "");
    // These are the suffixes SQLite gives its side files in write-ahead mode; either one here
    // would mean that reading the park had written into its folder.
    for (const char* beside : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(file_ + beside)) << "read as it lies";
    // The four columns run together: "Field No. 1", then 600, 1 and 2. The two adjacent literals
    // are joined by the language into "Field No. 160012" and are split only to set altitude apart
    // from roof and surface.
    EXPECT_EQ(scalar("SELECT StadiumName || Altitude || Roof || Surface FROM Stadium WHERE StadiumID = 2").toText(),
              "Field No. 1600" "12");
    // The join gives a row only if all four columns agree. NULL equals nothing in SQL, so a
    // picture or place lost on the way would also bring the count to 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stadium a JOIN Stadium b ON a.LF1_Dist = b.LF1_Dist AND a.CF2_Dist = b.CF2_Dist "
                     "AND a.X8 = b.X8 AND a.Pic = b.Pic WHERE a.StadiumID = 1 AND b.StadiumID = 2")
                  .toLong(),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GraphicalLocs a JOIN GraphicalLocs b ON a.Code = b.Code AND a.x = b.x AND "
                     "a.y = b.y WHERE a.StadiumID = 1 AND b.StadiumID = 2")
                  .toLong(),
              locations);
    // The join above finds the copied locations but would not notice extra ones; this count shows
    // that park 2's two old rows are gone.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = 2").toLong(), locations);
    EXPECT_EQ(scalar("SELECT HomeStadium FROM Team WHERE TeamID = 2").toLong(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stadium").toLong(), 2);
    // The file holds the two tables of a park and nothing else.
    auto written = dao::openDatabase(file_);
    // The inner query sorts the names, so the joined text does not depend on the order in which
    // the tables were created.
    auto rs = written->OpenRecordset("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE "
                                     "type = 'table' ORDER BY name)",
                                     dao::dbOpenSnapshot);
    EXPECT_EQ(rs->getValue(0).toText(), "GraphicalLocs,Stadium");
    rs->Close();
    written->Close();
}

// A park file made elsewhere, of the two tables alone, is read.
TEST_F(ParkFilesTest, AFileOfTheTwoTablesAloneIsRead) {
    const std::string path = (fs::path(file_).parent_path() / "hand.prk").string();
    {
        auto file = dao::createDatabase(path);
        // The file carries only one distance, and its park number 9 is in use nowhere in the
        // database. Both must be accepted, since the import writes to the park it is told to.
        file->Execute("CREATE TABLE Stadium (StadiumID LONG, StadiumName TEXT(50), LF1_Dist LONG)");
        file->Execute("INSERT INTO Stadium VALUES (9, 'Hand Made Park', 333)");
        file->Execute("CREATE TABLE GraphicalLocs (StadiumID LONG, code TEXT(20), Pic LONGBINARY, x DOUBLE, y DOUBLE)");
        file->Execute("INSERT INTO GraphicalLocs VALUES (9, 'Origin', NULL, 5, 6), (9, '7', NULL, 8, 9)");
        file->Close();
    }
    ASSERT_EQ(records::importParkFile(2, path), "");
    // Name and 333 come from the file, while 340 and 7 are park 2's own values, kept because the
    // file has no such columns. The locations are replaced as a set: 8 is gone, 7 is new and
    // Origin has moved from 1 to 5.
    EXPECT_EQ(park2(), "Hand Made Park|333|340|7|;7@8;Origin@5");
}

TEST_F(ParkFilesTest, ARefusedFileWritesNothing) {
    ASSERT_EQ(records::exportParkFile(1, file_), "");
    const std::string before = park2();
    const std::string dir = fs::path(file_).parent_path().string();
    // Garbage, and the good file cut in half.
    const std::string garbage = dir + "/garbage.prk";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the importer opens the file.
    std::ofstream(garbage) << "this is no park file at all";
    const std::string cut = dir + "/cut.prk";
    fs::copy_file(file_, cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    // Each changed file starts from the same good export and spoils one thing, so a refusal can be
    // tied to its cause. says is a piece of the expected message, which leaves the wording around
    // it free. In the last case 1000 locations are added to the 49 exported, hence 1049.
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {garbage, "not a database"},
        {cut, ""},
        {dir + "/missing.prk", "Could not find"},
        {changed("newer.prk", "CREATE TABLE Version AS SELECT 999 AS VersionNumber"), "newer version"},
        {changed("deep.prk", "UPDATE Stadium SET CF2_Dist = 600"), "CF2_Dist is 600, outside 310 to 475"},
        {changed("wall.prk", "UPDATE Stadium SET RF3_Ht = 2"), "RF3_Ht is 2, outside 5 to 50"},
        {changed("foul.prk", "UPDATE Stadium SET FoulTeritory = -5"), "foul territory is negative"},
        {changed("photo.prk", "UPDATE Stadium SET Pic = X'3C68746D6C3E'"), "not a JPEG picture"},
        {changed("column.prk", "ALTER TABLE Stadium ADD COLUMN Spare LONG"), "a column Spare"},
        {changed("twice.prk", "INSERT INTO GraphicalLocs (StadiumID, Code, x, y) VALUES (1, '8', 1, 1)"), "repeats the location 8"},
        {changed("home.prk", "DELETE FROM GraphicalLocs WHERE Code = 'Origin'"), "no home plate"},
        {changed("empty.prk", "DELETE FROM Stadium"), "holds no park"},
        {changed("nolocs.prk", "DROP TABLE GraphicalLocs"), "GraphicalLocs"},
        {changed("many.prk", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT "
                             "INTO GraphicalLocs (StadiumID, Code, x, y) SELECT 1, 'L' || i, 1, 1 FROM n"),
         "many.prk holds 1049 locations, more than the 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string why = records::importParkFile(2, c.path);
        EXPECT_NE(why, "");
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // Compared after each file and not once at the end, so a partial write is pinned to the
        // file that caused it.
        EXPECT_EQ(park2(), before);
    }
}

// A park file from any folder is read without a byte written beside it;
// each damaged form is refused by name and the park stays as it was.
TEST_F(ParkFilesTest, EveryDamagedParkFileIsRefusedByNameAndNothingIsWrittenBesideIt) {
    ASSERT_EQ(records::exportParkFile(1, file_), "");
    const corvane::Bytes good = corvane::os::readFile(file_);
    std::string seed(good.begin(), good.end());
    const std::string before = park2();
    // A folder of its own, because the listing below must find the park file and nothing else.
    corvane::test::TempFolder downloads;
    auto cases = corvane::test::badBinaryFiles(seed);
    // The header of a file kept in write-ahead mode.
    std::string wal = seed;
    // Offsets 18 and 19 of an SQLite header hold the write and read versions of the file format,
    // and 2 stands for write-ahead mode. Opened in the ordinary way, such a file makes SQLite
    // create side files next to it.
    wal[18] = wal[19] = 2;
    cases.push_back({"a file in write-ahead mode", wal, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the same file name, so one entry is expected in the folder however many
        // cases have run.
        const std::string path = corvane::test::writeBadFile(downloads.path(), "park.prk", c);
        const std::string why = records::importParkFile(2, path);
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(downloads.path())) beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"park.prk"});
        // Checked after the folder listing, so an accepted file is held to that rule too. Its
        // import has changed park 2, and as it is last in the list no later case compares the
        // changed park with before.
        if (why.empty()) continue;  // the write-ahead file is a park file still
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_EQ(park2(), before);
    }
}

TEST_F(ParkFilesTest, ADrawnParksOutfieldFollowsItsWall) {
    const records::ParkFence from = records::readParkFence(1);
    records::ParkFence to = from;
    // Each distance shrinks to eight tenths, 400 to 320 for example; the factor 0.8 in the checks
    // below is this one.
    for (auto& d : to) d = d * 8 / 10;
    // Reads the database anew on each call, so the same code gives the old place before the fit
    // and the new one after it.
    auto point = [&](const char* code) {
        auto rs = db().OpenRecordset("SELECT x, y FROM GraphicalLocs WHERE StadiumID = 1 AND Code = ?", dao::dbOpenSnapshot,
                                     0, {Variant(code)});
        return std::pair<double, double>{rs->getValue(0).toDouble(), rs->getValue(1).toDouble()};
    };
    const auto origin = point("Origin");
    const auto wall = point("8XDW");
    const auto infield = point("4");
    const auto y8 = scalar("SELECT Y8 FROM Stadium WHERE StadiumID = 1").toDouble();
    records::fitParkLayoutToFence(1, from, to);
    // Home plate is the fixed point of the scaling and the infield does not depend on the fence,
    // so both are compared exactly.
    EXPECT_EQ(point("Origin"), origin);
    EXPECT_EQ(point("4"), infield);
    // Places are page pixels with y growing downwards, so the distance from home plate is origin
    // minus point. With home plate at 500 and a wall point at 100, 400 becomes 320 and the point
    // belongs at 180. One pixel is allowed for rounding.
    EXPECT_NEAR(origin.second - point("8XDW").second, (origin.second - wall.second) * 0.8, 1.0);
    // Y8 is a column of the Stadium row and not a location, so this shows that the fit moves the
    // places in both tables.
    EXPECT_NEAR(origin.second - scalar("SELECT Y8 FROM Stadium WHERE StadiumID = 1").toDouble(), (origin.second - y8) * 0.8,
                1.0);
    // The drawing stands its wall where the points are.
    const std::string svg = records::drawParkPicture(to);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("class=\"wall\""), std::string::npos);
    // Two fences must give two drawings; otherwise the picture would not depend on the fence
    // passed in.
    EXPECT_NE(svg, records::drawParkPicture(from));
}

// Park 3 is never changed in place: its team gets a copy, with its layout,
// and edits that from then on.
TEST_F(ParkFilesTest, OpeningParkThreeEditsACopy) {
    db().Execute("INSERT INTO Stadium (StadiumID, StadiumName, LF1_Dist, X8) SELECT 3, 'Old Yard', LF1_Dist, X8 FROM "
                 "Stadium WHERE StadiumID = 1");
    db().Execute("INSERT INTO GraphicalLocs (StadiumID, Code, x, y) SELECT 3, Code, x, y FROM GraphicalLocs WHERE "
                 "StadiumID = 1");
    const auto locations = scalar("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = 3").toLong();
    frmStadium editor;
    // The first number is the team, the second the park it plays in.
    editor.loadPark(3, 3);
    const std::int32_t copy = editor.stadiumID();
    // Parks 1, 2 and 3 exist by now, so the copy gets the next number.
    EXPECT_EQ(copy, 4);
    EXPECT_EQ(scalar("SELECT HomeStadium FROM Team WHERE TeamID = 3").toLong(), copy);
    EXPECT_EQ(scalar("SELECT StadiumName || LF1_Dist || X8 FROM Stadium WHERE StadiumID = 4").toText(),
              scalar("SELECT StadiumName || LF1_Dist || X8 FROM Stadium WHERE StadiumID = 3").toText());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = 4").toLong(), locations);
    // Opened again: the copy, nothing copied.
    frmStadium again;
    // The team's home is now park 4, an ordinary park that is edited in place, so the count of
    // parks stays at 4.
    again.loadPark(3, copy);
    EXPECT_EQ(again.stadiumID(), copy);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Stadium").toLong(), 4);
}

// Knows the layout editor's page by its Done button, so that a step does not act on some other
// page.
bool isLayout(const dom::Document& d) { return d.getElementById("cmdDoneEdits") != nullptr; }

// The layout editor on park 1: the modes show their markers, the offsets
// move them, a click places home plate, and Done stores every place.
TEST_F(ParkFilesTest, TheLayoutEditorStoresWhatWasMoved) {
    std::string shown, moved;
    // Built before show(), because its steps run while show() is in progress. Each step pairs a
    // condition on the page with what the user does once it holds.
    test::ScriptedUser user({
        {isLayout,
         [&](const dom::Document& d) {
             auto display = [&](const char* id) { return d.getElementById(id)->style().get("display"); };
             EXPECT_EQ(display("d8"), "block");
             // The ball-flight markers are made with the first layout, hidden.
             ASSERT_NE(d.getElementById("loc_8"), nullptr);
             EXPECT_EQ(display("loc_8"), "none");
             // Setting the button changes only its state; the posted change event is what reaches
             // onEvent() and switches to mode 1.
             d.getElementById("Option2_1")->setChecked(true);
             test::post(d, "Option2_1", "change");
         }},
        {[](const dom::Document& d) {
             return isLayout(d) && d.getElementById("loc_8") && d.getElementById("loc_8")->style().get("display") == "block";
         },
         [&](const dom::Document& d) {
             EXPECT_EQ(d.getElementById("d8")->style().get("display"), "none");
             EXPECT_TRUE(d.getElementById("cmdGlobal_0")->disabled() == false);
             shown = d.getElementById("loc_8")->style().get("left");
             // Button 0 moves the markers 5 to the right. Button 5 lowers the picture by 1 pixel a
             // press, so two presses bring the offset from 0 to the 2px the next step waits for.
             test::post(d, "cmdGlobal_0");
             test::post(d, "cmdGlobal_5");
             test::post(d, "cmdGlobal_5");
         }},
        {[](const dom::Document& d) { return isLayout(d) && d.getElementById("Park")->style().get("top") == "2px"; },
         [&](const dom::Document& d) {
             moved = d.getElementById("loc_8")->style().get("left");
             test::post(d, "cmdDoneEdits");
         }},
    });
    // Read before the editor runs, since Done overwrites it.
    const double x8 = scalar("SELECT x FROM GraphicalLocs WHERE StadiumID = 1 AND Code = '8'").toDouble();
    CGameCastEditor editor(1);
    editor.show();
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(shown, std::to_string(static_cast<int>(x8)) + "px");
    EXPECT_EQ(scalar("SELECT x FROM GraphicalLocs WHERE StadiumID = 1 AND Code = '8'").toDouble(), x8 + 5);
    EXPECT_EQ(scalar("SELECT BackgroundOffset FROM Stadium WHERE StadiumID = 1").toLong(), 2);
}

TEST(BallParkFields, NumbersAndMarkerTexts) {
    // Reading stops at the first character that does not fit, so "10.." gives 10 and "475x" gives
    // 475, and text without a leading number gives 0. 9999 comes back unchanged: no range is
    // applied at this stage.
    const std::pair<const char*, double> numbers[] = {{"8.5", 8.5}, {"10..", 10}, {"abc", 0}, {"", 0}, {"475x", 475},
                                                      {".", 0}, {"9999", 9999}};
    for (const auto& [text, value] : numbers) EXPECT_EQ(leadingNumber(text), value) << text;
    EXPECT_EQ(locationMarkerText("2"), "&nbsp;2&nbsp;");
    EXPECT_EQ(locationMarkerText("89"), "89&nbsp;");
    EXPECT_EQ(locationMarkerText("7LS"), "7LS");
    // The length is that of the code before escaping: three characters, so no padding, although
    // the escaped text has nine.
    EXPECT_EQ(locationMarkerText("<b>"), "&lt;b&gt;");
    EXPECT_EQ(locationMarkerTitle("3F"), "Location code: 3F (foul ball)");
    // Only a capital F marks a foul ball.
    EXPECT_EQ(locationMarkerTitle("3f"), "Location code: 3f");
}

}  // namespace
}  // namespace corvane::ui
