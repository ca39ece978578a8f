// Base runners and scoring: every run of the engine goes through
// scoreRunner, which charges it, credits it and keeps the pending pitcher
// decisions in step with the score. The movers below shift runners for
// walks, home runs, wild pitches, passed balls, errors and the fixed
// ground-ball patterns.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/invariants.h"
#include "sim/engine/engine.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

constexpr std::int32_t kRunScoredDelay = 1000;
constexpr std::int32_t kHomePlate = 4;
// A starting pitcher must complete this many innings to be in line for the win.
constexpr std::int32_t kStarterInningsForWin = 5;
constexpr std::int32_t kRunsOnTwoBaseError = 2;

// How a runner who crosses the plate on a move is scored.
enum class RunKind { BattedIn, PassedBall, OnError };

// Whether P, his team's current pitcher, would get the win if the lead held.
bool eligibleForWin(const CPlayerState& p) {
    if (p.getBool(psd_Starter)) return p.getLong(psd_NumInningsCompleted) >= kStarterInningsForWin;
    return p.getLong(psd_RunDiffWhenHeCameIn) <= 0;
}

// L holds the pending loss now, unless he came in behind and did not start.
void chargeWithLead(CPlayerState& l, CTeamGameState& team) {
    if (l.getLong(psd_RunDiffWhenHeCameIn) < 0 && !l.getBool(psd_StartedGame)) return;
    if (!l.getBool(psd_StartedGame)) {
        if (l.getLong(psd_RunDiffWhenHeCameIn) > 0) l.setValue(psd_RunDiffWhenHeCameIn, 0);
        l.setValue(psd_RelinquishedLead, true);
    }
    team.clearPendingLoss();
    l.setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
}

void markBlownSaveIfSaveSituation(CPlayerState* p) {
    if (p && p->getLong(psd_SaveSituation) == saveSit_NoRestrictions) p->setValue(psd_PitcherBlownSave, true);
}

}  // namespace

void CGameSimulator::scoreRunner(CPlayerState& runner, bool bNoRbi, bool bHomeRun) {
    // Once the home team leads in its last half-inning only a home run adds runs.
    if (gameDecidedInLastHalf() && !bHomeRun) return;
    addScoredRunner(runner);
    runner.increment(psd_Batter_Runs);

    CPlayerState* battingPitcher = moBatTeam->CurrentPitcher();
    CPlayerState* fieldingPitcher = moPitTeam->CurrentPitcher();
    CPlayerState* charged = findPlayerInCollection(runner.getLong(psd_PitcherFacedWhenHeGotOn), moPitTeam->Players());
    // A runner put on base without a pitcher on record is charged to the
    // pitcher on the mound, so that the pitchers' runs still add up to the team's.
    if (!charged) charged = fieldingPitcher;

    // After a two-out error no run of the half-inning is earned or counts
    // as run support.
    if (!mbTwoOutError) {
        if (charged && !runner.getBool(psd_ReachedOnError)) charged->increment(psd_EarnedRuns);
        if (battingPitcher) battingPitcher->increment(psd_Pitcher_RunSupport);
    }
    if (charged) charged->increment(psd_PitcherRuns);

    ++mlRunsThisHalf;
    moBatTeam->setRuns(moBatTeam->Runs() + 1);

    if (ISimHost* host = linkedHost()) {
        host->statusMessage("<B>" + runner.getText(psd_LinkablePlayerName) + " Scores!!</B>", kRunScoredDelay);
        host->updateScore(scoreLineText(*moTeams[idxHome], *moTeams[idxvis]));
    }

    if (battingPitcher) addToastPoints(2, battingPitcher);
    if (charged && fieldingPitcher && charged->playerID() == fieldingPitcher->playerID()) {
        addToastPoints(-2, fieldingPitcher);
    }

    // Pending decisions by the score after the run, re-evaluated after every run.
    const std::int32_t batting = moBatTeam->Runs();
    const std::int32_t fielding = moPitTeam->Runs();
    if (batting == fielding) {
        moBatTeam->clearPendingWin();
        moBatTeam->clearPendingLoss();
        moPitTeam->clearPendingWin();
        moPitTeam->clearPendingLoss();
        markBlownSaveIfSaveSituation(charged);
        if (fieldingPitcher) fieldingPitcher->setValue(psd_RunDiffWhenHeCameIn, 0);
        if (battingPitcher) battingPitcher->setValue(psd_RunDiffWhenHeCameIn, 0);
    } else if (batting > fielding) {
        moPitTeam->clearPendingWin();
        moBatTeam->clearPendingLoss();
        if (battingPitcher && eligibleForWin(*battingPitcher)) {
            moBatTeam->clearPendingWin();
            battingPitcher->setValue(psd_PitcherOfRecordDecision, pitcher_Win);
        }
        if (charged) chargeWithLead(*charged, *moPitTeam);
        markBlownSaveIfSaveSituation(charged);
    } else {
        moBatTeam->clearPendingWin();
        moPitTeam->clearPendingLoss();
        if (fieldingPitcher && eligibleForWin(*fieldingPitcher)) {
            moPitTeam->clearPendingWin();
            fieldingPitcher->setValue(psd_PitcherOfRecordDecision, pitcher_Win);
        }
        if (battingPitcher) chargeWithLead(*battingPitcher, *moBatTeam);
        markBlownSaveIfSaveSituation(battingPitcher);
    }

    // A pitcher charged with no run holds no pending loss.
    for (CPlayerState* p : moPitTeam->Players()) {
        if (p->getLong(psd_PitcherOfRecordDecision) == pitcher_Loss && p->getLong(psd_PitcherRuns) == 0) {
            p->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
        }
    }

    if (!bNoRbi) {
        if (CPlayerState* batter = moBatTeam->currentBatter()) batter->increment(psd_Batter_RBI);
    }
}

