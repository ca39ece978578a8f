// The computer general managers on the roster fixture's clubs: the daily
// dice tables, the partner's answer to an offer, the questions put to a
// human owner, the manager tendencies' bands, the roster upkeep and the
// injury replacement that keep a club's lineup without holes, and the
// scanner's bounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/assoc_cache.h"
#include "core/dice.h"
#include "core/login_state.h"
#include "core/random2.h"
#include "core/write_scope.h"
#include "frontoffice/ai_tendencies.h"
#include "frontoffice/frontoffice_hooks.h"
#include "frontoffice/gm_ai.h"
#include "frontoffice/trade_scanner.h"
#include "money/tests/money_fixture.h"
#include "money/transactions.h"
#include "platform/base/rounding.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_services.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/day_complete.h"
#include "season/league_calendar.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/results/game_injuries.h"

namespace corvane::frontoffice {
namespace {

using corvane::test::Man;

class GmTest : public corvane::test::MoneyTest {
protected:
    static constexpr std::int32_t kPartner = 4;
    static constexpr std::int32_t kHuman = 6;

    void SetUp() override {
        MoneyTest::SetUp();
        if (HasFatalFailure()) return;
        core::createDiceSimulators();
        corvane::core::randomSource().seed(4711);
        exec("UPDATE World SET Closer = -1");
        setWorld("State", 8);
        installFrontOfficeHooks();
        corvane::sim::simModel().injury = std::make_shared<corvane::sim::CInjury>();
        tradeOfferSuppressed() = false;
        for (std::int32_t team = 4; team <= 7; ++team) money(team, 100000);
    }
    void TearDown() override {
        corvane::money::transactions().closeTables();
        corvane::roster::rosterServices() = {};
        corvane::sim::gameInjuryServices() = {};
        corvane::sim::resetSimModel();
        MoneyTest::TearDown();
    }

    void freeAgent(std::int32_t id, std::int32_t pos, std::int32_t value, std::int32_t scout) {
        add({.id = id, .team = 0, .pos = pos, .level = 0, .pitcherClass = pos == 1 ? 3 : 0, .tradeValue = value});
        exec("UPDATE ScoutEvals SET ScoutID = ? WHERE PlayerID = ?", {scout, id});
        requests(id, 40);
    }
    // The players of the club's candidate list in its order, as a day's
    // scan leaves it.
    static std::vector<std::int32_t> candidateOrder() {
        CTradeAndFAScanner scanner;
        scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
        std::vector<std::int32_t> order;
        for (const auto& c : scanner.Candidates()) order.push_back(c.PlayerID);
        return order;
    }
    std::int32_t organisation(std::int32_t team) {
        roster::RosterCount c;
        roster::countRoster(team, c);
        return c.organisation();
    }
    std::int32_t questions() {
        std::int32_t n = 0;
        for (const auto& s : shown()) n += s.question ? 1 : 0;
        return n;
    }
};

// ------------------------------------------------------------ daily dice --

TEST_F(GmTest, DailyChancesAndPickupGatesFollowTheirTables) {
    EXPECT_EQ(CGmAI::callUpChance(gmsPennantDrive, 50), 18);  // 40 x 0.45
    EXPECT_EQ(CGmAI::callUpChance(gmsNotLooking, 150), 2);
    EXPECT_EQ(CGmAI::lineupChangeChance(gmsGetBetter2, 90), 48);
    EXPECT_EQ(CGmAI::callUpChance(7, 50), 0);

    struct Gate {
        std::int32_t p, place;
        double behind;
        std::int32_t mark, gain;  // -1: no search
    } gates[] = {
        {0, 1, 0, 500, 36},    {30, 5, 20, 300, 12},  {70, 4, 12, 520, -1}, {70, 3, 12, 520, 24},
        {70, 3, 12, 450, -1},  {85, 2, 8, 520, 30},   {85, 3, 8, 520, -1},  {60, 1, 0, 425, -1},
    };
    for (const Gate& g : gates) {
        EXPECT_EQ(CGmAI::pickupMinimumGain(g.p, g.place, g.behind, g.mark), g.gain) << g.p << " " << g.place;
    }
    EXPECT_EQ(CGmAI::pickupChance(5, gmsPennantDrive), 0);
    EXPECT_EQ(CGmAI::pickupChance(8, gmsNotLooking), 0);
    EXPECT_EQ(CGmAI::pickupChance(30, gmsGetYounger), 0);
    EXPECT_EQ(CGmAI::pickupChance(18, gmsPennantDrive), 70);
    EXPECT_EQ(CGmAI::valueSlotOf(1, 3), 12);
    EXPECT_EQ(CGmAI::valueSlotOf(10, 0), 0);  // a designated hitter takes no part

    // Late in the season a winning club's lottery holds only states 1 and 2.
    const StateWeights late = gmStateWeights(60, 600, 100);
    EXPECT_EQ(late.w[2] + late.w[3], 0);
    EXPECT_EQ(dumpSalaryWeight(5, 500), 0);
    EXPECT_EQ(dumpSalaryWeight(4, 399), 100);
}

TEST_F(GmTest, CallUpsNeedTheGainTheirAgeAsksAndStayInTheirGroup) {
    EXPECT_FALSE(CGmAI::isCallUpWorthwhile(12, 20, 6));
    EXPECT_TRUE(CGmAI::isCallUpWorthwhile(12, 25, 6));
    EXPECT_FALSE(CGmAI::isCallUpWorthwhile(4, 25, 1));
    EXPECT_TRUE(CGmAI::isCallUpWorthwhile(1, 30, 1));
    EXPECT_FALSE(CGmAI::isSamePositionGroup(1, 1, 1, 3));
    EXPECT_FALSE(CGmAI::isSamePositionGroup(7, 2, 0, 0));
    EXPECT_TRUE(CGmAI::isSamePositionGroup(8, 9, 0, 0));
    EXPECT_FALSE(CGmAI::isSamePositionGroup(10, 10, 0, 0));
}

// ------------------------------------------------------- partner's answer --

TEST_F(GmTest, ThePartnerAsksForItsStarsValueAndItsReplacementMargin) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    // The partner's best pitcher w is valued 90 by its scout, its next best 80.
    const std::int32_t w = 3014;  // its first starter
    exec("UPDATE ScoutEvals SET CurrentTradeValue = CASE WHEN PlayerID = ? THEN 90 ELSE 80 END WHERE ScoutID = ? AND "
         "PlayerID IN (SELECT PlayerID FROM Player WHERE PrimaryPos = 1)",
         {w, kPartner});
    EXPECT_EQ(CTradeAndFAScanner::askingValue(90, 10, true, true), 105);
    std::int32_t accepted100 = 0, accepted125 = 0, accepted115 = 0;
    const std::int32_t runs = 60;
    for (std::int32_t run = 0; run < runs; ++run) {
        CTradeAndFAScanner partner;
        partner.scanOptions(kPartner, {2019, 6, 14}, false, 50, kTeam, false, 0);
        ASSERT_EQ(partner.valueOverReplacement(w), 10);
        // An offered third baseman worth 100, 115 and 125 to the partner.
        accepted100 += partner.evaluateOffer(w, 1004, 100, 5, 0) ? 1 : 0;
        accepted115 += partner.evaluateOffer(w, 1004, 115, 5, 0) ? 1 : 0;
        accepted125 += partner.evaluateOffer(w, 1004, 125, 5, 0) ? 1 : 0;
    }
    EXPECT_EQ(accepted100, runs);
    EXPECT_EQ(accepted125, 0);
    EXPECT_GT(accepted115, 0);  // when the tolerance drawn is 10 or more
    EXPECT_LT(accepted115, runs);
    // Worth no more than the partner's own value of w: refused outright.
    CTradeAndFAScanner partner;
    partner.scanOptions(kPartner, {2019, 6, 14}, false, 50, kTeam, false, 0);
    EXPECT_FALSE(partner.evaluateOffer(w, 1004, 90, 5, 0));
}

// A partner already at the season's five trades still answers: only the
// searching club's own count keeps it from looking.
TEST_F(GmTest, APartnerAtTheSeasonsTradeLimitStillTrades) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    // Each scout has seen the other club's players; the partner's rates the
    // club's players higher than the club's own scout does.
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue) SELECT PlayerID, ?, CurrentTradeValue FROM "
         "ScoutEvals WHERE ScoutID = ?",
         {kTeam, kPartner});
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue) SELECT PlayerID, ?, CurrentTradeValue + 40 FROM "
         "ScoutEvals WHERE ScoutID = ? AND PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
         {kPartner, kTeam, kTeam});
    const auto deal = [this] {
        corvane::core::randomSource().seed(2);
        CTradeAndFAScanner scanner;
        scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
        const std::int32_t result = scanner.chooseMove(true, false, owner());
        return std::array<std::int32_t, 4>{result, scanner.PartnerTeamID(), scanner.TargetPlayerID(),
                                           scanner.OfferedPlayerID()};
    };
    const auto before = deal();
    ASSERT_EQ(before[0], kScanTrade);
    ASSERT_EQ(before[1], kPartner);
    const std::int32_t year = season::getCurrentDate(true).year;
    for (int n = 0; n < 5; ++n) {
        exec("INSERT INTO Transactions (TransactionType, SourceTeamID, TargetTeamID, YearNumber, RoundDrafted) "
             "VALUES (1, ?, 7, ?, 0)",
             {kPartner, year});
    }
    ASSERT_TRUE(season::dayCompleteHelper().hasReachedTradeLimit(kPartner));
    EXPECT_EQ(deal(), before);
}

