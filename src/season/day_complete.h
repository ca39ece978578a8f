// The end-of-day pass: what the league does between two game days.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/date.h"

namespace corvane::core {
class Answerer;
class CWorldInfo;
class IProgessInfo;
class IStateChangeNotify;
}  // namespace corvane::core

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

// What the end-of-day pass has done by the subsystems above the daily cycle
// (the season's end, the clubs' front offices, contracts, rosters and
// lineups); the caller hands it in, so nothing of it can be left out.
class IDayEndSteps {
public:
    virtual ~IDayEndSteps() = default;

    // --- Season end ---
    virtual void processPendingRetirements() = 0;
    virtual void selectAllStars() = 0;

    // --- Minor-league statistics run ---
    virtual void simulateMinorsStats() = 0;

    // --- Front office: the club's general manager ---
    // The state the GM chooses; currentState is the one stored.
    virtual std::int32_t chooseGMState(std::int32_t teamID, std::int32_t currentState, std::int32_t numGames,
                                       std::int32_t seasonProgress) = 0;
    // The days until the next state review, from the share of the season
    // played; currentDays is the count stored.
    virtual std::int32_t rollDaysTillStateReCalc(std::int32_t teamID, std::int32_t currentDays,
                                                 std::int32_t percentPlayed, std::int32_t numGames) = 0;
    // 0: no action of that kind today; for a free-agent pick-up the player.
    virtual std::int32_t tryDailyAction(std::int32_t kind, std::int32_t teamID, std::int32_t gmState,
                                        std::int32_t seasonProgress, std::int32_t daysSinceEval) = 0;
    virtual void reviewTalentAndCallUps(std::int32_t teamID, corvane::core::Date date, std::int32_t gmState) = 0;
    virtual void evaluateTeamTalent(std::int32_t teamID, std::int32_t gmState) = 0;
    // The trade and free-agent scanner's move for the team's turn; the owner
    // of a human club answers whether he takes up its interest in his player.
    virtual ScannerMove scanTradesAndFreeAgents(std::int32_t teamID, corvane::core::Date date,
                                                std::int32_t progressPercent, corvane::core::Answerer& owner) = 0;
    virtual void releaseSurplusPlayers(std::int32_t year, std::int32_t teamID, std::int32_t keepPlayerID) = 0;
    virtual void assignRoster(std::int32_t teamID) = 0;

    // --- Contracts and transactions ---
    virtual ContractTerms computeOffer(std::int32_t playerID, std::int32_t age, std::int32_t scoutID) = 0;
    virtual void signPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, double salary) = 0;

    // --- Rosters and lineups ---
    virtual void rebuildTeamLineups(std::int32_t teamID, std::int32_t scoutID, bool force) = 0;
    // Whether the manager shuffles the lineups (level 1 minors, 2 majors).
    virtual bool rollManagerAutoShuffle(std::int32_t level, std::int32_t teamID) = 0;
    virtual void tradePlayersOneForOne(std::int32_t teamA, std::int32_t teamB, std::int32_t toB, std::int32_t toA,
                                       double cash) = 0;

    // After every pass (the program's debug check of the rosters).
    virtual void afterDayComplete() = 0;
};

// Cache entry that marks the season's all-star selection as done.
inline constexpr const char* kAllStarDoneKey = "allstar_issue_complete";
// Per-player day markers of the in-game team state.
inline constexpr const char* kPlayerDayMarkerPrefix = "p_m_t_";
// Limits per team and year.
inline constexpr std::int32_t kTradeLimit = 5;
inline constexpr std::int32_t kSigningLimit = 5;
// Minor-league statistics run every this many games of team 1.
inline constexpr std::int32_t kMinorsEveryGames = 7;
// Backups every this many scaled games, below kBackupBelowGames.
inline constexpr std::int32_t kBackupEveryGames = 40;
inline constexpr std::int32_t kBackupBelowGames = 140;

