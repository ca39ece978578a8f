// The manager's running game: steals and their chances, pitch outs, the
// pitch a stealing runner breaks on, sacrifice bunts, bunts for a hit and
// the hit and run.
#include <cstddef>
#include <cstdint>

#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/tactics_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using namespace tactics;

namespace {

// A runner's speed passes this roll plus kStealSecondSpeedFloor before he
// tries for second.
constexpr core::ParsedDice kStealSecondSpeedDice = core::fixedDice("2d5+7");
constexpr std::int32_t kStealSecondSpeedFloor = 20;
constexpr std::int32_t kSlowRunnerSpeed = 40;
constexpr std::int32_t kThirdBaseCatcherFactor = 85;
constexpr double kThirdBaseSpeedShare = 0.35;
constexpr double kStealChanceScale = 0.93;
constexpr std::int32_t kPitchOutCatchChance = 60;
constexpr std::int32_t kLateInning = 16;  // half-innings: above it, the ninth and later
constexpr core::ParsedDice kCloseGameMarginDice = core::fixedDice("1d3+1");
constexpr std::int32_t kMaxPowerForBunt = 60;
constexpr double kBuntForHitScale = 0.17;
constexpr double kTwoOutBuntForHitScale = 0.3;

struct StealPlan {
    stealCodes code = scd_No_Steal;
    std::int32_t baseChance = 0;
    CPlayerState* runner = nullptr;
};

// The manager picks the steal from the runners; an ordered steal (mode 1 to
// 3) names its runner, so that every order the user may give gets a chance.
StealPlan planSteal(const tyGameState& s, std::int32_t mode) {
    const bool first = occupied(s, 1);
    const bool second = occupied(s, 2);
    const bool third = occupied(s, 3);
    const StealPlan toSecond{scd_StealSecond, 27, s.bases[1]};
    const StealPlan toThird{scd_StealThird, 17, s.bases[2]};
    const StealPlan toHome{scd_Steal_Home, -25, s.bases[3]};
    switch (mode) {
        case scd_StealSecond: return first && !second ? toSecond : StealPlan{};
        case scd_StealThird: return second && !third ? toThird : StealPlan{};
        case scd_Steal_Home: return third ? toHome : StealPlan{};
        default: break;
    }
    if (first && !second) return toSecond;
    if (!first && second && !third) return toThird;
    if (!first && !second && third) return toHome;
    return {};
}

// A runner's steal hint or a batter's bunt hint (the same codes) scales a chance.
static_assert(static_cast<std::int32_t>(steal_Less) == bunt_Less && static_cast<std::int32_t>(steal_More) == bunt_More &&
              static_cast<std::int32_t>(steal_Never) == bunt_Never);
std::int32_t frequencyScaled(std::int32_t chance, std::int32_t frequency, double less, double more, double never) {
    switch (frequency) {
        case steal_Less: return whole(chance * less);
        case steal_More: return whole(chance * more);
        case steal_Never: return whole(chance * never);
        default: return chance;
    }
}

// Stages of the game for bunting, by Inning x 0.5 unrounded: 1 to 3 early,
// 4 to 7 middle, 8 on late; the top of the first and the halves between
// (3.5, 7.5) belong to none.
enum class BuntStage : std::size_t { none = 0, early = 1, middle = 2, late = 3 };

BuntStage buntStage(const tyGameState& s) {
    const double inning = s.Inning * 0.5;
    if (inning >= 1 && inning <= 3) return BuntStage::early;
    if (inning >= 4 && inning <= 7) return BuntStage::middle;
    if (inning >= 8) return BuntStage::late;
    return BuntStage::none;
}

// Speed-band adjustment of a bunt: the dice of bands 1, 2, 4 and 5 (band 1
// and 2 subtract, 4 and 5 add).
std::int32_t speedBandBuntAdjust(std::int32_t band, const core::ParsedDice& band4Dice,
                                 const core::ParsedDice& band5Dice) {
    switch (band) {
        case 1: return -rollDice(core::fixedDice("1d10+5"));
        case 2: return -rollDice(core::fixedDice("1d7+2"));
        case 4: return rollDice(band4Dice);
        case 5: return rollDice(band5Dice);
        default: return 0;
    }
}

}  // namespace

std::int32_t CManagerAI::applyStealStyle(std::int32_t speed) {
    switch (stealStyle()) {
        case 0: return 1;
        case 1: return whole(speed * 0.75);
        case 2: return whole(speed * 0.85);
        case 3: return speed;
        case 4: return whole(speed * 1.15);
        case 5: return whole(speed * 1.3);
        case 6: return whole(speed * 1.6);
        default: return 0;
    }
}

