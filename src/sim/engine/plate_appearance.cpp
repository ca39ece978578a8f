// The plate-appearance step: both managers' decisions, batter and pitcher,
// the outcome, the pitches, the result on the bases and in the game lines,
// the outcome row and the host callbacks; then, after the third out or a
// walk-off, the end of the half-inning.
#include <algorithm>
#include <string>
#include <utility>

#include "core/login_state.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/html_escape.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

constexpr std::int32_t kStatusDelay = 500;
constexpr std::int32_t kPinchRunnerDelay = 3000;
constexpr std::int32_t kBallsForWalk = 4;
// Toast points of the step.
constexpr std::int32_t kToastWalk = -1;
constexpr std::int32_t kToastStrikeout = 2;
constexpr std::int32_t kToastStrikeoutFromSeventh = 1;
constexpr std::int32_t kStrikeoutsForExtraToast = 7;
// A walk-off is possible from the bottom of the ninth on.
constexpr std::int32_t kFirstWalkOffHalfInning = 18;
// The tired pitcher's penalty bands (pitches beyond his availability).
constexpr double kFatigueBand1 = 10;
constexpr double kFatigueBand2 = 20;
constexpr double kFatigueBand3 = 40;
// The runner thrown at after a strikeout on a hit and run has a quarter of
// a steal's chance.
constexpr double kThrownAtShare = 0.25;

const char* const kStrategy = " managerial strategy: ";

std::int32_t roll(std::int32_t lowest, std::int32_t highest) {
    return corvane::core::randomSource().randomInt(lowest, highest);
}

std::string linkName(const CPlayerState& p) { return p.getText(psd_LinkablePlayerName); }

// Penalty p of a pitcher d pitches beyond what he had; 0 between the bands.
std::int32_t fatiguePenalty(double d) {
    if (d >= 1 && d <= kFatigueBand1) return 1;
    if (d >= kFatigueBand1 + 1 && d <= kFatigueBand2) return 2;
    if (d >= kFatigueBand2 + 1 && d <= kFatigueBand3) return 3;
    if (d > kFatigueBand3) return 4;
    return 0;
}

void raiseCount(CRatedPlayer& line, std::int32_t which, std::int32_t by) {
    switch (which) {
        case 1: line.Hits += by; break;
        case 2: line.Doubles += by; break;
        case 3: line.Triples += by; break;
        case 4: line.HR += by; break;
        default: break;
    }
}

std::string detailLine(const CTeamGameState& team, const std::string& ending) {
    return "<I><SPAN style='color:orange'>" + records::escapeHtml(team.TeamName()) + kStrategy + ending + "</SPAN></I>";
}

bool isUsersOwnTeam(const CTeamGameState& team) { return team.TeamID() == core::getHumanTeamID(); }

}  // namespace

void CGameSimulator::resetHumanOrders() { gameOrders().clearAfterPlateAppearance(); }

void CGameSimulator::showOnDeck() {
    if (!mbRaiseEvents || !moBatTeam) return;
    CPlayerState* next = moBatTeam->nextBatter();
    moBatTeam->stepBackBattingOrder();
    if (ISimHost* host = linkedHost(); host && next) host->OnDeck(linkName(*next), next->playerID());
}

void CGameSimulator::snapshotRunners(tyRunnerSnapshot& snapshot, CPlayerState* batter, CPlayerState* pitcher) const {
    snapshot.batter = batter;
    snapshot.pitcher = pitcher;
    snapshot.batterRBIBefore = batter ? batter->getLong(psd_Batter_RBI) : 0;
    snapshot.runners = moBases;
}

void CGameSimulator::applyPitcherFatigue(CPlayerState& pitcher) {
    const double d = pitcher.getDouble(psd_pitcher_NumPitchesThrown) - pitcher.getDouble(psd_NumPitchesAvailableNow);
    if (d <= 0) return;
    const std::int32_t p = fatiguePenalty(d);
    if (p == 1) return;
    const std::int32_t which = moPitcherRed ? moPitcherRed->drawLong() : 0;
    if (p == 0) return;
    for (const std::int32_t slot : {kLinePitchVsLeft, kLinePitchVsRight}) {
        CRatedPlayer& line = pitcher.RatedPlayer(slot);
        line.BB += p;
        // A count below zero would give the outcome model a negative weight.
        line.K = std::max(0, line.K - p);
        raiseCount(line, which, p);
    }
}

