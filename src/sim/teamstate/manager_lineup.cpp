/*
 * Decides who starts on game day and in which order they bat. A scan walks the lineup slots, rests
 * hurt, force-rested or tired starters according to the team's style settings, and fills each
 * freed slot from the bench in passes that grow less strict. If at least one substitution was
 * made, the batting order is rebuilt: every batter is scored once, then slots are filled greedily
 * by role score, with locked assignments taking precedence. The rebuild stores the opposing hand,
 * the DH flag and the lock manager in members, because the scoring step reads them from there.
 */
#include <cstdlib>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "records/code_texts.h"
#include "records/record_types.h"
#include "sim/model/injury.h"
#include "sim/teamstate/locked_roles.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/manager_internal.h"
#include "sim/teamstate/tactics_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

using detail::hintSet;

// Injury rest by severity: always above 40; 11 to 40 for styles 1 and 2;
// 5 to 10 for style 1 only.
constexpr std::int32_t kAlwaysRestAbove = 40;
constexpr std::int32_t kStyle1And2RestFrom = 11;
constexpr std::int32_t kStyle1RestFrom = 5;
// Below this severity the keep-in-lineup hint protects a hurt starter.
constexpr std::int32_t kKeepInLineupBelow = 21;
// A loaded order that names a player twice is regenerated at most this
// often; after that the scan goes on with the order as it stands.
constexpr int kMaxLineupRegenerations = 3;
// A batter facing a starter of his own hand ranks at 0.9 of his scores.
constexpr double kSameHandFactor = 0.9;
// The three values must stay ordered: kNoValue below -kLockedValue, and kLockedValue above any
// real score. A batter pushed down to -9999999 therefore still beats the starting value of
// -99999999 and is picked when nobody better is left.
constexpr std::int32_t kLockedValue = 9999999;
constexpr std::int32_t kNoValue = -99999999;
constexpr std::int32_t kFirstBenchPass = 1;
constexpr std::int32_t kLastBenchPass = 3;

// Throws instead of returning null. The callers ask only when they need a verdict on a hurt or
// force-rested player, so a lineup that never gets that far works without a loaded model.
CInjury& loadedInjuryModel() {
    auto model = sim::injuryModel();
    if (!model) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "The injury model is not loaded: apply the engine settings first");
    }
    return *model;
}

// Whether the bench player fits the starter's position in the pass.
bool fitsPass(std::int32_t pass, std::int32_t position, const CPlayerState& c) {
    const std::int32_t primary = c.getLong(psd_PrimaryPosition);
    const std::int32_t secondary = c.getLong(psd_SecondaryPosition);
    // Pass 1 wants the same position, but treats everything from left field upward as one group,
    // so a right fielder can stand in for a left fielder. Pass 2 accepts compatible positions, and
    // pass 3 anyone whose primary position is not pitcher.
    switch (pass) {
        case 1:
            if (position >= records::posLF) {
                return primary >= records::posLF || secondary >= records::posLF;
            }
            return primary == position || secondary == position;
        case 2: return isCompatiblePosition(position, primary) || isCompatiblePosition(position, secondary);
        default: return primary != records::posP;
    }
}

// Looks for the starter's substitute in up to three passes (the third only
// for an injury rest) and puts the first taken into the slot.
bool substituteFor(CTeamGameState& team, std::int32_t slot, CPlayerState& p, bool injuryRest, bool postSeason) {
    const std::int32_t position = p.getLong(psd_CurPosition);
    const std::int32_t lastPass = injuryRest ? kLastBenchPass : kLastBenchPass - 1;
    for (std::int32_t pass = kFirstBenchPass; pass <= lastPass; ++pass) {
        for (CPlayerState* c : team.PositionPlayers()) {
            if (c == &p || c->getBool(psd_AppearedInGame)) continue;
            if (!fitsPass(pass, position, *c)) continue;
            // The hint becomes a lasting forceRest flag on the player. Because the release below
            // is an else branch, pass 3 cannot lift the flag for a hinted player.
            if (hintSet(*c, aiHint_KeeponTheBench)) {
                c->setValue(psd_forceRest, true);
            } else if (pass == kLastBenchPass && c->getBool(psd_forceRest)) {
                // In the last pass a force-rested player may come back if the model lets him play
                // hurt. The model must be set to this player first, since canPlayInjured takes no
                // argument.
                CInjury& injury = loadedInjuryModel();
                injury.initWithPlayer(c->playerID());
                if (injury.canPlayInjured()) c->setValue(psd_forceRest, false);
            }
            if (c->getBool(psd_forceRest)) continue;
            // Until the last pass the substitute's rest value must at least equal the starter's:
            // 70 against 80 is passed over, 80 against 80 is taken.
            if (pass < kLastBenchPass && c->getLong(psd_Rest) < p.getLong(psd_Rest)) continue;
            team.substituteInSlot(slot, c->playerID(), position, true, true);
            if (injuryRest) {
                p.setValue(psd_forceRest, true);
            } else {
                p.setValue(psd_TryToRest, !postSeason);
            }
            c->setValue(psd_BenchReplacement, true);
            return true;
        }
    }
    return false;
}

