/*
 * Offers contract extensions for the teams the computer runs. The pass copies the team list, then
 * each team's players with at most two contract years left, and takes them one by one. A chance
 * roll decides whether a player gets an offer, a computed offer sets years and salary, and a loop
 * asks him, on shorter terms if he refuses. The rolls follow the order of teams and players, so
 * changing that order changes which roll a player gets.
 */
#include "season_end/renegotiate.h"

#include <string>
#include <vector>

#include "core/dice.h"
#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "money/contract_offer.h"
#include "money/economy.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "season/daily_internal.h"
#include "season_end/season_end_services.h"

namespace corvane::season {

using namespace corvane::season::detail;
using corvane::Variant;
using namespace corvane::core;

namespace {

// Players this valuable are asked again, one year shorter, after a refusal.
constexpr std::int32_t kRetryTradeValue = 75;
constexpr std::int32_t kShortestExtension = 1;
constexpr std::int32_t kLongestExtension = 4;

struct Candidate {
    std::int32_t playerID = 0;
    std::int32_t tradeValue = 0;
    std::int32_t age = 0;
    std::int32_t cliffAge = 0;
    std::int32_t declineAge = 0;
    std::int32_t potential = 0;
    std::int32_t yearsRemaining = 0;
};

struct Club {
    std::int32_t teamID = 0;
    bool human = false;
    std::int32_t scoutID = 0;
};

// Progress may be null. The text is taken by value because statusMessage needs a string it can
// modify, which a temporary is not.
void say(IProgessInfo* progress, std::string text) {
    if (progress) progress->statusMessage(text);
}

std::int32_t playerLong(std::int32_t playerID, const std::string& column) {
    return wholeOrZero(scalar("SELECT " + column + " FROM Player WHERE PlayerID = ?", {playerID}));
}

// Strictly more major-league than minor-league time in the closed season:
// outs for pitchers, plate appearances for everybody else.
bool playedInMajors(std::int32_t playerID, std::int32_t season) {
    const bool pitcher = playerLong(playerID, "PrimaryPos") == 1;
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?",
                           {playerID, season})) == 0)
        return false;
    const std::int32_t majors =
        wholeOrZero(scalar(std::string("SELECT SUM(") + (pitcher ? "OutsPitched" : "B_PA") +
                               ") FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?",
                           {playerID, season}));
    // PlayerAccum counts seasons from 1 while MinorStats stores calendar years: with a start year
    // of 2000, season 3 is 2002.
    const std::int32_t year = worldLong(winStartYear) + season - 1;
    const std::int32_t minors = wholeOrZero(
        scalar(std::string("SELECT SUM(") + (pitcher ? "P_OutsPitched" : "B_PA") +
                   ") FROM MinorStats WHERE PlayerID = ? AND YearNumber = ?",
               {playerID, year}));
    return majors > minors;
}

// Applies only to a player whose contract has run out, with both world options on; otherwise the
// hook is not called. The year asked about is the next one.
bool isRealTeamPlayer(const Candidate& c) {
    if (c.yearsRemaining != 0 || worldLong(winRealPlayers) == 0 || worldLong(winPlayerAffinity) == 0) return false;
    const auto& test = seasonEndServices().isWithRealTeamNextYear;
    return test && test(c.playerID, records::getTeamIDOfPlayer(c.playerID), worldLong(winCurrentYear) + 1);
}

// A player bound for his real club skips the playing-time test and the chance roll, and his
// refusal is ignored; only the length limits and the team's money can still stop him.
void considerPlayer(const Club& club, const Candidate& c, std::int32_t season) {
    const bool realTeam = isRealTeamPlayer(c);
    if (!realTeam) {
        if (c.age > 25 && !playedInMajors(c.playerID, season)) return;
        const std::int32_t penalty = extensionPenalty(c.age, c.cliffAge, c.declineAge, c.yearsRemaining);
        const std::int32_t chance = extensionChance(c.age, playerLong(c.playerID, "SalaryPercentRank"), c.potential,
                                                    c.tradeValue, penalty);
        // The lowest roll is 1, so a chance of 0 or less never leads to an offer, and 100 or more
        // always does.
        if (randomSource().randomInt(1, 100) > chance) return;
    }
    corvane::money::CContractOffer offer;
    offer.computeOffer(c.playerID, c.age, club.scoutID, true);
    std::int32_t years = offer.Years();
    std::int32_t salary = offer.Salary();
    if (realTeam && years == 0) years = 1;
    if (years < 1) return;
    // No extension may run past the longest deal: a contract that already
    // reaches it is left as it is.
    const std::int32_t room = core::settings().maxYearDeal - c.yearsRemaining;
    // With a longest deal of 3 years and 2 still to run, room is 1, so a four-year offer shrinks
    // to one year.
    if (room < kShortestExtension) return;
    if (years > room) years = room;
    years = records::clampLong(years, kShortestExtension, kLongestExtension);

    auto& ledger = corvane::money::transactions();
    for (;;) {
        // The call gets a copy, so the ledger entries and the retry work from years whatever
        // happens to the argument.
        std::int32_t asked = years;
        const bool accepts = money::getExtensionAcceptanceChance(c.playerID, salary, asked);
        if (accepts || realTeam) {
            // Money is checked only after the answer. If the team cannot pay, the talks end with
            // no ledger entry and no shorter offer.
            if (money::canComputerTeamAffordSigning(corvane::money::dmInseasonFreeAgentSearch, club.teamID,
                                                         salary, c.playerID))
                ledger.extendContract(club.teamID, c.playerID, years, salary);
            return;
        }
        ledger.recordDeclinedExtension(club.teamID, c.playerID, years, salary);
        // A player worth 75 or more who refuses 3 years is asked for 2, then 1, leaving up to
        // three declined entries; below 75 the first refusal is final.
        if (c.tradeValue < kRetryTradeValue || years < 2) return;
        --years;
        salary = playerLong(c.playerID, "SalaryRequest" + std::to_string(years));
    }
}

