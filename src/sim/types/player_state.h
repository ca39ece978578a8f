// The record of one player of one team during one game: numbered attribute
// cells, his four matchup rating lines and a link to his usage hints. Every
// rule that fills or reads a cell lives with the code that owns the rule.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "records/record_types.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

class CPlayerAIHints;

// The attribute cells. Cells 76 to 125 are per-game counters that start Empty.
enum playerStateData : std::int32_t {
    psd_name = 1,
    psd_LinkablePlayerName = 2,
    psd_LastName = 3,
    psd_FirstName = 4,
    psd_NickName = 5,
    psd_InjuryFlag = 6,
    psd_InjurySeverity = 7,
    psd_InjuryID = 8,
    psd_Pitcher = 9,
    psd_PitchingRole = 10,
    psd_Available = 11,
    psd_PA = 12,
    psd_StartInning = 13,
    psd_CurPosition = 14,
    psd_PositionToChargeFatigueOn = 15,
    psd_Bats = 16,
    psd_Throws = 17,
    psd_NumPitchesAvailableNow = 18,
    psd_NumConsecAppears = 19,
    psd_TotalPitches = 20,
    psd_PrimaryPosition = 21,
    psd_SecondaryPosition = 22,
    psd_BattingOrderSlot = 23,
    psd_AppearanceType = 24,
    psd_AppearedAsPitcher = 25,
    psd_Rest = 26,
    psd_Dur = 27,
    psd_Age = 28,
    psd_Control = 29,
    psd_playerid = 30,
    psd_PercentRank = 31,
    psd_SpeedClass = 32,
    psd_ArmClass = 33,
    psd_Speed_REAL = 34,
    psd_Range_REAL = 35,
    psd_Arm_REAL = 36,
    psd_Contact_REAL = 37,
    psd_Power_REAL = 38,
    psd_Eye_REAL = 39,
    psd_Velocity_REAL = 40,
    psd_Stuff_REAL = 41,
    psd_HoldRunner_REAL = 42,
    psd_Hands_REAL = 43,
    psd_PosReductionRating1 = 44,
    psd_PosReductionRating2 = 45,
    psd_PosReductionRating3 = 46,
    psd_PosReductionRating4 = 47,
    psd_PosReductionRating5 = 48,
    psd_PosReductionRating6 = 49,
    psd_PosReductionRating7 = 50,
    psd_PosReductionRating8 = 51,
    psd_PosReductionRating9 = 52,
    psd_Starter = 53,
    psd_StartedGame = 54,
    psd_forceRest = 55,
    psd_TryToRest = 56,
    psd_BenchReplacement = 57,
    psd_ToastOverride = 58,
    psd_SubFrequency = 59,
    psd_PitcherUsageRole = 60,
    psd_PitcherSaveSituationOnly = 61,
    psd_SACBuntFreq = 62,
    psd_StealFreq = 63,
    psd_FavoritePinchHitter = 64,
    psd_AppearedInGame = 65,
    psd_AppearSequence = 66,
    psd_RemovedFromGame = 67,
    psd_RunDiffWhenHeCameIn = 68,
    psd_RelinquishedLead = 69,
    psd_SaveSituation = 70,
    psd_CG = 71,
    psd_SHO = 72,
    psd_NoHitter = 73,
    psd_HesAllocatedToReplaceSomeoneAlready = 74,
    psd_ToastPoints = 75,
    psd_PitcherRuns = 76,
    psd_EarnedRuns = 77,
    psd_NumInningsCompleted = 78,
    psd_NumOutsCompleted = 79,
    psd_NumBattersFaced = 80,
    psd_ResponsiblePitcher = 81,
    psd_ReachedOnError = 82,
    psd_PitcherFacedWhenHeGotOn = 83,
    psd_PitcherOfRecordDecision = 84,
    psd_PitcherBlownSave = 85,
    psd_PitcherBlownHold = 86,
    psd_PitcherHold = 87,
    psd_Batter_PA = 88,
    psd_Batter_AB = 89,
    psd_Batter_ABL = 90,
    psd_Batter_ABR = 91,
    psd_Batter_SAC_BUNTS = 92,
    psd_Batter_SAC_FLIES = 93,
    psd_Batter_SB = 94,
    psd_Batter_CS = 95,
    psd_Batter_Runs = 96,
    psd_Batter_BB = 97,
    psd_Batter_K = 98,
    psd_Batter_H_Total = 99,
    psd_Batter_H_Total_vsL = 100,
    psd_Batter_H_Total_vsR = 101,
    psd_Batter_2B = 102,
    psd_Batter_3B = 103,
    psd_Batter_HR = 104,
    psd_Batter_RBI = 105,
    psd_Batter_DPsHit = 106,
    psd_Batter_DPsFielded = 107,
    psd_Pitcher_HitsAllowed = 108,
    psd_Pitcher_2B = 109,
    psd_Pitcher_3B = 110,
    psd_Pitcher_HR = 111,
    psd_pitcher_NumPitchesThrown = 112,
    psd_Pitcher_NumStrikesThrown = 113,
    psd_pitcher_NumBallsThrown = 114,
    psd_Pitcher_NumK = 115,
    psd_Pitcher_NumBB = 116,
    psd_Pitcher_ER = 117,
    psd_Pitcher_RunSupport = 118,
    psd_Pitcher_WP = 119,
    psd_Pitcher_HBP = 120,
    psd_PB = 121,
    psd_Pitcher_DPsInduced = 122,
    psd_ErrorsCommitted = 123,
    psd_Assists = 124,
    psd_PutOuts = 125,
    psd_TeamIndex = 126,
    psd_InjuredThisGame = 127,
    psd_SimStats_AVG = 128,
    psd_SimStats_HR = 129,
    psd_SimStats_ERA = 130,
    psd_AIHints = 131,
    psd_last = 132,  // end marker, no cell
};

