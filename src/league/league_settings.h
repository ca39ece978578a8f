// The association's settings the commissioner changes in the options: the
// names of the leagues and divisions, the DH, expansion, solo play and the
// players' photos. Each call one write.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::league {

// A league's name and its divisions' names (by DivisionID) as typed; a
// blank name leaves the one stored.
struct LeagueNames {
    std::int32_t leagueID = 0;
    std::string name;
    std::vector<std::pair<std::int32_t, std::string>> divisions;
};
// Every name given, in one transaction.
void renameLeaguesAndDivisions(const std::vector<LeagueNames>& leagues);

// The league plays with the designated hitter or without; the cached flags
// follow.
void setLeagueDH(std::int32_t leagueID, bool on);
void setExpansionPossible(bool on);
// Every team computer-owned and the association no longer multiplayer.
void switchToSoloPlay();
// Every player's photo taken out of the association and photos off.
void removePlayerPhotos();

}  // namespace corvane::league
