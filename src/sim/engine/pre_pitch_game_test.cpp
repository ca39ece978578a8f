// The plays around the pitches in a game set up from the database: pitching
// changes, pinch hitters, injuries with their replacements, a steal that
// interrupts a plate appearance and the hit-and-run call.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/login_state.h"
#include "core/world_info.h"
#include "records/code_texts.h"
#include "sim/engine/engine.h"
#include "sim/engine/tests/engine_test_support.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_test_support.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

// The using-declarations republish these members of CGameSimulator as public, so a test can set up
// the outcome object or read the pending pitches directly, whatever access the base class gives
// them.
class PitchSimulator : public TestSimulator {
public:
    using CGameSimulator::bringInPinchHitter;
    using CGameSimulator::mbPinchHitPending;
    using CGameSimulator::mbRaiseEvents;
    using CGameSimulator::moOutcomeSim;
    using CGameSimulator::msPendingPitches;
};

// Each test owns one recording host, one event counter and one list of lineup-card requests. They
// are members of the fixture, so they outlive the simulators that a test body starts and that hold
// pointers to them.
class InGameTest : public EngineGameTest {
protected:
    void SetUp() override {
        EngineGameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before anything relies on the setup.
        if (HasFatalFailure()) return;
        // Every game's play-by-play, so that an unwatched game has its host.
        core::settings().userOptions.save_all_logs = kSaveAll;
        engineServices().openLineupCard = [this](CGameSimulator&, bool pitching, std::int32_t id) {
            cards.emplace_back(pitching, id);
        };
    }

    // Sets up a new game on the same database game and forgets the host calls made by Init, so a
    // test sees only what it causes itself. The counters in events are not reset here: they run on
    // when a test starts several games.
    std::unique_ptr<PitchSimulator> start(bool watched = false) {
        auto sim = std::make_unique<PitchSimulator>();
        sim->setEventReceiver(&events);
        bool human = false;
        bool postSeason = false;
        EXPECT_TRUE(sim->Init(kGameID, human, postSeason, &host, watched));
        host.calls.clear();
        return sim;
    }
    // The flags live in the world info and not in a simulator, so a test sets them before it calls
    // the code that reads them.
    static void world(std::int32_t index, bool on) { core::worldInfo().WorldInfoData(index, on); }
    static std::string linkName(const CPlayerState& p) { return p.getText(psd_LinkablePlayerName); }
    std::vector<std::string> statusLines() const {
        std::vector<std::string> out;
        for (const HostCall& c : host.of("statusMessage")) out.push_back(c.args[0]);
        return out;
    }
    // A bench player of the team who has not appeared.
    static CPlayerState& benchPlayer(CTeamGameState& team) {
        // Takes the first player in the list without an appearance. The result is a reference, so
        // an empty bench has to throw; there is no null to hand back.
        for (CPlayerState* p : team.PositionPlayers()) {
            if (!p->getBool(psd_AppearedInGame)) return *p;
        }
        throw std::logic_error("no bench player");
    }

    RecordingSimHost host;
    CountingEvents events;
    std::vector<std::pair<bool, std::int32_t>> cards;
};

// ----- pitching changes -----

TEST_F(InGameTest, APitcherWhoMustGoIsReplacedUnlessTheUserManagesHisTeam) {
    // The computer's round comes first because it expects exactly one matchup event, and that
    // counter is not cleared between the two games.
    for (const bool userManaged : {false, true}) {
        cards.clear();
        auto sim = start();
        sim->bat(7, 1);
        CTeamGameState& fielding = *sim->getFieldingTeam();
        fielding.setHumanManaged(userManaged);
        // This flag alone makes the change due, for either kind of manager, so the result does not
        // hang on whether the computer would have hooked the pitcher.
        fielding.setMustChangePitcher(true);
        CPlayerState* starter = fielding.CurrentPitcher();
        // Set beforehand so that the reset is visible: only a change that really takes place
        // clears it, and the user's round must find it still true.
        sim->moOutcomeSim->InningExtendedByError(true);
        tyGameState situation;
        sim->getGameState(situation);

        // The user's team gets false although the change is due, because asking for the card
        // changes nobody yet.
        EXPECT_EQ(sim->changePitcherIfDue(situation), !userManaged);
        if (userManaged) {
            EXPECT_EQ(fielding.CurrentPitcher(), starter);
            EXPECT_EQ(cards, (std::vector<std::pair<bool, std::int32_t>>{{true, 0}}));
            EXPECT_TRUE(sim->moOutcomeSim->InningExtendedByError());
        } else {
            EXPECT_NE(fielding.CurrentPitcher(), starter);
            EXPECT_TRUE(cards.empty());
            EXPECT_FALSE(sim->moOutcomeSim->InningExtendedByError()) << "the new pitcher starts clean";
            ASSERT_FALSE(statusLines().empty());
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the line and leaves the pitcher's name open.
            EXPECT_EQ(statusLines()[0].rfind("**** PITCHING CHANGE.......Now Pitching for ", 0), 0u);
            EXPECT_EQ(events.matchups, 1);
        }
    }
}

