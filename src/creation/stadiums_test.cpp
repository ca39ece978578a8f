// New teams' parks: the template sets, the names, park 1's picture points.
#include "creation/stadiums.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/app_context.h"
#include "core/world_info.h"
#include "creation/tests/creation_fixture.h"
#include "platform/base/text.h"

namespace {

using corvane::creation::testing::CreationTest;

// Gives each test a fresh copy of the template association with a World row starting in 2005, so a
// test that doesn't call setStart draws from the modern parks.
class StadiumTest : public CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        const auto file = kvaFile("parks");
        std::filesystem::copy_file(corvane::test::templatePath(), file);
        // Opened as creation opens it, before its World row exists.
        corvane::core::session().buildingNewAssociation = true;
        ASSERT_TRUE(corvane::core::openAssociation(file.string(), false, 0, false));
        corvane::core::session().buildingNewAssociation = false;
        db().Execute("INSERT INTO World (WorldName, StartYear, CurrentYear) VALUES ('Parks', 2005, 2005)");
        // Reads the row just inserted, because createStadium takes the start year from worldInfo
        // and not from the table.
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
    void setStart(std::int32_t year, bool fictional) {
        db().Execute("UPDATE World SET StartYear = ?", {year});
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        // Assigned after the reload, so this value stands whatever the reload does to the flag.
        corvane::core::session().gFictionalPlayers = fictional;
    }
    // Whether the template park whose dimensions the park has is a modern one.
    bool hasModernDimensions(std::int32_t stadiumID) {
        // Looks the park up in reverse: its dimension values become the WHERE clause of a search
        // through the reference templates. The column names are literals from this list, and only
        // the values are bound.
        auto park = db().OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot, 0, {stadiumID});
        std::string where;
        std::vector<corvane::Variant> values;
        for (const char* c : {"Altitude", "LF1_Dist", "LF3_Dist", "CF2_Dist", "RF1_Dist", "RF3_Dist", "LF1_Ht",
                              "RF3_Ht", "Surface", "Roof", "FoulTeritory"}) {
            where += std::string(where.empty() ? "" : " AND ") + c + " = ?";
            values.push_back(park->get(c));
        }
        park->Close();
        auto rs = corvane::core::session().tablesDb->OpenRecordset("SELECT ModernPark FROM Stadium WHERE " + where,
                                                          dao::dbOpenSnapshot, 0, values);
        EXPECT_FALSE(rs->IsEOF()) << "no template has the dimensions of park " << stadiumID;
        // EXPECT_FALSE does not stop the function, so the end of the recordset is tested again
        // before a value is read.
        const bool modern = !rs->IsEOF() && rs->getValue(0).toBool();
        rs->Close();
        return modern;
    }
};

TEST_F(StadiumTest, TheTemplateSetFollowsTheStartYearAndThePlayers) {
    const struct {
        std::int32_t year;
        bool fictional;
        // 1926 and 1927 lie on either side of the era limit; 1900 with fictional players shows
        // that the flag outweighs the year.
        bool modern;
    } cases[] = {{1926, false, false}, {1927, false, true}, {1900, true, true}, {2010, false, true}};
    for (const auto& c : cases) {
        setStart(c.year, c.fictional);
        // The template is drawn at random, so one park per case could match by luck; five make
        // that less likely.
        for (int i = 0; i < 5; ++i) {
            const std::int32_t id = corvane::creation::createStadium("Owls");
            EXPECT_EQ(hasModernDimensions(id), c.modern) << c.year << " " << c.fictional;
        }
    }
}

TEST_F(StadiumTest, NamesSuffixesAndExcludedTemplates) {
    std::map<std::string, int> suffixes;
    constexpr int kParks = 600;
    for (int i = 0; i < kParks; ++i) {
        const std::int32_t id = corvane::creation::createStadium("Eagles");
        const std::string name = scalar("SELECT StadiumName FROM Stadium WHERE StadiumID = ?", {id}).toText();
        ASSERT_EQ(name.rfind("Eagles ", 0), 0u) << name;
        // "Eagles " is seven characters long, so what remains is the suffix alone.
        ++suffixes[name.substr(7)];
    }
    // Comes before the lookups by key, since operator[] would add a missing suffix with a count of
    // 0.
    ASSERT_EQ(suffixes.size(), 4u);
    // 600 parks should give about 180, 180, 180 and 60. The tolerances are about four standard
    // deviations (11.2 for a 30 percent share, 7.3 for 10 percent), so a chance failure is rare.
    EXPECT_NEAR(suffixes["Park"], 0.3 * kParks, 45);
    EXPECT_NEAR(suffixes["Field"], 0.3 * kParks, 45);
    EXPECT_NEAR(suffixes["Stadium"], 0.3 * kParks, 45);
    EXPECT_NEAR(suffixes["Yards"], 0.1 * kParks, 30);
    // The two fictional extremes never give their dimensions: no park has
    // Homer Heaven's 5,500 feet or Q.T. Yards' 20-foot walls under a dome.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stadium WHERE Altitude = 5500 OR (Roof = 1 AND CF2_Ht = 20)"), 0);
}

