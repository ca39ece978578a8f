// What a player is worth to one club, as its scout sees him: his trade
// value from the scout's ratings, his age and potential, his salary rank
// and, in season, his major-league statistics, weighted by the club's
// general-manager state.
#pragma once

#include <cstdint>
#include <utility>

namespace corvane::frontoffice {

class CTradeValuation {
public:
    // playerID 0: no single player. Without a player or allPlayers, the
    // club-wide pass over the scout's ScoutRosterAnalysis rows.
    void evaluateTeamTalent(std::int32_t teamID, std::int32_t gmState, bool force, bool applyNeeds, bool allPlayers,
                            std::int32_t playerID);
    // (statistics weight, ratings weight) at the percent of the season kept
    // from the last evaluation.
    std::pair<std::int32_t, std::int32_t> getEvalConsiderWeights() const;
    // Dice ratings for a season statistic (A: lower is better).
    static std::int32_t rollStatRatingA(double value);
    static std::int32_t rollStatRatingB(double value);
    static std::int32_t rollStatRatingC(double value);
    static std::int32_t calcMagicPitcherNumber(std::int32_t gmState, std::int32_t stuff, std::int32_t control,
                                               std::int32_t youth, std::int32_t endurance, std::int32_t salaryRank);
    static std::int32_t calcMagicHitterNumber(std::int32_t gmState, std::int32_t contact, std::int32_t power,
                                              std::int32_t youth, std::int32_t speed, std::int32_t arm,
                                              std::int32_t range, std::int32_t hands, std::int32_t salaryRank);
    // Every club values every player (GM state 3, forced); then no value is
    // 0 and every original value is the current one.
    void evaluateAllTeams(std::int32_t playerID);

    std::int32_t gamesPlayed() const { return gamesPlayed_; }
    std::int32_t percentPlayed() const { return percentPlayed_; }

private:
    std::int32_t gamesPlayed_ = 0;
    std::int32_t percentPlayed_ = 0;
};

}  // namespace corvane::frontoffice
