// The result of a finished game: the Games row, then the decisions, the
// complete games and the teams' records.
#include "platform/base/invariants.h"
#include "sim/results/game_result.h"

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/world_values.h"
#include "sim/engine/engine.h"
#include "sim/results/complete_games.h"
#include "sim/results/pitcher_decisions.h"
#include "sim/results/pitching_lines.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

// Association-cache key of the kept Games recordset.
constexpr const char* kGamesRecordsetKey = "CGameSimulator::updateGameInformation";

// Makes the session's association cache on first use, then hands out the Games recordset kept in
// it. The recordset outlives a single game, so a caller must not leave it in edit mode.
dao::Recordset& cachedGamesRecordset() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *loadsupport::tableRecordset(*g.assocCache, kGamesRecordsetKey, "Games", "PrimaryKey");
}

}  // namespace

// The team states and the host are borrowed pointers: the struct may not be used after the game is
// gone. The wind direction becomes text here, so the recorder needs no engine and a test can fill
// the struct by hand.
tyFinishedGame finishedGame(const CGameSimulator& game) {
    tyFinishedGame f;
    f.gameID = game.gameID();
    f.postSeason = game.postSeason();
    f.halfInning = game.halfInning();
    f.home = game.getTeamState(idxHome);
    f.visitor = game.getTeamState(idxvis);
    f.host = game.linkedHost();
    f.temperature = game.temperature();
    f.windSpeed = game.windSpeed();
    f.windDirectionText = records::getWindDirectionText(game.windDirection());
    return f;
}

// Both halves of an inning give the same number by integer division: 18 gives 19 / 2 = 9, while 19
// and 20 both give 10.
std::int32_t inningsPlayed(std::int32_t halfInning) {
    // Half-inning 17 is the top of the 9th: a game over there went nine.
    return (halfInning + 1) / 2;
}

std::string gameWeatherText(const std::string& windDirectionText, std::int32_t windSpeed) {
    if (windSpeed <= 0) return {};
    return "<SPAN style='color:black'><B>Wind:</B> " + windDirectionText + " at " + std::to_string(windSpeed) +
           " mph.</SPAN>";
}

// Throws before anything is written, because side() and opponent() dereference the team pointers
// without a test of their own.
CGameResultRecorder::CGameResultRecorder(const tyFinishedGame& game) : game_(game) {
    if (!game_.home || !game_.visitor) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The finished game has no team states.");
    }
    currentYear_ = corvane::records::world::currentYear();
}

// Closes a totals recordset that is still open, as when an exception left updateGameInformation
// before its own close.
CGameResultRecorder::~CGameResultRecorder() {
    if (postSeasonTotals_) postSeasonTotals_->Close();
}

CTeamGameState& CGameResultRecorder::side(std::int32_t sideIndex) const {
    return sideIndex == idxHome ? *game_.home : *game_.visitor;
}

// Compares addresses, so team must be one of the two objects held in game_, not a copy.
CTeamGameState& CGameResultRecorder::opponent(const CTeamGameState& team) const {
    return &team == game_.home ? *game_.visitor : *game_.home;
}

void CGameResultRecorder::statusMessage(const std::string& text) const {
    if (game_.host) game_.host->statusMessage(text, kDecisionMessageDelay);
}

std::int32_t CGameResultRecorder::updateGameInformation() {
    CTeamGameState& home = *game_.home;
    CTeamGameState& vis = *game_.visitor;
    // The game's row is marked completed with its score and weather.
    dao::Recordset& games = cachedGamesRecordset();
    // The row must exist already. A failed seek throws before Edit, so nothing is pending then.
    games.Seek("=", game_.gameID);
    if (games.NoMatch()) {
        throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    }
    games.Edit();
    // Set only while the row is in edit: the decision steps write their pitchers into it, and
    // Update saves them together with the score.
    gameRow_ = &games;
    games["Completed"] = true;
    games["HomeScore"] = home.Runs();
    games["VisScore"] = vis.Runs();
    games["InningsPlayed"] = inningsPlayed(game_.halfInning);
    games["GameTimeTemp"] = game_.temperature;
    // In a calm the column is not touched and keeps its stored text.
    if (game_.windSpeed > 0) games["GameTimeWeather"] = gameWeatherText(game_.windDirectionText, game_.windSpeed);
    try {
        // Each side's pitcher of record and his decision.
        std::int32_t homeDecision = pitcher_NoDecision;
        std::int32_t visDecision = pitcher_NoDecision;
        // Both sides must be resolved before the winner and the loser are settled, since that step
        // weighs one side against the other.
        const std::int32_t homePitcher = resolvePitcherOfRecord(home, homeDecision);
        const std::int32_t visPitcher = resolvePitcherOfRecord(vis, visDecision);
        settleWinnerAndLoser(homePitcher, homeDecision, visPitcher);
        // Saves and blown saves; a pending decision nobody took is voided.
        creditSavesAndBlownSaves(home, homeDecision);
        creditSavesAndBlownSaves(vis, visDecision);
        // Comes after the settling, because it spares the winner and the loser found there.
        voidOtherPendingDecisions();
        if (postSeasonTotals_) {
            postSeasonTotals_->Close();
            postSeasonTotals_.reset();
        }
        games.Update();
    } catch (...) {
        // Takes the shared recordset out of edit mode before the error goes on to the caller.
        games.CancelUpdate();
        gameRow_ = nullptr;
        throw;
    }
    gameRow_ = nullptr;
    // A no-hitter is found among the complete games below.
    noHitterPitcherID_ = 0;
    if (!game_.postSeason) {
        // Regular season: the starts, the complete games and the team records.
        recordPitcherGameEvent(game_.gameID, home.StartingPitcherID(), pitcherEvent_Started);
        recordPitcherGameEvent(game_.gameID, vis.StartingPitcherID(), pitcherEvent_Started);
        // Home goes first, so with two no-hitters the visiting starter's id is the one returned.
        recordCompleteGameFeats(idxHome);
        recordCompleteGameFeats(idxvis);
        addTeamRecords();
    } else {
        // Postseason: only the complete games.
        creditPostSeasonCompleteGames();
    }
    return noHitterPitcherID_;
}

// After a 5-2 home win the home row gets a win, 5 runs for and 2 against, the visitors' row a
// loss, 2 and 5. The amounts are added to what is stored, so a second call would count the game
// twice.
void CGameResultRecorder::addTeamRecords() {
    const std::int32_t h = game_.home->Runs();
    const std::int32_t v = game_.visitor->Runs();
    const bool homeWon = h > v;
    // A tie would go to the visitors as a win.
    CORVANE_ASSERT(h != v, "game " + std::to_string(game_.gameID) + " finished tied at " + std::to_string(h));
    auto add = [](const CTeamGameState& team, bool won, std::int32_t runsFrom, std::int32_t runsAgainst) {
        core::assocExecute(
            "UPDATE Team SET Wins = Wins + ?, Losses = Losses + ?, RunsFrom = RunsFrom + ?, "
            "RunsAgainst = RunsAgainst + ? WHERE TeamID = ?",
            {won ? 1 : 0, won ? 0 : 1, runsFrom, runsAgainst, team.TeamID()});
    };
    add(*game_.home, homeWon, h, v);
    add(*game_.visitor, !homeWon, v, h);
}

std::int32_t updateGameInformation(CGameSimulator& game, bool isPostSeason) {
    tyFinishedGame finished = finishedGame(game);
    // The caller's flag replaces the one read from the engine.
    finished.postSeason = isPostSeason;
    CGameResultRecorder recorder(finished);
    return recorder.updateGameInformation();
}

}  // namespace corvane::sim
