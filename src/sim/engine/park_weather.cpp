// The ball park of a game (the home team's stadium, shared through the
// association cache) and the weather rolled for it, handed to the
// plate-appearance model.
#include <array>
#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "platform/dao/dao.h"
#include "sim/engine/engine.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/weather.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

constexpr const char* kParkCacheKey = "parkCache_";
constexpr const char* kParkNotFound = "Ballpark Not Found.  Continuing with default park dimensions.";
// A team without a home stadium plays in stadium 1.
constexpr std::int32_t kFallbackStadium = 1;

// Stadium columns of quadrants 1 to 9.
constexpr std::array<const char*, CBallPark::kQuadrants> kDistanceColumns = {
    "LF1_Dist", "LF2_Dist", "LF3_Dist", "CF1_Dist", "CF2_Dist", "CF3_Dist", "RF1_Dist", "RF2_Dist", "RF3_Dist"};
constexpr std::array<const char*, CBallPark::kQuadrants> kHeightColumns = {
    "LF1_Ht", "LF2_Ht", "LF3_Ht", "CF1_Ht", "CF2_Ht", "CF3_Ht", "RF1_Ht", "RF2_Ht", "RF3_Ht"};

// Lets the association cache hold a park.
struct CachedPark : corvane::Object {
    std::shared_ptr<CBallPark> park;
};

std::int32_t wholeOrZero(const corvane::Variant& v) { return v.toLongOrZero(); }

std::int32_t homeStadiumOf(std::int32_t teamID) {
    auto teams = core::persistentRecordset(core::kRsTeam);
    if (!teams) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    teams->Seek("=", corvane::Variant(teamID));
    if (teams->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    const std::int32_t stadium = wholeOrZero(teams->get("HomeStadium"));
    return stadium == 0 ? kFallbackStadium : stadium;
}

// The park of the stadium row; null when the row is missing.
std::shared_ptr<CBallPark> readPark(std::int32_t stadiumID, bool averagePark) {
    auto rs = core::openAssocRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenDynaset, 0,
                                             {stadiumID});
    if (rs->IsEOF()) {
        rs->Close();
        return nullptr;
    }
    auto park = std::make_shared<CBallPark>();
    park->StadiumID = wholeOrZero(rs->get("StadiumID"));
    park->StadiumName = rs->get("StadiumName").isNull() ? std::string() : rs->get("StadiumName").toText();
    park->RoofType = wholeOrZero(rs->get("Roof"));
    if (averagePark) {
        CGameSimulator::setDefaultParkDimensions(*park);
    } else {
        park->Altitude = wholeOrZero(rs->get("Altitude"));
        for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            park->FenceDistance(q, wholeOrZero(rs->get(kDistanceColumns[i])));
            park->FenceHeight(q, wholeOrZero(rs->get(kHeightColumns[i])));
        }
        park->Surface = wholeOrZero(rs->get("Surface"));
    }
    rs->Close();
    return park;
}

}  // namespace

void CGameSimulator::setDefaultParkDimensions(CBallPark& park) {
    // The average park at sea level. A missing stadium gets its 8-foot walls
    // and grass too: a surface of 0 is no surface type.
    const CBallPark average = CBallPark::defaultPark();
    for (std::int32_t q = quad_LF1; q <= quad_RF3; ++q) {
        park.FenceDistance(q, average.FenceDistance(q));
        park.FenceHeight(q, average.FenceHeight(q));
    }
    park.Surface = average.Surface;
    park.Altitude = average.Altitude;
}

void CGameSimulator::loadBallParkAndWeather() {
    // Init has read the game row into the members.
    const std::int32_t stadiumID = homeStadiumOf(mlHomeTeamID);
    const bool averagePark = core::simulation().averageParkMode;
    const std::string key = kParkCacheKey + std::to_string(stadiumID);
    auto& cache = core::session().assocCache;

    // A park read once is kept in the association's cache; the average park is never cached.
    moPark.reset();
    if (cache && !averagePark && cache->exists(key)) {
        if (auto held = cache->getObjectAs<CachedPark>(key)) moPark = held->park;
    }
    if (!moPark) {
        // Otherwise read it; a missing park is told and played with the default dimensions.
        moPark = readPark(stadiumID, averagePark);
        if (!moPark) {
            corvane::core::leaveNotice(kParkNotFound, true);
            moPark = std::make_shared<CBallPark>();
            setDefaultParkDimensions(*moPark);
        } else if (!averagePark) {
            if (!cache) core::createAssocCache();
            auto held = std::make_shared<CachedPark>();
            held->park = moPark;
            core::session().assocCache->addObject(key, held);
        }
    }

    mlAltitude = moPark->Altitude;

    // Without the weather object (a set-up that never ran start-up) the
    // game is played as in a dome.
    if (const auto& weather = simModel().weatherGen) {
        weather->generate(moTeams[idxHome]->RegionID(), *moPark, mlGameMonth);
        mlTemperature = weather->Temperature();
        mlWindSpeed = weather->WindSpeed();
        mlWindDir = weather->WindDirection();
    } else {
        mlTemperature = CWeatherGen::kDomeTemperature;
        mlWindSpeed = 0;
        mlWindDir = windCalm;
    }

    // The outcome model plays in this park and weather.
    moOutcomeSim->BallPark(moPark);
    moOutcomeSim->setWind(mlWindDir, mlWindSpeed);
    moOutcomeSim->Temperature(mlTemperature);
    moOutcomeSim->Altitude(mlAltitude);
}

}  // namespace corvane::sim