// -------------------------------------------------- a human owner's answers --

class HumanOfferTest : public GmTest {
protected:
    void SetUp() override {
        GmTest::SetUp();
        if (HasFatalFailure()) return;
        fullClub(kTeam, 1000);
        // The user's club: two young players the computer club's scout values highly.
        exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = ?", {kHuman});
        for (std::int32_t id : {6001, 6002}) {
            add({.id = id, .team = kHuman, .pos = 6, .level = 2, .tradeValue = 99});
            exec("UPDATE ScoutEvals SET ScoutID = ? WHERE PlayerID = ?", {kTeam, id});
            exec("UPDATE Player SET Age = 24 WHERE PlayerID = ?", {id});
        }
        core::setHumanTeamID(kHuman);
        core::settings().userOptions.stopTrade = true;
        core::simulation().unattendedAutoPlay = false;
    }
    void TearDown() override {
        core::setHumanTeamID(0);
        GmTest::TearDown();
    }
    std::int32_t search() {
        CTradeAndFAScanner scanner;
        scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
        return scanner.chooseMove(true, false, owner());
    }
    std::int32_t declined() { return count("SELECT COUNT(*) FROM DeclinedOffers WHERE CompTeamID = ?", {kTeam}); }
};

TEST_F(HumanOfferTest, AnswersLeadWhereTheyShould) {
    // 4: the user would work on a deal; without a trade window nothing is
    // traded and the search ends at once.
    messages_->scriptAnswer(kOfferAnswerDeal);
    EXPECT_EQ(search(), kScanNoMove);
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(shown().back().prompt.rfind(records::team_getTeamNameByID(kTeam) +
                                                         " is interested in trading for ",
                                                     0),
              0u);
    EXPECT_EQ(declined(), 0);
    EXPECT_FALSE(core::session().gbRestrictPlayerWindow);

    // 8: refused; the club does not ask about him again.
    for (int i = 0; i < 4; ++i) messages_->scriptAnswer(kOfferAnswerNo);
    for (int i = 0; i < 6; ++i) search();
    EXPECT_EQ(declined(), questions() - 1);
    EXPECT_LE(declined(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DISTINCT HumanPlayerID FROM DeclinedOffers)"), declined());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DeclinedOffers INNER JOIN TeamPlayer ON DeclinedOffers.HumanPlayerID = "
                    "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ?",
                    {core::getHumanTeamID()}),
              declined());
}

// A deal worked on opens the trade window with the club as the partner and
// the wanted player on the user's side; a trade made there ends auto-play.
TEST_F(HumanOfferTest, ADealWorkedOnOpensTheTradeWindowWithTheWantedPlayerOnTheUsersSide) {
    auto& window = corvane::roster::rosterServices().showTradeWindow;
    std::vector<std::array<std::int32_t, 3>> opened;
    window = [&](std::int32_t partner, std::int32_t offered, std::int32_t requested) {
        opened.push_back({partner, offered, requested});
        EXPECT_TRUE(core::session().gbRestrictPlayerWindow);
        return true;
    };
    core::simulation().autoPlayRunning = true;
    messages_->scriptAnswer(kOfferAnswerDeal);
    search();
    window = nullptr;
    core::simulation().autoPlayRunning = false;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0][0], kTeam);
    EXPECT_EQ(records::getTeamIDOfPlayer(opened[0][1]), core::getHumanTeamID());
    EXPECT_EQ(opened[0][2], 0);
    EXPECT_TRUE(core::simulation().stopAutoPlay);
    core::simulation().stopAutoPlay = false;
}