// Scores one batter for the roles. The penalty needs an actual left or right match, so a switch
// hitter keeps his full scores. With contact 80, speed 60 and eye 80 the leadoff score is (240 +
// 240 + 80) / 8 = 70, or 63 against a starter of his own hand.
tyBattingRole roleRecord(const CPlayerState& p, std::int32_t opposingHand) {
    const std::int32_t bats = p.getLong(psd_Bats);
    const bool sameHand = bats == opposingHand && (bats == records::handLeft || bats == records::handRight);
    const double c = sameHand ? kSameHandFactor : 1.0;
    const double contact = p.getLong(psd_Contact_REAL);
    const double power = p.getLong(psd_Power_REAL);
    const double speed = p.getLong(psd_Speed_REAL);
    const double eye = p.getLong(psd_Eye_REAL);
    tyBattingRole r;
    r.PlayerID = p.playerID();
    r.Position = p.getLong(psd_CurPosition);
    r.Leadoff = whole(c * (3 * contact + 4 * speed + eye) / 8);
    r.Power = whole(c * power);
    r.Contact = whole(c * contact);
    r.Average = whole(c * (2 * power + 3 * contact) / 5);
    return r;
}

// Roles are not slot numbers: role 2 bats fourth and role 3 second. Roles 4 and 6 to 9 share the
// plain average score.
std::int32_t roleScore(std::int32_t role, const tyBattingRole& r) {
    switch (role) {
        case 1: return r.Leadoff;
        case 2: return r.Power;
        case 3: return r.Average + r.Contact;
        case 5: return r.Contact + 2 * r.Power;
        default: return r.Average;
    }
}

}  // namespace

bool CManagerAI::restInjuredPlayer(std::int32_t injurySeverity) const {
    return restsInjured(detail::teamStyle(teamID_, "mgr_autoInjury"), injurySeverity);
}

// Severity 15 rests under styles 1 and 2, severity 7 under style 1 only, and severity 4 under
// none.
bool CManagerAI::restsInjured(std::int32_t style, std::int32_t injurySeverity) {
    if (injurySeverity > kAlwaysRestAbove) return true;
    if (injurySeverity >= kStyle1And2RestFrom) return style == 1 || style == 2;
    if (injurySeverity >= kStyle1RestFrom) return style == 1;
    return false;
}

bool CManagerAI::restTiredPlayer(std::int32_t conditionLevel) const {
    return restsTired(detail::teamStyle(teamID_, "mgr_autoRest"), conditionLevel);
}

// Lower levels mean a more tired player. Within the accepted range the style's value is itself the
// highest level that rests: with value 3, level 3 sits and level 4 plays. A style outside the
// range rests nobody.
bool CManagerAI::restsTired(std::int32_t style, std::int32_t conditionLevel) {
    if (style == rest_OnlyWhenExhausted) return conditionLevel == 1;
    if (style >= rest_VeryWornOutOrWorse && style <= rest_GoodOrWorse) return conditionLevel < style + 1;
    return false;
}

