// Who is on the mound, the changes of pitcher and the pending pitching
// decisions they leave behind.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/season_start.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/record_types.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/team_load_support.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

constexpr std::int32_t kPitcherPosition = records::posP;
constexpr std::int32_t kHomeSide = 1;
// A starter who leaves before this many innings cannot be the winner.
constexpr std::int32_t kStarterWinInnings = 5;
// The tying run is on base, at bat or on deck while the lead is at most
// the runners plus this.
constexpr std::int32_t kTyingRunMargin = 2;
// A lead of 1 or 2 always passes the tying-run test, so this class is left with a lead of exactly
// 3 and the bases empty.
constexpr std::int32_t kOneInningSaveLead = 3;

// The pitcher's team's runs minus the other team's.
std::int32_t leadOf(const CPlayerState& pitcher, const tyGameState& g) {
    // The club's own runs are used when the situation points to the club; the plain score is read
    // for a side whose pointer is null.
    const std::int32_t home = g.oHomeTeam ? g.oHomeTeam->Runs() : g.HomeScore;
    const std::int32_t visitors = g.oVisTeam ? g.oVisTeam->Runs() : g.VisScore;
    return pitcher.getLong(psd_TeamIndex) == kHomeSide ? home - visitors : visitors - home;
}

std::int32_t decisionOf(const CPlayerState& r) { return r.getLong(psd_PitcherOfRecordDecision); }
bool holdsWinOrLoss(const CPlayerState& r) {
    const std::int32_t d = decisionOf(r);
    return d == pitcher_Win || d == pitcher_Loss;
}

// Clears, the way the pitcher who takes the mound is reset.
void clearPitchCounts(CPlayerState& r) {
    r.setValue(psd_NumInningsCompleted, 0);
    r.setValue(psd_pitcher_NumPitchesThrown, 0);
    r.setValue(psd_pitcher_NumBallsThrown, 0);
    r.setValue(psd_Pitcher_NumStrikesThrown, 0);
}

// One row of a look-up query; empty when there is none.
struct OneRow {
    OneRow(const char* sql, std::int32_t key)
        : rs(core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, {key})) {}
    bool found() const { return !rs->IsEOF(); }
    // Null reads 0.
    std::int32_t number(const char* column) const {
        const corvane::Variant v = rs->get(column);
        return v.isNull() ? 0 : v.toLong();
    }
    corvane::core::ScopedClose rs;
};

// Each pitcher's last box (the largest BoxID of his BoxPitchingDetail rows),
// kept for the association: the table has no key by player. A game adds its
// rows at the end, and rows added since the last look mend the list; a write
// to an older row, or one that may have changed any row, reads it again.
struct KeptLastBoxes : corvane::Object {
    loadsupport::TableWatches watches;
    bool read = false;
    std::int64_t lastRow = 0;  // the largest rowid read
    std::unordered_map<std::int32_t, std::int32_t> boxes;

    void note(const dao::Recordset& rs) {
        // Counted even for a row without a player or box, so a later write to that row is seen as
        // touching an older row and brings a full read.
        lastRow = std::max(lastRow, rs.getValue(0).toInt64());
        const corvane::Variant player = rs.getValue(1), box = rs.getValue(2);
        if (player.isNull() || box.isNull()) return;
        const auto [it, added] = boxes.try_emplace(player.toLong(), box.toLong());
        // The larger box wins in whatever order rows arrive: boxes 12, 15 and 9 leave 15. A
        // maximum cannot shrink, so a changed older row cannot be mended in place.
        if (!added) it->second = std::max(it->second, box.toLong());
    }
};
constexpr const char* kLastBoxesKey = "CTeamGameState::lastBoxOf";

