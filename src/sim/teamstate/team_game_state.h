// One team's side of one game: its players as in-game records, the nine
// lineup slots with the batting order, the pitcher on the mound, the bullpen
// and the bookkeeping the box score and the post-game writers read. The
// engine makes one per side (home first) and drops it after the game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date.h"
#include "sim/model/fixed_point.h"
#include "sim/types/game_types.h"
#include "sim/types/player_state.h"

namespace dao {
class Recordset;
}
namespace corvane::core {
class CXMLRangeTable;
}

namespace corvane::sim {

class CPlayerAIHints;

// Bullpen situation of the team in the field (pitchingSituation).
enum bullpenSituations : std::int32_t {
    bpSit_EarlyAndClose = 0,
    bpSit_EarlyAndWayBehind = 1,
    bpSit_EarlyAndWayAhead = 2,
    bpSit_MidAndClose = 3,
    bpSit_MidAndWayBehind = 4,
    bpSit_MidAndWayAhead = 5,
    bpSit_LateAndClose = 6,
    bpSit_LateAndWayBehind = 7,
    bpSit_LateAndWayAhead = 8,
    bpSit_SaveSituation = 9,
};

// Modes of GetNewPitcher.
enum newPitcherModes : std::int32_t {
    newPitcher_Normal = 1,
    newPitcher_MustChange = 3,
    newPitcher_Closer = 4,
    newPitcher_HurtPitcher = 5,
};

// One injury sustained in this game, in the order they happened.
struct tyGameInjury {
    std::int32_t playerID = 0;
    std::int32_t severity = 0;
    std::int32_t injuryID = 0;
};

// One half-inning in which the team batted.
struct tyInningLine {
    std::int32_t runs = 0;
    std::int32_t hits = 0;
    std::int32_t leftOnBase = 0;
};

// What the team state calls of the rosters and online subsystems (the
// general manager's roster repair and the league date are lifecycle hooks). Each of them sets its hooks when it lands; with a hook empty
// the team state does what is noted.
struct TeamStateServices {
    // roster::areTeamLineupsValid(team, report); empty: valid.
    std::function<bool(std::int32_t teamID, bool report)> areTeamLineupsValid;
    // roster::areLineupsComplete(team); empty: complete.
    std::function<bool(std::int32_t teamID)> areLineupsComplete;
    // roster::rebuildTeamLineups(team, scout, pitching only, force); empty: nothing.
    std::function<void(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force)>
        rebuildTeamLineups;
};

// The program-wide hooks (made on first use).
TeamStateServices& teamStateServices();
// The Team row's HumanOwned flag (false for team 0), unless the
// commissioner of an online league handed the club to the computer.
bool teamIsHumanOwned(std::int32_t teamID);

class CTeamGameState : public IGameTeam {
public:
    using PlayerList = std::vector<CPlayerState*>;
    static constexpr std::int32_t kLineupSlots = 9;
    static constexpr std::int32_t kHookTableEntries = 9;

    // Takes today's date from the league calendar.
    CTeamGameState();
    // Drops the reliever queries from the association cache and, for a
    // human-owned team, the cached manager; its records are kept as spares
    // for the next loads.
    ~CTeamGameState() override;
    CTeamGameState(const CTeamGameState&) = delete;
    CTeamGameState& operator=(const CTeamGameState&) = delete;

    // ===== team_game_state.cpp: members, batting order, position look-ups =====

    // The records. addPlayer files a record under its psd_playerid into
    // Players and into Pitchers (psd_PrimaryPosition 1) or PositionPlayers
    // and returns it; null (the record dropped) when the id is already there.
    // clearPlayers empties the three collections; the records stay alive
    // until the state ends, since slots or callers may still point at them.
    CPlayerState* addPlayer(std::unique_ptr<CPlayerState> record);
    void clearPlayers();
    // Room for this many more records, as a load that knows its roster makes.
    void reservePlayers(std::size_t count);
    // Keeps a hints object alive for the game and returns it.
    CPlayerAIHints* keepHints(std::unique_ptr<CPlayerAIHints> hints);

