// The player-pool grids of the pick-and-sign view and the free-agent
// period page: the unsigned players the user's scout has seen, position
// players or pitchers, sorted and cut to the share the user lists.
#pragma once

#include <memory>
#include <string>

#include "ui/draft/draft_room.h"

namespace corvane::ui {

// Refills the grid; condition narrows the pool (" AND (...)").
void fillPoolGrid(dom::Document& doc, CHTMLGrid& grid, const PoolGridState& state, bool pitchers,
                  const std::string& condition);

// Shows or hides the page's element; sets its text. Nothing without a page.
void showElement(const std::shared_ptr<dom::Document>& doc, const char* id, bool shown);
void setElementText(const std::shared_ptr<dom::Document>& doc, const char* id, const std::string& text);

}  // namespace corvane::ui
