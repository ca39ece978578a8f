/*
 * Chooses players a club can let go, either in a round over the clubs at the season's end or as
 * one cut for a single club, and then releases them or only names one. releaseSurplusPlayers
 * drives the work: it sets a limit for the club, walks the candidates from the lowest scout value
 * up, and passes each through a chain of tests that can keep him. The season's end adds a
 * comparison with the free agents and a weighted roll, while the single cut asks only for a
 * surplus at the position. Dice enter both paths, so equal data can give different results. The
 * limit given to a club is also kept in entries_.
 */
#include "frontoffice/player_cutter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/dice.h"
#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/scout_values.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/transaction_ledger.h"
#include "sim/teamstate/ai_hints.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;

namespace {

constexpr std::int32_t kTradeSide = 17, kAmateurSigned = 11;

// NULL and a missing value both read as zero here and in real, so a caller that must tell a
// missing row from a stored zero has to test IsEOF itself.
std::int32_t num(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : corvane::whole(v.toDouble()); }
double real(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

// The free money as a whole percent of the budget; empty when no money
// figure is available.
std::optional<std::int32_t> freePercentOf(std::int32_t teamID) {
    const auto& freeMoney = corvane::roster::rosterServices().freeMoney;
    if (!freeMoney) return std::nullopt;
    auto rs = query("SELECT FranchisePoints, AdjustedFranchisePoints FROM Team WHERE TeamID = ?", {teamID});
    const double budget = rs->IsEOF() ? 0.0 : real(rs->getValue(0)) + real(rs->getValue(1));
    // A club without a budget gets zero, not the empty result: zero is still compared with the
    // limits on free money, while empty skips those comparisons.
    if (budget <= 0) return 0;
    return corvane::whole(freeMoney(teamID) / budget * 100.0);
}

// One matching row with a true flag is enough, so duplicate hints do no harm; a NULL flag does not
// lock, since NULL <> 0 is not true in SQL.
bool lockedOnRoster(std::int32_t playerID) {
    return scalar("SELECT COUNT(*) FROM AIHints WHERE PlayerID = ? AND HintType = ? AND HintValueBoolean <> 0",
                  {playerID, static_cast<std::int32_t>(corvane::sim::aiHint_LockRoster)})
               .toLong() > 0;
}

// Only the first item of each of today's trade sides of the club is looked
// at. The sides come from the kept ledger in Sequence order, as a scan of
// the table meets them: the table has no index for a side's type and date.
bool receivedInTradeToday(std::int32_t teamID, std::int32_t playerID) {
    if (!db().tableExists("TradeDetail")) return false;
    const std::string today = todayIso();
    for (const auto& [sequence, side] : corvane::season::ledgerRows(kTradeSide)) {
        // SQL's VariableDate = today: a text date, compared without case.
        if (!side.involves(teamID) || !side.date.isText() || !corvane::equalsNoCase(side.date.toText(), today)) {
            continue;
        }
        // A side without items gives an empty value, which num turns into 0, so it matches no
        // player with a positive id.
        const corvane::Variant first = scalar(
            "SELECT TValue FROM TradeDetail WHERE TransactionsID = ? ORDER BY rowid LIMIT 1", {corvane::Variant(sequence)});
        if (num(first) == playerID) return true;
    }
    return false;
}

bool signedAsAmateurThisYear(std::int32_t teamID, std::int32_t playerID) {
    const std::string today = todayIso();
    // The year is cut from the front of the date, so "2031-04-02" gives 2031; a text shorter than
    // four characters falls back to the world's current year. std::stoi throws if the text does
    // not begin with a number.
    const std::int32_t year = today.size() >= 4 ? std::stoi(today.substr(0, 4)) : worldLong(corvane::core::winCurrentYear);
    return scalar("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ? AND PlayerID = ? AND SourceTeamID = ? "
                  "AND YearNumber = ?",
                  {kAmateurSigned, playerID, teamID, year})
               .toLong() > 0;
}

// NULLs are already zero in these fields, so the tests that use them need no NaN checks, but a
// zero no longer tells whether a value was stored.
struct Candidate {
    std::int32_t id = 0, age = 0, primary = 0, secondary = 0, pitcherClass = 0, salaryRank = 0;
    std::int32_t years = 0, yearsLeft = 0, spare = 0, potential = 0, value = 0;
    double percentRank = 0;
};

// The club's players with the scout's values from the kept copies, as the
// join of the club's rows, the players and the scout's rows by player meets
// them, ranked as a query would: by value (NULL first), at the season's end
// of a tight budget then by salary rank (high first, NULL last), then by id.
// The season's end keeps the contracts of at most three years left (a
// tight budget: one).
std::vector<Candidate> candidatesOf(std::int32_t teamID, std::int32_t scoutID, bool seasonEnd, bool tight) {
    // The raw figures travel beside the flattened copy because the sort must tell NULL from a real
    // zero, which Candidate cannot.
    struct Ranked {
        Candidate c;
        double value, salaryRank;  // as stored; NULL: NaN
    };
    std::vector<Ranked> ranked;
    const ScoutValues values = ScoutValues::current();
    for (const PlayerFact* f : PlayerFacts::ofClub(teamID, false)) {
        // SQL's = 1 and <= 3: NULL passes neither.
        if (seasonEnd && !(tight ? f->contractYearsLeft == 1 : f->contractYearsLeft <= 3)) continue;
        // A player whom this scout has not rated drops out, as in an inner join, so he can't be
        // released by this route.
        const ScoutValue* e = values.find(scoutID, f->id);
        if (!e) continue;
        Candidate c;
        c.id = f->id;
        c.age = wholeOrZero(f->age);
        c.primary = wholeOrZero(f->primaryPos);
        c.secondary = wholeOrZero(f->secondaryPos);
        c.pitcherClass = wholeOrZero(f->pitcherClass);
        c.salaryRank = wholeOrZero(f->salaryRank);
        c.years = wholeOrZero(f->contractYears);
        c.yearsLeft = wholeOrZero(f->contractYearsLeft);
        c.spare = wholeOrZero(f->spare);
        c.potential = wholeOrZero(e->potential);
        c.value = wholeOrZero(e->current);
        c.percentRank = std::isnan(e->percentRank) ? 0.0 : e->percentRank;
        ranked.push_back({c, e->current, f->salaryRank});
    }
    // The list is in id order: a stable sort keeps it among equals.
    const bool bySalary = seasonEnd && tight;
    // The NaN tests come before the comparisons because NaN is neither less than nor equal to
    // anything, which would break the strict ordering the sort requires. With values NULL, 40, 40,
    // 55 and salary ranks 10 and 90 for the two 40s, a tight season's end gives NULL, the 40 with
    // rank 90, the 40 with rank 10, then 55.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
        if (std::isnan(a.value) != std::isnan(b.value)) return std::isnan(a.value);
        if (!std::isnan(a.value) && a.value != b.value) return a.value < b.value;
        if (!bySalary || (std::isnan(a.salaryRank) && std::isnan(b.salaryRank))) return false;
        if (std::isnan(a.salaryRank) != std::isnan(b.salaryRank)) return std::isnan(b.salaryRank);
        return a.salaryRank > b.salaryRank;
    });
    std::vector<Candidate> list;
    list.reserve(ranked.size());
    for (const Ranked& r : ranked) list.push_back(r.c);
    return list;
}

