// The end-of-day pass: what the league does between two game days.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::core {
class Answerer;
class CWorldInfo;
class IProgessInfo;
class IStateChangeNotify;
}  // namespace corvane::core

namespace corvane::season {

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

class CDayCompleteHelper {
public:
    // The owner's answers: whether auto-play stops for a short-listed free
    // agent, whether he takes up a club's interest in one of his players.
    void processDayComplete(corvane::core::IProgessInfo* progress, corvane::core::CWorldInfo& worldInfo,
                            std::shared_ptr<corvane::core::IStateChangeNotify> listener, bool& newsIssue,
                            corvane::core::Answerer& owner);

    bool isTalentEvalDue(std::int32_t days, std::int32_t seasonProgress);
    static bool gmStateChangeNeedsEval(std::int32_t newState, std::int32_t oldState);
    bool hasReachedTradeLimit(std::int32_t teamID);
    bool hasReachedSigningLimit(std::int32_t teamID);
    void signFreeAgent(std::int32_t teamID, std::int32_t playerID);

    const std::shared_ptr<corvane::core::IStateChangeNotify>& listener() const { return listener_; }

private:
    // The mark of the minor leagues' run due at this count of team 1's
    // games (every 7, once for each count of a season of the association);
    // empty when none is due.
    std::string minorsRunDue(std::int32_t gamesPlayedTeam1) const;
    void frontOfficeDay(corvane::core::IProgessInfo* progress, std::int32_t numGames, corvane::core::Answerer& owner);
    void teamTurn(std::int32_t teamID, std::int32_t gmState, bool humanOwnedRow, std::int32_t tendency18,
                  std::int32_t tendency19, std::int32_t scoutID, std::int32_t seasonProgress,
                  std::int32_t daysSinceEval, corvane::core::Answerer& owner);

    std::shared_ptr<corvane::core::IStateChangeNotify> listener_;
    // Association, year and count of the last minor-league run.
    std::string minorsDoneAt_;
};

}  // namespace corvane::season

namespace modGlobals {

// The open association's end-of-day helper.
corvane::season::CDayCompleteHelper& dayCompleteHelper();

}  // namespace modGlobals
