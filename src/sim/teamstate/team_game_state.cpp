#include "sim/teamstate/team_game_state.h"

#include "core/app_context.h"
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

constexpr std::int32_t kPitcherPosition = records::posP;
// A roster or lineup repair may leave the team still invalid; give up after
// this many rounds with the slots as they are.
constexpr int kMaxLineupRepairs = 3;

constexpr const char* kReliefQueryPrefix = "GetNewPitcher() -";
constexpr const char* kLineupsKey = "CTeamGameState::keptLineups";

// A club's stored lineup of one type as the lineup queries read it: the
// PlayerID and FieldingPos of its rows in batting order; none when the
// club has no lineup of the type.
using StoredLineup = std::optional<std::vector<std::pair<corvane::Variant, corvane::Variant>>>;

// The lineups read, by club, type and whether the designated hitter's row
// is read, with the LineUp row each came from and the rowids of all that
// row's players: kept while no write touches them (the clubs' lineups change
// with their rosters, not with their games), so that one club's rebuild
// leaves the others' kept.
struct KeptLineup {
    std::optional<std::int64_t> lineupID;  // none: the club has no lineup of the type
    std::vector<std::int64_t> rows;
    StoredLineup lineup;
};
struct KeptLineups : corvane::Object {
    loadsupport::TableWatches watches;
    std::map<std::tuple<std::int32_t, std::int32_t, bool>, KeptLineup> clubs;
};

