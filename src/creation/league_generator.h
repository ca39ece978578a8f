// The association builder: turns the user's choices into a new association
// file, with its first player pool; the pool's batch operations, which later
// seasons use too, are the player pool's (league/player_pool.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/progress_info.h"
#include "league/player_pool.h"

namespace corvane::creation {

class CLeagueGenerator : public league::CPlayerPool {
public:
    CLeagueGenerator();
    ~CLeagueGenerator();
    CLeagueGenerator(const CLeagueGenerator&) = delete;
    CLeagueGenerator& operator=(const CLeagueGenerator&) = delete;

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

private:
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

    // The file Create writes into until it is published.
    std::string newFile_;
    bool holdNewFile_ = false;
};

}  // namespace corvane::creation
