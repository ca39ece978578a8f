// What the daily league cycle calls of subsystems above it (season end, the
// front office, contracts and transactions, rosters and lineups, league
// creation, the minor-league statistics run). Each subsystem sets its hooks
// when it lands; until then the daily cycle does everything else: an empty
// hook does nothing (a query answers "no", a count 0, a signing, trade or
// disabled-list move is not made), except where noted.
#pragma once

#include <cstdint>
#include <functional>

#include "core/date.h"
#include "core/questions.h"

namespace corvane::season {

// What the trade and free-agent scanner decided for a team's turn.
struct ScannerMove {
    std::int32_t result = 0;  // 0 nothing, 1 a trade, 2 a free-agent signing
    std::int32_t targetPlayerID = 0;   // the player acquired or signed
    std::int32_t offeredPlayerID = 0;  // the player given up
    std::int32_t partnerTeamID = 0;
    double cashAmount = 0;
};

struct ContractTerms {
    std::int32_t years = 1;
    double salary = 0;
};

struct DailyCycleServices {
    // --- Season end ---
    // CPlayoffHelper.isSeriesDecided(game), playoffGameCompleted(game, all),
    // getNextPlayoffGameID (0: none).
    std::function<bool(std::int32_t gameID)> isSeriesDecided;
    std::function<void(std::int32_t gameID, bool all)> playoffGameCompleted;
    std::function<std::int32_t()> getNextPlayoffGameID;
    // CEndOfSeasonNews.init, CAllStarProcessing.init,
    // CRetirementProcessor.processPendingRetirements.
    std::function<void()> announceChampions;
    std::function<void()> selectAllStars;
    std::function<void()> processPendingRetirements;

    // --- League creation ---
    // modGlobals.getPlayoffFormat(configuration); empty: 0 (no post-season).
    std::function<std::int32_t(std::int32_t configuration)> getPlayoffFormat;

    // --- Front office: a general manager bound to the team (CGmAI.init) ---
    // chooseGMState(progress); empty: the stored state is kept.
    std::function<std::int32_t(std::int32_t teamID, std::int32_t numGames, std::int32_t seasonProgress)>
        chooseGMState;
    // rollDaysTillStateReCalc(per cent played, scheduled games).
    std::function<std::int32_t(std::int32_t teamID, std::int32_t percentPlayed, std::int32_t numGames)>
        rollDaysTillStateReCalc;
    // tryDailyAction(kind, team, GM state, progress, days since evaluation).
    std::function<std::int32_t(std::int32_t kind, std::int32_t teamID, std::int32_t gmState,
                               std::int32_t seasonProgress, std::int32_t daysSinceEval)>
        tryDailyAction;
    std::function<void(std::int32_t teamID, corvane::core::Date date, std::int32_t gmState, bool force)>
        reviewTalentAndCallUps;
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t primaryPos,
                       std::int32_t secondaryPos)>
        demoteLowestAtPosition;
    // CGmAI.setGMState: the post-season preparation of a team.
    std::function<void(std::int32_t teamID)> prepareForPostseason;
    // CTradeValuation.evaluateTeamTalent(team, GM state, 0, -1, 0, 0).
    std::function<void(std::int32_t teamID, std::int32_t gmState)> evaluateTeamTalent;
    // CTradeAndFAScanner: scanOptions(team, date, true, percent, ...) and,
    // when it finds something, chooseMove(progress, true, 0); the owner of
    // a human club answers whether he takes up its interest in his player.
    std::function<ScannerMove(std::int32_t teamID, corvane::core::Date date, std::int32_t progressPercent,
                              std::int32_t seasonProgress, corvane::core::Answerer& owner)>
        scanTradesAndFreeAgents;
    // CPlayerCutter.releaseSurplusPlayers(year, none, team, 0, 0, keep) and
    // CRosterAssigner.assignRoster(team, 0).
    std::function<void(std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID)> releaseSurplusPlayers;
    std::function<void(std::int32_t teamID)> assignRoster;

    // --- Contracts and transactions ---
    // CContractOffer.computeOffer(player, age, scout, 0); empty: 1 year, 0.
    std::function<ContractTerms(std::int32_t playerID, std::int32_t age, std::int32_t scoutID)> computeOffer;
    // CTransactions.signPlayer(team, player, years, salary, 0, 4, 0, false,
    // today).
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t years, double salary)> signPlayer;
    // CTransactions.placeOnDisabledList(team, player, days): a computer
    // team's player failed his return roll.
    std::function<void(std::int32_t teamID, std::int32_t playerID, std::int32_t days)> placeOnDisabledList;

    // --- Rosters and lineups ---
    std::function<void(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly, bool force)>
        rebuildTeamLineups;
    // rollManagerAutoShuffle(level 1 minors or 2 majors, team).
    std::function<bool(std::int32_t level, std::int32_t teamID)> rollManagerAutoShuffle;
    std::function<void(std::int32_t teamA, std::int32_t teamB, std::int32_t toB, std::int32_t toA, double cash)>
        tradePlayersOneForOne;

    // --- Minor-league statistics run (CSimulateMinors.simulateMinorsStats) ---
    std::function<void()> simulateMinorsStats;

    // --- Checks: after every day's end pass (the program's debug check of the rosters) ---
    std::function<void()> afterDayComplete;
};

// The program-wide hooks (made on first use).
DailyCycleServices& dailyCycleServices();

// Hands the league calendar to the layers below that read today's date
// (lifecycle hooks getCurrentDate) and the post-season test to the season
// archive.
void installDailyCycleHooks();

// Hands the auto-player the daily cycle's steps between its games (the
// off-day rest, a post-season game's result) and the statistics' archive of
// the season's plays.
void installAutoPlayHooks();

}  // namespace corvane::season
