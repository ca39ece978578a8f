// Plays the regular season of the open association without pages: the
// auto-player with a sink that runs the end-of-day pass between game days
// and moves the league's date on, timing the games and the passes apart.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace corvane::bench {

struct SeasonTimes {
    double games = 0;      // seconds in the auto-player, passes excluded
    double endOfDay = 0;   // seconds in the end-of-day passes
    double gamesCpu = 0;     // the same two as this process's CPU seconds
    double endOfDayCpu = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t days = 0;
};

// Starts the program in fast mode, unattended, with its settings store in
// the home folder (made when missing). False when it did not start.
bool startHeadlessProgram(const std::string& programFolder, const std::string& home, std::int32_t seed);

// The designated hitter of the real major leagues in a year: the American
// League's (league 1) from 1973, the National League's (league 2) in 2020 and
// from 2022.
struct DesignatedHitter {
    bool first = false;
    bool second = false;
};
DesignatedHitter realDesignatedHitter(std::int32_t year);
// The same as a creation choice.
std::int32_t realDesignatedHitterChoice(std::int32_t year);

// Builds a new association of 30 teams in two leagues (162 games, rosters
// of 50) starting in year, the designated hitter as the real leagues had it.
// closers: the modern closer usage; none follows the real leagues of the year.
// A configuration other than 0 replaces the 30 teams; games other than 0
// make a schedule of that many games a team.
// The creation choices the benchmark may set otherwise (the unattended
// program takes others); empty ones keep the defaults above.
struct SeasonVariant {
    std::optional<std::int32_t> rotationSize;
    std::optional<std::int32_t> rosterSize;
    std::optional<std::int32_t> dhChoice;
};
void buildSeasonAssociation(std::int32_t year, std::int32_t seed, std::optional<bool> closers = std::nullopt,
                            std::int32_t configuration = 0, std::int32_t games = 0,
                            const SeasonVariant& variant = {});

// The home folder's historical database, made from the databank's CSV
// release in databank when it is missing; false when neither is there.
bool ensureHistoricalDatabase(const std::string& databank);

// Builds a replay of the historical season: its real leagues, divisions,
// clubs and players, from the home folder's historical database (made from
// the databank's CSV release in databank when it is missing).
void buildReplayAssociation(std::int32_t year, std::int32_t seed, const std::string& databank);

// Plays every open regular-season game, or only through month/day when given;
// afterDay, when given, runs after every day's pass (untimed).
SeasonTimes playRegularSeason(std::int32_t throughMonth = 0, std::int32_t throughDay = 0,
                              std::function<void()> afterDay = {});

// The month and day of the schedule's n-th regular-season game; {0, 0} when
// it has fewer games.
std::pair<std::int32_t, std::int32_t> dateOfGame(std::int32_t n);

// The first column of the first row of a query on the open association
// (a count), 0 without a row.
long long countOf(const std::string& sql);

}  // namespace corvane::bench
