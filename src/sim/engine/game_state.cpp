/*
 * Reports the running game's state, puts the batter on base, passes short notices on to the host
 * and the event listener, and checks that the shared state agrees with itself. The methods share
 * the bases, the two team slots and the pointers to the batting and the pitching side. Bases 1 to
 * 3 index moBases directly. placeBatterOnBase fills a base from the batting side's current batter,
 * and checkInvariants requires each runner to belong to that side. Pointers handed out are
 * borrowed from the slots that hold the teams and managers.
 */
#include <algorithm>
#include <string>

#include "platform/base/invariants.h"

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

// Either team slot may still be empty: its pointer is then null and its score reads 0.
void CGameSimulator::getGameState(tyGameState& state) const {
    state.oHomeTeam = moTeams[idxHome].get();
    state.oVisTeam = moTeams[idxvis].get();
    state.oBatTeam = moBatTeam;
    state.oPitTeam = moPitTeam;
    state.HomeScore = state.oHomeTeam ? state.oHomeTeam->Runs() : 0;
    state.VisScore = state.oVisTeam ? state.oVisTeam->Runs() : 0;
    // Inning receives the half-inning counter as it stands, with no conversion to full innings.
    state.Inning = mlHalfInning;
    state.lOuts = mlOuts;
    state.bases = moBases;
}

CTeamGameState* CGameSimulator::getTeamState(std::int32_t side) const {
    // The side is tested before the cast, which would turn a negative value into a huge index.
    return side == idxHome || side == idxvis ? moTeams[static_cast<std::size_t>(side)].get() : nullptr;
}

CManagerAI* CGameSimulator::manager(std::int32_t side) const {
    return side == idxHome || side == idxvis ? moManagers[static_cast<std::size_t>(side)].get() : nullptr;
}

CPlayerState* CGameSimulator::runnerOn(std::int32_t base) const {
    // Base 0 and numbers above 3 give null, the same answer as an empty base.
    return base >= 1 && base <= 3 ? moBases[static_cast<std::size_t>(base)] : nullptr;
}

namespace {

// Players are matched by address, so a copy with the same ID does not count as a member of the
// team.
bool plays(const CTeamGameState& team, const CPlayerState* player) {
    const auto& players = team.Players();
    return std::find(players.begin(), players.end(), player) != players.end();
}

// Accepts null, because some checks below fail exactly when there is no player. The text then ends
// in "nobody" instead of, say, "player 12".
std::string who(const CTeamGameState& team, const CPlayerState* player) {
    return team.TeamName() + ": " + (player ? "player " + std::to_string(player->playerID()) : std::string("nobody"));
}

}  // namespace

