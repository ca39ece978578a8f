// The news bites: short items queued in KVSNNotables where an event
// happens, taken into the next pre-season or regular issue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::news {

void postWalkOffHomer(std::int32_t playerID, std::int32_t gameID, std::int32_t runs, const std::string& scoreText);
void postMilestone(std::int32_t playerID, std::int32_t kind, const corvane::Variant& value, std::int32_t gameID);
void postHittingStreakEnded(std::int32_t playerID, std::int32_t streakGames, bool tied, std::int32_t gameID);
void postNoHitter(std::int32_t pitcherID, std::int32_t gameID);
// size: the mean trade value of the two players; below 75 nothing is queued.
void postTrade(std::int32_t sequence, std::int32_t size);
void postMultiPlayerTrade(std::int32_t teamA, const std::vector<std::int32_t>& playersA, std::int32_t teamB,
                          const std::vector<std::int32_t>& playersB);
void postFranchiseRelocation(std::int32_t teamID, std::int32_t oldRegionID, std::int32_t newRegionID);
void postFranchiseSaved(std::int32_t teamID);
// A new club of an expansion, from its Team row.
void postExpansionTeams(std::int32_t teamID);
// The year's all-star teams, position players then pitchers, league by league.
void postAllStarSelections();

// The word and closing sentence of a trade of that size; empty word below 75.
struct TradeWords {
    std::string word;
    std::string closing;
};
TradeWords tradeWords(std::int32_t size);

// Points the callers' news hooks (games, milestones, streaks, the ledger,
// the franchise pass) at the bites above.
void installNewsBiteHooks();

}  // namespace corvane::news