    const PlayerList& Players() const { return players_; }
    // CPlayerState::writes(CPlayerState::Kept::ErrorFlag) when the engine last cleared the
    // players' psd_ReachedOnError flags; kNeverCleared before, and again
    // once the players change.
    static constexpr std::uint64_t kNeverCleared = UINT64_MAX;
    std::uint64_t errorFlagsClearedAt() const { return errorFlagsClearedAt_; }
    void setErrorFlagsClearedAt(std::uint64_t writes) { errorFlagsClearedAt_ = writes; }
    const PlayerList& Pitchers() const { return pitchers_; }
    const PlayerList& PositionPlayers() const { return positionPlayers_; }
    // The record of the id; corvane::Error (invalid procedure call) when the
    // player is not on the team.
    CPlayerState* playerByID(std::int32_t playerID) const;
    // The same without the error: null when absent.
    CPlayerState* findPlayerByID(std::int32_t playerID) const;
    // The Player columns of a loaded player that the reliever choice reads,
    // as the load found them.
    struct StaffColumns {
        std::int32_t playerID = 0;
        corvane::Variant pitches, available, severity;
    };
    // The loaded players', while the Player table holds what the load read
    // (no write since it began); null otherwise.
    const std::vector<StaffColumns>* loadedStaffColumns() const;

    // Fills the nine slots from the stored lineup against the hand given
    // (the other team's starting pitcher's psd_Throws), repairing the
    // roster or the lineups first when they are not valid.
    void loadLineup(std::int32_t lineupType);
    // Puts every non-pitcher but the one on the mound back on the bench and
    // loads the kept lineup type again.
    void reloadLineup();
    // Appearance types and batting slots of the starting lineup.
    void markStartingLineup();
    // The bench bat not yet in the game with the most power plus contact,
    // unrated ones too; the first in collection order on a tie; null when
    // the bench is empty.
    CPlayerState* pickDesignatedHitter() const;

    // Inline, as the batting order is asked several times a plate appearance.
    CPlayerState* currentBatter() final {
        if (battingSlot_ == 0) {
            battingSlot_ = 1;
            holdBatter_ = true;
        }
        return batterInSlot(battingSlot_);
    }
    CPlayerState* nextBatter();
    void stepBackBattingOrder();
    std::int32_t currentBatterSlot() const { return battingSlot_; }
    std::int32_t BattingOrderPos() const { return battingSlot_; }
    void setBattingOrderPos(std::int32_t slot) { battingSlot_ = slot; }
    void setHoldBatter(bool hold) { holdBatter_ = hold; }
    CPlayerState* onDeckBatter() const {
        return batterInSlot(slotAfter(battingSlot_ < 1 ? kLineupSlots : battingSlot_, 1));
    }
    CPlayerState* inTheHoleBatter() const {
        return batterInSlot(slotAfter(battingSlot_ < 1 ? kLineupSlots : battingSlot_, 2));
    }
    // Slot n, 1..9 (null while empty); another n raises corvane::Error.
    CPlayerState* batterInSlot(std::int32_t slot) const {
        if (slot < 1 || slot > kLineupSlots) badSlot(slot);
        return slots_[static_cast<std::size_t>(slot)];
    }
    CPlayerState* LineupSlot(std::int32_t slot) const { return batterInSlot(slot); }
    // Puts a record into slot n (1..9); the rules of who may go there belong
    // to the callers.
    void setLineupSlot(std::int32_t slot, CPlayerState* record);

    // With the DH, position 1 is the current pitcher; otherwise the first
    // slot whose |psd_CurPosition| is p, else the first at -1, else null.
    // Inline while the kept answer holds: the engine asks for a fielder
    // several times a play.
    CPlayerState* playerAtPosition(std::int32_t position) const final {
        if (useDH_ && position == records::posP) return currentPitcher_;
        const PositionAnswers& kept = positionAnswers_;
        if (position >= 0 && position < kKeptPositions && (kept.known >> position & 1) != 0 &&
            kept.slotsVersion == slotsVersion_ && kept.positionWrites == CPlayerState::writes(CPlayerState::Kept::Position)) {
            return kept.players[static_cast<std::size_t>(position)];
        }
        return answerAtPosition(position);
    }
    // The first slot whose psd_CurPosition is exactly p; null when none.
    CPlayerState* lineupPlayerAtPosition(std::int32_t position) const;

