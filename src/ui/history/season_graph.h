// The season graph: one player's earned run average (a pitcher) or batting
// average (anyone else) after each game he played this season, drawn as an
// SVG line chart in a modal pop-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/popup_view.h"

namespace corvane::ui {

struct SeasonGraphPoint {
    std::int32_t gameID = 0;
    std::string label;  // "mm/dd"
    double value = 0;   // ERA, or the average in thousandths
    bool postseason = false;  // a play-off game: its line runs apart
};

struct SeasonGraph {
    bool pitcher = false;
    std::string title;
    std::vector<SeasonGraphPoint> points;
};

// The player's line after each game of his current play level, lastGameID 0
// for no bound.
SeasonGraph buildSeasonGraph(std::int32_t playerID, std::int32_t lastGameID);
// The chart as SVG markup; at least two points. The regular season and the
// play-offs are drawn as two lines, each its own running line.
std::string seasonGraphSvg(const SeasonGraph& graph);

class CSeasonGraphView : public CHistoryPopup {
public:
    // Modal: returns once the window has closed.
    void showPlayer(std::int32_t playerID);

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return caption_; }
    std::int32_t InitialHeight() override { return 10140; }
    std::int32_t InitialWidth() override { return 15030; }
    bool AllowESC() override { return true; }

private:
    void onEvent(dom::Event& e) override;

    std::int32_t playerID_ = 0;
    std::string caption_ = "Season Graph";
};

void showSeasonGraph(std::int32_t playerID);

}  // namespace corvane::ui
