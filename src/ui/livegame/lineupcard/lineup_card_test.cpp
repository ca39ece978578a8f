// The lineup card's substitution rules on the team states of a game set up
// from the database: slot swaps before the game, the pinch hitter for the
// pitcher, the double switch, forced changes that close the card, which
// players are struck, and a runner replaced on base.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/login_state.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/work_db.h"
#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/livegame/lineupcard/lineup_card.h"
#include "ui/livegame/lineupcard/lineup_card_rules.h"

namespace corvane::ui {
namespace {

using namespace corvane::sim;

// The using-declaration makes mbGameStarted reachable from the fixture, so open() can put the
// simulator in mid-game by plain assignment.
class CardSimulator : public testing::TestSimulator {
public:
    using CGameSimulator::mbGameStarted;
};

// What the card's window would do, recorded.
struct FakeCard : ILineupCardView {
    // Not owned. open() points it at each new rules object, and it must be set before the rules
    // call updateFieldLabels, which goes straight back into them.
    CLineupCardRules* rules = nullptr;
    int beeps = 0;
    int closes = 0;
    int refreshes = 0;
    std::vector<std::string> informs;
    std::string hint;
    // Indexed by position number, so entry 0 stands for no position and entry 10 is there for the
    // DH: labels[3] is the label of first base.
    std::array<std::string, 11> labels;
    void beep() override { ++beeps; }
    void inform(const std::string& text) override { informs.push_back(text); }
    void showStatusHint(const std::string& text) override { hint = text; }
    void updateFieldLabels(bool bChangeTo) override { rules->fieldLabels(bChangeTo, labels); }
    void showPitchersPanel() override {}
    void showBattersPanel() override {}
    void refreshCard() override { ++refreshes; }
    void refreshLineupGrid() override {}
    void clearLineupSelection() override {}
    void setBusy(bool) override {}
    void closeCard() override { ++closes; }
};

class LineupCardTest : public testing::EngineGameTest {
protected:
    // The user's club is the home club, which is why team() reads idxHome and why half 2 in open()
    // means the user bats and half 1 that he fields.
    static constexpr std::int32_t kUser = kHomeTeam;

    void SetUp() override {
        EngineGameTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this check is
        // what keeps the rest from running on a game that was not set up.
        if (HasFatalFailure()) return;
        core::setHumanTeamID(kUser);
    }
    // The game, without the DH unless asked; inGame: the first pitch was
    // thrown in half-inning half.
    void open(bool inGame, std::int32_t half = 2, bool useDH = false, bool forcePitching = false,
              std::int32_t forceReplace = 0) {
        // The DH goes off in the database and in the league caches before Init sets up the game.
        // With useDH true the League row is left as it stands, so a test that mixes both settings
        // has to switch the DH back on itself.
        if (!useDH) {
            exec("UPDATE League SET DH = 0");
            refreshLeagueCaches();
        }
        // A second open() replaces the simulator, and the old rules object still refers to the
        // previous one until it is replaced below, so nothing may call the rules in between. Tests
        // that open twice carry a player's ID across, not his CPlayerState pointer.
        sim = std::make_unique<CardSimulator>();
        bool human = false;
        bool postSeason = false;
        ASSERT_TRUE(sim->Init(kGameID, human, postSeason, nullptr, false));
        if (inGame) {
            sim->mbGameStarted = true;
            sim->bat(half, 0);
        }
        rules = std::make_unique<CLineupCardRules>(*sim, kUser, useDH, forcePitching, forceReplace);
        card.rules = rules.get();
        rules->setView(&card);
        // No window does a first refresh here, so the opening tables are recorded by hand. It has
        // to happen before the first click, or they would hold a lineup that has already been
        // changed.
        rules->recordOpeningTables();
    }
    CTeamGameState& team() { return *sim->getTeamState(idxHome); }
    CPlayerState* slot(std::int32_t s) { return team().LineupSlot(s); }
    std::int32_t pitcherSlot() {
        // Goes by the current position, not the primary one, so after a pitching change it finds
        // the new pitcher's slot. The result is 0 when none of the nine slots holds the pitcher,
        // and callers that index with it need a value above 0.
        for (std::int32_t s = 1; s <= 9; ++s)
            if (slot(s)->getLong(psd_CurPosition) == 1) return s;
        return 0;
    }
    // A player of the club not in the game: a position player or a pitcher.
    CPlayerState* fresh(bool pitcher, const CPlayerState* besides = nullptr) {
        // Takes the first match in roster order, so two calls with no change in between give the
        // same player. Pass the first one as besides to get a second.
        for (CPlayerState* p : team().Players()) {
            if (p == besides || p == team().CurrentPitcher() || p->getBool(psd_AppearedInGame)) continue;
            // Comparing the two booleans serves both kinds: a man whose primary position is 1
            // matches when pitcher is true and is passed over when it is false. Current position 0
            // means he holds no place in the field.
            if ((p->getLong(psd_PrimaryPosition) == 1) == pitcher && p->getLong(psd_CurPosition) == 0) return p;
        }
        // A non-fatal failure, because the fatal assertions can only be used in functions that
        // return void.
        ADD_FAILURE() << "no fresh player";
        return nullptr;
    }
    void selectRow(std::int32_t row) {
        bool cancel = false;
        // With the DH the pitcher has no batting slot, so row 10 takes its ID from CurrentPitcher.
        // For the other rows the ID is read at the moment of the click and follows earlier swaps
        // and substitutions.
        const std::int32_t id = row == 10 ? team().CurrentPitcher()->playerID() : slot(row)->playerID();
        rules->lineupRowSelect(row, id, cancel);
    }
    void bench(const CPlayerState& p) {
        // False going in means a selection. What comes back is dropped here; the tests judge a
        // refusal by the beeps, the messages and the unchanged lineup.
        bool cancel = false;
        rules->benchRowSelect(p.playerID(), cancel);
    }
    void pitchers(const CPlayerState& p) {
        bool cancel = false;
        rules->pitcherRowSelect(p.playerID(), cancel);
    }

