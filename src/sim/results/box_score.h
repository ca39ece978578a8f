// The box score of a finished game: one BoxMaster row, a hitting row per
// batter in batting order, a pitching row per pitcher in order of
// appearance and the stolen bases, caught stealing and double plays. While
// it sorts the players it also lets a starter gain experience at a position
// he is not qualified at.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::sim {

class CGameLog;
class CGameSimulator;
class CTeamGameState;

// BoxMiscEvents.InfoType.
enum miscEventTypes : std::int32_t {
    event_GIDP = 1,
    event_DPTurned = 2,
    event_SB = 7,
    event_CS = 8,
};

class CBoxScoreMaker {
public:
    // Writes the whole box score and returns its BoxID. The log is held,
    // not read. Errors go to the caller.
    std::int32_t makeBoxScore(std::int32_t gameID, std::int32_t temperature, std::int32_t windDirection,
                              std::int32_t windSpeed, CTeamGameState& visitor, CTeamGameState& home,
                              CGameLog* log);

    // "PR" for a pinch runner, "PH" for a pinch hitter, else empty.
    static std::string getSubstituteCode(std::int32_t appearanceType);
    // "W", "L", "H", "S", "BS"; empty for the other decisions.
    static std::string getDecisionCode(std::int32_t decision);

private:
    CGameLog* log_ = nullptr;
};

// The game end's entry: the box score of the engine's finished game.
std::int32_t makeBoxScore(CGameSimulator& game);

}  // namespace corvane::sim