std::int32_t lastBoxOf(std::int32_t playerID) {
    auto kept = corvane::core::cachedObject<KeptLastBoxes>(core::assocCache(), kLastBoxesKey);
    static const std::vector<loadsupport::TableWatches::Watched> kWatched = {
        {"BoxPitchingDetail", {"BoxID", "PlayerID"}}};
    const auto changes = kept->watches.take(*core::session().assocDb, kWatched);
    const std::vector<std::int64_t> none;
    const std::vector<std::int64_t>& added = changes ? (*changes)[0].rows : none;
    // A full read is needed when no row list comes back, when nothing has been read yet, or when a
    // reported row is not beyond lastRow. With lastRow at 40, rows 41 and 42 are merged in, but 38
    // and 41 start over.
    const bool again = !changes || !kept->read ||
                       std::any_of(added.begin(), added.end(), [&](std::int64_t row) { return row <= kept->lastRow; });
    if (again) {
        kept->boxes.clear();
        kept->lastRow = 0;
        for (loadsupport::QueryRows rs("SELECT rowid, PlayerID, BoxID FROM BoxPitchingDetail"); !rs->IsEOF();
             rs->MoveNext())
            kept->note(*rs.operator->());
        kept->read = true;
    } else if (!added.empty()) {
        // The new rowids travel as one JSON array, so a single statement fetches them all. CROSS
        // JOIN keeps SQLite from reordering the join: it walks the array and finds each row by
        // rowid instead of scanning the table.
        loadsupport::QueryRows rs(
            "SELECT j.value, PlayerID, BoxID FROM json_each(?) AS j CROSS JOIN BoxPitchingDetail ON "
            "BoxPitchingDetail.rowid = j.value",
            {corvane::Variant(corvane::jsonNumberList(added))});
        for (; !rs->IsEOF(); rs->MoveNext()) kept->note(*rs.operator->());
    }
    const auto it = kept->boxes.find(playerID);
    return it == kept->boxes.end() ? 0 : it->second;
}

}  // namespace

// Writes to whoever is in currentPitcher_, so that must be set first; with nobody there it does
// nothing.
void CTeamGameState::markStartingPitcher(std::int32_t playerID) {
    CPlayerState* r = currentPitcher_;
    if (!r) return;
    clearPitchCounts(*r);
    r->setValue(psd_StartInning, 1);
    r->setValue(psd_Starter, true);
    r->setValue(psd_Available, false);
    r->setValue(psd_playerid, playerID);
    r->setValue(psd_TeamIndex, sideIndex_);
    r->setValue(psd_AppearanceType, useDH_ ? appStartingPitcher_NO_BAT : appStartingPitcher_YES_BAT);
    r->setValue(psd_StartedGame, true);
}

// Must run while the old starter is still in currentPitcher_, since his is the record it resets
// and makes available again.
void CTeamGameState::unmarkStartingPitcher() {
    CPlayerState* r = currentPitcher_;
    if (!r) return;
    clearPitchCounts(*r);
    r->setValue(psd_StartInning, 0);
    r->setValue(psd_Starter, false);
    r->setValue(psd_Available, true);
    r->setValue(psd_StartedGame, false);
}

// Does nothing when a pitcher is already set, and leaves the mound empty when GetNewPitcher
// returns none. Without the designated hitter the man found also takes the last lineup slot.
void CTeamGameState::startWithoutARotationStarter() {
    if (currentPitcher_) return;
    bool widened = false;
    CPlayerState* r = GetNewPitcher(newPitcher_MustChange, widened);
    if (!r) return;
    currentPitcher_ = r;
    startingPitcherID_ = r->playerID();
    if (r->getLong(psd_PrimaryPosition) != kPitcherPosition) positionPlayerPitched_ = true;
    markStartingPitcher(startingPitcherID_);
    r->setValue(psd_AppearedInGame, true);
    if (useDH_) return;
    slots_[kLineupSlots] = r;
    ++slotsVersion_;
    placeStarter(*r, kPitcherPosition);
}

// Changes the starter in a fixed order: unmark the old one, move the pointer, mark the new one.
// Both marking steps work through currentPitcher_, so swapping them would reset the wrong man.
void CTeamGameState::setCurrentPitcher(std::int32_t playerID) {
    CPlayerState* next = findPlayerByID(playerID);
    // Checked before the unmarking, so a refused player leaves the present starter as he was.
    if (!next || next->getLong(psd_PrimaryPosition) != kPitcherPosition) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Player " + std::to_string(playerID) + " is not one of the team's pitchers");
    }
    unmarkStartingPitcher();
    currentPitcher_ = next;
    markStartingPitcher(playerID);
}

