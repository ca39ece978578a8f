// The fixed order of the post-game writers: each call goes to the writer
// that owns that part of the results.
#include "sim/results/game_writers.h"

#include "core/app_context.h"
#include <memory>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "platform/dao/dao.h"
#include "sim/results/box_score.h"
#include "sim/results/game_injuries.h"
#include "sim/results/game_result.h"
#include "sim/results/hitting_lines.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_lines.h"
#include "sim/results/player_condition.h"
#include "sim/results/player_row_edits.h"
#include "sim/results/team_pitching_lines.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

GameWriterServices& gameWriterServices() {
    return corvane::core::perContext<GameWriterServices>();
}

namespace {

// The club's Player rows are edited by the three writers from the pitching
// lines to the condition, and written once when the condition is done.
template <typename F>
void withPlayerRowEdits(F&& write) {
    try {
        write();
    } catch (...) {
        abandonPlayerRowEdits();
        throw;
    }
}

}  // namespace

void CGameResultWriters::savePitchingStats(CTeamGameState& team, bool postSeason) {
    beginPlayerRowEdits();
    withPlayerRowEdits([&] { sim::savePitchingStats(team, postSeason, &careerRows_); });
}
// A pitcher's career row is written once, by the pitching call, with both
// his lines.
void CGameResultWriters::saveHittingStats(CTeamGameState& team, bool postSeason) {
    withPlayerRowEdits([&] { sim::saveHittingStats(team, postSeason, &careerRows_); });
    careerRows_.clear();
}
void CGameResultWriters::updatePlayerCondition(CTeamGameState& team) {
    withPlayerRowEdits([&] {
        sim::updatePlayerCondition(team);
        endPlayerRowEdits();
    });
}
void CGameResultWriters::processGameInjuries(CTeamGameState& team) { sim::processGameInjuries(team, *owner_); }
// A pitcher's by-team row is written once with both his lines: the pitching
// lines go with the hitting lines, and the call for them that follows finds
// them written.
void CGameResultWriters::saveHittingStatsByTeam(CTeamGameState& team) {
    linesByTeam_ = false;
    sim::saveLinesByTeam(team);
    linesByTeam_ = true;
    linesByTeamGame_ = team.gameID();
    linesByTeamTeam_ = team.TeamID();
}
void CGameResultWriters::savePitchingStatsByTeam(CTeamGameState& team) {
    const bool written = linesByTeam_ && linesByTeamGame_ == team.gameID() && linesByTeamTeam_ == team.TeamID();
    linesByTeam_ = false;
    if (!written) sim::savePitchingStatsByTeam(team);
}
std::int32_t CGameResultWriters::updateGameInformation(CGameSimulator& game, bool postSeason) {
    return sim::updateGameInformation(game, postSeason);
}
std::int32_t CGameResultWriters::makeBoxScore(CGameSimulator& game) { return sim::makeBoxScore(game); }

void CGameResultWriters::postNoHitter(std::int32_t pitcherID, std::int32_t gameID) {
    if (const auto& post = gameWriterServices().postNoHitter) post(pitcherID, gameID);
}

void CGameResultWriters::recordNoHitterMilestone(std::int32_t pitcherID, std::int32_t gameID) {
    // The milestone's stored value is the pitcher's count of no-hitters,
    // which the statistics subsystem looks up itself.
    sim::recordMilestone(pitcherID, Milestones::msp_NoHitter, 0, gameID);
}

void CGameResultWriters::savePostSeasonHistory(CGameSimulator& game, std::int32_t) {
    // Called after the team states are released: the simulator still holds
    // them for the history row.
    savePlayoffGameHistory(game.gameID(), *game.getTeamState(idxHome), *game.getTeamState(idxvis));
}

void savePlayoffGameHistory(std::int32_t gameID, const CTeamGameState& home, const CTeamGameState& visitor) {
    auto& db = *core::session().assocDb;
    std::int32_t round = 0;
    {
        auto game = db.OpenRecordset("SELECT GameType FROM Games WHERE GamesID = ?", dao::dbOpenSnapshot, 0,
                                     {corvane::Variant(gameID)});
        if (!game->IsEOF()) round = (*game)["GameType"].value().toLong();
    }
    auto rs = core::openAssocRecordset("PlayoffGameHistory", dao::dbOpenTable, 0);
    rs->AddNew();
    (*rs)["PlayoffRound"] = round;
    (*rs)["GameSequence"] = core::leagueToday().year;
    (*rs)["HomeTeamID"] = home.TeamID();
    (*rs)["VisTeamID"] = visitor.TeamID();
    (*rs)["HomeScore"] = home.Runs();
    (*rs)["VisScore"] = visitor.Runs();
    const auto& render = gameWriterServices().renderBoxScoreHTML;
    (*rs)["BoxHTML"] = render ? render(gameID) : std::string();
    rs->Update();
}

void installGameResultWriters(core::Answerer& owner) {
    engineServices().resultWriters = std::make_shared<CGameResultWriters>(owner);
}

}  // namespace corvane::sim