// The one-club cut lets a pitcher go only while the organisation has more
// pitchers than the era's staff, a position player likewise.
bool surplusAtPosition(std::int32_t teamID, bool pitcher) {
    roster::RosterCount c;
    roster::countRoster(teamID, c);
    if (pitcher) return c.majorPitchers + c.minorPitchers + c.disabledPitchers > roster::getEraPitchers();
    return c.majorPositionPlayers + c.minorPositionPlayers + c.disabledPositionPlayers >
           roster::getEraPositionPlayers();
}

void report(corvane::core::IProgessInfo* progress, std::string text) {
    if (progress) progress->statusMessage(text);
}

}  // namespace

// The roll gives 1 to 3 on a tight budget and 5 to 8 otherwise, and each row of the club in
// ContractObligations takes one off. A roll of 6 with two such rows leaves 4; the result never
// falls below zero.
std::int32_t CPlayerCutter::getReleaseCount(std::int32_t teamID, bool tightBudget) {
    std::int32_t n = core::rollDice(tightBudget ? "1d3" : "1d4+4");
    if (db().tableExists("ContractObligations")) {
        n -= scalar("SELECT COUNT(*) FROM ContractObligations WHERE TeamID = ?", {teamID}).toLong();
    }
    return n < 0 ? 0 : n;
}

