#include "sim/types/player_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/error.h"

namespace corvane::sim {

namespace {

using K = psdValueKind;

// Index n - 1 is cell n.
constexpr std::array<psdValueKind, CPlayerState::kCellCount> kCellKinds = {
    K::Text,  // 1 psd_name
    K::Text,  // 2 psd_LinkablePlayerName
    K::Text,  // 3 psd_LastName
    K::Text,  // 4 psd_FirstName
    K::Unused,  // 5 psd_NickName
    K::Boolean,  // 6 psd_InjuryFlag
    K::Integer,  // 7 psd_InjurySeverity
    K::Integer,  // 8 psd_InjuryID
    K::Boolean,  // 9 psd_Pitcher
    K::Integer,  // 10 psd_PitchingRole
    K::Boolean,  // 11 psd_Available
    K::Unused,  // 12 psd_PA
    K::Integer,  // 13 psd_StartInning
    K::Integer,  // 14 psd_CurPosition
    K::Integer,  // 15 psd_PositionToChargeFatigueOn
    K::Integer,  // 16 psd_Bats
    K::Integer,  // 17 psd_Throws
    K::Integer,  // 18 psd_NumPitchesAvailableNow
    K::Integer,  // 19 psd_NumConsecAppears
    K::Integer,  // 20 psd_TotalPitches
    K::Integer,  // 21 psd_PrimaryPosition
    K::Integer,  // 22 psd_SecondaryPosition
    K::Integer,  // 23 psd_BattingOrderSlot
    K::Integer,  // 24 psd_AppearanceType
    K::Integer,  // 25 psd_AppearedAsPitcher
    K::Integer,  // 26 psd_Rest
    K::Integer,  // 27 psd_Dur
    K::Integer,  // 28 psd_Age
    K::Integer,  // 29 psd_Control
    K::Integer,  // 30 psd_playerid
    K::Unused,  // 31 psd_PercentRank
    K::Integer,  // 32 psd_SpeedClass
    K::Integer,  // 33 psd_ArmClass
    K::Integer,  // 34 psd_Speed_REAL
    K::Integer,  // 35 psd_Range_REAL
    K::Integer,  // 36 psd_Arm_REAL
    K::Integer,  // 37 psd_Contact_REAL
    K::Integer,  // 38 psd_Power_REAL
    K::Integer,  // 39 psd_Eye_REAL
    K::Integer,  // 40 psd_Velocity_REAL
    K::Integer,  // 41 psd_Stuff_REAL
    K::Integer,  // 42 psd_HoldRunner_REAL
    K::Integer,  // 43 psd_Hands_REAL
    K::Double,  // 44 psd_PosReductionRating1
    K::Double,  // 45 psd_PosReductionRating2
    K::Double,  // 46 psd_PosReductionRating3
    K::Double,  // 47 psd_PosReductionRating4
    K::Double,  // 48 psd_PosReductionRating5
    K::Double,  // 49 psd_PosReductionRating6
    K::Double,  // 50 psd_PosReductionRating7
    K::Double,  // 51 psd_PosReductionRating8
    K::Double,  // 52 psd_PosReductionRating9
    K::Boolean,  // 53 psd_Starter
    K::Boolean,  // 54 psd_StartedGame
    K::Boolean,  // 55 psd_forceRest
    K::Boolean,  // 56 psd_TryToRest
    K::Boolean,  // 57 psd_BenchReplacement
    K::Integer,  // 58 psd_ToastOverride
    K::Integer,  // 59 psd_SubFrequency
    K::Integer,  // 60 psd_PitcherUsageRole
    K::Boolean,  // 61 psd_PitcherSaveSituationOnly
    K::Integer,  // 62 psd_SACBuntFreq
    K::Integer,  // 63 psd_StealFreq
    K::Boolean,  // 64 psd_FavoritePinchHitter
    K::Boolean,  // 65 psd_AppearedInGame
    K::Integer,  // 66 psd_AppearSequence
    K::Boolean,  // 67 psd_RemovedFromGame
    K::Integer,  // 68 psd_RunDiffWhenHeCameIn
    K::Boolean,  // 69 psd_RelinquishedLead
    K::Integer,  // 70 psd_SaveSituation
    K::Boolean,  // 71 psd_CG
    K::Boolean,  // 72 psd_SHO
    K::Boolean,  // 73 psd_NoHitter
    K::Boolean,  // 74 psd_HesAllocatedToReplaceSomeoneAlready
    K::Integer,  // 75 psd_ToastPoints
    K::Integer,  // 76 psd_PitcherRuns
    K::Integer,  // 77 psd_EarnedRuns
    K::Integer,  // 78 psd_NumInningsCompleted
    K::Integer,  // 79 psd_NumOutsCompleted
    K::Integer,  // 80 psd_NumBattersFaced
    K::Integer,  // 81 psd_ResponsiblePitcher
    K::Boolean,  // 82 psd_ReachedOnError
    K::Integer,  // 83 psd_PitcherFacedWhenHeGotOn
    K::Integer,  // 84 psd_PitcherOfRecordDecision
    K::Boolean,  // 85 psd_PitcherBlownSave
    K::Boolean,  // 86 psd_PitcherBlownHold
    K::Boolean,  // 87 psd_PitcherHold
    K::Integer,  // 88 psd_Batter_PA
    K::Integer,  // 89 psd_Batter_AB
    K::Unused,  // 90 psd_Batter_ABL
    K::Unused,  // 91 psd_Batter_ABR
    K::Integer,  // 92 psd_Batter_SAC_BUNTS
    K::Integer,  // 93 psd_Batter_SAC_FLIES
    K::Integer,  // 94 psd_Batter_SB
    K::Integer,  // 95 psd_Batter_CS
    K::Integer,  // 96 psd_Batter_Runs
    K::Integer,  // 97 psd_Batter_BB
    K::Integer,  // 98 psd_Batter_K
    K::Integer,  // 99 psd_Batter_H_Total
    K::Integer,  // 100 psd_Batter_H_Total_vsL
    K::Integer,  // 101 psd_Batter_H_Total_vsR
    K::Integer,  // 102 psd_Batter_2B
    K::Integer,  // 103 psd_Batter_3B
    K::Integer,  // 104 psd_Batter_HR
    K::Integer,  // 105 psd_Batter_RBI
    K::Integer,  // 106 psd_Batter_DPsHit
    K::Integer,  // 107 psd_Batter_DPsFielded
    K::Integer,  // 108 psd_Pitcher_HitsAllowed
    K::Integer,  // 109 psd_Pitcher_2B
    K::Integer,  // 110 psd_Pitcher_3B
    K::Integer,  // 111 psd_Pitcher_HR
    K::Integer,  // 112 psd_pitcher_NumPitchesThrown
    K::Integer,  // 113 psd_Pitcher_NumStrikesThrown
    K::Integer,  // 114 psd_pitcher_NumBallsThrown
    K::Integer,  // 115 psd_Pitcher_NumK
    K::Integer,  // 116 psd_Pitcher_NumBB
    K::Unused,  // 117 psd_Pitcher_ER
    K::Integer,  // 118 psd_Pitcher_RunSupport
    K::Integer,  // 119 psd_Pitcher_WP
    K::Unused,  // 120 psd_Pitcher_HBP
    K::Integer,  // 121 psd_PB
    K::Integer,  // 122 psd_Pitcher_DPsInduced
    K::Integer,  // 123 psd_ErrorsCommitted
    K::Integer,  // 124 psd_Assists
    K::Integer,  // 125 psd_PutOuts
    K::Integer,  // 126 psd_TeamIndex
    K::Boolean,  // 127 psd_InjuredThisGame
    K::Double,  // 128 psd_SimStats_AVG
    K::Integer,  // 129 psd_SimStats_HR
    K::Double,  // 130 psd_SimStats_ERA
    K::Unused,  // 131 psd_AIHints
};

[[noreturn]] void outOfRange(const char* what, std::int32_t n) {
    throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                         std::string(what) + " " + std::to_string(n) + " out of range");
}

}  // namespace

