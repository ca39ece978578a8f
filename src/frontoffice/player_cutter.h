// Which players a computer-run organisation lets go: the season-end pass
// over every club, the cut of one player from one club, and the release a
// cut would make, suggested without making it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::frontoffice {

class CPlayerCutter {
public:
    // teamID 0: the season-end pass over all clubs. group 0 any player, 1
    // pitchers only, 2 position players only. The result is the chosen
    // player in suggestion mode, else 0. year is not consulted.
    std::int32_t releaseSurplusPlayers(std::int32_t year, corvane::core::IProgessInfo* progress, std::int32_t teamID,
                                       bool suggestion, std::int32_t group, std::int32_t excludedPlayerID);

    // "1d3" with a tight budget, else "1d4+4", less the club's obligations
    // to released players; never below 0.
    static std::int32_t getReleaseCount(std::int32_t teamID, bool tightBudget);
    static bool isBetterFreeAgentAvailable(std::int32_t scoutID, double percentRank, std::int32_t primaryPos,
                                           std::int32_t pitcherClass);
    static bool isProtectedByPotential(std::int32_t futurePotential, std::int32_t age);
    // freePercent: empty without a money figure (no money rule applies).
    static bool rollReleaseDecision(std::int32_t teamID, std::int32_t playerID, std::int32_t salaryPercentRank,
                                    double percentRank, std::int32_t contractYearsRemaining,
                                    std::optional<std::int32_t> freePercent, bool tightBudget);

    // The clubs examined and the releases each was allowed.
    struct Entry {
        std::int32_t teamID = 0;
        std::int32_t allowed = 0;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace corvane::frontoffice
