// Base hits: the batter's credit, what the host is told, and the runners.
// On a single or a double the lead runner who might take an extra base
// decides whether he tries, the defence whether it throws, and the throw
// whether he is safe; a throw at him may let the batter take a base too.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dice.h"
#include "core/random2.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/code_texts.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

// Results of the send decisions.
enum extraBaseResults : std::int32_t {
    xb_Holds = 1,
    xb_TakenNoThrow = 2,
    xb_TakenAgainstThrow = 3,
    xb_ThrownOut = 4,
};

constexpr std::int32_t kMessageDelay = 500;
constexpr std::int32_t kHitToastPoints = -2;
constexpr std::int32_t kHomeRunToastPoints = -3;
constexpr std::int32_t kChanceRoll = 1000;
constexpr std::int32_t kSlowestSendableSpeed = 2;
// A safe chance of more than the roll can reach: the runner is always safe.
constexpr std::int32_t kAlwaysSafe = 1001;
// Shares of the send chance on the ball's depth and the situation.
constexpr const char* kDepthDice = "5d40";
constexpr std::int32_t kRunnersMovingBonus = 400;
constexpr std::int32_t kTwoOutSendBonus = 100;
// Throw chance adjustments.
constexpr std::int32_t kThrowBase = 100;
constexpr std::int32_t kThrowCeiling = 1000;
constexpr std::int32_t kThrowCapped = 995;
constexpr std::int32_t kNoOutThrow = -50;
constexpr std::int32_t kTwoOutThrow = 250;
constexpr std::int32_t kDepthThrow = 250;
// The defence throws when a roll does not exceed this less the safe chance.
constexpr std::int32_t kThrowThreshold = 1150;
constexpr std::int32_t kBatterExtraBaseChance = 850;

std::int32_t rollChance() { return core::randomSource().randomInt(1, kChanceRoll); }

// Table index of a class: the tables hold classes 1..5.
std::size_t classIndex(std::int32_t c) { return static_cast<std::size_t>(std::clamp(c, 1, 5)); }
std::size_t idx(std::int32_t v) { return static_cast<std::size_t>(v); }
// The send tables: by the fielder who has the ball (1..9) and the outs before the play (0..2).
void checkSendIndex(std::int32_t fielder, std::int32_t outs) {
    CORVANE_ASSERT(fielder >= 1 && fielder <= 9 && outs >= 0 && outs <= 2,
                   "send table at fielder " + std::to_string(fielder) + ", outs " + std::to_string(outs));
}

std::string positionAbbrev(std::int32_t position) { return records::getPositionAbbrev(position, false, 0); }

// The defence's throw at a runner taking an extra base, with his safe
// chance: the result; an out is the fielder's assist. A runner trying to
// score (scorer set) is scored unless thrown out.
std::int32_t throwAtRunner(CGameSimulator& game, std::int32_t f, std::int32_t safe, CPlayerState* scorer) {
    std::int32_t result = xb_TakenNoThrow;
    if (game.defenseThrows(safe)) {
        if (rollChance() > safe) {
            if (CPlayerState* fielder = game.getFieldingTeam()->playerAtPosition(f)) fielder->increment(psd_Assists);
            game.Outs(game.Outs() + 1);
            return xb_ThrownOut;
        }
        result = xb_TakenAgainstThrow;
    }
    if (scorer) game.scoreRunner(*scorer, false, false);
    return result;
}

}  // namespace

