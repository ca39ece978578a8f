// What the signing phase's files share: the player's facts read once per
// decision, and small look-ups.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::freeagency::detail {

struct PlayerFacts {
    std::int32_t id = 0;
    std::int32_t age = 0;
    std::int32_t spare2 = 0;
    std::int32_t primaryPos = 0;
    std::int32_t secondaryPos = 0;
    std::int32_t pitcherClass = 0;
    std::int32_t greed = 0;
    std::int32_t homeRegion = 0;
    std::int32_t whatHeWants = 0;
    std::int32_t improvementSeed = 0;
    std::int32_t lahmanTeamID = 0;
    std::array<std::int32_t, 8> request{};  // 1 .. 7
};

std::optional<PlayerFacts> loadPlayer(std::int32_t playerID);
// The players whose favourite club it is, by PlayerID.
std::vector<std::int32_t> fansOf(std::int32_t teamID);
std::int32_t wholeOf(const corvane::Variant& v);
double numberOf(const corvane::Variant& v);
// The contract years of an offer: 0 counts as one, never above the cap.
std::int32_t offerYears(std::int32_t yearOffer);
// The yearly salary of a percent offer over the request of those years.
std::int32_t offerSalary(const PlayerFacts& p, std::int32_t years, double pctOffer);
bool unattended();
bool multiPlayer();
std::int32_t freeMoneyOf(std::int32_t teamID);
std::int32_t freePercentOf(std::int32_t teamID);
std::int32_t budgetFloor();
// The kept offers are read whole at the next ask: a week's new offers
// rewrite most of the work table.
void forgetOfferRows();
// Sets the salary and years of the club's offers to 0.
void closeOffersOf(std::int32_t teamID);
// Drops the cached money of the club (0: of every club).
void forgetMoney(std::int32_t teamID);
// The clubs the talent-value cache holds (by TeamID 1 up).
inline constexpr std::int32_t kTalentCacheTeams = 40;
// The phase's tables of what a resumed run needs beside its progress.
void ensureResumeTables();

}  // namespace corvane::freeagency::detail
