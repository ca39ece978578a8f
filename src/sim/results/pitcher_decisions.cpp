// Pitcher decisions at the end of a game: the pitcher of record of each
// side, the winner and the loser with their credits, saves and blown saves.
#include "sim/results/pitcher_decisions.h"

#include <vector>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "sim/engine/engine.h"
#include "sim/results/game_result.h"
#include "sim/results/milestones.h"
#include "sim/results/pitching_lines.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

// Outs of a one-inning save; outs, earned-run margins and chance of a save
// for pitching effectively.
constexpr std::int32_t kOneInningOuts = 3;
constexpr std::int32_t kEffectiveOuts = 9;
constexpr std::int32_t kSureMargin = 3;
constexpr std::int32_t kLikelyMargin = 2;
constexpr std::int32_t kLikelySaveChance = 75;

using corvane::core::kRsCareerTotals;
using corvane::core::kRsCareerTotalsByTeam;

std::int32_t counter(const corvane::Variant& v) { return v.toLongOrZero(); }

// Seeks the key; puts the row in edit, or adds it with its key columns.
void editOrAdd(dao::Recordset& rs, const std::vector<corvane::Variant>& keys,
               const std::vector<std::pair<const char*, corvane::Variant>>& keyColumns) {
    rs.Seek("=", keys);
    if (rs.NoMatch()) {
        rs.AddNew();
        for (const auto& [name, value] : keyColumns) rs[name] = value;
    } else {
        rs.Edit();
    }
}

// The row of the key in edit; a missing row raises.
void editExisting(dao::Recordset& rs, const std::vector<corvane::Variant>& keys) {
    rs.Seek("=", keys);
    if (rs.NoMatch()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    rs.Edit();
}

void raise(dao::Recordset& rs, const char* column) { rs[column] = counter(rs.get(column)) + 1; }

std::int32_t decisionOf(const CPlayerState& p) { return p.getLong(psd_PitcherOfRecordDecision); }

}  // namespace

bool isSaveIfPitchedEffectively(const CPlayerState& pitcher) {
    if (pitcher.getLong(psd_SaveSituation) != saveSit_IfPitchesEffectively) return false;
    if (pitcher.getLong(psd_NumOutsCompleted) < kEffectiveOuts) return false;
    const std::int32_t margin = pitcher.getLong(psd_NumInningsCompleted) - pitcher.getLong(psd_EarnedRuns);
    if (margin >= kSureMargin) return true;
    if (margin >= kLikelyMargin) return core::randomSource().randomInt(1, 100) <= kLikelySaveChance;
    return false;
}

bool isSaveEarned(const CPlayerState& pitcher) {
    switch (pitcher.getLong(psd_SaveSituation)) {
        case saveSit_NoRestrictions:
            return true;
        case saveSit_MustPitch1Inning:
            return pitcher.getLong(psd_NumOutsCompleted) >= kOneInningOuts;
        case saveSit_IfPitchesEffectively:
            return isSaveIfPitchedEffectively(pitcher);
        default:
            return false;
    }
}

std::int32_t CGameResultRecorder::resolvePitcherOfRecord(CTeamGameState& team, std::int32_t& decision) {
    const CTeamGameState& other = opponent(team);
    std::int32_t pitcher = team.findPitcherOfRecord(decision);
    // Without one, a pending relief win goes to the best reliever; otherwise the current pitcher takes the decision.
    if (pitcher == 0) {
        // With no reliever to take the pending win, the current pitcher
        // gets the decision as when none was pending: a game always has a
        // winning pitcher.
        const bool awarded = team.PendingReliefWin() && awardWinToBestReliever(team);
        if (!awarded) {
            if (CPlayerState* current = team.CurrentPitcher()) {
                current->setValue(psd_PitcherOfRecordDecision,
                                  team.Runs() < other.Runs() ? pitcher_Loss : pitcher_Win);
            }
        }
        pitcher = team.findPitcherOfRecord(decision);
    }
    // A starter still on the mound may have a complete game.
    const CPlayerState* current = team.CurrentPitcher();
    if (current && current->getBool(psd_StartedGame)) {
        creditCompleteGame(team, team.Runs() > other.Runs(), decision);
    }
    return pitcher;
}

bool CGameResultRecorder::awardWinToBestReliever(CTeamGameState& team) {
    CPlayerState* choice = nullptr;
    std::int32_t best = 0;
    for (CPlayerState* p : team.Pitchers()) {
        if (p->getBool(psd_StartedGame) || p->getLong(psd_NumBattersFaced) <= 0) continue;
        if (p->getLong(psd_NumOutsCompleted) > best) {
            best = p->getLong(psd_NumOutsCompleted);
            choice = p;
        }
    }
    if (!choice) return false;
    choice->setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    return true;
}