// Better means a strictly higher PercentRank from the same scout; a free agent is a player who is
// not retired and has no TeamPlayer row. A pitcher is compared only within his own pitcher class.
bool CPlayerCutter::isBetterFreeAgentAvailable(std::int32_t scoutID, double percentRank, std::int32_t primaryPos,
                                               std::int32_t pitcherClass) {
    std::string sql =
        "SELECT 1 FROM Player CROSS JOIN ScoutEvals ON ScoutEvals.PlayerID = Player.PlayerID AND "
        "ScoutEvals.ScoutID = ? WHERE Player.Retired = 0 AND Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) "
        "AND ScoutEvals.PercentRank > ? AND ";
    // The values are bound in the order of the question marks, so the one for the position must be
    // appended last, together with its piece of SQL.
    std::vector<corvane::Variant> params{scoutID, percentRank};
    if (primaryPos == 1) {
        sql += "Player.PrimaryPos = 1 AND Player.PitcherClass = ?";
        params.emplace_back(pitcherClass);
    } else if (primaryPos >= 7) {
        sql += "Player.PrimaryPos IN (7, 8, 9)";
    } else {
        sql += "Player.PrimaryPos = ?";
        params.emplace_back(primaryPos);
    }
    // One such man is enough: the players are read first, each seeks his
    // row of the scout's, and the first one found ends it.
    return !scalar(sql + " LIMIT 1", params).isEmpty();
}

// The bar is rolled anew on each call: 31 to 35 up to age 22, 36 to 40 up to 25, and 41 to 45 up
// to 27. A man of 24 with potential 38 is kept on a roll of 1 to 3 and not on 4 or 5; from 28 on
// potential protects nobody.
bool CPlayerCutter::isProtectedByPotential(std::int32_t futurePotential, std::int32_t age) {
    std::int32_t base = 0;
    if (age <= 22) {
        base = 30;
    } else if (age <= 25) {
        base = 35;
    } else if (age <= 27) {
        base = 40;
    } else {
        return false;
    }
    return futurePotential >= base + core::rollDice("1d5");
}

