// Ground balls that the outcome model made possible outs: one branch per
// base-occupancy code, fixed chances per infielder shifted by the runner's
// speed and the thrower's arm, one roll per decision. The branch moves the
// runners, scores runs, counts a double play's second out and returns the
// scorer's out code; the batter's (or forced runner's) out is counted by
// the caller.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/simulator.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/engine/fielding_support.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using fielding::rollChance;

namespace {

constexpr std::int32_t kFirstBase = 1;
constexpr std::int32_t kSecondBase = 2;
constexpr std::int32_t kThirdBase = 3;

// adjustForSpeedAndArm's runner numbers.
constexpr std::int32_t kRunnerBatter = 1;
constexpr std::int32_t kRunnerOnFirst = 2;
constexpr std::int32_t kRunnerOnSecond = 3;
constexpr std::int32_t kRunnerOnThird = 4;

// A second roll above this makes the plain force instead of a failed relay.
constexpr std::int32_t kPlainForceAbove = 700;
// A first baseman's roll above these flips to the pitcher covering first.
constexpr std::int32_t kToPitcherAboveBasesEmpty = 750;
constexpr std::int32_t kToPitcherAbove = 650;
constexpr std::int32_t kStepOnSecondAtMost = 250;
constexpr std::int32_t kThrowToShortstopAtMost = 900;
// Shares of a double-play chance: a failed bunt, the hit and run.
constexpr double kFailedBuntDoublePlay = 0.65;
constexpr double kHitAndRunDoublePlay = 0.2;
constexpr double kHitAndRunTwoRunnersDoublePlay = 0.25;
constexpr double kFailedBuntPlayAtThird = 0.45;
// Runners on first and second, the third baseman steps on third: above
// this he also gets the runner from first at second.
constexpr std::int32_t kBothRunnersOutAbove = 750;
// The throw home with the infield in.
constexpr std::int32_t kBeatThrowBase = 25;

const char* const kUnableToTurnDP = "   Unable to turn DP, ";
const char* const kFieldersChoice = "Fielder's Choice";

// Runners on first and second, fewer than two outs, by infielder 1..6:
// weights of outcome 1 (out at first, runners up), 2 (double play through
// second) and 3 (play at third), and the base chances of outcomes 2 and 3.
struct FirstAndSecondRow {
    std::int32_t weight1, weight2, weight3, chance2, chance3;
};
constexpr std::array<FirstAndSecondRow, 7> kFirstAndSecond = {{
    {0, 0, 0, 0, 0},
    {17, 41, 42, 560, 2},
    {35, 1, 64, 0, 0},
    {51, 46, 3, 210, 0},
    {15, 84, 1, 640, 0},
    {12, 66, 22, 580, 640},
    {10, 89, 1, 650, 0},
}};

// Bases loaded, the force at home: base chance of the double play home to
// first, by infielder (0: the catcher and the shortstop make the force only).
constexpr std::array<std::int32_t, 7> kHomeToFirstChance = {0, 630, 0, 360, 200, 200, 0};
// The infield drawn in makes the throw home sooner.
constexpr double kInfieldInHomeShare = 1.25;
constexpr std::int32_t kPlainHomeForceAbove = 500;

// Bases loaded, the play at second and the relay to first: the fielder
// whose arm counts, the base chance, the double play, and the codes of a
// failed one (a roll at most unableAtMost, 0 always, gives the failed relay;
// then a roll at most plainAtMost, 0 always, the plain force, else plainElse).
struct RelayPlay {
    std::int32_t arm;
    std::int32_t chance;
    const char* doublePlay;
    std::int32_t unableAtMost;
    const char* unable;
    const char* plain;
    std::int32_t plainAtMost;
    const char* plainElse;
};
constexpr RelayPlay kRelayPitcher = {6, 330, "GDP.1-6-3", 330, "G.1-6(3)", "G.1-6", 900, "G.1-4"};
constexpr RelayPlay kRelayFirstBaseman = {6, 50, "GDP.3-6", 50, "G.3-6(2)", "G.3-6", 0, ""};
constexpr RelayPlay kRelaySecondBasemanToFirst = {4, 900, "GDP.4-3", 0, "G.4-3(3)", "", 0, ""};
constexpr RelayPlay kRelaySecondBaseman = {6, 520, "GDP.4-6-3", 750, "G.4-6(3)", "G.4-6", 0, ""};
constexpr RelayPlay kRelayThirdBaseman = {4, 520, "GDP.5-4-3", 750, "G.5-4(3)", "G.5-4", 0, ""};
constexpr RelayPlay kRelayShortstopToFirst = {6, 900, "GDP.6-3", 0, "G.6-3(3)", "", 0, ""};
constexpr RelayPlay kRelayShortstop = {6, 520, "GDP.6-4-3", 750, "G.6-4(3)", "G.6-4", 0, ""};
// A first roll below these makes the second baseman or the shortstop take
// the ball to first himself.
constexpr std::int32_t kSecondBasemanToFirstBelow = 130;
constexpr std::int32_t kShortstopToFirstBelow = 100;

// Bases loaded, play at third by the third baseman.
constexpr std::int32_t kThirdBasemanForceChance = 620;
constexpr std::int32_t kThirdBasemanToFirstAtMost = 700;
constexpr std::int32_t kThirdBasemanFailedRelayAtMost = 900;
constexpr std::int32_t kEvenChance = 500;
// Bases loaded, out at first.
constexpr std::int32_t kPitcherUnassistedAbove = 900;
constexpr std::int32_t kFirstBasemanToPitcherAbove = 680;
constexpr std::int32_t kFirstBasemanHomeChance = 100;

std::string fielderText(std::int32_t f) { return std::to_string(f); }
// "G.f-to", written in one buffer: most balls in play make one or more, and
// joining the pieces cost more than the rest of the play.
std::string groundOut(std::int32_t f, std::int32_t to) {
    constexpr std::size_t kDigits = 11;  // the longest 32-bit whole number
    std::array<char, 2 + kDigits + 1 + kDigits> text{'G', '.'};
    char* end = std::to_chars(text.data() + 2, text.data() + 2 + kDigits, f).ptr;
    *end++ = '-';
    end = std::to_chars(end, end + kDigits, to).ptr;
    return std::string(text.data(), end);
}

// A percentage lottery over the values with these shares, in order.
std::int32_t drawShares(std::initializer_list<std::pair<double, std::int32_t>> shares) {
    core::CSimulator lottery;
    lottery.setMode(core::CSimulator::kPercentItems);
    for (const auto& [share, value] : shares) lottery.addPercentItem(share, corvane::Variant(value));
    return lottery.drawLong();
}

// The chances of the fielder who took the ball (0 outside 1..6).
struct FielderChances {
    std::int32_t twoOutPlayAtFirst = 0;
    std::int32_t doublePlayTried = 0;
    std::int32_t doublePlayTurned = 0;
    std::array<std::int32_t, 5> basesLoaded{};  // outcomes 1..4
};

// One ground ball: the runners before the play and what it does to them.
class GroundBall {
public:
    GroundBall(CGameSimulator& sim, std::int32_t fielder, const FielderChances& chances, std::string& message,
               std::int32_t& buntCode, std::int32_t& result, const tyAtBatOrders& pa, bool& noOut)
        : sim_(sim), f_(fielder), chances_(chances), message_(message), bunt_(buntCode), result_(result),
          hitAndRun_(pa.HitAndRun), infieldIn_(pa.InfieldDepth == if_In), noOut_(noOut),
          r1_(sim.runnerOn(kFirstBase)), r2_(sim.runnerOn(kSecondBase)), r3_(sim.runnerOn(kThirdBase)),
          twoOuts_(sim.Outs() == 2) {
        CORVANE_ASSERT(f_ >= 1 && f_ <= records::posSS, "a ground ball to fielder " + std::to_string(f_));
    }

