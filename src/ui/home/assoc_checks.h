// What the home page asks of the association before it moves the season
// state on: the expansion offer, the player pool before the initial draft,
// the rosters' readiness with the finalizing pass, and the template marks.
#pragma once

#include <cstdint>
#include <functional>

namespace corvane::ui {

inline constexpr const char* kPoolWarning =
    "WARNING: Your association does not appear to have enough players in the pool to properly handle the draft.  "
    "If you continue Corvane will fill the pool appropriately with fictional players.<BR><BR>Are you sure you want "
    "to continue?<BR><BR>Note: If you choose not to continue you can use the 'Players' screen to import real players "
    "for this association.";

// The subsystems the checks reach that come later; empty: what is noted.
struct AssocCheckServices {
    // The expansion options dialog; true when the expansion was applied,
    // with the caller's own writes (given) in the same write; false when
    // cancelled. Empty: no expansion is offered.
    std::function<bool(const std::function<void()>& inSameWrite)> showExpansionOptions;
    // Offers the real schedule of the year in a replay of a historical
    // season (may replace the schedule). Empty: no offer is made.
    std::function<void()> offerRealSchedule;
};
AssocCheckServices& assocCheckServices();

// The user wants to expand now (asks).
bool offerExpansion();
// An expansion is recorded for the current league year.
bool isExpansionYear();
// The players the initial draft needs: the pool multiplier times roster
// size times teams, rounded.
std::int32_t requiredPoolSize();
// Go on with the draft: the pool is large enough, or the user let it be filled.
bool ensurePlayerPool();
// Teams whose roster counts, lineups or pitching staff are not valid.
std::int32_t countTeamsNotReady();
// Every team whose rosters are not valid is repaired by its general manager.
void finalizeRosters();
bool areComputerRostersValid();
bool isTemplateDatabase();
bool needsNewPlayers();

}  // namespace corvane::ui