psdValueKind cellKind(playerStateData n) {
    if (n < 1 || n > CPlayerState::kCellCount) outOfRange("Player attribute", n);
    return kCellKinds[static_cast<std::size_t>(n - 1)];
}

void CPlayerState::badCell(std::int32_t n) { outOfRange("Player attribute", n); }

void CPlayerState::badLine(std::int32_t slot) { outOfRange("Rating line", slot); }

std::int32_t CPlayerState::convertLong(playerStateData n) const {
    const corvane::Variant& v = Attribute(n);
    return v.toLongOrZero();
}

bool CPlayerState::convertBool(playerStateData n) const {
    const corvane::Variant& v = Attribute(n);
    return v.isEmpty() || v.isNull() ? false : v.toBool();
}

std::string CPlayerState::getText(playerStateData n) const {
    const corvane::Variant& v = Attribute(n);
    return v.isEmpty() || v.isNull() ? std::string() : v.toText();
}

void CPlayerState::CellSet::set(playerStateData n, corvane::Variant v) {
    const std::size_t cell = checkedCell(n);
    auto at = std::lower_bound(cells_.begin(), cells_.end(), n,
                               [](const auto& held, playerStateData key) { return held.first < key; });
    if (at != cells_.end() && at->first == n) at->second = std::move(v);
    else cells_.emplace(at, n, std::move(v));
    mark(marks_, cell);
}

