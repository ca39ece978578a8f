// The computer manager of one team in one game: its settings and tuning,
// the shared rules of its decisions, and the answers it gives the match
// engine before the first pitch and plate appearance by plate appearance.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "sim/model/fixed_point.h"
#include "sim/types/game_types.h"

namespace corvane::sim {

class CPlayerState;
class CTeamGameState;
class CLockedRoleManager;
class CGameLog;

// Slots of the manager's settings: the team's styles (Team columns of the
// same names) and the tuning values derived from them.
enum mgrTendencies : std::int32_t {
    mgr_autoRest = 0,
    mgr_autoInjury = 1,
    mgr_autoShuffle = 2,
    mgr_autoRosterMoves = 3,
    mgr_autoPinchHit = 4,
    mgr_autoPinchRun = 5,
    mgr_autoHook = 6,
    mgr_autoSteal = 7,
    mgr_autoDisable = 8,
    mgr_autoHitAndRun = 9,
    mgr_autoSacrafice = 10,
    mgr_autoIBB = 11,
    mgr_AutoPitchAround = 12,
    mgr_EarliestInningPinchHit = 13,
    mgr_BasePinchModifier = 14,
    mgr_CancelPinchHitIfAheadBy = 15,
    mgr_EarliestInningPinchRun = 16,
    mgr_BasePinchRunModifier = 17,
    mgr_CancelPinchRunIfAheadBy = 18,
    mgr_StealBaseAdjustment = 19,
    mgr_SacBaseAdjustment = 20,
    mgr_HitAndRunAdjustment = 21,
    mgr_IBBBaseAdjustment = 22,
    mgr_DefensiveSubs = 23,
    mgr_Last = 24,  // end marker
};

// The steal decision's answer.
enum stealCodes : std::int32_t { scd_No_Steal = 0, scd_StealSecond = 1, scd_StealThird = 2, scd_Steal_Home = 3 };

// Team.mgr_autoRest: which condition levels a starter is rested at.
enum humanAutoRestOptions : std::int32_t {
    rest_Never = 0,
    rest_OnlyWhenExhausted = 1,
    rest_VeryWornOutOrWorse = 2,
    rest_WornOutOrWorse = 3,
    rest_TiredOrWorse = 4,
    rest_OKOrWorse = 5,
    rest_GoodOrWorse = 6,
};

// One lineup slot's candidate in the batting-order rebuild; scores are
// already reduced against a same-handed starter.
struct tyBattingRole {
    std::int32_t PlayerID = 0;
    std::int32_t Position = 0;  // current fielding position
    bool Used = false;
    std::int32_t Leadoff = 0;
    std::int32_t Power = 0;
    std::int32_t Contact = 0;
    std::int32_t Average = 0;
};
// Indexed 1..9 by lineup slot; index 0 is unused.
using BattingRoles = std::array<tyBattingRole, 10>;

class CManagerAI {
public:
    static constexpr std::int32_t kSettingSlots = mgr_Last + 1;
    static constexpr std::int32_t kInnings = 9;

    CManagerAI();
    ~CManagerAI();
    CManagerAI(const CManagerAI&) = delete;
    CManagerAI& operator=(const CManagerAI&) = delete;

    // ---- Settings, tuning and shared rules (manager_ai.cpp) ----

    // Keeps the arguments, copies the team's manager columns and loads the
    // tuning. The game log may be empty.
    void init(std::int32_t teamID, std::shared_ptr<CGameLog> gameLog, bool useDH);
    // The tuning values of the engine settings for the team's styles; a
    // missing element or attribute reads as 0 (an empty dice text in slot 19).
    void loadTuning();

    std::int32_t TeamID() const { return teamID_; }
    CGameLog* GameLog() const { return gameLog_.get(); }
    bool UseDH() const { return useDH_; }
    bool HumanOwned() const { return humanOwned_; }
    const corvane::Variant& setting(mgrTendencies slot) const { return settings_[static_cast<std::size_t>(slot)]; }
    // Entry 1..9; 0 outside.
    std::int32_t pinchHitChanceByInning(std::int32_t inning) const;

    // Bench reservations made since the engine last released them.
    std::int32_t SubstitutesAllocated() const { return substitutesAllocated_; }
    void SubstitutesAllocated(std::int32_t count) { substitutesAllocated_ = count; }

