/*
 * Checks CWeatherGen against a small reference database whose one-sided dice make temperatures
 * exact, leaving the wind as the random part. The fixture swaps the association's regions, builds
 * the climates and opens the recordsets before each test, then closes them in TearDown. The last
 * test stands apart from the fixture: it opens the shipped tables.dat and checks the real dice by
 * sampling.
 */
#include "sim/model/weather.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/tests/test_association.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "sim/model/ball_park.h"

namespace fs = std::filesystem;
using corvane::sim::CBallPark;
using corvane::sim::CWeatherGen;

namespace {

// These repeat the roof codes that weather.cpp keeps in its unnamed namespace; 1 and 2 must stay
// equal to kRoofDome and kRoofRetractable there, and 0 must match neither.
constexpr int kOpenAir = 0;
constexpr int kDome = 1;
constexpr int kRetractable = 2;

CBallPark park(int roof, int altitude = 0) {
    CBallPark p = CBallPark::defaultPark();
    p.RoofType = roof;
    p.Altitude = altitude;
    return p;
}

// An association whose regions 1 to 4 have climates 1 to 4 of a small
// reference database: climate 1 rolls 30 + 10 per month from March (30) to
// October (100); climates 2 to 4 roll 70, 71 and 59 in every month.
class WeatherTest : public corvane::test::AssociationTest {
protected:
    void SetUp() override {
        AssociationTest::SetUp();
        // The regions are replaced before openPersistentRecordsets runs, since climateRow searches
        // the recordset opened there. Region 5 points to climate 99, which is never inserted, for
        // the missing-climate case.
        db().Execute("DELETE FROM Regions");
        db().Execute("INSERT INTO Regions (RegionsID, RegionDesc, ClimatesID) VALUES "
                     "(1, 'Steps', 1), (2, 'Seventy', 2), (3, 'Seventy-one', 3), (4, 'Cool', 4), (5, 'Lost', 99)");
        auto& G = corvane::core::session();
        G.tablesDb = dao::createDatabase((folder_.path() / "tables.dat").string());
        std::string columns, months;
        for (const char* m : {"MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT"}) {
            columns += std::string(", TempRoll_") + m + " TEXT(20)";
        }
        G.tablesDb->Execute("CREATE TABLE Climates (ClimateID LONG" + columns + ")");
        G.tablesDb->Execute("CREATE UNIQUE INDEX ClimateID ON Climates (ClimateID) WITH PRIMARY");
        // A 1d1 can only roll 1, so '1d1+29' is always 30 and the October column always 100.
        G.tablesDb->Execute("INSERT INTO Climates VALUES (1, '1d1+29', '1d1+39', '1d1+49', '1d1+59', '1d1+69', "
                            "'1d1+79', '1d1+89', '1d1+99')");
        for (int id : {2, 3, 4}) {
            const std::string roll = "'1d1+" + std::to_string(id == 2 ? 69 : id == 3 ? 70 : 58) + "'";
            std::string row = std::to_string(id);
            for (int m = 0; m < 8; ++m) row += ", " + roll;
            G.tablesDb->Execute("INSERT INTO Climates VALUES (" + row + ")");
        }
        corvane::core::openPersistentRecordsets();
        // A fixed seed makes the wind draws, and so the frequency test, repeat from run to run.
        corvane::core::randomSource().seed(515);
        weather_.openTables();
    }
    void TearDown() override {
        // The generator's recordset is closed before the database it was opened from.
        weather_.closeTables();
        corvane::core::closePersistentRecordsets();
        if (corvane::core::session().tablesDb) corvane::core::session().tablesDb->Close();
        AssociationTest::TearDown();
    }
    CWeatherGen weather_;
};

TEST_F(WeatherTest, ADomeIsAlwaysSeventyTwoAndCalm) {
    // Region 5 has no climate and region 77 no row, so passing them proves that a dome never
    // reaches the lookup; the altitude of 5280 feet must not cool it either.
    for (int region : {1, 4, 5, 77}) {
        for (int month : {1, 7, 12}) {
            weather_.generate(region, park(kDome, 5280), month);
            EXPECT_EQ(weather_.Temperature(), 72);
            EXPECT_EQ(weather_.WindDirection(), corvane::sim::windCalm);
            EXPECT_EQ(weather_.WindSpeed(), 0);
            EXPECT_EQ(weather_.WindDirectionText(), "Calm");
            EXPECT_EQ(weather_.WeatherText(), "It's 72 degrees in the dome for our game.");
        }
    }
}

TEST_F(WeatherTest, TemperatureByMonthAndAltitude) {
    struct Case {
        int region, month, altitude, temperature;
    };
    // Months 1, 2, 11 and 12 test the clamp to March and October. At 500 feet nothing is taken
    // off, while 501 takes off 1.002 and gives 69. The two 5250-foot rows round 59.5 up and 60.5
    // down, both to 60.
    const Case cases[] = {
        {1, 1, 0, 30},  {1, 2, 0, 30},  {1, 3, 0, 30},    {1, 4, 0, 40},    {1, 7, 0, 70},
        {1, 10, 0, 100}, {1, 11, 0, 100}, {1, 12, 0, 100}, {2, 6, 500, 70}, {2, 6, 501, 69},
        {2, 6, 5250, 60}, {3, 6, 5250, 60}, {2, 6, 1250, 68},  // 70 - 2.5 rounds to even
    };
    for (const auto& c : cases) {
        weather_.generate(c.region, park(kOpenAir, c.altitude), c.month);
        EXPECT_EQ(weather_.Temperature(), c.temperature) << c.region << " " << c.month << " " << c.altitude;
        const std::string text = "The temperature is " + std::to_string(c.temperature) + " Degrees.";
        // Only the start is compared, because a wind line follows unless the roll was calm.
        EXPECT_EQ(weather_.WeatherText().substr(0, text.size()), text);
    }
}

TEST_F(WeatherTest, ARetractableRoofClosesBelowSixty) {
    // The wind is rolled before the roof closes, so many games are needed to show that a rolled
    // wind is really replaced by calm.
    for (int i = 0; i < 50; ++i) {
        weather_.generate(4, park(kRetractable), 5);  // 59 degrees
        EXPECT_EQ(weather_.Temperature(), 59);
        EXPECT_EQ(weather_.WeatherText(),
                  "The roof is closed for our ballgame.  It's 72 degrees inside, and a chilly 59 degrees outside.");
        EXPECT_EQ(weather_.WindDirection(), corvane::sim::windCalm);
        EXPECT_EQ(weather_.WindSpeed(), 0);
        EXPECT_EQ(weather_.WindDirectionText(), "Calm");
    }
    // Climate 1 gives exactly 60 in June, the lowest temperature that keeps the roof open.
    weather_.generate(1, park(kRetractable), 6);  // 60 degrees
    const std::string open = "The roof is open for our ballgame. The temperature is <STRONG>60</STRONG> Degrees.";
    EXPECT_EQ(weather_.WeatherText().substr(0, open.size()), open);
}

TEST_F(WeatherTest, WindIsUniformAndCalmHasNoWindLine) {
    std::map<int, int> directions;
    const int games = 16000;
    for (int i = 0; i < games; ++i) {
        weather_.generate(2, park(kOpenAir), 7);
        const int d = weather_.WindDirection();
        ++directions[d];
        const std::string line = "<BR><BR>Wind: " + weather_.WindDirectionText() + " at " +
                                 std::to_string(weather_.WindSpeed()) + " MPH.";
        if (d == corvane::sim::windCalm) {
            EXPECT_EQ(weather_.WindSpeed(), 0);
            EXPECT_EQ(weather_.WeatherText(), "The temperature is 70 Degrees.");
        } else {
            EXPECT_GE(weather_.WindSpeed(), 0);
            EXPECT_LE(weather_.WindSpeed(), 20);
            EXPECT_EQ(weather_.WeatherText(), "The temperature is 70 Degrees." + line);
        }
    }
    // Eight distinct values starting at 1 show that both ends of the roll, calm included, are
    // reached.
    ASSERT_EQ(directions.size(), 8u);
    // Each direction is expected 2000 times in 16000 games; the 0.01 margin allows 160 either way,
    // nearly four standard deviations.
    for (const auto& [d, n] : directions) EXPECT_NEAR(static_cast<double>(n) / games, 1.0 / 8, 0.01) << d;
    EXPECT_EQ(directions.begin()->first, 1);
}

TEST_F(WeatherTest, MissingRegionOrClimateIsNamed) {
    struct Case {
        int region;
        const char* message;
    };
    // Region 42 fails at the first lookup and region 5 at the second; the messages are compared
    // whole because they name the missing row.
    const Case cases[] = {{42, "Regions has no row for region 42"}, {5, "Climates has no row 99 for region 5"}};
    for (const auto& c : cases) {
        try {
            weather_.generate(c.region, park(kOpenAir), 6);
            ADD_FAILURE() << c.region;
        } catch (const corvane::Error& e) {
            EXPECT_EQ(e.description(), c.message);
        }
    }
}

TEST_F(WeatherTest, ClosedTablesReopenOnDemand) {
    weather_.closeTables();
    weather_.closeTables();  // closing twice is harmless
    // With climates_ dropped, generate has to reopen the table itself; 80 is climate 1's August
    // roll, so the seek by index works again too.
    weather_.generate(1, park(kOpenAir), 8);
    EXPECT_EQ(weather_.Temperature(), 80);
    EXPECT_EQ(weather_.UniqueID().toText(), "CWeatherGen");
}

// The shipped climates: every month of every climate rolls a game-time
// temperature, summer is warmer than spring, and the rolls centre on the
// means they were made from.
TEST(ShippedClimates, MonthsRollRealisticTemperatures) {
    dao::OpenOptions opt;
    opt.readOnly = true;
    auto db = dao::openDatabase((fs::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), opt);
    auto rs = db->OpenRecordset("SELECT * FROM Climates ORDER BY ClimateID", dao::dbOpenSnapshot);
    corvane::core::randomSource().seed(99);
    int climates = 0;
    std::map<int, std::map<std::string, double>> means;
    for (; !rs->IsEOF(); rs->MoveNext(), ++climates) {
        for (const char* m : {"MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT"}) {
            const std::string dice = rs->get(std::string("TempRoll_") + m).toText();
            double sum = 0;
            const int n = 4000;
            // The 10 to 120 bounds are checked on each roll, while the 4000 rolls together steady
            // the mean for the 1.0 margin used below.
            for (int i = 0; i < n; ++i) {
                const int t = corvane::core::rollDice(dice);
                ASSERT_GE(t, 10) << dice;
                ASSERT_LE(t, 120) << dice;
                sum += t;
            }
            means[rs->get("ClimateID").toLong()][m] = sum / n;
        }
    }
    EXPECT_GE(climates, 12);
    struct Case {
        int climate;
        const char* month;
        double mean;
    };
    const Case cases[] = {
        {1, "JUL", 82}, {1, "APR", 57}, {4, "APR", 57}, {7, "JUL", 91}, {9, "JUL", 106}, {11, "JUL", 69},
    };
    // An absent climate or month would read as 0 through operator[] and so fail here.
    for (const auto& c : cases) EXPECT_NEAR(means[c.climate][c.month], c.mean, 1.0) << c.climate << c.month;
    // Summer is warmer than spring everywhere (the Bay Area's warmest
    // months are September and October, so autumn is not compared).
    for (auto& [id, m] : means) {
        EXPECT_GE(m["JUL"], m["APR"]) << id;
        EXPECT_GE(m["JUN"], m["MAR"]) << id;
    }
    db->Close();
}

}  // namespace
