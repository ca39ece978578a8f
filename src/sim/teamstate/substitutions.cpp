// Substitutes and the positions they take, the team's injuries in this
// game, and the game record the box score reads.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "records/code_texts.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

constexpr std::int32_t kPitcherPosition = records::posP;
// The batting slot, for replacePlayer.
constexpr std::int32_t kBattingSlot = -1;

// The injury-risk roll: 1..100 below this many times the frequency.
constexpr std::int32_t kInjuryRiskScale = 25;
// After each injury a roll of 2..4 below the injuries so far ends the
// team's exposure for the game.
constexpr std::int32_t kExposureRollLow = 2;
constexpr std::int32_t kExposureRollHigh = 4;

// Rest bands of shouldRestInjured.
constexpr std::int32_t kAlwaysRestAbove = 40;
constexpr std::int32_t kNeverRestUpTo = 8;
constexpr std::int32_t kCautiousBandTop = 20;
constexpr std::int32_t kCautiousStyle = 1;
constexpr std::int32_t kModerateStyle = 2;

void requireLine(std::size_t count, std::int32_t n, const char* what) {
    if (n < 1 || static_cast<std::size_t>(n) > count) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             std::string(what) + " " + std::to_string(n) + " out of range");
    }
}

}  // namespace

bool CTeamGameState::replacePlayer(CPlayerState* leaving, CPlayerState* entering, bool takesPosition,
                                   std::int32_t slot) {
    if (!leaving || !entering || entering->getBool(psd_forceRest)) return false;
    if (slot == kBattingSlot) slot = battingSlot_;
    const std::int32_t id = entering->playerID();

    if (leaving->getLong(psd_PrimaryPosition) == kPitcherPosition) {
        substituteInSlot(slot, id, -kPitcherPosition, false, false);
        mustChangePitcher_ = true;
        pendingPositions_ = true;
        return true;
    }
    const std::int32_t position = leaving->getLong(psd_CurPosition);
    if (position == records::posDH) takesPosition = true;
    if (takesPosition) {
        substituteInSlot(slot, id, position, false, false);
    } else {
        // A substitute for one who had still to take his place inherits that
        // place still to be taken.
        substituteInSlot(slot, id, -std::abs(position), false, false);
        pendingPositions_ = true;
    }
    return true;
}

void CTeamGameState::substituteInSlot(std::int32_t slot, std::int32_t playerID, std::int32_t position, bool undoOld,
                                      bool starter) {
    // A place still to be taken is kept as its position negated.
    CORVANE_ASSERT(std::abs(position) >= records::posP && std::abs(position) <= records::posDH,
                   "player " + std::to_string(playerID) + " put in slot " + std::to_string(slot) + " at position " +
                       std::to_string(position));
    CPlayerState* x = playerByID(playerID);
    // Who has left the game stays out of it.
    CORVANE_ASSERT(!x->getBool(psd_RemovedFromGame),
                   teamName_ + ": " + x->getText(psd_name) + " comes back in at slot " + std::to_string(slot));
    CPlayerState* old = batterInSlot(slot);
    if (undoOld && old) {
        old->setValue(psd_AppearedInGame, false);
        old->setValue(psd_StartedGame, false);
        old->setValue(psd_CurPosition, 0);
        old->setValue(psd_AppearanceType, 0);
    }
    setLineupSlot(slot, x);
    x->setValue(psd_AppearedInGame, true);
    x->setValue(psd_StartedGame, starter);
    x->setValue(psd_BattingOrderSlot, slot);
    x->setValue(psd_CurPosition, position);
    x->setValue(psd_PositionToChargeFatigueOn, position);
}

void CTeamGameState::fillPendingPositions() {
    if (!pendingPositions_ && !mustChangePitcher_) return;
    for (std::int32_t j = 1; j <= kLineupSlots; ++j) {
        CPlayerState* pending = slots_[static_cast<std::size_t>(j)];
        if (!pending || pending->getLong(psd_CurPosition) >= 0) continue;
        const std::int32_t q = -pending->getLong(psd_CurPosition);
        if (q == kPitcherPosition) {
            mustChangePitcher_ = true;
            continue;
        }

        const auto eligible = [](const CPlayerState& r) {
            return r.getLong(psd_PrimaryPosition) != kPitcherPosition && !r.getBool(psd_AppearedInGame) &&
                   !r.getBool(psd_forceRest);
        };
        CPlayerState* found = nullptr;
        for (CPlayerState* r : players_) {
            if (eligible(*r) && (r->getLong(psd_PrimaryPosition) == q || r->getLong(psd_SecondaryPosition) == q)) {
                found = r;
                break;
            }
        }
        for (auto it = players_.begin(); !found && it != players_.end(); ++it) {
            CPlayerState* r = *it;
            if (eligible(*r) && (isCompatiblePosition(q, r->getLong(psd_PrimaryPosition)) ||
                                 isCompatiblePosition(q, r->getLong(psd_SecondaryPosition)))) {
                found = r;
            }
        }

        if (!found) {
            // Nobody can come in: he plays it himself, and later pending
            // slots wait for the next change of sides.
            pending->setValue(psd_CurPosition, q);
            pending->setValue(psd_PositionToChargeFatigueOn, q);
            return;
        }
        substituteInSlot(j, found->playerID(), q, false, false);
        found->setValue(psd_AppearanceType, appDefensiveReplacement);
        found->setValue(psd_HesAllocatedToReplaceSomeoneAlready, false);
    }
}

