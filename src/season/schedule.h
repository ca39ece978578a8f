// The season's schedule and its start: copying a configuration's schedule
// template into the association, cutting it to the season length, the first
// day of a season, the league's current date, expansions, and the small
// season-edge look-ups of the same module.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::season {

// What the schedule and the season start need of league creation (the
// playoff format comes through the daily cycle's services).
// League structure has no default: mapping slots without it raises an error
// instead of producing a wrong schedule.
struct ScheduleHooks {
    // league::getTeamsInDivision(configuration, league, division): 0 for
    // a division the configuration lacks.
    std::function<std::int32_t(std::int32_t configuration, std::int32_t league, std::int32_t division)>
        teamsInDivision;
};

ScheduleHooks& scheduleHooks();

// The bounds of every configuration's structure.
inline constexpr std::int32_t kMaxLeagues = 2;
inline constexpr std::int32_t kMaxDivisionsPerLeague = 3;
inline constexpr std::int32_t kMaxTeamsPerDivision = 10;
inline constexpr std::int32_t kFullSeasonGames = 162;

}  // namespace corvane::season

namespace corvane::season {

// Empties Games and fills it from the configuration's template of tables.dat;
// with mapSlots the template's slot numbers become the teams' ids.
void generateSchedule(std::int32_t configuration, bool mapSlots);

// The template table of a configuration; empty for an unknown number.
std::string getScheduleTemplateName(std::int32_t configuration);

// Keeps the first games of the schedule, gamesPerTeam on average for every
// team; 0 takes the number from the "/NUMGAMES=" switch (5 without it).
void truncateSchedule(std::int32_t gamesPerTeam);

// Year, opening day and configuration of a new association, the schedule
// cut to the season length, state 1. The page that built the association
// shows its home page once the file has its name.
void setUpSeasonStart(std::int32_t gamesPerTeam, std::int32_t configuration, bool fictionalPlayers,
                      std::int32_t realPlayersYear);

// The league's current month and day; nextYear also moves the year on.
void setCurrentDate(std::int32_t month, std::int32_t day, bool nextYear);

// The configuration the current one grows into (0: none); sets the
// program-wide expansion team count.
std::int32_t getExpansionConfiguration(std::int32_t& newTeamCount, bool& realignment);

// The current configuration's playoff format has play-offs (2, 3 or 4).
bool hasPostseason();

// Archived seasons of the player in which he was not retired, else 1 for a
// player with games this season or minor-league lines, else 0.
std::int32_t countPlayerSeasons(std::int32_t playerID);
std::int32_t countPlayerSeasonsAtLevel(std::int32_t playerID, std::int32_t playLevel);

// The points multiplier, maximum salary and currency flag from World (the
// engine settings when World has no row).
void loadMoneySettings();

// Entry into the pre-season roster moves state: nothing to do.
void onPreseasonRosterMovesState();

// Wires setCurrentDate and onPreseasonRosterMovesState into the core's
// life-cycle hooks and loadMoneySettings into the engine settings' steps.
void installScheduleLifecycleHooks();

}  // namespace corvane::season