    // Rating bands 1 to 5 (ratingBand: 0 for 0 and below).
    static std::int32_t ratingBand(std::int32_t rating);
    static std::int32_t contactBand(std::int32_t rating);
    static std::int32_t powerBand(std::int32_t rating);
    static std::int32_t stuffBand(std::int32_t rating);
    // Half-innings x 0.5, halves to even: 8 in the top of the ninth, 9 in its bottom.
    static std::int32_t inningValue(const tyGameState& state);

    // ---- Game-day rest and batting order (manager_lineup.cpp) ----

    // Rests hurt and tired starters before the first pitch and, when any
    // sat, rebuilds the batting order.
    void setGameDayLineup(CTeamGameState& team, std::int32_t opposingStarterHand, bool useDH, bool humanOwned,
                          bool postSeason);
    // By the team's injury and rest styles, read from its Team row at every call.
    bool restInjuredPlayer(std::int32_t injurySeverity) const;
    bool restTiredPlayer(std::int32_t conditionLevel) const;
    // The same rules with the style given.
    static bool restsInjured(std::int32_t style, std::int32_t injurySeverity);
    static bool restsTired(std::int32_t style, std::int32_t conditionLevel);
    void reorderBattingOrder(std::int32_t opposingStarterHand, bool useDH, CTeamGameState& team);
    // Index 1..9 of the record to put into the role's slot; 0 when every
    // record is used or excluded.
    std::int32_t bestForBattingRole(std::int32_t role, const BattingRoles& records) const;
    static std::int32_t roleForBattingSlot(std::int32_t slot);
    static std::int32_t battingSlotForRole(std::int32_t role);

    // ---- Pinch hitters and pinch runners (manager_pinch.cpp) ----

    // The player's value as a hitter against the fielding team's pitcher.
    double matchupValue(const tyGameState& state, const CPlayerState& player) const;
    // The same against a pitcher of the hand with the games played so far,
    // both read once for a whole bench.
    static double matchupValue(const CPlayerState& player, std::int32_t pitcherThrows, std::int32_t games);
    // Reserves an eligible bench player for a fielding position (1 a
    // pitcher, 10 the designated hitter).
    bool allocateBenchPlayer(CTeamGameState& team, std::int32_t position, CPlayerState*& player);
    // On true the pinch hitter is in; the outs name the replaced batter.
    bool checkForPinchHitter(const tyGameState& state, std::string& replacedName, CPlayerState*& replacedBatter);
    CPlayerState* LastPinchHitter() const { return lastPinchHitter_; }
    void clearLastPinchHitter() { lastPinchHitter_ = nullptr; }
    // The pinch runner, already in the batting order, or null; base gets
    // the base 1 to 3 he runs from.
    CPlayerState* checkForPinchRunner(const tyGameState& state, std::int32_t& base);

    // ---- Steals, pitch outs, bunts and hit and run (manager_steals.cpp) ----

    // Mode 0 decides; 1, 2, 3: the user ordered a steal of second, third,
    // home and only the success chance counts.
    stealCodes checkForSteal(const tyGameState& state, std::int32_t& successChance, std::int32_t mode);
    std::int32_t applyStealStyle(std::int32_t speed);
    bool checkForPitchout(const tyGameState& state);
    bool runnerGoesOnPitch(std::int32_t countCode, std::int32_t pitchNumber, std::int32_t sequenceLength);
    bool checkForSacrificeBunt(const tyGameState& state, std::int32_t& successChance);
    bool checkForBuntForHit(const tyGameState& state);
    // kind: 1 the runner from first goes, 2 second base is occupied too.
    bool checkForHitAndRun(const tyGameState& state, std::int32_t& kind);
    bool isRunProducer(const CPlayerState& player) const;

    // ---- Intentional walks, pitching around, alignment (manager_walks.cpp) ----

    // pitchAround is written only where the rule says so.
    bool checkForIntentionalWalk(const tyGameState& state, bool& pitchAround);
    void pitchAroundTendency(Fixed4& factor) const;
    infield_Depths chooseInfieldDepth(const tyGameState& state);
    outfield_Depths chooseOutfieldDepth(const tyGameState& state);

    // ---- Defensive substitutions and injury replacements (manager_defense.cpp) ----

