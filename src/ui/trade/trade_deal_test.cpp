// The trade's rules headless: the value of each side and the partner's
// answer in words, the partner's value of a player, the money check, the
// checks made when a trade is made (each refusal writes nothing), the
// contract extension's answer, and a trade killed while it is written.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/assoc_cache.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "money/tests/money_fixture.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "season/league_calendar.h"
#include "sim/model/engine_tunables.h"
#include "ui/trade/contract_extension.h"
#include "ui/trade/trade_deal.h"

namespace corvane::test {
namespace {

namespace tr = corvane::ui::trades;

// Fields left out stay 0: the men are healthy and not pitchers, so neither the injury deduction
// nor the relievers' factor touches these sides. Ids run from 1.
std::vector<tr::DealPlayer> side(std::initializer_list<std::int32_t> values) {
    std::vector<tr::DealPlayer> players;
    std::int32_t id = 0;
    for (const std::int32_t v : values) players.push_back({.playerID = ++id, .tradeValue = v});
    return players;
}

// Gives the partnerBest argument of sideValue(); an empty side yields 0.
std::int32_t best(const std::vector<tr::DealPlayer>& s) {
    std::int32_t b = 0;
    for (const auto& p : s) b = std::max(b, p.tradeValue);
    return b;
}

// Deals as the window values them: the partner receives the user's side
// and gives its own; each row names the sentence its difference gives.
TEST(TradeAnswer, DealsAndTheSentencesTheirValuesGive) {
    // The two expected values are kept next to the sentence, so a failure shows whether the
    // pricing or the ladder went wrong.
    struct Case {
        std::vector<tr::DealPlayer> user, partner;
        std::int32_t userValue, partnerValue;
        bool accepted;
        const char* sentence;
    };
    // Classes 3 and 2 both differ from the starter's 1, which makes each of these pitchers a
    // reliever.
    const tr::DealPlayer reliever1{.playerID = 1, .tradeValue = 50, .primaryPos = 1, .pitcherClass = 3};
    const tr::DealPlayer reliever2{.playerID = 2, .tradeValue = 45, .primaryPos = 1, .pitcherClass = 2};
    const Case cases[] = {
        {side({70, 50}), side({60}), 100, 60, true, "We would be thrilled with this trade.  Let's do it!"},
        {side({75, 40}), side({85}), 75, 85, false, "Not bad, but it's really not a good trade for us at this time."},
        {side({45, 30}), side({80}), 0, 80, false,
         "Not even close to what we are looking for.  From our perspective, this is a poor offer."},
        {side({60}), side({80, 70, 60, 30}), 60, 202, false,
         "Not even close to what we are looking for.  From our perspective, this is a poor offer."},
        {side({84}), side({60, 33}), 84, 76, true, "That's a fair trade."},
        {side({83}), side({60, 33}), 83, 76, false,
         "That's a pretty good offer, but not quite enough.  We are getting really close to a deal here!"},
        {side({76}), side({60, 33}), 76, 76, false, "Decent offer, but we'd want just a little more."},
        {side({71}), side({76}), 71, 76, false, "Decent offer, but we'd want just a little more."},
        {side({65}), side({76}), 65, 76, false, "We are not really interested in doing that deal at all."},
        {side({95}), side({76}), 95, 76, true, "That's a great deal.  We'd love to make this trade."},
        {side({98}), side({76}), 98, 76, true, "Excellent proposal!  We are willing to do this trade."},
        // Two relievers alone lose a further 15 %: 50 + 0.6 x 45 = 77 x 0.85.
        {{reliever1, reliever2}, side({40}), 65, 40, true, "We would be thrilled with this trade.  Let's do it!"},
        {{reliever1}, side({40}), 50, 40, true, "That's a fair trade."},
        // A partner man valued 0 still makes the user's side a package: 50 + 0.6 x 45 = 77 x 0.85.
        {{reliever1, reliever2}, side({0}), 65, 0, true, "We would be thrilled with this trade.  Let's do it!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.userValue << " partner " << c.partnerValue);
        // Only the user's side gets the package correction, measured against the partner's best
        // man; the partner's side is a plain weighted sum, as in 60 + 0.5 x 33 = 76.5, rounded to
        // 76.
        const std::int32_t v1 = tr::sideValue(c.user, true, best(c.partner));
        const std::int32_t v2 = tr::sideValue(c.partner, false, 0);
        EXPECT_EQ(v1, c.userValue);
        EXPECT_EQ(v2, c.partnerValue);
        const tr::DealAnswer a = tr::answerForDifference(v1 - v2);
        EXPECT_EQ(a.accepted, c.accepted);
        EXPECT_EQ(a.sentence, c.sentence);
    }
    // The ladder's edges: each threshold and the value below it.
    const std::pair<std::int32_t, std::int32_t> edges[] = {{25, 24}, {21, 20}, {15, 14}, {8, 7}, {1, 0}, {-5, -6},
                                                           {-10, -11}, {-20, -21}};
    // Compares the sentences on both sides of a threshold without spelling them out; a shifted
    // threshold would make a pair equal.
    for (const auto& [at, below] : edges)
        EXPECT_NE(tr::answerForDifference(at).sentence, tr::answerForDifference(below).sentence) << at;
    EXPECT_FALSE(tr::answerForDifference(7).accepted);
    EXPECT_TRUE(tr::answerForDifference(8).accepted);
    // An injured man counts his value less his severity, at least 1.
    EXPECT_EQ(tr::sideValue({{.playerID = 1, .tradeValue = 50, .injurySeverity = 12}}, false, 0), 38);
    // 50 - 60 would be -10, so the lower bound of 1 applies.
    EXPECT_EQ(tr::sideValue({{.playerID = 1, .tradeValue = 50, .injurySeverity = 60}}, false, 0), 1);
}

// Gives each test a league in which club 4 is the user's and club 5 the computer's, both with
// plenty of money, so that a refusal comes from what the test itself changes.
class TradeDealTest : public MoneyTest {
protected:
    static constexpr std::int32_t kUser = 4, kPartner = 5;

    void SetUp() override {
        MoneyTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be tested
        // here before the database is used.
        if (HasFatalFailure()) return;
        core::setHumanTeamID(kUser);
        exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 4");
        money(kUser, 100000);
        money(kPartner, 100000);
        // Holds a share in the ledger for the length of the test.
        ledger_ = corvane::money::transactionsPtr();
    }
    void TearDown() override {
        // The ledger's tables are closed while the fixture still stands; the base tear-down has to
        // come last.
        corvane::money::transactions().closeTables();
        // The human club is kept outside the fixture, so it is put back to 0 for the tests that
        // follow.
        core::setHumanTeamID(0);
        MoneyTest::TearDown();
    }
    // Reads the TeamPlayer table directly and not through the lookups that the tested code uses.
    std::int32_t teamOf(std::int32_t player) {
        return scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {player}).toLong();
    }
    // Compared before and after a refusal to show that nothing was written.
    std::int32_t ledgerRows() { return count("SELECT COUNT(*) FROM Transactions"); }
    std::shared_ptr<corvane::money::CTransactions> ledger_;
};

TEST_F(TradeDealTest, ThePartnersValueOfAPlayer) {
    add({.id = 900, .team = kUser, .pos = 2});
    add({.id = 901, .team = kUser, .pos = 2});
    exec("UPDATE Player SET SpareField2 = 1 WHERE PlayerID = 901");
    // The edge for the user's own men: 30 still shrinks to 1 while 31 is kept whole.
    EXPECT_EQ(tr::adjustTradeValue(900, 30, kUser), 1);
    EXPECT_EQ(tr::adjustTradeValue(900, 31, kUser), 31);
    // A quarter of 31 is 7.75 and rounds up to 8; a quarter of 34 is 8.5 and rounds down to the
    // same 8.
    EXPECT_EQ(tr::adjustTradeValue(901, 31, kUser), 8);
    EXPECT_EQ(tr::adjustTradeValue(901, 34, kUser), 8) << "8.5 to the even 8";
    // Other clubs' minor leaguers by age.
    add({.id = 910, .team = kPartner, .pos = 2, .level = 1});
    // Ages on both sides of the steps: 24 gains 5, 25 nothing, 33 loses 15 and 34 loses 25, while
    // 14 is too young for the bonus.
    for (const auto& [age, value] : std::vector<std::pair<int, int>>{{24, 55}, {25, 50}, {33, 35}, {34, 25}, {14, 50}}) {
        exec("UPDATE Player SET Age = ? WHERE PlayerID = 910", {age});
        EXPECT_EQ(tr::adjustTradeValue(910, 50, kUser), value) << "age " << age;
    }
    exec("UPDATE Player SET Age = 35 WHERE PlayerID = 910");
    // 10 - 25 for a man over 33.
    EXPECT_EQ(tr::adjustTradeValue(910, 10, kUser), -15) << "no lower bound";
    // Major-league pitchers by staff role.
    add({.id = 920, .team = kPartner, .pos = 1, .pitcherClass = 1});
    EXPECT_EQ(tr::adjustTradeValue(920, 50, kUser), 50) << "no staff row";
    // Depth 5 lies beyond the rotation's bonuses and role 2 has none, so both keep 50; role 3 adds
    // 3 whatever the depth.
    for (const auto& [role, depth, value] :
         std::vector<std::tuple<int, int, int>>{{1, 1, 60}, {1, 2, 55}, {1, 4, 51}, {1, 5, 50}, {2, 1, 50}, {3, 1, 53}}) {
        // The tested function reads only the first staff row, so the former one must go before the
        // next case.
        exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = 920");
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (5, 920, 2, ?, ?)",
             {role, depth});
        EXPECT_EQ(tr::adjustTradeValue(920, 50, kUser), value) << "role " << role << " depth " << depth;
    }
    // A hitter by his batting slots: ninth in two lineups gains 4.
    add({.id = 930, .team = kPartner, .pos = 6});
    // Two lineups, because the bonus is counted once for each of them.
    exec("INSERT INTO Lineup (LineupID, TeamID, Type, PlayLevel) VALUES (70, 5, 1, 2), (71, 5, 2, 2)");
    exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (70, 930, 9, 6), "
         "(71, 930, 9, 6)");
    EXPECT_EQ(tr::adjustTradeValue(930, 50, kUser), 54);
    exec("UPDATE LineupPlayer SET BattingPos = 3 WHERE PlayerID = 930");
    // Third place is worth 7 in each of the two lineups: 50 + 14.
    EXPECT_EQ(tr::adjustTradeValue(930, 50, kUser), 64);
}