bool CManagerAI::isRunProducer(const CPlayerState& player) const {
    const std::int32_t slot = player.getLong(psd_BattingOrderSlot);
    return slot >= 3 && slot <= 5 && player.getBool(psd_StartedGame);
}

stealCodes CManagerAI::checkForSteal(const tyGameState& s, std::int32_t& successChance, std::int32_t mode) {
    const bool decide = mode == 0;
    // The steal and its runner.
    const StealPlan plan = planSteal(s, mode);
    if (plan.code == scd_No_Steal || plan.runner == nullptr) return scd_No_Steal;
    const CPlayerState& runner = *plan.runner;
    std::int32_t speed = runner.getLong(psd_Speed_REAL);
    std::int32_t baseSpeed = speed;
    if ((plan.code != scd_Steal_Home || decide) && s.oBatTeam->isHumanOwned()) {
        speed = applyStealStyle(speed);
    }
    if (plan.code != scd_Steal_Home && runner.getBool(psd_Pitcher)) speed = whole(speed * 0.25);
    if (plan.code == scd_StealSecond) {
        const bool tooSlow = speed <= rollDice(kStealSecondSpeedDice) + kStealSecondSpeedFloor;
        if (tooSlow && decide) return scd_No_Steal;
    }

    const bool third = occupied(s, 3);
    const bool second = occupied(s, 2);
    const CPlayerState* catcher = s.oPitTeam->playerAtPosition(records::posC);
    const std::int32_t catcherArm =
        catcher != nullptr ? whole(catcher->getLong(psd_Arm_REAL) * catcher->getDouble(psd_PosReductionRating2)) : 0;
    const CPlayerState* batter = s.oBatTeam->currentBatter();
    const CPlayerState* pitcher = s.oPitTeam->CurrentPitcher();

    // Bands; with third base taken the catcher can always make the play.
    std::int32_t speedBand = ratingBand(speed);
    std::int32_t catcherBand = ratingBand(catcherArm);
    if (third) {
        catcherBand = 5;
        speedBand -= 1;
    }
    std::int32_t chance = plan.baseChance;
    // Runner, catcher, pitcher's hold.
    static constexpr std::int32_t kSpeedBandAdjust[6] = {0, -40, -20, -10, 5, 15};
    if (speedBand >= 1 && speedBand <= 5) chance += kSpeedBandAdjust[speedBand];
    switch (catcherBand) {
        case 1: chance += roll(25, 50); break;
        case 2: chance += roll(15, 30); break;
        case 4: chance -= 7; break;
        case 5: chance -= 18; break;
        default: break;
    }
    static constexpr std::int32_t kHoldBandAdjust[6] = {0, 10, 5, 0, -8, -16};
    chance += kHoldBandAdjust[ratingBand(cell(pitcher, psd_HoldRunner_REAL))];
    // Two outs.
    const std::int32_t contact = cell(batter, psd_Contact_REAL);
    const std::int32_t lead = battingLead(s);
    if (s.lOuts == 2) {
        if (contact <= 30) chance -= 60;
        if (-lead >= 2 && s.Inning > kLateInning && decide) return scd_No_Steal;
    }
    // Lopsided scores.
    if (lead <= -4 || lead >= 5) chance -= 40;
    // A fast runner ahead of a contact hitter without power in a close game.
    if (margin(s) <= 1 && occupied(s, 1) && !second && runner.getLong(psd_Speed_REAL) >= 75 && contact >= 75) {
        const std::int32_t power = cell(batter, psd_Power_REAL);
        if (power <= 30) {
            chance += 15;
        } else if (power <= 40) {
            chance += 10;
        }
    }
    // Outs and runners ahead.
    if (s.lOuts == 0 && second) chance -= 13;
    if (s.lOuts == 2 && second) chance -= 15;
    if (third) chance -= 7;
    // The team's style, the runner's hint, slow runners.
    // The text read in place: a copy per steal question cost more than the roll.
    const corvane::Variant& adjustment = setting(mgr_StealBaseAdjustment);
    chance += (adjustment.textPtr() ? rollDice(*adjustment.textPtr()) : rollDice(adjustment.toText())) + tunables().stealEraAdjust;
    chance = frequencyScaled(chance, runner.getLong(psd_StealFreq), 0.75, 1.25, 0.0);
    chance = whole(chance * kStealChanceScale);
    if (speed <= kSlowRunnerSpeed) chance = whole(chance * 0.25);
    // The decision.
    if (decide) {
        if (chance <= 0) return scd_No_Steal;
        if (roll(1, 100) > chance) return scd_No_Steal;
    } else {
        roll(1, 100);
    }
    // Success chance.
    const EngineTunables& t = tunables();
    const std::int32_t catcherFactor = third ? kThirdBaseCatcherFactor : catcherArm;
    if (third) baseSpeed = whole(baseSpeed * kThirdBaseSpeedShare);
    successChance = whole((wholeTimes(baseSpeed, t.stealSpeedMultiplier) + 100 -
                           wholeTimes(catcherFactor, t.catcherArmMultiplier)) *
                          0.5);
    // A pitch out called on the pitch the runner goes.
    tyManagerOrders& orders = gameOrders();
    if (orders.PitchOut) {
        if (roll(1, 100) <= kPitchOutCatchChance) {
            successChance = whole(successChance * 0.25);
            orders.PitchOutOnPitch = true;
        } else {
            orders.PitchOutOnPitch = false;
        }
    }
    return plan.code;
}