    // host may be null.
    void makeDefensiveSubstitutions(ISimHost* host, const tyGameState& state,
                                    const std::vector<CPlayerState*>& positionPlayers);
    // Null when nobody can come in.
    CPlayerState* findInjuryReplacement(CTeamGameState& team, CPlayerState* injured);

private:
    // The association's games played scaled to 162, read on first need and
    // kept while it is not 0.
    std::int32_t gamesPlayed() const;
    // The team's mgr_autoSteal, read on first need and kept.
    std::int32_t stealStyle();
    // The best bat on the bench against a pitcher of the hand, the batter
    // himself left out, and its value (null and 0 when none is above 0).
    CPlayerState* bestBenchBat(const CTeamGameState& bat, const CPlayerState& batter, std::int32_t throws,
                               std::int32_t games, double& value);

    // The last look at a bench that holds for any batter: he was not one to
    // choose. Kept while no record's bench cells are written, nobody on that
    // bench has hints of his own (those are read as they stand) and the
    // players free to come in but for a reservation are reserved as then.
    static constexpr std::size_t kKeptFree = 16;
    struct BenchLook {
        const CTeamGameState* team = nullptr;
        std::size_t players = 0;
        std::uint64_t writes = 0;
        std::int32_t throws = 0;
        std::int32_t games = 0;
        CPlayerState* best = nullptr;
        double value = 0;
        std::size_t freeCount = 0;
        std::array<std::uint8_t, kKeptFree> free{};  // their places among the position players
        std::uint32_t reserved = 0;                   // bit k: free[k] was reserved
    };

    std::int32_t teamID_ = 0;
    std::shared_ptr<CGameLog> gameLog_;
    bool useDH_ = false;
    bool humanOwned_ = false;
    std::array<corvane::Variant, kSettingSlots> settings_{};
    std::array<std::int32_t, kInnings + 1> pinchHitChanceByInning_{};  // slot 0 unused
    CPlayerState* lastPinchHitter_ = nullptr;
    std::int32_t substitutesAllocated_ = 0;
    mutable std::int32_t gamesPlayed_ = 0;
    std::int32_t stealStyle_ = 0;
    std::int32_t opposingStarterHand_ = 0;
    // The rebuild's designated-hitter rule, kept for bestForBattingRole.
    bool rebuildUsesDH_ = false;
    std::unique_ptr<CLockedRoleManager> lockManager_;
    BenchLook benchLook_;
};

// ---- The engine's questions to the two managers, in their order (manager_ai.cpp) ----

// What the batting side settled before the pitch besides the orders record.
struct tyBattingDecisions {
    stealCodes Steal = scd_No_Steal;
    std::int32_t StealChance = 0;
    bool SacBunt = false;
    std::int32_t SacBuntChance = 0;
    // Already in the batting order; the engine puts him on his base.
    CPlayerState* PinchRunner = nullptr;
    std::int32_t PinchRunnerBase = 0;
    // Already in the batting order; the engine counts the substitution and
    // tells its host.
    CPlayerState* PinchHitter = nullptr;
    std::string ReplacedName;
    CPlayerState* ReplacedBatter = nullptr;
};

// Before the pitching change and before the order moves on to the batter:
// the walk and pitch-around (the fielding side), the user's hit-and-run and
// bunt orders (the batting side), then, without a walk, the alignment and
// the pitch out. A user-managed side's answers come from gameOrders.
void askFieldingQuestions(const tyGameState& record, CManagerAI& fielding, std::int32_t strikesSoFar,
                          tyAtBatOrders& orders);
// After the pitching change, with the batter up: the runners and the bunt.
// A pinch runner is put on his base in the record.
void askBattingQuestions(tyGameState& record, CManagerAI& batting, std::int32_t strikesSoFar,
                         bool resumingAfterPinchHit, tyAtBatOrders& orders, tyBattingDecisions& decisions);
// After the plate appearance: frees the reservations of players who have
// not appeared and sets the manager's count back to 0.
void releaseBenchReservations(CManagerAI& manager, CTeamGameState& team);
// At a change of sides: whether the team taking the field looks at
// defensive substitutions (computer-managed, late, and far ahead or behind).
bool wantsDefensiveSubstitutions(const tyGameState& record, const CTeamGameState& fielding);

}  // namespace corvane::sim
