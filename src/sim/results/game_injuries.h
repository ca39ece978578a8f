// Injuries sustained in a game: stored on the player, logged, and reported
// to the user or handed to the team's computer general manager.
#pragma once

#include <cstdint>
#include <functional>

#include "core/questions.h"

namespace corvane::sim {

class CTeamGameState;

// What the injury pass calls of higher subsystems; an empty hook skips its step.
struct GameInjuryServices {
    // CGmAI.init(team, scout 0) then handleInjuredPlayer(team, player, severity).
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t severity)> handleInjuredPlayer;
    // CTransactions.recordInjury(player, team, severity, injury id).
    std::function<void(std::int32_t playerID, std::int32_t teamID, std::int32_t severity, std::int32_t injuryID)>
        recordInjury;
    // CTransactions.retirePlayer(player).
    std::function<void(std::int32_t playerID)> retirePlayer;
};

// The program-wide hooks (made on first use).
GameInjuryServices& gameInjuryServices();

// CTeamGameState.processGameInjuries: once per team per finished game.
// owner answers whether auto-play stops for an injury; it is asked once the
// game's write has ended, so it outlives the write.
void processGameInjuries(CTeamGameState& team, core::Answerer& owner);

}  // namespace corvane::sim
