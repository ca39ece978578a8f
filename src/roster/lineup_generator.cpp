/*
 * Builds a club's two batting lineups and its pitching staff from a scout's evaluations and stores
 * them in the association database. For a lineup, the batters are read once, scored for the lineup
 * type and placed slot by slot around the locked men, first under strict rules and then under
 * relaxed ones; a lineup is stored only when it is full. The staff is built in one transaction as
 * rotation, closer and bullpen, in that order, because each step passes over the men already
 * assigned. The club and scout set by init govern the reads, and the pitchers read along with the
 * batters are reused for the staff while their tables stay unwritten.
 */
#include "roster/lineup_generator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "roster/roster_internal.h"
#include "sim/model/injury.h"
#include "sim/teamstate/ai_hints.h"

namespace corvane::roster {

using namespace detail;
using corvane::Variant;

namespace {

// An upper bound; buildLineup gives up sooner, after one strict and one relaxed attempt.
constexpr std::int32_t kMaxLineupAttempts = 10;
// The first pass over the rotation is strict and the other five are relaxed.
constexpr std::int32_t kMaxRotationPasses = 6;

// Zero or less is a healthy man; above that he plays while the severity is below the limit.
bool canPlayInjured(std::int32_t severity) { return severity <= 0 || severity < corvane::sim::kPlayInjuredBelow; }

// Loads the player's hints at each call, so the early return spares one load per man in an
// association without hints.
bool hintSet(std::int32_t playerID, std::int32_t hint) {
    if (corvane::sim::associationHasNoHints()) return false;
    corvane::sim::CPlayerAIHints hints;
    hints.load(playerID);
    return hints.hintBool(hint);
}

// Holds a rating within 1 to 100: 0 becomes 1 and 130 becomes 100.
std::int32_t clamp100(std::int32_t v) { return std::clamp(v, 1, 100); }

// The slots in the order they are filled.
constexpr std::array<std::int32_t, 9> kSlotOrder{3, 1, 4, 2, 5, 6, 7, 8, 9};

// The team's healthy major leaguers whom the scout has evaluated.
const char* const kMajorLeaguers =
    " FROM (ScoutEvals INNER JOIN Player ON ScoutEvals.PlayerID = Player.PlayerID) INNER JOIN TeamPlayer ON "
    "TeamPlayer.PlayerID = Player.PlayerID WHERE ScoutEvals.ScoutID = ? AND TeamPlayer.TeamID = ? AND "
    "Player.Disabled = 0 AND Player.PlayLevel = 2";
// A batter's columns.
const char* const kBatterColumns =
    "Player.PlayerID, Player.PrimaryPos, Player.SecondaryPos, Player.Bats, Player.Throws, "
    "Player.InjurySeverity, Player.Pos2Reduction, Player.Pos3Reduction, Player.Pos4Reduction, "
    "Player.Pos5Reduction, Player.Pos6Reduction, Player.Pos7Reduction, Player.Pos8Reduction, "
    "Player.Pos9Reduction, ScoutEvals.Contact, ScoutEvals.Power, ScoutEvals.Eye, ScoutEvals.Speed, "
    "ScoutEvals.InSeasonContact, ScoutEvals.InSeasonPower, ScoutEvals.CurrentTradeValue";
// Must equal the number of columns in kBatterColumns, since the positions of the columns that
// follow are counted from it.
constexpr int kBatterColumnCount = 21;
// The batters' order: by this, descending, then by player.
const char* const kBatterKey = "(ScoutEvals.CurrentTradeValue + ScoutEvals.Contact + ScoutEvals.Power)";
// The pool's columns, then (from kPoolKeys on) what the passes order by.
const char* const kPitcherPoolColumns =
    "Player.PlayerID, Player.PitcherClass, Player.InjurySeverity, Player.EnduranceRating, "
    "(Player.PitcherClass <> 0 AND Player.PitcherClass <> 3), Player.PitcherClass, "
    "((ScoutEvals.Stuff * 5) + (ScoutEvals.Endurance * 4) + (ScoutEvals.Control * 2.5)) / 11.5, "
    "(ScoutEvals.Endurance * 5) + ScoutEvals.Stuff, "
    "((ScoutEvals.Stuff * 3) + ScoutEvals.Control + (ScoutEvals.Endurance * 3)) / 7.0, "
    "((150 - ScoutEvals.Endurance) + (ScoutEvals.Stuff * 4) + (ScoutEvals.Velocity * 2) + (ScoutEvals.Control * "
    "1.5)) / 8.5, "
    "Player.InjurySeverity, "
    "((ScoutEvals.Stuff * 3) + (ScoutEvals.Endurance * 1) + ScoutEvals.CurrentTradeValue) / 5.0, "
    "((ScoutEvals.InSeasonStuff * 3) + (ScoutEvals.Endurance * 1) + ScoutEvals.CurrentTradeValue) / 5.0";
// Columns 0 to 4 of the pool are the arm's own fields; the sort keys begin at column 5.
constexpr int kPoolKeys = 5;
// Each value is a key's offset from kPoolKeys, so the order here must match the columns of
// kPitcherPoolColumns: keyCloser is 4 and reads column 9. The last entry is the number of keys.
enum PoolKey : int {
    keyClass,
    keyStarter,
    keyLongRelief,
    keyLongReliefNext,
    keyCloser,
    keySeverity,
    keyBullpen,
    keyBullpenInSeason,
    kPoolKeyCount
};


}  // namespace

// Share of his ratings a batter keeps against the lineup's pitching side. Left against left keeps
// 0.85 and right against right 0.9, so a contact of 80 counts as 72 there. A switch hitter loses 5
// percent when the lineup type matches his throwing hand; the remaining cases keep the full
// rating.
double platoonFactor(std::int32_t bats, std::int32_t throws, std::int32_t lineupType) {
    using namespace corvane::records;
    if (bats == handLeft && lineupType == ltVsLeft) return 0.85;
    if (bats == handRight && lineupType == ltVsRight) return 0.9;
    if (bats == handBoth && throws == handLeft && lineupType == ltVsLeft) return 0.95;
    if (bats == handBoth && throws == handRight && lineupType == ltVsRight) return 0.95;
    return 1.0;
}

// Sets the club and scout that the later reads are bound to. The batters and locks are not reset
// here; the public lineup builders do that at the start of each call.
void CLineupGenerator::init(std::int32_t lTeamID, std::int32_t lScoutID, bool bInSeason, bool bReplace) {
    teamID_ = lTeamID;
    scoutID_ = lScoutID;
    // Table versions tell of writes but not of a change of club or scout, so the kept pool has to
    // be dropped by hand.
    poolKept_ = false;
    inSeason_ = bInSeason;
    replace_ = bReplace;
    useDH_ = records::teamUsesDH(lTeamID);
    clearFilledPositions();
}

void CLineupGenerator::clearFilledPositions() { filled_.fill(false); }

// Position 1 is never open, so no batter is placed as a pitcher, and 0 or an unknown position is
// refused before it can index the array. The designated hitter uses entry 10 and is open only when
// he is in use.
bool CLineupGenerator::positionOpen(std::int32_t pos, bool useDH) const {
    if (pos == corvane::records::posDH) return useDH && !filled_[10];
    return pos >= 2 && pos <= 9 && !filled_[static_cast<std::size_t>(pos)];
}

// Counts from 1, so that 0 can mean "not a candidate"; the caller subtracts 1 before indexing.
std::int32_t CLineupGenerator::candidateIndexOf(std::int32_t playerID) const {
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (candidates_[i].playerID == playerID) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

// A lock holds per lineup type: a man locked against left-handers is an ordinary candidate against
// right-handers. Locks are numbered from 1.
bool CLineupGenerator::isLockedBatter(std::int32_t playerID, std::int32_t lineupType) const {
    for (std::int32_t n = 1; n <= locks_.LockCount(); ++n) {
        const auto lock = locks_.lockAt(n);
        if (lock.PlayerID == playerID && lock.PlayLevel == 2 && !lock.IsPitcher &&
            lock.BattingPos[static_cast<std::size_t>(lineupType)] > 0) {
            return true;
        }
    }
    return false;
}

// Marks the fielding positions of locked men before any slot is filled. Otherwise slot 3, filled
// first, could take position 6 from a man locked there in slot 8.
void CLineupGenerator::reserveLockedPositions(std::int32_t lineupType) {
    for (std::int32_t n = 1; n <= locks_.LockCount(); ++n) {
        const auto lock = locks_.lockAt(n);
        const auto t = static_cast<std::size_t>(lineupType);
        if (lock.PlayLevel != 2 || lock.IsPitcher || lock.BattingPos[t] <= 0) continue;
        const std::int32_t pos = lock.FieldingPos[t];
        if (pos >= 0 && pos <= 10) filled_[static_cast<std::size_t>(pos)] = true;
    }
}

// Reads the batters and pitchers on the first call of a build and returns the same list until
// battersRead_ is reset, so both lineup types and both attempts share one query.
const std::vector<CLineupGenerator::BatterRow>& CLineupGenerator::batters() {
    if (battersRead_) return batters_;
    batters_.clear();
    // The pitchers come with the batters, as the staff's pool: the same rows
    // of the same join, read once for both.
    pool_.clear();
    // Column positions in the joined query: batter columns 0 to 20, the two flags at 21 and 22,
    // the pool's 13 columns from 23 to 35, and the sort key at 36. A column added to either list
    // moves the ones after it.
    constexpr int kIsBatter = kBatterColumnCount, kIsPitcher = kBatterColumnCount + 1,
                  kFirstArm = kBatterColumnCount + 2, kKey = kFirstArm + kPoolKeys + kPoolKeyCount;
    // A NULL position makes both comparisons NULL, and such a man is taken neither as batter nor
    // as pitcher.
    const auto isTrue = [](const Variant& v) { return !v.isNull() && v.toDouble() != 0; };
    // Taken before the query, so a write that comes during the read makes the pool look stale
    // instead of going unnoticed.
    poolVersions_ = readVersions();
    // Sorted here, not by the query: the sorter would carry every column of
    // every row. The key is the query's own sum, ordered as ORDER BY would.
    std::vector<Variant> keys;
    auto rs = db().OpenRecordset(std::string("SELECT ") + kBatterColumns +
                                     ", Player.PrimaryPos <> 1, Player.PrimaryPos = 1, " + kPitcherPoolColumns + ", " +
                                     kBatterKey + kMajorLeaguers,
                                 dao::dbOpenForwardOnly, dao::dbReadOnly, {scoutID_, teamID_});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (isTrue(rs->getValue(kIsPitcher))) addArm(*rs, kFirstArm);
        if (!isTrue(rs->getValue(kIsBatter))) continue;
        BatterRow r;
        r.c.playerID = rs->getValue(0).toLong();
        r.c.primaryPos = rs->getValue(1).toLong();
        r.c.secondaryPos = rs->getValue(2).toLong();
        r.bats = rs->getValue(3).toLong();
        r.throws = rs->getValue(4).toLong();
        r.severity = rs->getValue(5).toLong();
        // Positions 2 to 9 sit in columns 6 to 13, hence 4 + k.
        for (int k = 2; k <= 9; ++k) r.c.reduction[static_cast<std::size_t>(k)] = rs->getValue(4 + k).toLong();
        r.contact = rs->getValue(14).toLong();
        r.power = rs->getValue(15).toLong();
        r.eye = rs->getValue(16).toLong();
        r.speed = rs->getValue(17).toLong();
        // In season the rating is averaged with the in-season one, which is first held to 1 to
        // 100: a contact of 60 with an in-season 130 gives (60 + 100) / 2 = 80.
        if (inSeason_) {
            r.contact = whole(0.5 * (r.contact + clamp100(rs->getValue(18).toLong())));
            r.power = whole(0.5 * (r.power + clamp100(rs->getValue(19).toLong())));
        }
        r.tradeValue = rs->getValue(20).toLong();
        batters_.push_back(r);
        keys.push_back(rs->getValue(kKey));
    }
    rs->Close();
    // Indexes are sorted rather than rows, because keys and batters_ run in parallel and must stay
    // matched during the sort.
    std::vector<std::size_t> order(batters_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const int c = orderOf(keys[x], keys[y]);
        // Highest key first; equal keys fall back to the lower player id, which makes the order
        // repeatable.
        return c != 0 ? c > 0 : batters_[x].c.playerID < batters_[y].c.playerID;
    });
    std::vector<BatterRow> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) sorted.push_back(batters_[i]);
    batters_ = std::move(sorted);
    poolKept_ = true;
    // Must be set before the loop below, since hinted() relies on it.
    noHints_ = corvane::sim::associationHasNoHints();
    for (BatterRow& r : batters_) r.benched = hinted(r.c.playerID, corvane::sim::aiHint_KeeponTheBench);
    // Set last, so that a read that throws is started again by the next call.
    battersRead_ = true;
    return batters_;
}

