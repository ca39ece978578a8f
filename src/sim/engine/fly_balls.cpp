// What the runners do after a ball caught in the air with fewer than two
// outs: an infield catch only reports the infield fly; on an outfield catch
// the lead runner may tag up (chance tables, or the user in a watched game),
// a runner moving on the hit and run may be doubled off, the fielder may
// throw at the tagging runner and the throw decides safe or out. At most one
// runner is put out; the catch's own out is counted by the caller.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/login_state.h"
#include "core/range_table.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::linkName;
using fielding::roll;
using fielding::rollChance;

namespace {

// The chance to tag up on a shallow or deep ball shrinks or grows by these
// shares (more from second and third than from first).
constexpr double kShallowShare = 0.3;
constexpr double kDeepShareFromFirst = 0.3;
constexpr double kDeepShare = 0.35;
// A runner going on the hit and run gets back when a roll of 1..100 does
// not exceed his speed (from first: 1.25 times it).
constexpr double kBackToFirstSpeedShare = 1.25;
// A tag-up called off with the outfield playing shallow: a roll above this.
constexpr std::int32_t kShallowCallOffAbove = 15;
// The throw's chance grows on a medium and on a deep ball.
constexpr std::int32_t kMediumBallBonus = 100;
constexpr std::int32_t kMediumBallDie = 100;
constexpr std::int32_t kDeepBallBonus = 300;
constexpr std::int32_t kDeepBallDie = 200;
// With other runners on, the fielder throws when a roll does not exceed
// 1.2 times the chance that the runner is out.
constexpr double kThrowShare = 1.2;
// From the top of the 8th, in a game apart by this many runs, every runner
// coming home is thrown at.
constexpr std::int32_t kLateHalfInning = 15;
constexpr std::int32_t kLateRunGap = 2;
// Other runners move up on the throw when a roll does not exceed this.
constexpr std::int32_t kOthersMoveUpAtMost = 800;

std::size_t speedRow(const CPlayerState* runner) {
    return static_cast<std::size_t>(std::clamp(runner ? runner->getLong(psd_SpeedClass) : 1, 1, 5));
}

// The fielder's arm class scaled by his experience at the position, 1..5.
std::int32_t effectiveArmClass(const CPlayerState* fielder, std::int32_t position) {
    if (!fielder || position < 1 || position > records::posRF) return 1;
    const auto reduction = static_cast<playerStateData>(psd_PosReductionRating1 + position - 1);
    return records::clampLong(whole(fielder->getDouble(psd_ArmClass) * fielder->getDouble(reduction)), 1, 5);
}

std::string ratingText(const CPlayerState* p, playerStateData rating) {
    return std::to_string(p ? records::toRatingsScale(p->Attribute(rating)) : 0);
}

bool isUsersTeamInThisGame(const CTeamGameState& team) {
    return team.HumanManaged() && team.TeamID() == core::getHumanTeamID();
}

// The factor of the tag-up range table for a runner tagging from the base;
// 1 when the table has no entry for the fielder.
double tagupLocationFactor(const core::CXMLRangeTable* table, std::int32_t fielder, std::int32_t fromBase) {
    if (!table) return 1;
    const corvane::Variant entry = table->LookupValue(fielder);
    if (entry.isEmpty() || entry.isNull()) return 1;
    const std::vector<std::string> factors = fielding::splitAt(entry.toText(), '/');
    const auto n = static_cast<std::size_t>(fromBase - 1);
    return n < factors.size() ? corvane::Variant(factors[n]).toDouble() : 1.0;
}

}  // namespace