std::int32_t CGameSimulator::resolveMatchup(CPlayerState& pitcher, CPlayerState& batter, std::string& pitchText,
                                            tyAtBatOrders& pa, std::int32_t sacBuntCode, std::int32_t stealCode) {
    // A switch hitter bats from the side opposite the pitcher's hand; each player's line for this matchup.
    const std::int32_t throws = pitcher.getLong(psd_Throws);
    std::int32_t side = batter.getLong(psd_Bats);
    if (side == records::handBoth) side = throws == records::handLeft ? records::handRight : records::handLeft;
    // Read through the const records: the lines are not changed here.
    const CRatedPlayer& pitcherLine = std::as_const(pitcher).RatedPlayer(side + 2);
    const CRatedPlayer& batterLine =
        std::as_const(batter).RatedPlayer(throws == records::handLeft ? kLineBatVsLeft : kLineBatVsRight);
    // A tired pitcher's lines worsen before the outcome model settles the plate appearance.
    applyPitcherFatigue(pitcher);
    moOutcomeSim->setBatterRatings(batterLine);
    moOutcomeSim->setPitcherRatings(pitcherLine);
    const std::int32_t result = moOutcomeSim->resolvePlateAppearance(this, pitchText, moBatTeam, moPitTeam, pa, side,
                                                                     sacBuntCode, 1, stealCode);
    // Remember who fielded the ball for the play that follows.
    mlFielder = moOutcomeSim->FieldedBy();
    return result;
}

void CGameSimulator::bringInPinchRunner(CPlayerState& runner, std::int32_t base) {
    // He takes the place of a runner there: setRunner passes over another base.
    CORVANE_ASSERT(base >= 1 && base <= 3 && moBases[static_cast<std::size_t>(base)],
                   linkName(runner) + " pinch runs on base " + std::to_string(base));
    setRunner(&runner, base);
    if (ISimHost* host = linkedHost()) {
        host->statusMessage(linkName(runner) + " jogs out to " + getBaseName(base) + " to pinch run...",
                            kPinchRunnerDelay);
    }
}

bool CGameSimulator::bringInPinchHitter(CPlayerState& pinchHitter, const std::string& replacedName,
                                        CPlayerState*& batter) {
    batter = &pinchHitter;
    if (ISimHost* host = linkedHost(); host && !replacedName.empty()) {
        host->pinchHitter(records::escapeHtml(replacedName), linkName(pinchHitter));
    }
    if (!isUsersOwnTeam(*moBatTeam) && moPitTeam->HumanManaged() && mbRaiseEvents) {
        moBatTeam->stepBackBattingOrder();
        mbPinchHitPending = true;
        return true;
    }
    return false;
}

void CGameSimulator::announceOrders(const tyAtBatOrders& pa, bool userSacBunt, CPlayerState& batter) {
    ISimHost* host = linkedHost();
    if (!host) return;
    const CTeamGameState& fielding = *moPitTeam;
    const CTeamGameState& batting = *moBatTeam;
    if (gameOrders().PitchOut) {
        host->detailMessage(detailLine(fielding, "attempt a pitch out if count is appropriate."));
    }
    if (pa.InfieldDepth == if_In) host->detailMessage(detailLine(fielding, "INFIELD IN."));
    if (pa.InfieldDepth == if_GuardLines) host->detailMessage(detailLine(fielding, "INFIELD GUARD LINES."));
    if (pa.OutfieldDepth == of_Shallow) host->detailMessage(detailLine(fielding, "OUTFIELD PLAYING SHALLOW."));
    if (pa.OutfieldDepth == of_Deep) host->detailMessage(detailLine(fielding, "OUTFIELD PLAYING DEEP."));
    if (pa.BuntForHit) host->detailMessage(detailLine(batting, "Attempting to bunt for a hit."));
    if (userSacBunt) host->detailMessage(detailLine(batting, "Attempting sacrifice bunt."));
    if (pa.HitAndRun) host->detailMessage(detailLine(batting, "Attempting Hit And Run."));
    if (pa.IntentionalWalk) {
        host->detailMessage(detailLine(fielding, "intentionally walk " + linkName(batter) + "."));
    }
    if (pa.PitchAround) {
        host->detailMessage(detailLine(fielding, "attempt to pitch around " + linkName(batter) + "."));
    }
}

