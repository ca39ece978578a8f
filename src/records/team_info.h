// The in-memory accessor of one team: its `Team` row, values derived from the
// schedule and the standings, and its roster, lineups and pitching staff as
// player records loaded on first use and kept. Create one for a task, `init`
// it with the team id, read what is needed and let it go.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dao {
class Recordset;
}

namespace corvane::records {

class CPlayer;
class CPlayerCollection;
class CScout;
class CTeamRecordInfo;

// A team's money state, built by the contracts subsystem (budget, payroll,
// free money and its percentage, development spending).
class ITeamFinancialState {
public:
    virtual ~ITeamFinancialState() = default;
    virtual double Budget() const = 0;
    virtual double Payroll() const = 0;
    virtual double FreeMoney() const = 0;
    virtual std::int32_t FreePercent() const = 0;
    virtual std::int32_t DevSpending() const = 0;
};

// Makes the money state of a team with an extra commitment; installed by the
// subsystem that owns the finances.
using TeamFinancialStateFactory =
    std::function<std::shared_ptr<ITeamFinancialState>(std::int32_t teamID, double extraCommitment)>;
// Installs the factory and returns the one it replaces.
TeamFinancialStateFactory setTeamFinancialStateFactory(TeamFinancialStateFactory factory);
// Whether the subsystem of the finances has installed its factory.
bool teamFinancesInstalled();

class CTeamInfo {
public:
    CTeamInfo();
    ~CTeamInfo();
    CTeamInfo(const CTeamInfo&) = delete;
    CTeamInfo& operator=(const CTeamInfo&) = delete;

    // Stores the id and opens the team row. A team without a row succeeds;
    // reading the row then fails with the no-current-record error.
    void init(std::int32_t teamID);
    std::int32_t TeamID() const { return teamID_; }

    // Level 2 reads the major-league columns, any other level the minors'.
    std::int32_t Wins(std::int32_t level) const;
    std::int32_t Losses(std::int32_t level) const;
    // Over every game of the team in the schedule, played or not; not cached.
    std::int32_t RunsScored(std::int32_t level) const;
    std::int32_t RunsAllowed(std::int32_t level) const;
    std::string TeamName() const;
    // The short form of the team's region.
    std::string RegionText() const;
    std::int32_t LeagueID() const;
    std::int32_t DivisionID() const;
    // The number of starters in the team's rotation.
    std::int32_t RotationType() const;

    // Closes the team row and releases every kept collection.
    void closeTables();

    // Healthy pitchers of class 1 (startersOnly) or of classes 1 and 2.
    std::int32_t countHealthyPitchers(bool startersOnly) const;

    // The roster's healthy players, loaded once.
    std::shared_ptr<CPlayerCollection> Roster();
    // The lineup of a level (1 or 2) against a hand (1 left, 2 right).
    std::shared_ptr<CPlayerCollection> Lineup(std::int32_t level, std::int32_t lineupType);
    // One collection per object: the level of the first call decides it.
    std::shared_ptr<CPlayerCollection> Starters(std::int32_t level);
    std::shared_ptr<CPlayerCollection> Relievers(std::int32_t level);
    // Not cached; fails with the no-current-record error when the staff has
    // nobody in the role (at the depth).
    CPlayer Closer(std::int32_t level) const;
    CPlayer NextStarter(std::int32_t level) const;

    // A new money state of the team with no extra commitment.
    std::shared_ptr<ITeamFinancialState> FinancialState() const;
    // The team's line of its division standings; nothing when the division's
    // rows do not hold the team.
    std::optional<CTeamRecordInfo> DivisionStandings() const;
    // A new scout record opened on the team's scout.
    CScout Scout(bool forEdit) const;

    // Counts the healthy roster's pitchers and position players, once per object.
    void countRosterByType();
    // True when the roster already holds its limit of players of that player's type.
    bool isRosterFullFor(std::int32_t playerID);
    std::int32_t PitcherCount();
    std::int32_t PositionPlayerCount();

private:
    dao::Recordset& row() const;
    std::int32_t sumRuns(std::int32_t level, bool scored) const;
    std::shared_ptr<CPlayerCollection> staff(std::int32_t level, std::int32_t role) const;

    std::int32_t teamID_ = 0;
    std::shared_ptr<dao::Recordset> row_;
    std::shared_ptr<CPlayerCollection> roster_;
    std::array<std::shared_ptr<CPlayerCollection>, 4> lineups_;
    std::shared_ptr<CPlayerCollection> starters_;
    std::shared_ptr<CPlayerCollection> relievers_;
    std::int32_t pitcherCount_ = 0;
    std::int32_t positionPlayerCount_ = 0;
    bool counted_ = false;
};

}  // namespace corvane::records
