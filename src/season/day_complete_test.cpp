/*
 * Exercises the end-of-day pass and its limits against a test league. Tests that need to watch the
 * pass derive a local Steps from CDailyCycleOnly, override the few steps of interest to count
 * calls or return fixed answers, and then read the Team table and the session flags. The limits
 * and the state rule are called directly, without a pass.
 */
#include "season/day_complete.h"

#include <gtest/gtest.h>

#include "core/app_context.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/random2.h"
#include "core/write_scope.h"
#include "season/tests/daily_fixture.h"
#include "season/league_calendar.h"

namespace corvane::test {
namespace {

using corvane::season::CDayCompleteHelper;

// Each row gives the new state first and the old one second, so {1, 3} is the fall that needs an
// evaluation and {3, 1} the climb that does not. In the last two rows a state outside 1 to 6
// settles it: {0, 4} is false although leaving 4 would otherwise count.
TEST(GmStateChange, WhichChangesNeedAnEvaluation) {
    struct Case {
        std::int32_t newState, oldState;
        bool expected;
    } cases[] = {{1, 1, false}, {1, 2, false}, {2, 1, false}, {2, 3, false}, {3, 2, false}, {3, 1, false},
                 {1, 3, true},  {4, 1, true},  {1, 4, true},  {5, 2, true},  {6, 6, false}, {2, 6, true},
                 {0, 4, false}, {7, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDayCompleteHelper::gmStateChangeNeedsEval(c.newState, c.oldState), c.expected)
            << c.newState << " from " << c.oldState;
    }
}

class DayCompleteTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        // A fixed seed makes the rolls of the pass the same in each run.
        core::simulation().random = std::make_shared<corvane::core::CRandom2>(17);
        addGame(1, 4, 5, 1, 2, 0, true);
        addGame(2, 4, 6, 1, 2, 0, false);
    }
    // Writes the rows straight into the table, so the limits are tested on what is stored there.
    void addTransactions(std::int32_t type, std::int32_t source, std::int32_t target, std::int32_t year,
                         std::int32_t round, int count) {
        for (int i = 0; i < count; ++i) {
            exec("INSERT INTO Transactions (TransactionType, SourceTeamID, TargetTeamID, YearNumber, RoundDrafted) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {type, source, target, year, round});
        }
    }
};

TEST_F(DayCompleteTest, TradeAndSigningLimitsCountThisYearsLedger) {
    CDayCompleteHelper h;
    // Team 1 now stands in seven trades, but only the four of this year count, one short of the
    // limit of 5.
    addTransactions(1, 1, 3, kYear, 0, 4);
    addTransactions(1, 3, 1, kYear - 1, 0, 3);  // last year
    EXPECT_FALSE(h.hasReachedTradeLimit(1));
    addTransactions(1, 4, 1, kYear, 0, 1);  // either side counts
    EXPECT_TRUE(h.hasReachedTradeLimit(1));
    // Team 3 took part in the same four trades of this year and not in the fifth, so it stays
    // below the limit.
    EXPECT_FALSE(h.hasReachedTradeLimit(3));

    // Five signings, but with round 0 instead of -1, so none of them counts.
    addTransactions(4, 2, 0, kYear, 0, 5);  // off-season signings
    EXPECT_FALSE(h.hasReachedSigningLimit(2));
    addTransactions(4, 2, 0, kYear, -1, 4);
    EXPECT_FALSE(h.hasReachedSigningLimit(2));
    addTransactions(4, 2, 0, kYear, -1, 1);
    EXPECT_TRUE(h.hasReachedSigningLimit(2));

    // A row rewritten or removed counts as it now stands.
    exec("UPDATE Transactions SET TransactionType = 7 WHERE TransactionType = 1 AND SourceTeamID = 4");
    // The retyped row was team 1's fifth trade; four remain.
    EXPECT_FALSE(h.hasReachedTradeLimit(1));
    exec("UPDATE Transactions SET YearNumber = ? WHERE TransactionType = 1 AND YearNumber = ?", {kYear, kYear - 1});
    // The three trades moved into this year join the four already there, which makes seven for
    // team 3.
    EXPECT_TRUE(h.hasReachedTradeLimit(3));
    exec("DELETE FROM Transactions WHERE TransactionType = 4 AND RoundDrafted = -1");
    // Only the five signings with round 0 are left, and they do not count.
    EXPECT_FALSE(h.hasReachedSigningLimit(2));
}

TEST_F(DayCompleteTest, OutsideTheRegularSeasonOnlyTheDailyUpkeepRuns) {
    setState(10);
    exec("UPDATE Team SET DaysTillStateReCalc = 5, GMState = 2, DaysSinceLastTalentEval = 3");
    // One counter serves both the state choice and the minor-league run, so a single 0 shows that
    // neither was asked. The state 4 returned differs from the stored 2 and would show in Team if
    // it were written.
    struct Steps : corvane::season::CDailyCycleOnly {
        int frontOffice = 0;
        std::int32_t chooseGMState(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
            return ++frontOffice, 4;
        }
        void simulateMinorsStats() override { ++frontOffice; }
    } steps;
    // Both flags start out set, so the checks below prove that the pass cleared them.
    core::session().releasedFreeAgentPending = true;
    core::session().databaseReopened = true;
    bool news = true;
    season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner(),
                                                       steps);
    EXPECT_EQ(steps.frontOffice, 0);
    // The countdown from 5 to 4 belongs to the upkeep that runs in any state the pass accepts.
    EXPECT_EQ(scalar("SELECT MAX(DaysTillStateReCalc) FROM Team").toLong(), 4);
    EXPECT_EQ(scalar("SELECT MAX(GMState) FROM Team").toLong(), 2);
    EXPECT_FALSE(core::session().releasedFreeAgentPending);
    // Team 1 has one game played: not a backup point.
    EXPECT_FALSE(season::wasDatabaseReopened());
}

