// The result of a finished game: the Games row, the pitchers' decisions,
// complete games, shutouts and no-hitters, and the teams' won-lost records
// and run totals. One recorder per finished game, made by the game end after
// the players' lines are saved and before the box score.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dao {
class Recordset;
}

namespace corvane::sim {

class CGameSimulator;
class CPlayerState;
class CTeamGameState;
class ISimHost;

// What the result recording reads of a finished game.
struct tyFinishedGame {
    std::int32_t gameID = 0;
    bool postSeason = false;
    // The engine's half-inning number when the game ended.
    std::int32_t halfInning = 0;
    CTeamGameState* home = nullptr;
    CTeamGameState* visitor = nullptr;
    // The linked host; null when none is linked.
    ISimHost* host = nullptr;
    std::int32_t temperature = 0;
    std::int32_t windSpeed = 0;
    std::string windDirectionText;
};

// The finished game as the engine leaves it (weather from the game's
// weather generator).
tyFinishedGame finishedGame(const CGameSimulator& game);

// Innings played of a game that ended in half-inning n: a game that ended
// after the top of an inning, the home team ahead, counts that inning.
std::int32_t inningsPlayed(std::int32_t halfInning);

// The Games.GameTimeWeather text of a wind; empty for no wind.
std::string gameWeatherText(const std::string& windDirectionText, std::int32_t windSpeed);

class CGameResultRecorder {
public:
    explicit CGameResultRecorder(const tyFinishedGame& game);
    ~CGameResultRecorder();
    CGameResultRecorder(const CGameResultRecorder&) = delete;
    CGameResultRecorder& operator=(const CGameResultRecorder&) = delete;

    // ===== game_result.cpp =====

    // Writes everything; returns the pitcher of a regular-season no-hitter
    // (the visiting starter when both threw one), 0 when none.
    std::int32_t updateGameInformation();
    // Both teams' win or loss and runs for and against of this game into
    // their Team rows, one statement a team.
    void addTeamRecords();

    // ===== pitcher_decisions.cpp =====

    // The side's pitcher of record and decision after the game (P, C);
    // in a regular-season game includes the complete-game credit.
    std::int32_t resolvePitcherOfRecord(CTeamGameState& side, std::int32_t& decision);
    // pitcher_Win to the reliever with the most outs; false when no
    // reliever faced a batter and recorded an out.
    bool awardWinToBestReliever(CTeamGameState& side);
    // Winner and loser into the pending Games row, the player states and
    // the host; then their season, career, team and post-season credits.
    void settleWinnerAndLoser(std::int32_t homePitcher, std::int32_t homeDecision, std::int32_t visPitcher);
    // Saves and blown saves of one side.
    void creditSavesAndBlownSaves(CTeamGameState& side, std::int32_t sideDecision);
    // Pending wins and losses of pitchers other than the winner and the
    // loser did not stand: the box score shows one of each.
    void voidOtherPendingDecisions();

    // ===== complete_games.cpp =====

    // Complete game and shutout on the Player row of a side whose current
    // pitcher started; decision becomes the game's outcome for the side.
    void creditCompleteGame(CTeamGameState& side, bool won, std::int32_t& decision);
    // Events 2 to 4 (complete game, shutout, no-hitter) of a side, 1 home
    // or 2 visitor, with their career and team-season credits.
    void recordCompleteGameFeats(std::int32_t sideIndex);
    // PostSeasonTotals credits of both sides' complete games.
    void creditPostSeasonCompleteGames();


private:
    CTeamGameState& side(std::int32_t sideIndex) const;
    CTeamGameState& opponent(const CTeamGameState& team) const;
    void creditWinAndLoss(std::int32_t winner, std::int32_t loser);
    void statusMessage(const std::string& text) const;
    // Adds one to the column of the pitcher's season, career (or
    // post-season) and team-season rows, making missing totals rows.
    void addToPitcherTotals(const CPlayerState& pitcher, const char* column);
    dao::Recordset& postSeasonTotals();

    tyFinishedGame game_;
    std::int32_t currentYear_ = 0;
    dao::Recordset* gameRow_ = nullptr;  // the cached Games recordset, in edit
    // Opened for a post-season game's save step, closed before the Games row is written.
    std::shared_ptr<dao::Recordset> postSeasonTotals_;
    std::int32_t noHitterPitcherID_ = 0;
    std::int32_t winnerID_ = 0;
    std::int32_t loserID_ = 0;
};

// The game end's entry: records the result of the engine's finished game.
std::int32_t updateGameInformation(CGameSimulator& game, bool isPostSeason);

}  // namespace corvane::sim
