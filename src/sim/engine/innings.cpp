// Half-innings and the end of the game: the headings, when a half-inning
// and the game are over, the work between two half-innings, and the fixed
// order in which a finished game is written away.
#include <string>

#include "platform/base/invariants.h"
#include "sim/engine/engine.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

// The top of the ninth: from here on a half-inning can end the game.
constexpr std::int32_t kFirstDecidingHalfInning = 17;
constexpr std::int32_t kFirstSuddenDeathHalfInning = 18;
// Toast points per completed inning of a starter from his fourth on.
constexpr std::int32_t kStarterInningToast = 2;
constexpr std::int32_t kStarterInningsForToast = 4;
constexpr std::int32_t kStarterInningsForDecision = 5;

// The pending decision of a starter who has gone five innings, by the score now.
void markStarterDecision(CTeamGameState& team, const CTeamGameState& other) {
    CPlayerState* pitcher = team.CurrentPitcher();
    if (!pitcher || !pitcher->getBool(psd_StartedGame)) return;
    if (pitcher->getLong(psd_NumInningsCompleted) < kStarterInningsForDecision) return;
    pitcher->setValue(psd_PitcherOfRecordDecision, team.Runs() > other.Runs() ? pitcher_Win : pitcher_Loss);
}

}  // namespace

std::string CGameSimulator::ordinalText(std::int32_t n) {
    switch (n) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return n >= 4 ? std::to_string(n) + "th" : std::string();
    }
}

std::string CGameSimulator::halfInningTitle(std::int32_t n, bool& bottom, std::int32_t& inning) {
    CORVANE_ASSERT(n >= 1, "half-inning " + std::to_string(n));
    if (n % 2 != 0) {
        inning = (n + 1) / 2;
        return "Top of the " + ordinalText(inning);
    }
    inning = n / 2;
    bottom = true;
    return "Bottom of the " + ordinalText(inning);
}

bool CGameSimulator::isTeamLeading(std::int32_t side) const {
    const CTeamGameState* team = getTeamState(side);
    const CTeamGameState* other = getTeamState(side == idxHome ? idxvis : idxHome);
    return team && other && team->Runs() > other->Runs();
}

bool CGameSimulator::isGameOver(std::int32_t halfInning) const {
    if (halfInning < kFirstDecidingHalfInning) return false;
    if (halfInning % 2 != 0) return isTeamLeading(idxHome);
    return isTeamLeading(idxHome) || isTeamLeading(idxvis);
}

void CGameSimulator::updateSuddenDeath() {
    mbSuddenDeath = mlHalfInning % 2 == 0 && mlHalfInning >= kFirstSuddenDeathHalfInning && !isTeamLeading(idxHome) &&
                    !isTeamLeading(idxvis);
}

void CGameSimulator::clearReachedOnError() {
    // Nearly every flag is false already: only the others are written, and
    // none is looked at while no flag of any record was written since.
    CTeamGameState& team = *moBatTeam;
    if (team.errorFlagsClearedAt() == CPlayerState::writes(CPlayerState::Kept::ErrorFlag)) return;
    for (CPlayerState* player : team.Players()) {
        const bool* flag = player->Attribute(psd_ReachedOnError).boolPtr();
        if (!flag || *flag) player->setValue(psd_ReachedOnError, false);
    }
    team.setErrorFlagsClearedAt(CPlayerState::writes(CPlayerState::Kept::ErrorFlag));
}