// Rebuilds the candidates from the batters for one lineup type. The strict attempt marks a core of
// picked men, and pickBatterForSlot considers only core men; the relaxed one makes everybody core.
void CLineupGenerator::loadCandidates(std::int32_t lineupType, bool useDH, bool strict) {
    // The type indexes every lock's batting and fielding spots.
    CORVANE_ASSERT(lineupType == 1 || lineupType == 2, "lineup type " + std::to_string(lineupType));
    candidates_.clear();
    struct Row : BatterRow {
        double factor = 1;
    };
    std::vector<Row> rows;
    for (const BatterRow& b : batters()) {
        Row r{b};
        r.factor = platoonFactor(b.bats, b.throws, lineupType);
        rows.push_back(r);
    }

    // The core picks of the strict attempt: the best healthy man at each
    // position, then the designated hitter by trade value.
    if (strict) {
        // Player id by position, with 0 for a position still unfilled; entries 0 and 1 stay
        // unused.
        std::array<std::int32_t, 11> pick{};
        std::int32_t dhValue = 0;
        const std::int32_t last = useDH ? 10 : 9;
        const auto allPicked = [&] {
            for (std::int32_t p = 2; p <= last; ++p) {
                if (pick[static_cast<std::size_t>(p)] == 0) return false;
            }
            return true;
        };
        std::int32_t extras = 0;
        bool full = false;
        // The rows come best first, so the first man to claim a position is the best one for it.
        for (const Row& r : rows) {
            if (r.severity > 0) continue;
            const auto open = [&](std::int32_t p) {
                return p >= 2 && p <= last && pick[static_cast<std::size_t>(p)] == 0;
            };
            bool tookOwn = false;
            // Own position first, then the second one, then the bat. If 6 is taken, a man with
            // positions 6 and 4 gets 4; if both are taken, he becomes the designated hitter only
            // by beating the trade value noted so far.
            if (open(r.c.primaryPos)) {
                pick[static_cast<std::size_t>(r.c.primaryPos)] = r.c.playerID;
                if (r.c.primaryPos == 10) dhValue = r.tradeValue;
                tookOwn = true;
            } else if (r.c.secondaryPos != 0 && open(r.c.secondaryPos)) {
                pick[static_cast<std::size_t>(r.c.secondaryPos)] = r.c.playerID;
                tookOwn = true;
            } else if (useDH && r.tradeValue > dhValue) {
                pick[10] = r.c.playerID;
                dhValue = r.tradeValue;
            }
            // Once all positions are filled, three more healthy men are looked at, which still
            // lets a better trade value take the designated hitter's place, and then the search
            // ends.
            if (full && !tookOwn && ++extras == 3) break;
            if (!full && allPicked()) full = true;
        }
        for (Row& r : rows) {
            for (std::int32_t p = 2; p <= 10; ++p) {
                if (pick[static_cast<std::size_t>(p)] == r.c.playerID) r.c.core = true;
            }
        }
    }

    for (Row& r : rows) {
        LineupCandidate& c = r.c;
        if (!strict) c.core = true;
        const double f = r.factor;
        c.contactValue = whole(r.contact * f);
        c.powerValue = whole(r.power * f);
        // The weights 6, 5 and 2 add up to the divisor 13, so the score stays on the ratings'
        // scale: contact 50, speed 80 and eye 40 give (300 + 400 + 80) / 13 = 60 at factor 1.
        c.leadoffScore = whole(f * (6.0 * r.contact + 5.0 * r.speed + 2.0 * r.eye) / 13.0);
        c.overallValue = whole(f * (3.0 * r.tradeValue + 3.0 * r.contact + 2.0 * r.power) / 8.0);
        // Raises the overall value against the raw power and contact that slotScore adds to it: 40
        // becomes 100.
        if (c.core) c.overallValue = whole(c.overallValue * 2.5);
        // Only the strict attempt holds back a man too badly hurt to play; the relaxed one lets
        // him in.
        c.unavailable = strict && r.severity > 0 && !canPlayInjured(r.severity);
        // A benched man stays out of both attempts, but a lock still places him, because the lock
        // path does not look at this flag.
        if (r.benched) {
            c.unavailable = true;
            c.overallValue = 0;
        }
        candidates_.push_back(c);
    }
}

