// The regions teams and players come from: their count, a random draw, the
// market class of a region and the owner approval a team starts with.
#pragma once

#include <cstdint>

namespace corvane::league {

// The Regions rows of the open association (of custom.dat while none is
// open), counted at the first call and kept for the rest of the run.
std::int32_t getRegionCount();
// A region among the first getRegionCount rows in key order, each equally
// likely.
std::int32_t getRandomRegionID();
// 1 for the largest markets to 5 for the smallest, from the region's Mult;
// 3 for every region when the association gives every team equal points.
// A region without a row or without a multiplier is class 5.
std::int32_t getMarketClass(std::int32_t regionID);
// An owner's first approval of the team (ApprovalRating): the smaller the
// market, the more patient the owner.
std::int32_t rollInitialApprovalRating(std::int32_t teamID);
// Every entry of the expansion-team list gets no nickname and region 0; the
// list keeps its length.
void clearExpansionTeamChoices();

}  // namespace corvane::league