TEST_F(StadiumTest, ATemplateNamedLikeAParkOfTheAssociationIsNeverDrawn) {
    // Every classic template but one shares its name with a park here.
    auto rs = corvane::core::session().tablesDb->OpenRecordset(
        "SELECT StadiumName FROM Stadium WHERE ModernPark = False", dao::dbOpenSnapshot);
    std::vector<std::string> names;
    for (; !rs->IsEOF(); rs->MoveNext()) names.push_back(rs->getValue(0).toText());
    rs->Close();
    ASSERT_GT(names.size(), 1u);
    std::int32_t id = 100;
    // Starts at 1 so that names[0] stays free. The names go in as upper case to show that the
    // comparison ignores case.
    for (std::size_t i = 1; i < names.size(); ++i) {
        db().Execute("INSERT INTO Stadium (StadiumID, StadiumName) VALUES (?, ?)", {id++, corvane::upperAscii(names[i])});
    }
    const std::string free = names[0];
    auto templ = corvane::core::session().tablesDb->OpenRecordset(
        "SELECT CF2_Dist, Altitude FROM Stadium WHERE StadiumName = ?", dao::dbOpenSnapshot, 0, {free});
    const std::int32_t cf = templ->getValue(0).toLong(), altitude = templ->getValue(1).toLong();
    templ->Close();
    // A year before 1927 without fictional players selects the classic templates, the set whose
    // names were just taken.
    setStart(1910, false);
    // The parks made here are called "Grays" plus a suffix, so they don't take the free template's
    // name and each round must draw it again.
    for (int i = 0; i < 10; ++i) {
        const std::int32_t park = corvane::creation::createStadium("Grays");
        EXPECT_EQ(count("SELECT CF2_Dist FROM Stadium WHERE StadiumID = ?", {park}), cf);
        EXPECT_EQ(count("SELECT Altitude FROM Stadium WHERE StadiumID = ?", {park}), altitude);
    }
    // With that one taken too there is nothing left to draw: an error, not
    // an endless draw.
    db().Execute("INSERT INTO Stadium (StadiumID, StadiumName) VALUES (999, ?)", {free});
    EXPECT_NE(corvane::test::errorOf([] { corvane::creation::createStadium("Grays"); }), 0);
}

TEST_F(StadiumTest, EveryParkHasThePicturePointsOfPark1) {
    const std::int32_t id = corvane::creation::createStadium("Miners");
    // Joins park 1 to the new park and yields one row only if all the listed columns agree. Pic is
    // compared with IS because two nulls are not equal under =.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stadium a INNER JOIN Stadium b ON a.StadiumID = 1 AND b.StadiumID = ? AND "
                    "a.X1 = b.X1 AND a.Y9 = b.Y9 AND a.XRunner3 = b.XRunner3 AND a.YRunner1 = b.YRunner1 AND "
                    "a.BackgroundOffset = b.BackgroundOffset AND (a.Pic IS b.Pic)",
                    {id}),
              1);
    // Makes sure park 1 has real positions, so the match above is not just between zeros.
    EXPECT_GT(count("SELECT X8 FROM Stadium WHERE StadiumID = 1"), 0);
    const std::int32_t park1Points = count("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = 1");
    EXPECT_GT(park1Points, 40);
    // Each point of park 1 must meet exactly one equal point of the new park. A point missing from
    // the copy lowers the count, and one copied twice raises it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GraphicalLocs a INNER JOIN GraphicalLocs b ON a.Code = b.Code AND "
                    "a.x = b.x AND a.y = b.y WHERE a.StadiumID = 1 AND b.StadiumID = ?",
                    {id}),
              park1Points);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GraphicalLocs WHERE StadiumID = ? AND Code = 'Origin'", {id}), 1);
}

TEST_F(StadiumTest, TheDebugOptionGivesReferencePark1AndAddsNothing) {
    corvane::core::settings().userOptions.debug_1 = true;
    // Counted before the call, so the second count shows that no row was added.
    const std::int32_t parks = count("SELECT COUNT(*) FROM Stadium");
    EXPECT_EQ(corvane::creation::createStadium("Owls"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stadium"), parks);
}

}  // namespace