void CGameResultRecorder::settleWinnerAndLoser(std::int32_t homePitcher, std::int32_t homeDecision,
                                               std::int32_t visPitcher) {
    // The winning and the losing side's pitchers of record.
    const bool homeWins = homeDecision == pitcher_Win;
    // The side whose pitcher of record holds the win is the one that scored more.
    CORVANE_ASSERT(homeWins == (game_.home->Runs() > game_.visitor->Runs()),
                   "game " + std::to_string(game_.gameID) + ": home decision " + std::to_string(homeDecision) +
                       " at " + std::to_string(game_.home->Runs()) + " - " + std::to_string(game_.visitor->Runs()));
    CTeamGameState& winningSide = homeWins ? *game_.home : *game_.visitor;
    CTeamGameState& losingSide = homeWins ? *game_.visitor : *game_.home;
    std::int32_t winner = homeWins ? homePitcher : visPitcher;
    std::int32_t loser = homeWins ? visPitcher : homePitcher;
    // A side left without a pitcher of record takes its last pitcher.
    if (winner == 0 && winningSide.CurrentPitcher()) winner = winningSide.CurrentPitcher()->playerID();
    if (loser == 0 && losingSide.CurrentPitcher()) loser = losingSide.CurrentPitcher()->playerID();
    // Both are written to the game and marked on the players.
    winnerID_ = winner;
    loserID_ = loser;
    (*gameRow_)["WinningPitcher"] = winner;
    (*gameRow_)["LosingPitcher"] = loser;
    CPlayerState* w = winningSide.playerByID(winner);
    CPlayerState* l = losingSide.playerByID(loser);
    w->setValue(psd_PitcherOfRecordDecision, pitcher_Win);
    l->setValue(psd_PitcherOfRecordDecision, pitcher_Loss);
    statusMessage(w->getText(psd_LinkablePlayerName) + " Gets the WIN!!!");
    statusMessage(l->getText(psd_LinkablePlayerName) + " Gets the LOSS!!!");
    creditWinAndLoss(winner, loser);
}

void CGameResultRecorder::creditWinAndLoss(std::int32_t winner, std::int32_t loser) {
    const std::int32_t year = currentYear_;
    if (game_.postSeason) {
        core::assocExecute("UPDATE PostSeasonTotals SET Wins = Wins + 1 WHERE PlayerID = ? AND YearNumber = ?",
                                 {winner, year});
        core::assocExecute(
            "UPDATE PostSeasonTotals SET Losses = Losses + 1 WHERE PlayerID = ? AND YearNumber = ?", {loser, year});
        return;
    }
    // The winner's win on his Player row.
    dao::Recordset& player = core::requirePersistentRecordset(core::kRsPlayer);
    editExisting(player, {winner});
    raise(player, "Wins");
    player.Update();
    // And on his career totals.
    dao::Recordset& career = core::requirePersistentRecordset(kRsCareerTotals);
    const CPlayerState* w = game_.home->findPlayerByID(winner);
    if (!w) w = game_.visitor->findPlayerByID(winner);
    editOrAdd(career, {winner, kResultsPlayLevel},
              {{"PlayerID", winner},
               {"PlayLevel", kResultsPlayLevel},
               {"PrimaryPos", w ? w->getLong(psd_PrimaryPosition) : 0}});
    raise(career, "Wins");
    const std::int32_t careerWins = counter(career.get("Wins"));
    career.Update();
    if (isMilestone(Milestones::msp_100wins, careerWins)) {
        recordMilestone(winner, Milestones::msp_100wins, careerWins, game_.gameID);
    }
    // The win by team, and the loss on the loser's rows.
    core::assocExecute(
        "UPDATE CareerTotalsByTeam SET Wins = Wins + 1 WHERE PlayerID = ? AND TeamID = ? AND YearNumber = ?",
        {winner, records::getTeamIDOfPlayer(winner), year});
    core::assocExecute("UPDATE CareerTotals SET Losses = Losses + 1 WHERE PlayerID = ? AND PlayLevel = 2",
                             {loser});
    editExisting(player, {loser});
    raise(player, "Losses");
    player.Update();
    core::assocExecute(
        "UPDATE CareerTotalsByTeam SET Losses = Losses + 1 WHERE PlayerID = ? AND TeamID = ? AND YearNumber = ?",
        {loser, records::getTeamIDOfPlayer(loser), year});
}