TEST_F(InGameTest, TheCloserComesInForASaveOnceAGame) {
    for (const bool closers : {true, false}) {
        world(core::winCloser, closers);
        auto sim = start();
        // Top of the ninth, the home team two runs up and its starter fresh.
        sim->bat(17, 0);
        sim->score(4, 2);
        CTeamGameState& home = *sim->getTeamState(idxHome);
        CPlayerState* starter = home.CurrentPitcher();
        // The starter must not be due for a hook, or the change would come through the ordinary
        // branch, which neither asks for the world's closer setting nor marks the closer as used.
        starter->setValue(psd_ToastPoints, 100);
        tyGameState situation;
        sim->getGameState(situation);
        // Without a save situation the round with closers switched off would also return false,
        // but for the wrong reason.
        ASSERT_EQ(home.pitchingSituation(situation), bpSit_SaveSituation);

        EXPECT_EQ(sim->changePitcherIfDue(situation), closers);
        EXPECT_EQ(home.CloserUsed(), closers);
        if (!closers) continue;
        CPlayerState* closer = home.CurrentPitcher();
        EXPECT_NE(closer, starter);
        EXPECT_EQ(closer->playerID(), closerID(kHomeTeam));
        // The situation is taken again after the change, so the second call judges the game with
        // the closer on the mound. The save may still stand; it is CloserUsed that keeps the
        // closer's branch shut.
        sim->getGameState(situation);
        EXPECT_FALSE(sim->changePitcherIfDue(situation)) << "the closer is called once";
        EXPECT_EQ(home.CurrentPitcher(), closer);
    }
}

TEST_F(InGameTest, AMultiPlayerAssociationNeverOpensTheLineupCard) {
    world(core::winMultiPlayer, true);
    auto sim = start();
    sim->bat(7, 1);
    CTeamGameState& fielding = *sim->getFieldingTeam();
    fielding.setHumanManaged(true);
    fielding.setMustChangePitcher(true);
    CPlayerState* pitcher = fielding.CurrentPitcher();
    tyGameState situation;
    sim->getGameState(situation);
    EXPECT_FALSE(sim->changePitcherIfDue(situation));
    // Called directly, since the pitching change reaches only the other of the two card openers.
    // Both look at the multi-player flag before they look for a handler.
    sim->openLineupCardForInjury(pitcher->playerID());
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(fielding.CurrentPitcher(), pitcher) << "he pitches on until the user changes him";
}

// ----- pinch hitters -----