    std::int32_t TeamID() const { return teamID_; }
    const std::string& TeamName() const { return teamName_; }
    std::int32_t RegionID() const { return regionID_; }
    std::int32_t StartingPitcherID() const { return startingPitcherID_; }
    CPlayerState* CurrentPitcher() const { return currentPitcher_; }
    std::int32_t SideIndex() const { return sideIndex_; }
    void setSideIndex(std::int32_t side) { sideIndex_ = side; }
    std::int32_t Runs() const { return runs_; }
    void setRuns(std::int32_t runs) { runs_ = runs; }
    bool UseDH() const { return useDH_; }
    bool HumanManaged() const { return humanManaged_; }
    void setHumanManaged(bool managed) { humanManaged_ = managed; }
    // teamIsHumanOwned(TeamID()), asked once a game: the owner does not
    // change while the game is played.
    bool isHumanOwned() const;
    IGameSimulator* Simulator() const { return simulator_; }
    void setSimulator(IGameSimulator* simulator) { simulator_ = simulator; }
    std::int32_t hookStyle() const { return hookStyle_; }      // Team.mgr_autoHook
    std::int32_t injuryStyle() const { return injuryStyle_; }  // Team.mgr_autoInjury
    std::int32_t gameID() const { return gameID_; }
    bool postSeason() const { return postSeason_; }
    const corvane::core::Date& today() const { return today_; }
    std::int32_t lineupType() const { return lineupType_; }

    // Drops the simulator link and the current pitcher and empties the slots.
    void releaseReferences();

    // ===== team_load.cpp (loading a team for a game) =====

    // Reads the team and its active major-league players, sorts them into
    // the collections, then chooses the starting pitcher and sets up the
    // starter hook table. SideIndex must be set first.
    void loadTeam(std::int32_t teamID, std::int32_t& gameID, bool postSeason, bool useDH);
    // The shared range tables CLASSIFY_SPEED and CLASSIFY_ARM.
    const corvane::core::CXMLRangeTable* speedClassTable() const { return speedClassTable_.get(); }
    const corvane::core::CXMLRangeTable* armClassTable() const { return armClassTable_.get(); }
    // Games played by the team (Wins + Losses) as read at load.
    std::int32_t gamesPlayed() const { return gamesPlayed_; }

    // ===== rotation.cpp (starting pitcher by rotation) =====

    void chooseStartingPitcher();
    std::int32_t rotationTurn() const { return rotationTurn_; }
    std::int32_t rotationSize() const { return rotationSize_; }

    // ===== bullpen.cpp (reliever choice and pitcher hook) =====

    std::int32_t pitchingSituation(const tyGameState& situation) const;
    // The reliever for the mode (newPitcherModes), or null. Sets widened
    // when the search went past its first pass. Changes no member and no record.
    CPlayerState* GetNewPitcher(std::int32_t mode, bool& widened);
    bool canEnterGame(const CPlayerState& record) const;
    bool shouldHookPitcher(const tyGameState& situation);
    void initStarterHookTable();
    Fixed4 yearToastModifier() const;
    // Entry n (1..9) of the starter hook table.
    std::int32_t starterHookEntry(std::int32_t n) const { return starterHook_.at(static_cast<std::size_t>(n)); }

    // ===== pitching_changes.cpp (pitching changes and decisions) =====

