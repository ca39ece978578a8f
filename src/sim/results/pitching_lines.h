// Pitching lines after a game: each pitcher's season, career or post-season
// line, his workload for the next games, and the team's rotation turn.
#pragma once

#include <cstdint>
#include <vector>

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

// The pitchers of one team's game whose CareerTotals row took the hitting
// line with the pitching line: the wide row is written once instead of
// twice, and saveHittingStats leaves it alone.
class CareerRowsWritten {
public:
    // Empty, for the team's game.
    void begin(const CTeamGameState& team);
    void add(std::int32_t playerID) { players_.push_back(playerID); }
    bool has(const CTeamGameState& team, std::int32_t playerID) const;
    void clear() { players_.clear(); }

private:
    std::int32_t gameID_ = 0;
    std::int32_t teamID_ = 0;
    std::vector<std::int32_t> players_;
};

// CTeamGameState.savePitchingStats: every player of the team who pitched.
// With withHitting, in a regular-season game a pitcher's career row that
// stands takes his hitting line too, unless that line or his strikeouts
// reach a milestone (recorded in the order of the two passes).
void savePitchingStats(CTeamGameState& team, bool postSeason, CareerRowsWritten* withHitting = nullptr);

// Pitches available for the next game by the workload rule. consecutive
// counts this game; pitches is Player.Pitches.
double availablePitchesAfterGame(std::int32_t availableNow, std::int32_t thrown, bool started,
                                 std::int32_t pitchingRole, std::int32_t consecutive, std::int32_t pitches);

// The team's rotation turn after a game (postSeasonState: World winState above 8).
std::int32_t nextRotationTurn(std::int32_t turn, std::int32_t rotationSize, bool postSeasonState);

}  // namespace corvane::sim