void CGameSimulator::recordHit(std::int32_t result, CPlayerState& batter, CPlayerState& pitcher, tyAtBatOrders& pa) {
    batter.increment(psd_Batter_AB);
    batter.increment(psd_Batter_H_Total);
    batter.increment(pitcher.getLong(psd_Throws) == records::handLeft ? psd_Batter_H_Total_vsL
                                                                       : psd_Batter_H_Total_vsR);
    const std::int32_t f = moOutcomeSim->FieldedBy();
    const std::string& location = moOutcomeSim->LocationCode();
    ISimHost* host = linkedHost();

    if (result & simResult_1B) {
        addToastPoints(kHitToastPoints);
        if (host) {
            const std::string where =
                f < records::posLF ? "past the " + positionAbbrev(f) : " to " + positionAbbrev(f);
            host->baseHit(1, "Single", where, location, f);
        }
        if (anyRunnerOn()) {
            advanceRunnersOnHit(1, pa);
        } else {
            placeBatterOnBase(1);
        }
    } else if (result & simResult_2B) {
        batter.increment(psd_Batter_2B);
        addToastPoints(kHitToastPoints);
        if (host) {
            std::string where = positionAbbrev(f);
            if (result & simResult_Wall_Ball) where += " (off the wall!)";
            host->baseHit(2, "Double", where, location, f);
        }
        if (anyRunnerOn()) {
            advanceRunnersOnHit(2, pa);
        } else {
            placeBatterOnBase(2);
        }
    } else if (result & simResult_3B) {
        batter.increment(psd_Batter_3B);
        addToastPoints(kHitToastPoints);
        if (host) host->baseHit(3, "Triple", positionAbbrev(f), location, f);
        if (anyRunnerOn()) {
            advanceRunnersOnHit(3, pa);
        } else {
            placeBatterOnBase(3);
        }
    } else {
        addToastPoints(kHomeRunToastPoints);
        batter.increment(psd_Batter_HR);
        if (host) host->homeRun(positionAbbrev(mlFielder), moOutcomeSim->HitDistance());
        advanceAllRunners(4);
    }
}

void CGameSimulator::advanceRunnersOnHit(std::int32_t kind, tyAtBatOrders& pa) {
    const std::int32_t f = moOutcomeSim->FieldedBy();
    const CPlayerState* fielder = moPitTeam->playerAtPosition(f);
    const std::int32_t arm = fielder ? fielder->getLong(psd_ArmClass) : 0;

    // Scores the runner on the base and empties it; true when that run ends
    // the game in sudden death.
    auto scoreFrom = [&](std::size_t base) {
        CPlayerState* runner = moBases[base];
        moBases[base] = nullptr;
        if (runner) scoreRunner(*runner, false, false);
        return mbSuddenDeath;
    };
    auto move = [&](std::size_t from, std::size_t to) {
        CORVANE_ASSERT(moBases[from] && !moBases[to],
                       "runner moved from " + std::to_string(from) + " to " + std::to_string(to));
        moBases[to] = moBases[from];
        moBases[from] = nullptr;
    };
    auto tell = [&](std::int32_t decision) {
        if (ISimHost* host = linkedHost()) host->statusMessage(extraBaseResultText(decision), kMessageDelay);
    };
    const std::int32_t code = mlBaseCode;
    // Called with a runner on: an empty-bases code would reach no branch and leave the batter off base.
    CORVANE_ASSERT(kind >= 1 && kind <= 3 && code >= 1 && code <= 7,
                   "runners on a hit of " + std::to_string(kind) + " bases, base code " + std::to_string(code));

    if (kind == 3) {
        for (std::size_t base = 3; base >= 1; --base) {
            if (moBases[base] && scoreFrom(base)) return;
        }
        placeBatterOnBase(3);
        return;
    }

    if (kind == 1) {
        // Runs from third come before any decision.
        if (code == 3) {
            placeBatterOnBase(1);
            scoreFrom(3);
        } else if (code == 5 || code == 6 || code == 7) {
            if (scoreFrom(3)) return;
        }
        if (code == 1 || code == 5) {
            const std::int32_t r = sendRunnerFirstToThird(arm, pa);
            tell(r);
            if (r == xb_Holds) {
                move(1, 2);
                placeBatterOnBase(1);
            } else {
                if (r == xb_ThrownOut) {
                    moBases[1] = nullptr;
                } else {
                    move(1, 3);
                }
                placeBatterOnBase(batterTakesExtraBase(r) ? 2 : 1);
            }
        } else if (code == 2 || code == 4 || code == 6 || code == 7) {
            const bool firstTaken = code == 4 || code == 7;
            const std::int32_t r = sendRunnerSecondToHome(arm, pa);
            // Second base is empty after any decision but a hold.
            if (r != xb_Holds) moBases[2] = nullptr;
            tell(r);
            if (r == xb_Holds) {
                move(2, 3);
                if (firstTaken) move(1, 2);
                placeBatterOnBase(1);
            } else if (firstTaken) {
                if (batterTakesExtraBase(r)) {
                    move(1, 3);
                    placeBatterOnBase(2);
                } else {
                    move(1, 2);
                    placeBatterOnBase(1);
                }
            } else {
                placeBatterOnBase(batterTakesExtraBase(r) ? 2 : 1);
            }
        }
    } else {
        if (code == 2) {
            scoreFrom(2);
            placeBatterOnBase(2);
        } else if (code == 3) {
            scoreFrom(3);
            placeBatterOnBase(2);
        } else if (code == 6) {
            if (scoreFrom(3)) return;
            scoreFrom(2);
            placeBatterOnBase(2);
        } else {
            // Codes 1, 4, 5 and 7: the runners ahead of first score, then
            // the runner from first decides.
            if (code == 4 && scoreFrom(2)) return;
            if (code == 5 && scoreFrom(3)) return;
            if (code == 7) {
                if (scoreFrom(3)) return;
                scoreFrom(2);
            }
            const std::int32_t r = sendRunnerFirstToHome(arm);
            if (r != xb_Holds) moBases[1] = nullptr;
            tell(r);
            if (r == xb_Holds) {
                move(1, 3);
                placeBatterOnBase(2);
            } else {
                placeBatterOnBase(batterTakesExtraBase(r) ? 3 : 2);
            }
        }
    }

    if (ISimHost* host = linkedHost()) {
        if (moBases[3]) host->statusMessage(moBases[3]->getText(psd_LinkablePlayerName) + " moves to third.", kMessageDelay);
        if (kind == 1 && moBases[2]) {
            host->statusMessage(moBases[2]->getText(psd_LinkablePlayerName) + " moves to second", kMessageDelay);
        }
    }
}