    std::string play(std::int32_t baseCode) {
        // Each pattern takes the runners its code names as there.
        CORVANE_ASSERT(baseCode == sim_.baseOccupancyCode(), "base code " + std::to_string(baseCode) +
                                                                 " beside the bases' " +
                                                                 std::to_string(sim_.baseOccupancyCode()));
        switch (baseCode) {
            case 1: return runnerOnFirst();
            case 2: return runnerOnSecond();
            case 3: return runnerOnThird();
            case 4: return firstAndSecond();
            case 5: return firstAndThird();
            case 6: return secondAndThird();
            case 7: return basesLoaded();
            default: return basesEmpty();
        }
    }

private:
    std::string basesEmpty() {
        if (f_ == records::pos1B) return rollChance() > kToPitcherAboveBasesEmpty ? "G.3-1" : "G.3";
        return groundOut(f_, records::pos1B);
    }

    std::string runnerOnFirst() {
        // With two outs the force ends the half-inning.
        if (twoOuts_) return twoOutForce();
        // The fielder may concede second and take the sure out at first.
        const bool concede = rollChance() > chances_.doublePlayTried;
        if ((concede && bunt_ != sac_Put_Down_And_Failed) || bunt_ == sac_Success) {
            move(kFirstBase, kSecondBase);
            say(r1_, " moved up to second.");
            if (bunt_ == sac_Success) sim_.creditSacrificeBunt(result_);
            return sim_.outAtFirstCode(f_);
        }
        // Otherwise the double play is tried.
        const std::int32_t cover = sim_.pickSecondBaseCover(f_);
        std::int32_t chance = sim_.adjustForSpeedAndArm(kRunnerOnFirst, cover, chances_.doublePlayTurned);
        if (bunt_ == sac_Put_Down_And_Failed) chance = whole(chance * kFailedBuntDoublePlay);
        if (hitAndRun_) chance = whole(chance * kHitAndRunDoublePlay);
        if (rollChance() <= chance) {
            addOut();
            clear(kFirstBase);
            clear(kSecondBase);
            return "GDP." + groundOut(f_, cover).substr(2) + "-3" +
                   (bunt_ == sac_Put_Down_And_Failed ? ".BUNT_FAILED" : "");
        }
        const std::int32_t second = rollChance();
        std::string code;
        if (second > kPlainForceAbove || hitAndRun_) {
            if (hitAndRun_) {
                // The runner was going: the only play is at first.
                move(kFirstBase, kSecondBase);
                return sim_.outAtFirstCode(f_);
            }
            code = sim_.forceAtSecondCode(f_);
        } else {
            code = kUnableToTurnDP + groundOut(f_, cover);
        }
        clear(kFirstBase);
        sim_.placeBatterOnBase(kFirstBase);
        fieldersChoice();
        return code;
    }

