// Stored codes turned into the texts that pages, reports and stories show:
// positions, hands, pitcher roles, wind, general-manager strategies,
// condition, record categories, league structures, depth ranks and places
// in the batting order. A code outside the tables gives the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::records {

// Two characters ("P ", "C ", "1B" ... "DH"); with byPitcherClass a pitcher
// (position 1) is "SP" or "RP" by the player's class, read on the persistent
// Player recordset, whose position is restored.
std::string getPositionAbbrev(std::int32_t position, bool byPitcherClass, std::int32_t playerID);
// The code of an abbreviation in any case with blanks around it; 0 otherwise.
std::int32_t parsePositionAbbrev(std::string_view text);
// Slot of the ten-slot position-need arrays: the pitcher is 10.
std::int32_t getPositionNeedIndex(std::int32_t primaryPosition);

std::string getHandLetter(std::int32_t hand);
std::string getBatsLetter(std::int32_t hand);
// "L", "R", and "S" for every other code.
std::string getThrowsLetter(std::int32_t hand);
std::string getPitcherRoleAbbrev(std::int32_t pitcherClass);
std::string getPitcherRoleText(std::int32_t staffRole, bool shortForm);
std::string getWindDirectionText(std::int32_t wind);
std::string getGMStrategyText(std::int32_t gmState);

// Condition level 0 to 8 (8: injured). useRangeTable looks the condition up
// in the pitcher-fatigue range table instead of the fixed bands.
std::int32_t getConditionLevel(std::int32_t condition, std::int32_t injurySeverity, bool useRangeTable);
// The level's text (HTML for an injury, with the player's data escaped);
// colour receives the level's colour for levels 1 to 8.
std::string getConditionText(std::int32_t level, std::int32_t playerID, std::string& colour, bool withDetail);
// Fills the condition colours and the pitcher-fatigue range table from the
// engine settings document (missing colours take their defaults).
void loadConditionTables();

std::string getStatCategoryName(std::int32_t recordCategory);
// The player's value in the position's Gas column.
std::int32_t getPlayerGasValue(std::int32_t playerID, std::int32_t position);
std::string getLeagueStructureName(std::int32_t structure);
// "#12" for 1 to 99; empty otherwise.
std::string getDepthRankText(std::int32_t depth);
// "Leadoff", "2nd", "3rd", "4th" ... "9th"; empty otherwise.
std::string getBattingOrderText(std::int32_t battingPosition);

}  // namespace corvane::records
