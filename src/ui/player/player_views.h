// The views opened for one player from the player window and the player
// menus: his game log of the season and the charts of his ratings and his
// statistics by season, drawn as SVG by the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::ui {

void showPlayerGameLog(std::int32_t playerID);
// The game log's tables of the player's season, written into its page.
void fillPlayerGameLog(dom::Document& doc, std::int32_t playerID);
void showRatingsHistory(std::int32_t playerID);
void showStatsHistory(std::int32_t playerID);

// One chart pane: a title and one point per season ("'19") with its value;
// a point without a value (no scouting report) has none.
struct ChartPoint {
    std::string label;
    bool hasValue = false;
    double value = 0;
};
struct ChartPane {
    std::string title;
    std::vector<ChartPoint> points;
};
// The panes of each window (level 2 the majors, 1, -2, -3 the minor levels).
std::vector<ChartPane> ratingsHistoryPanes(std::int32_t playerID);
std::vector<ChartPane> statsHistoryPanes(std::int32_t playerID, std::int32_t level);
// The SVG of one pane; maximum 0 scales the value axis to the values.
std::string chartSvg(const ChartPane& pane, double maximum, int width, int height);

}  // namespace corvane::ui
