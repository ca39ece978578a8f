// The players of one team whose lock hints are set, with what is locked
// about each: play level, staff role and depth, lineup slots and positions.
// Read-only once loaded; the list shows the database as it was at load.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace corvane::sim {

// One locked player. The arrays are indexed by lineup type (1 against
// left-handed, 2 against right-handed pitchers); index 0 is unused.
struct tyLockedRole {
    std::int32_t PlayerID = 0;
    std::int32_t PlayLevel = 0;
    bool IsPitcher = false;
    std::int32_t Role = 0;   // pitchers: staff role; else 0
    std::int32_t Depth = 0;  // pitchers: place within the role; else 0
    std::array<bool, 3> NotInLineup{};
    std::array<std::int32_t, 3> FieldingPos{};  // 1..9, 10 designated hitter
    std::array<std::int32_t, 3> BattingPos{};   // 1..9

    bool operator==(const tyLockedRole&) const = default;
};

class CLockedRoleManager {
public:
    // Builds the list for the team (moves the shared `Player` recordset).
    void load(std::int32_t lTeamID);

    std::int32_t TeamID() const { return teamID_; }
    std::int32_t LockCount() const { return static_cast<std::int32_t>(locks_.size()); }
    // A copy of entry n, 1..LockCount (a limit the caller respects).
    tyLockedRole lockAt(std::int32_t n) const { return locks_.at(static_cast<std::size_t>(n - 1)); }

    // The id of the first entry whose batting slot in the lineup is lSlot;
    // 0 when none.
    std::int32_t battingOrderSlotLockedID(std::int32_t lSlot, std::int32_t lLineupIndex) const;
    // The first non-zero batting slot of the player in the lineup; 0 when none.
    std::int32_t playerLockedBattingSlot(std::int32_t lPlayerID, std::int32_t lLineupIndex) const;

private:
    std::int32_t teamID_ = 0;
    std::vector<tyLockedRole> locks_;
};

}  // namespace corvane::sim