void CGameSimulator::throwAtRunnerAfterStrikeout(const tyAtBatOrders& pa) {
    // The runner thrown at is the one sent on the hit and run, else the lead runner.
    std::int32_t base = pa.HitAndRunKind == 1 || pa.HitAndRunKind == 2 ? pa.HitAndRunKind : (moBases[2] ? 2 : 1);
    CPlayerState* runner = moBases[static_cast<std::size_t>(base)];
    if (!runner) return;
    // His chance of being safe weighs his speed against the catcher's arm.
    const EngineTunables& t = tunables();
    const CPlayerState* catcher = moPitTeam->playerAtPosition(records::posC);
    const double a = whole(runner->getDouble(psd_Speed_REAL)) * t.stealSpeedMultiplier.toReal();
    const double b = catcher ? whole(catcher->getDouble(psd_Arm_REAL) * catcher->getDouble(psd_PosReductionRating2)) *
                                   t.catcherArmMultiplier.toReal()
                             : 0.0;
    std::int32_t chance = whole((a + 100 - b) * 0.5);
    chance = whole(chance * kThrownAtShare);
    const bool safe = roll(1, 100) < chance;
    std::string text;
    resolveStealAttempt(base == 1 ? scd_StealSecond : scd_StealThird, safe, text, std::string(), true);
    raiseAttemptSteal(scd_No_Steal, safe);
    if (ISimHost* host = linkedHost()) host->statusMessage(text, kStatusDelay);
}

bool CGameSimulator::playNextAtBat() {
    const bool over = playStep();
    if (!over && invariantsChecked()) checkInvariants();
    return over;
}

