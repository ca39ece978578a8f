// The weather of each game: temperature, wind and the text the pre-game
// page shows, from the home region's climate for the month, the park's roof
// and its altitude.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/table_keepers.h"
#include "records/text_codes.h"

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CBallPark;

// Wind directions: the one enumeration of the text codes, by the names the
// weather uses.
using windDir = records::windDir;
inline constexpr windDir windInFromLeft = records::wind_InFromLF;
inline constexpr windDir windInFromCenter = records::wind_InFromCF;
inline constexpr windDir windInFromRight = records::wind_InFromRF;
inline constexpr windDir windOutToLeft = records::wind_OutToLF;
inline constexpr windDir windOutToCenter = records::wind_OutToCF;
inline constexpr windDir windOutToRight = records::wind_OutToRF;
inline constexpr windDir windSwirling = records::wind_Swirling;
inline constexpr windDir windCalm = records::wind_Calm;

class CWeatherGen : public corvane::core::IKeepsTablesOpen {
public:
    // Temperature of a dome, and below which a retractable roof closes.
    static constexpr std::int32_t kDomeTemperature = 72;
    static constexpr std::int32_t kRoofClosesBelow = 60;
    // Above this altitude (feet) a game is a degree colder per this many feet.
    static constexpr std::int32_t kAltitudeFeetPerDegree = 500;
    static constexpr std::int32_t kMaxWindSpeed = 20;

    // Rolls the weather of one game. A region without a row, or a climate
    // that is missing, raises corvane::Error naming it.
    void generate(std::int32_t regionID, const CBallPark& park, std::int32_t month);

    std::int32_t Temperature() const { return temperature_; }
    std::int32_t WindDirection() const { return windDirection_; }
    std::int32_t WindSpeed() const { return windSpeed_; }
    const std::string& WindDirectionText() const { return windDirectionText_; }
    const std::string& WeatherText() const { return weatherText_; }

    void openTables() override;
    void closeTables() override;
    corvane::Variant UniqueID() const override { return "CWeatherGen"; }

private:
    // Temperature from the climate's dice for the month, and a random wind.
    void rollClimateWeather(dao::Recordset& climate, std::int32_t month);
    dao::Recordset& climateRow(std::int32_t regionID);

    std::shared_ptr<dao::Recordset> climates_;
    std::int32_t temperature_ = 0;
    std::int32_t windDirection_ = 0;
    std::int32_t windSpeed_ = 0;
    std::string windDirectionText_;
    std::string weatherText_;
};

}  // namespace corvane::sim
