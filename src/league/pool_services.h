// What the pool operations of the association builder need of subsystems
// that are not built on this one, and what they offer the rest of the
// program: the program's hooks into them and create-a-player's batch
// generator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dao {
class Database;
}

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::players {
class IPlayerBatchGenerator;
}

namespace corvane::league {

class CPlayerPool;

// Imports the historical players of a season into Player and
// SplitControlStats (the historical player data); answers how many.
class IRealPlayerImporter {
public:
    virtual ~IRealPlayerImporter() = default;
    virtual std::int32_t importRealPlayersOfYear(CPlayerPool& generator, core::IProgessInfo* progress,
                                                 std::int32_t year, bool appendRealYear) = 0;
};

struct PoolServices {
    // A random home region (league::getRandomRegionID).
    std::function<std::int32_t()> randomRegionID;
    // A face photo file from the photo cache: a generic one for a fictional
    // player, else the name's photo nearest to the season (0: none given);
    // empty: none. While no photo cache is installed nobody gets one.
    std::function<std::string(const std::string& firstName, const std::string& lastName, std::int32_t year,
                              bool fictionalPlayer, bool forceRealLookup)>
        facePicture;
    // The "Select Player Generation Method" dialog: 0 standard, 1 young
    // players for the minors, 2 scrubs only. Empty: 0.
    std::function<std::int32_t()> choosePlayerGenerationMethod;
    // Empty while the historical player database is not installed.
    std::shared_ptr<IRealPlayerImporter> realPlayerImporter;
};

// The program-wide instance.
PoolServices& poolServices();

// The pool's ratings (one player, or all for 0) and every club's scout
// evaluations, with a new generator on the association database.
void ratePlayers(core::IProgessInfo* progress, std::int32_t playerID);
void runScoutEvaluations(core::IProgessInfo* progress);

// Sets the lifecycle hooks that rate and evaluate the pool (the two above).
void installPoolHooks();

// Create-a-player's batch generator: a new association builder working on
// the database given.
std::unique_ptr<players::IPlayerBatchGenerator> makePlayerBatchGenerator(dao::Database& db);

}  // namespace corvane::league

namespace corvane::league {

// Tops the free pool up with scrubs and super-scrubs made by the generator;
// shortfall is not used.
void generateScrubPlayers(corvane::league::CPlayerPool& generator, std::int32_t shortfall);

}  // namespace corvane::league