// Scores are compared within one slot, so their scales may differ. With overall 100, power 60 and
// contact 70, slot 3 gives 130, slot 4 gives 110, slot 2 gives 170 and slot 5 gives 220. Slots 6
// to 9 use the overall value alone.
std::int32_t CLineupGenerator::slotScore(std::int32_t slot, const LineupCandidate& c) const {
    switch (slot) {
        case 3:
            return whole(c.overallValue + c.powerValue * 0.5);
        case 1:
            return c.leadoffScore;
        case 4:
            return whole(c.powerValue + c.overallValue * 0.5);
        case 2:
            return c.overallValue + c.contactValue;
        case 5:
            return c.overallValue + 2 * c.powerValue;
        default:
            return c.overallValue;
    }
}

// Fills one slot: a man locked to it comes first, otherwise the best free candidate who has
// somewhere to play. On success he is made unavailable and his position is marked, so neither can
// be used again in this attempt.
bool CLineupGenerator::pickBatterForSlot(std::int32_t slot, std::int32_t lineupType, bool useDH, Placement& placed) {
    CORVANE_ASSERT(slot >= 1 && slot <= 9, "batting slot " + std::to_string(slot));
    const auto t = static_cast<std::size_t>(lineupType);
    for (std::int32_t n = 1; n <= locks_.LockCount(); ++n) {
        const auto lock = locks_.lockAt(n);
        if (lock.PlayLevel != 2 || lock.IsPitcher || lock.BattingPos[t] != slot) continue;
        const std::int32_t index = candidateIndexOf(lock.PlayerID);
        // The locked man is hurt, away or not evaluated, so he was not read. Both attempts read
        // the same batters, so no lineup of this type is stored.
        if (index == 0) return false;
        candidates_[static_cast<std::size_t>(index - 1)].unavailable = true;
        placed = {lock.PlayerID, lock.FieldingPos[t]};
        // A position outside 0 to 10 has no entry in filled_; the man is still placed with it.
        if (placed.fieldingPos >= 0 && placed.fieldingPos <= 10) {
            filled_[static_cast<std::size_t>(placed.fieldingPos)] = true;
        }
        return true;
    }
    // The first pass puts men at their primary position, as designated hitter or at their
    // secondary position. The second runs only when nobody fitted that way, and it accepts men out
    // of position.
    for (int pass = 1; pass <= 2; ++pass) {
        std::int32_t best = 0;
        std::int32_t bestIndex = -1;
        std::int32_t bestPos = 0;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            const LineupCandidate& c = candidates_[i];
            // A man locked to another slot is left for it, since that slot may be filled later.
            if (c.unavailable || !c.core || isLockedBatter(c.playerID, lineupType)) continue;
            const std::int32_t score = slotScore(slot, c);
            // The best score starts at 0, so a candidate who scores 0 is never chosen, and of two
            // equal ones the earlier in the batters' order stays.
            if (score <= best) continue;
            std::int32_t pos = 0;
            std::int32_t kept = score;
            if (positionOpen(c.primaryPos, useDH)) {
                pos = c.primaryPos;
            } else if (positionOpen(corvane::records::posDH, useDH)) {
                pos = corvane::records::posDH;
            } else if (pass == 1) {
                if (c.secondaryPos != 0 && positionOpen(c.secondaryPos, useDH)) pos = c.secondaryPos;
            } else {
                // Takes the lowest-numbered open position and cuts the score by his reduction
                // there: 120 with a reduction of 25 counts as 90.
                for (std::int32_t k = 2; k <= 9 && pos == 0; ++k) {
                    if (positionOpen(k, useDH)) {
                        pos = k;
                        kept = whole(score * (100.0 - c.reduction[static_cast<std::size_t>(k)]) / 100.0);
                    }
                }
            }
            if (pos == 0) continue;
            best = kept;
            bestIndex = static_cast<std::int32_t>(i);
            bestPos = pos;
        }
        if (bestIndex >= 0) {
            LineupCandidate& c = candidates_[static_cast<std::size_t>(bestIndex)];
            c.unavailable = true;
            placed = {c.playerID, bestPos};
            filled_[static_cast<std::size_t>(bestPos)] = true;
            return true;
        }
    }
    return false;
}

