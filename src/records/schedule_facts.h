// Questions about the schedule and the season, region texts and the clubs
// of the menu bar's teams drop-down list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::records {

// Any completed game, whatever its type.
bool hasCompletedGames();
// Of the first scheduled game (lowest id); the no-current-record error
// without games.
std::int32_t getFirstGameDay();
std::int32_t getFirstGameMonth();
// True at the start of the regular season before any game; otherwise leaves
// the user a notice of why not and answers false.
bool canImportSchedule();
// This season's all-star team is recorded in `Awards`.
bool hasAllStarSelectionThisYear();

// Long form "Desc - State" (or the description alone), short form the
// description up to its first "-". Read from the open association, else
// from the reference regions; a missing region gives a fixed text.
std::string getRegionText(std::int32_t regionID, bool shortForm, std::int32_t ignored = 0);
// The short form; the no-current-record error for a missing region.
std::string getRegionName(std::int32_t regionID);

// A club of the teams drop-down list; the user's own is starred.
struct TeamChoice {
    std::int32_t id = 0;
    std::string name;
    bool users = false;
};
// The clubs in name order; none when no association is open.
std::optional<std::vector<TeamChoice>> teamChoices();

}  // namespace corvane::records