TEST_F(HumanOfferTest, TheNoTradeLinkStopsEveryQuestion) {
    messages_->scriptAnswer(kOfferAnswerNoMoreOffers);
    search();
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(tradeOfferSuppressed());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(search(), kScanNoMove);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(declined(), 0);
    // In unattended play nobody is asked at all.
    tradeOfferSuppressed() = false;
    core::simulation().unattendedAutoPlay = true;
    for (int i = 0; i < 5; ++i) search();
    EXPECT_EQ(questions(), 1);
}

// A club's search inside the day's write (the day's pass is one): the
// owner is asked once the write has ended, never inside it, the club's
// search ending there; his answer holds as if asked at once, and a
// question whose offer has gone meanwhile is not asked.
TEST_F(HumanOfferTest, AnOfferFoundInsideTheDaysWriteIsPutToTheOwnerAfterIt) {
    const auto previous = corvane::core::setWriteScopeViolationHandler(
        [](const std::string& what) { ADD_FAILURE() << "waited for the user inside a write: " << what; });
    // The club's name as a user might type it: the question shows it so.
    const std::string club = "<b>\"Eagles\" & 'Hawks'</b>";
    exec("UPDATE Team SET TeamName = ? WHERE TeamID = ?", {club, kTeam});
    core::createAssocCache();
    struct Case {
        int answer;
        std::int32_t declinedAfter;
        bool suppressedAfter;
    } cases[] = {{kOfferAnswerNo, 1, false}, {kOfferAnswerNoMoreOffers, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        exec("DELETE FROM DeclinedOffers");
        tradeOfferSuppressed() = false;
        corvane::core::randomSource().seed(4711);
        const std::int32_t asked = questions();
        messages_->scriptAnswer(c.answer);
        db().BeginTrans();
        EXPECT_EQ(search(), kScanNoMove);
        EXPECT_EQ(questions(), asked);
        db().CommitTrans();
        ASSERT_EQ(questions(), asked + 1);
        EXPECT_EQ(shown().back().prompt.rfind(records::escapeHtml(club) + " is interested in trading for ",
                                                         0),
                  0u);
        EXPECT_EQ(declined(), c.declinedAfter);
        EXPECT_EQ(tradeOfferSuppressed(), c.suppressedAfter);
        EXPECT_FALSE(core::session().gbRestrictPlayerWindow);
    }
    // Offers turned off before the write ends: nothing is asked.
    tradeOfferSuppressed() = false;
    exec("DELETE FROM DeclinedOffers");
    corvane::core::randomSource().seed(4711);
    const std::int32_t asked = questions();
    db().BeginTrans();
    search();
    tradeOfferSuppressed() = true;
    db().CommitTrans();
    EXPECT_EQ(questions(), asked);
    corvane::core::setWriteScopeViolationHandler(previous);
}

// A computer club that turns to dumping salary late in a lost season tells
// the user so, its name as it was typed.
TEST_F(GmTest, ASalaryDumpIsAnnouncedWithTheClubsNameAsTyped) {
    const std::string name = "<b>\"Gulls\" & 'Terns'</b>";
    fullClub(7, 7000);
    exec("UPDATE Team SET TeamName = ?, Wins = 30, Losses = 80, GMState = 2 WHERE TeamID = 7", {name});
    // Its money all but spent: 6 % of the budget left.
    exec("UPDATE Player SET ContractSalary = 1000, ContractYears = 2, ContractYearsRemaining = 2 WHERE PlayerID IN "
         "(SELECT PlayerID FROM TeamPlayer WHERE TeamID = 7)");
    money(7, 53000);
    const std::string said = records::escapeHtml(name) + "'s GM has decided to dump salary";
    auto announced = [&] {
        for (const auto& s : shown())
            if (s.prompt.find("GM has decided to dump salary") != std::string::npos) return s.prompt;
        return std::string();
    };
    for (std::int32_t seed = 1; seed <= 400 && announced().empty(); ++seed) {
        corvane::core::randomSource().seed(seed);
        core::createAssocCache();
        exec("UPDATE Team SET GMState = 2, GMStateLastChanged = NULL WHERE TeamID = 7");
        CGmAI gm;
        gm.init(7, 162);
        gm.chooseGMState(130);
    }
    ASSERT_FALSE(announced().empty());
    EXPECT_EQ(announced().rfind(said, 0), 0u) << announced();
}

// -------------------------------------------------------------- tendencies --

TEST_F(GmTest, EveryTendencyLevelStaysWithinItsScale) {
    corvane::core::CRandom2 random(99);
    auto draw = [&] { return random.randomInt(1, 100); };
    for (std::int32_t start : {-3, 0, 5, 9}) {
        for (std::int32_t a = -60; a <= 60; a += 3) {
            for (std::int32_t b = -60; b <= 60; b += 7) {
                TendencyFigures f;
                f.contactDiff = a, f.eyeDiff = -b, f.powerDiff = b, f.speedDiff = a - b;
                f.benchOffenseDiff = b, f.benchSpeedDiff = -a, f.offenseIndex = (5 * a + 2 * b - b) / 8;
                f.starterRating = 40 + a / 2, f.relieverRating = b < -50 ? 0 : 50 + b / 3;
                f.staffDiff = a, f.staffRating = 30 + (a + 60) / 2;
                std::array<std::int32_t, tdCount> levels;
                levels.fill(start);
                CAITendencies::applyBands(f, levels, draw);
                for (std::size_t i = 0; i < tdCount; ++i) {
                    ASSERT_GE(levels[i], 0) << kTendencyColumns[i];
                    ASSERT_LE(levels[i], 5) << kTendencyColumns[i];
                }
            }
        }
    }
    // The worked cases: offence 6 with an average bench; a hook at exactly -20
    // and at -21; no relievers keep the hook and the pitch-around.
    struct Case {
        std::int32_t offense, bench, staffDiff, reliever;
        std::int32_t column, low, high;
    } cases[] = {
        {6, 0, 0, 50, tdShuffle, 2, 3},   {6, 0, 0, 50, tdPinchHit, 3, 3}, {-6, -5, 0, 50, tdShuffle, 9, 9},
        {-6, -6, 0, 50, tdShuffle, 3, 3}, {0, 0, -20, 50, tdHook, 9, 9},   {0, 0, -21, 50, tdHook, 0, 0},
        {0, 0, 30, 0, tdHook, 9, 9},      {0, 0, 30, 0, tdPitchAround, 9, 9},
        {30, 35, 0, 50, tdPinchHit, 0, 2},
    };
    for (const Case& c : cases) {
        TendencyFigures f;
        f.offenseIndex = c.offense, f.benchOffenseDiff = c.bench, f.staffDiff = c.staffDiff;
        f.starterRating = 60, f.relieverRating = c.reliever, f.staffRating = 60;
        std::array<std::int32_t, tdCount> levels;
        levels.fill(9);  // 9: what the band left alone (clamped to 5)
        CAITendencies::applyBands(f, levels, draw);
        const std::int32_t low = c.low == 9 ? 5 : c.low, high = c.high == 9 ? 5 : c.high;
        EXPECT_GE(levels[c.column], low) << kTendencyColumns[c.column] << " " << c.offense << " " << c.staffDiff;
        EXPECT_LE(levels[c.column], high) << kTendencyColumns[c.column] << " " << c.offense << " " << c.staffDiff;
    }
}

TEST_F(GmTest, TendenciesAreReviewedOnceAfterARosterChange) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    exec("UPDATE Team SET mgr_autoRest = 9 WHERE TeamID = ?", {kTeam});
    auto rest = [&] { return count("SELECT mgr_autoRest FROM Team WHERE TeamID = ?", {kTeam}); };
    core::session().tendencyReviewDue.assign(8, false);
    CAITendencies().init(kTeam);
    EXPECT_EQ(rest(), 9);  // no change asked for
    core::session().tendencyReviewDue[kTeam] = true;
    setWorld("State", 6);
    CAITendencies().init(kTeam);
    EXPECT_EQ(rest(), 9);  // not in the regular season
    setWorld("State", 8);
    CAITendencies().init(kTeam);
    EXPECT_GE(rest(), 0);
    EXPECT_LE(rest(), 5);
    EXPECT_FALSE(isTendencyReviewDue(kTeam));
}