    std::string runnerOnSecond() {
        // With two outs nobody moves.
        if (twoOuts_) return sim_.outAtFirstCode(f_);
        if (hitAndRun_) {
            move(kSecondBase, kThirdBase);
            say(r2_, " Moves to 3rd.");
            return sim_.outAtFirstCode(f_);
        }
        // A failed bunt: the runner is thrown out at third and the batter reaches first.
        if (bunt_ == sac_Put_Down_And_Failed) {
            say(r2_, " is out at 3rd.");
            clear(kSecondBase);
            sim_.placeBatterOnBase(kFirstBase);
            return groundOut(f_, records::pos3B);
        }
        // A good sacrifice moves the runner to third.
        if (bunt_ == sac_Success) {
            move(kSecondBase, kThirdBase);
            say(r2_, " Moves to 3rd.");
            sim_.creditSacrificeBunt(result_);
            return sim_.outAtFirstCode(f_);
        }
        // Otherwise the runner takes third or holds, and the batter is out at first.
        if (sim_.runnerTakesThirdOnGrounder(f_)) {
            move(kSecondBase, kThirdBase);
            say(r2_, " Moves to 3rd.");
        } else {
            say(r2_, " Holds at 2nd.");
        }
        return sim_.outAtFirstCode(f_);
    }

    std::string runnerOnThird() {
        if (twoOuts_) return sim_.outAtFirstCode(f_);
        if (!sim_.runnerScoresFromThirdOnGrounder(f_, false)) {
            say(r3_, " Holds at 3rd.");
            return sim_.outAtFirstCode(f_);
        }
        if (infieldIn_) {
            const std::string code = playAtThePlate(3, "G.FAIL.");
            sim_.placeBatterOnBase(kFirstBase);
            return code;
        }
        say(r3_, " scores on the grounder.");
        scoreFromThird(true);
        return sim_.outAtFirstCode(f_);
    }

