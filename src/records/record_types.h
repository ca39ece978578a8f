// Codes shared by every subsystem that reads players and teams: levels,
// positions, hands, player kinds, pitcher classes and staff roles. A light
// header: include it where only the codes are needed.
#pragma once

#include <cstdint>

namespace corvane::records {

// Roster level of a player (`Player.PlayLevel`). Every value other than 0
// and 2 is a minor level.
enum playLevels : std::int32_t {
    levelFree = 0,
    levelMinors = 1,
    levelMajors = 2,
};

// The minor levels (`PlayLevel`, `MinorStats.Level`).
enum minorLevels : std::int32_t {
    minorLevel_AAA = 1,
    minorLevel_AA = -2,
    minorLevel_A = -3,
};

// Position codes in scorekeeping order; the designated hitter after them.
enum Positions : std::int32_t {
    posP = 1,
    posC = 2,
    pos1B = 3,
    pos2B = 4,
    pos3B = 5,
    posSS = 6,
    posLF = 7,
    posCF = 8,
    posRF = 9,
    posDH = 10,
};

// `Player.Category`.
enum PlayerTypes : std::int32_t {
    typBatter = 1,
    typPitcher = 2,
};

// `Player.PitcherClass`: class 3 is the closer although its member says reliever.
enum pitcherClassifications : std::int32_t {
    pitStarter = 1,
    pitSpotStarter = 2,
    pitReliever = 3,
};

// `PitchingStaffRoles.Role`.
enum pitchingStaffRoles : std::int32_t {
    pitRoleStarter = 1,
    pitRoleMiddleReleif = 2,
    pitRoleCloser = 3,
};

// Lineup types: against left-handed and right-handed starting pitchers.
enum lineupTypes : std::int32_t {
    ltVsLeft = 1,
    ltVsRight = 2,
};

// Batting and throwing hands.
enum handCodes : std::int32_t {
    handLeft = 1,
    handRight = 2,
    handBoth = 5,
};

// Split lines: `SplitControlStats.Type` and `Split`.
inline constexpr std::int32_t kSplitTypeBatting = 1;
inline constexpr std::int32_t kSplitTypePitching = 2;
inline constexpr std::int32_t kSplitVsLeft = 1;
inline constexpr std::int32_t kSplitVsRight = 2;
// Plate appearances one split line covers.
inline constexpr std::int32_t kSplitLinePA = 600;

}  // namespace corvane::records
