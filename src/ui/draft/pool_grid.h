// The player-pool grids of the pick-and-sign view and the free-agent
// period page: the unsigned players the user's scout has seen, position
// players or pitchers, sorted and cut to the share the user lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/draft/draft_room.h"

namespace corvane::ui {

// Refills the grid; condition narrows the pool (" AND (...)"). For the
// free-agent period page periodTeamID is its club, whose scout rates the
// pool, and the rows carry the page's own columns; 0 for the pick view.
void fillPoolGrid(dom::Document& doc, CHTMLGrid& grid, const PoolGridState& state, bool pitchers,
                  std::int32_t periodTeamID, const std::string& condition);

// The rows listed at a share of the pool, in the pool's order: the best by
// the scout's trade value (ties in the pool's order), at least the first 100
// (a pool of up to 100 is listed whole). tradeValues: each row's, in the
// pool's order.
std::vector<std::size_t> listedPoolRows(const std::vector<double>& tradeValues, std::int32_t percent);

// A pool grid on the page's table of that id, its events going to events;
// hidden: the columns left out (none when null).
std::shared_ptr<CHTMLGrid> newPoolGrid(const std::shared_ptr<dom::Document>& doc, const char* tableID,
                                       IHTMLGridEvents* events, const std::vector<std::int32_t>* hidden = nullptr);

// A click on a sortable header: sets the sort of the grid it heads (dir 1
// ascending) and answers which that is (true: pitchers), or nothing for a
// header that is not the template's own sort field.
std::optional<bool> sortPoolGridByHeader(const dom::NodePtr& header, std::int32_t dir, PoolGridState& batters,
                                         PoolGridState& pitchers);

// The sort a custom filter asks for: its column, best first, captioned by
// the column's name; an empty column leaves the sort as it is.
void sortPoolGridByFilter(PoolGridState& state, const std::string& sortField);

// The note after a grid's sort line while custom filters narrow it: the
// pick-and-sign view's and the free-agent period page's.
inline constexpr const char* kCustomFiltersMark = " <SPAN style='color:orange'>&nbsp;CUSTOM FILTERS APPLIED</SPAN>";
inline constexpr const char* kFreeAgentFiltersMark =
    " <SPAN style='font-size:9pt;color:lightblue'>&nbsp;CUSTOM FILTERS APPLIED</SPAN>";

// Writes a grid's title ("BatterCap", "PitcherCap") and its sort line with
// mark after it.
void writePoolGridTitles(dom::Document& doc, const PoolGridState& state, bool pitchers, const char* mark);

// Drops a pool grid; its events no longer reach the page.
void dropPoolGrid(std::shared_ptr<CHTMLGrid>& grid);

// The "Position Players" and "Pitchers" tabs: shows the grid of the one
// chosen and marks its tab.
void showPoolTab(const std::shared_ptr<dom::Document>& doc, bool pitchers);

// The front-office box of the club: payroll and free money ("n/a" without
// finances) and, with counts, its pitchers and position players.
struct FrontOfficeFigures {
    std::int32_t freeMoney = 0, pitchers = 0, positionPlayers = 0;
};
FrontOfficeFigures showFrontOffice(const std::shared_ptr<dom::Document>& doc, std::int32_t teamID, bool finances,
                                   bool counts);
// Only the club's pitchers and position players, counted afresh.
void showRosterCounts(const std::shared_ptr<dom::Document>& doc, std::int32_t teamID, FrontOfficeFigures& figures);

// A linkable player name inside the clicked element opens the player
// window; false when there is none.
bool openPlayerLink(const dom::NodePtr& el);

// Shows or hides the page's element; sets its text. Nothing without a page.
void showElement(const std::shared_ptr<dom::Document>& doc, const char* id, bool shown);
void setElementText(const std::shared_ptr<dom::Document>& doc, const char* id, const std::string& text);

}  // namespace corvane::ui
