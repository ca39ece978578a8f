// A season of 30 computer-run clubs under their general managers: the
// clubs' rosters are dealt in one place, every club is checked after every
// day, and the season's transactions are counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::bench {

// The new association's organisations (state 1 to the regular season). The
// one place where the season fixtures get their rosters.
void dealRosters();

// What is wrong with each club today (empty: every roster of the
// association's size with 25 major leaguers, complete lineups and a valid
// pitching staff).
std::vector<std::string> invalidClubs();

struct SeasonMoves {
    std::int32_t trades = 0, calledUp = 0, sentDown = 0, released = 0, signed_ = 0, placedOnDL = 0, activated = 0,
                 retired = 0;
    std::int32_t mostTradesOfAClub = 0;
};
SeasonMoves countSeasonMoves();
std::string movesTable(const SeasonMoves& moves);

// From the databank's Batting and Pitching stints (empty folder: none): the
// players who played for more than one major-league club in the year, and
// the players a club used on average.
struct RealSeasonMoves {
    std::int32_t movedBetweenClubs = 0;
    double playersPerClub = 0;
    bool found = false;
};
RealSeasonMoves realSeasonMoves(const std::string& lahmanFolder, std::int32_t year);

}  // namespace corvane::bench
