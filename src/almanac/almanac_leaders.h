// The statistics of the all-time leader lists and their titles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::almanac {

// A statistic of the leader lists and leaderboards: its column, its title,
// and whether it is a rate that needs the qualifier.
struct LeaderStat {
    const char* field;
    const char* title;
    bool rate;
};
// The 16 batting and 13 pitching statistics, in the order the pages show them.
const std::vector<LeaderStat>& battingLeaderStats();
const std::vector<LeaderStat>& pitchingLeaderStats();

// The title shown for a statistic's column ("AVG*", "Home Runs"); empty for
// a column outside the lists. Compared without regard to case.
std::string statColumnTitle(const std::string& field);

struct LeaderRow;
class LeaderSources;

// One list: the rows of the group, club and qualifier, best first.
struct LeaderList {
    std::vector<const LeaderRow*> rows;
    int column = -1;
    std::string format;  // ".0000", "0.000" or empty
    bool ascending = false;
};

}  // namespace corvane::almanac