    std::string firstAndSecond() {
        // With two outs the fielder takes a force out.
        if (twoOuts_) return sim_.pickForceOutCode(f_);
        // Choose between moving both runners up, the double play and a play at third; a failed bunt always brings the
        // play at third.
        const FirstAndSecondRow& row = kFirstAndSecond[static_cast<std::size_t>(f_)];
        std::int32_t outcome = 3;
        if (bunt_ != sac_Put_Down_And_Failed) {
            outcome = drawShares({{hitAndRun_ ? 2.0 * row.weight1 : row.weight1, 1}, {row.weight2, 2}, {row.weight3, 3}});
        }
        if (outcome == 1) {
            // The batter is out at first and both runners move up.
            move(kSecondBase, kThirdBase);
            move(kFirstBase, kSecondBase);
            message_ = "Batter out at First, runners move up";
            if (bunt_ == sac_Success) sim_.creditSacrificeBunt(result_);
            return sim_.outAtFirstCode(f_);
        }
        if (outcome == 2) {
            // The double play at second and first.
            const std::int32_t cover = sim_.pickSecondBaseCover(f_);
            std::int32_t chance = sim_.adjustForSpeedAndArm(kRunnerOnFirst, cover, row.chance2);
            if (hitAndRun_) chance = whole(chance * kHitAndRunTwoRunnersDoublePlay);
            if (rollChance() <= chance) {
                addOut();
                if (bunt_ == sac_Success) bunt_ = sac_Put_Down_And_Failed;
                clear(kFirstBase);
                if (halfGoesOn()) {
                    say(r2_, " Advanced to 3rd on the Play.");
                    move(kSecondBase, kThirdBase);
                }
                return "GDP." + groundOut(f_, cover).substr(2) + "-3";
            }
            const std::string code = rollChance() > kPlainForceAbove ? sim_.forceAtSecondCode(f_)
                                                                      : kUnableToTurnDP + groundOut(f_, cover);
            move(kSecondBase, kThirdBase);
            clear(kFirstBase);
            sim_.placeBatterOnBase(kFirstBase);
            fieldersChoice();
            return code;
        }
        // The lead runner is played at third.
        std::int32_t chance = sim_.adjustForSpeedAndArm(kRunnerOnFirst, records::pos3B, row.chance3);
        if (hitAndRun_) chance = whole(chance * kHitAndRunTwoRunnersDoublePlay);
        if (bunt_ == sac_Put_Down_And_Failed) chance = whole(chance * kFailedBuntPlayAtThird);
        if (rollChance() <= chance) {
            if (bunt_ == sac_Success) bunt_ = sac_Put_Down_And_Failed;
            addOut();
            clear(kSecondBase);
            if (f_ == records::pos3B && rollChance() > kBothRunnersOutAbove) {
                // Both runners are out; the batter is safe at first.
                clear(kFirstBase);
                sim_.placeBatterOnBase(kFirstBase);
                return "GDP.5-4";
            }
            move(kFirstBase, kSecondBase);
            return f_ == records::pos3B ? "GDP.5-3" : "GDP." + groundOut(f_, records::pos3B).substr(2) + "-3";
        }
        if (hitAndRun_) {
            move(kSecondBase, kThirdBase);
            move(kFirstBase, kSecondBase);
            status("Runners moved up on the hit and run...");
            return sim_.outAtFirstCode(f_);
        }
        std::string code = sim_.forceAtThirdCode(f_);
        if (rollChance() <= kPlainForceAbove) code = kUnableToTurnDP + code;
        if (bunt_ == sac_Success) bunt_ = sac_Put_Down_And_Failed;
        clear(kSecondBase);
        move(kFirstBase, kSecondBase);
        sim_.placeBatterOnBase(kFirstBase);
        fieldersChoice();
        return code;
    }

    std::string firstAndThird() {
        // With two outs the force ends the half-inning.
        if (twoOuts_) return twoOutForce();
        // No double play is tried.
        if (rollChance() > chances_.doublePlayTried) {
            if (infieldIn_) {
                const std::string code = playAtThePlate(5, "G.FAIL.");
                move(kFirstBase, kSecondBase);
                sim_.placeBatterOnBase(kFirstBase);
                return code;
            }
            message_ = fielding::escapedName(r1_) + " moved up to second.  " + fielding::escapedName(r3_) +
                       " Scored on the play.";
            move(kFirstBase, kSecondBase);
            scoreFromThird(true);
            return sim_.outAtFirstCode(f_);
        }
        // The double play is tried.
        const std::int32_t cover = sim_.pickSecondBaseCover(f_);
        std::int32_t chance = sim_.adjustForSpeedAndArm(kRunnerOnFirst, cover, chances_.doublePlayTurned);
        if (hitAndRun_) chance = whole(chance * kHitAndRunDoublePlay);
        if (rollChance() <= chance && !infieldIn_) {
            addOut();
            clear(kFirstBase);
            if (halfGoesOn()) {
                say(r3_, " Scored On The DP");
                scoreFromThird(false);
            }
            return "GDP." + groundOut(f_, cover).substr(2) + "-3";
        }
        const std::int32_t second = rollChance();
        if (second > kPlainForceAbove && !infieldIn_) {
            move(kFirstBase, kSecondBase);
            say(r3_, " Has to hold at 3rd.");
            return sim_.outAtFirstCode(f_);
        }
        if (infieldIn_) {
            const std::string code = playAtThePlate(5, "G.FAIL.");
            move(kFirstBase, kSecondBase);
            sim_.placeBatterOnBase(kFirstBase);
            return code;
        }
        if (!hitAndRun_) {
            if (bunt_ == sac_Success) bunt_ = sac_Put_Down_And_Failed;
            clear(kFirstBase);
            sim_.placeBatterOnBase(kFirstBase);
            fieldersChoice();
            say(r3_, " Scored on the failed DP attempt");
            scoreFromThird(true);
            return kUnableToTurnDP + groundOut(f_, cover);
        }
        move(kFirstBase, kSecondBase);
        fieldersChoice();
        say(r3_, " Scored.");
        scoreFromThird(true);
        return sim_.outAtFirstCode(f_);
    }

