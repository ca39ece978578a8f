// The sortable statistics grids of every batter's and every pitcher's line:
// one fill each, shared by the statistics page and the team page. A fill
// empties the grid's row table and appends rows; a caller that refills a
// grid clears its display first.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::ui {
class CHTMLGrid;
}

namespace corvane::ui {

// year: the current calendar year, a past year, 0 (every archived season)
// or -1 (career totals). teamID 0 is the whole league; shortList (with a
// team) lists the user's short list, minor leaguers on their minor lines.
void fillBattingStatsGrid(std::int32_t year, corvane::ui::CHTMLGrid& grid, bool& filled, std::int32_t teamID,
                          bool shortList);
void fillPitchingStatsGrid(std::int32_t year, corvane::ui::CHTMLGrid& grid, bool& filled, std::int32_t teamID,
                           bool shortList);

// The innings of a number of outs as the boards write them: 601 outs "200.1", none "0".
std::string inningsText(std::int32_t outs);

}  // namespace corvane::ui