// Tries to fill a whole lineup and reports false at the first slot that cannot be filled. The
// marks of the former attempt are cleared before the locked positions are reserved; the other way
// round the reservations would be lost.
bool CLineupGenerator::attempt(std::int32_t lineupType, bool useDH, bool strict, std::vector<Placement>& slots) {
    loadCandidates(lineupType, useDH, strict);
    if (candidates_.empty()) return false;
    clearFilledPositions();
    if (!locksRead_) locks_.load(teamID_);
    locksRead_ = true;
    reserveLockedPositions(lineupType);
    // Without a designated hitter there are eight batters and slot 9 is passed over. The list has
    // one entry more, so that it can be indexed by slot number.
    const std::int32_t count = useDH ? 9 : 8;
    slots.assign(static_cast<std::size_t>(count + 1), Placement{});
    for (const std::int32_t slot : kSlotOrder) {
        if (slot > count) continue;
        if (!pickBatterForSlot(slot, lineupType, useDH, slots[static_cast<std::size_t>(slot)])) return false;
    }
    return true;
}

// Replaces the stored lineup of this type in one transaction. The players are deleted before the
// lineup, because their delete finds the lineup's id through the row that goes next.
void CLineupGenerator::storeLineup(std::int32_t lineupType, const std::vector<Placement>& slots) {
    // Slot 0 unused, then eight batters, or nine with the designated hitter,
    // every one placed.
    CORVANE_ASSERT(slots.size() == 9 || slots.size() == 10, "a lineup of " + std::to_string(slots.size()) + " slots");
    for (std::size_t slot = 1; slot < slots.size(); ++slot)
        CORVANE_ASSERT(slots[slot].playerID != 0, "batting slot " + std::to_string(slot) + " empty");
    dao::Transaction tx(db());
    // The players of the type's first lineup, found by the statement itself.
    exec("DELETE FROM LineupPlayer WHERE LineupID = (SELECT LineUpID FROM LineUp WHERE TeamID = ? AND Type = ? AND "
         "PlayLevel = 2)",
         {teamID_, lineupType});
    exec("DELETE FROM LineUp WHERE TeamID = ? AND Type = ? AND PlayLevel = 2", {teamID_, lineupType});
    // The lineup's id is its row's, the only one of the type left; its
    // players go in one statement, in slot order.
    static const std::vector<std::string> kLineUpColumns{"TeamID", "LineUpName", "Type", "PlayLevel"};
    static const std::vector<std::string> kPlayerColumns{"LineupID", "PlayerID", "BattingPos", "FieldingPos"};
    const Variant lineupID = static_cast<std::int64_t>(
        db().insertRows("LineUp", kLineUpColumns, {teamID_, lineupType == 1 ? "VsL" : "VsR", lineupType, 2}));
    std::vector<Variant> rows;
    rows.reserve(4 * slots.size());
    for (std::size_t slot = 1; slot < slots.size(); ++slot) {
        // Four values per man, in the order of kPlayerColumns: man 1201 in slot 3 at position 6
        // becomes {lineup id, 1201, 3, 6}.
        rows.insert(rows.end(),
                    {lineupID, slots[slot].playerID, static_cast<std::int32_t>(slot), slots[slot].fieldingPos});
    }
    if (!rows.empty()) db().insertRows("LineupPlayer", kPlayerColumns, rows);
    tx.commit();
}