    std::string secondAndThird() {
        // With two outs the runners stay and the batter is out at first.
        if (twoOuts_) return sim_.outAtFirstCode(f_);
        // Nobody moves unless the runner on third goes home.
        if (!sim_.runnerScoresFromThirdOnGrounder(f_, true)) return sim_.outAtFirstCode(f_);
        // The runner on third goes; with the infield in he is played at the plate.
        std::string code;
        if (infieldIn_) {
            code = playAtThePlate(6, "G.INFIN_FAIL.");
            sim_.placeBatterOnBase(kFirstBase);
        } else {
            scoreFromThird(true);
        }
        const bool takesThird = sim_.runnerTakesThirdOnGrounder(f_);
        if (takesThird || infieldIn_) {
            move(kSecondBase, kThirdBase);
            const std::string moved = fielding::escapedName(r2_) + " moved to third.";
            message_ = message_.empty() ? moved : message_ + "  " + moved;
        } else {
            say(r2_, " holds at 2nd.");
        }
        return infieldIn_ ? code : sim_.outAtFirstCode(f_);
    }

    std::string basesLoaded() {
        // With two outs the fielder takes a force out.
        if (twoOuts_) return sim_.pickForceOutCode(f_);
        // Choose where the play goes; with the infield in it is always at the plate.
        const auto& w = chances_.basesLoaded;
        std::int32_t outcome = drawShares({{w[1], 1}, {w[2], 2}, {w[3], 3}, {w[4], 4}});
        if (infieldIn_) outcome = 4;
        switch (outcome) {
            case 1: return loadedOutAtFirst();
            case 2: return loadedPlayAtSecond();
            case 3: return loadedPlayAtThird();
            default: return loadedPlayAtHome();
        }
    }

    std::string loadedOutAtFirst() {
        std::string code;
        if (f_ == 1) {
            code = rollChance() > kPitcherUnassistedAbove ? "G.3" : "G.1-3";
        } else if (f_ == records::pos1B) {
            if (rollChance() > kFirstBasemanToPitcherAbove) {
                code = "G.3-1";
            } else if (rollChance() > sim_.adjustForSpeedAndArm(kRunnerOnThird, records::pos1B, kFirstBasemanHomeChance)) {
                code = "G.3";
            } else {
                // He takes first and throws home in time.
                addOut();
                clear(kThirdBase);
                move(kSecondBase, kThirdBase);
                move(kFirstBase, kSecondBase);
                return "GDP.3-2";
            }
        } else {
            code = groundOut(f_, records::pos1B);
        }
        sim_.scoreThirdMoveUpAll();
        return code;
    }

    std::string loadedPlayAtSecond() {
        if (f_ == records::posC) {
            sim_.scoreThirdBatterSafeAtFirst();
            return "G.2-6";
        }
        const RelayPlay* relay = &kRelayPitcher;
        switch (f_) {
            case records::pos1B: relay = &kRelayFirstBaseman; break;
            case records::pos2B:
                relay = rollChance() < kSecondBasemanToFirstBelow ? &kRelaySecondBasemanToFirst : &kRelaySecondBaseman;
                break;
            case records::pos3B: relay = &kRelayThirdBaseman; break;
            case records::posSS:
                relay = rollChance() < kShortstopToFirstBelow ? &kRelayShortstopToFirst : &kRelayShortstop;
                break;
            default: break;
        }
        if (rollChance() <= sim_.adjustForSpeedAndArm(kRunnerOnFirst, relay->arm, relay->chance)) {
            addOut();
            // A double play that ends the half-inning leaves the runners on
            // second and third where they were.
            if (halfGoesOn()) {
                scoreFromThird(false);
                move(kSecondBase, kThirdBase);
            }
            clear(kFirstBase);
            return relay->doublePlay;
        }
        std::string code;
        if (relay->unableAtMost == 0 || rollChance() <= relay->unableAtMost) {
            code = std::string(kUnableToTurnDP) + relay->unable;
        } else if (relay->plainAtMost == 0 || rollChance() <= relay->plainAtMost) {
            code = relay->plain;
        } else {
            code = relay->plainElse;
        }
        scoreFromThird(true);
        move(kSecondBase, kThirdBase);
        clear(kFirstBase);
        sim_.placeBatterOnBase(kFirstBase);
        return code;
    }