bool CManagerAI::checkForPitchout(const tyGameState& s) {
    if (!occupied(s, 1) || occupied(s, 2)) return false;
    const std::int32_t speed = s.bases[1]->getLong(psd_Speed_REAL);
    if (speed <= 50) return false;
    if (roll(0, 4) < margin(s)) return false;
    std::int32_t chance = 30;
    if (speed <= 60) {
        chance = 5;
    } else if (speed <= 70) {
        chance = 10;
    } else if (speed <= 80) {
        chance = 15;
    } else if (speed <= 90) {
        chance = 20;
    }
    return roll(1, 100) <= chance;
}

bool CManagerAI::runnerGoesOnPitch(std::int32_t countCode, std::int32_t pitchNumber, std::int32_t sequenceLength) {
    const std::int32_t d = sequenceLength == 0 ? 30 : whole(pitchNumber * 50.0 / sequenceLength);
    const auto& texts = tunables().stealCountAdjust;
    const bool known = countCode >= 1 && countCode < static_cast<std::int32_t>(texts.size());
    const std::int32_t x = 50 + d + (known ? rollDice(texts[static_cast<std::size_t>(countCode)]) : 0);
    return roll(1, 100) >= x;
}

bool CManagerAI::checkForSacrificeBunt(const tyGameState& s, std::int32_t& successChance) {
    // Never with two outs, nor when the score is not close.
    if (s.lOuts == 2) return false;
    if (margin(s) > rollDice(kCloseGameMarginDice)) return false;
    // Kind 1 moves the runner from first, kind 2 the runner from second.
    const bool first = occupied(s, 1);
    const bool second = occupied(s, 2);
    const bool third = occupied(s, 3);
    std::int32_t kind = 0;
    if (first && !second && !third) {
        kind = 1;
    } else if (second && !third) {
        kind = 2;
    } else {
        return false;
    }
    const CPlayerState* batter = s.oBatTeam->currentBatter();
    if (batter == nullptr) return false;
    const std::int32_t contact = batter->getLong(psd_Contact_REAL);
    // Only hitters without power who do not drive the runs in.
    std::int32_t chance = 0;
    if (batter->getLong(psd_Power_REAL) <= kMaxPowerForBunt && !isRunProducer(*batter)) {
        const std::int32_t base = s.lOuts == 0 ? (kind == 2 ? 50 : 40) : (kind == 2 ? 25 : 20);
        chance = base + (50 - contact);
        if (isPitcherByPosition(batter)) chance += 25;
        const CPlayerState* runner = s.bases[kind == 2 ? 2 : 1];
        chance += speedBandBuntAdjust(ratingBand(cell(runner, psd_Speed_REAL)), core::fixedDice("1d7+2"),
                                      core::fixedDice("1d10+5"));
    }
    // By inning; late, a team two runs down plays for more than one.
    if (chance > 0) {
        static constexpr std::int32_t kByStage[4] = {0, 30, 15, 15};
        const BuntStage stage = buntStage(s);
        chance -= kByStage[static_cast<std::size_t>(stage)];
        if (stage == BuntStage::late && battingLead(s) <= -2) return false;
    }
    // The team's style and the batter's hint.
    chance += setting(mgr_SacBaseAdjustment).toLong();
    chance = frequencyScaled(chance, batter->getLong(psd_SACBuntFreq), 0.75, 1.25, 0.0);
    // The decision.
    if (chance <= 0 || roll(1, 100) > chance) return false;
    // Success chance by the batter's bat control.
    static constexpr std::int32_t kContactAdjust[6] = {0, -15, -5, 0, 5, 15};
    std::int32_t success = 65 + kContactAdjust[contactBand(contact)];
    if (kind == 2 && !first) success += 25;
    successChance = wholeTimes(success, tunables().sacBuntMultiplier);
    return true;
}