// What a cell is meant to hold. Unused cells stay Empty for the whole game.
enum class psdValueKind : std::uint8_t { Unused, Text, Boolean, Integer, Double };
psdValueKind cellKind(playerStateData n);

// How a player entered the game (psd_AppearanceType, psd_AppearedAsPitcher).
enum appearanceType : std::int32_t {
    appStartingFielder = 1,
    appPinchRunner = 2,
    appPinchHitter = 3,
    appDefensiveReplacement = 4,
    appStartingPitcher_NO_BAT = 5,
    appStartingPitcher_YES_BAT = 6,
    appReliefPitcher_NO_BAT = 7,
    appReliefPitcher_YES_BAT = 8,
};

// Pending or final decision of a pitcher (psd_PitcherOfRecordDecision).
enum pitchingDecsions : std::int32_t {
    pitcher_NoDecision = 0,
    pitcher_Win = 1,
    pitcher_Loss = 2,
    pitcher_OnTheHook = 3,
    pitcher_Hold = 4,
    pitcher_BlownHold = 5,
    pitcher_save = 6,
    pitcher_BlownSave = 7,
};

// Save class of a pitcher when he came in (psd_SaveSituation).
enum save_SituationClassification : std::int32_t {
    saveSit_NoSavePossible = 0,
    saveSit_NoRestrictions = 1,
    saveSit_MustPitch1Inning = 2,
    saveSit_IfPitchesEffectively = 3,
};

// psd_PitchingRole holds records::pitchingStaffRoles, psd_Bats and
// psd_Throws records::handCodes, positions records::Positions (10 the DH).

// Rating-line slots.
inline constexpr std::int32_t kLineBatVsLeft = 1;
inline constexpr std::int32_t kLineBatVsRight = 2;
inline constexpr std::int32_t kLinePitchVsLeft = 3;
inline constexpr std::int32_t kLinePitchVsRight = 4;

class CPlayerState {
public:
    static constexpr std::int32_t kCellCount = 131;
    static constexpr std::int32_t kRatingLines = 4;

    // Defaulted below the class: a new record takes its members' own
    // initial values and is not zeroed first, byte by byte, as well.
    CPlayerState();

