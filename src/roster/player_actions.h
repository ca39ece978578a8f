// The user's actions on one player from the player window and the player
// menus: send down, call up, release, short list, trades; and two look-ups
// of the game and day cycles (archived seasons, rest recovered on a day off).
#pragma once

#include <cstdint>
#include <string>

namespace corvane::roster {

// What a trade command says once the trading deadline has passed.
inline constexpr const char* kTradeDeadlineText =
    "The trading deadline has passed.  No trades can be made until after the next free agent signing period has "
    "been completed.";

// What the page does before one of the user's actions on a player: shows
// the refusal (and nothing is asked or done), or asks the question and
// runs the action on his Yes.
struct PlayerActionCheck {
    std::string refusal;
    std::string question;
};

PlayerActionCheck checkSendDown(std::int32_t playerID);
PlayerActionCheck checkCallUp(std::int32_t playerID);
// The move on the user's Yes: the refusal to show when the pitchers of the
// level the player goes to would be too many; empty when he moved.
std::string sendDownToMinors(std::int32_t playerID, std::int32_t teamID);
std::string callUpToMajors(std::int32_t playerID);
// Refused when the club could not afford to release him and sign another;
// the question names what his contract still costs.
PlayerActionCheck checkRelease(std::int32_t playerID);
void releaseUsersPlayer(std::int32_t playerID);
PlayerActionCheck checkShortList(std::int32_t playerID);
// On the user's Yes; the notice that he was added is left.
void addToShortList(std::int32_t playerID, std::int32_t teamID);
bool offerPlayerInTrade(std::int32_t playerID);
bool tradeForPlayer(std::int32_t playerID);
bool hasCareerStats(std::int32_t playerID);
// A position player's Rest after a day off: his rest moved toward his
// durability by his position's recovery factor, never above it.
std::int32_t computeRestRecovery(std::int32_t playerID);

}  // namespace corvane::roster