// The kept lineups less those a write since the last look may have changed:
// a LineUp row's club as it was (the lineup it gave) and as it is, and a
// player row's lineup as it was (a row the lineup held) and as it is.
KeptLineups& keptLineups(dao::Database& db) {
    auto kept = corvane::core::cachedObject<KeptLineups>(core::assocCache(), kLineupsKey);
    static const std::vector<loadsupport::TableWatches::Watched> kWatched = {
        {"LineUp", {"TeamID", "Type", "PlayLevel"}},
        {"LineupPlayer", {"LineupID", "PlayerID", "BattingPos", "FieldingPos"}}};
    const auto changes = kept->watches.take(db, kWatched);
    if (!changes) {
        kept->clubs.clear();
        return *kept;
    }
    const dao::RowWatch::Changes& lineups = (*changes)[0];
    const dao::RowWatch::Changes& players = (*changes)[1];
    if (kept->clubs.empty() || (lineups.rows.empty() && players.rows.empty())) return *kept;
    const auto sorted = [](std::vector<std::int64_t> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    // The column's values in the rows as they are now.
    const auto now = [&sorted](const char* sql, const std::vector<std::int64_t>& rows) {
        std::vector<std::int64_t> values;
        for (const corvane::Variant& v : loadsupport::valuesOfRows(sql, rows))
            if (!v.isNull() && !v.isEmpty()) values.push_back(v.toInt64());
        return sorted(std::move(values));
    };
    const std::vector<std::int64_t> lineupRows = sorted(lineups.rows), playerRows = sorted(players.rows);
    const std::vector<std::int64_t> clubsNow =
        now("SELECT LineUp.TeamID FROM json_each(?) AS j CROSS JOIN LineUp ON LineUp.rowid = j.value", lineupRows);
    const std::vector<std::int64_t> lineupsNow =
        now("SELECT LineupPlayer.LineupID FROM json_each(?) AS j CROSS JOIN LineupPlayer ON LineupPlayer.rowid = "
            "j.value",
            playerRows);
    const auto in = [](const std::vector<std::int64_t>& v, std::int64_t x) {
        return std::binary_search(v.begin(), v.end(), x);
    };
    std::erase_if(kept->clubs, [&](const auto& entry) {
        const KeptLineup& k = entry.second;
        if (in(clubsNow, std::get<0>(entry.first))) return true;
        if (k.lineupID && (in(lineupRows, *k.lineupID) || in(lineupsNow, *k.lineupID))) return true;
        return std::any_of(k.rows.begin(), k.rows.end(), [&](std::int64_t row) { return in(playerRows, row); });
    });
    return *kept;
}

const StoredLineup& storedLineup(std::int32_t teamID, std::int32_t type, bool useDH) {
    auto& db = *core::session().assocDb;
    auto& kept = keptLineups(db).clubs;
    const auto key = std::make_tuple(teamID, type, useDH);
    if (auto it = kept.find(key); it != kept.end()) return it->second.lineup;

    KeptLineup read;
    auto lineups = db.OpenRecordset("SELECT LineUpID FROM LineUp WHERE Type = ? AND TeamID = ? AND PlayLevel = 2",
                                    dao::dbOpenSnapshot, dao::dbReadOnly, {type, teamID});
    if (!lineups->IsEOF()) {
        const corvane::Variant lineupID = lineups->get("LineUpID");
        lineups->Close();
        read.lineupID = lineupID.toInt64();
        // With the designated hitter's row the lineup's rows are all the
        // lineup's player rows: their rowids come with them.
        std::string sql = "SELECT PlayerID, FieldingPos, rowid FROM LineUpPlayer WHERE LineUpID = ?";
        std::vector<corvane::Variant> params{lineupID};
        if (!useDH) {
            sql += " AND (FieldingPos <> ?)";
            params.emplace_back(records::posDH);
        }
        sql += " ORDER BY BattingPos ASC";
        auto rows = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
        read.lineup.emplace();
        for (; !rows->IsEOF(); rows->MoveNext()) {
            read.lineup->emplace_back(rows->getValue(0), rows->getValue(1));
            if (useDH) read.rows.push_back(rows->getValue(2).toInt64());
        }
        rows->Close();
        if (!useDH) {
            auto held = db.OpenRecordset("SELECT rowid FROM LineupPlayer WHERE LineupID = ?", dao::dbOpenSnapshot,
                                         dao::dbReadOnly, {lineupID});
            for (; !held->IsEOF(); held->MoveNext()) read.rows.push_back(held->getValue(0).toInt64());
        }
    }
    return kept.emplace(key, std::move(read)).first->second.lineup;
}


// Back on the bench, as before the lineup was loaded.
void sendToBench(CPlayerState& r) {
    r.setValue(psd_AppearedInGame, false);
    r.setValue(psd_Available, true);
    r.setValue(psd_CurPosition, 0);
    r.setValue(psd_PositionToChargeFatigueOn, 0);
}

bool humanOwnedFromTeamRow(std::int32_t teamID) {
    if (teamID == 0) return false;
    const auto& g = core::session();
    // The commissioner of an online league may hand a team to the computer:
    // the open association's setting, not the creation choice, which only
    // a new association's run has.
    if (g.commissionerMode && core::computerControlOverride(teamID) &&
        (g.gMultiplayer || core::worldInfo().getBool(corvane::core::winMultiPlayer)))
        return false;
    const auto& db = g.assocDb;
    if (!db) return false;
    // The rows' answers are kept while no write touches the column.
    auto& kept = corvane::core::keptRows<std::unordered_map<std::int32_t, bool>>(
        core::assocCache(), "human_owned", *db, "Team", {"HumanOwned"}, corvane::core::KeptBy::Whole);
    if (const auto it = kept.find(teamID); it != kept.end()) return it->second;
    auto rs = db->OpenRecordset("SELECT HumanOwned FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                dao::dbReadOnly, {teamID});
    const bool owned = !rs->IsEOF() && !rs->get("HumanOwned").isNull() && rs->get("HumanOwned").toBool();
    rs->Close();
    return kept[teamID] = owned;
}

}  // namespace

TeamStateServices& teamStateServices() {
    return corvane::core::perContext<TeamStateServices>();
}

bool teamIsHumanOwned(std::int32_t teamID) { return humanOwnedFromTeamRow(teamID); }

bool CTeamGameState::isHumanOwned() const {
    if (!humanOwned_) humanOwned_ = teamIsHumanOwned(teamID_);
    return *humanOwned_;
}

CTeamGameState::CTeamGameState() {
    const auto& currentDate = core::lifecycleHooks().getCurrentDate;
    if (currentDate) today_ = currentDate();
}

CTeamGameState::~CTeamGameState() {
    keepSpareRecords(ownedRecords_);
    // The cached reliever queries and manager belong to this game; a failure
    // here must not escape a destructor.
    try {
        const auto& cache = core::session().assocCache;
        if (!cache) return;
        cache->removeByPrefix(kReliefQueryPrefix, false);
        // Only this team's manager: other teams' managers are still in use.
        if (isHumanOwned()) {
            cache->removeByPrefix("oMGRAI.init " + std::to_string(teamID_) + ",", false);
        }
    } catch (const std::exception&) {
    }
}

// ----- records -----

CPlayerState* CTeamGameState::addPlayer(std::unique_ptr<CPlayerState> record) {
    const std::int32_t id = record->playerID();
    if (byID_.count(id) != 0) return nullptr;
    CPlayerState* r = record.get();
    errorFlagsClearedAt_ = kNeverCleared;
    ownedRecords_.push_back(std::move(record));
    players_.push_back(r);
    (r->getLong(psd_PrimaryPosition) == kPitcherPosition ? pitchers_ : positionPlayers_).push_back(r);
    byID_[id] = r;
    return r;
}

void CTeamGameState::clearPlayers() {
    errorFlagsClearedAt_ = kNeverCleared;
    players_.clear();
    pitchers_.clear();
    positionPlayers_.clear();
    byID_.clear();
}

void CTeamGameState::reservePlayers(std::size_t count) {
    ownedRecords_.reserve(ownedRecords_.size() + count);
    ownedHints_.reserve(ownedHints_.size() + count);
    players_.reserve(players_.size() + count);
    pitchers_.reserve(pitchers_.size() + count);
    positionPlayers_.reserve(positionPlayers_.size() + count);
    byID_.reserve(byID_.size() + count);
}

CPlayerAIHints* CTeamGameState::keepHints(std::unique_ptr<CPlayerAIHints> hints) {
    ownedHints_.push_back(std::move(hints));
    return ownedHints_.back().get();
}

CPlayerState* CTeamGameState::findPlayerByID(std::int32_t playerID) const {
    const auto it = byID_.find(playerID);
    return it == byID_.end() ? nullptr : it->second;
}

CPlayerState* CTeamGameState::playerByID(std::int32_t playerID) const {
    CPlayerState* r = findPlayerByID(playerID);
    if (!r) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Player " + std::to_string(playerID) + " is not on team " + std::to_string(teamID_));
    }
    return r;
}