std::int32_t CGameSimulator::baseOccupancyCode() const {
    const bool first = moBases[1] != nullptr;
    const bool second = moBases[2] != nullptr;
    const bool third = moBases[3] != nullptr;
    if (first && second && third) return 7;
    if (second && third) return 6;
    if (first && third) return 5;
    if (first && second) return 4;
    if (third) return 3;
    if (second) return 2;
    if (first) return 1;
    return 0;
}

void CGameSimulator::advanceAllRunners(std::int32_t /*bases*/) {
    std::int32_t runs = 0;
    for (std::size_t base = 3; base >= 1; --base) {
        CPlayerState* runner = moBases[base];
        if (!runner) continue;
        moBases[base] = nullptr;
        scoreRunner(*runner, false, true);
        ++runs;
    }
    CPlayerState* batter = moBatTeam->currentBatter();
    if (batter) {
        const CPlayerState* pitcher = moPitTeam->CurrentPitcher();
        const std::int32_t pitcherID = pitcher ? pitcher->playerID() : 0;
        batter->setValue(psd_ResponsiblePitcher, pitcherID);
        batter->setValue(psd_PitcherFacedWhenHeGotOn, pitcherID);
        scoreRunner(*batter, false, true);
        ++runs;
    }
    if (mbSuddenDeath && batter) {
        if (const auto& post = engineServices().postWalkOffHomer) {
            const std::string score = std::to_string(moBatTeam->Runs()) + " - " + std::to_string(moPitTeam->Runs());
            post(batter->playerID(), mlGameID, runs, score);
        }
    }
}

void CGameSimulator::advanceForcedRunners(std::int32_t /*bases*/) {
    // Third is forced only with first and second taken, second only with first.
    // The run that ends a sudden-death game still leaves the others forced up:
    // the batter takes first, so the bases stay loaded at the game's end.
    if (moBases[1] && moBases[2] && moBases[3]) {
        CPlayerState* runner = moBases[3];
        moBases[3] = nullptr;
        scoreRunner(*runner, false, false);
    }
    if (moBases[1] && moBases[2]) {
        CORVANE_ASSERT(!moBases[3], "a forced runner takes an occupied third");
        moBases[3] = moBases[2];
        moBases[2] = nullptr;
    }
    if (moBases[1]) {
        moBases[2] = moBases[1];
        moBases[1] = nullptr;
    }
}

namespace {

// Moves every runner the given number of bases, from third down, scoring
// those who reach home in that order. steps[b] is the move of the runner on b.
template <class Score>
void moveRunners(CGameSimulator::Bases& bases, const std::array<std::int32_t, 4>& steps, Score score) {
    for (std::size_t base = 3; base >= 1; --base) {
        CPlayerState* runner = bases[base];
        if (!runner) continue;
        bases[base] = nullptr;
        const std::int32_t to = static_cast<std::int32_t>(base) + steps[base];
        if (to >= kHomePlate) {
            score(*runner);
        } else {
            // From third down: a runner ahead of him has left the base he takes.
            CORVANE_ASSERT(to > static_cast<std::int32_t>(base) && !bases[static_cast<std::size_t>(to)],
                           "runner on " + std::to_string(base) + " moved to " + std::to_string(to));
            bases[static_cast<std::size_t>(to)] = runner;
        }
    }
}

}  // namespace