void CManagerAI::setGameDayLineup(CTeamGameState& team, std::int32_t opposingStarterHand, bool useDH, bool humanOwned,
                                  bool postSeason) {
    humanOwned_ = humanOwned;
    bool giveUp = false;
    std::int32_t substitutions = 0;
    int regenerations = 0;
    bool rescan = true;
    // The injury and rest styles as the Team row holds them, read once
    // between the calls that may read or write the tables (a lineup rebuild,
    // the injury model, a substitution): read again after each of those.
    struct Style {
        bool read = false;
        std::int32_t value = 0;
    } injuryStyle, restStyle;
    const auto style = [this](Style& kept, const char* column) {
        if (!kept.read) kept = {true, detail::teamStyle(teamID_, column)};
        return kept.value;
    };
    const auto forgetStyles = [&injuryStyle, &restStyle] { injuryStyle.read = restStyle.read = false; };
    while (rescan) {
        rescan = false;
        std::vector<std::int32_t> seen;
        seen.reserve(CTeamGameState::kLineupSlots);
        for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots && !rescan; ++slot) {
            CPlayerState* p = team.LineupSlot(slot);
            if (p == nullptr) continue;
            const std::int32_t id = p->playerID();
            bool duplicate = false;
            for (std::int32_t s : seen) duplicate = duplicate || s == id;
            seen.push_back(id);
            // A rebuild replaces the order under the scan, so the scan starts over with an empty
            // seen list. The cap guarantees an end even if each rebuild repeats the duplicate.
            if (duplicate && regenerations < kMaxLineupRegenerations) {
                ++regenerations;
                if (const auto& rebuild = teamStateServices().rebuildTeamLineups) rebuild(teamID_, 0, false, true);
                team.reloadLineup();
                forgetStyles();
                rescan = true;
                continue;
            }
            const bool keep = humanOwned && hintSet(*p, aiHint_KeepInLineup);
            if (p->getBool(psd_Pitcher) || p == team.CurrentPitcher()) continue;
            // With give-up set nobody else is rested on this game day.
            if (giveUp) continue;
            const std::int32_t severity = p->getLong(psd_InjurySeverity);
            // The hint counts only for human-owned teams. It shields a starter at severity 20 but
            // not at 21, and it covers tiredness as well as injury rest.
            const bool keepProtects = severity < kKeepInLineupBelow && keep;
            bool injuryRest = false;
            bool mustSit = false;
            if (severity > 0) {
                injuryRest = restsInjured(style(injuryStyle, "mgr_autoInjury"), severity) && !keepProtects;
                if (injuryRest) {
                    mustSit = true;
                } else if (!humanOwned) {
                    // For a computer-run team the model can still bench a hurt player whom the
                    // style would let play. That is not an injury rest, so only two bench passes
                    // are tried and he stays in if they find nobody.
                    mustSit = !loadedInjuryModel().mayPlayInjured(severity, teamID_, postSeason);
                    forgetStyles();
                }
            } else {
                // A forced rest on a healthy player is handled like an injury rest: all three
                // passes are open and the keep-in-lineup hint does not protect him.
                injuryRest = p->getBool(psd_forceRest);
            }
            if (!injuryRest && !mustSit) {
                const std::int32_t level = records::getConditionLevel(p->getLong(psd_Rest), severity, false);
                mustSit = restsTired(style(restStyle, "mgr_autoRest"), level) && !keepProtects;
            }
            if (!injuryRest && !mustSit) continue;
            const bool substituted = substituteFor(team, slot, *p, injuryRest, postSeason);
            forgetStyles();
            if (substituted) {
                ++substitutions;
            } else if (injuryRest) {
                // Nobody on the bench could take over, so he stays in. The new scan can only
                // repair duplicates, because giveUp is never cleared; this branch therefore runs
                // at most once and the outer loop ends.
                giveUp = true;
                rescan = true;
            }
        }
    }
    // Without a substitution the loaded batting order stands untouched.
    if (substitutions > 0) reorderBattingOrder(opposingStarterHand, useDH, team);
}