// Forgets the batters and locks of an earlier call, so that changes made since then are read.
bool CLineupGenerator::buildBattingLineup(std::int32_t lLineupType, bool bUseDH) {
    battersRead_ = locksRead_ = false;
    return buildLineup(lLineupType, bUseDH);
}

// Both types share one read of batters and locks. A type that cannot be filled is passed over and
// keeps its stored lineup, and the other is still built.
void CLineupGenerator::buildBattingLineups(bool bUseDH) {
    battersRead_ = locksRead_ = false;
    for (const std::int32_t type : {1, 2}) {
        buildLineup(type, bUseDH);
        clearFilledPositions();
    }
}

bool CLineupGenerator::buildLineup(std::int32_t lineupType, bool useDH) {
    std::vector<Placement> slots;
    bool strict = true;
    for (std::int32_t n = 0; n < kMaxLineupAttempts; ++n) {
        if (attempt(lineupType, useDH, strict, slots)) {
            storeLineup(lineupType, slots);
            return true;
        }
        // With no batters at all, a relaxed attempt would read the same empty list.
        if (candidates_.empty()) return false;
        // A relaxed attempt sees what the next would: one is enough.
        if (!strict) return false;
        strict = false;
    }
    return false;
}

// ---------------------------------------------------------------- staff --