TEST_F(InGameTest, APinchHitterBatsAtOnceUnlessTheUserMustSeeHimFirst) {
    // The case that waits needs three things together: the user manages the fielding side, the
    // game is watched, and the batting side is not his own. The other rows each lack at least one
    // of them.
    struct Case {
        const char* name;
        bool userFields, watched;
        std::int32_t usersOwnTeam;  // the logged-in team
        std::string replaced;
        bool waits;
    };
    for (const Case& c : std::vector<Case>{
             {"between computer teams", false, false, 0, "Old Batter", false},
             {"the user fields in a watched game", true, true, 0, "Old Batter", true},
             {"the user fields, nobody watches", true, false, 0, "Old Batter", false},
             {"the user's own team bats", true, true, kVisTeam, "Old Batter", false},
             {"nobody is named as replaced", false, false, 0, "", false},
         }) {
        core::setHumanTeamID(c.usersOwnTeam);
        auto sim = start(c.watched);
        sim->bat(3, 0);
        CTeamGameState& batting = *sim->getBattingTeam();
        sim->getFieldingTeam()->setHumanManaged(c.userFields);
        // The place in the order is fixed before the current batter is read, so that the later
        // check has a known number to compare with: 4 if he bats at once, 3 if he waits.
        batting.setBattingOrderPos(4);
        CPlayerState& hitter = benchPlayer(batting);
        CPlayerState* batter = batting.currentBatter();

        EXPECT_EQ(sim->bringInPinchHitter(hitter, c.replaced, batter), c.waits) << c.name;
        EXPECT_EQ(batter, &hitter) << c.name;
        EXPECT_EQ(sim->mbPinchHitPending, c.waits) << c.name;
        // Going back one place lets the next step's advance land on the pinch hitter again: from 4
        // to 3 now, then from 3 to 4.
        EXPECT_EQ(batting.BattingOrderPos(), c.waits ? 3 : 4) << c.name << ": he bats again at the next step";
        const std::vector<HostCall> told = host.of("pinchHitter");
        if (c.replaced.empty()) {
            EXPECT_TRUE(told.empty()) << c.name;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.name;
            EXPECT_EQ(told[0].args, (std::vector<std::string>{c.replaced, linkName(hitter)})) << c.name;
        }
    }
    // The logged-in team is not part of the fixture's simulator, so it is put back for the tests
    // that follow.
    core::setHumanTeamID(0);
}

// ----- injuries -----

class InjuryInGameTest : public InGameTest {
protected:
    void SetUp() override {
        InGameTest::SetUp();
        if (HasFatalFailure()) return;
        world(core::winInjuriesCanHappen, true);
        // The helpers below and the tests dereference this object, and the text of an injury is
        // read from it.
        ASSERT_TRUE(simModel().injury);
    }
    // The player is on his team's list and gets hurt by the next roll.
    static void willBeHurt(CTeamGameState& team, CPlayerState& player) {
        std::vector<std::int32_t> list = team.injuryRiskList();
        list.push_back(player.playerID());
        TeamStateBuilder(team).injuryRisk(list);
        player.setValue(player.getBool(psd_Pitcher) ? psd_Dur : psd_Rest, -1);
    }
    // Builds the red announcement of the injury itself. It reads the injury held by the model at
    // the moment of the call, so it must be called after the roll that chose the injury.
    static std::string injuryLine(const CPlayerState& hurt, const std::string& position) {
        return "<SPAN style='color:red;font-size:120%'>INJURY! - " + position + " &nbsp;" + linkName(hurt) +
               " suffered a " + simModel().injury->InjuryText() + "</SPAN>";
    }
    // Builds the bold line about the substitute. The middle part brings its own leading and
    // trailing space, because the names are joined to it directly.
    static std::string comesIn(const CPlayerState& sub, const std::string& what, const CPlayerState& hurt) {
        return "<SPAN style='color:red;font-weight:bold'>" + linkName(sub) + what + linkName(hurt) + "</SPAN>";
    }
    static constexpr std::int32_t kShortstop = 6;
    // Carries no hit flag, so the injury roll takes the branch for possible outs, where the marked
    // fielder is position 6.
    static constexpr std::int32_t kGroundBallToShort = simResult_GB | simResult_PossibleOut | simResult_To6;
};