// Goes through the three refusals in turn: the user short of money, the partner short of money,
// and the partner unable to refill its roster. Each later step relies on the salaries and money
// left by the one before.
TEST_F(TradeDealTest, TheMoneyCheck) {
    add({.id = 900, .team = kUser, .pos = 2});
    add({.id = 901, .team = kPartner, .pos = 2});
    add({.id = 902, .team = kPartner, .pos = 2});
    add({.id = 903, .team = kPartner, .pos = 2});
    // An unsigned man at level 0 gives the average asking salary something to count; without such
    // a man the roster check would ask for no money.
    add({.id = 950, .team = 0, .pos = 2, .level = 0});
    exec("UPDATE Player SET ContractSalary = 1000 WHERE PlayerID IN (900, 901, 902, 903)");
    exec("UPDATE Player SET SalaryRequest1 = 500, Retired = 0 WHERE PlayerID = 950");
    // Holds the user's free money, despite its name, measured so that the next deal can overshoot
    // it by a known amount.
    const std::int32_t payroll = [&] {
        corvane::money::CTeamFinancialState s;
        s.init(kUser, 0);
        return static_cast<std::int32_t>(s.FreeMoney());
    }();
    EXPECT_EQ(tr::dealFinancesRefusal(kUser, kPartner, {900}, {901}), "") << "equal salaries, one for one";
    // The user's payroll grows by 4000 more than he has.
    exec("UPDATE Player SET ContractSalary = ? WHERE PlayerID = 901", {1000 + payroll + 4000});
    // Salary in less salary out is payroll + 4000, and the free money covers payroll, so the
    // message must name 4,000.
    const std::string shortText = tr::dealFinancesRefusal(kUser, kPartner, {900}, {901});
    EXPECT_EQ(shortText.rfind("Unfortunately, you do not have enough financial resources available to do this deal.  "
                              "You are ", 0), 0u) << shortText;
    EXPECT_NE(shortText.find("4,000"), std::string::npos) << shortText;
    // Back to equal salaries, so that the user can pay in the cases below.
    exec("UPDATE Player SET ContractSalary = 1000 WHERE PlayerID = 901");
    // The partner's payroll grows beyond its money.
    money(kPartner, 0);
    // With nobody coming back, the partner takes on the whole 1000 of salary. An empty side is no
    // obstacle here; dealRulesRefusal() is what forbids it.
    EXPECT_EQ(tr::dealFinancesRefusal(kUser, kPartner, {900}, {}),
              "Unfortunately, Eagles does not have enough financial resources available to do this deal.");
    // Two or three for one: the partner must then fill its roster.
    EXPECT_EQ(tr::dealFinancesRefusal(kUser, kPartner, {900}, {901, 902}),
              "Unfortunately, Eagles does not have enough financial resources available to do this deal, and then "
              "afford signing 1 additional player to fill out their roster.");
    // Three for one leaves two places to fill, which also brings out the plural.
    EXPECT_NE(tr::dealFinancesRefusal(kUser, kPartner, {900}, {901, 902, 903}).find("2 additional players"),
              std::string::npos);
    money(kPartner, 100000);
    // The same two-for-one deal passes once the partner has money again, so the money alone had
    // caused the refusal.
    EXPECT_EQ(tr::dealFinancesRefusal(kUser, kPartner, {900}, {901, 902}), "");
}