    std::string loadedPlayAtThird() {
        if (f_ != records::pos3B) {
            sim_.scoreThirdFirstToSecond();
            return groundOut(f_, records::pos3B);
        }
        std::string code;
        if (rollChance() <= sim_.adjustForSpeedAndArm(kRunnerOnSecond, records::pos3B, kThirdBasemanForceChance)) {
            addOut();
            if (rollChance() <= kThirdBasemanToFirstAtMost) {
                // Ending the half-inning, it leaves the runner on third there.
                if (halfGoesOn()) scoreFromThird(false);
                // The runner from second is forced at third.
                clear(kSecondBase);
                move(kFirstBase, kSecondBase);
                return "GDP.5-3";
            }
            // The runners from third and second are put out.
            clear(kThirdBase);
            clear(kSecondBase);
            move(kFirstBase, kSecondBase);
            sim_.placeBatterOnBase(kFirstBase);
            return "GDP.5-2";
        }
        if (rollChance() <= kThirdBasemanFailedRelayAtMost) {
            code = std::string(kUnableToTurnDP) + (rollChance() <= kEvenChance ? "G.5-2" : "G.5-3");
        } else {
            code = "G.5-3";
        }
        scoreFromThird(true);
        // The runner from second is forced at third.
        clear(kSecondBase);
        move(kFirstBase, kSecondBase);
        sim_.placeBatterOnBase(kFirstBase);
        return code;
    }

    std::string loadedPlayAtHome() {
        if (f_ == records::posC || f_ == records::posSS) {
            sim_.forceRunnersAndPlaceBatter();
            return f_ == records::posC ? "G.2" : "G.6-2";
        }
        std::int32_t chance =
            sim_.adjustForSpeedAndArm(kRunnerOnThird, records::posC, kHomeToFirstChance[static_cast<std::size_t>(f_)]);
        if (infieldIn_) chance = whole(chance + chance * kInfieldInHomeShare);
        const std::string chain = groundOut(f_, records::posC);
        if (rollChance() <= chance) {
            addOut();
            clear(kThirdBase);
            move(kSecondBase, kThirdBase);
            move(kFirstBase, kSecondBase);
            // A first baseman's throw home is relayed to second base covering first.
            return "GDP." + chain.substr(2) + (f_ == records::pos1B ? "-4" : "-3");
        }
        const std::string code = rollChance() > kPlainHomeForceAbove ? chain : kUnableToTurnDP + chain;
        sim_.forceRunnersAndPlaceBatter();
        return code;
    }

    // ---- Shared steps ----

    // Two outs, runner on first: the easiest out ends the half-inning.
    std::string twoOutForce() {
        return rollChance() <= chances_.twoOutPlayAtFirst ? sim_.outAtFirstCode(f_) : sim_.forceAtSecondCode(f_);
    }

    // The infield is in and the runner from third goes: he scores (no out on
    // the play) or is out at home. Third is empty afterwards.
    std::string playAtThePlate(std::int32_t baseCode, const char* failTag) {
        const CPlayerState* fielder = sim_.getFieldingTeam()->playerAtPosition(f_);
        const std::int32_t arm = fielder ? fielder->getLong(psd_Arm_REAL) : 0;
        CORVANE_ASSERT(r3_, "a play at the plate without a runner on third");
        if (sim_.rollRunnerBeatsThrowHome(baseCode, r3_->getLong(psd_Speed_REAL), arm)) {
            say(r3_, " Beats the throw home and scores on the grounder!!!");
            noOut_ = true;
            scoreFromThird(true);
            return failTag + fielderText(f_) + "-2";
        }
        say(r3_, " is OUT at the plate!!!");
        if (baseCode == 5 && bunt_ == sac_Success) bunt_ = sac_Put_Down_And_Failed;
        clear(kThirdBase);
        return groundOut(f_, records::posC);
    }