// ----- lineup -----

void CTeamGameState::placeStarter(CPlayerState& r, std::int32_t position) {
    // The lineups were checked before they are read: a position outside the
    // field would leave it short of a fielder.
    CORVANE_ASSERT(position >= records::posP && position <= records::posDH,
                   teamName_ + ": " + r.getText(psd_name) + " starts at position " + std::to_string(position));
    r.setValue(psd_Available, false);
    r.setValue(psd_CurPosition, position);
    r.setValue(psd_PositionToChargeFatigueOn, position);
    r.setValue(psd_StartedGame, true);
    r.setValue(psd_AppearedInGame, true);
}

// One attempt at the stored lineup: false when it was short (rows missing,
// a player not on the team, no designated hitter, a database error). Records
// placed by a failed attempt go back to the bench unless this was the last
// attempt, so that a retry does not leave players marked as having appeared.
bool CTeamGameState::fillLineupSlots(bool lastAttempt) {
    std::vector<CPlayerState*> placed;
    auto shortLineup = [&] {
        if (!lastAttempt) {
            for (CPlayerState* r : placed) {
                sendToBench(*r);
                r->setValue(psd_StartedGame, false);
            }
        }
        return false;
    };
    try {
        const StoredLineup& lineup = storedLineup(teamID_, lineupType_, useDH_);
        if (!lineup) return shortLineup();

        // A team from a league without the designated hitter, playing where
        // it is used, takes its ninth batter from the bench.
        const bool borrowDH = useDH_ && !records::teamUsesDH(teamID_);
        const std::int32_t toFill = useDH_ ? kLineupSlots : kLineupSlots - 1;
        std::size_t next = 0;
        for (std::int32_t j = 1; j <= toFill; ++j) {
            if (next == lineup->size()) {
                if (borrowDH && j == kLineupSlots) break;
                return shortLineup();
            }
            const auto& [id, fieldingPos] = (*lineup)[next++];
            const std::int32_t position = fieldingPos.toLong();
            CPlayerState* r = findPlayerByID(id.toLong());
            if (!r) return shortLineup();
            slots_[static_cast<std::size_t>(j)] = r;
            ++slotsVersion_;
            placeStarter(*r, position);
            r->setValue(psd_playerid, r->playerID());
            placed.push_back(r);
        }

        if (borrowDH) {
            CPlayerState* dh = pickDesignatedHitter();
            if (!dh) return shortLineup();
            slots_[kLineupSlots] = dh;
            ++slotsVersion_;
            placeStarter(*dh, records::posDH);
        }
        if (!useDH_) {
            slots_[kLineupSlots] = currentPitcher_;
            ++slotsVersion_;
            if (currentPitcher_) placeStarter(*currentPitcher_, kPitcherPosition);
        }
        return true;
    } catch (const dao::Error&) {
        return shortLineup();
    }
}

void CTeamGameState::loadLineup(std::int32_t lineupType) {
    lineupType_ = lineupType;
    const TeamStateServices& services = teamStateServices();
    int repairs = 0;
    bool rebuiltForShortLineup = false;
    for (;;) {
        const bool valid = !services.areTeamLineupsValid || services.areTeamLineupsValid(teamID_, false);
        const bool complete = valid && (!services.areLineupsComplete || services.areLineupsComplete(teamID_));
        if (!valid || !complete) {
            if (++repairs > kMaxLineupRepairs) return;
            if (!valid) {
                const auto& maintain = core::lifecycleHooks().maintainTeamRoster;
                if (maintain) maintain(teamID_, 0, false);
                std::int32_t game = gameID_;
                loadTeam(teamID_, game, postSeason_, useDH_);
            } else if (services.rebuildTeamLineups) {
                services.rebuildTeamLineups(teamID_, 0, false, true);
            }
            continue;
        }
        if (fillLineupSlots(rebuiltForShortLineup) || rebuiltForShortLineup) return;
        rebuiltForShortLineup = true;
        if (services.rebuildTeamLineups) services.rebuildTeamLineups(teamID_, 0, false, true);
    }
}

