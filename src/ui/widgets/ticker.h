// The small rotating panes of the home page: a leader table of one randomly
// chosen pitching or batting category (the association's, or one team's),
// and the headlines of the latest news issue. Each call reads the open
// association afresh and returns the pane's HTML.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::core {
class CWorkTableWrapper;
}

namespace corvane::ui {

// Team 0: every player of the association. Empty when the category drawn
// has no qualifying rows.
std::string buildPitchingLeaders(std::int32_t teamID, std::int32_t rows);
std::string buildBattingLeaders(std::int32_t teamID, std::int32_t rows);
std::unique_ptr<corvane::core::CWorkTableWrapper> newLeaderWorkTable();
// The latest issue's date and headlines, or "No issues available.".
std::string buildLatestIssueHeadlines();

}  // namespace corvane::ui
