// "Manage Minor League Rosters": one club's players at AAA, AA and A, each
// level in a grid of position players and one of pitchers, with their
// minor-league season and main ratings. From it a player is promoted to
// the majors or moved to another minor level, or the computer spreads all
// minor leaguers over the levels. The opener asks RosterChanged afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_grid.h"

namespace corvane::ui {

inline constexpr int kMinorLevelCount = 3;

class frmMinorRoster : public IGenericHostCallBack {
public:
    frmMinorRoster();
    ~frmMinorRoster() override;

    // Keeps the team and sets the caption; the grids are filled when the
    // window shows (Show, modal).
    void init(std::int32_t lTeamID);
    void Show();
    bool RosterChanged() const { return rosterChanged_; }

    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return caption_; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

private:
    // One shown row: its cells and the values its columns sort by.
    struct Row {
        std::int32_t playerID = 0;
        std::vector<std::string> cells;
        std::vector<corvane::Variant> keys;
    };
    struct GridState {
        std::shared_ptr<CHTMLGrid> grid;
        std::vector<Row> rows;
        std::vector<std::int32_t> sortOrder;  // per column: 0 none, 1 ascending, 2 descending
        std::vector<std::int32_t> sortKind;
        bool pitchers = false;
        std::int32_t level = 0;
    };
    struct Sink;

    void onEvent(dom::Event& e);
    void fillGrids();
    void refresh();
    void signFreeAgent();
    void graphicalRoster();
    void showRows(GridState& g);
    void selectRow(GridState& g, const dom::NodePtr& row);
    void headerClick(GridState& g, const dom::NodePtr& header, bool& custom);
    void promote();
    void assignLevel(std::int32_t level);
    void autoAssign();
    void openCard(std::int32_t playerID);
    void enableMoves(bool on, std::int32_t ownLevel);
    GridState* gridOf(const dom::NodePtr& el);

    std::int32_t teamID_ = 0;
    std::int32_t selected_ = 0;
    bool rosterChanged_ = false;
    std::string caption_;
    std::array<GridState, 2 * kMinorLevelCount> grids_;
    std::vector<std::unique_ptr<Sink>> sinks_;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