// Settles the outgoing pitcher's decision and hold from the present score, then opens the record
// of n with that same lead. A null n does nothing. Slot 0 asks for the batting slot to be looked
// up; with the designated hitter the slot is not used.
void CTeamGameState::changePitcher(CPlayerState* n, std::int32_t slot) {
    if (!n) return;
    // Needs the engine: raises before anything changes when there is none.
    const tyGameState g = gameSituation();

    CPlayerState* o = currentPitcher_;
    // Who has left the game stays out of it.
    CORVANE_ASSERT(n != o && !n->getBool(psd_RemovedFromGame),
                   teamName_ + ": " + n->getText(psd_name) + (n == o ? " relieves himself" : " comes back in"));
    if (!useDH_ && slot == 0) {
        // Whoever plays pitcher in the order gives the slot. After a pinch hitter has batted for
        // the pitcher there may be no such man, and the outgoing pitcher's own slot is used.
        for (std::int32_t j = 1; j <= kLineupSlots && slot == 0; ++j) {
            const CPlayerState* r = slots_[static_cast<std::size_t>(j)];
            if (r && r->getLong(psd_CurPosition) == kPitcherPosition) slot = j;
        }
        if (slot == 0 && o) slot = o->getLong(psd_BattingOrderSlot);
    }
    // Without the designated hitter the new pitcher must bat somewhere;
    // refuse before anything changes.
    if (!useDH_ && (slot < 1 || slot > kLineupSlots)) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             "No batting slot for the new pitcher " + n->getText(psd_name));
    }

    if (n->getLong(psd_PrimaryPosition) != kPitcherPosition) positionPlayerPitched_ = true;
    // Serves both men, who share a side: it judges the work of o and becomes the run difference n
    // came in with.
    const std::int32_t lead = leadOf(*n, g);

    std::string outgoingName;
    if (o) {
        outgoingName = o->getText(psd_name);
        o->setValue(psd_RemovedFromGame, true);

        if (o->getBool(psd_StartedGame)) {
            // Leaving early with a lead gives the starter no decision and leaves the win pending
            // for a reliever. Tied or behind, a decision he already holds stays. After 3 innings,
            // 3-0 raises the flag and 0-2 lowers it.
            if (o->getLong(psd_NumInningsCompleted) < kStarterWinInnings) {
                pendingReliefWin_ = lead > 0;
                if (lead > 0) o->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
            } else {
                pendingReliefWin_ = false;
                o->setValue(psd_PitcherOfRecordDecision,
                            lead > 0 ? pitcher_Win : (lead < 0 ? pitcher_Loss : pitcher_NoDecision));
            }
        }

        if (o->getLong(psd_SaveSituation) == saveSit_NoRestrictions) {
            // A hold needs a lead, at least one out and no lead given up on the way. Failing any
            // of these is a blown hold, so leaving at 4-2 without an out is blown.
            const bool held = lead > 0 && o->getLong(psd_NumOutsCompleted) >= 1 && !o->getBool(psd_RelinquishedLead);
            o->setValue(held ? psd_PitcherHold : psd_PitcherBlownHold, true);
        }

        if (!o->getBool(psd_Starter)) {
            const std::int32_t cameInWith = o->getLong(psd_RunDiffWhenHeCameIn);
            std::int32_t decision = pitcher_NoDecision;
            // The decision follows a lead that turned while he pitched: in at 0 and out at +1 is a
            // win, in at +2 and out at -1 a loss. In at +3 and out at +1 gives him nothing and
            // leaves the pending flag alone.
            if (lead > 0 && cameInWith <= 0) {
                decision = pitcher_Win;
                pendingReliefWin_ = false;
            } else if (lead < 0 && cameInWith >= 0) {
                decision = pitcher_Loss;
                pendingReliefWin_ = false;
            } else if (lead == 0) {
                // A tie cancels the wins and losses his teammates hold; his own is overwritten
                // below.
                clearOtherPendingDecisions(o->playerID());
            }
            o->setValue(psd_PitcherOfRecordDecision, decision);
        }
    }

    simulator_->showStatusMessage("**** PITCHING CHANGE.......Now Pitching for " + records::escapeHtml(outgoingName) +
                                  "..." + records::escapeHtml(n->getText(psd_name)));

    mustChangePitcher_ = false;
    currentPitcher_ = n;
    ++pitchersUsed_;

    const std::int32_t relief = useDH_ ? appReliefPitcher_NO_BAT : appReliefPitcher_YES_BAT;
    n->setValue(psd_RunDiffWhenHeCameIn, lead);
    // A man already in the game in another role keeps that appearance type, and his relief work is
    // noted in a field of its own.
    if (n->getLong(psd_AppearanceType) == 0) {
        n->setValue(psd_AppearanceType, relief);
    } else {
        n->setValue(psd_AppearedAsPitcher, relief);
    }
    n->setValue(psd_SaveSituation, saveSituationOf(*n, g));
    n->setValue(psd_AppearSequence, pitchersUsed_);
    n->setValue(psd_StartInning, g.Inning);
    n->setValue(psd_Available, false);
    n->setValue(psd_pitcher_NumPitchesThrown, 0);
    n->setValue(psd_AppearedInGame, true);
    n->setValue(psd_NumOutsCompleted, 0);

    if (!useDH_) substituteInSlot(slot, n->playerID(), kPitcherPosition, false, false);
    simulator_->raisePitchingChange(currentPitcher_, n);
}