    // The cell's value; Empty when never written. An index outside 1..131
    // raises corvane::Error (subscript out of range).
    const corvane::Variant& Attribute(playerStateData n) const { return cells_[checkedCell(n)]; }
    // Inline: a game's set-up and its plate appearances write cells by the
    // hundred thousand.
    void setValue(playerStateData n, corvane::Variant v) {
        noteWrite(n);
        cells_[written(checkedCell(n))] = std::move(v);
    }
    // The same as setValue(n, v) without the copy of v in between: a load
    // copies most cells of each record from one it kept, most of them whole
    // numbers, which are set inline.
    void copyValue(playerStateData n, const corvane::Variant& v) {
        noteWrite(n);
        copyCell(n, v);
    }

    // Some cells' values, kept in ascending order with a bit per cell, as a
    // refill takes them.
    class CellSet {
    public:
        // Sets or replaces the cell's value; an index outside 1..131 raises
        // corvane::Error (subscript out of range).
        void set(playerStateData n, corvane::Variant v);
        void shrink() { cells_.shrink_to_fit(); }

    private:
        friend class CPlayerState;
        std::vector<std::pair<playerStateData, corvane::Variant>> cells_;
        std::array<std::uint64_t, (kCellCount + 1 + 63) / 64> marks_{};
    };

    // Makes this record what a new one would be once given the cells and
    // the lines: every other cell Empty, no hints. Texts kept in the cells
    // take the new ones in place.
    void refill(const CellSet& cells, const std::array<CRatedPlayer, kRatingLines>& lines);

    // Typed reads: Empty and Null read as 0, false or "" so that counters
    // and flags never written behave as cleared. True reads as -1.
    std::int32_t getLong(playerStateData n) const {
        // The common cases inline: a whole number stored as such, and a cell
        // never written (the decisions of a whole staff are read at every run).
        const corvane::Variant& v = cells_[checkedCell(n)];
        const std::int64_t* p = v.longPtr();
        if (p && *p >= INT32_MIN && *p <= INT32_MAX) return static_cast<std::int32_t>(*p);
        if (v.isEmpty()) return 0;
        return convertLong(n);
    }
    double getDouble(playerStateData n) const {
        // A cell never written or holding Null reads as 0.
        const corvane::Variant& v = cells_[checkedCell(n)];
        return v.isNull() ? 0.0 : v.toDouble();
    }
    bool getBool(playerStateData n) const {
        // The common cases inline: a flag stored as such, and one never
        // written (most of a bench's flags).
        const corvane::Variant& v = cells_[checkedCell(n)];
        if (const bool* b = v.boolPtr()) return *b;
        if (v.isEmpty()) return false;
        return convertBool(n);
    }
    std::string getText(playerStateData n) const;
    bool isEmpty(playerStateData n) const { return Attribute(n).isEmpty(); }

    // Adds to a counter (Empty counts as 0, so the first increment gives 1)
    // and returns the new value.
    std::int32_t increment(playerStateData n, std::int32_t by = 1) {
        noteWrite(n);
        const std::int32_t value = getLong(n) + by;
        cells_[written(checkedCell(n))].assignLong(value);
        return value;
    }

    // Slots 1..4 (kLineBatVsLeft .. kLinePitchVsRight); another slot raises
    // corvane::Error.
    const CRatedPlayer& RatedPlayer(std::int32_t slot) const { return lines_[checkedLine(slot)]; }
    // The line to change: a batting line counts as a bench write (a reader
    // takes the const one).
    CRatedPlayer& RatedPlayer(std::int32_t slot) {
        noteLineWrite(slot);
        return lines_[checkedLine(slot)];
    }
    void setRatedPlayer(std::int32_t slot, const CRatedPlayer& line) {
        noteLineWrite(slot);
        lines_[checkedLine(slot)] = line;
    }

    // The line a batter uses against this pitcher: his own slot 1 or 2 by
    // the pitcher's psd_Throws.
    const CRatedPlayer& battingLineAgainst(const CPlayerState& pitcher) const;
    // The line this pitcher uses against the batter: slot psd_Bats + 2, a
    // switch hitter batting from the side opposite the pitcher's hand.
    const CRatedPlayer& pitchingLineAgainst(const CPlayerState& batter) const;