// The records are a snapshot taken before the first move, indexed by slot from 1. Later choices
// rely on it and not on the lineup, which changes while the slots are being filled.
void CManagerAI::reorderBattingOrder(std::int32_t opposingStarterHand, bool useDH, CTeamGameState& team) {
    opposingStarterHand_ = opposingStarterHand;
    rebuildUsesDH_ = useDH;
    BattingRoles records{};
    std::int32_t pitcherRecord = 0;
    for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
        auto& r = records[static_cast<std::size_t>(slot)];
        if (const CPlayerState* p = team.LineupSlot(slot)) {
            r = roleRecord(*p, opposingStarterHand);
            if (!useDH && r.Position == records::posP) pitcherRecord = slot;
        } else {
            r.Used = true;  // an empty slot offers nobody
        }
    }
    lockManager_ = std::make_unique<CLockedRoleManager>();
    lockManager_->load(teamID_);

    // The order in which the slots are filled: the heart of the order first.
    static constexpr std::int32_t kFillOrder[] = {1, 4, 3, 2, 5, 6, 7, 8, 9};
    // Without the DH the ninth slot is left out of the filling and kept for the pitcher.
    const std::int32_t lastSlot = useDH ? CTeamGameState::kLineupSlots : CTeamGameState::kLineupSlots - 1;
    for (std::int32_t slot : kFillOrder) {
        if (slot > lastSlot) continue;
        const std::int32_t best = bestForBattingRole(roleForBattingSlot(slot), records);
        // Zero means no unused batter remains, as happens when the loaded lineup had empty slots;
        // the slot is then left as it is.
        if (best == 0) continue;
        auto& chosen = records[static_cast<std::size_t>(best)];
        chosen.Used = true;
        const CPlayerState* now = team.LineupSlot(slot);
        if (now == nullptr || now->playerID() != chosen.PlayerID) {
            team.substituteInSlot(slot, chosen.PlayerID, chosen.Position, false, true);
        }
    }
    // Without the designated hitter the pitcher bats ninth, wherever the
    // loaded order had him.
    if (pitcherRecord != 0 && pitcherRecord != CTeamGameState::kLineupSlots) {
        const auto& pitcher = records[static_cast<std::size_t>(pitcherRecord)];
        team.substituteInSlot(CTeamGameState::kLineupSlots, pitcher.PlayerID, pitcher.Position, false, true);
    }
}

// Returns the record index of the best unused batter, or 0 if there is none. Ties go to the batter
// who came earlier in the loaded order, since a later one must be strictly better.
std::int32_t CManagerAI::bestForBattingRole(std::int32_t role, const BattingRoles& records) const {
    const std::int32_t slot = battingSlotForRole(role);
    const std::int32_t lockedID =
        lockManager_ ? lockManager_->battingOrderSlotLockedID(slot, opposingStarterHand_) : 0;
    std::int32_t best = 0;
    std::int32_t bestValue = kNoValue;
    for (std::int32_t i = 1; i <= CTeamGameState::kLineupSlots; ++i) {
        const auto& r = records[static_cast<std::size_t>(i)];
        if (r.Used) continue;
        if (!rebuildUsesDH_ && r.Position == records::posP) continue;
        std::int32_t value;
        // If the slot is locked to a player, he outranks everyone. Should he be used already or
        // not in the lineup, all others tie at the penalty and the first of them is taken.
        if (lockedID != 0) {
            value = r.PlayerID == lockedID ? kLockedValue : -kLockedValue;
        } else {
            const std::int32_t lockedSlot =
                lockManager_ ? lockManager_->playerLockedBattingSlot(r.PlayerID, opposingStarterHand_) : 0;
            // A batter locked to another slot is held back for it, yet remains available as a last
            // resort.
            value = lockedSlot != 0 && lockedSlot != slot ? -kLockedValue : roleScore(role, r);
        }
        if (value > bestValue) {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

// Inverse of roleForBattingSlot, so the two tables must change together: role 2 gives slot 4, and
// slot 4 gives role 2. Out-of-range input yields 0.
std::int32_t CManagerAI::battingSlotForRole(std::int32_t role) {
    static constexpr std::int32_t kSlots[] = {0, 1, 4, 2, 3, 5, 6, 7, 8, 9};
    return role >= 1 && role <= CTeamGameState::kLineupSlots ? kSlots[role] : 0;
}

std::int32_t CManagerAI::roleForBattingSlot(std::int32_t slot) {
    static constexpr std::int32_t kRoles[] = {0, 1, 3, 4, 2, 5, 6, 7, 8, 9};
    return slot >= 1 && slot <= CTeamGameState::kLineupSlots ? kRoles[slot] : 0;
}

}  // namespace corvane::sim