bool CLineupGenerator::isPitcherAssigned(std::int32_t lPlayerID) const {
    return std::find(assigned_.begin(), assigned_.end(), lPlayerID) != assigned_.end();
}

// Finds the pool's men who hold a staff row that is not this club's; IS NOT 1 also takes a row
// whose TeamID is NULL. The list is sorted because hasStaffRow searches it by halves.
void CLineupGenerator::readOtherStaff() {
    otherStaff_.clear();
    std::vector<std::int64_t> ids;
    for (const PoolArm& a : pool_) ids.push_back(a.id);
    if (ids.empty()) return;
    auto rs = query(
        "SELECT PlayerID FROM PitchingStaffRoles WHERE PlayerID IN (SELECT value FROM json_each(?)) AND "
        "(TeamID = ?) IS NOT 1",
        {corvane::jsonNumberList(ids), teamID_});
    for (; !rs->IsEOF(); rs->MoveNext()) otherStaff_.push_back(rs->getValue(0).toLong());
    std::sort(otherStaff_.begin(), otherStaff_.end());
}

bool CLineupGenerator::hinted(std::int32_t playerID, std::int32_t hint) const {
    return !noHints_ && hintSet(playerID, hint);
}

// This club's own rows need no lookup: fillRotation deletes the unlocked ones and puts the locked
// men in assigned_.
bool CLineupGenerator::hasStaffRow(std::int32_t playerID) const {
    return std::binary_search(otherStaff_.begin(), otherStaff_.end(), playerID) || isPitcherAssigned(playerID);
}

// Queues the five values of one row, in the order of kColumns in flushStaffRows; nothing reaches
// the table until that is called.
void CLineupGenerator::addStaffRow(std::int32_t playerID, std::int32_t role, std::int32_t depth) {
    pendingRows_.insert(pendingRows_.end(), {teamID_, playerID, 2, role, depth});
}

// Has to run before the table is read again, as by the next rotation pass or the bullpen's
// renumbering. The closer's row waits in the queue until fillBullpen flushes it.
void CLineupGenerator::flushStaffRows() {
    static const std::vector<std::string> kColumns{"TeamID", "PlayerID", "PlayLevel", "Role", "Depth"};
    if (!pendingRows_.empty()) db().insertRows("PitchingStaffRoles", kColumns, pendingRows_);
    pendingRows_.clear();
}

// The three tables that kMajorLeaguers joins; a write to any of them makes the kept pool stale.
std::array<std::uint64_t, 3> CLineupGenerator::readVersions() {
    return {db().tableVersion("Player"), db().tableVersion("ScoutEvals"), db().tableVersion("TeamPlayer")};
}

// `first` is where the pool's columns begin: 23 in the joint query with the batters, 0 in the
// pool's own query.
void CLineupGenerator::addArm(const dao::Recordset& rs, int first) {
    PoolArm a;
    a.id = rs.getValue(first).toLong();
    a.pitcherClass = rs.getValue(first + 1);
    a.severity = rs.getValue(first + 2);
    a.endurance = rs.getValue(first + 3);
    const Variant starter = rs.getValue(first + 4);
    a.starterClass = !starter.isNull() && starter.toDouble() != 0;
    for (int k = 0; k < kPoolKeyCount; ++k) a.keys.push_back(rs.getValue(first + kPoolKeys + k));
    pool_.push_back(std::move(a));
}

void CLineupGenerator::readPitcherPool() {
    // The pool read with the batters holds while no write touched its tables.
    if (poolKept_ && poolVersions_ == readVersions()) return;
    // A pool read here is not marked as kept, since no versions are noted for it; the next staff
    // build reads it again.
    poolKept_ = false;
    pool_.clear();
    auto rs = db().OpenRecordset(
        std::string("SELECT ") + kPitcherPoolColumns + kMajorLeaguers + " AND Player.PrimaryPos = 1",
        dao::dbOpenForwardOnly, dao::dbReadOnly, {scoutID_, teamID_});
    for (; !rs->IsEOF(); rs->MoveNext()) addArm(*rs, 0);
}