void CGameResultRecorder::voidOtherPendingDecisions() {
    // A reliever who came in tied and left behind on an inherited runner's
    // run is still marked with the loss that went to the runner's pitcher.
    for (CTeamGameState* team : {game_.home, game_.visitor}) {
        for (CPlayerState* p : team->Players()) {
            const std::int32_t decision = decisionOf(*p);
            const std::int32_t id = p->playerID();
            if ((decision == pitcher_Win && id != winnerID_) || (decision == pitcher_Loss && id != loserID_)) {
                p->setValue(psd_PitcherOfRecordDecision, pitcher_NoDecision);
            }
        }
    }
}

dao::Recordset& CGameResultRecorder::postSeasonTotals() {
    if (!postSeasonTotals_) {
        postSeasonTotals_ = core::openAssocRecordset("PostSeasonTotals", dao::dbOpenTable, 0);
        postSeasonTotals_->setIndex("PrimaryKey");
    }
    return *postSeasonTotals_;
}

void CGameResultRecorder::addToPitcherTotals(const CPlayerState& pitcher, const char* column) {
    const std::int32_t id = pitcher.playerID();
    const std::int32_t primary = pitcher.getLong(psd_PrimaryPosition);
    if (game_.postSeason) {
        dao::Recordset& totals = postSeasonTotals();
        editOrAdd(totals, {id, kResultsPlayLevel, currentYear_},
                  {{"PlayerID", id}, {"PlayLevel", kResultsPlayLevel}, {"PrimaryPos", primary},
                   {"YearNumber", currentYear_}});
        raise(totals, column);
        totals.Update();
        return;
    }
    const std::int32_t teamID = records::getTeamIDOfPlayer(id);
    dao::Recordset& career = core::requirePersistentRecordset(kRsCareerTotals);
    editOrAdd(career, {id, kResultsPlayLevel},
              {{"PlayerID", id}, {"PlayLevel", kResultsPlayLevel}, {"PrimaryPos", primary}});
    raise(career, column);
    career.Update();
    dao::Recordset& byTeam = core::requirePersistentRecordset(kRsCareerTotalsByTeam);
    editOrAdd(byTeam, {id, teamID, currentYear_}, {{"PlayerID", id}, {"TeamID", teamID}, {"YearNumber", currentYear_}});
    raise(byTeam, column);
    byTeam.Update();
    dao::Recordset& player = core::requirePersistentRecordset(core::kRsPlayer);
    editExisting(player, {id});
    raise(player, column);
    player.Update();
}

void CGameResultRecorder::creditSavesAndBlownSaves(CTeamGameState& team, std::int32_t sideDecision) {
    // Whether the side won, and who may have pitched (a position player too, when one did).
    const bool won = sideDecision == pitcher_Win;
    const CTeamGameState::PlayerList& pool = team.PositionPlayerPitched() ? team.Players() : team.Pitchers();
    // The last pitcher to appear.
    CPlayerState* last = nullptr;
    for (CPlayerState* p : pool) {
        const std::int32_t sequence = p->getLong(psd_AppearSequence);
        if (sequence > 0 && (!last || sequence > last->getLong(psd_AppearSequence))) last = p;
    }
    // He earns the save or blows it, unless he holds the win or the loss.
    if (last && last->getLong(psd_SaveSituation) != saveSit_NoSavePossible) {
        const bool earned = isSaveEarned(*last);
        const std::int32_t decision = decisionOf(*last);
        if (decision != pitcher_Win && decision != pitcher_Loss) {
            if (!won && last->getLong(psd_SaveSituation) == saveSit_NoRestrictions) {
                addToPitcherTotals(*last, "BlownSaves");
                last->setValue(psd_PitcherBlownSave, false);
                statusMessage(last->getText(psd_LinkablePlayerName) + " Gets a Blown Save!!!");
            } else if (won && earned) {
                last->setValue(psd_PitcherOfRecordDecision, pitcher_save);
                addToPitcherTotals(*last, "Saves");
                statusMessage(last->getText(psd_LinkablePlayerName) + " Gets the Save!!!");
                (*gameRow_)["SavePitcher"] = last->playerID();
            }
        }
    }
    // Every blown save marked during the game is counted.
    for (CPlayerState* p : pool) {
        if (!p->getBool(psd_PitcherBlownSave)) continue;
        p->setValue(psd_PitcherBlownSave, false);
        addToPitcherTotals(*p, "BlownSaves");
    }
}

}  // namespace corvane::sim
