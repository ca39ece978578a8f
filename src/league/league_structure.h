// The league structures an association can have: numbered configurations
// from which the leagues, divisions, teams per division, playoff format and
// season length follow. Nothing stores the structure a second time.
#pragma once

#include <cstdint>

#include "season/schedule.h"

namespace corvane::league {

// Configuration numbers (World.Configuration). 2, 3, 6, 7, 11, 13, 15, 17,
// 19 and 21 are no configurations; every look-up answers them with 0.
enum AssociationConfigs : std::int32_t {
    ac_4Teams_1League_1Div = 1,
    ac_10Teams_1League_1Div_10PerDiv = 4,
    ac_10Teams_1League_2Div_5PerDiv = 5,
    ac_30Teams_2Leagues_3Div_5PerDiv = 8,
    ac_MajorLeagueCompatible = 9,
    ac_12Teams_1League_3Div_4PerDiv = 10,
    ac_16Teams_2Leagues_2Div_4PerDiv = 12,
    ac_20Teams_2Leagues_2Div_5PerDiv = 14,
    ac_6Teams_1League_1Div_6PerDiv = 16,
    ac_8Teams_1League_2Div_4PerDiv = 18,
    ac_14Teams_1League_2Div_7PerDiv = 20,
    ac_24Teams_2Leagues_3Div_4PerDiv = 22,
    ac_8Teams_1League_1Div_8PerDiv = 23,
    ac_12Teams_1League_2Div_6PerDiv = 24,
    ac_18Teams_1League_2Div_9PerDiv = 25,
    ac_12Teams_2Leagues_1Div_6PerDiv = 26,
    ac_16Teams_2Leagues_1Div_8PerDiv = 27,
    ac_18Teams_2Leagues_1Div = 28,
    ac_24Teams_1League_3Div = 29,
    ac_20Teams_2Leagues_1Div = 30,
    ac_24Teams_2Leagues_4Div = 31,
    ac_26Teams_2Leagues_4Div = 32,
    ac_28Teams_2Leagues_4Div = 33,
    ac_28Teams_2Leagues_6Div = 34,
    ac_14Teams_2Leagues_1Div_7PerDiv = 35,
    ac_40Teams_2Leagues_2Div_10PerDiv = 36,
    ac_36Teams_2Leagues_2Div_9PerDiv = 37,
};

// Every configuration number, in ascending order.
inline constexpr std::int32_t kAllConfigurations[] = {1,  4,  5,  8,  9,  10, 12, 14, 16, 18, 20, 22, 23, 24,
                                                      25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

enum playoffTypes : std::int32_t {
    ply_None = 0,
    ply_1FirstPlaceTeamsIsChamp = 1,
    ply_2FirstPlaceTeams = 2,
    ply_3FirstPlaceTeamsWildCard = 3,
    ply_4FirstPlaceTeams = 4,
};

// Game styles (World.GameStyle).
enum kvclassic_GameStyles : std::int32_t {
    kv_game_Classic = 0,
    kv_game_QuickStart = 1,
    kv_game_Historical = 2,
    kv_game_PreBuiltTemplate = 3,
};

// The bounds every configuration stays within (the schedule's).
using season::kMaxLeagues;
using season::kMaxTeamsPerDivision;
inline constexpr std::int32_t kMaxDivisions = season::kMaxDivisionsPerLeague;
inline constexpr std::int32_t kMaxTeams = 40;

}  // namespace corvane::league

namespace corvane::league {

std::int32_t getNumLeagues(std::int32_t configuration);
// Divisions per league.
std::int32_t getNumDivisions(std::int32_t configuration);
// For most configurations every division has the same count, whatever
// league and division are asked for; the uneven ones answer 0 outside
// their leagues 1 and 2 or divisions 1 to 3.
std::int32_t getTeamsInDivision(std::int32_t configuration, std::int32_t league, std::int32_t division);
std::int32_t getPlayoffFormat(std::int32_t configuration);
// With an association loaded: twice its Games rows over its teams, computed
// once per open association (the configuration is not used); else the
// configuration's usual season length.
std::int32_t getGamesPerTeam(std::int32_t configuration);
std::int32_t countTeamsInConfiguration(std::int32_t configuration);
// A money amount of the settings for the association's organisation size:
// unchanged at 35 players, else times RosterSize / 60 (to four decimals),
// as a whole number: 1,000,000 is 833,300 at 50 players.
std::int32_t scaleByRosterSize(double amount);

}  // namespace corvane::league