void CTeamGameState::reloadLineup() {
    for (CPlayerState* r : players_) {
        if (r->getLong(psd_PrimaryPosition) != kPitcherPosition && r != currentPitcher_) sendToBench(*r);
    }
    loadLineup(lineupType_);
}

void CTeamGameState::markStartingLineup() {
    for (std::int32_t j = 1; j <= kLineupSlots; ++j) {
        CPlayerState* r = slots_[static_cast<std::size_t>(j)];
        if (!r) continue;
        r->setValue(psd_AppearanceType, appStartingFielder);
        r->setValue(psd_BattingOrderSlot, j);
        if (r->getLong(psd_CurPosition) == kPitcherPosition && !useDH_) {
            r->setValue(psd_AppearanceType, appStartingPitcher_YES_BAT);
        }
    }
    if (!currentPitcher_) return;
    if (useDH_) currentPitcher_->setValue(psd_AppearanceType, appStartingPitcher_NO_BAT);
    currentPitcher_->setValue(psd_AppearedInGame, true);
}

CPlayerState* CTeamGameState::pickDesignatedHitter() const {
    CPlayerState* best = nullptr;
    std::int32_t bestBat = -1;
    for (CPlayerState* r : positionPlayers_) {
        if (r->getBool(psd_AppearedInGame)) continue;
        const std::int32_t bat = r->getLong(psd_Power_REAL) + r->getLong(psd_Contact_REAL);
        if (bat > bestBat) {
            best = r;
            bestBat = bat;
        }
    }
    return best;
}

// ----- batting order -----

CPlayerState* CTeamGameState::nextBatter() {
    if (holdBatter_) {
        holdBatter_ = false;
    } else {
        ++battingSlot_;
    }
    if (battingSlot_ > kLineupSlots || battingSlot_ < 1) battingSlot_ = 1;
    return batterInSlot(battingSlot_);
}

void CTeamGameState::stepBackBattingOrder() {
    --battingSlot_;
    if (battingSlot_ < 1) battingSlot_ = kLineupSlots;
}

void CTeamGameState::badSlot(std::int32_t slot) {
    throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Lineup slot " + std::to_string(slot) + " out of range");
}

void CTeamGameState::setLineupSlot(std::int32_t slot, CPlayerState* record) {
    if (slot < 1 || slot > kLineupSlots) badSlot(slot);
    slots_[static_cast<std::size_t>(slot)] = record;
    ++slotsVersion_;
}

// ----- position look-ups -----

CPlayerState* CTeamGameState::answerAtPosition(std::int32_t position) const {
    if (position < 0 || position >= kKeptPositions) return findAtPosition(position);
    PositionAnswers& kept = positionAnswers_;
    const std::uint64_t writes = CPlayerState::writes(CPlayerState::Kept::Position);
    if (kept.slotsVersion != slotsVersion_ || kept.positionWrites != writes) {
        kept.slotsVersion = slotsVersion_;
        kept.positionWrites = writes;
        kept.known = 0;
    }
    const std::uint32_t bit = std::uint32_t{1} << position;
    if ((kept.known & bit) == 0) {
        kept.players[static_cast<std::size_t>(position)] = findAtPosition(position);
        kept.known |= bit;
    }
    return kept.players[static_cast<std::size_t>(position)];
}

CPlayerState* CTeamGameState::findAtPosition(std::int32_t position) const {
    for (std::int32_t j = 1; j <= kLineupSlots; ++j) {
        CPlayerState* r = slots_[static_cast<std::size_t>(j)];
        if (r && std::abs(r->getLong(psd_CurPosition)) == position) return r;
    }
    for (std::int32_t j = 1; j <= kLineupSlots; ++j) {
        CPlayerState* r = slots_[static_cast<std::size_t>(j)];
        if (r && r->getLong(psd_CurPosition) == -kPitcherPosition) return r;
    }
    return nullptr;
}

CPlayerState* CTeamGameState::lineupPlayerAtPosition(std::int32_t position) const {
    for (std::int32_t j = 1; j <= kLineupSlots; ++j) {
        CPlayerState* r = slots_[static_cast<std::size_t>(j)];
        if (r && r->getLong(psd_CurPosition) == position) return r;
    }
    return nullptr;
}

void CTeamGameState::releaseReferences() {
    simulator_ = nullptr;
    currentPitcher_ = nullptr;
    slots_.fill(nullptr);
    ++slotsVersion_;
}

}  // namespace corvane::sim