    // Declared before rules so that it is destroyed after them: the rules hold a reference to the
    // simulator.
    std::unique_ptr<CardSimulator> sim;
    std::unique_ptr<CLineupCardRules> rules;
    FakeCard card;
};

TEST_F(LineupCardTest, BeforeTheGameTwoSlotsSwapAndThePitcherIsNotSwapped) {
    open(false);
    ASSERT_TRUE(rules->preGame());
    CPlayerState* second = slot(2);
    CPlayerState* fifth = slot(5);
    const std::int32_t pos2 = second->getLong(psd_CurPosition), pos5 = fifth->getLong(psd_CurPosition);
    selectRow(2);
    // rfind with start 0 can match at the beginning alone, so this is a prefix test and the rest
    // of the hint is left open.
    EXPECT_EQ(card.hint.rfind("Click another player to swap lineup slot", 0), 0u);
    EXPECT_EQ(card.labels[3], "Change to 1B");
    selectRow(5);
    EXPECT_EQ(slot(2), fifth);
    EXPECT_EQ(slot(5), second);
    EXPECT_EQ(fifth->getLong(psd_BattingOrderSlot), 2);
    EXPECT_EQ(second->getLong(psd_BattingOrderSlot), 5);
    EXPECT_EQ(second->getLong(psd_CurPosition), pos2) << "positions go with the players";
    EXPECT_EQ(fifth->getLong(psd_CurPosition), pos5);
    EXPECT_TRUE(second->getBool(psd_StartedGame));
    EXPECT_TRUE(fifth->getBool(psd_StartedGame));
    // The selection must be dropped after a swap; otherwise the next click would count as the
    // second half of another one.
    EXPECT_EQ(rules->selected(), nullptr);
    EXPECT_EQ(card.beeps, 0);

    // The pitcher's slot is not swapped.
    const std::int32_t p = pitcherSlot();
    ASSERT_GT(p, 0);
    CPlayerState* pitcher = slot(p);
    // The first click needs a slot other than the pitcher's: with the pitcher in slot 9 it is slot
    // 1, with him in slot 1 it is slot 2. The beep is then due to the second click.
    selectRow(p == 1 ? 2 : 1);
    selectRow(p);
    EXPECT_EQ(card.beeps, 1);
    EXPECT_EQ(slot(p), pitcher);
    EXPECT_EQ(rules->selected(), nullptr);
}

TEST_F(LineupCardTest, APinchHitterForThePitcherSetsTheMustChangePitcherFlag) {
    for (const bool bullpenLeft : {true, false}) {
        SCOPED_TRACE(bullpenLeft ? "relievers left" : "no reliever left");
        open(true, 2);  // the home club bats in the bottom half
        const std::int32_t p = pitcherSlot();
        ASSERT_GT(p, 0);
        CPlayerState* pitcher = slot(p);
        CPlayerState* hitter = fresh(false);
        if (!bullpenLeft) {
            // With all pitchers marked as having appeared, nobody is left to relieve. The rules
            // must then refuse the pinch hitter outright, leaving both the slot and the
            // must-change flag as they were.
            for (CPlayerState* r : team().Pitchers()) r->setValue(psd_AppearedInGame, true);
        }
        selectRow(p);
        bench(*hitter);
        if (!bullpenLeft) {
            EXPECT_EQ(card.informs.back(), kNoPitchersLeft);
            EXPECT_EQ(slot(p), pitcher);
            EXPECT_FALSE(team().MustChangePitcher());
            continue;
        }
        EXPECT_EQ(slot(p), hitter);
        EXPECT_EQ(hitter->getLong(psd_AppearanceType), appPinchHitter);
        EXPECT_TRUE(team().MustChangePitcher()) << "a new pitcher must come in before the club takes the field";
        EXPECT_EQ(team().CurrentPitcher(), pitcher) << "he still pitches until the card is opened again";
        EXPECT_EQ(card.closes, 0);
    }
    // Nor does he stand for the hurt fielder the card was opened to replace.
    open(true, 2);
    // The first game is opened just to learn who plays position 6. The second is set up from the
    // same database, so the ID still names him there.
    const std::int32_t hurtID = team().lineupPlayerAtPosition(6)->playerID();
    open(true, 2, false, false, hurtID);
    selectRow(pitcherSlot());
    bench(*fresh(false));
    // The card object is not reset in this test, so the count covers all the games opened above as
    // well.
    EXPECT_EQ(card.closes, 0);
    EXPECT_FALSE(rules->okToClose());
    EXPECT_EQ(card.informs.back(), "You must substitute for " + team().playerByID(hurtID)->getText(psd_name) + ".");
}

TEST_F(LineupCardTest, ADoubleSwitchMarksTheOldPitcherForReplacement) {
    open(true, 1);  // the visitors bat: the user fields
    CPlayerState* oldPitcher = team().CurrentPitcher();
    CPlayerState* leftFielder = team().lineupPlayerAtPosition(7);
    ASSERT_TRUE(leftFielder);
    const std::int32_t lfSlot = leftFielder->getLong(psd_BattingOrderSlot);
    CPlayerState* reliever = fresh(true);
    // Selecting a fielder's row and then clicking a pitcher makes the double switch. The reliever
    // takes the fielder's slot, the fielder leaves, and the old pitcher keeps his own slot but now
    // stands at position 7, where he has to be replaced next.
    selectRow(lfSlot);
    pitchers(*reliever);
    EXPECT_EQ(team().CurrentPitcher(), reliever);
    EXPECT_EQ(slot(lfSlot), reliever) << "the new pitcher bats in the left fielder's slot";
    EXPECT_EQ(reliever->getLong(psd_CurPosition), 1);
    EXPECT_EQ(oldPitcher->getLong(psd_CurPosition), 7) << "the old pitcher moves to left field";
    EXPECT_EQ(rules->mustReplaceID(), oldPitcher->playerID());

    // Any other replacement first only repeats who must go.
    CPlayerState* first = slot(lfSlot == 1 ? 2 : 1);
    CPlayerState* sub = fresh(false);
    selectRow(first->getLong(psd_BattingOrderSlot));
    bench(*sub);
    EXPECT_EQ(card.informs.back(), "Please replace " + oldPitcher->getText(psd_name));
    EXPECT_EQ(sub->getLong(psd_CurPosition), 0);
    // Deselect, then replace the marked player.
    bool cancel = true;
    // True going in makes this a de-selection, where selectRow always sends a selection. The
    // refused substitution changed nothing, so first still holds his slot.
    rules->lineupRowSelect(first->getLong(psd_BattingOrderSlot), first->playerID(), cancel);
    selectRow(oldPitcher->getLong(psd_BattingOrderSlot));
    bench(*sub);
    EXPECT_EQ(sub->getLong(psd_CurPosition), 7);
    // The ID falls back to 0 while the done flag stays set. The pair tells a completed double
    // switch (0, true) from a card where none was begun (0, false).
    EXPECT_TRUE(rules->mustReplaceDone());
    EXPECT_EQ(rules->mustReplaceID(), 0);
    // After that the pitcher grid takes no click.
    const int beeps = card.beeps;
    selectRow(first->getLong(psd_BattingOrderSlot));
    pitchers(*fresh(true));
    EXPECT_EQ(card.beeps, beeps + 1);
}

TEST_F(LineupCardTest, AForcedChangeClosesTheCardItselfOnceMade) {
    struct Case {
        const char* name;
        bool useDH;
        bool pitching;
    };
    for (const Case& c : {Case{"pitching change, no DH", false, true}, Case{"pitching change, DH", true, true},
                          Case{"hurt fielder", false, false}}) {
        SCOPED_TRACE(c.name);
        // A new card starts with no messages and no closes, which informs.at(0) and the final
        // count of one depend on. It also clears the rules pointer, which open() sets again.
        card = FakeCard{};
        // A case without the DH leaves it switched off in the database, so it is put back on
        // before each case.
        exec("UPDATE League SET DH = -1");
        refreshLeagueCaches();
        std::int32_t hurtID = 0;
        if (!c.pitching) {
            // Set up once to know the shortstop, then open the card for him.
            open(true, 1, c.useDH);
            hurtID = team().lineupPlayerAtPosition(6)->playerID();
        }
        // In the pitching cases hurtID is still 0, which stands for no player to replace.
        open(true, 1, c.useDH, c.pitching, hurtID);
        rules->announceForcedChange(hurtID ? team().playerByID(hurtID)->getText(psd_name) : std::string());
        if (c.pitching) {
            EXPECT_EQ(card.informs.at(0), kPutPitcherIn);
            EXPECT_FALSE(rules->okToClose());
            EXPECT_EQ(card.informs.back(), kMustPutPitcherIn);
            team().setMustChangePitcher(true);
            CPlayerState* reliever = fresh(true);
            // With the DH pitcherSlot() would give 0, so the pitcher is reached through row 10.
            selectRow(c.useDH ? 10 : pitcherSlot());
            pitchers(*reliever);
            EXPECT_EQ(team().CurrentPitcher(), reliever);
            EXPECT_FALSE(team().MustChangePitcher());
        } else {
            CPlayerState* hurt = team().playerByID(hurtID);
            EXPECT_EQ(card.informs.at(0), "Please substitute for " + hurt->getText(psd_name) + ".");
            // Another player first keeps the card open.
            CPlayerState* other = slot(hurt->getLong(psd_BattingOrderSlot) == 1 ? 2 : 1);
            const std::int32_t otherSlot = other->getLong(psd_BattingOrderSlot);
            selectRow(otherSlot);
            CPlayerState* sub1 = fresh(false);
            bench(*sub1);
            EXPECT_EQ(slot(otherSlot), sub1);
            // Substituting for somebody else is allowed but does not meet the demand: the card
            // stays open and OK is refused until the hurt player himself is replaced.
            EXPECT_EQ(card.closes, 0);
            EXPECT_FALSE(rules->okToClose());
            EXPECT_EQ(card.informs.back(), "You must substitute for " + hurt->getText(psd_name) + ".");
            selectRow(hurt->getLong(psd_BattingOrderSlot));
            CPlayerState* sub2 = fresh(false, sub1);
            bench(*sub2);
            EXPECT_EQ(sub2->getLong(psd_CurPosition), 6);
            // The user is in the field in half 1, so the newcomer counts as a defensive
            // replacement and not as a pinch hitter.
            EXPECT_EQ(sub2->getLong(psd_AppearanceType), appDefensiveReplacement);
        }
        EXPECT_EQ(card.closes, 1);
    }
}

TEST_F(LineupCardTest, InjuriesFromSeverityFortyAndPlayersWhoPlayedAreStruck) {
    open(true, 1);
    CPlayerState* p = fresh(false);
    struct Case {
        std::int32_t severity;
        bool appeared;
        bool struck;
    };
    // 39 and 40 sit on either side of kUnusableInjurySeverity, which is itself included. The last
    // case has no injury and is struck for having appeared alone.
    for (const Case& c : {Case{0, false, false}, Case{39, false, false}, Case{40, false, true}, Case{0, true, true}}) {
        SCOPED_TRACE(c.severity);
        p->setValue(psd_InjurySeverity, c.severity);
        p->setValue(psd_AppearedInGame, c.appeared);
        EXPECT_EQ(rules->isStruck(*p), c.struck);
    }
    // A starter taken out while the card is open is not struck.
    CPlayerState* starter = slot(3);
    selectRow(3);
    // The last case left him marked as having played, so both values are cleared to make him
    // eligible again.
    p->setValue(psd_InjurySeverity, 0);
    p->setValue(psd_AppearedInGame, false);
    bench(*p);
    ASSERT_EQ(slot(3), p);
    // The same flag that struck the player in the last case is set here, yet the starter must not
    // be struck, so the flag by itself does not decide it.
    EXPECT_TRUE(starter->getBool(psd_AppearedInGame));
    EXPECT_FALSE(rules->isStruck(*starter));
    // Before the game nobody is struck.
    open(false);
    slot(4)->setValue(psd_InjurySeverity, 60);
    EXPECT_FALSE(rules->isStruck(*slot(4)));
}

TEST_F(LineupCardTest, AReplacedRunnerKeepsHisResponsiblePitcher) {
    open(true, 2);  // the user bats
    sim->runners("1--");
    CPlayerState* runner = slot(1);
    // The rest of the test rests on slot 1 being the man on first: the click on row 1 has to
    // replace a runner and not just a batter.
    ASSERT_EQ(sim->runnerOn(1), runner);
    const std::int32_t responsible = sim->getTeamState(idxvis)->CurrentPitcher()->playerID();
    runner->setValue(psd_ResponsiblePitcher, responsible);
    runner->setValue(psd_ReachedOnError, true);
    CPlayerState* speedster = fresh(false);
    selectRow(1);
    bench(*speedster);
    // The newcomer takes over the base together with what is recorded about how the runner got
    // there, so a later run is still charged to the same pitcher.
    EXPECT_EQ(sim->runnerOn(1), speedster);
    EXPECT_EQ(speedster->getLong(psd_ResponsiblePitcher), responsible);
    EXPECT_TRUE(speedster->getBool(psd_ReachedOnError));
    EXPECT_EQ(speedster->getLong(psd_AppearanceType), appPinchHitter) << "slot 1 bats next: the club has not batted";
}

// A click on the row of the player in the grid whose body is gridBody.
void clickRow(const dom::Document& doc, const char* gridBody, std::int32_t playerID) {
    dom::NodePtr row;
    for (const auto& tr : doc.getElementById(gridBody)->getElementsByTagName("tr"))
        if (tr->attributeLong("PlayerID") == playerID) row = tr;
    ASSERT_TRUE(row) << gridBody << " has no row of " << playerID;
    web::InboundMessage m;
    m.event.doc = doc.id();
    m.event.type = "click";
    // Items count from 0, so the click lands on the row's third cell.
    m.event.node = row->cells().item(2)->nid();
    // Posted rather than delivered at once, so the click is handled when the loop next runs. The
    // message is captured by value because it outlives this function.
    core::appLoop().post([m] { uiSession().receive(m); });
}

bool isCard(const dom::Document& d) { return d.getElementById("LineupGridBody") != nullptr; }

TEST_F(LineupCardTest, TheEngineOpensTheCardForAForcedPitchingChangeAndGoesOnWithTheNewPitcher) {
    open(true, 1);
    CTeamGameState& fielding = team();
    fielding.setHumanManaged(true);
    fielding.setMustChangePitcher(true);
    CPlayerState* starter = fielding.CurrentPitcher();
    // Slot and IDs are taken before the change, since afterwards pitcherSlot() and
    // CurrentPitcher() describe the reliever.
    const std::int32_t slotOfStarter = pitcherSlot();
    const std::int32_t reliever = fresh(true)->playerID();
    // The grids keep their rows in the work database.
    ASSERT_TRUE(core::buildWorkDatabase());
    // The test keeps its own reference, so the recorded messages can still be read after the
    // service has been reset below.
    auto informs = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = informs;
    // The view is local to the call, so the whole visit, both clicks included, has to take place
    // inside init.
    engineServices().openLineupCard = [](CGameSimulator& game, bool force, std::int32_t id) {
        CLineupCardView card;
        card.init(game, force, id);
    };
    // The user selects the pitcher and brings in a reliever; the card closes itself.
    test::ScriptedUser user({
        {isCard, [&](const dom::Document& d) { clickRow(d, "LineupGridBody", starter->playerID()); }},
        {isCard, [&](const dom::Document& d) { clickRow(d, "PitchersOfferedBody", reliever); }},
    });
    tyGameState situation;
    sim->getGameState(situation);
    // The scripted user must be in place before this call, because the card opens and closes
    // within it.
    EXPECT_FALSE(sim->changePitcherIfDue(situation)) << "the card made the change, not the engine";
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(test::topWindow(), nullptr) << "the card closed itself";
    EXPECT_EQ(fielding.CurrentPitcher()->playerID(), reliever);
    EXPECT_EQ(slot(slotOfStarter)->playerID(), reliever);
    EXPECT_FALSE(fielding.MustChangePitcher());
    // The cleanup comes before the last assertions because a failing ASSERT leaves the function
    // and would skip it.
    corvane::ui::framework().messageService.reset();
    core::windows().currentRecordNavigator.reset();
    core::closeWorkDatabase();
    // Guards the front() below, which needs at least one message.
    ASSERT_FALSE(informs->shown().empty());
    EXPECT_EQ(informs->shown().front().prompt, kPutPitcherIn);
}

}  // namespace
}  // namespace corvane::ui
