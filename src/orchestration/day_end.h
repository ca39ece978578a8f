// The day's end of the program: the daily cycle's pass with the season's
// end, the clubs' front offices, contracts and rosters it needs.
#pragma once

#include <memory>

#include "core/progress_info.h"
#include "season/day_complete.h"

namespace corvane::orchestration {

// Each step calls its subsystem directly.
class CDayEndSteps final : public season::IDayEndSteps {
public:
    void processPendingRetirements() override;
    void selectAllStars() override;
    void simulateMinorsStats() override;
    std::int32_t chooseGMState(std::int32_t teamID, std::int32_t currentState, std::int32_t numGames,
                               std::int32_t seasonProgress) override;
    std::int32_t rollDaysTillStateReCalc(std::int32_t teamID, std::int32_t currentDays, std::int32_t percentPlayed,
                                         std::int32_t numGames) override;
    std::int32_t tryDailyAction(std::int32_t kind, std::int32_t teamID, std::int32_t gmState,
                                std::int32_t seasonProgress, std::int32_t daysSinceEval) override;
    void reviewTalentAndCallUps(std::int32_t teamID, corvane::core::Date date, std::int32_t gmState) override;
    void evaluateTeamTalent(std::int32_t teamID, std::int32_t gmState) override;
    season::ScannerMove scanTradesAndFreeAgents(std::int32_t teamID, corvane::core::Date date,
                                                std::int32_t progressPercent, corvane::core::Answerer& owner) override;
    void releaseSurplusPlayers(std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID) override;
    void assignRoster(std::int32_t teamID) override;
    season::ContractTerms computeOffer(std::int32_t playerID, std::int32_t age, std::int32_t scoutID) override;
    void signPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, double salary) override;
    void rebuildTeamLineups(std::int32_t teamID, std::int32_t scoutID, bool force) override;
    bool rollManagerAutoShuffle(std::int32_t level, std::int32_t teamID) override;
    void tradePlayersOneForOne(std::int32_t teamA, std::int32_t teamB, std::int32_t toB, std::int32_t toA,
                               double cash) override;
    // With CORVANE_CHECK_ROSTERS set (a debug run), every club's roster,
    // its failures on the console.
    void afterDayComplete() override;
};

// The program's steps (one for the process).
CDayEndSteps& dayEndSteps();

// The open association's end-of-day pass with the program's steps.
void processDayComplete(corvane::core::IProgessInfo* progress, corvane::core::CWorldInfo& worldInfo,
                        std::shared_ptr<corvane::core::IStateChangeNotify> listener, bool& newsIssue,
                        corvane::core::Answerer& owner);

}  // namespace corvane::orchestration