void CTeamGameState::rollInjuryCandidate(CPlayerState& record) {
    const std::int32_t r = corvane::core::randomSource().randomInt(1, 100);
    const auto& t = tunables();
    const double frequency = record.getBool(psd_Pitcher) ? t.injuryFreqPitchers : t.injuryFreq;
    if (r < kInjuryRiskScale * frequency) {
        injuryRisk_.push_back(record.playerID());
        record.setValue(psd_InjuryFlag, true);
    }
}

// The list was looked at first: most plays involve nobody on it, and the
// setting is a look-up by name.
bool CTeamGameState::listedInjuryCandidate(std::int32_t playerID) const {
    const auto& world = core::session().worldInfo;
    if (!world || !world->getBool(corvane::core::winInjuriesCanHappen)) return false;
    const CPlayerState* r = findPlayerByID(playerID);
    const std::int32_t entered = r ? r->getLong(psd_AppearanceType) : 0;
    return entered != appPinchRunner && entered != appPinchHitter;
}

void CTeamGameState::addInjury(std::int32_t playerID, std::int32_t severity, std::int32_t injuryID) {
    injuries_.push_back({playerID, severity, injuryID});
    const std::int32_t c = corvane::core::randomSource().randomInt(kExposureRollLow, kExposureRollHigh);
    if (static_cast<std::size_t>(c) < injuries_.size()) injuryRisk_.clear();
}

bool CTeamGameState::shouldRestInjured(std::int32_t severity) const {
    if (severity > kAlwaysRestAbove) return true;
    if (severity <= kNeverRestUpTo) return false;
    if (severity <= kCautiousBandTop) return injuryStyle_ == kCautiousStyle;
    return injuryStyle_ == kCautiousStyle || injuryStyle_ == kModerateStyle;
}

void CTeamGameState::addDoublePlay(const std::vector<std::string>& fielders) {
    std::string text;
    for (const std::string& f : fielders) {
        if (f.empty()) continue;
        const std::int32_t p = f[0] - '0';
        CPlayerState* fielder = p >= records::posP && p <= records::posRF ? playerAtPosition(p) : nullptr;
        if (!fielder) continue;
        // Appended piece by piece: no string made for each step of a sum.
        text.append(fielder->getText(psd_name)).append("(").append(records::getPositionAbbrev(p, false, 0));
        text.append(") - ");
        fielder->increment(psd_Batter_DPsFielded);
    }
    // Without the last " -" and the blanks around, so that it ends with ")".
    if (text.size() >= 2) text.resize(text.size() - 2);
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    doublePlays_.push_back(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
}

const std::string& CTeamGameState::doublePlayText(std::int32_t n) const {
    requireLine(doublePlays_.size(), n, "Double play");
    return doublePlays_[static_cast<std::size_t>(n - 1)];
}

void CTeamGameState::addInningLine(std::int32_t runs, std::int32_t hits, std::int32_t leftOnBase) {
    // Room for a regulation game and a few extra innings at once: grown one
    // line at a time, the lines moved five times a game.
    constexpr std::size_t kInningLinesReserved = 12;
    if (inningLines_.empty()) inningLines_.reserve(kInningLinesReserved);
    CORVANE_ASSERT(runs >= 0 && hits >= 0 && leftOnBase >= 0 && leftOnBase <= 3,
                   teamName_ + ": inning line " + std::to_string(runs) + " runs, " + std::to_string(hits) + " hits, " +
                       std::to_string(leftOnBase) + " left on");
    inningLines_.push_back({runs, hits, leftOnBase});
    totalHits_ += hits;
    totalLeftOnBase_ += leftOnBase;
}

std::int32_t CTeamGameState::inningLine(std::int32_t n, std::int32_t& hits, std::int32_t& leftOnBase) const {
    requireLine(inningLines_.size(), n, "Inning line");
    const tyInningLine& line = inningLines_[static_cast<std::size_t>(n - 1)];
    hits = line.hits;
    leftOnBase = line.leftOnBase;
    return line.runs;
}

void CTeamGameState::countAppearedTotals(std::int32_t& hits, std::int32_t& errors) const {
    hits = 0;
    errors = 0;
    for (const CPlayerState* r : players_) {
        if (!r->getBool(psd_AppearedInGame)) continue;
        hits += r->getLong(psd_Batter_H_Total);
        errors += r->getLong(psd_ErrorsCommitted);
    }
}

}  // namespace corvane::sim
