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

    // A progress text: to the main window's status line in unattended play,
    // else to the sink (none: nowhere).
    static void postStatus(core::IProgessInfo* oMsg, const std::string& text, bool force);

    // ===== Builder: settings, Create, stadiums, scouts, approval =====

    // The settings grid holds every configuration: leagues 1..2, divisions
    // 1..3, teams 1..10. Indexes outside it raise error 9.
    static constexpr std::int32_t kGridLeagues = 2;
    static constexpr std::int32_t kGridDivisions = 3;
    static constexpr std::int32_t kGridTeams = 10;

    // Builds the association from the settings and leaves it open. The file
    // is made under a temporary name in the kva folder and takes the
    // association's name only once it is complete, so that a failure leaves
    // no half-made association (and an earlier one of that name untouched).
    void Create(core::IProgessInfo* oMsg, std::int32_t lEqualFPoints, bool bUseFictionalPlayers,
                std::int32_t lRealPlayersYear, bool bRevealRatings, bool bInj, bool bTrades, std::int32_t lNumGames,
                bool bAppendRealYear, bool bSimMinors, std::int32_t lRosterSize, bool bPhotos, bool bCloser);
    // Fills empty division names and empty nicknames with defaults; 0 for
    // an argument means every team of the division, every league, every
    // division.
    void generateDefaultTeamNames(std::int32_t lNumteams, std::int32_t lThisLeagueOnly, std::int32_t lThisDivOnly);
    // The teams of the configuration in the NumLeagues leagues.
    std::int32_t countTeams() const;
    // False for a sandbox association, which starts without players.
    bool needsInitialPlayerPool() const;
    // Makes the player pool of the open association anew from its settings.
    void generateNewPlayerPool();
    // Adds count scouts; rememberLast keeps the id of each in lastScoutID.
    void createScouts(std::int32_t count, core::IProgessInfo* oMsg, bool rememberLast);
    // One scout; its ScoutsID.
    std::int32_t createScout();

    // While held, Create leaves the finished file open under its temporary
    // name for the caller's own further steps; publishNewFile then gives it
    // its name (replacing an association of that name and its companions)
    // and opens it. A held file that is never published is removed when the
    // generator goes.
    void setHoldNewFile(bool hold) { holdNewFile_ = hold; }
    void publishNewFile();

    // Settings; the setters take the indexes first and the value last.
    const std::string& AssociationName() const { return associationName_; }
    // Also sets the target file, <home>/kva/<name>.kva.
    void setAssociationName(const std::string& name);
    const std::string& TargetFile() const { return targetFile_; }
    std::int32_t Configuration() const { return configuration_; }
    void setConfiguration(std::int32_t configuration) { configuration_ = configuration; }
    std::int32_t NumLeagues() const { return numLeagues_; }
    // Keeps the names of the leagues that stay; every league's DH becomes false.
    void setNumLeagues(std::int32_t n);
    std::int32_t NumDivisions() const { return numDivisions_; }
    // Keeps the division names and team counts of the divisions that stay.
    void setNumDivisions(std::int32_t n);
    bool FinancialModel() const { return financialModel_; }
    void setFinancialModel(bool on) { financialModel_ = on; }
    const std::string& LeagueName(std::int32_t league) const;
    void setLeagueName(std::int32_t league, const std::string& name);
    bool LeagueDH(std::int32_t league) const;
    void setLeagueDH(std::int32_t league, bool dh);
    const std::string& DivisionName(std::int32_t league, std::int32_t division) const;
    void setDivisionName(std::int32_t league, std::int32_t division, const std::string& name);
    // Used only for the number of default nicknames; Create takes the team
    // counts from the configuration.
    std::int32_t TeamsInDivision(std::int32_t league, std::int32_t division) const;
    void setTeamsInDivision(std::int32_t league, std::int32_t division, std::int32_t teams);
    const std::string& TeamNickname(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamNickname(std::int32_t league, std::int32_t division, std::int32_t team, const std::string& name);
    // A Regions id; kCustomRegion: a region of the team's own, described by
    // TeamRegionDesc (also the team's name), TeamClimateID and
    // TeamFranchisePoints.
    static constexpr std::int32_t kCustomRegion = -1;
    // The settings of one team, as the setters below give them.
    struct TeamSlot {
        std::string nickname;
        std::int32_t regionID = 0;
        std::string regionDesc;
        std::int32_t climateID = 0;
        std::int32_t franchisePoints = 0;
        bool humanOwned = false;
    };
    std::int32_t TeamRegionID(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamRegionID(std::int32_t league, std::int32_t division, std::int32_t team, std::int32_t regionID);
    const std::string& TeamRegionDesc(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamRegionDesc(std::int32_t league, std::int32_t division, std::int32_t team, const std::string& desc);
    std::int32_t TeamClimateID(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamClimateID(std::int32_t league, std::int32_t division, std::int32_t team, std::int32_t climateID);
    std::int32_t TeamFranchisePoints(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamFranchisePoints(std::int32_t league, std::int32_t division, std::int32_t team, std::int32_t points);
    bool TeamHumanOwned(std::int32_t league, std::int32_t division, std::int32_t team) const;
    void setTeamHumanOwned(std::int32_t league, std::int32_t division, std::int32_t team, bool human);

    // ===== end of builder =====


    // ===== Pool: generation, rating, evaluation, salaries, finalizing =====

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
    // (creation/salary_requests.h).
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

    // ===== end of pool =====

private:
    // ===== Builder state =====
    TeamSlot& slot(std::int32_t league, std::int32_t division, std::int32_t team);
    const TeamSlot& slot(std::int32_t league, std::int32_t division, std::int32_t team) const;
    // Every team's owner approval, from the market of its region.
    void rollApprovalRatings();
    // The steps of Create into the temporary file, which is open.
    void writeWorld(std::int32_t lEqualFPoints, bool bRevealRatings, bool bInj, bool bTrades, std::int32_t lNumGames,
                    bool bSimMinors, std::int32_t lRosterSize, bool bPhotos, bool bCloser);
    void writeLeagues(std::int32_t lEqualFPoints);
    // Closes and removes the temporary file (every failure ignored).
    void discardNewFile() noexcept;

    std::string associationName_;
    std::string targetFile_;
    std::int32_t configuration_ = 0;
    std::int32_t numLeagues_ = 0;
    std::int32_t numDivisions_ = 0;
    bool financialModel_ = true;
    // Leagues 1..NumLeagues, divisions 1..NumDivisions (index 0 is 1).
    std::string leagueNames_[kGridLeagues];
    bool leagueDH_[kGridLeagues] = {};
    std::string divisionNames_[kGridLeagues][kGridDivisions];
    std::int32_t teamsInDivision_[kGridLeagues][kGridDivisions] = {};
    TeamSlot teams_[kGridLeagues][kGridDivisions][kGridTeams];

    // The ScoutsID of the last scout created while remembering was asked for.
    std::int32_t lastScoutID_ = 0;

    // The file Create writes into until it is published.
    std::string newFile_;
    bool holdNewFile_ = false;
    // ===== end of builder state =====


    // ===== Pool state =====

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

    // ===== end of pool state =====
};

}  // namespace corvane::creation
