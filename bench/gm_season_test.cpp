// The first weeks of a season of 30 computer-run clubs under their general
// managers: every club is whole after every day (roster of the association's
// size, 25 major leaguers, complete lineups, a valid staff), no club trades
// more than the limit, and injured players go on the disabled list. On the
// same kind of association: the roster auto-fill of a short club, and the
// free-agent search that makes new men when nobody is affordable.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/questions.h"
#include "core/app_context.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "frontoffice/auto_roster_filler.h"
#include "frontoffice/trade_scanner.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "roster/roster_rules.h"
#include "gm_season.h"
#include "headless_season.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kSeed = 5;

TEST(GeneralManagers, EveryClubIsWholeAfterEveryDay) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(kYear, kSeed);
    dealRosters();
    // What the roster pass leaves wrong is shown; the general managers'
    // first turn must mend it, and from then on every day's end is checked.
    for (const std::string& wrong : invalidClubs()) std::cout << "after the roster pass: " << wrong << "\n";

    std::vector<std::string> failures;
    std::int32_t days = 0;
    const SeasonTimes season = playRegularSeason(5, 10, [&] {
        ++days;
        for (const std::string& wrong : invalidClubs()) failures.push_back("day " + std::to_string(days) + " " + wrong);
    });
    EXPECT_GT(season.gamesPlayed, 400);
    EXPECT_GT(days, 30);
    for (std::size_t i = 0; i < failures.size() && i < 10; ++i) ADD_FAILURE() << failures[i];

    const SeasonMoves moves = countSeasonMoves();
    std::cout << movesTable(moves);
    EXPECT_LE(moves.mostTradesOfAClub, 5);
    EXPECT_GT(moves.placedOnDL, 0);
    EXPECT_GT(moves.activated, 0);
    EXPECT_GT(moves.calledUp, 0);
}

std::int64_t one(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->IsEOF() ? 0 : rs->getValue(0).toInt64();
}
void run(const std::string& sql, const std::vector<Variant>& params = {}) {
    core::session().assocDb->Execute(sql, params);
}
std::int32_t organisation(std::int32_t team) {
    roster::RosterCount c;
    roster::countRoster(team, c);
    return c.organisation();
}
// Club players of the level, disabled ones left out.
std::int64_t atLevel(std::int32_t team, std::int32_t level) {
    return one("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID WHERE "
               "TeamPlayer.TeamID = ? AND Player.PlayLevel = ? AND Player.Disabled = 0",
               {team, level});
}
std::vector<std::int32_t> minorLeaguers(std::int32_t team, int n) {
    std::vector<std::int32_t> ids;
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT Player.PlayerID FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID WHERE "
        "TeamPlayer.TeamID = ? AND Player.PlayLevel = 1 ORDER BY Player.PlayerID LIMIT ?",
        dao::dbOpenSnapshot, 0, {team, n});
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

TEST(GeneralManagers, AutoFillAndTheFreeAgentSearchFillShortClubs) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), kSeed));
    buildSeasonAssociation(kYear, kSeed);
    dealRosters();
    auto messages = std::make_shared<core::testing::ScriptedUser>();
    auto said = [&](const std::string& text) {
        core::showNotices();
        return !messages->shown().empty() && messages->shown().back().prompt == text;
    };
    auto signings = [] { return one("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4"); };
    auto fill = [](std::int32_t team) {
        frontoffice::CAutoRosterFiller filler;
        filler.init(team);
        return filler.autoFillRoster(core::defaultAnswers());
    };
    constexpr std::int32_t kClub = 1;
    ASSERT_EQ(organisation(kClub), 50);
    const std::int64_t before = signings();

    // A full organisation signs nobody.
    EXPECT_FALSE(fill(kClub));
    EXPECT_TRUE(said("This roster is fully stocked."));
    EXPECT_EQ(signings(), before);

    // Two short: two signings, then every man at his level.
    for (const std::int32_t id : minorLeaguers(kClub, 2)) money::transactions().releasePlayer(kClub, id);
    ASSERT_EQ(organisation(kClub), 48);
    EXPECT_TRUE(fill(kClub));
    EXPECT_EQ(organisation(kClub), 50);
    EXPECT_EQ(signings(), before + 2);
    EXPECT_EQ(atLevel(kClub, 2), 25);

    // Free money exactly the cheapest asking salary: nothing signed.
    money::transactions().releasePlayer(kClub, minorLeaguers(kClub, 1).front());
    const std::int32_t cheapest = money::getCheapestFreeAgentSalary(kClub, false);
    money::CTeamFinancialState money;
    money.init(kClub, 0);
    run("UPDATE Team SET FranchisePoints = FranchisePoints - ? WHERE TeamID = ?",
        {static_cast<std::int32_t>(money.FreeMoney()) - cheapest, kClub});
    money.init(kClub, 0);
    ASSERT_EQ(static_cast<std::int32_t>(money.FreeMoney()), cheapest);
    EXPECT_FALSE(fill(kClub));
    EXPECT_TRUE(said("Sorry, not enough financial resources to fill roster."));
    EXPECT_EQ(organisation(kClub), 49);

    // After the first season a short club that can pay none of the free
    // agents has new ones made, once, and signs one of them.
    constexpr std::int32_t kShort = 2;
    money::transactions().releasePlayer(kShort, minorLeaguers(kShort, 1).front());
    money.init(kShort, 0);
    ASSERT_GT(money.FreePercent(), 5);
    run("UPDATE Player SET SalaryRequest1 = ? WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)",
        {static_cast<std::int32_t>(money.FreeMoney()) + 1});
    run("UPDATE World SET YearsPlayed = 1");
    // As after a day's end: no release waits for a club.
    core::session().releasedFreeAgentPending = false;
    const std::int64_t players = one("SELECT COUNT(*) FROM Player");
    const std::int64_t last = one("SELECT MAX(PlayerID) FROM Player");
    frontoffice::CTradeAndFAScanner fa;
    fa.scanOptions(kShort, {kYear, 4, 1}, true, 0, 0, true, 0);
    EXPECT_EQ(fa.chooseMove(false, true, core::defaultAnswers()), frontoffice::kScanSignFreeAgent);
    EXPECT_GT(fa.TargetPlayerID(), last);
    EXPECT_EQ(one("SELECT COUNT(*) FROM Player"), players + 5 * 30);
}

}  // namespace
}  // namespace corvane::bench
