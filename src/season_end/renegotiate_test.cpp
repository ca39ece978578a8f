#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "platform/xml/document.h"
#include "season_end/renegotiate.h"
#include "season_end/tests/season_end_fixture.h"

namespace corvane::test {
namespace {

using namespace corvane::season;

TEST(ExtensionRules, AgeBandsChanceAndPenalty) {
    struct Band {
        std::int32_t age;
        double salaryRank, potential, tradeValue;
    };
    for (const auto& b : std::vector<Band>{{24, 0, 2, 4}, {25, 0, 1, 5}, {28, 0, 1, 5}, {29, 0.5, 0, 7}}) {
        const auto w = extensionWeights(b.age);
        EXPECT_EQ(std::vector<double>({w.salaryRank, w.potential, w.tradeValue}),
                  std::vector<double>({b.salaryRank, b.potential, b.tradeValue}))
            << "age " << b.age;
    }
    struct Chance {
        std::int32_t age, salaryRank, potential, tradeValue, penalty, chance;
    };
    const std::vector<Chance> chances = {
        {24, 10, 50, 80, 0, 70},   // (2*50 + 4*80) / 6
        {29, 50, 90, 80, 20, 61},  // (0.5*100 + 7*80) / 7.5 = 81.3, less 20
        {25, 0, 3, 0, 0, 0},       // 0.5 rounds to the even 0
        {26, 0, 9, 0, 0, 2},       // 1.5 rounds to the even 2
        {30, 150, 0, 0, 5, -5},    // the salary rank counts from 150 down
    };
    for (const auto& c : chances)
        EXPECT_EQ(extensionChance(c.age, c.salaryRank, c.potential, c.tradeValue, c.penalty), c.chance)
            << "age " << c.age << " potential " << c.potential;

    core::createDiceSimulators();
    core::simulation().random = std::make_shared<corvane::core::CRandom2>(99);
    struct Penalty {
        std::int32_t age, cliff, decline, years, lowest, highest;
    };
    const std::vector<Penalty> penalties = {
        {30, 35, 31, 2, 40, 40},     // before decline: the years alone
        {31, 35, 31, 2, 40, 40},     // at decline: no roll, no age term
        {32, 35, 31, 0, 3, 13},      // 2d6+1
        {33, 35, 31, 1, 13 + 20 + 20, 39 + 20 + 20},  // 3d9+8 plus 2, the years, 10 a year past decline
        {34, 35, 31, 0, 18, 45},     // 3d10+12 plus 3
        {35, 36, 30, 0, 28, 67},     // 3d14+20 plus 5
        {37, 36, 40, 1, 95, 120},    // past the cliff whatever the decline age
    };
    for (const auto& p : penalties) {
        std::int32_t lo = 1000, hi = -1000;
        for (int i = 0; i < 400; ++i) {
            const auto v = extensionPenalty(p.age, p.cliff, p.decline, p.years);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_GE(lo, p.lowest) << "age " << p.age;
        EXPECT_LE(hi, p.highest) << "age " << p.age;
        if (p.lowest != p.highest) {
            EXPECT_LT(lo, hi) << "age " << p.age << " never varies";
        }
    }
}

class ExtensionsTest : public SeasonEndTest {
protected:
    void SetUp() override {
        SeasonEndTest::SetUp();
        if (HasFatalFailure()) return;
        exec("UPDATE World SET Finances = -1, RealPlayers = 0, PlayerAffinity = 0");
        reloadWorld();
        core::settings().maxYearDeal = 7;
        core::simulation().random = std::make_shared<corvane::core::CRandom2>(4711);
        // Long contracts, greedy players and poor scouting by default: only
        // what a test sets is looked at.
        exec("UPDATE Player SET ContractYearsRemaining = 5, ContractYears = 5, Greed = 100, DeclineAge = 33, "
             "CliffAge = 36, SalaryPercentRank = 50, SpareField2 = 0");
        for (int n = 1; n <= 7; ++n)
            exec("UPDATE Player SET SalaryRequest" + std::to_string(n) + " = 1000 + " + std::to_string(n));
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, FuturePotential) SELECT t.PlayerID, "
             "m.ScoutID, 0, 0 FROM TeamPlayer AS t INNER JOIN Team AS m ON t.TeamID = m.TeamID");
        exec("UPDATE Team SET HumanOwned = 0");
        seasonEndServices().refreshBrowser = [this] { ++refreshes_; };
    }
    void TearDown() override {
        core::simulation().unattendedAutoPlay = false;
        SeasonEndTest::TearDown();
    }
    void candidate(std::int32_t player, std::int32_t age, std::int32_t years, std::int32_t tradeValue) {
        exec("UPDATE Player SET Age = ?, ContractYearsRemaining = ?, ContractYears = ? WHERE PlayerID = ?",
             {age, years, years, player});
        exec("UPDATE ScoutEvals SET CurrentTradeValue = ?, FuturePotential = 50 WHERE PlayerID = ?",
             {tradeValue, player});
    }
    void season(std::int32_t player, const std::string& column, std::int32_t majors) {
        exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, " + column + ") VALUES (?, 1, ?)", {player, majors});
    }
    void minors(std::int32_t player, const std::string& column, std::int32_t value) {
        exec("INSERT INTO MinorStats (PlayerID, YearNumber, " + column + ") VALUES (?, ?, ?)", {player, kYear, value});
    }
    // The (years, salary) of the player's ledger rows of the type, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> offers(std::int32_t player, std::int32_t type) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        auto rs = db().OpenRecordset(
            "SELECT variable2, Variable3 FROM Transactions WHERE PlayerID = ? AND TransactionType = ? ORDER BY Sequence",
            dao::dbOpenSnapshot, 0, {player, type});
        for (; !rs->IsEOF(); rs->MoveNext()) out.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).toLong());
        return out;
    }

    struct Progress : corvane::core::IProgessInfo {
        std::vector<std::string> texts;
        void statusMessage(std::string& text) override { texts.push_back(text); }
    };
    int refreshes_ = 0;
};

