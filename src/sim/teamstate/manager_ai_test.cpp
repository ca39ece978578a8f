/*
 * Checks the computer manager from its settings up to the questions it answers in a game. The
 * settings tests write attributes into the engine settings and then build a manager, in that
 * order, because the values are read while it is being set up. The rule tests call the static
 * helpers directly and need no game. The protocol tests load a game, build a situation by hand and
 * pass it to the question functions, looking at both the returned orders and the shared record
 * behind gameOrders, which keeps its contents from one call to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/dice.h"
#include "core/locale_number.h"
#include "platform/xml/document.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/tests/manager_test_support.h"

namespace corvane::test {
namespace {

using namespace corvane::sim;

class ManagerSettingsTest : public ManagerTest {};

// The styles differ for most of the settings, so a value read with another setting's style would
// mostly miss the attribute written here. The rest and hook styles are not set in the test; their
// expected 4 and 2 come from the fixture's team.
TEST_F(ManagerSettingsTest, InitCopiesTheTeamStylesAndReadsTheTuningOfEachStyle) {
    setTeam(kHomeTeam, "mgr_autoPinchHit", 5);
    setTeam(kHomeTeam, "mgr_autoPinchRun", 1);
    setTeam(kHomeTeam, "mgr_autoSteal", 4);
    setTeam(kHomeTeam, "mgr_autoSacrafice", 2);
    setTeam(kHomeTeam, "mgr_autoHitAndRun", 6);
    setTeam(kHomeTeam, "mgr_autoIBB", 1);
    setTeam(kHomeTeam, "mgr_DefensiveSubs", 2);
    tune("//MIN_PINCH_HIT_INNING", "v5", "4.5");
    tune("//CANCEL_PINCH_HIT_IF_AHEAD_BY", "v5", "7");
    tune("//BASE_PINCH_HIT_CHANCE", "v5", "55");
    tune("//MIN_PINCH_RUN_INNING", "v1", "8.5");
    tune("//BASE_PINCH_RUN_MOD", "v1", "12");
    tune("//CANCEL_PINCH_RUN_IF_AHEAD_BY", "v1", "1");
    tune("//BASE_STEAL_ADJ", "v4", "2d6+1");
    // The two halves, -7.5 here and 12.5 below, tell rounding to even from the other kinds:
    // rounding up would give -7 and 13, cutting off would give -7 and 12. The expected results are
    // -8 and 12.
    tune("//BASE_SAC_ADJ", "v2", "-7.5");
    tune("//HIT_AND_RUN_ADJ", "v6", "12.5");
    // A fraction that must come through unrounded; treated as a whole number it would turn into 1.
    tune("//IBB_ADJ", "v1", "0.75");
    tune("//DEFENSIVE_SUBS_ADJ", "v2", "4");
    tune("//BASE_PINCH_HIT_CHANCE_BY_INNING", "v8", "33");

    auto m = manager(kHomeTeam);
    EXPECT_EQ(m->TeamID(), kHomeTeam);
    EXPECT_EQ(m->setting(mgr_autoRest).toLong(), 4);
    EXPECT_EQ(m->setting(mgr_autoHook).toLong(), 2);
    EXPECT_EQ(m->setting(mgr_autoPinchHit).toLong(), 5);
    EXPECT_DOUBLE_EQ(m->setting(mgr_EarliestInningPinchHit).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(m->setting(mgr_CancelPinchHitIfAheadBy).toDouble(), 7);
    EXPECT_DOUBLE_EQ(m->setting(mgr_BasePinchModifier).toDouble(), 55);
    EXPECT_DOUBLE_EQ(m->setting(mgr_EarliestInningPinchRun).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(m->setting(mgr_BasePinchRunModifier).toDouble(), 12);
    EXPECT_DOUBLE_EQ(m->setting(mgr_CancelPinchRunIfAheadBy).toDouble(), 1);
    EXPECT_EQ(m->setting(mgr_StealBaseAdjustment).toText(), "2d6+1");
    // Whole numbers round halves to the even neighbour.
    EXPECT_EQ(m->setting(mgr_SacBaseAdjustment).toLong(), -8);
    EXPECT_EQ(m->setting(mgr_HitAndRunAdjustment).toLong(), 12);
    EXPECT_DOUBLE_EQ(m->setting(mgr_IBBBaseAdjustment).toDouble(), 0.75);
    // The column's 2 picks the attribute; the slot then holds the band read.
    EXPECT_EQ(m->setting(mgr_DefensiveSubs).toLong(), 4);
    EXPECT_EQ(m->pinchHitChanceByInning(8), 33);
    EXPECT_EQ(m->pinchHitChanceByInning(0), 0);
    EXPECT_EQ(m->pinchHitChanceByInning(10), 0);
}

// Shows the two caches side by side. The pinch-hit inning stays as first read for a style, while
// the pinch-run modifier follows the document, because writing to it drops the tuning kept for the
// old state.
TEST_F(ManagerSettingsTest, TeamsOfOneStyleShareTheCachedPinchKeys) {
    tune("//MIN_PINCH_HIT_INNING", "v3", "6");
    tune("//BASE_PINCH_RUN_MOD", "v3", "15");
    auto first = manager(kHomeTeam);
    EXPECT_DOUBLE_EQ(first->setting(mgr_EarliestInningPinchHit).toDouble(), 6);

    // Both clubs have style 3: the second takes the cached inning, while the
    // pinch-run modifier is read again.
    tune("//MIN_PINCH_HIT_INNING", "v3", "9");
    tune("//BASE_PINCH_RUN_MOD", "v3", "20");
    auto second = manager(kVisTeam);
    EXPECT_DOUBLE_EQ(second->setting(mgr_EarliestInningPinchHit).toDouble(), 6);
    EXPECT_DOUBLE_EQ(second->setting(mgr_BasePinchRunModifier).toDouble(), 20);

    // Another style reads its own attribute.
    setTeam(1, "mgr_autoPinchHit", 4);
    tune("//MIN_PINCH_HIT_INNING", "v4", "5");
    EXPECT_DOUBLE_EQ(manager(1)->setting(mgr_EarliestInningPinchHit).toDouble(), 5);
}

// Replaces the whole document with one that has none of the elements. This must happen before the
// manager is built, since the values are taken over at that time and not looked up later.
TEST_F(ManagerSettingsTest, MissingTuningReadsAsNothing) {
    auto doc = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(doc->loadString("<CORVANE><VERSION>374</VERSION></CORVANE>"));
    core::settings().engineSettings = doc;
    auto m = manager(kHomeTeam);
    // mgr_DefensiveSubs belongs in the list although the slot starts out with the team's style:
    // loading overwrites it even when the setting is absent, so the style must not shine through.
    for (auto slot : {mgr_EarliestInningPinchHit, mgr_BasePinchModifier, mgr_CancelPinchHitIfAheadBy,
                      mgr_EarliestInningPinchRun, mgr_BasePinchRunModifier, mgr_CancelPinchRunIfAheadBy,
                      mgr_SacBaseAdjustment, mgr_HitAndRunAdjustment, mgr_IBBBaseAdjustment, mgr_DefensiveSubs}) {
        EXPECT_EQ(m->setting(slot).toDouble(), 0) << slot;
    }
    EXPECT_EQ(m->setting(mgr_StealBaseAdjustment).toText(), "");
    for (std::int32_t i = 1; i <= 9; ++i) EXPECT_EQ(m->pinchHitChanceByInning(i), 0);
}

// Guards the settings file that goes with the application. A style without its attribute would
// read as 0 during a game without any error, so the gap has to be found here.
TEST(ManagerShippedSettings, EveryStyleHasItsTuning) {
    corvane::xml::Document doc;
    ASSERT_TRUE(doc.loadFile((std::filesystem::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml").string()));
    const char* numbers[] = {"//MIN_PINCH_HIT_INNING", "//CANCEL_PINCH_HIT_IF_AHEAD_BY", "//BASE_PINCH_HIT_CHANCE",
                             "//MIN_PINCH_RUN_INNING", "//BASE_PINCH_RUN_MOD",           "//CANCEL_PINCH_RUN_IF_AHEAD_BY",
                             "//BASE_SAC_ADJ",         "//HIT_AND_RUN_ADJ",              "//IBB_ADJ",
                             "//DEFENSIVE_SUBS_ADJ"};
    // Styles run from 0 to 6, and each needs its own attribute, v0 to v6, on every element in the
    // list.
    for (std::int32_t style = 0; style <= 6; ++style) {
        const std::string attr = "v" + std::to_string(style);
        for (const char* xpath : numbers) {
            const auto text = doc.selectSingleNode(xpath).attribute(attr);
            // ASSERT and not EXPECT, because the next line dereferences the optional and may run
            // only when it holds a value.
            ASSERT_TRUE(text.has_value()) << xpath << "@" << attr;
            EXPECT_TRUE(core::parseLocaleNumber(*text).has_value()) << xpath << "@" << attr;
        }
        const auto dice = doc.selectSingleNode("//BASE_STEAL_ADJ").attribute(attr);
        ASSERT_TRUE(dice.has_value()) << attr;
        // A leading "-" negates the roll.
        const std::string body = !dice->empty() && dice->front() == '-' ? dice->substr(1) : *dice;
        // parseDice is given the text without its sign; a count above 0 shows that the rest was
        // understood as dice.
        EXPECT_GT(core::parseDice(body).count, 0) << *dice;
        const auto band = doc.selectSingleNode("//DEFENSIVE_SUBS_ADJ").attribute(attr);
        // The attribute is known to exist, as this element is also in the list checked above. Text
        // that is not a number becomes -1 and so fails the range check from 0 to 5.
        const double b = core::parseLocaleNumber(*band).value_or(-1);
        EXPECT_TRUE(b >= 0 && b <= 5) << attr;
    }
    for (std::int32_t i = 1; i <= 9; ++i) {
        const auto text = doc.selectSingleNode("//BASE_PINCH_HIT_CHANCE_BY_INNING").attribute("v" + std::to_string(i));
        ASSERT_TRUE(text.has_value()) << i;
        EXPECT_TRUE(core::parseLocaleNumber(*text).has_value()) << i;
    }
}

TEST(ManagerRules, RatingBands) {
    // The four expected bands stand in the order ratingBand, contactBand, powerBand, stuffBand;
    // rating_ is the first of them and rating is the input.
    struct Case {
        std::int32_t rating, rating_, contact, power, stuff;
    };
    // rating, then its band by each rule.
    const Case cases[] = {
        {-5, 0, 1, 1, 1},  {0, 0, 1, 1, 1},   {1, 1, 1, 1, 1},   {20, 1, 1, 1, 1},  {21, 2, 1, 2, 1},
        {25, 2, 1, 2, 1},  {26, 2, 2, 2, 1},  {30, 2, 2, 2, 1},  {31, 2, 2, 2, 2},  {35, 2, 2, 2, 2},
        {36, 2, 2, 3, 2},  {40, 2, 2, 3, 2},  {41, 3, 3, 3, 2},  {45, 3, 3, 3, 2},  {46, 3, 3, 3, 3},
        {60, 3, 3, 3, 3},  {61, 3, 4, 3, 3},  {65, 3, 4, 3, 3},  {66, 4, 4, 4, 4},  {80, 4, 4, 4, 4},
        {81, 4, 5, 4, 4},  {85, 4, 5, 4, 4},  {86, 5, 5, 4, 4},  {87, 5, 5, 5, 5},  {100, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        EXPECT_EQ(CManagerAI::ratingBand(c.rating), c.rating_);
        EXPECT_EQ(CManagerAI::contactBand(c.rating), c.contact);
        EXPECT_EQ(CManagerAI::powerBand(c.rating), c.power);
        EXPECT_EQ(CManagerAI::stuffBand(c.rating), c.stuff);
    }
}

TEST(ManagerRules, InningValueRoundsHalvesToEven) {
    // Half-innings: 1 top of the first ... 17 top of the ninth, 18 its bottom.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3},
                                                           {15, 8}, {16, 8}, {17, 8}, {18, 9}, {19, 10}};
    for (const auto& [inning, value] : cases) {
        tyGameState s;
        s.Inning = inning;
        EXPECT_EQ(CManagerAI::inningValue(s), value) << inning;
    }
}

TEST(ManagerRules, BattingRolesAndSlotsAreInverse) {
    // Indexed by role, with entry 0 only filling the place. Roles 2, 3 and 4 are the ones that
    // move: they bat fourth, second and third, and the other roles bat in the slot of their own
    // number.
    const std::int32_t slots[] = {0, 1, 4, 2, 3, 5, 6, 7, 8, 9};
    for (std::int32_t role = 1; role <= 9; ++role) {
        EXPECT_EQ(CManagerAI::battingSlotForRole(role), slots[role]);
        EXPECT_EQ(CManagerAI::roleForBattingSlot(CManagerAI::battingSlotForRole(role)), role);
    }
    // Numbers outside 1 to 9 answer 0 in both directions, shown here at one end for each function.
    EXPECT_EQ(CManagerAI::battingSlotForRole(0), 0);
    EXPECT_EQ(CManagerAI::roleForBattingSlot(10), 0);
}

// Leading blanks of a line are dropped but trailing ones stay, and the line break follows each
// entry, the last one included.
TEST(ManagerRules, GameLogLines) {
    CGameLog log;
    EXPECT_EQ(log.getText(), "");
    log.add("  first");
    log.add("second ");
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(log.getText(), "first<BR>second <BR>");
}

// ---- The order and the conditions of the engine's questions ----

class ManagerProtocolTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // lines below would go on with a fixture that is half built.
        if (HasFatalFailure()) return;
        // No pinch hitters or runners in these games.
        tune("//MIN_PINCH_HIT_INNING", "v3", "99");
        // The limits have to be written before the first manager is built, because the earliest
        // pinch innings are cached by style from then on. No half-inning or inning in these tests
        // comes near 99.
        tune("//MIN_PINCH_RUN_INNING", "v3", "99");
        loadGame(true);
    }
    CPlayerState* homeSlot(std::int32_t j) const { return home->LineupSlot(j); }
};

TEST_F(ManagerProtocolTest, UserFieldingOrdersAreTakenAndAWalkSkipsTheAlignment) {
    vis->setHumanManaged(true);
    auto& user = gameOrders();
    user.IntentionalWalk = true;
    user.PitchAround = true;
    user.InfieldDepth = if_GuardLines;
    user.OutfieldDepth = of_Deep;
    auto fielding = manager(kVisTeam);
    // Half-inning 6 is the bottom of the third, so the home team bats and the user-managed
    // visitors are in the field.
    tyGameState s = at(6, 0, 0);
    tyAtBatOrders orders;
    askFieldingQuestions(s, *fielding, 0, orders);
    EXPECT_TRUE(orders.IntentionalWalk);
    EXPECT_TRUE(orders.PitchAround);
    EXPECT_FALSE(user.PitchAround);  // used once
    // The user asked for other depths, but after a walk they are not copied, and the new orders
    // record still has its normal ones.
    EXPECT_EQ(orders.InfieldDepth, if_Normal);
    EXPECT_EQ(orders.OutfieldDepth, of_Normal);

    // Without the walk the user's alignment stands; a drawn-in infield needs
    // a runner on third.
    user.IntentionalWalk = false;
    user.InfieldDepth = if_In;
    user.PitchOut = true;
    tyAtBatOrders plain;
    askFieldingQuestions(s, *fielding, 0, plain);
    EXPECT_EQ(plain.InfieldDepth, if_Normal);
    EXPECT_EQ(plain.OutfieldDepth, of_Deep);
    EXPECT_TRUE(plain.PitchOut);
    // Ordered again because the previous call, with nobody on third, set the shared order back to
    // normal.
    user.InfieldDepth = if_In;
    s.bases[3] = homeSlot(1);
    tyAtBatOrders drawnIn;
    askFieldingQuestions(s, *fielding, 0, drawnIn);
    EXPECT_EQ(drawnIn.InfieldDepth, if_In);
}

TEST_F(ManagerProtocolTest, ComputerAsksTheWalkOnlyBeforeTwoStrikesAndThenNoAlignment) {
    // A walk score no roll can beat.
    tune("//IBB_ADJ", "v3", "1000");
    auto fielding = manager(kVisTeam);
    // Bottom of the seventh, visitors up 5-1, one out, a runner on second;
    // the third batter (better than the fourth) comes up next.
    home->setBattingOrderPos(2);
    tyGameState s = at(14, 1, 5, 1);
    s.bases[2] = homeSlot(1);

    // Used as a marker: the computer writes its pitch-out answer here whenever it is asked, so a
    // value that is still true shows that the question was skipped.
    gameOrders().PitchOut = true;
    tyAtBatOrders walked;
    askFieldingQuestions(s, *fielding, 0, walked);
    EXPECT_TRUE(walked.IntentionalWalk);
    EXPECT_FALSE(walked.PitchAround);
    EXPECT_TRUE(gameOrders().PitchOut);  // the pitch out was not asked

    tyAtBatOrders twoStrikes;
    // Same situation and same walk score as before, so the two strikes alone account for the
    // missing walk. The alignment and the pitch out are then asked, which overwrites the marker.
    askFieldingQuestions(s, *fielding, 2, twoStrikes);
    EXPECT_FALSE(twoStrikes.IntentionalWalk);
    EXPECT_FALSE(gameOrders().PitchOut);  // asked: no runner on first, no pitch out
}

TEST_F(ManagerProtocolTest, BuntForAHitOnlyWithTheBasesEmptyAndFewerThanTwoStrikes) {
    tune("//BASE_SAC_ADJ", "v3", "1000");
    auto batting = manager(kHomeTeam);
    home->setBattingOrderPos(1);  // a fast leadoff man without much power
    struct Case {
        std::int32_t strikes;
        bool runnerOnFirst;
        bool bunt;
    };
    for (const Case c : {Case{0, false, true}, Case{1, false, true}, Case{2, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(std::to_string(c.strikes) + (c.runnerOnFirst ? " runner" : " empty"));
        // With two strikes, or with a runner on, the shared bunt order is not written at all.
        // Without blanking it, the true left by the second case would still stand in the last two
        // and fail the check on gameOrders.
        gameOrders().blank();
        tyGameState s = at(6, 0, 0);
        if (c.runnerOnFirst) s.bases[1] = homeSlot(2);
        tyAtBatOrders orders;
        tyBattingDecisions decisions;
        askBattingQuestions(s, *batting, c.strikes, false, orders, decisions);
        EXPECT_EQ(orders.BuntForHit, c.bunt);
        EXPECT_EQ(gameOrders().BuntForHit, c.bunt);
    }
}

TEST_F(ManagerProtocolTest, HitAndRunOnlyWithFewerThanTwoOutsAndNoStealOrBunt) {
    tune("//HIT_AND_RUN_ADJ", "v3", "50");
    auto batting = manager(kHomeTeam);
    home->setBattingOrderPos(9);
    CPlayerState* onFirst = homeSlot(1);
    // A steal or a sacrifice would close the hit-and-run question, so the runner on first is set
    // never to go on his own; the two expectations below confirm that neither happened.
    onFirst->setValue(psd_StealFreq, steal_Never);
    for (const std::int32_t outs : {0, 1, 2}) {
        SCOPED_TRACE(outs);
        tyGameState s = at(6, 0, 0, outs);
        s.bases[1] = onFirst;
        s.bases[3] = homeSlot(2);
        tyAtBatOrders orders;
        tyBattingDecisions decisions;
        askBattingQuestions(s, *batting, 0, false, orders, decisions);
        EXPECT_EQ(decisions.Steal, scd_No_Steal);
        EXPECT_FALSE(decisions.SacBunt);
        EXPECT_EQ(orders.HitAndRun, outs < 2);
        // Second base is empty, which makes the expected kind 1. With two outs the manager is not
        // asked and the kind keeps its initial 0.
        EXPECT_EQ(orders.HitAndRunKind, outs < 2 ? 1 : 0);
    }
}

// Both question functions are needed: the hit-and-run order of the user is picked up by the
// fielding questions, the steals and the sacrifice by the batting ones.
TEST_F(ManagerProtocolTest, UserBattingOrdersDecideTheRunnersAndTheLastStealOrderWins) {
    home->setHumanManaged(true);
    auto& user = gameOrders();
    user.Steal2nd = true;
    user.StealHome = true;
    user.SacBunt = true;
    user.HitAndRun = true;
    user.HitAndRunKind = 2;
    auto batting = manager(kHomeTeam);
    auto fielding = manager(kVisTeam);
    tyGameState s = at(6, 0, 0);
    s.bases[1] = homeSlot(1);
    s.bases[3] = homeSlot(2);
    tyAtBatOrders orders;
    askFieldingQuestions(s, *fielding, 0, orders);
    EXPECT_TRUE(orders.HitAndRun);
    EXPECT_EQ(orders.HitAndRunKind, 2);
    tyBattingDecisions decisions;
    askBattingQuestions(s, *batting, 0, false, orders, decisions);
    EXPECT_EQ(decisions.Steal, scd_Steal_Home);
    // The chance for a steal of home is a random draw, so only its range from 1 to 25 can be
    // checked.
    EXPECT_GE(decisions.StealChance, 1);
    EXPECT_LE(decisions.StealChance, 25);
    EXPECT_TRUE(decisions.SacBunt);
    // A user-managed side returns before the pinch-hit question, so the computer does not put in a
    // hitter for the user.
    EXPECT_EQ(decisions.PinchHitter, nullptr);
}

TEST_F(ManagerProtocolTest, ReservationsOfPlayersWhoDidNotAppearAreReleased) {
    auto m = manager(kHomeTeam);
    CPlayerState* catcher = nullptr;
    CPlayerState* pitcher = nullptr;
    ASSERT_TRUE(m->allocateBenchPlayer(*home, 2, catcher));
    ASSERT_TRUE(m->allocateBenchPlayer(*home, 1, pitcher));
    EXPECT_EQ(m->SubstitutesAllocated(), 2);
    // Marks one of the two reserved players as having appeared. He alone keeps his reservation,
    // and yet the manager's count goes to 0 for both.
    pitcher->setValue(psd_AppearedAsPitcher, appReliefPitcher_NO_BAT);
    releaseBenchReservations(*m, *home);
    EXPECT_FALSE(catcher->getBool(psd_HesAllocatedToReplaceSomeoneAlready));
    EXPECT_TRUE(pitcher->getBool(psd_HesAllocatedToReplaceSomeoneAlready));
    EXPECT_EQ(m->SubstitutesAllocated(), 0);
}

// The cases sit on either side of the limits: a lead of 5 in the seventh comes too early, 4 in the
// eighth is enough and 3 is not, while trailing by 6 counts and trailing by 5 does not. The last
// case would qualify by score and inning, but the user manages the team.
TEST_F(ManagerProtocolTest, DefensiveSubstitutionsLateInGamesThatAreNoLongerClose) {
    struct Case {
        std::int32_t inning, homeRuns, visRuns;
        bool human, wanted;
    };
    // The home team takes the field in the top halves.
    const Case cases[] = {
        {13, 5, 0, false, false}, {15, 4, 0, false, true}, {15, 3, 0, false, false}, {17, 0, 6, false, true},
        {17, 0, 5, false, false}, {15, 9, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inning * 100 + c.homeRuns * 10 + c.visRuns);
        // Set for each case, since the home team is one object shared by the whole loop and would
        // otherwise keep the previous case's value.
        home->setHumanManaged(c.human);
        const tyGameState s = at(c.inning, c.homeRuns, c.visRuns);
        EXPECT_EQ(wantsDefensiveSubstitutions(s, *home), c.wanted);
    }
}

}  // namespace
}  // namespace corvane::test