// Values come from the team's own scout, and a player that scout has not evaluated drops out in
// the join. The list is complete before the first offer, because an extension changes the contract
// years this query filters on. PlayerID settles ties, which keeps the order repeatable.
std::vector<Candidate> candidates(const Club& club) {
    std::vector<Candidate> list;
    // The most valuable first: they use up the team's money first.
    Rs rs(query(
        "SELECT s.CurrentTradeValue, p.PlayerID, p.Age, p.CliffAge, p.DeclineAge, s.FuturePotential, "
        "p.ContractYearsRemaining FROM (ScoutEvals AS s INNER JOIN TeamPlayer AS t ON s.PlayerID = t.PlayerID) "
        "INNER JOIN Player AS p ON s.PlayerID = p.PlayerID WHERE t.TeamID = ? AND s.ScoutID = ? AND "
        "p.ContractYearsRemaining BETWEEN 0 AND 2 ORDER BY s.CurrentTradeValue DESC, p.ContractYearsRemaining, "
        "p.PlayerID",
        {club.teamID, club.scoutID}));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Candidate c;
        c.tradeValue = wholeOrZero(rs->getValue(0));
        c.playerID = wholeOrZero(rs->getValue(1));
        c.age = wholeOrZero(rs->getValue(2));
        c.cliffAge = wholeOrZero(rs->getValue(3));
        c.declineAge = wholeOrZero(rs->getValue(4));
        c.potential = wholeOrZero(rs->getValue(5));
        c.yearsRemaining = wholeOrZero(rs->getValue(6));
        list.push_back(c);
    }
    return list;
}

}  // namespace

ExtensionWeights extensionWeights(std::int32_t age) {
    if (age < 25) return {0, 2, 4};
    if (age <= 28) return {0, 1, 5};
    return {0.5, 0, 7};
}

// The cliff age is tested first and wins even over a later decline age. At five years past decline
// the last roll gives 3 to 42, plus 20 and 5, so 28 to 67.
std::int32_t declineRoll(std::int32_t age, std::int32_t cliffAge, std::int32_t declineAge) {
    if (age > cliffAge) return randomSource().randomInt(75, 100);
    const std::int32_t past = age - declineAge;
    if (past == 1) return core::rollDice("2d6+1");
    if (past == 2) return core::rollDice("3d9+8") + 2;
    if (past == 3) return core::rollDice("3d10+12") + 3;
    if (past > 3) return core::rollDice("3d14+20") + past;
    return 0;
}

// At age 33 with decline age 31 and one year left, the roll of 13 to 37 gains 20 for the contract
// year and 20 for two years past decline: 53 to 77.
std::int32_t extensionPenalty(std::int32_t age, std::int32_t cliffAge, std::int32_t declineAge,
                              std::int32_t yearsRemaining) {
    std::int32_t penalty = declineRoll(age, cliffAge, declineAge) + 20 * yearsRemaining;
    if (age > declineAge && yearsRemaining > 0) penalty += 10 * (age - declineAge);
    return penalty;
}

// A weighted average less the penalty, rounded once at the end. Age 29, rank 50, trade value 80
// and penalty 20 give (50 + 560) / 7.5 = 81.3, less 20, so 61. The weights must not add up to
// zero.
std::int32_t extensionChance(std::int32_t age, std::int32_t salaryPercentRank, std::int32_t futurePotential,
                             std::int32_t tradeValue, std::int32_t penalty) {
    const auto w = extensionWeights(age);
    const double weighted = w.salaryRank * (150 - salaryPercentRank) + w.potential * futurePotential +
                            w.tradeValue * tradeValue;
    return corvane::whole(weighted / (w.salaryRank + w.potential + w.tradeValue) - penalty);
}

void CReNegotiate::considerExtensions(std::int32_t, IProgessInfo* progress) {
    const std::int32_t season = wholeOrZero(scalar("SELECT MAX(YearNumber) FROM PlayerAccum"));
    std::vector<Club> clubs;
    {
        Rs rs(query("SELECT TeamID, HumanOwned, ScoutID FROM Team ORDER BY TeamID"));
        for (; !rs->IsEOF(); rs->MoveNext())
            clubs.push_back({wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)) != 0,
                             wholeOrZero(rs->getValue(2))});
    }
    const auto& s = seasonEndServices();
    for (const auto& club : clubs) {
        if (!club.human || core::simulation().unattendedAutoPlay) {
            say(progress, records::team_getTeamNameByID(club.teamID) + " Considering Contract Extensions...");
            for (const auto& c : candidates(club)) considerPlayer(club, c, season);
        }
        // Runs for skipped human teams too, so the browser refreshes once per team.
        if (s.refreshBrowser) s.refreshBrowser();
    }
}

}  // namespace corvane::season