    void scoreFromThird(bool rbi) {
        CORVANE_ASSERT(r3_ && sim_.runnerOn(kThirdBase) == r3_, "the runner from third is no longer there");
        sim_.setRunner(nullptr, kThirdBase);
        sim_.scoreRunner(*r3_, !rbi, false);
    }
    void move(std::int32_t from, std::int32_t to) {
        CORVANE_ASSERT(sim_.runnerOn(from) && !sim_.runnerOn(to),
                       "runner moved from " + std::to_string(from) + " to " + std::to_string(to));
        sim_.setRunner(sim_.runnerOn(from), to);
        sim_.setRunner(nullptr, from);
    }
    void clear(std::int32_t base) { sim_.setRunner(nullptr, base); }
    void addOut() { sim_.Outs(sim_.Outs() + 1); }
    // The batter's out, still to come, does not end the half-inning.
    bool halfGoesOn() const { return sim_.Outs() + 1 < 3; }
    void say(const CPlayerState* runner, const char* text) { message_ = fielding::escapedName(runner) + text; }
    void status(const char* text) {
        if (ISimHost* host = sim_.linkedHost()) host->statusMessage(text, fielding::kStatusDelay);
    }
    void fieldersChoice() { status(kFieldersChoice); }

    CGameSimulator& sim_;
    const std::int32_t f_;
    const FielderChances chances_;
    std::string& message_;
    std::int32_t& bunt_;
    std::int32_t& result_;
    const bool hitAndRun_;
    const bool infieldIn_;
    bool& noOut_;
    CPlayerState* const r1_;
    CPlayerState* const r2_;
    CPlayerState* const r3_;
    const bool twoOuts_;
};

bool isInfielder(std::int32_t f) { return f >= 1 && f <= records::posSS; }

}  // namespace

std::string CGameSimulator::resolveGroundBall(std::int32_t fielder, std::string& runnerMessage,
                                              std::int32_t& sacBuntCode, std::int32_t& result, tyAtBatOrders& pa,
                                              bool& noOut) {
    noOut = false;
    const std::int32_t code = mlBaseCode;
    // Ground-ball outs go to infielders; another fielder gets the bare out
    // at first with the bases empty and no code at all with runners on.
    if (!isInfielder(fielder)) return code == 0 ? groundOut(fielder, records::pos1B) : std::string();
    const auto f = static_cast<std::size_t>(fielder);
    FielderChances chances;
    chances.twoOutPlayAtFirst = malTwoOutPlayAtFirst[f];
    chances.doublePlayTried = malDoublePlay[f][1];
    chances.doublePlayTurned = malDoublePlay[f][2];
    for (std::size_t g = 1; g <= 4; ++g) chances.basesLoaded[g] = malBasesLoadedGrounder[f][g];
    GroundBall play(*this, fielder, chances, runnerMessage, sacBuntCode, result, pa, noOut);
    return play.play(code);
}

std::int32_t CGameSimulator::adjustForSpeedAndArm(std::int32_t runner, std::int32_t fielder, std::int32_t chance) const {
    CORVANE_ASSERT(runner >= kRunnerBatter && runner <= kRunnerOnThird, "runner number " + std::to_string(runner));
    const CPlayerState* r = runner == kRunnerBatter ? moBatTeam->currentBatter()
                                                    : moBases[static_cast<std::size_t>(std::clamp(runner - 1, 1, 3))];
    const CPlayerState* thrower = moPitTeam->playerAtPosition(fielder);
    auto share = [](const std::array<double, 6>& shares, const CPlayerState* p, playerStateData cls) {
        const std::int32_t c = p ? p->getLong(cls) : 0;
        return c >= 1 && c <= 5 ? shares[static_cast<std::size_t>(c)] : 0.0;
    };
    const double speed = share(madSpeedShare, r, psd_SpeedClass);
    const double arm = share(madArmShare, thrower, psd_ArmClass);
    std::int32_t adjusted = chance;
    if (speed != 0) adjusted += whole(chance * speed);
    if (arm != 0) adjusted += whole(chance * arm);
    return adjusted;
}

std::int32_t CGameSimulator::pickSecondBaseCover(std::int32_t fielder) {
    switch (fielder) {
        case 1:
        case records::posC: return drawShares({{80, records::posSS}, {20, records::pos2B}});
        case records::pos1B: return drawShares({{95, records::posSS}, {5, records::pos2B}});
        case records::pos2B: return records::posSS;
        case records::pos3B: return drawShares({{20, records::posSS}, {80, records::pos2B}});
        default: return records::pos2B;
    }
}