// The figures of the review, kept summed by club between reviews, are those
// of a query for each side of each comparison for each club after each
// write, also with a player in another club's lineup, a second club row,
// missing ratings, a rating not a whole number, NULLs in the lineups and a
// lineup taken out and put back.
TEST_F(GmTest, TheTendencyFiguresAreThoseOfTheQueriesForEachSide) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    fullClub(7, 5000);
    using corvane::roster::detail::query;
    const auto byQueries = [&](std::int32_t team) -> std::optional<TendencyFigures> {
        const auto real = [](const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); };
        const auto pct = [](double a, double b) { return b == 0 ? 0 : corvane::whole((a / b - 1) * 100); };
        auto lineup = [&](const char* op) {
            return query(std::string("SELECT avg(ContactRating), avg(EyeRating), avg(Power), avg(Speed) FROM "
                                     "LineupsByTeam2_MajorLeaguers WHERE TeamID ") +
                             op + " ?",
                         {team});
        };
        auto mine = lineup("="), others = lineup("<>");
        double m[4], o[4];
        for (int i = 0; i < 4; ++i) {
            m[i] = corvane::whole(real(mine->getValue(i)));
            o[i] = corvane::whole(real(others->getValue(i)));
        }
        if (m[0] == 0 || o[0] == 0) return std::nullopt;
        auto bench = [&](const char* op) {
            return query(std::string("SELECT (avg(Player.ContactRating) * 3) + (avg(Player.PowerRating) * 1.5) + "
                                     "avg(Player.EyeRating), avg(Player.Speed) FROM TeamPlayer INNER JOIN Player ON "
                                     "TeamPlayer.PlayerID = Player.PlayerID WHERE Player.PlayLevel = 2 AND "
                                     "Player.PrimaryPos <> 1 AND TeamPlayer.TeamID ") +
                             op + " ? AND Player.PlayerID NOT IN (SELECT LineupPlayer.PlayerID FROM LineupPlayer "
                                  "INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID WHERE LineUp.TeamID " +
                             op + " ?)",
                         {team, team});
        };
        auto myBench = bench("="), otherBench = bench("<>");
        const double bo = real(myBench->getValue(0)), bs = real(myBench->getValue(1));
        if (bo == 0 || bs == 0) return std::nullopt;
        TendencyFigures f;
        f.contactDiff = pct(m[0], o[0]);
        f.eyeDiff = pct(m[1], o[1]);
        f.powerDiff = pct(m[2], o[2]);
        f.speedDiff = pct(m[3], o[3]);
        f.benchOffenseDiff = pct(bo, real(otherBench->getValue(0)));
        f.benchSpeedDiff = pct(bs, real(otherBench->getValue(1)));
        return f;
    };
    const auto text = [](const std::optional<TendencyFigures>& f) {
        if (!f) return std::string("none");
        return std::to_string(f->contactDiff) + " " + std::to_string(f->eyeDiff) + " " + std::to_string(f->powerDiff) +
               " " + std::to_string(f->speedDiff) + " " + std::to_string(f->benchOffenseDiff) + " " +
               std::to_string(f->benchSpeedDiff);
    };
    const auto lineupOf = [&](std::int32_t team) {
        return count("SELECT LineUpID FROM LineUp WHERE TeamID = ? AND PlayLevel = 2 LIMIT 1", {team});
    };
    const char* const steps[] = {
        "",
        // A partner's batter in the club's lineup, and one of the club's in a partner's.
        "INSERT INTO LineupPlayer (LineupID, PlayerID) VALUES (%MINE%, 3001)",
        "INSERT INTO LineupPlayer (LineupID, PlayerID) VALUES (%THEIRS%, 1013)",
        // A second club row, and ratings that count for nothing.
        "INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (5012, 4)",
        "UPDATE Player SET EyeRating = NULL, Speed = NULL WHERE PlayerID IN (1001, 3002, 5013)",
        "UPDATE Player SET Speed = 77 WHERE PlayerID = 5011",
        // A lineup of no club, then a lineup row of no player on the partners' side.
        "UPDATE LineUp SET TeamID = NULL WHERE LineUpID = %LAST%",
        "INSERT INTO LineupPlayer (LineupID, PlayerID) VALUES (%THEIRS%, NULL)",
        // Rows taken out again: a lineup's player, then a whole lineup of the partner's.
        "DELETE FROM LineupPlayer WHERE PlayerID = 3001",
        "DELETE FROM LineUp WHERE LineUpID = %THEIRS%",
        // The players' own rows: a bench batter sent down, a batter to another club.
        "UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 1012",
        "UPDATE TeamPlayer SET TeamID = 7 WHERE PlayerID = 3011",
        // A rating that is no whole number, and a whole one again.
        "UPDATE Player SET ContactRating = 55.25 WHERE PlayerID = 1002",
        "UPDATE Player SET ContactRating = 56 WHERE PlayerID = 1002",
        // The partner's lineup back under its id, its players' rows still there.
        "INSERT INTO LineUp (LineUpID, TeamID, PlayLevel) VALUES (%THEIRS%, 4, 2)",
        "DELETE FROM LineupPlayer WHERE LineupID = %MINE%",
    };
    const std::int32_t mineID = lineupOf(kTeam), theirsID = lineupOf(kPartner), lastID = lineupOf(7);
    for (const char* step : steps) {
        std::string sql = step;
        for (const auto& [key, value] : {std::pair<std::string, std::int32_t>{"%MINE%", mineID},
                                         {"%THEIRS%", theirsID}, {"%LAST%", lastID}}) {
            if (const auto at = sql.find(key); at != std::string::npos) sql.replace(at, key.size(), std::to_string(value));
        }
        if (!sql.empty()) exec(sql);
        for (const std::int32_t team : {kTeam, kPartner}) {
            const auto expected = byQueries(team);
            const auto got = CAITendencies::figuresOf(team);
            EXPECT_EQ(text(got), text(expected)) << sql << " for " << team;
            if (got && expected) {
                // The staff figures come from the staff query as before.
                EXPECT_GT(got->starterRating, 0);
            }
        }
    }
}