void CGameSimulator::advanceRunnersOneBase(tyAtBatOrders& pa, bool bPassedBall) {
    mlBaseCode = baseOccupancyCode();
    std::array<std::int32_t, 4> steps{0, 1, 1, 1};
    // On the hit and run the lead runner, already moving, takes two.
    if (pa.HitAndRun && mlBaseCode == 1) steps[1] = 2;
    if (pa.HitAndRun && mlBaseCode == 4) steps[2] = 2;
    moveRunners(moBases, steps, [&](CPlayerState& runner) {
        if (bPassedBall) runner.setValue(psd_ResponsiblePitcher, 0);
        scoreRunner(runner, false, false);
    });
}

void CGameSimulator::advanceOnError(tyAtBatOrders& pa) {
    const std::int32_t bases = moOutcomeSim->ErrorBases() == 1 ? 1 : kRunsOnTwoBaseError;
    std::array<std::int32_t, 4> steps{0, bases, bases, bases};
    if (pa.HitAndRun && mlBaseCode == 1) steps[1] = bases + 1;
    if (pa.HitAndRun && mlBaseCode == 4 && bases == 1) steps[2] = 2;
    moveRunners(moBases, steps, [&](CPlayerState& runner) {
        runner.setValue(psd_ResponsiblePitcher, 0);
        scoreRunner(runner, true, false);
    });

    CPlayerState* batter = moBatTeam->currentBatter();
    CORVANE_ASSERT(!moBases[static_cast<std::size_t>(bases)], "the batter takes an occupied base " + std::to_string(bases));
    moBases[static_cast<std::size_t>(bases)] = batter;
    if (!batter) return;
    const CPlayerState* pitcher = moPitTeam->CurrentPitcher();
    batter->setValue(psd_PitcherFacedWhenHeGotOn, pitcher ? pitcher->playerID() : 0);
    batter->setValue(psd_ResponsiblePitcher, 0);
    batter->setValue(psd_ReachedOnError, true);
}

void CGameSimulator::scoreThirdMoveUpAll() {
    CPlayerState* runner = moBases[3];
    moBases[3] = nullptr;
    scoreRunner(*runner, false, false);
    moBases[3] = moBases[2];
    moBases[2] = moBases[1];
    moBases[1] = nullptr;
}

void CGameSimulator::scoreThirdBatterSafeAtFirst() {
    CPlayerState* runner = moBases[3];
    moBases[3] = nullptr;
    scoreRunner(*runner, false, false);
    moBases[3] = moBases[2];
    moBases[2] = nullptr;
    // The runner from first is the one put out.
    moBases[1] = nullptr;
    placeBatterOnBase(1);
}

void CGameSimulator::scoreThirdFirstToSecond() {
    CPlayerState* runner = moBases[3];
    moBases[3] = nullptr;
    scoreRunner(*runner, false, false);
    moBases[2] = moBases[1];
    moBases[1] = nullptr;
    placeBatterOnBase(1);
}

void CGameSimulator::addScoredRunner(CPlayerState& runner) { mlScoredRunners.push_back(&runner); }

CPlayerState* CGameSimulator::findPlayerInCollection(std::int32_t playerID, const std::vector<CPlayerState*>& players) {
    for (CPlayerState* p : players) {
        if (p && p->playerID() == playerID) return p;
    }
    return nullptr;
}

bool CGameSimulator::gameDecidedInLastHalf() const {
    constexpr std::int32_t kLastRegulationInning = 9;
    return mlHalfInning % 2 == 0 && mlHalfInning / 2 >= kLastRegulationInning && isTeamLeading(idxHome);
}

bool CGameSimulator::checkInjuryOnPlay(CPlayerState& player) {
    const auto& injury = simModel().injury;
    if (!injury) return false;
    const std::int32_t durability = player.getLong(psd_Dur);
    const std::int32_t resistance = player.getBool(psd_Pitcher) ? durability : player.getLong(psd_Rest);
    return injury->rollInjury(player, durability, resistance);
}

}  // namespace corvane::sim