TEST_F(InjuryInGameTest, AComputerTeamsHurtFielderMakesWayForABenchPlayer) {
    auto sim = start();
    sim->bat(3, 1);
    CTeamGameState& home = *sim->getFieldingTeam();
    CPlayerState& shortstop = *home.playerAtPosition(kShortstop);
    // The slot is noted while the shortstop still holds it; after the replacement it is the way to
    // find the substitute.
    const std::int32_t slot = shortstop.getLong(psd_BattingOrderSlot);
    willBeHurt(home, shortstop);
    // For a possible out the fielder is rolled only if the outcome names who fielded the ball;
    // with 0 here the shortstop would be passed over.
    sim->moOutcomeSim->FieldedBy(kShortstop);
    CPlayerState& batter = *sim->getBattingTeam()->currentBatter();

    tyInjuryOnPlay injury;
    sim->rollPlayInjuries(kGroundBallToShort, batter, injury);
    ASSERT_EQ(injury.player, &shortstop);
    ASSERT_EQ(injury.team, &home);
    sim->applyInjuryConsequences(injury);

    const CInjury& held = *simModel().injury;
    EXPECT_TRUE(shortstop.getBool(psd_InjuredThisGame));
    ASSERT_EQ(home.injuries().size(), 1u);
    EXPECT_EQ(home.injuries()[0].playerID, shortstop.playerID());
    EXPECT_EQ(home.injuries()[0].severity, held.InjurySevertity());
    EXPECT_EQ(home.injuries()[0].injuryID, held.InjuryID());
    CPlayerState* sub = home.batterInSlot(slot);
    ASSERT_NE(sub, &shortstop);
    EXPECT_EQ(sub->getLong(psd_CurPosition), kShortstop);
    EXPECT_EQ(sub->getLong(psd_AppearanceType), appDefensiveReplacement);
    EXPECT_EQ(sub->getLong(psd_BattingOrderSlot), slot);
    EXPECT_EQ(statusLines(), (std::vector<std::string>{injuryLine(shortstop, "SS"),
                                                       comesIn(*sub, " comes in to play SS for the injured ", shortstop)}));

    // A second roll on him changes nothing.
    host.calls.clear();
    // The mark for an injury in this game stops the call before the list and the host are touched,
    // so neither a second entry nor a second message appears.
    sim->applyInjuryConsequences(injury);
    EXPECT_EQ(home.injuries().size(), 1u);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(InjuryInGameTest, WhoIsRolledFirstDependsOnThePlay) {
    struct Case {
        const char* name;
        std::int32_t result;
        bool batterFirst;
    };
    for (const Case& c : std::vector<Case>{{"a hit: the fielder", simResult_Hit | simResult_1B | simResult_To6, false},
                                          {"a ball in play: the batter", kGroundBallToShort, true}}) {
        auto sim = start();
        sim->bat(3, 0);
        CTeamGameState& home = *sim->getFieldingTeam();
        CTeamGameState& visitors = *sim->getBattingTeam();
        CPlayerState& shortstop = *home.playerAtPosition(kShortstop);
        CPlayerState& batter = *visitors.nextBatter();
        // Both men are bound to be hurt, so the one who ends up in the record is simply the one
        // who was rolled first.
        willBeHurt(home, shortstop);
        willBeHurt(visitors, batter);
        sim->moOutcomeSim->FieldedBy(kShortstop);
        tyInjuryOnPlay injury;
        sim->rollPlayInjuries(c.result, batter, injury);
        EXPECT_EQ(injury.player, c.batterFirst ? &batter : &shortstop) << c.name;
        EXPECT_EQ(injury.team, c.batterFirst ? &visitors : &home) << c.name;
        // Nobody else once someone is hurt.
        sim->rollPitcherInjury(*home.CurrentPitcher(), injury);
        EXPECT_EQ(injury.player, c.batterFirst ? &batter : &shortstop) << c.name;
    }
}

TEST_F(InjuryInGameTest, AFielderHurtOnTheLastOutOfTheGameIsOnlyRecorded) {
    auto sim = start();
    // Bottom of the ninth, three out, the home team ahead: the game is over.
    sim->bat(18, 3);
    sim->score(5, 3);
    CTeamGameState& visitors = *sim->getFieldingTeam();
    CPlayerState& shortstop = *visitors.playerAtPosition(kShortstop);
    const std::int32_t slot = shortstop.getLong(psd_BattingOrderSlot);
    // The record is filled in by hand, without a roll, because only the consequences matter here.
    // The injury is announced and listed first; then the finished game ends the call before a
    // replacement is sought.
    sim->applyInjuryConsequences({&shortstop, &visitors});
    EXPECT_EQ(visitors.injuries().size(), 1u);
    EXPECT_EQ(visitors.batterInSlot(slot), &shortstop);
    EXPECT_EQ(statusLines().size(), 1u);
}

TEST_F(InjuryInGameTest, AHurtPitcherIsRelievedByTheComputerOrLeftToTheUser) {
    for (const bool userManaged : {false, true}) {
        cards.clear();
        auto sim = start();
        sim->bat(5, 1);
        CTeamGameState& home = *sim->getFieldingTeam();
        home.setHumanManaged(userManaged);
        CPlayerState& pitcher = *home.CurrentPitcher();
        // With the designated hitter the pitcher holds no place in the field.
        const std::string position = records::getPositionAbbrev(pitcher.getLong(psd_CurPosition), false, 0);
        // The pitcher has to be marked before the roll, and his position was read earlier because
        // the announcement is made while he is still on the mound.
        willBeHurt(home, pitcher);
        tyInjuryOnPlay injury;
        sim->rollPitcherInjury(pitcher, injury);
        ASSERT_EQ(injury.player, &pitcher);
        sim->applyInjuryConsequences(injury);

        EXPECT_EQ(home.injuries().size(), 1u);
        if (userManaged) {
            EXPECT_EQ(home.CurrentPitcher(), &pitcher);
            EXPECT_EQ(cards, (std::vector<std::pair<bool, std::int32_t>>{{true, 0}}));
            EXPECT_EQ(statusLines(), (std::vector<std::string>{injuryLine(pitcher, position)}));
        } else {
            CPlayerState* reliever = home.CurrentPitcher();
            ASSERT_NE(reliever, &pitcher);
            EXPECT_TRUE(cards.empty());
            const std::vector<std::string> lines = statusLines();
            // The injury, the reliever's arrival and the pitching change are announced in this
            // order. More lines may follow, so the count is only a lower bound, but it must hold
            // before the lines are indexed.
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[0], injuryLine(pitcher, position));
            EXPECT_EQ(lines[1], comesIn(*reliever, " comes in for the injured ", pitcher));
            EXPECT_EQ(lines[2].rfind("**** PITCHING CHANGE", 0), 0u);
        }
    }
}