// Needs both team slots filled and both sides set. The sides are checked first because the loops
// below dereference them.
void CGameSimulator::checkInvariants() const {
    // Three outs are accepted too, so the check also holds after the third out is counted.
    CORVANE_ASSERT(mlOuts >= 0 && mlOuts <= 3, "outs " + std::to_string(mlOuts));
    CORVANE_ASSERT(moBatTeam && moPitTeam && moBatTeam != moPitTeam, "half-inning " + std::to_string(mlHalfInning));
    for (std::size_t base = 1; base <= 3; ++base) {
        const CPlayerState* runner = moBases[base];
        if (!runner) continue;
        CORVANE_ASSERT(plays(*moBatTeam, runner), "base " + std::to_string(base) + ", " + who(*moPitTeam, runner));
        // Starting one base further on compares each pair once: 1 with 2, 1 with 3, 2 with 3.
        for (std::size_t other = base + 1; other <= 3; ++other) {
            CORVANE_ASSERT(moBases[other] != runner,
                           "bases " + std::to_string(base) + " and " + std::to_string(other) + ", " +
                               who(*moBatTeam, runner));
        }
    }
    for (const std::int32_t side : {idxHome, idxvis}) {
        const CTeamGameState& team = *moTeams[static_cast<std::size_t>(side)];
        // The score is what the line score holds and what this half-inning has added.
        std::int32_t lines = 0;
        for (std::int32_t n = 1; n <= team.InningCount(); ++n) {
            std::int32_t hits = 0, leftOn = 0;
            lines += team.inningLine(n, hits, leftOn);
        }
        // Only the batting side has runs that are not yet in its line score. With innings of 0, 2
        // and 1 and two runs this half, its total must be 5; the fielding side's total must equal
        // its innings alone.
        const std::int32_t credited = &team == moBatTeam ? mlRunsThisHalf : 0;
        CORVANE_ASSERT(team.Runs() == lines + credited, team.TeamName() + ": " + std::to_string(team.Runs()) +
                                                            " runs, " + std::to_string(lines) + " by inning and " +
                                                            std::to_string(credited) + " this half-inning");
        const CPlayerState* pitcher = team.CurrentPitcher();
        CORVANE_ASSERT(pitcher && plays(team, pitcher), who(team, pitcher) + " pitching");
        for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
            const CPlayerState* batter = team.batterInSlot(slot);
            CORVANE_ASSERT(batter && plays(team, batter), who(team, batter) + " batting " + std::to_string(slot));
            // Looks only at later slots, as with the bases, so a batter listed twice is caught
            // once per pair.
            for (std::int32_t other = slot + 1; other <= CTeamGameState::kLineupSlots; ++other) {
                CORVANE_ASSERT(team.batterInSlot(other) != batter, who(team, batter) + " batting " +
                                                                      std::to_string(slot) + " and " +
                                                                      std::to_string(other));
            }
            // Nobody but the pitcher stands on the mound.
            CORVANE_ASSERT(batter->getLong(psd_CurPosition) != records::posP || batter == pitcher,
                           who(team, batter) + " on the mound beside " + who(team, pitcher));
        }
    }
}

void CGameSimulator::addToastPoints(std::int32_t n, CPlayerState* player) {
    // Null stands for the fielding side's current pitcher. If there is none either, the points are
    // dropped.
    if (!player && moPitTeam) player = moPitTeam->CurrentPitcher();
    if (player) player->increment(psd_ToastPoints, n);
}

// Shifts from third down to first, so that no runner is overwritten before he has moved. The
// runner on third is replaced without scoring, so this suits plays where he is the one put out at
// home. With A, B and C on first, second and third, the bases end up holding the batter, A and B.
void CGameSimulator::forceRunnersAndPlaceBatter() {
    moBases[3] = moBases[2];
    moBases[2] = moBases[1];
    // First must be empty here, or the assertion in placeBatterOnBase fails.
    moBases[1] = nullptr;
    placeBatterOnBase(1);
}

void CGameSimulator::placeBatterOnBase(std::int32_t base) {
    // Whoever held the base has moved on: a runner left there would vanish.
    CORVANE_ASSERT(base >= 1 && base <= 3 && !moBases[static_cast<std::size_t>(base)],
                   "the batter placed on base " + std::to_string(base));
    CPlayerState* batter = moBatTeam->currentBatter();
    moBases[static_cast<std::size_t>(base)] = batter;
    // Without a current batter the base simply stays empty.
    if (!batter) return;
    const CPlayerState* pitcher = moPitTeam->CurrentPitcher();
    const std::int32_t pitcherID = pitcher ? pitcher->playerID() : 0;
    // Both fields start with the same pitcher's ID, or 0 when nobody is pitching.
    batter->setValue(psd_ResponsiblePitcher, pitcherID);
    batter->setValue(psd_PitcherFacedWhenHeGotOn, pitcherID);
}

void CGameSimulator::showStatusMessage(const std::string& text) {
    if (ISimHost* host = linkedHost()) host->statusMessage(text, kStatusDelay);
}

// The listener learns only that a change took place; neither pitcher is passed on.
void CGameSimulator::raisePitchingChange(CPlayerState* /*oldPitcher*/, CPlayerState* /*newPitcher*/) {
    bool pitchingChange = true;
    if (moEvents) moEvents->updateMatchupData(pitchingChange, false);
}

void CGameSimulator::releaseTeamStates() {
    for (const std::int32_t side : {idxHome, idxvis}) {
        // The team objects stay in their slots; they are only told to release their references.
        if (CTeamGameState* team = moTeams[static_cast<std::size_t>(side)].get()) team->releaseReferences();
    }
}

}  // namespace corvane::sim
