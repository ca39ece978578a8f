// The post-game writers in the order the game end calls them, and the hooks
// of the later subsystems they reach (news, the box score page).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/questions.h"
#include "sim/engine/engine.h"
#include "sim/results/pitching_lines.h"

namespace corvane::sim {

struct GameWriterServices {
    // CKVSNGenerator.postNoHitter(pitcher id, game id); empty: no news bite.
    std::function<void(std::int32_t pitcherID, std::int32_t gameID)> postNoHitter;
    // The box score page of the game as the box score view renders it off
    // screen; empty: the history row keeps an empty page.
    std::function<std::string(std::int32_t gameID)> renderBoxScoreHTML;
};

// The program-wide hooks (made on first use).
GameWriterServices& gameWriterServices();

class CGameResultWriters : public IGameResultWriters {
public:
    // owner answers the questions of a game's end (an injury's stop).
    explicit CGameResultWriters(core::Answerer& owner = core::defaultAnswers()) : owner_(&owner) {}
    void savePitchingStats(CTeamGameState& team, bool postSeason) override;
    void saveHittingStats(CTeamGameState& team, bool postSeason) override;
    void updatePlayerCondition(CTeamGameState& team) override;
    void processGameInjuries(CTeamGameState& team) override;
    void saveHittingStatsByTeam(CTeamGameState& team) override;
    void savePitchingStatsByTeam(CTeamGameState& team) override;
    std::int32_t updateGameInformation(CGameSimulator& game, bool postSeason) override;
    std::int32_t makeBoxScore(CGameSimulator& game) override;
    void postNoHitter(std::int32_t pitcherID, std::int32_t gameID) override;
    void recordNoHitterMilestone(std::int32_t pitcherID, std::int32_t gameID) override;
    void savePostSeasonHistory(CGameSimulator& game, std::int32_t boxScoreID) override;

private:
    core::Answerer* owner_;
    // The team's pitchers whose career row took both lines.
    CareerRowsWritten careerRows_;
    // The team whose by-team rows took its pitching lines with its hitting
    // lines (the game's id and the team's), for the pitching call after.
    bool linesByTeam_ = false;
    std::int32_t linesByTeamGame_ = 0;
    std::int32_t linesByTeamTeam_ = 0;
};

// The post-season history row of a finished game (the game's id, its
// teams' states); the round is read from the game's Games row.
void savePlayoffGameHistory(std::int32_t gameID, const CTeamGameState& home, const CTeamGameState& visitor);

// Installs the writers as the engine's post-game writers; owner answers
// their questions (the pages install writers with theirs).
void installGameResultWriters(core::Answerer& owner = core::defaultAnswers());

}  // namespace corvane::sim
