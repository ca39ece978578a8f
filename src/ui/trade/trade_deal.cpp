/*
 * Prices both sides of a proposed trade, words the partner's reply and decides whether the deal
 * may be made. sideValue() turns player values into one figure per side, and the difference of the
 * two figures goes to answerForDifference(); adjustTradeValue() shifts a single player's value by
 * club, level, age and role. The two refusal functions return an empty string for a pass or the
 * first reason found, and they only read. recordTrade() makes no check of its own, so the refusals
 * have to be asked before it is called.
 */
#include "ui/trade/trade_deal.h"

#include <algorithm>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "roster/player_actions.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "sim/model/fixed_point.h"

namespace corvane::ui::trades {
namespace {

using corvane::Variant;
using corvane::sim::Fixed4;

constexpr std::int32_t kPitcher = 1;
// A value of pitcherClass, not of the Role column that adjustTradeValue() reads.
constexpr std::int32_t kStarter = 1;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kTypeSigned = 4;
// Stands in RoundDrafted of a signing row and marks a man signed during the season.
constexpr std::int32_t kSignedInSeason = -1;

std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

// The first column of the first row, or an empty Variant when no row matches; callers that may
// meet no row test for that before converting.
Variant scalar(const std::string& sql, const std::vector<Variant>& params) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

Fixed4 fixed(double x) { return Fixed4::fromReal(x); }
// Halves go to the even number: 202.5 gives 202 and 8.5 gives 8.
std::int32_t roundWhole(Fixed4 f) { return corvane::whole(f.toReal()); }

// The factor of a player by his place in the side (2 and 3 by his own value;
// 4 and 5, and a value below 1, keep the factor before).
double placeFactor(std::size_t place, std::int32_t value, double before) {
    // The best man counts in full. A second man worth 50 gets 0.6, a third worth 70 gets 0.85, and
    // the fourth and fifth carry on with whatever the third had.
    if (place == 1) return 1;
    if (place > 3 || value < 1) return before;
    if (value <= 40) return 0.5;
    if (value <= 55) return 0.6;
    if (value <= 65) return 0.7;
    if (value <= 75) return 0.85;
    return 1;
}

std::string name(std::int32_t playerID) { return records::player_getPlayerNameByID(playerID); }
std::string teamName(std::int32_t teamID) { return records::team_getTeamNameByID(teamID); }

std::int32_t salarySum(const std::vector<std::int32_t>& players) {
    std::int32_t sum = 0;
    // A player without a row or with a null salary adds 0.
    for (const std::int32_t p : players) sum += whole(scalar("SELECT ContractSalary FROM Player WHERE PlayerID = ?", {p}));
    return sum;
}

// The state is built anew on each call, so the figure is not carried over from an earlier check.
std::int32_t freeMoney(std::int32_t teamID) {
    corvane::money::CTeamFinancialState state;
    state.init(teamID, 0);
    return corvane::whole(state.FreeMoney());
}

}  // namespace

// Works in two passes over a copy sorted from best to least: the first adds up the weighted
// values, the second docks men far below the partner's best. For 80, 70, 60 and 30 without
// correction the sum is 80 + 59.5 + 42 + 21 = 202.5, which rounds to 202.
std::int32_t sideValue(std::vector<DealPlayer> side, bool packageCorrection, std::int32_t partnerBest) {
    // Stable, so men of equal value keep the order given; that order decides which of them counts
    // in full when only one is injured.
    std::stable_sort(side.begin(), side.end(),
                     [](const DealPlayer& a, const DealPlayer& b) { return a.tradeValue > b.tradeValue; });
    Fixed4 total;
    double factor = 1;
    for (std::size_t i = 0; i < side.size(); ++i) {
        const DealPlayer& p = side[i];
        factor = placeFactor(i + 1, p.tradeValue, factor);
        std::int32_t v = p.tradeValue;
        // The injury lowers what is added but not the factor, which was taken from the healthy
        // value. A man worth 50 with severity 12 adds 38 in first place; the result never drops
        // below 1.
        if (p.injurySeverity > 0) v = std::max(1, p.tradeValue - p.injurySeverity);
        total = total + fixed(factor * v);
    }
    if (packageCorrection && !side.empty()) {
        const bool package = side.size() > 1;
        bool comparable = false, allRelievers = true;
        Fixed4 floorValue;
        // Relies on the descending order: comparable men, within 20 of partnerBest, come before
        // the lesser ones, so floorValue ends as the value of the lowest comparable man before any
        // docking begins.
        for (const DealPlayer& p : side) {
            if (p.primaryPos != kPitcher || p.pitcherClass == kStarter) allRelievers = false;
            const std::int32_t gap = partnerBest - p.tradeValue;
            if (gap <= 20) {
                floorValue = fixed(p.tradeValue);
                comparable = true;
                continue;
            }
            // A man offered alone is not docked, however far he is below the partner's best.
            if (!package) continue;
            // With 75 and 40 against a best of 85, the sum is 75 + 20 = 95. The 75 is comparable
            // and sets the floor; the 40 has a gap of 45 and takes off 0.95 x 40 = 38, leaving 57,
            // which is lifted back to 75. So a lesser man cannot pull the side below its lowest
            // comparable man.
            double share = 0;
            if (comparable) share = gap <= 35 ? 0.75 : 0.95;
            else share = gap <= 25 ? 0.75 : 0.99;
            total = total - fixed(share * p.tradeValue);
            // With no comparable man the floor is zero, which keeps the total from going negative:
            // 45 and 30 against 80 start at 60, fall to 15.45 and then stop at 0.
            if (total < floorValue) total = floorValue;
        }
        // Example with 60 and 58 against 82: the sum 100.6 loses 45 and 43.5, leaving 12.1, and
        // this factor brings it to about 9.
        if (!comparable && package) total = total * fixed(0.75);
        if (allRelievers && package) total = total * fixed(0.85);
    }
    return roundWhole(total);
}

// The thresholds are tested from the top down and the first one met answers, so their order
// matters. A difference of 8 is accepted and 7 is refused; 0 falls into the step that reaches down
// to -5.
DealAnswer answerForDifference(std::int32_t d) {
    if (d >= 25) return {true, "We would be thrilled with this trade.  Let's do it!"};
    if (d >= 21) return {true, "Excellent proposal!  We are willing to do this trade."};
    if (d >= 15) return {true, "That's a great deal.  We'd love to make this trade."};
    if (d >= kAcceptMargin) return {true, "That's a fair trade."};
    if (d >= 1)
        return {false, "That's a pretty good offer, but not quite enough.  We are getting really close to a deal here!"};
    if (d >= -5) return {false, "Decent offer, but we'd want just a little more."};
    if (d >= -10) return {false, "Not bad, but it's really not a good trade for us at this time."};
    if (d >= -20) return {false, "We are not really interested in doing that deal at all."};
    return {false, "Not even close to what we are looking for.  From our perspective, this is a poor offer."};
}

// Players of the user's club take the first branch and return there; level, age and role count
// only for other clubs' players. Nothing limits the result from below: a man of 10 aged 35 in the
// minors gives -15, and placeFactor() has a case for such values.
std::int32_t adjustTradeValue(std::int32_t playerID, std::int32_t value, std::int32_t userTeam) {
    auto rs = core::openAssocRecordset("SELECT SpareField2, PlayLevel, Age, PrimaryPos FROM Player WHERE "
                                             "PlayerID = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID});
    if (rs->IsEOF()) return value;
    const bool marked = whole(rs->get("SpareField2")) != 0;
    const std::int32_t level = whole(rs->get("PlayLevel"));
    const std::int32_t age = whole(rs->get("Age"));
    const bool pitcher = whole(rs->get("PrimaryPos")) == kPitcher;
    rs->Close();
    // A value of 30 or less shrinks to 1, so fillers from the user add next to nothing. A marked
    // man keeps a quarter: 31 gives 7.75, rounded to 8.
    if (records::getTeamIDOfPlayer(playerID) == userTeam) {
        if (value <= 30) return 1;
        return marked ? corvane::whole(value * 0.25) : value;
    }
    if (level != kMajors) {
        // Ages 25 to 29, and any below 15, leave the value as it is.
        if (age >= 15 && age <= 24) return value + 5;
        if (age >= 30 && age <= 33) return value - 15;
        if (age > 33) return value - 25;
        return value;
    }
    if (pitcher) {
        auto roles = core::openAssocRecordset("SELECT Role, Depth FROM PitchingStaffRoles WHERE PlayerID = ?",
                                                    dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID});
        if (roles->IsEOF()) return value;
        const std::int32_t role = whole(roles->get("Role")), depth = whole(roles->get("Depth"));
        roles->Close();
        if (role == 1) {
            // Indexed by depth, with slot 0 unused; a depth outside 1 to 4 must not reach the
            // table and earns nothing.
            constexpr std::int32_t kRotationBonus[] = {0, 10, 5, 3, 1};
            return value + (depth >= 1 && depth <= 4 ? kRotationBonus[depth] : 0);
        }
        return role == 3 ? value + 3 : value;
    }
    auto slots = core::openAssocRecordset(
        "SELECT LineupPlayer.BattingPos FROM LineupPlayer INNER JOIN Lineup ON LineupPlayer.LineupID = "
        "Lineup.LineupID WHERE PlayerID = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {playerID});
    // The bonus adds up over all the lineups he is in: batting third in two of them gives 14.
    for (; !slots->IsEOF(); slots->MoveNext()) {
        switch (whole(slots->getValue(0))) {
            case 3: value += 7; break;
            case 4: value += 5; break;
            case 1: case 5: case 6: value += 3; break;
            case 7: case 8: case 9: value += 2; break;
            default: break;
        }
    }
    slots->Close();
    return value;
}

// Looks at the payroll first and then at the cost of refilling the partner's roster. Equal salary
// sums skip the payroll part entirely, but the roster part still applies.
std::string dealFinancesRefusal(std::int32_t userTeam, std::int32_t partnerTeam,
                                const std::vector<std::int32_t>& given, const std::vector<std::int32_t>& received) {
    const std::int32_t salaryOut = salarySum(given), salaryIn = salarySum(received);
    const bool multiplayer = core::worldInfo().getBool(core::winMultiPlayer);
    // The user takes on salaryIn and sheds salaryOut, so only the difference has to be covered,
    // and only by the club whose payroll grows.
    if (salaryIn > salaryOut) {
        const std::int32_t free = freeMoney(userTeam);
        if (free < salaryIn - salaryOut) {
            const std::string shortBy = records::formatMoney(Variant((salaryIn - salaryOut) - free));
            if (multiplayer)
                return "Unfortunately, " + teamName(userTeam) +
                       " does not have enough financial resources available to do this deal.  They are " + shortBy +
                       " short.";
            return "Unfortunately, you do not have enough financial resources available to do this deal.  You are " +
                   shortBy + " short.";
        }
    } else if (salaryOut > salaryIn) {
        if (freeMoney(partnerTeam) < salaryOut - salaryIn)
            return "Unfortunately, " + teamName(partnerTeam) +
                   " does not have enough financial resources available to do this deal.";
    }
    // How many more men the partner gives than it gets, thus the places it has to fill again.
    const std::int32_t extra = static_cast<std::int32_t>(received.size()) - static_cast<std::int32_t>(given.size());
    if (extra <= 0) return {};
    // Nobody unsigned: no asking salary to pay, the check passes.
    const Variant mean = scalar("SELECT AVG(SalaryRequest1) FROM Player WHERE Retired = False AND PlayLevel = 0", {});
    const std::int32_t average = mean.isNull() || mean.isEmpty() ? 0 : corvane::whole(mean.toDouble());
    // Each replacement is priced at the average asking salary plus a tenth: two men at an average
    // of 500 need 1100.
    if (freeMoney(partnerTeam) >= extra * average * 1.1) return {};
    return "Unfortunately, " + teamName(partnerTeam) +
           " does not have enough financial resources available to do this deal, and then afford signing " +
           std::to_string(extra) + " additional " + (extra > 1 ? "players" : "player") + " to fill out their roster.";
}

// The order decides which reason is shown when several apply: deadline, empty side, the given
// players, the received ones, then the roster sizes, the user's club first.
std::string dealRulesRefusal(std::int32_t userTeam, std::int32_t partnerTeam, bool partnerHuman,
                             const std::vector<std::int32_t>& given, const std::vector<std::int32_t>& received) {
    if (season::isPastTradingDeadline()) return roster::kTradeDeadlineText;
    if (given.empty() || received.empty()) return "Both teams must put at least one player into the deal.";
    const std::int32_t year = season::getCurrentDate(true).year;
    auto check = [&](const std::vector<std::int32_t>& players, std::int32_t club) -> std::string {
        for (const std::int32_t p : players) {
            if (records::getTeamIDOfPlayer(p) != club)
                return name(p) + " is no longer with " + teamName(club) + ".  The deal cannot be made.";
            // The descending Sequence puts this year's latest signing first, and only that row is
            // judged. A player with no signing this year, or with a null round, passes.
            const Variant round = scalar(
                "SELECT RoundDrafted FROM Transactions WHERE PlayerID = ? AND TransactionType = ? AND YearNumber = ? "
                "ORDER BY Sequence DESC",
                {p, kTypeSigned, year});
            if (!round.isNull() && !round.isEmpty() && round.toLong() == kSignedInSeason)
                return name(p) + " was signed during this season and cannot be traded until it is over.";
            if (!partnerHuman && scalar("SELECT Disabled FROM Player WHERE PlayerID = ?", {p}).toBool())
                return name(p) + " is on the disabled list and cannot be traded.";
        }
        return {};
    };
    if (auto why = check(given, userTeam); !why.empty()) return why;
    if (auto why = check(received, partnerTeam); !why.empty()) return why;
    const std::int32_t limit = roster::getRosterSize();
    // Only a club that gains men can be refused, so one already above the limit may still trade
    // evenly or shrink. A club of 50 that gets two for one would have 51 and fails a limit of 50.
    auto over = [&](std::int32_t club, std::int32_t in, std::int32_t out) -> std::string {
        roster::RosterCount count;
        roster::countRoster(club, count);
        const std::int32_t after = count.organisation() + in - out;
        if (in <= out || after <= limit) return {};
        return "This trade would give " + teamName(club) + " " + std::to_string(after) +
               " players, more than the roster limit of " + std::to_string(limit) + ".";
    };
    const auto in = static_cast<std::int32_t>(received.size()), out = static_cast<std::int32_t>(given.size());
    if (auto why = over(userTeam, in, out); !why.empty()) return why;
    // What the user receives the partner gives up, so the two counts change places.
    return over(partnerTeam, out, in);
}

void recordTrade(std::int32_t userTeam, const std::vector<std::int32_t>& given, std::int32_t partnerTeam,
                 const std::vector<std::int32_t>& received) {
    corvane::money::transactions().recordTrade(userTeam, given, partnerTeam, received);
}

}  // namespace corvane::ui::trades