void CPlayerState::refill(const CellSet& cells, const std::array<CRatedPlayer, kRatingLines>& lines) {
    for (auto& count : writes_) count.fetch_add(1, std::memory_order_relaxed);
    // The set's cells are in range and its marks become this record's below.
    for (const auto& [n, v] : cells.cells_) assignCell(cells_[static_cast<std::size_t>(n)], v);
    // Only a cell written since the last refill can hold a value.
    for (std::size_t w = 0; w < marked_.size(); ++w) {
        for (std::uint64_t stale = marked_[w] & ~cells.marks_[w]; stale != 0; stale &= stale - 1) {
            cells_[w * 64 + static_cast<std::size_t>(std::countr_zero(stale))] = corvane::Variant();
        }
    }
    marked_ = cells.marks_;
    for (std::int32_t slot = 1; slot <= kRatingLines; ++slot) lines_[static_cast<std::size_t>(slot)] = lines[slot - 1];
    hints_ = nullptr;
}

namespace {

// Two clubs' records with room for the ones a roster repair adds.
constexpr std::size_t kSpareRecords = 128;

// The spares are the playing thread's own, not a context's. Set once the
// thread's spares are gone: a state that ends later, in the program's own
// end, frees its records.
thread_local bool spareRecordsGone = false;

struct SpareRecords {
    std::vector<std::unique_ptr<CPlayerState>> records;
    ~SpareRecords() { spareRecordsGone = true; }
};

std::vector<std::unique_ptr<CPlayerState>>& spareRecords() {
    thread_local SpareRecords spare;
    return spare.records;
}

}  // namespace

std::unique_ptr<CPlayerState> takeSpareRecord() {
    if (spareRecordsGone) return nullptr;
    auto& spare = spareRecords();
    if (spare.empty()) return nullptr;
    std::unique_ptr<CPlayerState> r = std::move(spare.back());
    spare.pop_back();
    return r;
}

void keepSpareRecords(std::vector<std::unique_ptr<CPlayerState>>& records) noexcept {
    if (spareRecordsGone) {
        records.clear();
        return;
    }
    auto& spare = spareRecords();
    // Room made once, so that a state's destructor never allocates here.
    if (spare.capacity() < kSpareRecords) {
        try {
            spare.reserve(kSpareRecords);
        } catch (const std::bad_alloc&) {
        }
    }
    for (auto& r : records) {
        if (spare.size() == spare.capacity()) break;
        if (r) spare.push_back(std::move(r));
    }
    records.clear();
}

const CRatedPlayer& CPlayerState::battingLineAgainst(const CPlayerState& pitcher) const {
    return RatedPlayer(pitcher.getLong(psd_Throws) == records::handLeft ? kLineBatVsLeft : kLineBatVsRight);
}

const CRatedPlayer& CPlayerState::pitchingLineAgainst(const CPlayerState& batter) const {
    std::int32_t side = batter.getLong(psd_Bats);
    if (side == records::handBoth) {
        side = getLong(psd_Throws) == records::handLeft ? records::handRight : records::handLeft;
    }
    return RatedPlayer(side == records::handLeft ? kLinePitchVsLeft : kLinePitchVsRight);
}

}  // namespace corvane::sim