// Sorts by the given keys in turn, each paired with true for descending, and settles ties by
// player id. The result points into pool_, so it is good only until the pool is read again.
std::vector<const CLineupGenerator::PoolArm*> CLineupGenerator::poolOrder(
    std::initializer_list<std::pair<int, bool>> keys, bool starterClassOnly) const {
    std::vector<const PoolArm*> arms;
    for (const PoolArm& a : pool_) {
        if (!starterClassOnly || a.starterClass) arms.push_back(&a);
    }
    std::sort(arms.begin(), arms.end(), [&](const PoolArm* x, const PoolArm* y) {
        for (const auto& [key, descending] : keys) {
            const int c = orderOf(x->keys[static_cast<std::size_t>(key)], y->keys[static_cast<std::size_t>(key)]);
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return x->id < y->id;
    });
    return arms;
}

// Fills the rotation up to the given size, counting locked starters. Each pass starts over: rows
// written by a pass that fell short carry no lock, so the next pass deletes them and picks again
// under the relaxed rules.
bool CLineupGenerator::fillRotation(std::int32_t rotationSize) {
    for (std::int32_t pass = 1; pass <= kMaxRotationPasses; ++pass) {
        const bool strict = pass == 1;
        struct Arm {
            std::int32_t id, pitcherClass, severity, endurance;
        };
        std::vector<Arm> arms;
        // The strict pass takes starter classes by class and then by starter score; the later ones
        // take the whole pool by long-relief scores.
        for (const PoolArm* a : strict ? poolOrder({{keyClass, false}, {keyStarter, true}}, true)
                                       : poolOrder({{keyLongRelief, true}, {keyLongReliefNext, true}}, false)) {
            arms.push_back({a->id, a->pitcherClass.toLong(), a->severity.toLong(), a->endurance.toLong()});
        }
        if (arms.empty()) return false;

        // Start over from the locked rows.
        assigned_.clear();
        rotationSlots_.fill(false);
        bullpenDepths_.fill(false);
        lockedCloser_ = false;
        starters_ = 0;
        {
            struct StaffRow {
                std::int32_t player, role, depth;
            };
            std::vector<StaffRow> rows;
            // Every row names its player by a whole number, as the list of
            // the unlocked ones gives him back.
            bool wholeIDs = true;
            auto rs = query("SELECT PlayerID, Role, Depth FROM PitchingStaffRoles WHERE TeamID = ?", {teamID_});
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const Variant player = rs->getValue(0);
                const std::int64_t* id = player.longPtr();
                wholeIDs = wholeIDs && id && *id >= std::numeric_limits<std::int32_t>::min() &&
                           *id <= std::numeric_limits<std::int32_t>::max();
                rows.push_back({player.toLong(), rs->getValue(1).toLong(), rs->getValue(2).toLong()});
            }
            rs->Close();
            // The unlocked rows go in one statement: the hints are all the
            // loop reads.
            std::vector<std::int64_t> unlocked;
            for (const StaffRow& r : rows) {
                // Only men with the rotation-lock hint keep their rows, whatever the role; the
                // rest are collected for deletion.
                if (!hinted(r.player, corvane::sim::aiHint_LockRotationSlot)) {
                    unlocked.push_back(r.player);
                    continue;
                }
                assigned_.push_back(r.player);
                if (r.role == 1) {
                    // A locked starter whose depth is outside the slots marks none of them, yet he
                    // still counts towards the size.
                    if (r.depth >= 1 && r.depth < static_cast<std::int32_t>(rotationSlots_.size())) {
                        rotationSlots_[static_cast<std::size_t>(r.depth)] = true;
                    }
                    ++starters_;
                } else if (r.role == 2) {
                    if (r.depth >= 1 && r.depth <= kMaxBullpenDepth)
                        bullpenDepths_[static_cast<std::size_t>(r.depth)] = true;
                } else if (r.role == 3) {
                    lockedCloser_ = true;
                }
            }
            if (wholeIDs && unlocked.size() == rows.size()) {
                // No lock: the same rows, without the list.
                if (!rows.empty()) exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ?", {teamID_});
            } else if (!unlocked.empty()) {
                exec("DELETE FROM PitchingStaffRoles WHERE TeamID = ? AND PlayerID IN (SELECT value FROM json_each(?))",
                     {teamID_, corvane::jsonNumberList(unlocked)});
            }
        }

        for (const Arm& a : arms) {
            // Locked starters count too: with a size of 5 and two locked, three more are added. A
            // size of 0 ends here at once.
            if (starters_ >= rotationSize) break;
            if (strict && (a.pitcherClass == corvane::records::pitReliever ||
                           hinted(a.id, corvane::sim::aiHint_AvoidSpotStarts))) {
                continue;
            }
            if (strict && !canPlayInjured(a.severity)) continue;
            if (hasStaffRow(a.id)) continue;
            if (hinted(a.id, corvane::sim::aiHint_LockRotationSlot)) continue;
            // The lowest slot not held by a lock; 0 means none is left. With slot 1 locked, the
            // first man chosen gets slot 2.
            const std::int32_t slot = firstFreeSlot(rotationSlots_, rotationSize);
            if (slot == 0) break;
            // Low endurance rules a man out in the strict pass alone.
            if (strict && a.endurance < 40) continue;
            assigned_.push_back(a.id);
            addStaffRow(a.id, corvane::records::pitRoleStarter, slot);
            rotationSlots_[static_cast<std::size_t>(slot)] = true;
            ++starters_;
        }
        // Written even when the pass fell short, so that the queue is empty for the next one.
        flushStaffRows();
        if (starters_ >= rotationSize) return true;
    }
    return false;
}