// ------------------------------------------------------------ roster upkeep --

TEST_F(GmTest, UpkeepFillsAShortOrganisationAndTrimsALongOne) {
    fullClub(kTeam, 1000);
    freeAgent(9001, 1, 70, kTeam);
    freeAgent(9002, 6, 60, kTeam);
    CGmAI gm;
    gm.init(kTeam, 162);
    EXPECT_TRUE(gm.maintainRoster(false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), 0);  // a valid club is left alone

    corvane::money::transactions().releasePlayer(kTeam, 1120);
    ASSERT_EQ(organisation(kTeam), 49);
    EXPECT_TRUE(gm.maintainRoster(false));
    EXPECT_EQ(organisation(kTeam), 50);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4 AND SourceTeamID = ?", {kTeam}), 1);
    EXPECT_TRUE(CGmAI::isClubValid(kTeam));

    add({.id = 1999, .team = kTeam, .pos = 7, .level = 1});
    ASSERT_EQ(organisation(kTeam), 51);
    EXPECT_TRUE(gm.maintainRoster(false));
    EXPECT_EQ(organisation(kTeam), 50);
    EXPECT_TRUE(CGmAI::isClubValid(kTeam));
}

TEST_F(GmTest, AClubThatCannotBeRepairedIsReportedAndTheUpkeepEnds) {
    fullClub(kTeam, 1000);
    corvane::money::transactions().releasePlayer(kTeam, 1120);
    // Nobody left to sign.
    CGmAI gm;
    gm.init(kTeam, 162);
    EXPECT_FALSE(gm.maintainRoster(true));
    EXPECT_EQ(organisation(kTeam), 49);
}

// A career ended in a game: the player retires and, without a general
// manager, the club's lineups keep his hole; the GM's injury step closes it.
TEST_F(GmTest, ACareerEndingInjuryLeavesNoHoleInTheLineup) {
    fullClub(kTeam, 1000);
    freeAgent(9002, 2, 60, kTeam);
    const std::int32_t regular =
        count("SELECT LineupPlayer.PlayerID FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = "
              "LineupPlayer.LineupID WHERE LineUp.TeamID = ? AND LineUp.PlayLevel = 2 LIMIT 1",
              {kTeam});
    ASSERT_NE(regular, 0);
    ASSERT_TRUE(roster::areLineupsComplete(kTeam));
    auto injure = [&](std::int32_t player) {
        const auto& s = corvane::sim::gameInjuryServices();
        ASSERT_TRUE(s.retirePlayer);
        s.retirePlayer(player);
        if (s.handleInjuredPlayer) s.handleInjuredPlayer(kTeam, player, corvane::sim::kSeverityCareerEnding);
    };
    {
        // Without the general manager: the hole.
        const auto handle = corvane::sim::gameInjuryServices().handleInjuredPlayer;
        corvane::sim::gameInjuryServices().handleInjuredPlayer = nullptr;
        injure(regular);
        EXPECT_FALSE(roster::areLineupsComplete(kTeam));
        EXPECT_EQ(organisation(kTeam), 49);
        corvane::sim::gameInjuryServices().handleInjuredPlayer = handle;
    }
    // The GM repairs it the next time (here: the next injury of the club).
    const std::int32_t next = regular == 1001 ? 1002 : 1001;
    injure(next);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 2"), 2);
    // One of the two was replaced by the free agent; with nobody else to sign,
    // the club stays one short but its lineups and staff are whole.
    EXPECT_TRUE(roster::areLineupsComplete(kTeam));
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
}

