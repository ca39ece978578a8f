// The drop-down lists the pages share: the clubs of the menu bar (and the
// add-ins' page) and the seasons of the statistics and the almanac.
#pragma once

#include <string>

namespace corvane::ui {

// The teams drop-down list in name order, the user's club starred; empty
// text when no association is open. Team names are escaped.
std::string buildTeamsComboHTML(bool withCaption, bool forAddin);

// The seasons drop-down list: the current season, all past seasons and the
// career totals (seasonsOnly false), or the current season when asked and
// the past seasons newest first; empty when it would offer no season.
std::string buildSeasonSelect(bool seasonsOnly, bool withCurrentSeason, const std::string& id);

}  // namespace corvane::ui