// Every deal a rule forbids is refused with its reason and writes nothing;
// the same deal goes through once the rule no longer stands.
TEST_F(TradeDealTest, BadDealsAreRefusedAndWriteNothing) {
    // The users' man 900 is given in each refused deal; the others differ in the rule they break:
    // 903 belongs to a third club and 904 is disabled.
    add({.id = 900, .team = kUser, .pos = 2});
    add({.id = 901, .team = kPartner, .pos = 2});
    add({.id = 902, .team = kPartner, .pos = 3});
    add({.id = 903, .team = 6, .pos = 2});
    add({.id = 904, .team = kPartner, .pos = 4, .disabled = true});
    const std::int32_t rows = ledgerRows();
    // One forbidden deal: arrange brings about the breach, undo takes it away again, and reason is
    // a part of the message that must appear.
    struct Bad {
        const char* what;
        std::vector<std::int32_t> given, received;
        std::function<void()> arrange, undo;
        const char* reason;
    };
    const std::string year = std::to_string(season::getCurrentDate(true).year);
    const Bad bad[] = {
        {"the deadline", {900}, {901}, 
         [&] {
             // Two games: the deadline falls on the second (May 1), played; today is June 14.
             exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, Completed) VALUES (2, 1, 2, "
                  "5, 1, -1)");
             // The cache is rebuilt after the schedule changes, here and again in undo, so that
             // the extra game does not linger for the next case.
             core::createAssocCache();
         },
         [&] {
             exec("DELETE FROM Games WHERE GamesID = 2");
             core::createAssocCache();
         },
         "The trading deadline has passed."},
        {"a player who left the partner", {900}, {903}, [] {}, [] {}, "No903 is no longer with Eagles."},
        {"a man signed during the season", {900}, {901},
         [&] {
             // Type 4 with -1 in RoundDrafted, dated this year, is the combination the rule looks
             // for.
             exec("INSERT INTO Transactions (PlayerID, TransactionType, RoundDrafted, YearNumber, SourceTeamID) "
                  "VALUES (901, 4, -1, ?, 5)",
                  {year});
         },
         [&] { exec("DELETE FROM Transactions WHERE PlayerID = 901"); }, "was signed during this season"},
        {"a disabled player to a computer club", {900}, {904}, [] {}, [] {}, "is on the disabled list"},
        {"too many players for the user's club", {900}, {901, 902}, [&] { setWorld("RosterSize", 1); },
         [&] { setWorld("RosterSize", 50); }, "more than the roster limit of 1"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        b.arrange();
        // The settings are loaded again after arrange and after undo, since one case changes the
        // roster size between the two.
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        // Counted after arrange, because the signing case adds a ledger row of its own.
        const std::int32_t before = ledgerRows();
        const std::string why = tr::dealRulesRefusal(kUser, kPartner, false, b.given, b.received);
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
        EXPECT_EQ(ledgerRows(), before);
        b.undo();
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
    // Every undo has run by now, so the ledger must be back at the count taken before the loop.
    EXPECT_EQ(ledgerRows(), rows);
    EXPECT_EQ(teamOf(900), kUser);
    // The disabled player may go to a human club (the online branch).
    EXPECT_EQ(tr::dealRulesRefusal(kUser, kPartner, true, {900}, {904}), "");
    // A good deal passes and is made: both men on their new clubs, and in the ledger.
    ASSERT_EQ(tr::dealRulesRefusal(kUser, kPartner, false, {900}, {901, 902}), "");
    // Called only after the rules gave no reason against the deal, which is the order
    // recordTrade() depends on.
    tr::recordTrade(kUser, {900}, kPartner, {901, 902});
    EXPECT_EQ(teamOf(900), kPartner);
    EXPECT_EQ(teamOf(901), kUser);
    EXPECT_EQ(teamOf(902), kUser);
    // One row for each of the two clubs; the players themselves are in TradeDetail, one row per
    // man.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 17 AND SourceTeamID IN (4, 5)"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TradeDetail WHERE TValue IN (900, 901, 902)"), 3);
    // The stale window's deal is now refused: 901 has left the partner.
    EXPECT_NE(tr::dealRulesRefusal(kUser, kPartner, false, {903}, {901}).find("is no longer with"), std::string::npos);
}

// Two men with the same age and contract but different greed get the same kind of offer; the
// greedy one must refuse. Both answers have to show in the contract and in the ledger.
TEST_F(TradeDealTest, AnExtensionIsAcceptedOrRefusedByTheLeaguesRules) {
    add({.id = 900, .team = kUser, .pos = 2});
    add({.id = 901, .team = kUser, .pos = 2});
    add({.id = 902, .team = kPartner, .pos = 2});
    requests(900, 1000);
    requests(901, 1000);
    // Both contracts have one year left, which the expected years below build on.
    contract(900, 900, 1);
    contract(901, 900, 1);
    auto& t = corvane::sim::simModel().tunables;
    // The threshold lies between the two men's greed of 0 and 95, so their answers do not depend
    // on whatever value was set before.
    t.greedThreshold = 80;
    t.extensionInfluence = corvane::sim::Fixed4::fromReal(1);
    core::settings().maxSalary = 100000;
    exec("UPDATE Player SET Greed = 0, Age = 27 WHERE PlayerID = 900");
    exec("UPDATE Player SET Greed = 95, Age = 27 WHERE PlayerID = 901");
    EXPECT_EQ(corvane::ui::extensionRefusal(900, kUser), "");
    EXPECT_EQ(corvane::ui::extensionRoom(900), 6);
    // The figure asked for three years must turn up again as the contract salary once he has
    // signed.
    EXPECT_EQ(corvane::ui::extensionSalary(900, 3), 1003);
    EXPECT_NE(corvane::ui::extensionRefusal(902, kUser), "") << "another club's player";

    EXPECT_TRUE(corvane::ui::offerExtension(900, kUser, 3));
    // The one year left plus the three offered.
    EXPECT_EQ(count("SELECT ContractYearsRemaining FROM Player WHERE PlayerID = 900"), 4);
    EXPECT_EQ(count("SELECT ContractSalary FROM Player WHERE PlayerID = 900"), 1003);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 900 AND TransactionType = 5"), 1);

    // A refusal leaves the contract at one year but is still recorded, under type 10 where a
    // signing has type 5.
    EXPECT_FALSE(corvane::ui::offerExtension(901, kUser, 2));
    EXPECT_EQ(count("SELECT ContractYearsRemaining FROM Player WHERE PlayerID = 901"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 901 AND TransactionType = 10"), 1);
    EXPECT_NE(corvane::ui::extensionRefusal(901, kUser).find("already turned down"), std::string::npos)
        << "one offer a year";
}

// A trade killed anywhere while it is written leaves all of it or none: the
// child trades the same players back and forth until it is killed.
TEST_F(TradeDealTest, SigkillDuringATradeLeavesTheWholeTradeOrNone) {
    // At the start 900 and 901 are with the user and 902 with the partner; each trade swaps these
    // places.
    add({.id = 900, .team = kUser, .pos = 2});
    add({.id = 901, .team = kUser, .pos = 1, .pitcherClass = 3});
    add({.id = 902, .team = kPartner, .pos = 3});
    // The spread of delays lets the kills fall at different points of a trade. The rounds share
    // one database, so each child goes on from what the last one left.
    constexpr int kDelaysMs[] = {0, 5, 12, 20, 30, 45, 60, 80, 105, 135};
    std::int32_t trades = 0;
    for (const int delay : kDelaysMs) {
        SCOPED_TRACE("kill after " + std::to_string(delay) + " ms");
        // Every handle on the database is closed before the fork, since an SQLite connection must
        // not be carried into a child process.
        corvane::money::transactions().closeTables();
        core::closePersistentRecordsets();
        core::session().assocDb->Close();
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child keeps only the writing end, the parent only the reading end.
            close(channel[0]);
            try {
                // The child opens its own connection. The trigger below is temporary, so it
                // belongs to this connection and is gone when the child dies.
                core::session().assocDb = dao::openDatabase(assocPath_.string());
                core::openPersistentRecordsets();
                // Each man's detail row takes a while: the kills land inside the writes.
                exec("CREATE TEMP TRIGGER SlowDetail AFTER INSERT ON main.TradeDetail BEGIN SELECT "
                     "length(randomblob(2000000)); END");
                // Read from the database, because the round before may have ended with the men at
                // either club.
                bool out = teamOf(900) == kUser;
                // Sent once the set-up is done, so that the delay counts from the first trades and
                // not from the opening of the database.
                if (write(channel[1], "S", 1) < 0) _exit(4);
                for (;;) {
                    // With out true the pair goes to the partner; the other call names the partner
                    // first and brings it back.
                    if (out) tr::recordTrade(kUser, {900, 901}, kPartner, {902});
                    else tr::recordTrade(kPartner, {900, 901}, kUser, {902});
                    out = !out;
                }
            } catch (...) {
                // _exit ends the child at once, so it does not run on into the parent's test code
                // or its exit handlers. Code 3 means an exception and 4 a failed write.
                _exit(3);
            }
        }
        // With the parent's copy closed, a child that dies early hangs up the pipe and ends the
        // poll at once; the check of the exit status then reports it.
        close(channel[1]);
        pollfd p{channel[0], POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 10000), 0) << "the child did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // SIGKILL cannot be caught, so the child gets no chance to roll back or tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child and its file locks are gone before the database is opened
        // again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(channel[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);

        // Reopening lets SQLite undo an unfinished transaction before the checks read anything.
        reopenAssociation();
        EXPECT_EQ(scalar("PRAGMA integrity_check").toText(), "ok");
        // 900 and 901 always travel together, 902 the other way.
        const std::int32_t club = teamOf(900);
        EXPECT_EQ(teamOf(901), club);
        EXPECT_EQ(teamOf(902), club == kUser ? kPartner : kUser);
        // Every deal has both its sides in the ledger and all three men in its detail.
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT GUID_ID FROM Transactions WHERE TransactionType = 17 GROUP BY "
                        "GUID_ID HAVING COUNT(*) <> 2)"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT GUID_ID FROM TradeDetail GROUP BY GUID_ID HAVING COUNT(*) <> 3)"),
                  0);
        const std::int32_t deals = count("SELECT COUNT(DISTINCT GUID_ID) FROM TradeDetail");
        // Each deal moves the pair across once, so after an even count it is back with the user;
        // after 3 deals, say, it must be with the partner.
        EXPECT_EQ(club == kUser, deals % 2 == 0) << deals << " deals";
        // A running total, since the ledger keeps the deals of the earlier rounds.
        trades = deals;
        // Later rounds start from this state, so going on after a failure would only repeat it.
        if (HasFailure()) return;
    }
    // Had every kill come before the first trade was complete, the checks above would have held
    // without testing anything.
    EXPECT_GT(trades, 0) << "no trade was made before a kill";
}

}  // namespace
}  // namespace corvane::test