TEST_F(InjuryInGameTest, AHurtRunnerLeavesOnlyWhenHisSideIsRetired) {
    // Half-inning 3 does not end the game, so the outs alone decide: with 2 the computer's team
    // leaves the runner on, with 3 it replaces him.
    for (const std::int32_t outs : {2, 3}) {
        auto sim = start();
        sim->bat(3, outs);
        sim->runners("-2-");
        CTeamGameState& visitors = *sim->getBattingTeam();
        CPlayerState& runner = *sim->runnerOn(2);
        // The two pitcher numbers differ so that a mix-up of the fields would show. The substitute
        // must inherit them together with the error flag, as he takes over a runner who is already
        // on base.
        runner.setValue(psd_ResponsiblePitcher, 777);
        runner.setValue(psd_PitcherFacedWhenHeGotOn, 778);
        runner.setValue(psd_ReachedOnError, true);
        sim->applyInjuryConsequences({&runner, &visitors});

        EXPECT_EQ(visitors.injuries().size(), 1u);
        if (outs == 2) {
            EXPECT_EQ(sim->runnerOn(2), &runner) << "with fewer than three out he stays in";
            EXPECT_EQ(host.count("UpdateBases"), 0);
            continue;
        }
        CPlayerState* sub = sim->runnerOn(2);
        ASSERT_NE(sub, &runner);
        EXPECT_EQ(sub->getLong(psd_AppearanceType), appDefensiveReplacement);
        EXPECT_EQ(sub->getLong(psd_ResponsiblePitcher), 777);
        EXPECT_EQ(sub->getLong(psd_PitcherFacedWhenHeGotOn), 778);
        EXPECT_TRUE(sub->getBool(psd_ReachedOnError));
        // The bases are searched for the hurt man and redrawn where he stands, which is second
        // base alone.
        EXPECT_EQ(host.count("UpdateBases"), 1);
    }
}

// ----- steals and the hit and run in a game -----