// Picks the unassigned arm with the best weighted closer score, when the world's closer setting is
// on.
void CLineupGenerator::chooseCloser() {
    if (!worldBool(corvane::core::winCloser)) return;
    double best = 0;
    std::int32_t choice = 0;
    for (const PoolArm* a : poolOrder({{keyClass, true}, {keyCloser, true}}, false)) {
        if (isPitcherAssigned(a->id)) continue;
        const std::int32_t cls = a->pitcherClass.toLong();
        // The class outweighs moderate differences: a reliever scoring 70 counts as 140, while an
        // arm of the lightest class scoring 110 counts as 55.
        const double weight = cls == corvane::records::pitReliever      ? 2.0
                              : cls == corvane::records::pitSpotStarter ? 1.2
                                                                        : 0.5;
        const double weighted = a->keys[keyCloser].toDouble() * weight;
        if (weighted > best) {
            choice = a->id;
            best = whole(weighted);
        }
    }
    // A locked closer keeps the job, and the man chosen here stays free for the bullpen.
    if (!lockedCloser_ && choice != 0) {
        assigned_.push_back(choice);
        addStaffRow(choice, corvane::records::pitRoleCloser, 1);
    }
}

// Gives the arms still without a staff row a relief role, then closes the gaps in the depths.
void CLineupGenerator::fillBullpen() {
    const PoolKey stuff = inSeason_ && !core::session().rosterFixPending ? keyBullpenInSeason : keyBullpen;
    std::vector<std::int32_t> arms;
    // The least injured come first, and among equals the better bullpen score.
    for (const PoolArm* a : poolOrder({{keySeverity, false}, {stuff, true}}, false)) arms.push_back(a->id);
    std::int32_t cursor = 0;
    for (const std::int32_t id : arms) {
        if (isPitcherAssigned(id) || hasStaffRow(id)) continue;
        // Steps over depths held by locked relievers: with depth 2 locked, the first two arms get
        // 1 and 3. Past kMaxBullpenDepth nothing is marked, so the numbers simply run on.
        std::int32_t depth = cursor + 1;
        while (depth <= kMaxBullpenDepth && bullpenDepths_[static_cast<std::size_t>(depth)]) ++depth;
        addStaffRow(id, corvane::records::pitRoleMiddleReleif, depth);
        cursor = depth;
    }
    flushStaffRows();
    // Depths 1, 2, 3 ... in order, locked relievers keeping their place.
    std::vector<std::pair<std::int64_t, std::int32_t>> relievers;
    {
        auto rs =
            query("SELECT rowid, Depth FROM PitchingStaffRoles WHERE TeamID = ? AND Role = 2 ORDER BY Depth, rowid",
                  {teamID_});
        for (; !rs->IsEOF(); rs->MoveNext())
            relievers.emplace_back(rs->getValue(0).toInt64(), rs->getValue(1).toLong());
    }
    std::int32_t n = 0;
    for (const auto& [rowid, depth] : relievers) {
        // Writes only the rows that move: depths 1, 3, 4 become 1, 2, 3 with two updates.
        if (depth != ++n) exec("UPDATE PitchingStaffRoles SET Depth = ? WHERE rowid = ?", {n, rowid});
    }
}

// Rebuilds the staff in one transaction. A call for another club switches the generator to it,
// keeping the scout and the season flags.
bool CLineupGenerator::buildPitchingStaff(std::int32_t lTeamID) {
    if (lTeamID != teamID_) init(lTeamID, scoutID_, inSeason_, replace_);
    const std::int32_t rotationSize = std::clamp(teamLong(teamID_, "RotationType"), 0, 5);
    dao::Transaction tx(db());
    // Read again here, because a staff may be built without the batters having been read.
    noHints_ = corvane::sim::associationHasNoHints();
    readPitcherPool();
    // Needs the pool, whose ids it looks up.
    readOtherStaff();
    // Leaves before the commit, so the rows deleted and written by the failed passes do not last
    // and the former staff stays.
    if (!fillRotation(rotationSize)) return false;
    chooseCloser();
    fillBullpen();
    tx.commit();
    return true;
}

}  // namespace corvane::roster
