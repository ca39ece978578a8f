// The books of a (partial) regular season of the open association: every
// completed game's own rows agree with each other, the teams' records add up
// to the games, and the players' season and career totals are the sums of
// their box-score lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dao {
class Database;
}

namespace corvane::bench {

class SeasonBooks {
public:
    // Takes the career totals before play: they carry earlier seasons, so
    // only what moved since is checked against the box scores.
    explicit SeasonBooks(dao::Database& db);
    // Taken at a season's end for the season after it: the careers as they
    // stand, and every game to come is new (the rollover replaces the
    // schedule).
    static SeasonBooks beforeNextSeason(dao::Database& db);
    // Without a snapshot: the career totals are not checked.
    static SeasonBooks withoutCareers();

    // One text per failure (at most maxFailures, then a count of the rest);
    // empty when the books balance.
    std::vector<std::string> check(dao::Database& db, std::size_t maxFailures = 25) const;

private:
    using Line = std::map<std::string, std::int64_t>;
    std::map<std::int32_t, Line> careerBefore_;
    std::vector<std::int32_t> gamesBefore_;
    bool careers_ = true;
    SeasonBooks() = default;
};

}  // namespace corvane::bench