TEST_F(DayCompleteTest, RegularSeasonEvaluatesOnAMeaningfulStateChange) {
    // Three wins and four losses put team 1 at 7 games, where a minor-league run falls due.
    exec("UPDATE Team SET GMState = 3, DaysSinceLastTalentEval = 10, Wins = 3, Losses = 4 WHERE TeamID = 1");
    exec("UPDATE Team SET GMState = 1, DaysSinceLastTalentEval = 10 WHERE TeamID <> 1");
    reloadWorld();
    struct Steps : corvane::season::CDailyCycleOnly {
        std::vector<std::int32_t> evaluated;
        int minors = 0;
        // Team 1 turns from gmsGetBetter2 to gmsNotLooking; team 2 from 1 to 2.
        std::int32_t chooseGMState(std::int32_t team, std::int32_t, std::int32_t, std::int32_t) override {
            return team <= 2 ? (team == 1 ? 1 : 2) : 1;
        }
        void evaluateTeamTalent(std::int32_t team, std::int32_t) override { evaluated.push_back(team); }
        std::int32_t rollDaysTillStateReCalc(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
            return 12;
        }
        void simulateMinorsStats() override { ++minors; }
    } steps;
    auto& evaluated = steps.evaluated;
    auto& minors = steps.minors;
    bool news = false;
    // No evaluation table: only the state change asks for one.
    season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner(),
                                                       steps);
    // Only team 1 makes a change that counts, from 3 to 1. Team 2 goes from 1 to 2, and the others
    // stay at 1.
    EXPECT_EQ(evaluated, std::vector<std::int32_t>{1});
    // The evaluation sets the count to 1 and the daily step adds 1. Team 2 was not evaluated and
    // goes from 10 to 11.
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = 1").toLong(), 2);
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = 2").toLong(), 11);
    EXPECT_EQ(scalar("SELECT GMState FROM Team WHERE TeamID = 2").toLong(), 2);
    // The 12 comes from the overridden roll, which replaces the value the daily countdown had
    // lowered.
    EXPECT_EQ(scalar("SELECT MIN(DaysTillStateReCalc) FROM Team").toLong(), 12);
    // Team 1 at 7 games: the minor leagues accrue, once for that count
    // (team 1 idle on the next day leaves it at 7), again at 14.
    EXPECT_EQ(minors, 1);
    season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner(),
                                                       steps);
    EXPECT_EQ(minors, 1);
    // Ten wins and four losses make 14 games, a new count and so a new mark.
    exec("UPDATE Team SET Wins = 10 WHERE TeamID = 1");
    season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner(),
                                                       steps);
    EXPECT_EQ(minors, 2);
}

// The question about the short list's free agents waits for the day's
// write to end: nobody could answer it inside.
TEST_F(DayCompleteTest, TheShortListQuestionComesOnceTheDayIsWritten) {
    std::vector<std::string> refused;
    // Collects what is refused inside a write, so a question put too early shows up as an entry in
    // the list.
    const auto previous =
        corvane::core::setWriteScopeViolationHandler([&](const std::string& what) { refused.push_back(what); });
    auto messages = std::make_shared<corvane::core::testing::ScriptedUser>();
    answerWith(messages.get());
    core::settings().userOptions.stopShortList = true;
    core::session().shortListFreeAgentNotice = true;
    core::simulation().stopAutoPlay = false;
    messages->scriptAnswer(corvane::core::kConfirmYes);
    bool news = false;
    corvane::season::CDailyCycleOnly steps;
    season::dayCompleteHelper().processDayComplete(nullptr, core::worldInfo(), nullptr, news, owner(),
                                                       steps);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(refused.empty()) << refused.front();
    ASSERT_EQ(messages->shown().size(), 1U);
    EXPECT_TRUE(messages->shown()[0].question);
    EXPECT_NE(messages->shown()[0].prompt.find("\"Short List\""), std::string::npos);
    // The scripted yes has to reach the autoplay switch, and by the time the pass returns.
    EXPECT_TRUE(core::simulation().stopAutoPlay);
    EXPECT_FALSE(core::session().shortListFreeAgentNotice);
    // These switches and handlers are shared by the program. They are put back because the user
    // and the list behind them end with this test.
    core::simulation().stopAutoPlay = false;
    core::settings().userOptions.stopShortList = false;
    answerWith(nullptr);
    corvane::core::setWriteScopeViolationHandler(previous);
}

}  // namespace
}  // namespace corvane::test