TEST_F(GmTest, AnInjuredMajorLeaguerGoesOnTheListAndTheBestMinorLeaguerComesUp) {
    fullClub(kTeam, 1000);
    // AAA's two catchers: the better one is called up.
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 95 WHERE PlayerID = 1109");
    ASSERT_EQ(count("SELECT PrimaryPos FROM Player WHERE PlayerID = 1109"), 2);
    CGmAI gm;
    gm.init(kTeam, 162);
    gm.handleInjuredPlayer(kTeam, 1001, 80);  // the major-league catcher
    ASSERT_NE(count("SELECT Disabled FROM Player WHERE PlayerID = 1001"), 0);
    EXPECT_EQ(count("SELECT PlayLevel FROM Player WHERE PlayerID = 1109"), 2);
    EXPECT_TRUE(roster::areLineupsComplete(kTeam));
    // A minor leaguer's injury brings nobody up.
    const std::int32_t calledUp = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 8");
    gm.handleInjuredPlayer(kTeam, 1102, 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 8"), calledUp);
    // Outside the regular season nothing happens.
    setWorld("State", 6);
    gm.handleInjuredPlayer(kTeam, 1003, 80);
    EXPECT_EQ(count("SELECT Disabled FROM Player WHERE PlayerID = 1003"), 0);
}

// A catcher back from the list with no other catcher in the majors: the
// least valued major leaguer of any position goes down, here a starter of
// the rotation, and the club's staff is made whole again as its lineups.
TEST_F(GmTest, AManSentDownInPlaceOfAnotherPositionLeavesNoHoleInTheStaff) {
    fullClub(kTeam, 1000);
    ASSERT_EQ(count("SELECT PrimaryPos FROM Player WHERE PlayerID = 1001"), 2);
    exec("UPDATE Player SET PrimaryPos = 3 WHERE PlayerID = 1009");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 50 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE "
         "PlayLevel = 2)");
    const std::int32_t starter = count(
        "SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2 AND Role = 1 AND Depth = 1",
        {kTeam});
    ASSERT_NE(starter, 0);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 1 WHERE PlayerID = ?", {starter});
    ASSERT_TRUE(roster::isPitchingStaffValid(kTeam));
    CGmAI gm;
    gm.init(kTeam, 162);
    gm.demoteLowestAtPosition(kTeam, 1001, 2, 0);
    EXPECT_EQ(count("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {starter}), 1);
    EXPECT_EQ(count("SELECT PlayLevel FROM Player WHERE PlayerID = 1001"), 2);
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
    EXPECT_TRUE(roster::areLineupsComplete(kTeam));
}

// The pickup finds a free agent worth more than the club's weakest major
// leaguer at a slot, but an own minor leaguer is worth more still: he comes
// up in the weak man's place, and the club ends the day with whole lineups
// and staff (the weak man's lineup or staff place went down with him).
TEST_F(GmTest, AnOwnCallUpInPlaceOfAPickupLeavesNoHoleInTheLineupOrStaff) {
    fullClub(kTeam, 1000);
    const std::int32_t shortstop = count(
        "SELECT LineupPlayer.PlayerID FROM LineupPlayer INNER JOIN LineUp ON LineUp.LineUpID = LineupPlayer.LineupID "
        "INNER JOIN Player ON Player.PlayerID = LineupPlayer.PlayerID WHERE LineUp.TeamID = ? AND LineUp.PlayLevel = 2 "
        "AND Player.PrimaryPos = 6 LIMIT 1",
        {kTeam});
    ASSERT_NE(shortstop, 0);
    struct Case {
        const char* what;
        std::int32_t weak, pos, freeAgent, own;
    } cases[] = {
        {"a shortstop in the lineup", shortstop, 6, 9002, 1105},
        {"a reliever on the staff", 1025, 1, 9001, 1125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The weak man's slot-mates in the majors are worth more than he is.
        exec("UPDATE ScoutEvals SET CurrentTradeValue = 80 WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE "
             "PrimaryPos = ? AND PlayLevel = 2)",
             {c.pos});
        exec("UPDATE ScoutEvals SET CurrentTradeValue = 10 WHERE PlayerID = ?", {c.weak});
        exec("UPDATE ScoutEvals SET CurrentTradeValue = 95 WHERE PlayerID = ?", {c.own});
        freeAgent(c.freeAgent, c.pos, 90, kTeam);
        ASSERT_TRUE(roster::areLineupsComplete(kTeam));
        ASSERT_TRUE(roster::isPitchingStaffValid(kTeam));
        CGmAI gm;
        gm.init(kTeam, 162);
        // The search itself is a draw (80 in 100 for a club in a pennant drive).
        for (std::int32_t day = 0; day < 20 && count("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {c.own}) != 2;
             ++day) {
            EXPECT_EQ(gm.findFreeAgentPickup(kTeam, gmsPennantDrive, 0), 0);
        }
        ASSERT_EQ(count("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {c.own}), 2);
        EXPECT_EQ(count("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {c.weak}), 1);
        EXPECT_TRUE(roster::areLineupsComplete(kTeam));
        EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
        // The free agent was not signed.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {c.freeAgent}), 0);
    }
}

// The pickup looks only at the best quarter of the unsigned players by
// value: of those, the greatest gain over the club's weakest in the slot, of
// equal gains the first by value (then by player), not the lower player.
TEST_F(GmTest, APickupTakesTheGreatestGainInTheBestQuarterFirstInOrder) {
    fullClub(kTeam, 1000);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 40");
    // The club's weakest catcher is worth 1 and its weakest centre fielder 10.
    for (const auto& [pos, value] : {std::pair{2, 1}, std::pair{8, 10}}) {
        exec("UPDATE ScoutEvals SET CurrentTradeValue = ? WHERE PlayerID IN (SELECT PlayerID FROM Player WHERE "
             "PrimaryPos = ? AND PlayLevel = 2)",
             {value, pos});
    }
    // A quarter of twelve is three: 9003 and 9002 gain 50 each, 9001 45; the
    // catcher 9006 would gain 54 but is fourth by value.
    const std::array<std::array<std::int32_t, 3>, 12> agents{{
        {9001, 4, 85}, {9002, 8, 60}, {9003, 6, 90}, {9006, 2, 55}, {9008, 3, 5}, {9009, 5, 5},
        {9010, 7, 5}, {9011, 9, 5}, {9012, 3, 5}, {9013, 5, 5}, {9014, 7, 5}, {9015, 9, 5},
    }};
    for (const auto& [id, pos, value] : agents) freeAgent(id, pos, value, kTeam);
    CGmAI gm;
    gm.init(kTeam, 162);
    std::int32_t named = 0;
    for (std::int32_t day = 0; day < 20 && named == 0; ++day) named = gm.findFreeAgentPickup(kTeam, gmsPennantDrive, 0);
    EXPECT_EQ(named, 9003);
}

// A major leaguer put on the list and released keeps his disabled-list row as
// a free agent. When the pickup names him before he is healed and his old
// club signs him back, he counts in its organisation as one of its disabled;
// coming off the list he takes no second place in it.
TEST_F(GmTest, AnInjuredFreeAgentSignedBackCountsOnceInTheOrganisation) {
    fullClub(kTeam, 1000);
    auto& ledger = corvane::money::transactions();
    ledger.placeOnDisabledList(kTeam, 1003, 15);
    ledger.releasePlayer(kTeam, 1003);
    ASSERT_EQ(organisation(kTeam), 49);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 40");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 95 WHERE PlayerID = 1003");
    freeAgent(9002, 4, 30, kTeam);  // the upkeep's man, were the club short
    CGmAI gm;
    gm.init(kTeam, 162);
    std::int32_t named = 0;
    for (std::int32_t day = 0; day < 20 && named == 0; ++day) named = gm.findFreeAgentPickup(kTeam, gmsPennantDrive, 0);
    ASSERT_EQ(named, 1003);
    std::int32_t year = 0, level = 2;
    ledger.signPlayer(kTeam, named, 1, 100, 0, year, level, corvane::money::tran_SignedPlayer, 0, false,
                      corvane::money::kNoDate);
    EXPECT_EQ(organisation(kTeam), 50);
    EXPECT_EQ(count("SELECT TeamID FROM DisabledList WHERE PlayerID = 1003"), kTeam);
    EXPECT_TRUE(gm.maintainRoster(false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 9002"), 0);
    ledger.activateFromDisabledList(kTeam, 1003);
    EXPECT_EQ(organisation(kTeam), 50);
}

// ------------------------------------------------------------------ play-offs --

// The club without games (its valuation before the play-offs has nothing to
// weigh, and is not what these cases are about).
class PlayoffGmTest : public GmTest {
protected:
    static constexpr std::int32_t kClub = 7;

    void SetUp() override {
        GmTest::SetUp();
        if (HasFatalFailure()) return;
        fullClub(kClub, 1000);
        setWorld("State", 10);  // the division round
        // The play-offs' four-man rotation, as the preparation sets it.
        exec("UPDATE Team SET RotationType = 4 WHERE TeamID = ?", {kClub});
        roster::rebuildTeamLineups(kClub, 0, true, true);
        ASSERT_TRUE(CGmAI::isClubValid(kClub));
        freeAgent(9001, 1, 60, kClub);
    }
};

// A career ended in a play-off game retires the player there and then; the
// club he leaves is short and has a hole in its staff until it is repaired.
TEST_F(PlayoffGmTest, ACareerEndedInAPlayoffGameIsReplacedTheSameDay) {
    const std::int32_t starter = count(
        "SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2 AND Role = 1 ORDER BY Depth LIMIT 1",
        {kClub});
    ASSERT_NE(starter, 0);
    const auto& s = corvane::sim::gameInjuryServices();
    s.retirePlayer(starter);
    ASSERT_FALSE(CGmAI::isClubValid(kClub));
    s.handleInjuredPlayer(kClub, starter, corvane::sim::kSeverityCareerEnding);
    EXPECT_TRUE(CGmAI::isClubValid(kClub));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 9001 AND TeamID = ?", {kClub}), 1);
    // Any other injury in the play-offs still changes nothing.
    CGmAI gm;
    gm.init(kClub, 162);
    gm.handleInjuredPlayer(kClub, 1003, 80);
    EXPECT_EQ(count("SELECT Disabled FROM Player WHERE PlayerID = 1003"), 0);
}

// A club that comes to the play-offs one short, with a hole in its staff:
// the preparation fills the organisation and the four-man rotation.
TEST_F(PlayoffGmTest, ThePreparationRepairsAShortClubWithAHoleInItsStaff) {
    exec("UPDATE Team SET RotationType = 5 WHERE TeamID = ?", {kClub});
    setWorld("State", 8);
    corvane::money::transactions().releasePlayer(kClub, 1015);  // the second starter
    ASSERT_EQ(organisation(kClub), 49);
    ASSERT_FALSE(roster::isPitchingStaffValid(kClub));
    CGmAI gm;
    gm.init(kClub, 162);
    gm.prepareForPostseason();
    EXPECT_EQ(count("SELECT RotationType FROM Team WHERE TeamID = ?", {kClub}), 4);
    EXPECT_TRUE(CGmAI::isClubValid(kClub));
    EXPECT_EQ(organisation(kClub), 50);
}

// ------------------------------------------------------------------ scanner --

TEST_F(GmTest, AnAttemptEndsAtItsTimeLimitAndAFruitlessSearchEnds) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    // The club's scout has seen the partner's players too.
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue) SELECT PlayerID, ?, CurrentTradeValue FROM "
         "ScoutEvals WHERE ScoutID = ?",
         {kTeam, kPartner});
    CTradeAndFAScanner scanner;
    scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
    ASSERT_FALSE(scanner.Candidates().empty());
    // Each look at the clock is 31 seconds later.
    auto t = CTradeAndFAScanner::Clock::now();
    std::int32_t looks = 0;
    scanner.setClock([&] {
        ++looks;
        return t += std::chrono::seconds(31);
    });
    EXPECT_EQ(scanner.chooseMove(true, false, owner()), kScanNoMove);
    EXPECT_EQ(looks, 2);  // the start and the first try, which is already too late
    EXPECT_EQ(scanner.TargetPlayerID(), 0);

    // A free-agent search with nobody to sign gives up and adds nobody.
    const std::int32_t players = count("SELECT COUNT(*) FROM Player");
    CTradeAndFAScanner fa;
    fa.scanOptions(kTeam, {2019, 6, 14}, true, 0, 0, true, 0);
    EXPECT_EQ(fa.chooseMove(false, true, owner()), kScanNoMove);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Player"), players);
}

TEST_F(GmTest, TheCandidateListRanksOthersAndKeepsTheClubsOwnApart) {
    fullClub(kTeam, 1000);
    freeAgent(9001, 6, 0, kTeam);    // valued 0: ranked as 1
    freeAgent(9002, 6, 55, kTeam);
    exec("UPDATE Player SET InjurySeverity = 10 WHERE PlayerID = 9002");
    CTradeAndFAScanner scanner;
    scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
    ASSERT_EQ(scanner.Candidates().size(), 1u);
    EXPECT_EQ(scanner.Candidates()[0].PlayerID, 9001);
    EXPECT_EQ(scanner.Candidates()[0].TradeValue, 1);
    EXPECT_EQ(scanner.OwnPlayers().size(), 50u);
}

// Others' players are ranked by the scout's value as stored, highest first
// (equal values by player, none last), before their rounded values (at
// least 1) order them: the values that all count as 1 keep that rank.
TEST_F(GmTest, TheCandidateListRanksByTheStoredValueThenPlayer) {
    fullClub(kTeam, 1000);
    const std::pair<std::int32_t, std::int32_t> agents[] = {{9005, 40}, {9003, 70}, {9004, 55}, {9001, 70},
                                                            {9002, 0},  {9006, 0},  {9007, -5}};
    for (const auto& [id, value] : agents) freeAgent(id, 6, value, kTeam);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = NULL WHERE PlayerID = 9002");
    EXPECT_EQ(candidateOrder(), (std::vector<std::int32_t>{9001, 9003, 9004, 9005, 9006, 9007, 9002}));
}

// A club with no money to spare ranks others' players by their first-year
// request, the least first (none before any), equal requests by player,
// before their values order them: equal values keep that rank.
TEST_F(GmTest, AClubShortOfMoneyRanksByTheRequestThenPlayer) {
    fullClub(kTeam, 1000);
    money(kTeam, 0);
    const std::pair<std::int32_t, std::int32_t> agents[] = {{9004, 60}, {9002, 30}, {9003, 60},
                                                            {9001, 45}, {9005, -1}, {9006, 30}};
    for (const auto& [id, request] : agents) {
        freeAgent(id, 6, 50, kTeam);
        exec("UPDATE Player SET SalaryRequest1 = ? WHERE PlayerID = ?",
             {request < 0 ? corvane::Variant() : corvane::Variant(request), id});
    }
    // One agent valued above the rest leads whatever he asks.
    freeAgent(9007, 6, 70, kTeam);
    exec("UPDATE Player SET SalaryRequest1 = 99 WHERE PlayerID = 9007");
    EXPECT_EQ(candidateOrder(), (std::vector<std::int32_t>{9007, 9005, 9002, 9006, 9001, 9003, 9004}));
}

// A search after a release looks at the best fifth of the free agents (the
// count rounded up), best value first, equal values by player, no value last.
TEST_F(GmTest, ASearchAfterAReleaseTakesTheBestFifthOfTheFreeAgentsInOrder) {
    fullClub(kTeam, 1000);
    const std::pair<std::int32_t, std::int32_t> agents[] = {
        {9001, 40}, {9002, 70}, {9003, 55}, {9004, 70}, {9005, 55}, {9006, -1},
        {9007, 55}, {9008, 20}, {9009, 5},  {9010, 55}, {9011, 30}, {9012, 55},
        {9013, 90}, {9014, 55}, {9015, 1},  {9016, 55},
    };
    for (const auto& [id, value] : agents) {
        freeAgent(id, 6, value < 0 ? 0 : value, kTeam);
        if (value < 0) exec("UPDATE ScoutEvals SET CurrentTradeValue = NULL WHERE PlayerID = ?", {id});
    }
    core::session().releasedFreeAgentPending = true;
    CTradeAndFAScanner scanner;
    scanner.scanOptions(kTeam, {2019, 6, 14}, false, 50, 0, false, 0);
    core::session().releasedFreeAgentPending = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> taken;  // by the place in the list
    for (const ScanCandidate& c : scanner.Candidates()) taken.emplace_back(c.Seq, c.PlayerID);
    std::sort(taken.begin(), taken.end());
    const std::vector<std::pair<std::int32_t, std::int32_t>> best{{1, 9013}, {2, 9002}, {3, 9004}, {4, 9003}};
    EXPECT_EQ(taken, best);
}

// A club's only man at his position and level is the one the stored query
// of the rosters counts alone (his own position, or one the trade brings,
// not asked), also after the players' positions, levels and clubs are
// written by SQL.
TEST_F(GmTest, TheOnlyManAtAPositionIsTheOneTheRostersQueryCountsAlone) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    const auto byQuery = [&](std::int32_t o, std::int32_t cp, std::int32_t cs) {
        const std::int32_t pos = count("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {o});
        if (pos == cp || pos == cs) return false;
        return count("SELECT COUNT(*) FROM RostersAndSalsByTeam WHERE TeamID = (SELECT TeamID FROM TeamPlayer WHERE "
                     "PlayerID = ?) AND PlayLevel = (SELECT PlayLevel FROM Player WHERE PlayerID = ?) AND "
                     "(PrimaryPos = ? OR SecondaryPos = ?)",
                     {o, o, pos, pos}) <= 1;
    };
    const auto allAsTheQuery = [&](const char* when) {
        std::int32_t alone = 0;
        for (auto rs = corvane::roster::detail::query("SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?", {kTeam});
             !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t o = rs->getValue(0).toLong();
            for (const auto& [cp, cs] : {std::pair{0, 0}, std::pair{6, 0}, std::pair{0, 6}}) {
                const bool only = CTradeAndFAScanner::isOnlyPlayerAtPosition(o, cp, cs);
                EXPECT_EQ(only, byQuery(o, cp, cs)) << when << " " << o << " " << cp << "/" << cs;
                alone += only ? 1 : 0;
            }
        }
        return alone;
    };
    const std::int32_t before = allAsTheQuery("as made");
    exec("UPDATE Player SET SecondaryPos = PrimaryPos WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE "
         "TeamID = ?) AND PrimaryPos <> 1",
         {kTeam});
    exec("UPDATE Player SET PrimaryPos = 6, SecondaryPos = 4 WHERE PlayerID = 1001");
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 1002");
    exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = 1003", {kPartner});
    EXPECT_NE(allAsTheQuery("after the writes"), before);
}

// A trade thins the leaving man's position where the stored query of the
// rosters finds nobody else of his club there valued at 88 % of him or more
// (no value: 0) who is not a regular; a pitcher leaving, or one coming who
// plays the position, thins nothing. So also after the values, positions,
// levels and clubs are written by SQL.
TEST_F(GmTest, AThinnedPositionIsOneTheRostersQueryFindsNoCoverAt) {
    fullClub(kTeam, 1000);
    fullClub(kPartner, 3000);
    const auto byQuery = [&](std::int32_t p, std::int32_t i) {
        const std::int32_t pos = count("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {p});
        if (pos == 1 ||
            count("SELECT COUNT(*) FROM Player WHERE PlayerID = ? AND (PrimaryPos = ? OR SecondaryPos = ?)",
                  {i, pos, pos}) > 0) {
            return false;
        }
        const std::int32_t team = count("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {p});
        const std::int32_t threshold = corvane::whole(
            0.88 * count("SELECT IFNULL(CurrentTradeValue, 0) FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = (SELECT "
                         "ScoutID FROM Team WHERE TeamID = ?)",
                         {p, team}));
        return count("SELECT COUNT(*) FROM RostersAndSalsByTeam WHERE TeamID = ? AND PrimaryPos = ? AND PlayerID <> ? "
                     "AND IFNULL(CurrentTradeValue, 0) >= ? AND NOT (PlayLevel = 2 AND PlayerID IN (SELECT PlayerID "
                     "FROM LineupPlayer))",
                     {team, pos, p, threshold}) == 0;
    };
    const auto allAsTheQuery = [&](const char* when) {
        std::int32_t thinned = 0;
        for (auto rs = corvane::roster::detail::query("SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?", {kTeam});
             !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t p = rs->getValue(0).toLong();
            for (const std::int32_t i : {0, 1014, 1102, 3002}) {
                const bool thins = CTradeAndFAScanner::wouldThinPosition(p, i);
                EXPECT_EQ(thins, byQuery(p, i)) << when << " " << p << " for " << i;
                thinned += thins ? 1 : 0;
            }
        }
        return thinned;
    };
    const std::int32_t before = allAsTheQuery("as made");
    EXPECT_GT(before, 0);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = CurrentTradeValue / 2 WHERE PlayerID BETWEEN 1101 AND 1106");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = NULL WHERE PlayerID = 1107");
    exec("UPDATE Player SET PrimaryPos = 4 WHERE PlayerID = 1001");
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID = 1003");
    exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = 1108", {kPartner});
    EXPECT_NE(allAsTheQuery("after the writes"), before);
}

}  // namespace
}  // namespace corvane::frontoffice
