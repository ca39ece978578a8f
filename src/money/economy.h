// The economy rules of the league: extension acceptance and salary
// look-ups, budget inflation, the fall of salary demands while players are
// handed out, and the money test of computer signings with the roster-size
// arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace corvane::money {

// The signing phases the money rules tell apart.
enum draftModes : std::int32_t {
    dmInitialDraft = 1,
    dmInseasonFreeAgentSearch = 2,  // also contract extensions
    dmGenericPlayerList = 3,
    dmAmmyDraft = 4,
    dmFreeAgentPeriod = 5,
};

}  // namespace corvane::money

namespace corvane::money {

// Whether the player accepts an extension of `years` (0 or less becomes 1,
// also in the caller's variable); the salary offered does not enter it.
bool getExtensionAcceptanceChance(std::int32_t playerID, std::int32_t salary, std::int32_t& years);
// False when his latest signing was made during the regular season.
bool isExtensionEligible(std::int32_t playerID);
// The average one-year request of the better regular players still
// available; 0 when none qualifies.
std::int32_t getAverageSalaryRequest();
// The requests that average, by player, when every one is a whole number
// (their sum is then the same in any order); nothing otherwise.
std::optional<std::map<std::int32_t, std::int64_t>> wholeSalaryRequests();
// The average of such requests as getAverageSalaryRequest() gives it.
std::int32_t averageOfWholeRequests(std::int64_t sum, std::size_t count);
// The lowest five-year request among unsigned players who have not retired,
// only pitchers when a pitcher is replaced on a staff of at most 20; 0 when
// there is none.
std::int32_t getCheapestFreeAgentSalary(std::int32_t teamID, bool pitcher);
// A release of the player by the team this season is on record.
bool wasReleasedThisSeason(std::int32_t sourceTeamID, std::int32_t playerID);

// The clubs' median room in their budgets once the contracts running out
// are renewed, as a whole percentage (5 when the tightest club has 5 or less).
double getMedianFreePercent();
// The rate drawn for the season as a fraction; 0 with inflation off, and
// when nobody is on a roster to give a median salary.
double getYearlyInflationRate();
// Grows the selected clubs' budgets by a fresh rate, clears their running
// adjustments and records the year's first rate; the rate applied, 0 when
// nothing was done.
double adjustFinancesForInflation(bool humanClubsOnly);

// The market correction of salary requests in the initial draft (phase 1,
// step = round) and the free-agent period (phase 5, step = week; `isShort`
// preset forces it and tells on return that it was due). True when made.
bool reduceSalaryDemands(std::int32_t phase, std::int32_t step, bool& isShort);

// The money and roster test every computer-made signing passes.
bool canComputerTeamAffordSigning(std::int32_t phase, std::int32_t teamID, std::int32_t salary,
                                  std::int32_t playerID);
// The organisation's pitchers and position players on the levels (the
// disabled list not counted).
std::int32_t countTeamPitchers(std::int32_t teamID);
std::int32_t countTeamPositionPlayers(std::int32_t teamID);

}  // namespace corvane::money