std::string CGameSimulator::outAtFirstCode(std::int32_t fielder) {
    if (fielder == records::pos1B) return rollChance() > kToPitcherAbove ? "G.3-1" : "G.3";
    return groundOut(fielder, records::pos1B);
}

std::string CGameSimulator::forceAtSecondCode(std::int32_t fielder) {
    if (fielder == records::pos2B || fielder == records::posSS) {
        if (rollChance() <= kStepOnSecondAtMost) return "G." + fielderText(fielder);
        return fielder == records::pos2B ? "G.4-6" : "G.6-4";
    }
    if (fielder >= 1 && fielder <= records::pos1B) {
        return groundOut(fielder, rollChance() <= kThrowToShortstopAtMost ? records::posSS : records::pos2B);
    }
    if (fielder == records::pos3B) return rollChance() <= kThrowToShortstopAtMost ? "G.5-4" : "G.5-6";
    return {};
}

std::string CGameSimulator::forceAtThirdCode(std::int32_t fielder) {
    if (fielder == records::pos3B) return "G.5";
    return isInfielder(fielder) ? groundOut(fielder, records::pos3B) : std::string();
}

std::string CGameSimulator::pickForceOutCode(std::int32_t fielder) {
    // Shares of the out at first, the force at second and the force at third.
    static constexpr std::array<std::array<double, 3>, 7> kShares = {{
        {0, 0, 0},
        {80, 15, 5},
        {80, 5, 15},
        {85, 15, 0},
        {75, 20, 5},
        {55, 30, 15},
        {55, 40, 5},
    }};
    if (!isInfielder(fielder)) return {};
    const auto& s = kShares[static_cast<std::size_t>(fielder)];
    switch (drawShares({{s[0], 1}, {s[1], 2}, {s[2], 3}})) {
        case 2: return forceAtSecondCode(fielder);
        case 3: return forceAtThirdCode(fielder);
        default: return outAtFirstCode(fielder);
    }
}

namespace {

// The chance of a runner of this speed class to take the extra base on a grounder.
std::int32_t bySpeedClass(std::int32_t chance, const CPlayerState* runner) {
    static constexpr std::array<std::int32_t, 6> kShift = {0, -250, -100, 0, 100, 250};
    const std::int32_t c = runner ? runner->getLong(psd_SpeedClass) : 0;
    return chance + (c >= 1 && c <= 5 ? kShift[static_cast<std::size_t>(c)] : 0);
}

}  // namespace

bool CGameSimulator::runnerScoresFromThirdOnGrounder(std::int32_t fielder, bool secondOccupied) {
    if (!isInfielder(fielder)) return false;
    const auto f = static_cast<std::size_t>(fielder);
    const std::int32_t c = secondOccupied ? malGrounderScoresFromThirdWithSecond[f] : malGrounderScoresFromThird[f];
    return bySpeedClass(c, moBases[3]) >= rollChance();
}

bool CGameSimulator::runnerTakesThirdOnGrounder(std::int32_t fielder) {
    if (!isInfielder(fielder)) return false;
    return bySpeedClass(malGrounderSecondToThird[static_cast<std::size_t>(fielder)], moBases[2]) >= rollChance();
}

bool CGameSimulator::rollRunnerBeatsThrowHome(std::int32_t /*baseCode*/, std::int32_t runnerSpeed,
                                              std::int32_t fielderArm) {
    // Rating bands 26-45, 46-65, 66-80 and above 80.
    auto band = [](std::int32_t rating) {
        if (rating > 80) return 4;
        if (rating >= 66) return 3;
        if (rating >= 46) return 2;
        if (rating >= 26) return 1;
        return 0;
    };
    static constexpr std::array<std::int32_t, 5> kSpeedBonus = {0, 10, 25, 40, 60};
    static constexpr std::array<std::int32_t, 5> kArmPenalty = {0, 5, 10, 20, 30};
    const std::int32_t chance = std::clamp(kBeatThrowBase + kSpeedBonus[static_cast<std::size_t>(band(runnerSpeed))] -
                                               kArmPenalty[static_cast<std::size_t>(band(fielderArm))],
                                           0, 100);
    return chance >= fielding::roll(1, 100);
}

void CGameSimulator::creditSacrificeBunt(std::int32_t& result) {
    result |= simResult_SAC;
    CPlayerState* batter = moBatTeam->currentBatter();
    if (!batter) return;
    batter->increment(psd_Batter_SAC_BUNTS);
    batter->increment(psd_Batter_AB, -1);
}

}  // namespace corvane::sim