TEST_F(InGameTest, AStealInterruptsThePlateAppearanceAndTheSameBatterGoesOn) {
    auto sim = start();
    CTeamGameState& visitors = *sim->getTeamState(idxvis);
    CTeamGameState& home = *sim->getTeamState(idxHome);
    // With both teams under a user, the computer hooks no pitcher, and the steal is ordered by the
    // test through the game orders.
    visitors.setHumanManaged(true);
    home.setHumanManaged(true);
    bool interrupted = false;
    for (std::int32_t step = 0; step < kStepLimit && !interrupted; ++step) {
        CTeamGameState& batting = *sim->getBattingTeam();
        // A steal of second needs a runner on first and an open base ahead of him. A plate
        // appearance that is already being resumed is left alone, so the interruption found is a
        // first one.
        const bool chance = sim->runnerOn(1) && !sim->runnerOn(2) && !sim->ResumingAtBat();
        // Written on every step, so that an order from an earlier step cannot linger when there is
        // no chance.
        gameOrders().Steal2nd = chance;
        const std::int32_t stealsBefore = events.steals;
        const std::int32_t outsBefore = sim->Outs();
        ASSERT_FALSE(sim->playNextAtBat());
        // A steal counts here only if it leaves the plate appearance open. Other steps, with or
        // without an attempt, are passed over and the game goes on.
        if (events.steals == stealsBefore || !sim->ResumingAtBat()) continue;
        interrupted = true;

        CPlayerState* batter = batting.currentBatter();
        // Taken between the two steps: if the resumed step counted a new plate appearance for the
        // batter, the number would have gone up by the comparison below.
        const std::int32_t appearances = batter->getLong(psd_Batter_PA);
        const std::string pending = sim->msPendingPitches;
        ASSERT_FALSE(pending.empty());
        EXPECT_TRUE(sim->runnerOn(2) || sim->Outs() == outsBefore + 1) << "stolen or caught";
        host.calls.clear();
        gameOrders().Steal2nd = false;
        ASSERT_FALSE(sim->playNextAtBat());
        EXPECT_EQ(host.count("announceAB"), 0) << "the same plate appearance goes on";
        EXPECT_EQ(batter->getLong(psd_Batter_PA), appearances);
        // Every pitch of the plate appearance is shown once.
        for (const HostCall& c : host.of("Pitch")) {
            // The pending text holds a mark for each pitch already thrown, so with two pending the
            // next pitch shown must have number 3 or higher.
            EXPECT_GT(std::stoi(c.args[5]), static_cast<std::int32_t>(pending.size())) << c.args[7];
            EXPECT_EQ(c.args[7].rfind(pending, 0), 0u) << "the sequence starts with the pitches thrown";
        }
    }
    EXPECT_TRUE(interrupted) << "no steal attempt in a whole game";
}

TEST_F(InGameTest, TheBattingManagerPutsOnTheHitAndRunOnlyWithFewerThanTwoOut) {
    auto sim = start();
    struct Case {
        std::int32_t outs;
        std::string bases;
        std::int32_t kind;  // 0: never on
    };
    for (const Case& c : std::vector<Case>{{1, "1--", 1}, {0, "1-3", 1}, {2, "1--", 0}, {0, "---", 0}}) {
        sim->bat(3, c.outs);
        sim->runners(c.bases);
        std::int32_t on = 0;
        // The manager's call is drawn by chance, so one refusal proves nothing. In 300 tries an
        // allowed call has to come up at least once, and a forbidden one must not come up at all.
        for (std::int32_t n = 0; n < 300; ++n) {
            tyGameState state;
            sim->getGameState(state);
            // Fresh orders for each try, so a kind set by an earlier call cannot satisfy the
            // check.
            tyAtBatOrders pa;
            if (!sim->askHitAndRunDecision(state, pa)) continue;
            ++on;
            EXPECT_EQ(pa.HitAndRunKind, c.kind) << c.bases;
        }
        if (c.kind == 0) {
            EXPECT_EQ(on, 0) << c.outs << c.bases;
        } else {
            EXPECT_GT(on, 0) << c.outs << c.bases;
        }
    }
}

}  // namespace
}  // namespace corvane::sim::testing
