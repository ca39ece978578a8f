#include <string>

#include "sim/engine/engine.h"
#include "sim/model/ball_park.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {
constexpr std::int32_t kStatusDelay = 500;
}

void CGameSimulator::getGameState(tyGameState& state) const {
    state.oHomeTeam = moTeams[idxHome].get();
    state.oVisTeam = moTeams[idxvis].get();
    state.oBatTeam = moBatTeam;
    state.oPitTeam = moPitTeam;
    state.HomeScore = state.oHomeTeam ? state.oHomeTeam->Runs() : 0;
    state.VisScore = state.oVisTeam ? state.oVisTeam->Runs() : 0;
    state.Inning = mlHalfInning;
    state.lOuts = mlOuts;
    state.bases = moBases;
}

CTeamGameState* CGameSimulator::getTeamState(std::int32_t side) const {
    return side == idxHome || side == idxvis ? moTeams[static_cast<std::size_t>(side)].get() : nullptr;
}

CManagerAI* CGameSimulator::manager(std::int32_t side) const {
    return side == idxHome || side == idxvis ? moManagers[static_cast<std::size_t>(side)].get() : nullptr;
}

CPlayerState* CGameSimulator::runnerOn(std::int32_t base) const {
    return base >= 1 && base <= 3 ? moBases[static_cast<std::size_t>(base)] : nullptr;
}

void CGameSimulator::addToastPoints(std::int32_t n, CPlayerState* player) {
    if (!player && moPitTeam) player = moPitTeam->CurrentPitcher();
    if (player) player->increment(psd_ToastPoints, n);
}

void CGameSimulator::forceRunnersAndPlaceBatter() {
    moBases[3] = moBases[2];
    moBases[2] = moBases[1];
    moBases[1] = nullptr;
    placeBatterOnBase(1);
}

void CGameSimulator::placeBatterOnBase(std::int32_t base) {
    CPlayerState* batter = moBatTeam->currentBatter();
    moBases[static_cast<std::size_t>(base)] = batter;
    if (!batter) return;
    const CPlayerState* pitcher = moPitTeam->CurrentPitcher();
    const std::int32_t pitcherID = pitcher ? pitcher->playerID() : 0;
    batter->setValue(psd_ResponsiblePitcher, pitcherID);
    batter->setValue(psd_PitcherFacedWhenHeGotOn, pitcherID);
}

void CGameSimulator::showStatusMessage(const std::string& text) {
    if (ISimHost* host = linkedHost()) host->statusMessage(text, kStatusDelay);
}

void CGameSimulator::raisePitchingChange(CPlayerState* /*oldPitcher*/, CPlayerState* /*newPitcher*/) {
    bool pitchingChange = true;
    if (moEvents) moEvents->updateMatchupData(pitchingChange, false);
}

void CGameSimulator::releaseTeamStates() {
    for (const std::int32_t side : {idxHome, idxvis}) {
        if (CTeamGameState* team = moTeams[static_cast<std::size_t>(side)].get()) team->releaseReferences();
    }
}

}  // namespace corvane::sim
