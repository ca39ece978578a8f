// The statistical, standings, feature, award and off-season stories of the
// news network, each called by its name (CKVSNGenerator::callStory).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::news {

// Registers the stories by name, for every generator.
void registerStories17();

// What the stories take from the pages' renderers, set by the pages when
// they register; an empty one leaves its story out.
struct NewsPageServices {
    // The compact standings of the current season, as HTML.
    std::function<std::string()> compactStandingsHTML;
    // The transactions list of a table of its own, in the colour given:
    // condition "WHERE ...", newest first, injuries left out.
    std::function<std::string(const std::string& condition, const std::string& colour)> transactionTableHTML;
};
NewsPageServices& newsPageServices();

// Ranked statistic tables: the head (lead, the table over the statistics
// picture, the navy heading row); the caller adds rows and "</TABLE>".
std::string rankedTableHead(const std::string& introHtml, const std::string& columnTitle);
// One numbered row: the player, his club (its name as text, escaped here), the value.
std::string rankedTableRow(std::int32_t rank, std::int32_t playerID, const std::string& teamName,
                           const std::string& value, bool alignRight);
// The rows of the award categories firstAward to lastAward of a season and
// league: the category, its winners (ties share a cell) and the value.
std::string awardCategoryRows(std::int32_t year, std::int32_t league, std::int32_t firstAward, std::int32_t lastAward);
// Games played by team 1: how far the season has run.
std::int32_t seasonGamesPlayed();

}  // namespace corvane::news
