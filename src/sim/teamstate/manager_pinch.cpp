/*
 * Decides whether the team at bat sends up a pinch hitter or a pinch runner, and carries out the
 * change. Both decisions first test inning and score, then build a percentage chance, reserve
 * bench players to cover the field, and roll against that chance before asking the team to replace
 * the man. Reservations are flags on the shared player objects, so a path that gives up after
 * reserving must release them, while a completed change may leave them set for the next
 * half-inning. Hitters are ranked by a matchup value, and the search of the bench for the best one
 * is kept between calls.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/dice.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/manager_internal.h"
#include "sim/teamstate/tactics_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

using detail::hintSet;
using detail::isEligibleSubstitute;
using tactics::roll;

// Below this many games played the rating line alone measures a hitter.
constexpr std::int32_t kSeasonWeightFromGames = 20;
constexpr double kSeasonGames = 162.0;
// Platoon setting of the batter (psd_SubFrequency): substitute for him
// rarely, frequently, never.
constexpr std::int32_t kSubRarely = 1;
constexpr std::int32_t kSubFrequently = 2;
constexpr std::int32_t kSubNever = 3;
// These factors scale the batter's own value before it is compared with the bench: a .280 hitter
// counts as .378 when rarely replaced, .182 when frequently replaced and .168 when he is to be
// rested.
constexpr double kSubRarelyFactor = 1.35;
constexpr double kSubFrequentlyFactor = 0.65;
constexpr double kTryToRestFactor = 0.6;
constexpr double kFavoritePinchHitterBonus = 1.15;
// Half-innings from which a trailing team hits for its pitcher regardless.
constexpr std::int32_t kLateHalfInning = 11;
constexpr std::int32_t kMinChance = 1;
constexpr std::int32_t kMaxChance = 100;
constexpr std::int32_t kHookedPitcherBonus = 99;
constexpr std::int32_t kNoHitterChance = -1000;
constexpr double kNoClosersFactor = 0.65;
// Below this usage the chance for a pitcher's spot shrinks in proportion: a usage of 0.035 halves
// it.
constexpr double kLowCloserUsage = 0.07;
constexpr double kBigGap = 0.05;
constexpr double kSmallGap = 0.03;
// The batting slots whose starters are hardest to hit for.
constexpr std::int32_t kHeartOfOrderLastSlot = 5;
constexpr std::int32_t kLateInningValue = 8;
// Half-innings after which a pinch runner may be found at any price.
constexpr std::int32_t kLastRegularHalfInning = 16;
constexpr std::int32_t kCloseLateHalfInning = 13;
constexpr const char* kRunnerNotFound =
    "*** Assert Failed in CManagerAI::checkForPinchRunner - Unable to find the runner we want to replace in the "
    "batting order.";

bool associationUsesClosers() { return core::worldInfo().getBool(corvane::core::winCloser); }

// The bench players one decision reserved; released when it gives up.
class Reservations {
public:
    void add(CPlayerState* p) {
        if (p != nullptr) held_.push_back(p);
    }
    // Clears the flag but leaves the player in held_, and does not lower the manager's count of
    // allocated substitutes.
    void release(CPlayerState* p) {
        if (p != nullptr) p->setValue(psd_HesAllocatedToReplaceSomeoneAlready, false);
    }
    void releaseAll() {
        for (CPlayerState* p : held_) release(p);
        held_.clear();
    }

private:
    // There is no release on destruction: after a successful change the flags have to outlive this
    // object, so each path that gives up calls releaseAll itself.
    std::vector<CPlayerState*> held_;
};

bool canPlay(std::int32_t position, const CPlayerState& c) {
    return isCompatiblePosition(position, c.getLong(psd_PrimaryPosition)) ||
           isCompatiblePosition(position, c.getLong(psd_SecondaryPosition));
}

}  // namespace

double CManagerAI::matchupValue(const tyGameState& state, const CPlayerState& player) const {
    const CPlayerState* pitcher = state.oPitTeam->CurrentPitcher();
    CORVANE_ASSERT(pitcher, state.oPitTeam->TeamName() + " has nobody pitching");
    return matchupValue(player, pitcher->getLong(psd_Throws), gamesPlayed());
}

// The four hit counts are added without weights, so the result is a batting average rather than a
// slugging figure. With 97 singles, 30 doubles, 3 triples and 22 home runs in 600 plate
// appearances with 56 walks it is 152 / 544, about .279.
double CManagerAI::matchupValue(const CPlayerState& player, std::int32_t pitcherThrows, std::int32_t games) {
    const CRatedPlayer& line = player.RatedPlayer(pitcherThrows);
    const std::int32_t atBats = line.PA - line.BB;
    // A line without an at-bat shows nothing of the hitter.
    double value = atBats > 0 ? static_cast<double>(line.Hits + line.Doubles + line.Triples + line.HR) / atBats : 0.0;
    if (games >= kSeasonWeightFromGames) {
        // The season average gains weight as games are played: about 0.12 at 20 games and one half
        // at 81.
        const double w = games / kSeasonGames;
        value = value * (1 - w) + w * player.getDouble(psd_SimStats_AVG);
    }
    return value;
}

// The first pass wants the exact primary or secondary position and the second accepts a compatible
// one, so a true shortstop is taken before a third baseman who could fill in. Within a pass the
// pool order decides. For the designated hitter the first eligible man will do. On success the
// player stays reserved until someone clears the flag; on failure the output argument is left
// untouched.
bool CManagerAI::allocateBenchPlayer(CTeamGameState& team, std::int32_t position, CPlayerState*& player) {
    const auto& pool = position == records::posP ? team.Pitchers() : team.PositionPlayers();
    for (int pass = 1; pass <= 2; ++pass) {
        for (CPlayerState* c : pool) {
            if (!isEligibleSubstitute(*c)) continue;
            bool fits;
            if (position == records::posDH) {
                fits = true;
            } else if (pass == 1) {
                fits = c->getLong(psd_PrimaryPosition) == position || c->getLong(psd_SecondaryPosition) == position;
            } else {
                fits = canPlay(position, *c);
            }
            if (!fits) continue;
            c->setValue(psd_HesAllocatedToReplaceSomeoneAlready, true);
            ++substitutesAllocated_;
            player = c;
            return true;
        }
    }
    return false;
}

CPlayerState* CManagerAI::bestBenchBat(const CTeamGameState& bat, const CPlayerState& batter, std::int32_t throws,
                                       std::int32_t games, double& value) {
    // The first best of the bench is the same without any one player but
    // itself: a look taken while the batter could not be chosen holds for
    // every batter but the one it chose. The reservations are compared, not
    // counted: most are taken and given back within one decision.
    BenchLook& kept = benchLook_;
    // A changed write count makes the kept look stale, which covers player data that is not
    // compared field by field below.
    const std::uint64_t writes = CPlayerState::writes(CPlayerState::Kept::Bench);
    const auto& players = bat.PositionPlayers();
    // Bit k stands for the k-th free player of the look, not for his index in the team, so the
    // mask means something only together with that look's own free list. The list may not grow
    // beyond the 32 bits of the mask.
    const auto reservedNow = [&players](const BenchLook& look) {
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < look.freeCount; ++k) {
            if (players[look.free[k]]->getBool(psd_HesAllocatedToReplaceSomeoneAlready)) mask |= 1U << k;
        }
        return mask;
    };
    // If the kept best is the batter himself, the look has to be taken again without him.
    if (kept.team == &bat && kept.players == players.size() && kept.writes == writes && kept.throws == throws &&
        kept.games == games && kept.best != &batter && kept.reserved == reservedNow(kept)) {
        value = kept.value;
        return kept.best;
    }
    BenchLook look{&bat, players.size(), writes, throws, games};
    // Batting lines only: another hand reads no line of his.
    bool keep = throws == kLineBatVsLeft || throws == kLineBatVsRight;
    // Notes the index of each unused player for the later reservation check. When the list is full
    // or the index does not fit a byte, the player still competes, but the look is not kept.
    const auto isFree = [&](std::size_t i, const CPlayerState& c) {
        if (c.getBool(psd_AppearedInGame) || c.getBool(psd_forceRest)) return false;
        if (look.freeCount == kKeptFree || i > UINT8_MAX) keep = false;
        else look.free[look.freeCount++] = static_cast<std::uint8_t>(i);
        return true;
    };
    for (std::size_t i = 0; i < players.size(); ++i) {
        CPlayerState* c = players[i];
        // Hints are not among the things a kept look is compared with, so one player with hints is
        // enough to prevent keeping it.
        if (const CPlayerAIHints* h = c->AIHints(); h != nullptr && h->HasHints()) keep = false;
        // The batter cannot replace himself. If he was otherwise available, a look that left him
        // out would be wrong for other batters, so it is not kept. If he is merely reserved, he is
        // in the free list and his release will show in the mask.
        if (c == &batter) {
            // Without hints of his own he has no bench hint set.
            if (keep && c->getLong(psd_PrimaryPosition) != records::posP && isFree(i, *c) &&
                !c->getBool(psd_HesAllocatedToReplaceSomeoneAlready)) {
                keep = false;
            }
            continue;
        }
        if (hintSet(*c, aiHint_KeeponTheBench)) continue;
        // isFree has to run before the reservation test: a reserved player must enter the free
        // list too, or his later release would go unnoticed and the old result would be reused.
        if (c->getLong(psd_PrimaryPosition) == records::posP || !isFree(i, *c) ||
            c->getBool(psd_HesAllocatedToReplaceSomeoneAlready)) {
            continue;
        }
        double v = matchupValue(*c, throws, games);
        if (c->getBool(psd_FavoritePinchHitter)) v *= kFavoritePinchHitterBonus;
        // The strict comparison leaves the earlier of two equal bats in front, so the result
        // depends on roster order.
        if (v > look.value) {
            look.value = v;
            look.best = c;
        }
    }
    look.reserved = reservedNow(look);
    // Storing an empty look also discards the previous one.
    kept = keep ? look : BenchLook{};
    value = look.value;
    return look.best;
}

// Works in stages: does the game call for it, is a bench bat better, how likely is the change, who
// fields afterwards, then the roll. The two output arguments are written only when it returns
// true.
bool CManagerAI::checkForPinchHitter(const tyGameState& state, std::string& replacedName,
                                     CPlayerState*& replacedBatter) {
    CTeamGameState& bat = *state.oBatTeam;
    // A lineup with a hole has nobody to replace.
    CPlayerState* const current = bat.currentBatter();
    if (!current) return false;
    CPlayerState& batter = *current;
    const bool batterIsPitcher = batter.getLong(psd_PrimaryPosition) == records::posP;
    const std::int32_t lead = bat.Runs() - state.oPitTeam->Runs();
    const std::int32_t margin = std::abs(lead);
    // Inning counts half-innings, so 16 becomes 8.0, the bottom of the eighth, and 11 becomes 5.5,
    // the top of the sixth.
    const double halfInnings = state.Inning * 0.5;

    // Whether the game calls for a pinch hitter at all.
    bool late = batterIsPitcher && lead < 0 && state.Inning >= kLateHalfInning;
    if (!(halfInnings >= setting(mgr_EarliestInningPinchHit).toDouble() || late)) return false;
    if (batterIsPitcher) {
        // A look at the coming half-inning: would the pitcher come out anyway?
        tyGameState next = state;
        // Works on a copy, so the caller's state does not move on. If the pitcher would be
        // replaced next half-inning anyway, late is set and the limit on the lead no longer
        // applies.
        next.Inning += 1;
        bool widened = false;
        if (bat.pitchingSituation(next) == bpSit_SaveSituation && bat.GetNewPitcher(newPitcher_Closer, widened)) {
            late = true;
        }
        if (!late && bat.shouldHookPitcher(next) && bat.GetNewPitcher(newPitcher_Normal, widened)) late = true;
    }
    if (!late && lead > setting(mgr_CancelPinchHitIfAheadBy).toDouble()) return false;

    // The batter's value against the best bat on the bench.
    double d = 0;
    // For a pitcher the value stays 0, so a bench bat with any positive value beats him.
    if (!batterIsPitcher) {
        d = matchupValue(state, batter);
        const std::int32_t platoon = batter.getLong(psd_SubFrequency);
        if (platoon == kSubRarely) d *= kSubRarelyFactor;
        if (platoon == kSubFrequently) d *= kSubFrequentlyFactor;
        if (platoon == kSubNever) return false;
        if (batter.getBool(psd_TryToRest)) d *= kTryToRestFactor;
    }
    const CPlayerState* pitcher = state.oPitTeam->CurrentPitcher();
    const std::int32_t throws = pitcher ? pitcher->getLong(psd_Throws) : 0;
    double bestValue = 0;
    CPlayerState* best = bestBenchBat(bat, batter, throws, gamesPlayed(), bestValue);
    if (best == nullptr || bestValue <= d) return false;
    const double gap = bestValue - d;

    // The chance.
    const std::int32_t inning = std::clamp(inningValue(state), 1, kInnings);
    std::int32_t m = pinchHitChanceByInning(inning);
    Reservations reserved;
    if (batterIsPitcher) {
        if (inning == 6 || inning == 7) {
            // The bonus is withheld only from a team that is tied or ahead by more than the roll.
            // A lead of up to 3 always gets it, a lead of 8 never does.
            if (associationUsesClosers() && !(lead >= 0 && margin > roll(3, 7))) m += core::rollDice("2d30+50");
        } else if (inning == 8 || inning == 9) {
            if (lead <= 0) {
                m += core::rollDice(margin <= 5 ? "4d10+60" : "4d10+45");
            } else {
                m += core::rollDice(margin <= 3 ? "3d20+25" : "2d20+10");
            }
        } else if (inning < 6 && inning >= roll(2, 4) + 3 && margin <= roll(3, 7)) {
            // The inning must reach 5 to 7 depending on the roll, so below the sixth only the
            // fifth can qualify, and only when the roll gives 2.
            m += core::rollDice("2d10+20");
        }
        CPlayerState* reliever = nullptr;
        // Hitting for the pitcher needs an arm to follow him. Nothing is reserved yet, so this
        // exit has nothing to release.
        if (!allocateBenchPlayer(bat, records::posP, reliever)) return false;
        reserved.add(reliever);
        if (bat.shouldHookPitcher(state)) m += kHookedPitcherBonus;
        m = std::clamp(m, kMinChance, kMaxChance);
        // Set after the clamp, which would otherwise lift it back to 1. A tied or trailing team
        // from half-inning 11 can still override it below.
        if (batter.getBool(psd_StartedGame) && batter.getLong(psd_Pitcher_HitsAllowed) == 0) m = kNoHitterChance;
        if (!associationUsesClosers()) m = whole(m * kNoClosersFactor);
        const std::int32_t year = bat.today().year;
        // The year is checked first because the usage table covers a limited range of seasons.
        if (SeasonTable<Fixed4>::holds(year)) {
            const double usage = tunables().closerUsage.at(year).toReal();
            if (usage < kLowCloserUsage) m = whole(usage / kLowCloserUsage * m);
        }
    }
    if (gap > kBigGap) {
        m += roll(1, 20);
    } else if (gap > kSmallGap) {
        m += roll(1, 10);
    }
    const std::int32_t slot = bat.BattingOrderPos();
    if (slot <= kHeartOfOrderLastSlot) {
        if (batter.getBool(psd_BenchReplacement)) {
            m += roll(5, 15);
        } else if (batter.getBool(psd_StartedGame)) {
            if (slot == 1) {
                m -= roll(30, 50);
            } else if (slot == 2 || slot == 5) {
                m -= roll(35, 55);
            } else {
                m -= roll(65, 95);
            }
            // This exit comes before the late-game certainty for pitchers below, so that rule
            // cannot rescue a chance driven negative here.
            if (m < 0) {
                reserved.releaseAll();
                return false;
            }
        }
    }

    // Who takes the field after him.
    bool takePosition = false;
    if (!batterIsPitcher) {
        CPlayerState* fielder = nullptr;
        // The search can reserve the pinch hitter himself, who then stays in to field. If it finds
        // another man, the pinch hitter takes no position, unless he bats for the designated
        // hitter.
        if (allocateBenchPlayer(bat, batter.getLong(psd_CurPosition), fielder)) {
            reserved.add(fielder);
            takePosition = fielder == best || batter.getLong(psd_CurPosition) == records::posDH;
        } else if (lead > 0 || inningValue(state) < kLateInningValue) {
            reserved.releaseAll();
            return false;
        } else {
            // Tied or behind in the late innings, the bat matters more than the glove: the pinch
            // hitter takes the position although nobody suitable was found.
            takePosition = true;
        }
    } else {
        bool widened = false;
        if (!bat.GetNewPitcher(late ? newPitcher_MustChange : newPitcher_Normal, widened)) {
            reserved.releaseAll();
            return false;
        }
        if (state.Inning >= kLateHalfInning && lead <= 0) m = kMaxChance;
    }

    // The roll against the chance, then the substitution itself.
    if (roll(1, 100) > m) {
        reserved.releaseAll();
        return false;
    }
    // The team can still refuse the change. Once it accepts, the reserved fielder or reliever
    // deliberately stays reserved, so later decisions do not use him up.
    if (!bat.replacePlayer(&batter, best, takePosition, slot)) {
        reserved.releaseAll();
        return false;
    }
    replacedName = batter.getText(psd_name);
    replacedBatter = &batter;
    lastPinchHitter_ = best;
    best->setValue(psd_AppearanceType, appPinchHitter);
    best->setValue(psd_BattingOrderSlot, batter.getLong(psd_BattingOrderSlot));
    return true;
}

// Returns the new runner, already placed in the batting order, or null. base is written only on
// success, and putting him on that base is left to the caller.
CPlayerState* CManagerAI::checkForPinchRunner(const tyGameState& state, std::int32_t& base) {
    CTeamGameState& bat = *state.oBatTeam;
    const std::int32_t lead = bat.Runs() - state.oPitTeam->Runs();
    // A margin of 3 or less always passes and one of 6 or more always fails; 4 and 5 depend on the
    // roll.
    if (std::abs(lead) >= roll(4, 6)) return nullptr;
    if (!useDH_) {
        std::int32_t unused = 0;
        for (const CPlayerState* c : bat.PositionPlayers()) unused += c->getBool(psd_AppearedInGame) ? 0 : 1;
        if (unused < 2) return nullptr;
    }
    const double halfInnings = state.Inning * 0.5;
    if (!(halfInnings >= setting(mgr_EarliestInningPinchRun).toDouble() &&
          lead <= setting(mgr_CancelPinchRunIfAheadBy).toDouble())) {
        return nullptr;
    }

    // The slowest runner.
    CPlayerState* runner = nullptr;
    std::int32_t runnerBase = 0;
    for (std::int32_t b = 1; b <= 3; ++b) {
        CPlayerState* r = state.bases[static_cast<std::size_t>(b)];
        // On equal speed the runner on the lower base is kept.
        if (r != nullptr && (runner == nullptr || r->getLong(psd_Speed_REAL) < runner->getLong(psd_Speed_REAL))) {
            runner = r;
            runnerBase = b;
        }
    }
    if (runner == nullptr) return nullptr;
    const std::int32_t s = runner->getLong(psd_Speed_REAL);
    const std::int32_t position = runner->getLong(psd_CurPosition);

    // Somebody to play his position afterwards.
    Reservations reserved;
    CPlayerState* fielder = nullptr;
    CPlayerState* fallback = nullptr;
    if (position != records::posP) {
        if (allocateBenchPlayer(bat, position, fielder)) {
            reserved.add(fielder);
        } else if (lead > 0 || state.Inning <= kLastRegularHalfInning) {
            // No fielder has been reserved at this point, so a plain return is enough.
            return nullptr;
        } else if (allocateBenchPlayer(bat, records::posDH, fallback)) {
            reserved.add(fallback);
        } else {
            return nullptr;
        }
    }

    // The chance and the pinch runner.
    static constexpr std::int32_t kBaseChance[] = {0, -40, -50, -60};
    // The start is negative, so a change needs support from the situation, the bench and the gain
    // in speed.
    std::int32_t n = kBaseChance[runnerBase];
    if (lead == 0 && state.Inning > kCloseLateHalfInning) n += 20;
    if (lead == -1 && state.Inning > kCloseLateHalfInning &&
        (runnerBase == 2 || (runnerBase == 1 && state.bases[2] == nullptr))) {
        n += 20;
    }
    n -= 5 * state.lOuts;
    if (halfInnings >= 1 && halfInnings <= 4) {
        n -= 50;
    } else if (halfInnings >= 5 && halfInnings <= 6) {
        n -= 30;
    } else if (halfInnings == 9) {
        n += 10;
    } else if (halfInnings > 9) {
        n += 20;
    }
    CPlayerState* pinchRunner = nullptr;
    std::int32_t bestSpeed = 0;
    for (CPlayerState* c : bat.PositionPlayers()) {
        if (hintSet(*c, aiHint_KeeponTheBench) || !isEligibleSubstitute(*c)) continue;
        if (c->getLong(psd_AppearanceType) != 0 || c->getLong(psd_PrimaryPosition) == records::posP) continue;
        const std::int32_t speed = c->getLong(psd_Speed_REAL);
        if (speed <= s) continue;
        // A player to be rested competes at half speed: 90 counts as 45 and loses to a rested 50.
        // He must still be faster than the runner at full speed.
        const std::int32_t competing = c->getBool(psd_TryToRest) ? whole(speed / 2.0) : speed;
        if (pinchRunner == nullptr || competing > bestSpeed) {
            pinchRunner = c;
            bestSpeed = competing;
        }
        // Each faster candidate raises the chance, not just the one chosen, so a deep bench makes
        // a change more likely.
        n += canPlay(position, *c) ? 10 : 5;
    }
    // Example: a runner on first with second empty, none out, down by one in half-inning 20 gives
    // -40 + 20 + 20 = 0. Three faster men who cannot play his position add 15 and a speed gain of
    // 50 adds 50, for a 65 percent chance.
    if (pinchRunner != nullptr) n += pinchRunner->getLong(psd_Speed_REAL) - s;
    if (n < 1 || roll(1, 100) > n || pinchRunner == nullptr) {
        reserved.releaseAll();
        return nullptr;
    }

    // The runner's place in the batting order.
    std::int32_t slot = 0;
    for (std::int32_t j = 1; j <= CTeamGameState::kLineupSlots && slot == 0; ++j) {
        const CPlayerState* p = bat.LineupSlot(j);
        if (p != nullptr && p->playerID() == runner->playerID()) slot = j;
    }
    if (slot == 0) {
        if (gameLog_) gameLog_->add(kRunnerNotFound);
        reserved.releaseAll();
        return nullptr;
    }
    const bool playsPosition = canPlay(position, *pinchRunner);
    if (!bat.replacePlayer(runner, pinchRunner, playsPosition, slot)) {
        reserved.releaseAll();
        return nullptr;
    }
    // The run stays charged to the pitcher who put the original runner on base, so these details
    // pass to his replacement.
    pinchRunner->setValue(psd_ResponsiblePitcher, runner->Attribute(psd_ResponsiblePitcher));
    pinchRunner->setValue(psd_PitcherFacedWhenHeGotOn, runner->Attribute(psd_PitcherFacedWhenHeGotOn));
    pinchRunner->setValue(psd_ReachedOnError, runner->Attribute(psd_ReachedOnError));
    // A pinch runner who can play the position takes it himself and the reserved fielder is free
    // again; otherwise the fielder stays reserved to go in later.
    if (fielder != nullptr && playsPosition) {
        reserved.release(fielder);
        pinchRunner->setValue(psd_CurPosition, position);
    }
    if (fallback != nullptr && fallback != pinchRunner) reserved.release(fallback);
    pinchRunner->setValue(psd_AppearanceType, appPinchRunner);
    pinchRunner->setValue(psd_BattingOrderSlot, runner->getLong(psd_BattingOrderSlot));
    base = runnerBase;
    return pinchRunner;
}

}  // namespace corvane::sim
