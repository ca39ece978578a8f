// What the user changes of his club on its pages: the lineups and the
// pitching staff as he placed them, the rotation, the play level of a man,
// the usage settings, the club's name and its tendencies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::roster {

// One lineup place: the man and his fielding position (0 for an empty place).
struct LineupPlace {
    std::int32_t playerID = 0;
    std::int32_t fieldingPos = 0;
};

// The major-league lineups and staff as placed, in batting order and depth;
// a player id of 0 is an empty place.
struct PlacedLineupsAndStaff {
    bool lineups = false;
    std::vector<LineupPlace> versusLeft;
    std::vector<LineupPlace> versusRight;
    bool staff = false;
    std::vector<std::int32_t> starters;
    std::vector<std::int32_t> relievers;
    std::int32_t closer = 0;
};

// The lineups and the staff written whole, in one transaction: a save that
// fails throws and writes nothing. A man placed in a lineup loses his
// keep-on-bench setting, a starter his starter settings.
void savePlacedLineupsAndStaff(std::int32_t teamID, const PlacedLineupsAndStaff& placed);

// A rotation of `size` men; a four-man rotation has no fifth turn, so one on
// it starts over at the first.
void setRotationSize(std::int32_t teamID, std::int32_t size);
// The major-league rotation's next turn.
void setRotationTurn(std::int32_t teamID, std::int32_t turn);
// The club's inactive men who are not disabled go to the minors.
void moveInactivePlayersToMinors(std::int32_t teamID);
// Every custom usage and locked role of the club's men is cleared.
void clearPlayerUsage(std::int32_t teamID);
// The man's play level.
void setPlayLevel(std::int32_t playerID, std::int32_t level);
// The club's city and nickname; its cached name is forgotten.
void renameClub(std::int32_t teamID, const std::string& city, const std::string& nickname);
// The club run by the user from now on.
void makeClubHumanOwned(std::int32_t teamID);
// The man off the short list.
void removeFromShortList(std::int32_t playerID);
// One of the club's tendency columns of Team set to `level`.
void setClubTendency(std::int32_t teamID, const std::string& column, std::int32_t level);

}  // namespace corvane::roster
