// The association builder: turns the user's choices into a new association
// file, and carries the batch operations on the player pool (generation,
// rating, scout evaluations, salary requests) that later seasons use too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::creation {

class CLeagueGenerator {
public:
    CLeagueGenerator();
    ~CLeagueGenerator();
    CLeagueGenerator(const CLeagueGenerator&) = delete;
    CLeagueGenerator& operator=(const CLeagueGenerator&) = delete;

    // ===== Builder: settings, Create, stadiums, scouts, approval =====

    // ===== end of builder =====


    // ===== Pool: generation, rating, evaluation, salaries, finalizing =====

    // ===== end of pool =====

private:
    // ===== Builder state =====

    // ===== end of builder state =====


    // ===== Pool state =====

    // ===== end of pool state =====
};

}  // namespace corvane::creation
