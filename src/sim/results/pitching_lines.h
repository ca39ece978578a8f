// Pitching lines after a game: each pitcher's season, career or post-season
// line, his workload for the next games, and the team's rotation turn.
#pragma once

#include <cstdint>

namespace corvane::sim {

class CTeamGameState;
class CPlayerState;

// Appearance types from this one on are pitching appearances.
inline constexpr std::int32_t kFirstPitchingAppearance = 5;
// PlayLevel of every row the game results write (levelMajors).
inline constexpr std::int32_t kResultsPlayLevel = 2;

// Whether the player pitched in the game: a pitching appearance type, or a
// player already in the game (a position player) who came in to pitch.
bool pitchedInGame(const CPlayerState& player);
// Whether he was the game's starting pitcher: a position player who started
// in the field and later pitched made no start as a pitcher.
bool startedAsPitcher(const CPlayerState& player);

// CTeamGameState.savePitchingStats: every player of the team who pitched.
void savePitchingStats(CTeamGameState& team, bool postSeason);

// Pitches available for the next game by the workload rule. consecutive
// counts this game; pitches is Player.Pitches.
double availablePitchesAfterGame(std::int32_t availableNow, std::int32_t thrown, bool started,
                                 std::int32_t pitchingRole, std::int32_t consecutive, std::int32_t pitches);

// The team's rotation turn after a game (postSeasonState: World winState above 8).
std::int32_t nextRotationTurn(std::int32_t turn, std::int32_t rotationSize, bool postSeasonState);

}  // namespace corvane::sim