    void setCurrentPitcher(std::int32_t playerID);
    void markStartingPitcher(std::int32_t playerID);
    void unmarkStartingPitcher();
    // After the lineup is loaded, a club the rotation gave no starter starts
    // whoever a change that must be made brings in, a position player at
    // the last; he bats ninth without the designated hitter. Needs the engine.
    void startWithoutARotationStarter();
    // slot 0: find it.
    void changePitcher(CPlayerState* newPitcher, std::int32_t battingSlot);
    std::int32_t saveSituationOf(const CPlayerState& pitcher, const tyGameState& situation) const;
    // Player id of the first record holding a win or loss (0 when none);
    // decision gets that code and is left alone otherwise.
    std::int32_t findPitcherOfRecord(std::int32_t& decision) const;
    void clearPendingWin();
    void clearPendingLoss();
    void clearOtherPendingDecisions(std::int32_t playerID);
    std::int32_t lastAppearanceDays(std::int32_t playerID) const;
    std::int32_t PitchersUsed() const { return pitchersUsed_; }
    bool PositionPlayerPitched() const { return positionPlayerPitched_; }
    bool MustChangePitcher() const { return mustChangePitcher_; }
    void setMustChangePitcher(bool v) { mustChangePitcher_ = v; }
    bool CloserUsed() const { return closerUsed_; }
    void setCloserUsed(bool v) { closerUsed_ = v; }
    bool PendingReliefWin() const { return pendingReliefWin_; }
    void setPendingReliefWin(bool v) { pendingReliefWin_ = v; }

    // ===== substitutions.cpp (substitutions, injuries, bookkeeping) =====

    // slot -1: the batting slot.
    bool replacePlayer(CPlayerState* leaving, CPlayerState* entering, bool takesPosition, std::int32_t slot);
    void substituteInSlot(std::int32_t slot, std::int32_t playerID, std::int32_t position, bool undoOld,
                          bool starter);
    void fillPendingPositions();
    void rollInjuryCandidate(CPlayerState& record);
    // Inline: every play asks for its players, the list is a few names at
    // most and seldom holds them.
    bool isInjuryCandidate(std::int32_t playerID) const {
        for (const std::int32_t id : injuryRisk_)
            if (id == playerID) return listedInjuryCandidate(playerID);
        return false;
    }
    void addInjury(std::int32_t playerID, std::int32_t severity, std::int32_t injuryID);
    bool shouldRestInjured(std::int32_t severity) const;
    void addDoublePlay(const std::vector<std::string>& fielders);
    std::int32_t DoublePlayCount() const { return static_cast<std::int32_t>(doublePlays_.size()); }
    // n is 1-based. Plain text (fielders' plain names and positions), stored
    // as the box score's description of the play.
    const std::string& doublePlayText(std::int32_t n) const;
    void addInningLine(std::int32_t runs, std::int32_t hits, std::int32_t leftOnBase);
    std::int32_t InningCount() const { return static_cast<std::int32_t>(inningLines_.size()); }
    // Runs of line n (1-based); hits and left on base into the out arguments.
    std::int32_t inningLine(std::int32_t n, std::int32_t& hits, std::int32_t& leftOnBase) const;
    std::int32_t TotalHits() const { return totalHits_; }
    std::int32_t TotalLeftOnBase() const { return totalLeftOnBase_; }
    std::int32_t TotalErrors() const { return totalErrors_; }
    void setTotalErrors(std::int32_t v) { totalErrors_ = v; }
    void countAppearedTotals(std::int32_t& hits, std::int32_t& errors) const;
    const std::vector<tyGameInjury>& injuries() const { return injuries_; }
    const std::vector<std::int32_t>& injuryRiskList() const { return injuryRisk_; }
    bool pendingPositions() const { return pendingPositions_; }

private:
    // --- team_game_state.cpp ---
    bool fillLineupSlots(bool lastAttempt);
    void placeStarter(CPlayerState& record, std::int32_t position);

    // Ownership: every record ever made for this state, and the hints.
    std::vector<std::unique_ptr<CPlayerState>> ownedRecords_;
    std::vector<std::unique_ptr<CPlayerAIHints>> ownedHints_;
    PlayerList players_;
    PlayerList pitchers_;
    PlayerList positionPlayers_;
    std::unordered_map<std::int32_t, CPlayerState*> byID_;