bool CManagerAI::checkForBuntForHit(const tyGameState& s) {
    // Close games with the bases empty.
    const bool notClose = margin(s) > rollDice(kCloseGameMarginDice);
    if (notClose || occupied(s, 1) || occupied(s, 2) || occupied(s, 3)) return false;
    const CPlayerState* batter = s.oBatTeam->currentBatter();
    if (batter == nullptr) return false;
    // Hitters without power who do not drive the runs in.
    if (batter->getLong(psd_Power_REAL) > kMaxPowerForBunt || isRunProducer(*batter)) return false;
    // Outs, bat control, speed.
    static constexpr std::int32_t kBaseByOuts[3] = {40, 20, 5};
    std::int32_t chance = kBaseByOuts[s.lOuts >= 0 && s.lOuts <= 2 ? s.lOuts : 2] +
                          (batter->getLong(psd_Contact_REAL) - 50);
    chance += speedBandBuntAdjust(ratingBand(batter->getLong(psd_Speed_REAL)), core::fixedDice("1d12+4"),
                                  core::fixedDice("1d20+8"));
    // By inning.
    if (chance > 0) {
        static constexpr std::int32_t kByStage[4] = {0, 50, 10, 5};
        chance -= kByStage[static_cast<std::size_t>(buntStage(s))];
    }
    // Style, hint, outs.
    chance += setting(mgr_SacBaseAdjustment).toLong();
    chance = frequencyScaled(chance, batter->getLong(psd_SACBuntFreq), 0.85, 1.15, 0.25);
    if (s.lOuts == 2) chance = whole(chance * kTwoOutBuntForHitScale);
    std::int32_t h = whole(chance * kBuntForHitScale);
    // A drawn-in infield takes the bunt away.
    if (gameOrders().InfieldDepth == if_In) h = 0;
    // The decision.
    return h > 0 && roll(1, 100) <= h;
}

bool CManagerAI::checkForHitAndRun(const tyGameState& s, std::int32_t& kind) {
    // With at most one out and a real hitter at the plate.
    const CPlayerState* batter = s.oBatTeam->currentBatter();
    if (s.lOuts > 1 || batter == nullptr || isPitcherByPosition(batter)) return false;
    // The runners; with first and third taken the play is on unless the
    // chance comes out at nothing.
    const bool first = occupied(s, 1);
    const bool second = occupied(s, 2);
    const bool third = occupied(s, 3);
    bool answer = false;
    if (!third && first) {
        kind = second ? 2 : 1;
    } else if (first && third && !second) {
        kind = 1;
        answer = true;
    } else {
        return false;
    }
    // The score.
    std::int32_t chance = 25;
    const std::int32_t lead = battingLead(s);
    if (lead <= -3) {
        chance -= 40;
    } else if (lead >= 3) {
        chance -= 25;
    } else {
        static constexpr std::int32_t kByLead[5] = {-15, -10, 0, -5, -10};  // leads -2 to 2
        chance += kByLead[lead + 2];
    }
    // Bat control, power, the pitcher's stuff.
    static constexpr std::int32_t kContactAdjust[6] = {0, -25, -15, -5, 0, 5};
    static constexpr std::int32_t kPowerAdjust[6] = {0, 15, 10, -10, -75, -99};
    chance += kContactAdjust[contactBand(batter->getLong(psd_Contact_REAL))];
    chance += kPowerAdjust[powerBand(batter->getLong(psd_Power_REAL))];
    switch (stuffBand(cell(s.oPitTeam->CurrentPitcher(), psd_Stuff_REAL))) {
        case 1: chance += rollDice(core::fixedDice("1d7+5")); break;
        case 2: chance += rollDice(core::fixedDice("1d5+3")); break;
        case 4: chance -= rollDice(core::fixedDice("1d10+8")); break;
        case 5: chance -= rollDice(core::fixedDice("1d15+12")); break;
        default: break;
    }
    // The runners and the inning.
    chance += kind == 2 ? -25 : 15;
    const double inning = s.Inning * 0.5;
    if (inning >= 0 && inning <= 3) {
        chance += rollDice(core::fixedDice("1d10+10"));
    } else if (inning >= 7) {
        chance -= rollDice(core::fixedDice("1d10+10"));
    }
    // The team's style.
    chance += setting(mgr_HitAndRunAdjustment).toLong();
    if (setting(mgr_autoHitAndRun).toLong() == 0) chance = 0;
    chance = whole(chance * 0.85);
    if (chance <= 0) return false;
    if (roll(1, 100) <= chance) return true;
    return answer;
}

}  // namespace corvane::sim
