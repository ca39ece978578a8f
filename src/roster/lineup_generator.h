// The automatic batting lineups and pitching staff of one team, judged
// through one scout's evaluations. A lineup build writes nothing unless it
// fills every slot; a staff build keeps the old staff unless it fills the
// rotation.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "sim/teamstate/locked_roles.h"

namespace dao {
class Recordset;
}

namespace corvane::roster {

// One position player considered for a lineup.
struct LineupCandidate {
    std::int32_t playerID = 0;
    bool core = false;
    std::int32_t primaryPos = 0;
    std::int32_t secondaryPos = 0;
    std::int32_t contactValue = 0;
    std::int32_t powerValue = 0;
    std::int32_t leadoffScore = 0;
    std::int32_t overallValue = 0;
    bool unavailable = false;
    std::array<std::int32_t, 10> reduction{};  // Pos<k>Reduction, k 2..9
};

// The platoon factor of a batter (Bats, Throws) in a lineup type.
double platoonFactor(std::int32_t bats, std::int32_t throws, std::int32_t lineupType);

class CLineupGenerator {
public:
    static constexpr std::int32_t kMaxBullpenDepth = 20;

    // Every caller replaces (bReplace True); the in-season flag blends the
    // scout's in-season form into the ratings.
    void init(std::int32_t lTeamID, std::int32_t lScoutID, bool bInSeason, bool bReplace);
    // Builds and stores the lineup of the type (1 against left-handers, 2
    // against right-handers), 9 slots with the designated hitter, else 8;
    // false (nothing written) when a slot stays empty.
    bool buildBattingLineup(std::int32_t lLineupType, bool bUseDH);
    // Both lineups, as buildBattingLineup of each type followed by
    // clearFilledPositions, from one read of the batters and the locks:
    // storing a lineup changes neither (nor a lock's spot in the other type).
    void buildBattingLineups(bool bUseDH);
    void clearFilledPositions();
    // Rewrites the team's staff; false (the old staff kept) when the
    // rotation cannot be filled.
    bool buildPitchingStaff(std::int32_t lTeamID);

    bool isPitcherAssigned(std::int32_t lPlayerID) const;
    // The first index 1..n whose flag is not set; 0 when none.
    template <std::size_t N>
    static std::int32_t firstFreeSlot(const std::array<bool, N>& flags, std::int32_t n) {
        for (std::int32_t i = 1; i <= n && i < static_cast<std::int32_t>(N); ++i) {
            if (!flags[static_cast<std::size_t>(i)]) return i;
        }
        return 0;
    }

    bool usesDH() const { return useDH_; }
    // The candidates of the last lineup attempt, in query order.
    const std::vector<LineupCandidate>& candidates() const { return candidates_; }

private:
    struct Placement {
        std::int32_t playerID = 0;
        std::int32_t fieldingPos = 0;
    };
    // A batter as read, before the lineup type's platoon factor.
    struct BatterRow {
        LineupCandidate c;
        std::int32_t bats = 0, throws = 0, severity = 0, tradeValue = 0, contact = 0, power = 0, eye = 0, speed = 0;
        bool benched = false;
    };
    bool buildLineup(std::int32_t lineupType, bool useDH);
    bool attempt(std::int32_t lineupType, bool useDH, bool strict, std::vector<Placement>& slots);
    // The batters, read once for each build call, as are the locks.
    const std::vector<BatterRow>& batters();
    void loadCandidates(std::int32_t lineupType, bool useDH, bool strict);
    bool pickBatterForSlot(std::int32_t slot, std::int32_t lineupType, bool useDH, Placement& placed);
    void reserveLockedPositions(std::int32_t lineupType);
    bool isLockedBatter(std::int32_t playerID, std::int32_t lineupType) const;
    // 1-based index in the candidate list; 0 when absent.
    std::int32_t candidateIndexOf(std::int32_t playerID) const;
    std::int32_t slotScore(std::int32_t slot, const LineupCandidate& c) const;
    bool positionOpen(std::int32_t pos, bool useDH) const;
    void storeLineup(std::int32_t lineupType, const std::vector<Placement>& slots);
    // A pitcher of the staff pool as read, with the values the passes order
    // by as the database computes them; each pass converts what it uses.
    struct PoolArm {
        std::int32_t id = 0;
        corvane::Variant pitcherClass, severity, endurance;
        bool starterClass = false;
        std::vector<corvane::Variant> keys;
    };
    // The pool, read once for the staff build: only the staff table is
    // written while it is built. The read of the batters reads it too.
    void readPitcherPool();
    void addArm(const dao::Recordset& rs, int first);
    // The versions of the tables the batters and the pool are read from.
    static std::array<std::uint64_t, 3> readVersions();
    // The pool's arms (of a starter's class only if asked) in the order of
    // the keys (by number, true: descending), then by player.
    std::vector<const PoolArm*> poolOrder(std::initializer_list<std::pair<int, bool>> keys,
                                          bool starterClassOnly) const;
    // The pool's men with a staff row of another team: the build writes
    // only its own team's rows, all of whose men it holds as assigned.
    void readOtherStaff();
    bool hasStaffRow(std::int32_t playerID) const;
    // A player's hint; whether the association has none is asked once for
    // each read of the batters and each staff build, which write no hint.
    bool hinted(std::int32_t playerID, std::int32_t hint) const;
    // The new staff rows go in at once, before the next read of the table.
    void addStaffRow(std::int32_t playerID, std::int32_t role, std::int32_t depth);
    void flushStaffRows();
    bool fillRotation(std::int32_t rotationSize);
    void chooseCloser();
    void fillBullpen();

    std::int32_t teamID_ = 0;
    std::int32_t scoutID_ = 0;
    bool inSeason_ = false;
    bool replace_ = false;
    bool useDH_ = false;
    std::array<bool, 11> filled_{};
    std::vector<LineupCandidate> candidates_;
    std::vector<BatterRow> batters_;
    bool battersRead_ = false;
    bool locksRead_ = false;
    corvane::sim::CLockedRoleManager locks_;

    std::vector<PoolArm> pool_;
    bool poolKept_ = false;
    std::array<std::uint64_t, 3> poolVersions_{};
    std::vector<std::int32_t> assigned_;
    std::vector<std::int32_t> otherStaff_;
    bool noHints_ = false;
    std::vector<corvane::Variant> pendingRows_;
    std::array<bool, 6> rotationSlots_{};
    std::array<bool, kMaxBullpenDepth + 1> bullpenDepths_{};
    bool lockedCloser_ = false;
    std::int32_t starters_ = 0;
};

}  // namespace corvane::roster
