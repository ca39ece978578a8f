// The front office on a created association of 30 clubs whose
// organisations the initial draft filled: every club values every player
// (timed), states its needs, has its organisation assigned and releases
// at season end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/questions.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/team_needs.h"
#include "frontoffice/trade_valuation.h"
#include "roster/roster_services.h"
#include "cpu_time.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"
#include "roster/roster_rules.h"

namespace corvane::bench {
namespace {

dao::Database& db() { return *core::session().assocDb; }

std::int64_t one(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toInt64();
}

std::vector<std::int32_t> teams() {
    std::vector<std::int32_t> ids;
    auto rs = db().OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

std::int32_t minorQuota(std::int32_t code) { return code >= 2 && code <= 9 ? 2 : (code == 12 ? 2 : 5); }

bool ageFitsLevel(std::int32_t age, std::int32_t level) {
    if (level == -3) return age <= 21;
    if (level == -2) return age >= 22 && age <= 25;
    return age > 25;
}

// Beyond a level's quota for a position only players whose age sends them
// there.
void expectMinorsByQuotaAndAge(std::int32_t team) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::array<std::int32_t, 2>> cells;  // (level, code) -> (all, off age)
    auto rs = db().OpenRecordset(
        "SELECT Player.PlayLevel, Player.PrimaryPos, Player.PitcherClass, Player.Age FROM Player INNER JOIN TeamPlayer "
        "ON TeamPlayer.PlayerID = Player.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.Disabled = 0 AND "
        "Player.PlayLevel <> 2",
        dao::dbOpenSnapshot, 0, {team});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t level = rs->getValue(0).toLong();
        EXPECT_TRUE(level == 1 || level == -2 || level == -3) << "team " << team << " level " << level;
        const std::int32_t pos = rs->getValue(1).toLong();
        const std::int32_t code = pos == 1 ? 9 + rs->getValue(2).toLong() : pos;
        auto& cell = cells[{level, code}];
        ++cell[0];
        if (!ageFitsLevel(rs->getValue(3).toLong(), level)) ++cell[1];
    }
    for (const auto& [key, cell] : cells) {
        EXPECT_LE(cell[1], minorQuota(key.second)) << "team " << team << " level " << key.first << " code " << key.second;
    }
}

TEST(FrontOffice, ValuesNeedsAssignmentAndReleasesOfANewAssociation) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), 11));
    buildSeasonAssociation(2019, 11);
    ASSERT_EQ(dealPoolToTeams().teams, 30);

    // Every player, as every club's scout sees him.
    db().Execute("UPDATE ScoutEvals SET CurrentTradeValue = 0, OriginalTradeValue = NULL");
    const std::int64_t rows = one("SELECT COUNT(*) FROM ScoutEvals");
    const double start = corvane::bench::processCpuSeconds();
    frontoffice::CTradeValuation().evaluateAllTeams(0);
    const double seconds = corvane::bench::processCpuSeconds() - start;
    std::cout << "valuing every player of " << teams().size() << " clubs (" << rows << " evaluations): " << seconds
              << " s CPU\n";
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ScoutEvals WHERE CurrentTradeValue = 0 OR CurrentTradeValue IS NULL"), 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ScoutEvals WHERE OriginalTradeValue IS NULL OR OriginalTradeValue <> "
                  "CurrentTradeValue"),
              0);
    // Values spread: the scouts tell players apart.
    EXPECT_GT(one("SELECT COUNT(DISTINCT CurrentTradeValue) FROM ScoutEvals"), 40);

    // Every club's needs: five, the greatest three as text.
    for (const std::int32_t team : teams()) {
        frontoffice::CTeamNeeds needs;
        needs.init(team);
        needs.UpdateValuesBasedOnNeeds();
        EXPECT_EQ(one("SELECT COUNT(*) FROM TeamNeeds WHERE TeamID = ?", {team}), 5) << team;
        auto text = db().OpenRecordset("SELECT SpareTextField3 FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, 0,
                                       {team});
        const std::string t = text->getValue(0).toText();
        EXPECT_EQ(t.front(), ' ') << team;
        EXPECT_LE(t.size(), 50u);
        EXPECT_EQ(std::count(t.begin(), t.end(), ','), 2) << t;
    }

    // Every organisation sorted from scratch.
    for (const std::int32_t team : teams()) {
        ASSERT_TRUE(frontoffice::CRosterAssigner(core::defaultAnswers()).assignRoster(team, 0)) << team;
        roster::RosterCount c;
        roster::countRoster(team, c);
        EXPECT_EQ(c.majorPitchers + c.majorPositionPlayers, 25) << team;
        // A club without the pitchers a slot wants gives it to a position
        // player, down to the rotation and four.
        EXPECT_GE(c.majorPitchers, 9) << team;
        EXPECT_LE(c.majorPitchers, 12) << team;
        EXPECT_GE(one("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID "
                      "WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 2 AND (Player.PrimaryPos = 2 OR "
                      "Player.SecondaryPos = 2)",
                      {team}),
                  2)
            << team;
        expectMinorsByQuotaAndAge(team);
        EXPECT_TRUE(roster::areLineupsComplete(team)) << team;
        EXPECT_TRUE(roster::areTeamLineupsValid(team, false)) << team;
        EXPECT_TRUE(roster::isPitchingStaffValid(team)) << team;
    }

    // The season-end releases: each club within what it was allowed, the
    // allowance within the rule (no money figure here: 1d4+4 less the
    // obligations, halved without finances).
    // Contracts of one to five years, part run, as a season end finds them.
    db().Execute("UPDATE Player SET ContractYears = 1 + PlayerID % 5 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer)");
    db().Execute("UPDATE Player SET ContractYearsRemaining = 1 + (PlayerID / 5) % ContractYears WHERE PlayerID IN "
                 "(SELECT PlayerID FROM TeamPlayer)");
    std::cout << "contracts with at most 3 years left, not in their first year: "
              << one("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID WHERE "
                     "ContractYearsRemaining <= 3 AND ContractYears <> ContractYearsRemaining")
              << "; free agents: " << one("SELECT COUNT(*) FROM Player WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) AND Retired = 0")
              << "\n";
    std::map<std::int32_t, std::int64_t> before;
    for (const std::int32_t team : teams()) before[team] = one("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = ?", {team});
    const bool finances = one("SELECT Finances FROM World") != 0;
    core::randomSource().seed(2019);
    frontoffice::CPlayerCutter cutter;
    cutter.releaseSurplusPlayers(2019, nullptr, 0, false, 0, 0);
    // A club with less than a quarter of its budget free releases nobody.
    std::set<std::int32_t> evaluated;
    for (const auto& e : cutter.entries()) evaluated.insert(e.teamID);
    EXPECT_EQ(evaluated.size(), cutter.entries().size());
    const auto& freeMoney = corvane::roster::rosterServices().freeMoney;
    for (const std::int32_t team : teams()) {
        if (evaluated.count(team)) continue;
        ASSERT_TRUE(finances && freeMoney) << team;
        const double budget = static_cast<double>(
            one("SELECT FranchisePoints + AdjustedFranchisePoints FROM Team WHERE TeamID = ?", {team}));
        EXPECT_LT(freeMoney(team) / budget * 100.0, 25.5) << team;
    }
    std::int64_t total = 0;
    for (const auto& e : cutter.entries()) {
        const std::int64_t released = before[e.teamID] - one("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = ?", {e.teamID});
        total += released;
        EXPECT_GE(released, 0);
        EXPECT_LE(released, e.allowed) << e.teamID;
        EXPECT_GE(e.allowed, finances ? 5 : 2) << e.teamID;
        EXPECT_LE(e.allowed, finances ? 8 : 4) << e.teamID;
    }
    std::cout << "season-end releases: " << total << " players of " << teams().size() << " clubs\n";
    EXPECT_GT(total, 0);
}

}  // namespace
}  // namespace corvane::bench