// False keeps the player. The reasons to keep him come first and return at once, so the chance is
// only worked out for a man with no cover and no good season behind him.
bool CPlayerCutter::rollReleaseDecision(std::int32_t teamID, std::int32_t playerID, std::int32_t salaryPercentRank,
                                        double percentRank, std::int32_t contractYearsRemaining,
                                        std::optional<std::int32_t> freePercent, bool tightBudget) {
    auto player = query("SELECT SpareField2, PrimaryPos, SecondaryPos, Age FROM Player WHERE PlayerID = ?", {playerID});
    if (player->IsEOF()) return false;
    const std::int32_t spare = num(player->getValue(0));
    const std::int32_t primary = num(player->getValue(1));
    const std::int32_t secondary = num(player->getValue(2));
    const std::int32_t age = num(player->getValue(3));
    player->Close();

    // A scrub of the club who can take his place keeps him.
    if (spare == 0) {
        const char* const cover =
            primary == 1 ? "SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID "
                           "WHERE TeamPlayer.TeamID = ? AND Player.SpareField2 <> 0 AND Player.PrimaryPos = 1"
                         : "SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID "
                           "WHERE TeamPlayer.TeamID = ? AND Player.SpareField2 <> 0 AND Player.PrimaryPos IN (?, ?)";
        // The list must match the placeholders of the chosen query: one for a pitcher, three for a
        // position player, whose cover may have either of his two positions as primary.
        const std::vector<corvane::Variant> params =
            primary == 1 ? std::vector<corvane::Variant>{teamID} : std::vector<corvane::Variant>{teamID, primary, secondary};
        if (scalar(cover, params).toLong() > 0) return false;
    }

    // A good season just played keeps him.
    const std::int32_t year = worldLong(corvane::core::winCurrentYear);
    // PlayerAccum numbers seasons from 1 while Awards uses the year itself, so a world begun in
    // 2001 looks up season 5 and year 2005.
    const std::int32_t season = year - worldLong(corvane::core::winStartYear) + 1;
    const std::int32_t games = worldLong(corvane::core::winNumGamesPerSeason);
    auto line = query(
        "SELECT PrimaryPos, OutsPitched, P_ERA, B_PA, B_AVG, B_HR FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?",
        {playerID, season});
    if (!line->IsEOF()) {
        const bool awarded =
            scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND YearNumber = ?", {playerID, year}).toLong() > 0;
        // Playing time is required before an award or good figures count. Over 162 games a pitcher
        // needs more than 486 outs, and then an award or an ERA of at most 4; a batter needs more
        // than about 502 plate appearances, and then an award, a .280 average or 25 home runs.
        if (num(line->getValue(0)) == 1) {
            if (num(line->getValue(1)) > 3 * games && (awarded || real(line->getValue(2)) <= 4)) return false;
        } else if (num(line->getValue(3)) > corvane::whole(3.1 * games)) {
            if (awarded || real(line->getValue(4)) >= 0.280 || num(line->getValue(5)) >= 0.15 * games) return false;
        }
    }
    line->Close();

    // A tight budget decides on salary rank alone, with no dice and no regard to the scout's rank.
    if (tightBudget) return salaryPercentRank >= 75;

    std::int32_t m = 0;
    const std::int32_t s = salaryPercentRank;
    // The bands shift the chance by +7 to +29, +4 to +22 and +1 to +5 for ranks up to 20, 40 and
    // 50, by nothing from 51 to 65, then by -4 to -22 up to 80 and -7 to -29 above. A NULL rank
    // arrives from the candidate list as zero and so falls in the first band.
    if (s <= 20) {
        m = core::rollDice("2d12+5");
    } else if (s <= 40) {
        m = core::rollDice("2d10+2");
    } else if (s <= 50) {
        m = core::rollDice("1d5");
    } else if (s >= 66 && s <= 80) {
        m = -core::rollDice("2d10+2");
    } else if (s > 80) {
        m = -core::rollDice("2d12+5");
    }
    auto& random = corvane::core::randomSource();
    switch (contractYearsRemaining) {
        case 1: m += random.randomInt(20, 30); break;
        case 2: m += random.randomInt(5, 10); break;
        case 3: m += random.randomInt(2, 5); break;
        default: break;
    }
    // Free money adds its excess over 10 percent and a die: 30 percent free adds 21 to 30. Below
    // 10 percent, or with no figure, nothing is added.
    if (freePercent && *freePercent >= 10) m = corvane::whole(m + (*freePercent - 10) + core::rollDice("1d10"));
    const std::int32_t next = age + 1;
    // The factor goes by next year's age and scales the whole shift, whatever its sign: at 30 a
    // shift of 40 becomes 46, and one of -20 becomes -23.
    const double ageFactor = next <= 25 ? 0.65 : next <= 28 ? 0.85 : next <= 30 ? 0.95 : next <= 33 ? 1.15 : next <= 36 ? 1.25 : 1.45;
    m = corvane::whole(m * ageFactor);
    std::int32_t base = 0;
    switch (contractYearsRemaining) {
        case 1: base = 65; break;
        case 2: base = 60; break;
        case 3: base = 55; break;
        case 4: base = 50; break;
        default: break;
    }
    // The bar lies between 61 and 80, so a rank of 80 or more always keeps the player and one
    // below 61 is never stopped here.
    if (percentRank >= 60 + core::rollDice("1d20")) return false;
    // With one year left, a rank of 30 and a shift of 20, this is 65 - 30 + 20 = 55, to be met by
    // a roll from 1 to 100. Zero or less keeps him without a roll.
    const std::int32_t u = corvane::whole(base - percentRank + m);
    return u > 0 && random.randomInt(1, 100) <= u;
}