bool CGameSimulator::playStep() {
    // Reset the flags of a plate appearance and gather the situation and both managers.
    std::int32_t sacCode = sac_None;
    mbGameStarted = true;
    mbInningEndedInPA = false;
    std::string pitchText = mbResumingAtBat ? msPendingPitches : std::string();
    const std::int32_t outsBefore = mlOuts;
    // The visitors bat in the odd half-innings, the home side in the even ones.
    CORVANE_ASSERT(mlHalfInning >= 1 && moBatTeam == moTeams[mlHalfInning % 2 != 0 ? idxvis : idxHome].get(),
                   "half-inning " + std::to_string(mlHalfInning) + " with the other side batting");
    CORVANE_ASSERT(mlOuts >= 0 && mlOuts < 3, "a plate appearance begins with " + std::to_string(mlOuts) + " outs");
    tyGameState situation;
    getGameState(situation);
    const tyGameState before = situation;
    tyAtBatOrders pa{};
    CTeamGameState& batting = *moBatTeam;
    CTeamGameState& fielding = *moPitTeam;
    CManagerAI& batManager = *moManagers[static_cast<std::size_t>(batting.SideIndex())];
    CManagerAI& fieldManager = *moManagers[static_cast<std::size_t>(fielding.SideIndex())];
    // Only a resumed plate appearance has pitches pending.
    const std::int32_t strikesSoFar = msPendingPitches.empty() ? 0 : getStrikes(msPendingPitches);

    // The walk, the batting side's standing orders, the alignment.
    askFieldingQuestions(situation, fieldManager, strikesSoFar, pa);
    if (!pa.IntentionalWalk && changePitcherIfDue(situation)) {
        if (!isUsersOwnTeam(fielding) && batting.HumanManaged() && mbRaiseEvents) return false;
    }

    // A resumed plate appearance keeps its batter; otherwise the next one steps in.
    CPlayerState* batter = mbResumingAtBat ? batting.currentBatter() : batting.nextBatter();
    CPlayerState* pitcher = fielding.CurrentPitcher();
    CORVANE_ASSERT(batter && pitcher, batting.TeamName() + (batter ? " faces nobody pitching" : " has nobody batting"));
    mlScoredRunners.clear();

    // The batting side's questions: pinch runner, pinch hitter, steal, bunt, hit and run.
    getGameState(situation);
    tyBattingDecisions decisions;
    askBattingQuestions(situation, batManager, strikesSoFar, mbPinchHitPending, pa, decisions);
    if (decisions.PinchRunner) bringInPinchRunner(*decisions.PinchRunner, decisions.PinchRunnerBase);
    if (!batting.HumanManaged()) {
        if (decisions.PinchHitter && bringInPinchHitter(*decisions.PinchHitter, decisions.ReplacedName, batter)) {
            return false;
        }
        mbPinchHitPending = false;
    }
    // The manager's questions have settled the steal, the bunt and the hit and run.
    tyStealRequest steal;
    steal.stealCode = decisions.Steal;
    steal.chance = decisions.StealChance;
    const bool userSacBunt = batting.HumanManaged() && decisions.SacBunt;
    if (decisions.SacBunt) {
        steal.sacBunt = !userSacBunt;
        steal.sacBuntSideValue = decisions.SacBuntChance;
        sacCode = attemptSacBunt();
    }

    // Note the runners before the play and announce the matchup.
    tyRunnerSnapshot snapshot;
    snapshotRunners(snapshot, batter, pitcher);
    if (ISimHost* host = linkedHost()) {
        host->updateGameSituation(situationText(), false, false);
        if (!mbResumingAtBat) {
            host->announceAB(linkName(*pitcher), pitcher->playerID(), linkName(*batter), batter->playerID(),
                             batter->getLong(psd_Batter_PA) == 0,
                             pitcher->getLong(psd_pitcher_NumPitchesThrown) == 0);
            if (mbRaiseEvents && batter->getLong(psd_Batter_PA) > 0) {
                host->TodaysStats(linkName(*batter) + " Today: " + getTodaysHitsForAB(*batter));
            }
        }
    }

    // A new plate appearance is counted and the add-ins are told of it. A
    // pinch hitter sent up in the middle of a resumed one takes it over: its
    // result will be his, and the batter he replaced leaves without it.
    if (!mbResumingAtBat) {
        notifyAddInsOfPlateAppearance(*batter, *pitcher);
        batter->increment(psd_Batter_PA);
        mpPlateAppearanceOf = batter;
    } else if (mpPlateAppearanceOf && mpPlateAppearanceOf != batter) {
        mpPlateAppearanceOf->increment(psd_Batter_PA, -1);
        batter->increment(psd_Batter_PA);
        mpPlateAppearanceOf = batter;
    }

    // Announce the managers' orders.
    announceOrders(pa, userSacBunt, *batter);

    // Decide the result: an intentional walk adds the missing balls, a wild pitch or passed ball interrupts the plate
    // appearance, a bunt is played on its own, anything else goes to the outcome model.
    std::int32_t result = 0;
    if (pa.IntentionalWalk) {
        std::int32_t balls = 0, strikes = 0, strikePitches = 0;
        parsePitchCount(msPendingPitches, true, balls, strikes, strikePitches);
        pitchText = msPendingPitches + std::string(static_cast<std::size_t>(std::max(0, kBallsForWalk - balls)), 'B');
        result = simResult_BB;
    } else if (sacCode == sac_None || sacCode == sac_Unable_To_LayDown || pa.HitAndRun) {
        bool wildPitch = false;
        bool passedBall = false;
        CPlayerState* catcher = fielding.playerAtPosition(records::posC);
        if (msPendingPitches.empty() && steal.stealCode == scd_No_Steal && !pa.HitAndRun && !mbResumingAtBat &&
            anyRunnerOn() && !mbSuddenDeath && catcher) {
            wildPitch = checkWildPitch(*pitcher, *catcher);
            if (!wildPitch) passedBall = checkPassedBall(*pitcher, *catcher);
        }
        if (wildPitch || passedBall) {
            // The pitch got away: play it out and let the plate appearance resume afterwards.
            const std::string thrown = moOutcomeSim->buildPitchSequence(rollOutInPlay, pa, false, false, 0);
            playWildPitchOrPassedBall(passedBall, thrown, *pitcher, pa);
            return false;
        }
        result = resolveMatchup(*pitcher, *batter, pitchText, pa, sacCode, steal.stealCode);
    } else {
        result = playBuntedBall(pitchText, pa);
    }

    // A ball in play ends the pitch sequence with its own mark.
    if ((result & (simResult_K | simResult_BB)) == 0) pitchText += "*";

    // Throw the pitches; a steal during them can interrupt the plate appearance, which then resumes with the pitches so
    // far.
    mbResumingAtBat = false;
    std::string pitchesSoFar;
    bool stealSafe = false;
    // A copy: a steal during the pitches rewrites the pending pitches.
    const std::string pending = msPendingPitches;
    playPitchSequence(pitchText, steal, pitchesSoFar, stealSafe, pa.IntentionalWalk, false, pending);
    if (mbResumingAtBat) {
        msPendingPitches = pitchesSoFar;
        return false;
    }

    // Count the pitches and choose the type and speed of the last one for the radar.
    msPendingPitches.clear();
    std::int32_t balls = 0, strikes = 0, strikePitches = 0;
    const std::int32_t countCode = parsePitchCount(pitchText, true, balls, strikes, strikePitches);
    std::int32_t radar = 0;
    std::string_view pitchName;
    choosePitchTypeAndSpeed(countCode, radar, pitchName);

    // Credit the result to batter and pitcher and play out the ball in play; a lead in the home half of a late inning
    // is a walk-off.
    bool walkOff = false;
    tyInjuryOnPlay injury;
    if (mlOuts < 3 || mbInningEndedInPA) {
        bool inPlay = false;
        if (!mbInningEndedInPA) {
            if (sacCode == sac_None) reportSpecialPlay(result);
            inPlay = (result & (simResult_K | simResult_BB)) == 0;
        }
        pitcher->increment(psd_pitcher_NumBallsThrown, balls);
        pitcher->increment(psd_Pitcher_NumStrikesThrown, strikePitches + (inPlay ? 1 : 0));
        pitcher->increment(psd_pitcher_NumPitchesThrown, static_cast<std::int32_t>(pitchText.size()));
        if (mbInningEndedInPA) {
            pitcher->increment(psd_NumOutsCompleted);
        } else {
            mlBaseCode = anyRunnerOn() ? baseOccupancyCode() : 0;
            if (result & simResult_Hit) {
                ++mlConsecutiveHits;
                ++mlHitsThisHalf;
                if (mlConsecutiveHits >= 2) addToastPoints(-mlConsecutiveHits);
            } else {
                mlConsecutiveHits = 0;
            }
            ISimHost* host = linkedHost();
            if (result & simResult_Hit) {
                recordHit(result, *batter, *pitcher, pa);
                pitcher->increment(psd_Pitcher_HitsAllowed);
                if (result & simResult_2B) {
                    pitcher->increment(psd_Pitcher_2B);
                } else if (result & simResult_HR) {
                    pitcher->increment(psd_Pitcher_HR);
                } else if (result & simResult_3B) {
                    pitcher->increment(psd_Pitcher_3B);
                }
                rollPlayInjuries(result, *batter, injury);
            } else if (result & simResult_PossibleOut) {
                rollPlayInjuries(result, *batter, injury);
                resolveBallInPlay(result, *batter, *pitcher, pa, sacCode);
            } else if (result & simResult_BB) {
                pitcher->increment(psd_Pitcher_NumBB);
                batter->increment(psd_Batter_BB);
                addToastPoints(kToastWalk);
                if (anyRunnerOn()) advanceForcedRunners(1);
                CORVANE_ASSERT(!moBases[1], "a walk with first still taken");
                moBases[1] = batter;
                batter->setValue(psd_ResponsiblePitcher, pitcher->playerID());
                batter->setValue(psd_PitcherFacedWhenHeGotOn, pitcher->playerID());
                if (host) {
                    host->Walk(linkName(*batter) + (pa.IntentionalWalk ? " was walked intentionally." : " Walked."));
                }
            } else if (result & simResult_K) {
                if (CPlayerState* catcher = fielding.playerAtPosition(records::posC)) {
                    catcher->increment(psd_PutOuts);
                }
                batter->increment(psd_Batter_AB);
                batter->increment(psd_Batter_K);
                addToastPoints(kToastStrikeout);
                if (pitcher->increment(psd_Pitcher_NumK) >= kStrikeoutsForExtraToast) {
                    addToastPoints(kToastStrikeoutFromSeventh);
                }
                if (host) host->StrikeOut(linkName(*batter) + " Struck Out!");
                ++mlOuts;
                // Strike three for the third out ends the half-inning: the
                // runner is no longer thrown at.
                if (pa.HitAndRun && mlOuts < 3) throwAtRunnerAfterStrikeout(pa);
            }
            rollPitcherInjury(*pitcher, injury);
            writeOutcomeRow(result, pitchText, before, snapshot, mlOuts - outsBefore, balls, strikes);
            pitcher->increment(psd_NumOutsCompleted, mlOuts - outsBefore);
            pitcher->increment(psd_NumBattersFaced);
            walkOff = mlOuts < 3 && mlHalfInning >= kFirstWalkOffHalfInning && mlHalfInning % 2 == 0 &&
                      isTeamLeading(idxHome);
        }
    }

    if (injury.player) applyInjuryConsequences(injury);

    // Show the last pitch on the radar and the new situation.
    if (ISimHost* host = linkedHost()) {
        host->RadarAndPitch(radar, std::string(pitchName));
        if (mbRaiseEvents) host->updateGameSituation(situationText(), true, true);
    }

    // The user's orders last one plate appearance.
    resetHumanOrders();

    // Three outs or a walk-off end the half-inning; otherwise the next batter goes on deck.
    if (mlOuts >= 3 || walkOff) return endHalfInning(walkOff);
    if (mbRaiseEvents) showOnDeck();
    return false;
}

}  // namespace corvane::sim
