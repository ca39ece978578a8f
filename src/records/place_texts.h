// Where a team stands in its division this season: numbers for the
// computer managers and the season recap, texts for the home page.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::records {

// place (1 = leader) and gamesBehind by the standings order (winning
// percentage, runs scored, runs allowed); winPct1000 in thousandths. The
// leader's gamesBehind, and both values for a team the standings do not
// hold, keep what the caller passed in.
void getDivisionStanding(std::int32_t teamID, std::int32_t& place, double& gamesBehind, std::int32_t& winPct1000);
// The division's name, the place by wins alone ("2nd") and the record
// ("(85-77)"). Nothing is changed for a team the division query misses.
void getDivisionPlaceText(std::int32_t teamID, std::string& divisionName, std::string& placeText,
                          std::string& recordText);

}  // namespace corvane::records