std::int32_t CGameSimulator::sendRunnerFirstToThird(std::int32_t armClass, tyAtBatOrders& pa) {
    const std::int32_t f = moOutcomeSim->FieldedBy();
    CORVANE_ASSERT(moBases[1], "first to third without a runner on first");
    const CPlayerState& runner = *moBases[1];
    const std::int32_t s = runner.getLong(psd_SpeedClass);
    const bool moving = mabRunnersInMotion[1];
    // A runner already on his way takes third without a throw.
    if (f < records::posLF || s < kSlowestSendableSpeed || moving || pa.HitAndRun) {
        return moving || pa.HitAndRun ? xb_TakenNoThrow : xb_Holds;
    }
    const EngineTunables& t = tunables();
    checkSendIndex(f, mlOuts);
    std::int32_t send = malSendFirstToThirdOnSingle[idx(f)][idx(mlOuts)];
    if (send > 0) send = adjustSendChance(send, armClass, s);
    if (whole(rollChance() * t.firstToThirdOnSingle) > send) return xb_Holds;

    const std::int32_t table = malSafeAtThirdOnSingle[idx(f)][classIndex(s)][classIndex(armClass)];
    const std::int32_t safe = whole(adjustThrowChance(table) * t.firstToThirdSpeedMult);
    return throwAtRunner(*this, f, safe, nullptr);
}

std::int32_t CGameSimulator::sendRunnerSecondToHome(std::int32_t armClass, tyAtBatOrders& pa) {
    const std::int32_t f = moOutcomeSim->FieldedBy();
    CORVANE_ASSERT(moBases[2], "second to home without a runner on second");
    CPlayerState& runner = *moBases[2];
    std::int32_t s = runner.getLong(psd_SpeedClass);
    if (f < records::pos3B) return xb_Holds;
    if (s < kSlowestSendableSpeed && !pa.HitAndRun) return xb_Holds;
    s = std::max(s, kSlowestSendableSpeed);

    const EngineTunables& t = tunables();
    checkSendIndex(f, mlOuts);
    std::int32_t send = malSendSecondToHomeOnSingle[idx(f)][idx(mlOuts)];
    if (send > 0) send = adjustSendChance(send, armClass, s);
    // On the hit and run he goes unless the send chance fell below 0.
    const std::int32_t roll = pa.HitAndRun ? 0 : whole(rollChance() * t.secondScoresOnSingle);
    if (roll > send) return xb_Holds;

    std::int32_t base = malSafeAtHomeOnSingle[classIndex(s)][classIndex(armClass)];
    // Only the centre and right fielders throw home from full depth.
    if (f < records::posCF) base = whole(base / 2.0);
    std::int32_t safe = whole(adjustThrowChance(base) * t.secondScoresSpeedMult);
    if (pa.HitAndRun) safe = kAlwaysSafe;

    return throwAtRunner(*this, f, safe, &runner);
}