    // Non-owning; the team state keeps the hints objects alive.
    CPlayerAIHints* AIHints() const { return hints_; }
    void setAIHints(CPlayerAIHints* hints) {
        noteKeptWrite(Kept::Bench);
        hints_ = hints;
    }

    // Convenience: psd_playerid.
    std::int32_t playerID() const { return getLong(psd_playerid); }

    // What the team states and managers keep answers about, each counted by
    // the writes to its cells of any record (refills may write them all):
    // Position, psd_CurPosition (who plays where); Bench, what the pinch-hit
    // choice reads of a bench but the reservations (who may come in, how he
    // hits: his batting lines, average and favourite flag, and his hints'
    // link); ErrorFlag, psd_ReachedOnError (cleared at a half-inning's end
    // only after one may have been set). An answer holds while its count stays.
    enum class Kept : std::size_t { Position, Bench, ErrorFlag };
    static std::uint64_t writes(Kept k) { return writes_[static_cast<std::size_t>(k)].load(std::memory_order_relaxed); }

private:
    static std::size_t checkedCell(std::int32_t n) {
        if (n < 1 || n > kCellCount) badCell(n);
        return static_cast<std::size_t>(n);
    }
    static std::size_t checkedLine(std::int32_t slot) {
        if (slot < 1 || slot > kRatingLines) badLine(slot);
        return static_cast<std::size_t>(slot);
    }
    void copyCell(playerStateData n, const corvane::Variant& v) { assignCell(cells_[written(checkedCell(n))], v); }
    // A whole number is copied in place: a text kept in the cell is not freed.
    static void assignCell(corvane::Variant& cell, const corvane::Variant& v) {
        if (const std::int64_t* p = v.longPtr()) cell.assignLong(*p);
        else cell = v;
    }
    template <class Marks>
    static void mark(Marks& marks, std::size_t cell) {
        marks[cell / 64] |= std::uint64_t{1} << (cell % 64);
    }
    // Marks the cell as one that may hold a value: a refill empties only
    // the marked ones.
    std::size_t written(std::size_t cell) {
        mark(marked_, cell);
        return cell;
    }
    static void noteKeptWrite(Kept k) { writes_[static_cast<std::size_t>(k)].fetch_add(1, std::memory_order_relaxed); }
    static constexpr bool isBenchCell(std::int32_t n) {
        return n == psd_PrimaryPosition || n == psd_forceRest || n == psd_FavoritePinchHitter ||
               n == psd_AppearedInGame || n == psd_SimStats_AVG;
    }
    static void noteLineWrite(std::int32_t slot) {
        if (slot == kLineBatVsLeft || slot == kLineBatVsRight) noteKeptWrite(Kept::Bench);
    }
    // Inline, and nothing for most cells: n is nearly always a constant.
    static void noteWrite(std::int32_t n) {
        if (n == psd_CurPosition) noteKeptWrite(Kept::Position);
        else if (n == psd_ReachedOnError) noteKeptWrite(Kept::ErrorFlag);
        else if (isBenchCell(n)) noteKeptWrite(Kept::Bench);
    }
    [[noreturn]] static void badCell(std::int32_t n);
    [[noreturn]] static void badLine(std::int32_t slot);
    std::int32_t convertLong(playerStateData n) const;
    bool convertBool(playerStateData n) const;

    std::array<corvane::Variant, kCellCount + 1> cells_{};  // slot 0 unused
    // A bit per cell, set by every write: a clear bit is an Empty cell.
    decltype(CellSet::marks_) marked_{};
    std::array<CRatedPlayer, kRatingLines + 1> lines_{};    // slot 0 unused
    CPlayerAIHints* hints_ = nullptr;
    // Process counters of the kept writes (the benchmarks read them).
    static inline std::array<std::atomic<std::uint64_t>, 3> writes_{};
};

inline CPlayerState::CPlayerState() = default;

// The records of this thread's ended games, kept for its next loads: a load
// refills one in place of allocating and clearing 5 KB for each player.
// takeSpareRecord gives null when none is kept.
std::unique_ptr<CPlayerState> takeSpareRecord();
void keepSpareRecords(std::vector<std::unique_ptr<CPlayerState>>& records) noexcept;

}  // namespace corvane::sim