// The pass of a league run by the daily cycle alone (the game benchmark and
// the daily cycle's own tests): no retirement falls due, nobody picks the
// all-stars, each club's office keeps its state and makes no move, and the
// minor leagues' run is the daily cycle's own.
class CDailyCycleOnly : public IDayEndSteps {
public:
    void processPendingRetirements() override {}
    void selectAllStars() override {}
    void simulateMinorsStats() override;
    std::int32_t chooseGMState(std::int32_t, std::int32_t currentState, std::int32_t, std::int32_t) override {
        return currentState;
    }
    std::int32_t rollDaysTillStateReCalc(std::int32_t, std::int32_t currentDays, std::int32_t, std::int32_t) override {
        return currentDays;
    }
    std::int32_t tryDailyAction(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return 0;
    }
    void reviewTalentAndCallUps(std::int32_t, corvane::core::Date, std::int32_t) override {}
    void evaluateTeamTalent(std::int32_t, std::int32_t) override {}
    ScannerMove scanTradesAndFreeAgents(std::int32_t, corvane::core::Date, std::int32_t,
                                        corvane::core::Answerer&) override {
        return {};
    }
    void releaseSurplusPlayers(std::int32_t, std::int32_t, std::int32_t) override {}
    void assignRoster(std::int32_t) override {}
    ContractTerms computeOffer(std::int32_t, std::int32_t, std::int32_t) override { return {}; }
    void signPlayer(std::int32_t, std::int32_t, std::int32_t, double) override {}
    void rebuildTeamLineups(std::int32_t, std::int32_t, bool) override {}
    bool rollManagerAutoShuffle(std::int32_t, std::int32_t) override { return false; }
    void tradePlayersOneForOne(std::int32_t, std::int32_t, std::int32_t, std::int32_t, double) override {}
    void afterDayComplete() override {}
};

class CDayCompleteHelper {
public:
    // The owner's answers: whether auto-play stops for a short-listed free
    // agent, whether he takes up a club's interest in one of his players.
    void processDayComplete(corvane::core::IProgessInfo* progress, corvane::core::CWorldInfo& worldInfo,
                            std::shared_ptr<corvane::core::IStateChangeNotify> listener, bool& newsIssue,
                            corvane::core::Answerer& owner, IDayEndSteps& steps);

    bool isTalentEvalDue(std::int32_t days, std::int32_t seasonProgress);
    static bool gmStateChangeNeedsEval(std::int32_t newState, std::int32_t oldState);
    bool hasReachedTradeLimit(std::int32_t teamID);
    bool hasReachedSigningLimit(std::int32_t teamID);
    void signFreeAgent(std::int32_t teamID, std::int32_t playerID, IDayEndSteps& steps);

    const std::shared_ptr<corvane::core::IStateChangeNotify>& listener() const { return listener_; }

private:
    // The mark of the minor leagues' run due at this count of team 1's
    // games (every 7, once for each count of a season of the association);
    // empty when none is due.
    std::string minorsRunDue(std::int32_t gamesPlayedTeam1) const;
    void frontOfficeDay(corvane::core::IProgessInfo* progress, std::int32_t numGames, corvane::core::Answerer& owner,
                        IDayEndSteps& steps);
    void teamTurn(std::int32_t teamID, std::int32_t gmState, bool humanOwnedRow, std::int32_t tendency18,
                  std::int32_t tendency19, std::int32_t scoutID, std::int32_t seasonProgress,
                  std::int32_t daysSinceEval, corvane::core::Answerer& owner, IDayEndSteps& steps);

    std::shared_ptr<corvane::core::IStateChangeNotify> listener_;
    // Association, year and count of the last minor-league run.
    std::string minorsDoneAt_;
};

}  // namespace corvane::season

namespace corvane::season {

// The open association's end-of-day helper.
corvane::season::CDayCompleteHelper& dayCompleteHelper();

}  // namespace corvane::season
