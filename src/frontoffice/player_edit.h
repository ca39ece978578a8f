// The commissioner's edit of a player, written in one transaction: names,
// region, positions, hands, role, size, contract, club, age and ratings (a
// rating of the lines is modelled on an active player who has it), then
// every club values him anew. Also his forced retirement and his healing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace corvane::frontoffice {

inline constexpr int kEditedRatings = 13;

// A rating the editor shows: its Player and ScoutEvals columns, and for a
// rating of the lines the SplitControlStats type and columns a model
// player's lines give (type 0: none).
struct EditedRating {
    const char* playerColumn;
    const char* scoutColumn;
    bool pitching;
    int splitType;
    std::vector<const char*> splitColumns;
};
// Ratings 1 to 13, in the editor's order.
const std::array<EditedRating, kEditedRatings>& editedRatings();

inline constexpr const char* kNoModelPlayer =
    "Unable to model player based on these ratings.  Please try changing the ratings until a model can be built.";

// The first active player (lowest PlayerID) whose stored rating `number`
// lies in a window widened round the value (the first rounds also of the
// same hand); none when no window finds one.
std::shared_ptr<dao::Recordset> findModelPlayer(int number, std::int32_t value, std::int32_t bats,
                                                std::int32_t throws);

// What the editor's boxes hold at OK; an empty optional keeps the stored value.
struct PlayerEdit {
    std::int32_t playerID = 0;
    std::string firstName, lastName, nickName;
    std::optional<std::int32_t> homeRegion;
    // A pitcher's layout edits no position; else the primary and secondary
    // positions chosen, with the dice of each position's reduction for the
    // primary one (a new primary position rolls them all anew).
    bool pitcherLayout = false;
    std::int32_t primaryPos = 0;
    std::optional<std::int32_t> secondaryPos;
    std::array<std::string, 9> reductions;
    std::optional<std::int32_t> bats, throws;
    std::optional<std::int32_t> pitcherClass;
    std::string height;
    std::optional<std::int32_t> weight;
    // The club list's choice: -1 none shown, 0 no club, above 0 a club
    // (`teamID`, signed with the contract's terms).
    int teamIndex = -1;
    std::int32_t teamID = 0;
    std::int32_t salary = 0;  // 0: kept
    std::optional<std::int32_t> years;
    std::optional<std::int32_t> age;
    // Each rating as typed, as stored and as first shown; a rating written
    // is one typed other than the stored one (and, for a rating not yet
    // derived, other than the one shown).
    std::array<std::int32_t, kEditedRatings> typed{}, stored{}, shown{};
};
// `evaluating` hears his name as now written before each club values him.
void savePlayerEdit(const PlayerEdit& edit,
                    const std::function<void(const std::string& playerName, std::int32_t teamID)>& evaluating = {});

// Retired at once, in one transaction.
void retirePlayerNow(std::int32_t playerID);
// Fully healed.
void healPlayer(std::int32_t playerID);

}  // namespace corvane::frontoffice
