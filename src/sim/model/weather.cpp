/*
 * Rolls a game's temperature and wind and puts them into words. A dome gets fixed values;
 * otherwise the region leads to its climate row, the month picks the dice column, and altitude,
 * then roof, adjust the roll before the text is built. The climates recordset is kept between
 * games and reopened when closed.
 */
#include "sim/model/weather.h"

#include <algorithm>

#include "core/assoc_data.h"
#include "core/dice.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "sim/model/ball_park.h"

namespace corvane::sim {

namespace {

// Persistent recordset of the association's regions (index PrimaryKey).
using corvane::core::kRsRegions;
constexpr std::int32_t kRoofDome = 1;
constexpr std::int32_t kRoofRetractable = 2;
// Climates give March to October; earlier and later games take the nearest.
constexpr std::int32_t kFirstClimateMonth = 3;
constexpr std::int32_t kLastClimateMonth = 10;
constexpr const char* kMonthCodes[] = {"MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT"};

}  // namespace

// Without a reference database this returns quietly and leaves climates_ as it was; climateRow
// raises if it is then null.
void CWeatherGen::openTables() {
    auto& G = core::session();
    if (!G.tablesDb) return;
    climates_ = G.tablesDb->OpenRecordset("Climates", dao::dbOpenTable);
    climates_->setIndex("ClimateID");
}

void CWeatherGen::closeTables() {
    if (!climates_) return;
    try {
        climates_->Close();
    } catch (const corvane::Error&) {
        // Closing is best effort: the table is dropped either way.
    }
    climates_.reset();
}

// Returns the shared recordset positioned on the region's climate, not a copy, so the next Seek
// moves it. Both lookups raise before generate has changed any result, so the last game's weather
// survives a failure here.
dao::Recordset& CWeatherGen::climateRow(std::int32_t regionID) {
    auto regions = core::persistentRecordset(kRsRegions);
    if (!regions) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The Regions table is not open");
    regions->Seek("=", corvane::Variant(regionID));
    if (regions->NoMatch()) {
        throw corvane::Error(dao::errnum::kNoCurrentRecord, "Regions has no row for region " + std::to_string(regionID));
    }
    const corvane::Variant climateID = regions->get("ClimatesID");
    if (!climates_ || !climates_->isOpen()) openTables();
    if (!climates_) throw corvane::Error(corvane::err::kInvalidProcedureCall, "tables.dat is not open");
    climates_->Seek("=", climateID);
    if (climateID.isNull() || climates_->NoMatch()) {
        throw corvane::Error(dao::errnum::kNoCurrentRecord, "Climates has no row " + climateID.toText() +
                                                                " for region " + std::to_string(regionID));
    }
    return *climates_;
}

void CWeatherGen::rollClimateWeather(dao::Recordset& climate, std::int32_t month) {
    // Clamping also keeps the array index valid: December becomes 10, index 7, TempRoll_OCT;
    // January becomes 3, index 0, TempRoll_MAR.
    month = std::clamp(month, kFirstClimateMonth, kLastClimateMonth);
    const std::string column = std::string("TempRoll_") + kMonthCodes[month - kFirstClimateMonth];
    temperature_ = core::rollDice(climate.get(column).toText());
    auto& random = corvane::core::randomSource();
    // Both bounds can come up, so calm is one of the eight directions rolled.
    windDirection_ = random.randomInt(windInFromLeft, windCalm);
    windSpeed_ = windDirection_ == windCalm ? 0 : random.randomInt(0, kMaxWindSpeed);
}

void CWeatherGen::generate(std::int32_t regionID, const CBallPark& park, std::int32_t month) {
    // A dome is always the same.
    if (park.RoofType == kRoofDome) {
        // Returning before the region lookup lets a dome game work even when the region or its
        // climate is missing.
        temperature_ = kDomeTemperature;
        windDirection_ = windCalm;
        windSpeed_ = 0;
        windDirectionText_ = records::getWindDirectionText(windCalm);
        weatherText_ = "It's 72 degrees in the dome for our game.";
        return;
    }
    // The home region's climate for the month.
    rollClimateWeather(climateRow(regionID), month);
    // Thin air is colder.
    if (park.Altitude > kAltitudeFeetPerDegree) {
        // Halves go to the even degree: at 5250 feet the drop is 10.5, so 70 gives 59.5 and then
        // 60, and 71 gives 60.5 and also 60.
        temperature_ = static_cast<std::int32_t>(
            roundHalfEven(temperature_ - static_cast<double>(park.Altitude) / kAltitudeFeetPerDegree));
    }
    // The text by roof; a closed roof stills the wind.
    const std::string degrees = std::to_string(temperature_);
    // The test uses the temperature after the altitude cut, and exactly 60 leaves the roof open.
    // When it closes, temperature_ keeps the outdoor value and the wind already rolled is
    // discarded, which also drops the wind line below.
    if (park.RoofType == kRoofRetractable && temperature_ < kRoofClosesBelow) {
        weatherText_ = "The roof is closed for our ballgame.  It's 72 degrees inside, and a chilly " + degrees +
                       " degrees outside.";
        windDirection_ = windCalm;
        windSpeed_ = 0;
    } else if (park.RoofType == kRoofRetractable) {
        weatherText_ = "The roof is open for our ballgame. The temperature is <STRONG>" + degrees + "</STRONG> Degrees.";
    } else {
        weatherText_ = "The temperature is " + degrees + " Degrees.";
    }
    // Any wind but calm gets its line, even at 0 MPH.
    windDirectionText_ = records::getWindDirectionText(windDirection_);
    if (windDirection_ != windCalm) {
        weatherText_ += "<BR><BR>Wind: " + windDirectionText_ + " at " + std::to_string(windSpeed_) + " MPH.";
    }
}

}  // namespace corvane::sim