// A teamID of zero means the season's end for the clubs in Team; another id means one cut at most
// for that club. Group 1 considers only pitchers, group 2 only position players, other values
// both. With suggestion set nobody is released and the id chosen is returned; otherwise the result
// stays 0.
std::int32_t CPlayerCutter::releaseSurplusPlayers(std::int32_t, corvane::core::IProgessInfo* progress,
                                                  std::int32_t teamID, bool suggestion, std::int32_t group,
                                                  std::int32_t excludedPlayerID) {
    const bool seasonEnd = teamID == 0;
    const bool finances = worldBool(corvane::core::winFinances);
    std::vector<std::pair<std::int32_t, bool>> teams;  // (team, human-owned)
    // The clubs are read into a list first, so no cursor on Team is open while the releases below
    // change the rosters.
    for (auto rs = seasonEnd ? query("SELECT TeamID, HumanOwned FROM Team ORDER BY TeamID")
                             : query("SELECT TeamID, HumanOwned FROM Team WHERE TeamID = ?", {teamID});
         !rs->IsEOF(); rs->MoveNext()) {
        teams.emplace_back(num(rs->getValue(0)), rs->getValue(1).toBool());
    }
    // An association of real players that keeps them with their real clubs.
    auto realClubKeeps = corvane::roster::rosterServices().isWithRealTeamNextYear;
    // This is a local copy, so clearing it only switches off the test in the loop and leaves the
    // shared service as it was.
    if (!worldBool(corvane::core::winRealPlayers) || !worldBool(corvane::core::winPlayerAffinity)) realClubKeeps = nullptr;
    const std::int32_t nextYear = worldLong(corvane::core::winCurrentYear) + 1;
    std::int32_t result = 0;
    for (const auto& [team, human] : teams) {
        if (human && !core::simulation().unattendedAutoPlay && !suggestion) continue;
        // Taken once per club, the figure is not refreshed after a release, so the club's later
        // candidates are judged by the same percentage.
        const std::optional<std::int32_t> freePercent = freePercentOf(team);
        bool tight = false;
        if (seasonEnd) {
            if (finances && freePercent && *freePercent < 25) continue;
            tight = freePercent && *freePercent < 5;
        }
        report(progress, records::team_getTeamNameByID(team) + " is evaluating possible player releases...");
        std::int32_t allowed = 1;
        if (seasonEnd) {
            roster::RosterCount count;
            const std::int32_t healthy = roster::countRoster(team, count);
            // A thin roster gives up nobody: the limit is 25 men when the roster size is 35, and
            // otherwise one and a half major rosters, so a size of 25 needs at least 38.
            if (worldLong(corvane::core::winRosterSize) == 35) {
                allowed = healthy < 25 ? 0 : corvane::whole(0.65 * getReleaseCount(team, tight));
            } else {
                allowed = healthy < 1.5 * roster::getMajorRosterSize() ? 0 : getReleaseCount(team, tight);
            }
            // Without finances the limit is halved, so 6 becomes 3.
            if (!finances) allowed = corvane::whole(allowed / 2.0);
        }
        // Recorded before any cut and also for clubs allowed none, so the entry holds the limit,
        // not the number of players released.
        entries_.push_back({team, allowed});
        if (allowed <= 0) continue;

        const std::int32_t scoutID = teamLong(team, "ScoutID");
        // The list is a snapshot taken before the first release. The order of the tests matters,
        // since two of them roll dice: moving a test past them changes how many rolls are made.
        for (const Candidate& c : candidatesOf(team, scoutID, seasonEnd, tight)) {
            const bool pitcher = c.primary == 1;
            if ((group == 1 && !pitcher) || (group == 2 && pitcher)) continue;
            if (lockedOnRoster(c.id)) continue;
            // Naming an excluded player also switches this test off for the other candidates.
            if (realClubKeeps && excludedPlayerID == 0 && realClubKeeps(c.id, team, nextYear)) continue;
            // With finances on, a contract with no year used up is kept: three years with three
            // left stays, three with two left goes on to the next tests.
            if (seasonEnd && finances && c.years == c.yearsLeft) continue;
            if (isProtectedByPotential(c.potential, c.age)) continue;
            if (seasonEnd) {
                if (!isBetterFreeAgentAvailable(scoutID, c.percentRank, c.primary, c.pitcherClass)) continue;
                if (!rollReleaseDecision(team, c.id, c.salaryRank, c.percentRank, c.yearsLeft, freePercent, tight)) {
                    continue;
                }
            } else if (!surplusAtPosition(team, pitcher)) {
                continue;
            }
            if (c.id == excludedPlayerID) continue;
            if (receivedInTradeToday(team, c.id)) continue;
            if (seasonEnd && signedAsAmateurThisYear(team, c.id)) continue;

            // A suggestion uses up the allowance like a real release, so both stop at the same
            // limit.
            --allowed;
            report(progress, records::team_getTeamNameByID(team) + " Released " +
                                 records::player_getPlayerNameByID(c.id) + ".");
            if (suggestion) {
                result = c.id;
            } else {
                roster::releaseFromTeam(team, c.id);
            }
            // The single cut ends with the first man who passes; the season's end goes on until
            // the limit is spent or the candidates run out.
            if (!seasonEnd || allowed <= 0) break;
        }
    }
    return result;
}

}  // namespace corvane::frontoffice
