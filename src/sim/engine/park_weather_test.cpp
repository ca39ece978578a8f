/*
 * Starts games on a small stadium table and checks which park each one gets, its weather and what
 * reaches the outcome model. A test first shapes the stadium row, the home team's stadium number
 * or the average-park setting and then starts a game, because the park is chosen while the game
 * loads. The association cache joins the games of one test: an ordinary park stays there for the
 * next game, an average or missing one does not. The last test needs no game and calls the default
 * dimensions directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "sim/engine/tests/park_test_support.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/weather.h"

namespace corvane::sim::testing {
namespace {

class ParkWeatherTest : public ParkGameTest {
protected:
    // The key prefix repeats the literal that the loader keeps private to its own source, so the
    // two have to change together. If they drifted apart, the checks for an uncached park would
    // pass without proving anything. No cache at all counts as not cached.
    static bool cached(std::int32_t stadium) {
        const auto& cache = core::session().assocCache;
        return cache && cache->exists("parkCache_" + std::to_string(stadium));
    }
    // Fence distances are compared with the default park itself, while wall height, altitude and
    // surface are held to fixed values, so a change to those in defaultPark shows up here. The
    // last test pins the distances.
    static void expectAverageDimensions(const CBallPark& park) {
        const CBallPark average = CBallPark::defaultPark();
        for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) {
            EXPECT_EQ(park.FenceDistance(q), average.FenceDistance(q)) << q;
            EXPECT_EQ(park.FenceHeight(q), 8) << q;
        }
        EXPECT_EQ(park.Altitude, 0);
        EXPECT_EQ(park.Surface, turf_RealGrass);
    }
};

TEST_F(ParkWeatherTest, TheHomeStadiumRowAndTheRolledWeatherGoToTheModel) {
    auto game = startParkGame();
    const CBallPark* park = game->getBallPark();
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->StadiumID, kStadium);
    EXPECT_EQ(park->StadiumName, "Harbor Field");
    EXPECT_EQ(park->RoofType, kRoofRetractable);
    EXPECT_EQ(park->Altitude, kAltitude);
    EXPECT_EQ(park->Surface, turf_Artifical);
    for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) {
        EXPECT_EQ(park->FenceDistance(q), rowDistance(q)) << q;
        EXPECT_EQ(park->FenceHeight(q), rowHeight(q)) << q;
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(cached(kStadium));

    // The weather of the home region's climate in June (3d12+56), a degree
    // colder per 500 feet of altitude; the game keeps the generator's roll.
    const CWeatherGen& weather = *simModel().weatherGen;
    EXPECT_EQ(game->temperature(), weather.Temperature());
    // Three twelve-sided dice add up to 3 to 36, so the climate gives 59 to 92 degrees, and the 2
    // taken off for altitude leave 57 to 90.
    EXPECT_GE(game->temperature(), 59 - 2);
    EXPECT_LE(game->temperature(), 92 - 2);
    EXPECT_EQ(game->windDirection(), weather.WindDirection());
    EXPECT_EQ(game->windSpeed(), weather.WindSpeed());

    // The model plays in this park under this weather.
    EXPECT_EQ(game->modelPark(), park);
    EXPECT_EQ(game->mlAltitude, kAltitude);
    EXPECT_EQ(game->model().temperature(), game->temperature());
    EXPECT_EQ(game->model().windDirection(), game->windDirection());
    EXPECT_EQ(game->model().windEffect(), game->windSpeed() * tunables().windAdjustment);
    EXPECT_EQ(game->model().altitudeEffect(), kAltitude * tunables().altitudeAdjustment);
}

TEST_F(ParkWeatherTest, ALaterGameAtTheParkSharesTheCachedPark) {
    auto first = startParkGame();
    // What the row says now no longer matters while the association is open.
    exec("UPDATE Stadium SET Altitude = 0, LF1_Dist = 250, StadiumName = 'Renamed' WHERE StadiumID = ?", {kStadium});
    auto second = startParkGame();
    // The pointers are compared, not just the contents: both games hold one park object, and the
    // changed row was not read again.
    EXPECT_EQ(second->getBallPark(), first->getBallPark());
    EXPECT_EQ(second->getBallPark()->StadiumName, "Harbor Field");
    EXPECT_EQ(second->getBallPark()->FenceDistance(quad_LF1), rowDistance(quad_LF1));
    EXPECT_EQ(second->mlAltitude, kAltitude);
    EXPECT_EQ(second->model().altitudeEffect(), first->model().altitudeEffect());
}

TEST_F(ParkWeatherTest, TheAverageParkKeepsNameAndRoofAndBypassesTheCache) {
    const auto expectAveragePark = [](ParkGame& sim) {
        const CBallPark& park = *sim.getBallPark();
        EXPECT_EQ(park.StadiumName, "Harbor Field");
        EXPECT_EQ(park.RoofType, kRoofRetractable);
        expectAverageDimensions(park);
        EXPECT_EQ(sim.mlAltitude, 0);
        EXPECT_EQ(sim.model().altitudeEffect(), 0);
    };
    // The cache is not written...
    core::simulation().averageParkMode = true;
    expectAveragePark(*startParkGame());
    EXPECT_FALSE(cached(kStadium));

    // ...nor read: a park cached meanwhile is passed over.
    core::simulation().averageParkMode = false;
    auto real = startParkGame();
    ASSERT_TRUE(cached(kStadium));
    core::simulation().averageParkMode = true;
    auto average = startParkGame();
    // The setting makes the loader skip the lookup and fill a new object from the row. Writing the
    // average dimensions into the shared one would change the park under the real game, which the
    // last check rules out.
    EXPECT_NE(average->getBallPark(), real->getBallPark());
    expectAveragePark(*average);
    EXPECT_EQ(real->getBallPark()->FenceDistance(quad_CF2), rowDistance(quad_CF2));
}

TEST_F(ParkWeatherTest, AMissingStadiumWarnsAtEveryGameAndPlaysTheAveragePark) {
    setTeam(kHomeTeam, "HomeStadium", 99);
    for (std::int32_t game = 1; game <= 2; ++game) {
        auto sim = startParkGame();
        // One notice after the first game and two after the second: a missing park is not cached,
        // so each load looks for the row and reports again.
        ASSERT_EQ(messages().size(), static_cast<std::size_t>(game));
        EXPECT_EQ(messages().back().text, "Ballpark Not Found.  Continuing with default park dimensions.");
        EXPECT_TRUE(messages().back().forced);
        const CBallPark& park = *sim->getBallPark();
        expectAverageDimensions(park);
        EXPECT_EQ(park.StadiumID, 0);
        EXPECT_EQ(park.StadiumName, "");
        EXPECT_EQ(park.RoofType, kRoofOpen);
        EXPECT_FALSE(cached(99));
    }
}

TEST_F(ParkWeatherTest, ATeamWithoutAHomeStadiumPlaysInStadiumOne) {
    exec("DELETE FROM Stadium WHERE StadiumID = 1");  // the template's park 1
    addStadium(1, "Park One", kRoofOpen, 0);
    setTeam(kHomeTeam, "HomeStadium", 0);
    auto sim = startParkGame();
    EXPECT_EQ(sim->getBallPark()->StadiumID, 1);
    EXPECT_EQ(sim->getBallPark()->StadiumName, "Park One");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ParkWeatherTest, ADomeIsSeventyTwoDegreesAndCalm) {
    // The roof has to change before the game starts, since a park already in the cache would keep
    // its old one.
    exec("UPDATE Stadium SET Roof = ? WHERE StadiumID = ?", {kRoofDome, kStadium});
    auto sim = startParkGame();
    EXPECT_EQ(sim->temperature(), 72);
    EXPECT_EQ(sim->windDirection(), windCalm);
    EXPECT_EQ(sim->windSpeed(), 0);
    EXPECT_EQ(sim->model().temperature(), 72);
    EXPECT_EQ(sim->model().windEffect(), 0);
}

TEST(DefaultParkDimensions, SetsFencesWallsSurfaceAndAltitudeOnly) {
    CBallPark park;
    park.StadiumName = "Kept";
    park.RoofType = 2;
    park.Altitude = 5000;
    CGameSimulator::setDefaultParkDimensions(park);
    const std::int32_t fences[] = {330, 350, 375, 390, 410, 390, 375, 350, 330};
    for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) {
        // Quadrants count from 1 and the array from 0, so quadrant 5, the middle of centre field,
        // reads fences[4], which is 410.
        EXPECT_EQ(park.FenceDistance(q), fences[q - 1]) << q;
        EXPECT_EQ(park.FenceHeight(q), 8) << q;
    }
    EXPECT_EQ(park.Surface, turf_RealGrass);
    EXPECT_EQ(park.Altitude, 0);
    EXPECT_EQ(park.StadiumName, "Kept");
    EXPECT_EQ(park.RoofType, 2);
}

}  // namespace
}  // namespace corvane::sim::testing
