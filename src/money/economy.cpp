/*
 * Works out what players ask for and whether they accept an extension, how far requests fall when
 * clubs run short of money, how club points grow with inflation, and whether a club can pay for a
 * signing. The budget checks set up a CTeamFinancialState for a club with an amount to hold back,
 * then compare its FreePercent or FreeMoney with a limit. Inflation goes from the median contract
 * salary to the clubs' free percentages and from there to a dice roll. The shared state is the
 * database and the settings, and the methods that write several rows do so in one transaction.
 */
#include "money/economy.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/fixed_point.h"

namespace corvane::money {

using namespace corvane::roster::detail;
using corvane::Variant;
using corvane::money::CTeamFinancialState;
using corvane::sim::Fixed4;

namespace {

// Upper limit for longestDeal, so the loops over request columns end at SalaryRequest7 even when
// the settings allow longer deals.
constexpr std::int32_t kSalaryColumns = 7;
// A RoundDrafted of this value on a player's latest signing rules out an extension.
constexpr std::int32_t kSignedInSeason = -1;
constexpr std::int32_t kTypeReleased = 3;
constexpr std::int32_t kTypeSigned = 4;
constexpr std::int32_t kOldAge = 33;
constexpr std::int32_t kSalaryRequestFloor = 25;
// In the initial draft only requests above this shrink; one of exactly 1000 stays as it is.
constexpr std::int32_t kReducibleRequest = 1000;
// Lower bound of getMedianFreePercent, and its answer when there are no clubs.
constexpr std::int32_t kLowestFreePercent = 5;

std::int32_t wholeOrZero(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double numberOrZero(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

Fixed4 money(double x) { return Fixed4::fromReal(x); }
// Scales the integer directly, so a whole amount enters the fixed-point sums without passing
// through a double.
Fixed4 moneyOf(std::int64_t whole) { return Fixed4::fromRaw(whole * Fixed4::kScale); }

// The attribute of the first node the path selects; nothing without one.
std::optional<std::string> settingAttribute(const std::string& path, std::string_view name) {
    // Nothing comes back for a missing document as well as for a missing node, and the caller
    // decides what that means: getMedianFreePercent falls back to 0.88, while reduceSalaryDemands
    // raises an error.
    const auto& doc = corvane::core::settings().engineSettings;
    if (!doc) return std::nullopt;
    const auto node = doc->selectSingleNode(path);
    if (!node) return std::nullopt;
    return node.attribute(name);
}

// A number of the settings that must be there: a text that does not read as
// one raises the type-mismatch error.
double requiredNumber(const Variant& v) {
    if (v.isNull() || v.isEmpty()) throw corvane::Error(13, "Type mismatch");
    return v.toDouble();
}

std::int32_t settingWhole(const std::string& path) { return corvane::whole(requiredNumber(core::getXMLValue(path))); }

// A lookup that finds null or empty gives the factor 0. The factor that leaves requests alone is
// 1.
Fixed4 rangeFactor(const std::string& tag, std::int32_t step) {
    corvane::core::CXMLRangeTable table;
    table.init(tag);
    const Variant v = table.LookupValue(step);
    return money(numberOrZero(v));
}

std::string requestColumn(std::int32_t n) { return "SalaryRequest" + std::to_string(n); }

std::int32_t longestDeal() { return std::min(corvane::core::settings().maxYearDeal, kSalaryColumns); }

std::int32_t rosterOf(std::int32_t teamID) {
    roster::RosterCount count;
    return roster::countRoster(teamID, count);
}

bool freeAgentTableExists() { return db().tableExists("FreeAgentAI"); }

}  // namespace

// ----------------------------------------------------- extensions and look-ups

bool isExtensionEligible(std::int32_t playerID) {
    // The latest signing decides, hence the descending order. A player without any signing on
    // record is eligible.
    const Variant round = scalar(
        "SELECT RoundDrafted FROM Transactions WHERE PlayerID = ? AND TransactionType = ? ORDER BY Sequence DESC",
        {playerID, kTypeSigned});
    return round.isNull() || round.isEmpty() || round.toLong() != kSignedInSeason;
}

// Starts from 115 less the player's weighted greed, adjusts for age and remaining contract, and
// rolls against the result. years is also an output: a value of zero or less is set to 1 for the
// caller.
bool getExtensionAcceptanceChance(std::int32_t playerID, std::int32_t, std::int32_t& years) {
    auto rs = query("SELECT * FROM Player WHERE PlayerID = ?", {playerID});
    if (rs->IsEOF()) throw corvane::Error(3021, "No current record.");
    const auto& t = corvane::sim::tunables();
    const std::int32_t greed = wholeOrZero(rs->get("Greed"));
    if (greed > t.greedThreshold) return false;
    // Must happen before the request is read, since the number becomes part of the column name and
    // the columns start at 1.
    if (years <= 0) years = 1;
    if (!isExtensionEligible(playerID)) return false;
    const std::int32_t request = wholeOrZero(rs->get(requestColumn(years)));
    Fixed4 factor = moneyOf(1);
    // A request at or above the salary cap makes greed count for less, and the longer the deal the
    // less it counts. With greed 80 and two years the chance is 115 - 0.85 * 80 = 47 instead of
    // 35.
    if (!(moneyOf(request) < money(corvane::core::settings().maxSalary))) {
        factor = years == 1 ? money(0.95) : years == 2 ? money(0.85) : years == 3 ? money(0.75) : money(0.25);
    }
    std::int32_t chance = corvane::whole((moneyOf(115) - factor * moneyOf(greed)).toReal());
    const std::int32_t age = wholeOrZero(rs->get("Age"));
    // One roll is multiplied by the years past 33, so a player of 35 gains an even number from 2
    // to 12.
    if (age > kOldAge) chance += corvane::core::randomSource().randomInt(1, 6) * (age - kOldAge);
    const std::int32_t remaining = wholeOrZero(rs->get("ContractYearsRemaining"));
    // Remaining years lower the chance: 5 to 29 points for four or more, 3 to 15 for three, 3 to 9
    // for two. An expired contract costs 8 to 23, and exactly one year left costs nothing.
    if (remaining > 3) {
        chance -= core::rollDice("4d7+1");
    } else if (remaining == 3) {
        chance -= core::rollDice("2d7+1");
    } else if (remaining == 2) {
        chance -= core::rollDice("2d4+1");
    } else if (remaining == 0) {
        chance -= core::rollDice("3d6+5");
    }
    chance = corvane::whole((moneyOf(chance) * t.extensionInfluence).toReal());
    // A chance of zero or less can never succeed and one of 100 or more always does, so the sum
    // above needs no clamping.
    return chance >= corvane::core::randomSource().randomInt(1, 100);
}

namespace {
// The better regular players still available.
constexpr const char* kRequestPool =
    " FROM Player WHERE Available = True AND SpareField2 = 0 AND SalaryPercentRank >= 33";
}  // namespace

std::int32_t getAverageSalaryRequest() {
    // The average over an empty pool is null in SQL and becomes 0 here.
    return corvane::whole(numberOrZero(scalar(std::string("SELECT AVG(SalaryRequest1)") + kRequestPool)));
}

// Gives the same pool as getAverageSalaryRequest player by player, so that a sum and count can be
// kept up and passed to averageOfWholeRequests. Returns nothing when a request is not a number,
// has a fraction, or the total grows too large to be exact.
std::optional<std::map<std::int32_t, std::int64_t>> wholeSalaryRequests() {
    // Whole numbers under 2^53 add up exactly as doubles, whatever the order.
    constexpr double kExact = 9007199254740992.0;
    std::map<std::int32_t, std::int64_t> out;
    double sum = 0;
    auto rs = query(std::string("SELECT PlayerID, SalaryRequest1") + kRequestPool);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant v = rs->getValue(1);
        // Skipped rather than counted as 0, because AVG leaves nulls out of both the sum and the
        // count.
        if (v.isNull() || v.isEmpty()) continue;
        if (!v.isNumeric()) return std::nullopt;
        const double d = v.toDouble();
        // Adding magnitudes bounds every partial sum, even if some requests are negative.
        sum += std::abs(d);
        if (d != std::floor(d) || sum >= kExact) return std::nullopt;
        out[wholeOrZero(rs->getValue(0))] = static_cast<std::int64_t>(d);
    }
    return out;
}

std::int32_t averageOfWholeRequests(std::int64_t sum, std::size_t count) {
    return count == 0 ? 0 : corvane::whole(static_cast<double>(sum) / static_cast<double>(count));
}

std::int32_t getCheapestFreeAgentSalary(std::int32_t teamID, bool pitcher) {
    // The roster is counted only for a pitcher: the rescue passes ask club
    // after club for anyone.
    const bool pitchersOnly = pitcher && [teamID] {
        roster::RosterCount count;
        roster::countRoster(teamID, count);
        return count.majorPitchers + count.minorPitchers - 1 < 20;
    }();
    // Asked club after club: kept while the players and the rosters stay.
    dao::Database& d = db();
    // The club is not part of the key because it only chooses between the two queries. The table
    // versions are, so a change to Player or TeamPlayer makes the kept figure stale.
    auto& kept = corvane::core::keptRows<std::optional<std::int32_t>>(
        core::assocCache(), pitchersOnly ? "cheapest_free_pitcher" : "cheapest_free_agent", &d,
        {d.tableVersion("Player"), d.tableVersion("TeamPlayer")});
    // The optional separates "not looked up yet" from a found result of 0, which also stands for
    // no free agent at all.
    if (!kept)
        kept = wholeOrZero(scalar(std::string("SELECT MIN(SalaryRequest5) FROM Player WHERE Retired = False AND "
                                              "PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)") +
                                  (pitchersOnly ? " AND PrimaryPos = 1" : "")));
    return *kept;
}

bool wasReleasedThisSeason(std::int32_t sourceTeamID, std::int32_t playerID) {
    return !scalar("SELECT Sequence FROM Transactions WHERE SourceTeamID = ? AND PlayerID = ? AND TransactionType = ? "
                   "AND YearNumber = ?",
                   {sourceTeamID, playerID, kTypeReleased, worldLong(corvane::core::winCurrentYear)})
                .isEmpty();
}

// ------------------------------------------------------------------ inflation

namespace {

// The median contract salary of the players on a level; none without one.
std::optional<std::int32_t> medianContractSalary() {
    std::vector<std::int32_t> salaries;
    auto rs = query("SELECT ContractSalary FROM Player WHERE PlayLevel <> 0 ORDER BY ContractSalary");
    for (; !rs->IsEOF(); rs->MoveNext()) salaries.push_back(wholeOrZero(rs->getValue(0)));
    if (salaries.empty()) return std::nullopt;
    // The index is clamped because half the size may round up: with a single salary it is the
    // rounded 0.5, and only 0 is a valid position.
    const auto at = static_cast<std::size_t>(corvane::whole(salaries.size() * 0.5));
    return salaries[std::min(at, salaries.size() - 1)];
}

}  // namespace

// Measures how much room the clubs have once every ending contract is provided for, and takes the
// median club. Without a contract salary it raises an error, which is why getYearlyInflationRate
// tests for one first.
double getMedianFreePercent() {
    const auto median = medianContractSalary();
    if (!median) throw corvane::Error(3021, "No current record.");
    const auto mult = settingAttribute("//INFLATION", "mult");
    const Fixed4 share = money(mult && !mult->empty() ? Variant(*mult).toDouble() : 0.88);
    // The amount set aside for each ending contract: a median of 1000 and the default share give
    // 880, so a club with three such contracts holds back 2640.
    const std::int32_t reserve = corvane::whole((share * moneyOf(*median)).toReal());
    std::vector<std::int32_t> percents;
    std::vector<std::int32_t> teams;
    {
        auto rs = query("SELECT TeamID FROM Team ORDER BY TeamID");
        for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(wholeOrZero(rs->getValue(0)));
    }
    for (const std::int32_t team : teams) {
        const std::int32_t ending = wholeOrZero(
            scalar("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID "
                   "WHERE TeamPlayer.TeamID = ? AND (Player.ContractYearsRemaining - 1) <= 0",
                   {team}));
        CTeamFinancialState f;
        f.init(team, ending * reserve);
        percents.push_back(f.FreePercent());
    }
    if (percents.empty()) return kLowestFreePercent;
    std::sort(percents.begin(), percents.end());
    // One club at or below 5 percent settles the answer for the whole league: 4, 40 and 60 give 5,
    // not the median 40.
    if (percents.front() <= kLowestFreePercent) return kLowestFreePercent;
    const auto at = static_cast<std::size_t>(corvane::whole(percents.size() * 0.5));
    return percents[std::min(at, percents.size() - 1)];
}

double getYearlyInflationRate() {
    if (!worldBool(corvane::core::winInflation)) return 0;
    if (!medianContractSalary()) return 0;  // nobody on a roster: no room to measure
    corvane::core::CXMLRangeTable table;
    table.init("YEARLY_INFLATION");
    const Variant node = table.LookupValue(getMedianFreePercent());
    const std::string text = node.isEmpty() || node.isNull() ? std::string() : node.toText();
    // The shortest dice text, such as 1d4, has three characters; anything shorter counts as no
    // inflation.
    if (text.size() < 3) return 0;
    // The dice give whole percent, so a roll of 3 becomes the rate 0.03.
    return core::rollDice(text) * 0.01;
}

double adjustFinancesForInflation(bool humanClubsOnly) {
    const Fixed4 rate = money(getYearlyInflationRate());
    // Leaves before anything is written, so a year without inflation gets no history row from this
    // call.
    if (rate == Fixed4()) return 0;
    const std::int32_t year = season::getCurrentDate().year;
    dao::Transaction tx(db());
    // Adds the year only if it has no row yet; an existing amount is kept.
    if (scalar("SELECT YearID FROM InflationHistory WHERE YearID = ?", {year}).isEmpty()) {
        exec("INSERT INTO InflationHistory (YearID, Amt) VALUES (?, ?)", {year, rate.toReal()});
    }
    const bool unattended = corvane::core::simulation().unattendedAutoPlay;
    struct Club {
        std::int32_t id;
        double points;
        bool human;
    };
    std::vector<Club> clubs;
    {
        auto rs = query("SELECT TeamID, FranchisePoints, HumanOwned FROM Team ORDER BY rowid");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            clubs.push_back({wholeOrZero(rs->get("TeamID")), numberOrZero(rs->get("FranchisePoints")),
                             rs->get("HumanOwned").toBool()});
        }
    }
    std::vector<std::string> messages;
    for (const Club& c : clubs) {
        // During unattended play no club counts as human: a call for human clubs then selects
        // none, and the other call selects them all.
        const bool selected = humanClubsOnly ? (c.human && !unattended) : (!c.human || unattended);
        if (!selected) continue;
        const bool grows = rate > Fixed4();
        const double increase = (rate * money(c.points)).toReal();
        // Points only ever rise here, as a negative rate leaves them unchanged.
        // AdjustedFranchisePoints is set back to 0 for every selected club in either case.
        exec("UPDATE Team SET FranchisePoints = ?, AdjustedFranchisePoints = 0 WHERE TeamID = ?",
             {grows ? c.points + increase : c.points, c.id});
        if (c.human && !unattended && grows) {
            messages.push_back(records::escapeHtml(records::team_getTeamNameByID(c.id)) +
                               "'s finances have been adjusted for inflation resulting in a " +
                               records::formatMoney(Variant(increase)) + " increase.");
        }
    }
    tx.commit();
    // Notices wait until the commit, so none announces an increase that was rolled back.
    for (const auto& m : messages) corvane::core::leaveNotice(m, false);
    return rate.toReal();
}

// --------------------------------------------------------- salary demands

bool reduceSalaryDemands(std::int32_t phase, std::int32_t step, bool& isShort) {
    using namespace corvane::money;
    if (phase != dmInitialDraft && phase != dmFreeAgentPeriod) return false;
    const bool draft = phase == dmInitialDraft;
    const auto freqText = settingAttribute("//REDUCESAL_FREQUENCY", draft ? "InitDraft" : "FreeAgentPeriod");
    // A missing attribute becomes an empty Variant, which requiredNumber turns into a type
    // mismatch error instead of a silent default.
    const std::int32_t frequency = corvane::whole(requiredNumber(freqText ? Variant(*freqText) : Variant()));
    if (frequency == 0) throw corvane::Error(11, "Division by zero");
    // With a frequency of 5 the work is done at steps 0, 5, 10 and so on, and the steps between
    // return at once.
    if (step % frequency != 0) return false;

    const std::int32_t avg = getAverageSalaryRequest();
    const std::int32_t threshold = settingWhole("//AI_BUDGET_MIN_THRESHHOLD");
    const std::int32_t rosterSize = roster::getRosterSize();
    if (draft) {
        const Fixed4 dynamic = money(requiredNumber(core::getXMLValue("//DYNAMIC_SALARY_DEMAND")));
        // The share of the average request doubles in the second half of the draft. With 30 clubs,
        // 40 places, an average of 500 and a setting of 0.5, step 10 expects 30 * 30 * 500 * 0.5 =
        // 225000 and step 30 expects 30 * 10 * 500 * 1 = 150000.
        const Fixed4 d = step <= rosterSize * 0.5 ? dynamic : dynamic + dynamic;
        const double demand = static_cast<double>(worldLong(corvane::core::winNumTeamsInLeague)) * (rosterSize - step) *
                              avg * d.toReal();
        double free = 0;
        std::vector<std::int32_t> teams;
        {
            auto rs = query("SELECT TeamID FROM Team");
            for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(wholeOrZero(rs->getValue(0)));
        }
        for (const std::int32_t team : teams) {
            CTeamFinancialState f;
            f.init(team, 0);
            free += f.FreeMoney();
        }
        // The draft looks at the league's free money as a whole, so a single poor club does not
        // lower the requests.
        if (!(free < demand + threshold)) return false;
    } else {
        // isShort belongs to the caller and is never reset here: once true, later calls that pass
        // it back skip the search and go straight to the reduction.
        if (!isShort) {
            std::vector<std::int32_t> teams;
            {
                auto rs = query("SELECT TeamID FROM Team ORDER BY rowid");
                for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(wholeOrZero(rs->getValue(0)));
            }
            const std::int32_t organisation = worldLong(corvane::core::winRosterSize);
            for (const std::int32_t team : teams) {
                const std::int32_t roster = rosterOf(team);
                if (roster >= organisation) continue;
                CTeamFinancialState f;
                // Holds back one average request for each open place: 25 players of 40 at an
                // average of 400 make 6000. Clubs with a full roster were skipped above.
                f.init(team, corvane::whole(static_cast<double>(avg) * (organisation - roster)));
                if (f.FreePercent() - threshold <= 0) {
                    isShort = true;
                    break;
                }
            }
            // Even without a short club the reduction may start by chance, with odds that grow by
            // step: 8 in 32 at step 8, certain from step 32 on.
            if (!isShort && corvane::core::randomSource().randomInt(1, 32) <= step) isShort = true;
        }
        if (!isShort) return false;
    }

    const Fixed4 factor = rangeFactor(draft ? "REDUCE_SAL_DEMAND" : "REDUCE_SAL_DEMAND_FREE_AGENT_PERIOD", step);
    dao::Transaction tx(db());
    const std::int32_t longest = longestDeal();
    // A factor of 1 skips the scaling only; the minimum below is still enforced and the call still
    // returns true.
    if (factor != moneyOf(1)) {
        const double f = factor.toReal();
        if (draft) {
            // The draft may run without a FreeAgentAI table, so the floor that depends on it is
            // applied only when the table exists.
            const bool pool = freeAgentTableExists();
            for (std::int32_t n = 1; n <= longest; ++n) {
                const std::string c = requestColumn(n);
                exec("UPDATE Player SET " + c + " = " + c + " * ? WHERE Available = True AND " + c + " > ?",
                     {f, kReducibleRequest});
                if (pool) {
                    exec("UPDATE Player SET " + c + " = ? WHERE " + c +
                             " < ? AND PlayerID IN (SELECT PlayerID FROM FreeAgentAI WHERE Signed = False)",
                         {kSalaryRequestFloor, kSalaryRequestFloor});
                }
            }
        } else {
            // Only computer offers still open are scaled; an offer made by a human club keeps its
            // amount.
            exec("UPDATE FreeAgentAI SET SalaryOffer = SalaryOffer * ? WHERE Signed = False AND HumanOffer = False", {f});
            exec("UPDATE FreeAgentAI SET SalaryOffer = 1 WHERE SalaryOffer = 0");
            const std::int32_t lowest = wholeOrZero(scalar("SELECT MIN(TeamID) FROM FreeAgentAI"));
            // No club id means there are no offers to work from. The changes so far are committed
            // and the caller is told that no reduction took place.
            if (lowest == 0) {
                tx.commit();
                return false;
            }
            // Limits the change to unsigned players listed under the lowest club id, leaving out
            // anyone with a human offer. The text holds one placeholder for that id, so the
            // arguments must keep its place between those before and after it.
            const std::string players =
                " WHERE PlayerID IN (SELECT PlayerID FROM FreeAgentAI WHERE TeamID = ? AND Signed = False) AND "
                "PlayerID NOT IN (SELECT PlayerID FROM FreeAgentAI WHERE HumanOffer = True)";
            for (std::int32_t n = 1; n <= longest; ++n) {
                const std::string c = requestColumn(n);
                exec("UPDATE Player SET " + c + " = " + c + " * ?" + players, {f, lowest});
                exec("UPDATE Player SET " + c + " = ?" + players + " AND " + c + " < ?",
                     {kSalaryRequestFloor, lowest, kSalaryRequestFloor});
            }
        }
    }
    const double minimum =
        (money(requiredNumber(core::getXMLValue("//PLAYER_SALARY_MIN"))) * money(corvane::core::settings().pointsMultiplier))
            .toReal();
    for (std::int32_t n = 1; n <= longest; ++n) {
        const std::string c = requestColumn(n);
        // Applies to every player in either phase, not just those reduced above. A null request
        // stays null, since the comparison is not true for it.
        exec("UPDATE Player SET " + c + " = ? WHERE " + c + " < ?", {minimum, minimum});
    }
    tx.commit();
    return true;
}

// ------------------------------------------------------------ affordability

bool canComputerTeamAffordSigning(std::int32_t phase, std::int32_t teamID, std::int32_t salary,
                                  std::int32_t playerID) {
    using namespace corvane::money;
    // Without the finance option any signing is affordable, and the roster limits below are not
    // checked either.
    if (!worldBool(corvane::core::winFinances)) return true;
    CTeamFinancialState f0;
    // f0 is the club without the signing; f1 further down includes the salary and any reserve.
    f0.init(teamID, 0);
    const std::int32_t roster = rosterOf(teamID);
    const std::int32_t rosterSize = worldLong(corvane::core::winRosterSize);
    // A hard limit that money cannot lift: with a roster size of 40, a club of 50 signs nobody.
    if (roster >= rosterSize + 10) return false;
    const std::int32_t threshold =
        settingWhole(phase == dmInitialDraft ? "//AI_BUDGET_MIN_THRESHHOLD_DRAFT" : "//AI_BUDGET_MIN_THRESHHOLD");
    if (phase == dmFreeAgentPeriod && roster >= rosterSize && threshold > f0.FreePercent()) return false;
    // A player with SpareField2 set passes without a look at the price, but only after the roster
    // checks above.
    if (wholeOrZero(scalar("SELECT SpareField2 FROM Player WHERE PlayerID = ?", {playerID})) != 0) return true;
    std::int32_t reserve = 0;
    if (phase == dmInseasonFreeAgentSearch) {
        // During the season the open places must stay affordable too: with 38 of 40 players and an
        // average salary of 500, another 1000 is held back.
        reserve = corvane::whole(static_cast<double>(records::getAverageContractSalary()) * (rosterSize - roster));
    }
    CTeamFinancialState f1;
    f1.init(teamID, salary + reserve);
    if (f1.FreePercent() >= threshold) return true;
    if (phase == dmFreeAgentPeriod && f1.FreeMoney() > salary) return true;
    // Reached only when the percentage test has failed. A human club then needs just more free
    // money than the salary, an equal amount being too little; in unattended play it is judged
    // like a computer club.
    if (roster::isHumanOwned(teamID) && !corvane::core::simulation().unattendedAutoPlay) return f0.FreeMoney() > salary;
    return false;
}

std::int32_t countTeamPitchers(std::int32_t teamID) {
    roster::RosterCount count;
    roster::countRoster(teamID, count);
    // Majors and minors count together, the same total that getCheapestFreeAgentSalary compares
    // with its limit.
    return count.majorPitchers + count.minorPitchers;
}

std::int32_t countTeamPositionPlayers(std::int32_t teamID) {
    roster::RosterCount count;
    roster::countRoster(teamID, count);
    return count.majorPositionPlayers + count.minorPositionPlayers;
}

}  // namespace corvane::money
