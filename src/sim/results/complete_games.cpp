// Complete games, shutouts and no-hitters: the season credit at decision
// time, the per-game event rows with their career credits, and the
// post-season credits.
#include "sim/results/complete_games.h"

#include <string>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/world_values.h"
#include "sim/engine/engine.h"
#include "sim/results/game_result.h"
#include "sim/results/pitching_lines.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

// Credits a starter who finishes his game with a complete game and, when he qualifies, a shutout
// or no-hitter. Season columns, per-game events and post-season totals are updated by separate
// recorder methods. The event path inserts a row, then raises the career and team-season totals,
// leaving a notice first for a no-hitter. The methods also set flags on the pitcher's game state,
// which the box score shows, so they have to run before it is written. Each call adds one, so
// repeating a call for the same game counts it twice.
void tellNoHitter(std::int32_t pitcherID) {
    if (core::simulation().unattendedAutoPlay || !core::settings().userOptions.stopNoHitter) return;
    auto row = core::openAssocRecordset("SELECT PlayLevel FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                              0, {pitcherID});
    // A pitcher without a row is described as a minor leaguer; the end-of-data test must come
    // first because there is no field to read then.
    const bool majors = !row->IsEOF() && row->get("PlayLevel").toLong() == kResultsPlayLevel;
    row->Close();
    corvane::core::leaveNotice(
        records::escapeHtml(records::player_getPlayerNameByID(pitcherID)) + " of " +
        records::escapeHtml(records::team_getTeamNameByID(records::getTeamIDOfPlayer(pitcherID))) +
        " just threw a No-Hitter in a " + (majors ? "Major League" : "Minor League") + " game!!");
}

// One more in the column of the pitcher's career and team-season rows.
void creditCareer(std::int32_t pitcherID, const std::string& column) {
    // A column name cannot be a bound parameter, so it is joined into the statement. Callers pass
    // fixed literals, and it must stay that way.
    core::assocExecute("UPDATE CareerTotals SET " + column + " = " + column +
                                 " + 1 WHERE PlayerID = ? AND PlayLevel = 2",
                             {pitcherID});
    // The club is looked up at the time of the call, so the credit goes to the row of the team he
    // belongs to then. An update creates no row: without a match nothing is counted.
    core::assocExecute("UPDATE CareerTotalsByTeam SET " + column + " = " + column +
                                 " + 1 WHERE PlayerID = ? AND TeamID = ? AND YearNumber = ?",
                             {pitcherID, records::getTeamIDOfPlayer(pitcherID),
                              corvane::records::world::currentYear()});
}

}  // namespace

void recordPitcherGameEvent(std::int32_t gameID, std::int32_t pitcherID, std::int32_t eventType) {
    core::assocExecute("INSERT INTO PitcherGameEvents (PitcherID, EventType, PlayLevel, GameID) VALUES (?, ?, 2, ?)",
                             {pitcherID, eventType, gameID});
    switch (eventType) {
        case pitcherEvent_CompleteGame:
            creditCareer(pitcherID, "CG");
            break;
        case pitcherEvent_Shutout:
            creditCareer(pitcherID, "SHO");
            break;
        case pitcherEvent_NoHitter:
            tellNoHitter(pitcherID);
            creditCareer(pitcherID, "NoHitters");
            break;
        // Any other event type keeps its inserted row but earns no career credit.
        default:
            break;
    }
}

void CGameResultRecorder::creditCompleteGame(CTeamGameState& team, bool won, std::int32_t& decision) {
    // Returns before decision is touched, so in the post-season the caller's value stays as it
    // was.
    if (game_.postSeason) return;
    // The pitcher of record takes the club's result.
    decision = won ? pitcher_Win : pitcher_Loss;
    // A starter still on the mound has pitched a complete game, a shutout if he gave up no run.
    CPlayerState* current = team.CurrentPitcher();
    // The decision is already set by now, so a relieved starter ends only the complete-game
    // credit.
    if (!current || !current->getBool(psd_Starter)) return;
    current->setValue(psd_CG, true);
    core::assocExecute("UPDATE Player SET CG = CG + 1 WHERE PlayerID = ?", {current->playerID()});
    // Goes by the pitcher's own runs, and a shutout counts in addition to the complete game, not
    // instead of it.
    if (current->getLong(psd_PitcherRuns) == 0) {
        core::assocExecute("UPDATE Player SET SHO = SHO + 1 WHERE PlayerID = ?", {current->playerID()});
    }
}

void CGameResultRecorder::recordCompleteGameFeats(std::int32_t sideIndex) {
    CTeamGameState& team = side(sideIndex);
    const CTeamGameState& other = opponent(team);
    // Only the starter still on the mound at the end.
    CPlayerState* current = team.CurrentPitcher();
    if (!current || current->playerID() != team.StartingPitcherID()) return;
    const std::int32_t id = current->playerID();
    recordPitcherGameEvent(game_.gameID, id, pitcherEvent_CompleteGame);
    current->setValue(psd_CG, true);
    // No run allowed is a shutout.
    if (other.Runs() == 0) {
        recordPitcherGameEvent(game_.gameID, id, pitcherEvent_Shutout);
        current->setValue(psd_SHO, true);
    }
    // No hit allowed is a no-hitter.
    if (other.TotalHits() == 0) {
        noHitterPitcherID_ = id;
        recordPitcherGameEvent(game_.gameID, id, pitcherEvent_NoHitter);
        current->setValue(psd_NoHitter, true);
    }
}

// Does not check for the post-season itself, so the caller must call it for such games only.
void CGameResultRecorder::creditPostSeasonCompleteGames() {
    for (const std::int32_t sideIndex : {idxHome, idxvis}) {
        CTeamGameState& team = side(sideIndex);
        const CTeamGameState& other = opponent(team);
        const CPlayerState* current = team.CurrentPitcher();
        // Moves on to the other club instead of returning, since its starter may still have
        // finished.
        if (!current || current->playerID() != team.StartingPitcherID()) continue;
        // Shared by the three updates, so each statement must keep the player before the year in
        // its placeholders.
        const std::vector<corvane::Variant> keys{current->playerID(), currentYear_};
        core::assocExecute("UPDATE PostSeasonTotals SET CG = CG + 1 WHERE PlayerID = ? AND YearNumber = ?", keys);
        if (other.Runs() == 0) {
            core::assocExecute("UPDATE PostSeasonTotals SET SHO = SHO + 1 WHERE PlayerID = ? AND YearNumber = ?",
                                     keys);
        }
        if (other.TotalHits() == 0) {
            core::assocExecute(
                "UPDATE PostSeasonTotals SET NoHitters = NoHitters + 1 WHERE PlayerID = ? AND YearNumber = ?", keys);
        }
    }
}

}  // namespace corvane::sim
