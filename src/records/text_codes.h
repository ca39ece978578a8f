// Codes that the text builders turn into words: the designated-hitter
// position, wind directions, general-manager states, condition levels,
// record categories and ratings scales. A light header. The player and
// team codes are in records/record_types.h.
#pragma once

#include <cstdint>

namespace corvane::records {

// `defensivePositions` beyond the nine fielding positions.
inline constexpr std::int32_t defPos_DH = 10;

enum windDir : std::int32_t {
    wind_InFromLF = 1,
    wind_InFromCF = 2,
    wind_InFromRF = 3,
    wind_OutToLF = 4,
    wind_OutToCF = 5,
    wind_OutToRF = 6,
    wind_Swirling = 7,
    wind_Calm = 8,
};

enum GMStates : std::int32_t {
    gmsNotLooking = 1,
    gmsGetBetter1 = 2,
    gmsGetBetter2 = 3,
    gmsGetYounger = 4,
    gmsPennantDrive = 5,
    gmsDumpSalary = 6,
};

// Condition levels of a player, worst first; 8 is an injury.
enum playerCondTrans : std::int32_t {
    pc_CompletelyExhausted = 1,
    pc_VeryWornOut = 2,
    pc_WornOut = 3,
    pc_Tired = 4,
    pc_OK = 5,
    pc_Good = 6,
    pc_FeelingGreat = 7,
    pc_Injured = 8,
};

// `winRatingsScale`: ratings are stored on 1-100 and shown on one of these.
enum ratingScales : std::int32_t {
    scale_1to100 = 0,
    scale_1to5 = 1,
    scale_1to8 = 2,
    scale_1to10 = 3,
    scale_1to20 = 4,
    scale_1to50 = 5,
};

// Record categories of the all-time records (their names: getStatCategoryName).
enum allTimeRecords : std::int32_t {
    rec_Batter_HR = 1,
    rec_Batter_RBI = 2,
    rec_Batter_AVG = 3,
    rec_Batter_SLG = 4,
    rec_Batter_H = 5,
    rec_Batter_2B = 6,
    rec_Batter_3B = 7,
    rec_Pitcher_K = 8,
    rec_Pitcher_BB = 9,
    rec_Pitcher_Wins = 10,
    rec_Pitcher_Losses = 11,
    rec_Pitcher_ERA = 12,
    rec_Pitcher_Saves = 13,
    rec_Pitcher_CG = 14,
    rec_Pitcher_SHO = 15,
    rec_Batter_OBP = 16,
    rec_Batter_OPS = 17,
    rec_Batter_Runs = 18,
    rec_Batter_SB = 19,
    rec_Batter_BB = 20,
    rec_Batter_K = 21,
    rec_Pitcher_OutsPitched = 22,
    rec_Pitcher_Games = 23,
    rec_Pitcher_GamesStarted = 24,
    rec_Pitcher_HR = 25,
    rec_HittingStreak = 26,
};

}  // namespace corvane::records
