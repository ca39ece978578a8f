// The player pool of an association: generation, rating, scout evaluations,
// salary requests and finalizing, as the builder makes the first pool and
// every later season tops it up (amateurs, expansion, the draft's pool).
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

namespace corvane::league {

class CPlayerPool {
public:
    // The lotteries and range tables are made when first used.
    CPlayerPool() = default;
    CPlayerPool(const CPlayerPool&) = delete;
    CPlayerPool& operator=(const CPlayerPool&) = delete;

    // A progress text: to the main window's status line in unattended play,
    // else to the sink (none: nowhere).
    static void postStatus(core::IProgessInfo* oMsg, const std::string& text, bool force);

    // What the initial pool is made of; Create and the pool's regeneration
    // set it. Unset, the open association's fictional-players flag counts.
    void setPlayerSource(bool useFictionalPlayers, std::int32_t realPlayersYear);
    bool usesFictionalPlayers() const;
    std::int32_t realPlayersYear() const { return realPlayersYear_; }

    // Appends lNumToGen new fictional players with their split lines.
    // lScrubLevel 0 regular, 1 scrub, 2 super-scrub; lForcePos 0 draws the
    // position; bForceVeteran has no effect.
    void generatePlayers(std::int32_t lNumToGen, const std::string& sAgeRoll, std::int32_t lScrubLevel,
                         bool bAmateur, core::IProgessInfo* oMsg, bool bForceVeteran, std::int32_t lForcePos);
    // Work tables, ratings from statistics, defence, arbitrator rank and,
    // with finances, salary requests; a player id narrows the ratings from
    // statistics and the salaries to that player.
    void ratePlayers(core::IProgessInfo* oMsg, std::int32_t lOnlyThisPlayerID);
    // The first pool of an association: generated or imported players,
    // scrubs on top, then the whole pool rated. bSimMinors, lRosterSize and
    // bPhotos are not used (World holds them).
    void initialGeneratePlayers(core::IProgessInfo* oMsg, bool bAppendRealYear, bool bSimMinors,
                                std::int32_t lRosterSize, bool bPhotos, bool bForceFictional);
    // Makes db the program's association database.
    void setDatabase(const std::shared_ptr<dao::Database>& db);
    // Every team's scout evaluates the pool (only the first when ratings are
    // revealed), salary ranks follow, and scouts 2 to NumTeams get scout 1's
    // rows. An empty teams recordset is opened here and handed back.
    void runScoutEvaluations(std::shared_ptr<dao::Recordset>& teams, core::IProgessInfo* oMsg, bool newPlayersOnly,
                             std::int32_t playerID);
    // Salary requests of every active player (playerID 0; onlyMissing: only
    // those without one) or of one player; then the free veterans' discount.
    void calcSalaryRequests(std::int32_t playerID, bool onlyMissing);
    // The requests for contracts of 1 .. MAX_YEAR_DEAL years
    // (league/salary_requests.h).
    struct SalaryRequests;
    void loadSalaryScale(std::int32_t baseRequest, std::int32_t improvementSeed, SalaryRequests& requests);
    // Scout numbers, every scout's evaluation and trade values.
    void finalizeAssociation(core::IProgessInfo* oMsg);
    // The real players of a year (0: the generator's real-players year);
    // the number imported. Raises an error while the historical player
    // database is not installed.
    std::int32_t importRealPlayersOfYear(core::IProgessInfo* oMsg, std::int32_t year, bool bAppendRealYear);
    // Players written by this generator so far.
    std::int32_t generatedCount() const { return generatedCount_; }

    // Makes the player pool of the open association anew from its settings.
    void generateNewPlayerPool();
    // Adds count scouts; rememberLast keeps the id of each in lastScoutID.
    void createScouts(std::int32_t count, core::IProgessInfo* oMsg, bool rememberLast);
    // One scout; its ScoutsID.
    std::int32_t createScout();

private:
    friend struct PoolAccess;
    struct PoolState;
    PoolState& pool();
    void rateFromAnalysedStats(core::IProgessInfo* oMsg, std::int32_t lOnlyThisPlayerID);
    void rateDefense();
    void rankForArbitration();
    void discountFreeAgentRequests();
    void scoutEvaluatePlayers(std::int32_t scoutID, const std::string& teamName, core::IProgessInfo* oMsg,
                              std::int32_t team, std::int32_t teams, bool newPlayersOnly, std::int32_t playerID);

    // -1 unset, else 0 or 1.
    std::int8_t useFictionalPlayers_ = -1;
    std::int32_t realPlayersYear_ = 0;
    std::int32_t generatedCount_ = 0;
    // The lotteries, range tables and recordsets of the pool operations,
    // made on first use (shared, so that this header needs no definition).
    std::shared_ptr<PoolState> pool_;

    // The ScoutsID of the last scout created while remembering was asked for.
    std::int32_t lastScoutID_ = 0;
};

}  // namespace corvane::league
