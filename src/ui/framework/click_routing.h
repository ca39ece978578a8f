// Clicks on player and team spans: a player span opens the player data
// window, a team span switches the main window to the team page.
#pragma once

#include <cstdint>

namespace corvane::ui {
class IHost;
}

namespace corvane::records {
class IPageElement;
}

namespace corvane::ui {

// Answers of handlePlayerLinkClick.
inline constexpr std::int32_t kLinkNotHandled = 0;
inline constexpr std::int32_t kLinkShownUnchanged = 1;
inline constexpr std::int32_t kLinkShownChanged = -1;

// With an element, its PlayerLink and PlayerID attributes name the player
// (the playerID argument is then ignored); without one, playerID does.
// kLinkNotHandled when nothing names a player; otherwise the window was
// shown modally and the answer tells whether anything changed in it.
std::int32_t handlePlayerLinkClick(const corvane::records::IPageElement* element, bool hideRosterCommands,
                                   bool hideTradeCommand, std::int32_t playerID);

// True when the element is a team link with a team id above 0 and the team
// page was opened for it.
bool handleTeamLinkClick(const corvane::records::IPageElement& element);

// The main window's page switching; raises an error when there is no main window.
corvane::ui::IHost& mainHost();

}  // namespace corvane::ui