    std::int32_t sideIndex_ = 0;
    std::int32_t teamID_ = 0;
    std::string teamName_;
    std::int32_t regionID_ = 0;
    std::int32_t hookStyle_ = 0;
    std::int32_t injuryStyle_ = 0;
    std::int32_t gameID_ = 0;
    bool postSeason_ = false;
    bool useDH_ = false;
    corvane::core::Date today_;
    std::int32_t lineupType_ = 0;
    std::array<CPlayerState*, kLineupSlots + 1> slots_{};  // slot 0 unused
    // Moves with every write of slots_.
    std::uint64_t slotsVersion_ = 0;
    std::uint64_t errorFlagsClearedAt_ = kNeverCleared;
    // playerAtPosition's answers by position (bit p of known), kept while
    // the slots and every record's position stay (positions are asked for
    // several times in each plate appearance and change a few times a game).
    static constexpr std::int32_t kKeptPositions = 16;
    struct PositionAnswers {
        std::uint64_t slotsVersion = 0;
        std::uint64_t positionWrites = 0;
        std::uint32_t known = 0;
        std::array<CPlayerState*, kKeptPositions> players{};
    };
    mutable PositionAnswers positionAnswers_;
    CPlayerState* answerAtPosition(std::int32_t position) const;
    // The slot after s, cycling 9 -> 1.
    static constexpr std::int32_t slotAfter(std::int32_t s, std::int32_t steps) {
        return (s - 1 + steps) % kLineupSlots + 1;
    }
    [[noreturn]] static void badSlot(std::int32_t slot);
    CPlayerState* findAtPosition(std::int32_t position) const;
    std::int32_t battingSlot_ = 0;
    bool holdBatter_ = false;
    CPlayerState* currentPitcher_ = nullptr;
    std::int32_t startingPitcherID_ = 0;
    IGameSimulator* simulator_ = nullptr;
    bool humanManaged_ = false;
    mutable std::optional<bool> humanOwned_;
    std::int32_t runs_ = 0;

    // --- team_load.cpp ---
    std::shared_ptr<const corvane::core::CXMLRangeTable> speedClassTable_;
    std::shared_ptr<const corvane::core::CXMLRangeTable> armClassTable_;
    std::shared_ptr<dao::Recordset> playerTable_;
    std::int32_t gamesPlayed_ = 0;

    std::vector<StaffColumns> loadedStaffColumns_;
    // The Player table's version when the load began; none before a load.
    std::optional<std::uint64_t> loadedPlayerVersion_;

    // --- rotation.cpp ---
    std::int32_t rotationTurn_ = 0;
    std::int32_t rotationSize_ = 0;
    // Nesting of the choice (a roster repair reloads the team, which chooses
    // again) and the repairs made in the outermost one.
    int chooseDepth_ = 0;
    int rosterRepairs_ = 0;

    // --- bullpen.cpp ---
    // The engine's game situation; corvane::Error while no engine is linked.
    tyGameState gameSituation() const;
    std::array<std::int32_t, kHookTableEntries + 1> starterHook_{};  // entry 0 unused
    // The season's toast the table was laid with: a game keeps its season.
    Fixed4 starterToast_{};
    // A starter's hook points by innings completed (bit n of known) for one
    // hook setting of the pitcher and the team's style: they follow from
    // those and the table alone, and are asked for before nearly every
    // plate appearance.
    struct StarterHooks {
        std::int32_t pitcherHook = 0;
        std::int32_t teamStyle = 0;
        std::uint32_t known = 0;
        std::array<std::int32_t, kHookTableEntries + 1> points{};
    };
    StarterHooks starterHooks_;

    // --- pitching_changes.cpp ---
    bool mustChangePitcher_ = false;
    bool closerUsed_ = false;
    std::int32_t pitchersUsed_ = 0;
    bool pendingReliefWin_ = false;
    bool positionPlayerPitched_ = false;

    // --- substitutions.cpp ---
    bool pendingPositions_ = false;
    std::vector<std::int32_t> injuryRisk_;
    // isInjuryCandidate of a player on injuryRisk_.
    bool listedInjuryCandidate(std::int32_t playerID) const;
    std::vector<tyGameInjury> injuries_;
    std::vector<std::string> doublePlays_;
    std::vector<tyInningLine> inningLines_;
    std::int32_t totalHits_ = 0;
    std::int32_t totalLeftOnBase_ = 0;
    std::int32_t totalErrors_ = 0;

    // test support builds states without a database
    friend class TeamStateBuilder;
};

}  // namespace corvane::sim