// The order of the tests matters: a lead of 3 with a man on base passes both the second and the
// third, and the tying-run class must win.
std::int32_t CTeamGameState::saveSituationOf(const CPlayerState& pitcher, const tyGameState& g) const {
    const std::int32_t lead = leadOf(pitcher, g);
    if (lead <= 0) return saveSit_NoSavePossible;
    // Runners are read from indexes 1 to 3. With the bases loaded a lead of 5 is within 3 + 2;
    // with them empty a lead of 4 reaches the last class.
    const std::int32_t runners =
        countRunners(getBaseRunnerSituation(g.bases[1] != nullptr, g.bases[2] != nullptr,
                                                            g.bases[3] != nullptr));
    if (lead <= runners + kTyingRunMargin) return saveSit_NoRestrictions;
    if (lead <= kOneInningSaveLead) return saveSit_MustPitch1Inning;
    return saveSit_IfPitchesEffectively;
}

// Returns the first holder of a win or loss in players_ order. With no holder it returns 0 and
// leaves decision as the caller set it.
std::int32_t CTeamGameState::findPitcherOfRecord(std::int32_t& decision) const {
    for (const CPlayerState* r : players_) {
        if (holdsWinOrLoss(*r)) {
            decision = decisionOf(*r);
            return r->playerID();
        }
    }
    return 0;
}

void CTeamGameState::clearPendingWin() {
    for (CPlayerState* r : players_) {
        if (decisionOf(*r) == pitcher_Win) r->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
    }
}

void CTeamGameState::clearPendingLoss() {
    for (CPlayerState* r : players_) {
        if (decisionOf(*r) == pitcher_Loss) r->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
    }
}

void CTeamGameState::clearOtherPendingDecisions(std::int32_t playerID) {
    for (CPlayerState* r : players_) {
        if (r->playerID() != playerID && holdsWinOrLoss(*r)) {
            r->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
        }
    }
}

// Goes from the player's last box to its game and from there to a date. The result is 0 when he
// has no box or either row is missing.
std::int32_t CTeamGameState::lastAppearanceDays(std::int32_t playerID) const {
    const std::int32_t boxID = lastBoxOf(playerID);
    if (boxID <= 0) return 0;
    std::int32_t gameID = 0;
    {
        OneRow box("SELECT GameID FROM BoxMaster WHERE BoxID = ?", boxID);
        if (!box.found()) return 0;
        gameID = box.number("GameID");
    }
    // The schedule holds the current season only: the game is in today's year.
    OneRow game("SELECT GameDay, GameMonth FROM Games WHERE GamesID = ?", gameID);
    if (!game.found()) return 0;
    // A distance without sign: with today June 12, games on June 10 and June 14 both give 2.
    return std::abs(core::daysBetween(today_.year, game.number("GameMonth"), game.number("GameDay"), today_.year,
                                            today_.month, today_.day));
}

}  // namespace corvane::sim