std::int32_t CGameSimulator::sendRunnerFirstToHome(std::int32_t armClass) {
    const std::int32_t f = moOutcomeSim->FieldedBy();
    CORVANE_ASSERT(moBases[1], "first to home without a runner on first");
    CPlayerState& runner = *moBases[1];
    const std::int32_t s = runner.getLong(psd_SpeedClass);
    if (f < records::posLF || s < kSlowestSendableSpeed) {
        if (!mabRunnersInMotion[1]) return xb_Holds;
        scoreRunner(runner, false, false);
        return xb_TakenNoThrow;
    }
    const EngineTunables& t = tunables();
    checkSendIndex(f, mlOuts);
    std::int32_t send = malSendFirstToHomeOnDouble[idx(f)][idx(mlOuts)];
    if (send > 0) send = adjustSendChance(send, armClass, s);
    if (whole(rollChance() * t.firstScoresOnDouble) > send) return xb_Holds;

    // Here the speed factor applies before the throw adjustment.
    const std::int32_t table = malSafeAtHomeOnDouble[classIndex(s)][classIndex(armClass)];
    const std::int32_t safe = adjustThrowChance(whole(table * t.firstScoresSpeedMult));
    return throwAtRunner(*this, f, safe, &runner);
}

std::int32_t CGameSimulator::adjustSendChance(std::int32_t chance, std::int32_t armClass, std::int32_t speedClass) {
    if (moOutcomeSim->BattedBallType() != "G") {
        if (moOutcomeSim->HitDepth() == hitDeep) chance += core::rollDice(kDepthDice);
        if (moOutcomeSim->HitDepth() == hitShallow) chance -= core::rollDice(kDepthDice);
    }
    if (mabRunnersInMotion[1] || mabRunnersInMotion[2] || mabRunnersInMotion[3]) chance += kRunnersMovingBonus;
    if (mlOuts == 2) chance += kTwoOutSendBonus;
    const std::int32_t s = std::max(speedClass, kSlowestSendableSpeed);
    const std::string& dice = masSendDice[classIndex(s)][classIndex(armClass)];
    if (!dice.empty()) {
        const std::int32_t r = core::rollDice(dice);
        if (r != 0) chance = whole(chance + chance * r / 100.0);
    }
    return chance;
}

std::int32_t CGameSimulator::adjustThrowChance(std::int32_t chance) {
    chance += kThrowBase;
    if (chance > kThrowCeiling) chance = kThrowCapped;
    if (mlOuts == 0) chance += kNoOutThrow;
    if (mlOuts == 2) chance += kTwoOutThrow;
    if (moOutcomeSim->HitDepth() == hitShallow) chance -= kDepthThrow;
    if (moOutcomeSim->HitDepth() == hitDeep) chance += kDepthThrow;
    return chance;
}

bool CGameSimulator::defenseThrows(std::int32_t safeChance) { return rollChance() <= kThrowThreshold - safeChance; }

bool CGameSimulator::batterTakesExtraBase(std::int32_t extraBaseResult) {
    if (extraBaseResult != xb_TakenAgainstThrow && extraBaseResult != xb_ThrownOut) return false;
    if (rollChance() > kBatterExtraBaseChance) return false;
    if (ISimHost* host = linkedHost()) {
        host->statusMessage("Hitter Took an extra base on play on lead runner.", kMessageDelay);
    }
    return true;
}

std::string CGameSimulator::extraBaseResultText(std::int32_t extraBaseResult) {
    switch (extraBaseResult) {
        case xb_TakenNoThrow: return "Extra Base Taken, No Throw From Defense.";
        case xb_TakenAgainstThrow: return "Extra Base Taken, Defense made the throw.";
        case xb_ThrownOut: return "Thrown Out Trying to attempt an extra base advancement.";
        default: return "";
    }
}

}  // namespace corvane::sim