void CGameSimulator::resolveTagUps(std::int32_t fielder, std::int32_t& result, tyAtBatOrders& pa) {
    const std::int32_t f = fielder;
    CPlayerState* catcher = moPitTeam->playerAtPosition(f);
    const std::int32_t arm = effectiveArmClass(catcher, f);
    const auto armColumn = static_cast<std::size_t>(arm);
    const std::string& location = moOutcomeSim->LocationCode();
    const bool lineDrive = fielding::hasLetter(moOutcomeSim->BattedBallType(), 'L');
    const std::int32_t depth = moOutcomeSim->HitDepth();
    CPlayerState* const r1 = moBases[1];
    CPlayerState* const r2 = moBases[2];
    CPlayerState* const r3 = moBases[3];
    auto tell = [&](const std::string& text) {
        if (ISimHost* host = linkedHost()) host->statusMessage(text, fielding::kStatusDelay);
    };
    auto doubledOff = [&](std::int32_t base, CPlayerState* runner, const char* text) {
        ++mlOuts;
        if (catcher) catcher->increment(psd_Assists);
        tell(linkName(runner) + text);
        moBases[static_cast<std::size_t>(base)] = nullptr;
    };

    // Infield catch.
    if (f < records::posLF) {
        if (!r1 || !r2) return;
        if (!lineDrive && !fielding::hasLetter(location, 'F')) tell("INFIELD FLY - Batter is Out.");
        if (pa.HitAndRun) tell(linkName(r2) + " gets back to the bag safely.");
        return;
    }

    // Outfield catch: does the lead runner tag up? The user of the
    // batting team decides in a watched game; otherwise the chance does.
    const bool userDecides = mbRaiseEvents && isUsersTeamInThisGame(*moBatTeam);
    auto goes = [&](std::int32_t chance, bool mayAsk, const char* ending) {
        if (mayAsk && userDecides) {
            const CPlayerState* lead = moBases[static_cast<std::size_t>(leadRunnerBase())];
            const std::string name = records::escapeHtml(records::player_getPlayerNameByID(lead->playerID()));
            return raiseGetTagupDecision("Should " + name + " (Speed:" + ratingText(lead, psd_Speed_REAL) + ending +
                                         fielderArmText());
        }
        return rollChance() < chance;
    };
    auto byDepth = [&](std::int32_t chance, double deepShare) {
        if (depth == hitShallow) return whole(chance - kShallowShare * chance);
        if (depth == hitDeep) return whole(chance + deepShare * chance);
        return chance;
    };
    const bool deepFly = isDeepFlyLocation(location);
    bool attempt = false;
    CPlayerState* tagger = nullptr;
    std::int32_t fromBase = 0;
    const std::int32_t code = mlBaseCode;
    // Each branch below takes the runners its code names as there.
    CORVANE_ASSERT(code == baseOccupancyCode(),
                   "base code " + std::to_string(code) + " beside the bases' " + std::to_string(baseOccupancyCode()));

    if (code == 1) {
        std::int32_t c = byDepth(malTagFirstToSecond[speedRow(r1)][armColumn], kDeepShareFromFirst);
        if (pa.HitAndRun) c = 0;
        if (goes(c, !pa.HitAndRun, ") attempt to tag up and head to second?")) {
            tagger = r1;
            fromBase = 1;
            tell(linkName(r1) + " Is Attempting to tag up...");
            attempt = true;
        } else if (!pa.HitAndRun) {
            tell(linkName(r1) + " Holds at First...");
        } else if (!deepFly && (lineDrive || roll(1, 100) > kBackToFirstSpeedShare * r1->getDouble(psd_Speed_REAL))) {
            doubledOff(1, r1, " Is Doubled off first!");
        } else {
            tell(linkName(r1) + " Gets Back to First Safely...");
        }
    } else if (code == 2 || code == 4) {
        std::int32_t c = byDepth(malTagSecondToThird[speedRow(r2)][armColumn], kDeepShare);
        if (pa.HitAndRun) c = 0;
        if (goes(c, !pa.HitAndRun, ") attempt to tag up and head to third?")) {
            tagger = r2;
            fromBase = 2;
            tell(linkName(r2) + " Is Attempting to tag up and head to third...");
            attempt = true;
        } else if (pa.HitAndRun) {
            const double speed = (code == 2 ? r2 : r1)->getDouble(psd_Speed_REAL);
            if ((lineDrive && !deepFly) || roll(1, 100) > speed) {
                doubledOff(2, r2, " Is Doubled off second!");
            } else {
                tell(linkName(r2) + " Gets Back to Second Safely...");
            }
        } else {
            tell(linkName(r2) + " holds at second...");
        }
    } else if (code == 3 || code >= 5) {
        const std::int32_t c = byDepth(malTagThirdToHome[speedRow(r3)][armColumn], kDeepShare);
        if (goes(c, true, ") attempt to tag up and head home?")) {
            tagger = r3;
            fromBase = 3;
            tell(linkName(r3) + " Is attempting to tag up and score");
            attempt = true;
        } else {
            tell(linkName(r3) + " holds...");
            if (code == 5 && pa.HitAndRun &&
                ((lineDrive && !deepFly) || roll(1, 100) > r1->getDouble(psd_Speed_REAL))) {
                doubledOff(1, r1, " Is Doubled off first!");
            }
        }
    }

    // Outfielders playing shallow cut most tag-ups off a ball that is not deep.
    if (attempt && gameOrders().outfieldDepth() == of_Shallow && !fielding::hasLetter(location, 'D') &&
        roll(1, 100) > kShallowCallOffAbove) {
        attempt = false;
    }
    if (!attempt) return;

    // The throw.
    const EngineTunables& t = tunables();
    std::int32_t s = malTagThrowBeaten[speedRow(tagger)][armColumn];
    s = whole(s + 100 - 100 * t.ofArmMultiplier.toReal());
    if (depth == hitMed) s += kMediumBallBonus + roll(1, kMediumBallDie);
    if (depth == hitDeep) s += kDeepBallBonus + roll(1, kDeepBallDie);
    const bool othersOn = code >= 4;
    bool throwMade = othersOn ? rollChance() <= whole(kThrowShare * (fielding::kChanceScale - s)) : true;
    const std::int32_t gap = std::abs(moTeams[idxHome]->Runs() - moTeams[idxvis]->Runs());
    if (mlHalfInning >= kLateHalfInning && gap >= kLateRunGap && fromBase == 3) throwMade = true;
    const std::string fielderName =
        hostLinked() ? linkName(catcher) + " (" + records::getPositionAbbrev(f, false, 0) + ")" : std::string();
    if (mbRaiseEvents && isUsersTeamInThisGame(*moPitTeam)) {
        // The user fields: a lone runner is always thrown at.
        throwMade = countRunnersOnBase() < 2 ||
                    raiseGetTagupThrowDecision(
                        "Runner is attempting to tag up. (Speed: " +
                        ratingText(moBases[static_cast<std::size_t>(leadRunnerBase())], psd_Speed_REAL) + ").  " +
                        fielderArmText() + "  Attempt to throw him out?");
    }
    s = whole(s * t.outfieldAdvances.toReal());
    bool safe = true;
    if (throwMade) {
        s = whole(s * tagupLocationFactor(moTagupLocationModifier.get(), f, fromBase));
        safe = rollChance() <= s;
    }
    tell(throwMade ? fielderName + " is trying to throw out the runner tagging up..."
                   : fielderName + " throws it in to the cut off man (he's not trying for runner tagging up...)");
    if (safe) {
        tell("SAFE On The Tag Up!");
    } else {
        ++mlOuts;
        if (catcher) catcher->increment(psd_Assists);
        tell("He's OUT! (Thrown OUT Trying to Tag Up)");
    }

    // The bases.
    const auto from = static_cast<std::size_t>(fromBase);
    moBases[from] = nullptr;
    CORVANE_ASSERT(fromBase >= 1 && fromBase <= 3 && (fromBase == 3 || !moBases[from + 1]),
                   "a tag-up from " + std::to_string(fromBase) + " into an occupied base");
    if (safe && fromBase < 3) moBases[from + 1] = tagger;
    if (safe && fromBase == 3) {
        scoreRunner(*tagger, false, false);
        creditSacrificeFly(result);
        if (mbSuddenDeath) return;
    }
    if (!othersOn) return;
    if (throwMade && rollChance() <= kOthersMoveUpAtMost) {
        switch (code) {
            case 4:
                tell("Runner moves up on the tag attempt and throw...");
                break;
            case 7:
                tell("Other runners advanced on the tag attempt and throw...");
                break;
            default:
                tell("Runners move up on the tag attempt and throw...");
                break;
        }
        if (code == 6 || code == 7) {
            moBases[3] = moBases[2];
            moBases[2] = nullptr;
        }
        if (code != 6) {
            moBases[2] = moBases[1];
            moBases[1] = nullptr;
        }
    } else {
        tell("Other Runners Hold");
    }
}

void CGameSimulator::creditSacrificeFly(std::int32_t& result) {
    result |= simResult_SAC;
    CPlayerState* batter = moBatTeam->currentBatter();
    if (!batter) return;
    batter->increment(psd_Batter_SAC_FLIES);
    batter->increment(psd_Batter_AB, -1);
    // The linkable name the team load built for him (no style).
    if (ISimHost* host = linkedHost()) host->statusMessage("SAC Fly for " + linkName(batter), fielding::kStatusDelay);
}

std::string CGameSimulator::fielderArmText() const {
    const std::int32_t position = moOutcomeSim->FieldedBy();
    std::string text = " (" + records::getPositionAbbrev(position, false, 0) + " ";
    const CPlayerState* fielder = moPitTeam ? moPitTeam->playerAtPosition(position) : nullptr;
    if (!fielder) return text;
    return text + fielding::escapedName(fielder) + " Arm: " + ratingText(fielder, psd_Arm_REAL) + ")";
}

}  // namespace corvane::sim