TEST_F(ExtensionsTest, WhoIsAskedAndHowRefusalsAreRetried) {
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "unattended play" : "the user's club");
        exec("DELETE FROM Transactions");
        exec("DELETE FROM PlayerAccum");
        exec("DELETE FROM MinorStats");
        core::simulation().unattendedAutoPlay = autoPlay;
        exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 2");
        candidate(6, 22, 0, 200);  // young: asked without a season line
        candidate(5, 30, 1, 200);  // no line for the closed season
        candidate(1, 30, 0, 200);  // majors equal to the minors
        season(1, "OutsPitched", 100);
        minors(1, "P_OutsPitched", 60);
        minors(1, "P_OutsPitched", 40);
        candidate(2, 30, 0, 200);  // one out more in the majors
        season(2, "OutsPitched", 101);
        minors(2, "P_OutsPitched", 100);
        candidate(11, 31, 0, 200);  // a batter with no minor-league line
        season(11, "B_PA", 1);
        candidate(3, 24, 3, 200);  // three years left: never looked at
        candidate(4, 24, 2, 0);    // a chance below 0
        candidate(9, 25, 0, 200);  // on the user's club
        refreshes_ = 0;
        Progress progress;
        CReNegotiate().considerExtensions(1, &progress);

        EXPECT_EQ(refreshes_, count("SELECT COUNT(*) FROM Team"));
        EXPECT_EQ(progress.texts.size(), static_cast<size_t>(count("SELECT COUNT(*) FROM Team") - (autoPlay ? 0 : 1)));
        for (const auto& t : progress.texts) EXPECT_NE(t.find(" Considering Contract Extensions..."), std::string::npos);
        for (const std::int32_t p : {5, 1, 3, 4}) EXPECT_TRUE(offers(p, 10).empty()) << "player " << p;
        EXPECT_EQ(offers(9, 10).empty(), !autoPlay);
        for (const std::int32_t p : {6, 2, 11}) {
            // Every refusal is on record; valuable players are asked again a
            // year shorter at their own price for that term, down to one year.
            const auto declined = offers(p, 10);
            ASSERT_FALSE(declined.empty()) << "player " << p;
            EXPECT_LE(declined.front().first, 4);
            EXPECT_EQ(declined.back().first, 1);
            for (size_t i = 1; i < declined.size(); ++i) {
                EXPECT_EQ(declined[i].first, declined[i - 1].first - 1);
                EXPECT_EQ(declined[i].second, 1000 + declined[i].first);
            }
            EXPECT_TRUE(offers(p, 5).empty());
        }
    }
}

TEST_F(ExtensionsTest, RealClubPlayersAreKeptOnlyWhenAffordable) {
    exec("UPDATE World SET RealPlayers = -1, PlayerAffinity = -1");
    reloadWorld();
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> asked;
    seasonEndServices().isWithRealTeamNextYear = [&](std::int32_t player, std::int32_t team, std::int32_t year) {
        asked[player] = {team, year};
        return player != 9;
    };
    candidate(6, 30, 0, 0);  // no season line and no chance, but his real club keeps him
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 6");  // no money test
    candidate(5, 30, 0, 0);  // kept, but the club cannot pay him
    exec("UPDATE Player SET SalaryRequest1 = 900000, SalaryRequest2 = 900000, SalaryRequest3 = 900000, "
         "SalaryRequest4 = 900000, SalaryRequest5 = 900000, SalaryRequest6 = 900000, "
         "SalaryRequest7 = 900000 WHERE PlayerID = 5");
    exec("UPDATE Team SET FranchisePoints = 100000, AdjustedFranchisePoints = 0 WHERE TeamID = 1");
    // Clubs must keep a tenth of their budget free.
    auto settings = std::make_shared<corvane::xml::Document>();
    settings->loadString("<SETTINGS><MAX_YEAR_DEAL>7</MAX_YEAR_DEAL>"
                         "<AI_BUDGET_MIN_THRESHHOLD>10</AI_BUDGET_MIN_THRESHHOLD></SETTINGS>");
    core::settings().engineSettings = settings;
    candidate(7, 30, 1, 0);  // a year left: the real club does not count
    candidate(9, 24, 0, 0);  // not with his real club next year
    CReNegotiate().considerExtensions(1, nullptr);

    EXPECT_EQ(asked.count(7), 0u);
    ASSERT_EQ(asked.count(6), 1u);
    EXPECT_EQ(asked[6], std::make_pair(1, kYear + 1));
    const auto extended = offers(6, 5);
    ASSERT_EQ(extended.size(), 1u);
    EXPECT_TRUE(offers(6, 10).empty());
    EXPECT_EQ(count("SELECT ContractYearsRemaining FROM Player WHERE PlayerID = 6"), extended[0].first);
    EXPECT_EQ(count("SELECT ContractYears FROM Player WHERE PlayerID = 6"), extended[0].first);
    EXPECT_EQ(count("SELECT ContractSalary FROM Player WHERE PlayerID = 6"), extended[0].second);
    EXPECT_EQ(count("SELECT Available FROM Player WHERE PlayerID = 6"), 0);
    for (const std::int32_t p : {5, 7, 9})
        EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = ?", {p}), 0)
            << "player " << p << " type " << count("SELECT MAX(TransactionType) FROM Transactions WHERE PlayerID = ?", {p});
}

}  // namespace
}  // namespace corvane::test