bool CGameSimulator::endHalfInning(bool walkOff) {
    // The checks after each step come after the outs are reset: a fourth out shows only here.
    CORVANE_ASSERT(walkOff ? mlOuts < 3 && mlHalfInning % 2 == 0 && isTeamLeading(idxHome) : mlOuts == 3,
                   "half-inning " + std::to_string(mlHalfInning) + " ends with " + std::to_string(mlOuts) + " outs" +
                       (walkOff ? " on a walk-off" : ""));
    // Errors, a two-out error and the fielders' depth last one half-inning.
    mbTwoOutError = false;
    moOutcomeSim->InningExtendedByError(false);
    clearReachedOnError();
    tyManagerOrders& orders = gameOrders();
    orders.InfieldDepth = if_Normal;
    orders.OutfieldDepth = of_Normal;

    std::int32_t leftOnBase = 0;
    if (walkOff) {
        // The sides stay and the runners stay where they are.
        moBatTeam->addInningLine(mlRunsThisHalf, mlHitsThisHalf, 0);
    } else {
        // Otherwise fill the batting side's open positions, credit the pitcher's inning, clear the bases and change
        // sides.
        if (!isGameOver(mlHalfInning)) moBatTeam->fillPendingPositions();
        if (CPlayerState* pitcher = moPitTeam->CurrentPitcher()) {
            const std::int32_t innings = pitcher->increment(psd_NumInningsCompleted);
            if (pitcher->getBool(psd_Starter) && innings >= kStarterInningsForToast) {
                addToastPoints(kStarterInningToast, pitcher);
            }
        }
        leftOnBase = countRunnersOnBase();
        moBatTeam->addInningLine(mlRunsThisHalf, mlHitsThisHalf, leftOnBase);
        moBases = Bases{};
        mlConsecutiveHits = 0;
        moPitTeam->setTotalErrors(moPitTeam->TotalErrors() + mlErrorsThisHalf);
        std::swap(moBatTeam, moPitTeam);
        if (!isGameOver(mlHalfInning)) moBatTeam->fillPendingPositions();
    }

    // Show the inning's line and the score.
    if (ISimHost* host = linkedHost()) {
        host->InningSummary(mlHalfInning, mlRunsThisHalf, mlHitsThisHalf, mlErrorsThisHalf, leftOnBase);
        const CTeamGameState& home = *moTeams[idxHome];
        const CTeamGameState& vis = *moTeams[idxvis];
        host->scoreSummary(home.TeamName(), home.Runs(), vis.TeamName(), vis.Runs());
    }

    mlRunsThisHalf = mlHitsThisHalf = mlErrorsThisHalf = mlOuts = 0;

    // A finished game is written out.
    if (isGameOver(mlHalfInning)) {
        finishGame();
        return true;
    }

    // The next half-inning: the sudden-death rule, the starters' decisions and its title.
    ++mlHalfInning;
    updateSuddenDeath();
    markStarterDecision(*moBatTeam, *moPitTeam);
    markStarterDecision(*moPitTeam, *moBatTeam);
    if (ISimHost* host = linkedHost()) {
        bool bottom = false;
        std::int32_t inning = 0;
        host->newHalfInning(halfInningTitle(mlHalfInning, bottom, inning), mlHalfInning);
    }
    showOnDeck();
    tyGameState situation;
    getGameState(situation);
    if (wantsDefensiveSubstitutions(situation, *moPitTeam)) {
        manager(moPitTeam->SideIndex())->makeDefensiveSubstitutions(linkedHost(), situation,
                                                                    moPitTeam->PositionPlayers());
    }
    for (const std::int32_t side : {idxHome, idxvis}) releaseBenchReservations(*manager(side), *getTeamState(side));
    return false;
}

void CGameSimulator::finishGame() {
    CTeamGameState& home = *moTeams[idxHome];
    CTeamGameState& vis = *moTeams[idxvis];
    // Show the final score.
    if (ISimHost* host = linkedHost()) {
        host->finalScore("<HR><SPAN style='font-weight:bold;font-size:150%'>Final Score:" + std::to_string(home.Runs()) +
                         " - " + std::to_string(vis.Runs()) + "</SPAN>");
    }
    const std::shared_ptr<IGameResultWriters> writers = engineServices().resultWriters;
    std::int32_t boxScoreID = 0;
    if (writers) {
        // The plate appearances first, as if each had been written as it came.
        writePendingOutcomes();
        // Each club's pitching and hitting lines, its players' condition and injuries.
        for (CTeamGameState* team : {&home, &vis}) {
            writers->savePitchingStats(*team, mbPostSeason);
            writers->saveHittingStats(*team, mbPostSeason);
            writers->updatePlayerCondition(*team);
            writers->processGameInjuries(*team);
        }
        // The lines by team count only in the regular season.
        if (!mbPostSeason) {
            for (CTeamGameState* team : {&home, &vis}) {
                writers->saveHittingStatsByTeam(*team);
                writers->savePitchingStatsByTeam(*team);
            }
        }
        // The game's own row and its box score.
        mlNoHitterPitcherID = writers->updateGameInformation(*this, mbPostSeason);
        boxScoreID = writers->makeBoxScore(*this);
    }
    // The team states are released before the follow-up writes.
    releaseTeamStates();
    if (writers) {
        // A regular-season no-hitter is news and a milestone; a postseason game goes into that history.
        if (mlNoHitterPitcherID != 0 && !mbPostSeason) {
            writers->postNoHitter(mlNoHitterPitcherID, mlGameID);
            writers->recordNoHitterMilestone(mlNoHitterPitcherID, mlGameID);
        }
        if (mbPostSeason) writers->savePostSeasonHistory(*this, boxScoreID);
    }
    if (ISimHost* host = linkedHost()) host->EndGame();
}

}  // namespace corvane::sim
