// What the user does in free agency on its pages: his offers of the
// free-agent period and the signing goals of his club.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::freeagency {

// The user's offer to the man: a new one, or the one he made changed.
void placeUserOffer(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salaryPercent);
// The user's offer to the man taken back.
void withdrawUserOffer(std::int32_t teamID, std::int32_t playerID);

// A new goal of the club with its description; its row id.
std::int32_t addSigningGoal(std::int32_t teamID, const std::string& description);
// The goal (row `id`, goal `goalID`) and its men, written whole.
void deleteSigningGoal(std::int32_t id, const std::string& goalID);
// The man with his terms in the goal.
void addGoalPlayer(const std::string& goalID, std::int32_t playerID, std::int32_t years, std::int32_t percentIncrease);
// The man out of the goal.
void removeGoalPlayer(const std::string& goalID, std::int32_t playerID);
// The club's goals without a man.
void removeEmptySigningGoals(std::int32_t teamID);

}  // namespace corvane::freeagency
