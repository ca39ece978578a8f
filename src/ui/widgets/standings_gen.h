// The standings of every league and division, written as document elements
// into a container (a caption per league, a caption and a table per
// division). The container is never emptied here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

class CStandingsHTMLGen {
public:
    // Season 0: the current one. Compact, and any past season, keep only
    // Team, W, L, PCT and GB. The font size given is replaced by the one of
    // the league's size.
    void writeStandings(const std::shared_ptr<dom::Document>& doc, const dom::NodePtr& container,
                        const std::string& fontSize, std::int32_t seasonYear, bool compact);
    dom::NodePtr addDivisionTable(const dom::NodePtr& container, const std::string& tableID,
                                  const std::string& divisionName, bool pastSeason);
    static std::string getStreakHTML(std::int32_t teamID, const std::string& fontSize);

private:
    std::shared_ptr<dom::Document> doc_;
    dom::NodePtr container_;
    std::string fontSize_;
    bool compact_ = false;
};

// The compact standings of the current season (8pt), as the HTML of a
// scratch page's box: the recap, the news and the season's archive.
std::string compactStandingsHTML();

// ".000" for no win; three decimals without the leading zero but for 1.000.
std::string standingsPctText(std::int32_t winPct);
// The games-behind text when it holds a number above 0, else "-".
std::string standingsGbText(const std::string& gamesBehind);

}  // namespace corvane::ui
