/*
 * Checks the per-player record and the team state built on it, from single cells up to lineups
 * read from the database. The first tests drive a CPlayerState alone; the next put records into a
 * CTeamGameState and ask it about ids, slots and positions; the last run loadLineup and
 * reloadLineup against stored rows. A look-up by position joins two things, the slots held by the
 * team state and the psd_CurPosition cell of the record in a slot, so tests that move players
 * usually have to change both. The database tests also share the teamStateServices hooks and the
 * league caches, which their fixture sets up before a test, with the hooks reset after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "platform/base/error.h"
#include "records/tests/records_fixture.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_test_support.h"
#include "sim/types/player_state.h"

namespace corvane::sim {
namespace {

using testing::TestTeamIds;
using testing::makeTestTeam;
using testing::testPlayerId;

// The same number is the id of the team in memory and of its row in the Team table, so lineups
// stored for it name players the in-memory team holds.
constexpr std::int32_t kTeam = 1;
// Bound to kTeam; tests about another team's players call testPlayerId with that team's id
// instead.
std::int32_t pid(std::int32_t n) { return testPlayerId(kTeam, n); }

// ----- the player record -----

TEST(PlayerStateTest, CellsNeverWrittenReadAsClearedAndCountersStartFromEmpty) {
    CPlayerState r;
    EXPECT_TRUE(r.isEmpty(psd_Batter_HR));
    EXPECT_EQ(r.getLong(psd_Batter_HR), 0);
    EXPECT_FALSE(r.getBool(psd_InjuredThisGame));
    EXPECT_EQ(r.getText(psd_name), "");
    // increment returns the new value and takes an empty cell as 0: 0 + 1 gives 1, then 1 + 2
    // gives 3. The cell also gains the type Long this way, as nothing else has written to it.
    EXPECT_EQ(r.increment(psd_Batter_HR), 1);
    EXPECT_EQ(r.increment(psd_Batter_HR, 2), 3);
    EXPECT_EQ(r.Attribute(psd_Batter_HR).type(), VarType::Long);

    // A Null from the database stays Null and reads as cleared.
    r.setValue(psd_SimStats_ERA, corvane::Null);
    EXPECT_TRUE(r.Attribute(psd_SimStats_ERA).isNull());
    EXPECT_EQ(r.getDouble(psd_SimStats_ERA), 0.0);
    // Counting on a Null cell starts from 0 too. Had Null spread through the sum as it does in
    // SQL, the result would be Null rather than 1.
    EXPECT_EQ(r.increment(psd_SimStats_ERA), 1);

    // True is -1 to arithmetic; a stored fraction reads whole, half to even.
    r.setValue(psd_Starter, true);
    EXPECT_EQ(r.getLong(psd_Starter), -1);
    r.setValue(psd_PosReductionRating6, 0.25);
    EXPECT_DOUBLE_EQ(r.getDouble(psd_PosReductionRating6), 0.25);
    r.setValue(psd_ToastPoints, 2.5);
    // 2.5 lies halfway between 2 and 3 and goes to the even one; rounding halves up would give 3.
    EXPECT_EQ(r.getLong(psd_ToastPoints), 2);
}

// A record used for a game and refilled holds the given cells and nothing
// else, whichever way a cell was written (set, copied, counted), in the
// first refill and in the next, which drops cells the first one gave.
TEST(PlayerStateTest, ARefillLeavesOnlyTheGivenCells) {
    CPlayerState r;
    // Forty characters exceed the inline buffer of the common std::string implementations, so the
    // refill has to replace heap-held text as well as plain numbers.
    r.setValue(psd_name, std::string(40, 'x'));
    r.copyValue(psd_Rest, corvane::Variant(7));
    r.increment(psd_Batter_HR);
    r.increment(psd_PutOuts, 3);
    r.setValue(psd_SimStats_AVG, 0.3);
    r.setValue(psd_InjuredThisGame, true);
    CPlayerAIHints hints;
    r.setAIHints(&hints);

    CPlayerState::CellSet first;
    first.set(psd_Rest, 4);
    first.set(psd_name, std::string("Al Lopez"));
    first.set(psd_Age, 31);
    first.set(psd_name, std::string("Bo Diaz"));  // replaced, kept once
    std::array<CRatedPlayer, CPlayerState::kRatingLines> lines{};
    // The array counts from 0 while the record's slots count from 1, so lines[2] becomes slot 3,
    // read back below through kLinePitchVsLeft.
    lines[2].PA = 77;
    r.refill(first, lines);
    // Walks the entire record, not just the cells written above, so a value left behind anywhere
    // fails and the message gives its cell number.
    for (std::int32_t n = 1; n <= CPlayerState::kCellCount; ++n) {
        const auto cell = static_cast<playerStateData>(n);
        if (cell == psd_Rest) EXPECT_EQ(r.getLong(cell), 4);
        else if (cell == psd_name) EXPECT_EQ(r.getText(cell), "Bo Diaz");
        else if (cell == psd_Age) EXPECT_EQ(r.getLong(cell), 31);
        else EXPECT_TRUE(r.isEmpty(cell)) << n;
    }
    EXPECT_EQ(r.RatedPlayer(kLinePitchVsLeft).PA, 77);
    // The hints pointer is held beside the numbered cells, so the loop above can't see it; a
    // refill has to drop it separately.
    EXPECT_EQ(r.AIHints(), nullptr);

    // Written between the two refills, so the second one must clear a cell counted after the first
    // as well as Rest, name and Age, which the first one gave.
    r.increment(psd_Batter_PA);
    CPlayerState::CellSet next;
    next.set(psd_Bats, 2);
    r.refill(next, lines);
    for (std::int32_t n = 1; n <= CPlayerState::kCellCount; ++n) {
        const auto cell = static_cast<playerStateData>(n);
        if (cell == psd_Bats) EXPECT_EQ(r.getLong(cell), 2);
        else EXPECT_TRUE(r.isEmpty(cell)) << n;
    }
    // A CellSet checks the cell number when it is set, so a bad number is reported there and
    // doesn't wait for the refill.
    EXPECT_EQ(corvane::test::errorOf([&] { next.set(static_cast<playerStateData>(132), 1); }),
              corvane::err::kSubscriptOutOfRange);
}

TEST(PlayerStateTest, IndexesOutsideTheRecordAreRejected) {
    CPlayerState r;
    // Valid cells run from 1 to 131: 0 and 132 are the nearest numbers outside on either side, and
    // -1 shows that a negative one doesn't slip through as a large index.
    for (int n : {0, 132, -1}) {
        EXPECT_EQ(corvane::test::errorOf([&] { r.setValue(static_cast<playerStateData>(n), 1); }),
                  corvane::err::kSubscriptOutOfRange)
            << n;
        EXPECT_EQ(corvane::test::errorOf([&] { (void)r.getLong(static_cast<playerStateData>(n)); }),
                  corvane::err::kSubscriptOutOfRange)
            << n;
    }
    // Rated lines have slots 1 to 4, so these are the neighbours just outside.
    for (int slot : {0, 5}) {
        EXPECT_EQ(corvane::test::errorOf([&] { (void)r.RatedPlayer(slot); }), corvane::err::kSubscriptOutOfRange) << slot;
    }
    // errorOf gives 0 when nothing was raised. Cell 131 is the last one inside the record, and
    // reading it is allowed even though its kind is Unused.
    EXPECT_EQ(corvane::test::errorOf([&] { (void)r.getLong(psd_AIHints); }), 0);
}

TEST(PlayerStateTest, CellNumbersAndKindsFollowTheRecordLayout) {
    // The numbers are written out as literals on purpose of the check: an enumerator added or
    // moved in the middle shifts those after it and fails here. The pairs at 44 and 52 enclose the
    // nine position reductions, and 53 is the cell right after them.
    struct Case {
        playerStateData cell;
        int number;
        psdValueKind kind;
    };
    const Case cases[] = {
        {psd_name, 1, psdValueKind::Text},
        {psd_NickName, 5, psdValueKind::Unused},
        {psd_InjuryFlag, 6, psdValueKind::Boolean},
        {psd_CurPosition, 14, psdValueKind::Integer},
        {psd_playerid, 30, psdValueKind::Integer},
        {psd_Hands_REAL, 43, psdValueKind::Integer},
        {psd_PosReductionRating1, 44, psdValueKind::Double},
        {psd_PosReductionRating9, 52, psdValueKind::Double},
        {psd_Starter, 53, psdValueKind::Boolean},
        {psd_ToastPoints, 75, psdValueKind::Integer},
        {psd_PitcherRuns, 76, psdValueKind::Integer},
        {psd_PutOuts, 125, psdValueKind::Integer},
        {psd_SimStats_AVG, 128, psdValueKind::Double},
        {psd_AIHints, 131, psdValueKind::Unused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.cell), c.number);
        EXPECT_EQ(cellKind(c.cell), c.kind) << c.number;
    }
    // psd_last is one past the last cell and not a cell itself, which is why 132 is rejected as an
    // index above.
    EXPECT_EQ(static_cast<int>(psd_last), 132);
}

TEST(PlayerStateTest, MatchupLinesFollowTheHands) {
    // Lines of each record marked with their slot, so the choice is visible.
    const auto withMarkedLines = [](std::int32_t bats, std::int32_t throws) {
        auto r = std::make_unique<CPlayerState>();
        r->setValue(psd_Bats, bats);
        r->setValue(psd_Throws, throws);
        for (std::int32_t slot = 1; slot <= 4; ++slot) {
            CRatedPlayer line;
            line.PlayerKey = slot;
            r->setRatedPlayer(slot, line);
        }
        return r;
    };
    struct Case {
        // Slots 1 and 2 are the batting lines against left- and right-handed pitchers; 3 and 4 are
        // the pitching lines against left- and right-side batters. So the batter's slot depends on
        // the pitcher's throwing hand alone, while the pitcher's slot depends on the side the
        // batter takes. Left batter against right pitcher gives 2 and 3.
        std::int32_t batterBats, pitcherThrows, batterSlot, pitcherSlot;
    };
    const Case cases[] = {
        {records::handLeft, records::handLeft, 1, 3},
        {records::handLeft, records::handRight, 2, 3},
        {records::handRight, records::handLeft, 1, 4},
        {records::handRight, records::handRight, 2, 4},
        {records::handBoth, records::handLeft, 1, 4},  // switch hitter bats right
        {records::handBoth, records::handRight, 2, 3},  // and left against a righty
    };
    for (const Case& c : cases) {
        // The batter's throwing hand and the pitcher's batting hand are fixed at right, so only
        // the two hands that matter vary between cases.
        const auto batter = withMarkedLines(c.batterBats, records::handRight);
        const auto pitcher = withMarkedLines(records::handRight, c.pitcherThrows);
        EXPECT_EQ(batter->battingLineAgainst(*pitcher).PlayerKey, c.batterSlot) << c.batterBats << c.pitcherThrows;
        EXPECT_EQ(pitcher->pitchingLineAgainst(*batter).PlayerKey, c.pitcherSlot) << c.batterBats << c.pitcherThrows;
    }
}

// ----- collections and the batting order -----

TEST(TeamGameStateTest, CollectionsSortPlayersAndLookUpById) {
    CTeamGameState s;
    TeamStateBuilder b(s);
    b.team(kTeam, "Anglers", 1, false);
    b.player(pid(6), records::posSS);
    b.player(pid(21), records::posP);
    b.player(pid(2), records::posC);
    // Players keeps the order of adding, 6, 21, 2, and doesn't sort by id.
    EXPECT_EQ(s.Players(), (CTeamGameState::PlayerList{s.playerByID(pid(6)), s.playerByID(pid(21)),
                                                       s.playerByID(pid(2))}));
    EXPECT_EQ(s.Pitchers(), CTeamGameState::PlayerList{s.playerByID(pid(21))});
    EXPECT_EQ(s.PositionPlayers().size(), 2u);
    EXPECT_EQ(s.findPlayerByID(999), nullptr);
    // findPlayerByID answers null for an unknown id while playerByID raises an error, so code that
    // expects a player may be absent needs the first.
    EXPECT_EQ(corvane::test::errorOf([&] { s.playerByID(999); }), corvane::err::kInvalidProcedureCall);

    // A second record with the same id is refused; a reload keeps old records alive.
    auto dup = std::make_unique<CPlayerState>();
    dup->setValue(psd_playerid, pid(6));
    // Refusal is a null result, not an error. The record has been moved into the call, so dup must
    // not be used afterwards.
    EXPECT_EQ(s.addPlayer(std::move(dup)), nullptr);
    CPlayerState* before = s.playerByID(pid(6));
    s.setLineupSlot(1, before);
    // Slot 1 holds a plain pointer to the record. Clearing empties the list and the id look-up,
    // but destroying the record here would leave that slot dangling.
    s.clearPlayers();
    EXPECT_TRUE(s.Players().empty());
    EXPECT_EQ(s.findPlayerByID(pid(6)), nullptr);
    EXPECT_EQ(s.batterInSlot(1)->playerID(), pid(6));  // still a live record
}

TEST(TeamGameStateTest, BattingOrderWalksAndWraps) {
    auto s = makeTestTeam(kTeam, 1, true);
    const auto slotOf = [&](CPlayerState* r) { return r->getLong(psd_BattingOrderSlot); };

    // currentBatter first holds slot 1 for the following nextBatter.
    EXPECT_EQ(s->currentBatterSlot(), 0);
    EXPECT_EQ(slotOf(s->currentBatter()), 1);
    EXPECT_EQ(slotOf(s->nextBatter()), 1);
    std::vector<std::int32_t> walked;
    // Starting from slot 1, eight steps reach slot 9, the ninth wraps to 1 and the tenth gives 2.
    for (int i = 0; i < 10; ++i) walked.push_back(slotOf(s->nextBatter()));
    EXPECT_EQ(walked, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));

    // A fresh game started by nextBatter begins at slot 1 as well.
    auto fresh = makeTestTeam(kTeam, 1, true);
    EXPECT_EQ(slotOf(fresh->nextBatter()), 1);
    // Stepping back from slot 1 wraps to 9 and not to 0, since 0 would read as a game that hasn't
    // started.
    fresh->stepBackBattingOrder();
    EXPECT_EQ(fresh->BattingOrderPos(), 9);

    struct Case {
        std::int32_t at, onDeck, inTheHole;
    };
    for (const Case& c : {Case{1, 2, 3}, Case{8, 9, 1}, Case{9, 1, 2}}) {
        s->setBattingOrderPos(c.at);
        // Looking ahead must not move the order. At 8 the man on deck is 9 and the one after him
        // wraps to 1; if the first question advanced the position, the second would answer 2.
        EXPECT_EQ(slotOf(s->onDeckBatter()), c.onDeck) << c.at;
        EXPECT_EQ(slotOf(s->inTheHoleBatter()), c.inTheHole) << c.at;
    }

    // The lineup card rearranging the order: hold keeps the slot once.
    s->setBattingOrderPos(4);
    // nextBatter uses the hold up by itself: it returns 4 once more, then 5, with no call to
    // switch the hold off.
    s->setHoldBatter(true);
    EXPECT_EQ(slotOf(s->nextBatter()), 4);
    EXPECT_EQ(slotOf(s->nextBatter()), 5);
    // A slot asked for directly is checked, not wrapped; only walking the order goes from 9 round
    // to 1.
    EXPECT_EQ(corvane::test::errorOf([&] { s->batterInSlot(10); }), corvane::err::kSubscriptOutOfRange);
}

TEST(TeamGameStateTest, PositionLookUpsWithAndWithoutTheDesignatedHitter) {
    auto dh = makeTestTeam(kTeam, 1, true);
    CPlayerState* pitcher = dh->CurrentPitcher();
    ASSERT_NE(pitcher, nullptr);
    EXPECT_EQ(dh->playerAtPosition(1), pitcher);
    // With the designated hitter the pitcher is in none of the nine slots. playerAtPosition still
    // finds him, but lineupPlayerAtPosition answers for the batting order alone.
    EXPECT_EQ(dh->lineupPlayerAtPosition(1), nullptr);  // he bats nowhere
    EXPECT_EQ(dh->playerAtPosition(10)->playerID(), pid(TestTeamIds::kDesignatedHitter));

    // A pinch hitter for the shortstop still counts at short for the model,
    // but not for the lineup card.
    CPlayerState* utility = dh->playerByID(pid(TestTeamIds::kUtilityInfielder));
    const std::int32_t ssSlot = dh->playerByID(pid(6))->getLong(psd_BattingOrderSlot);
    dh->setLineupSlot(ssSlot, utility);
    // A pinch hitter carries the position of the man he bats for with a minus sign, here -6 for
    // shortstop. playerAtPosition accepts either sign, lineupPlayerAtPosition only the plain
    // number.
    utility->setValue(psd_CurPosition, -6);
    EXPECT_EQ(dh->playerAtPosition(6), utility);
    EXPECT_EQ(dh->lineupPlayerAtPosition(6), nullptr);

    auto noDh = makeTestTeam(kTeam, 1, false);
    EXPECT_EQ(noDh->playerAtPosition(1), noDh->CurrentPitcher());
    EXPECT_EQ(noDh->batterInSlot(9), noDh->CurrentPitcher());
    // Nobody holds position 10 here, so the answer is null; the same question below finds a player
    // once a record carries -1.
    EXPECT_EQ(noDh->playerAtPosition(10), nullptr);
    // A pinch hitter for the pitcher (-1) is found at 1, and stands in for
    // any position nobody holds.
    CPlayerState* ph = noDh->playerByID(pid(TestTeamIds::kDesignatedHitter));
    noDh->setLineupSlot(9, ph);
    ph->setValue(psd_CurPosition, -1);
    EXPECT_EQ(noDh->playerAtPosition(1), ph);
    EXPECT_EQ(noDh->playerAtPosition(10), ph);
    EXPECT_EQ(noDh->lineupPlayerAtPosition(1), nullptr);
}

// The answers are kept between asks: a position written on a record, and a
// slot given to another, are seen at the next one.
TEST(TeamGameStateTest, PositionLookUpsSeeEveryMoveSinceTheLastAsk) {
    auto s = makeTestTeam(kTeam, 1, true);
    // These first asks matter: they make the team state work out and keep its answers, so the
    // checks after the swap would fail if it went on serving the old ones.
    CPlayerState* catcher = s->playerAtPosition(records::posC);
    CPlayerState* shortstop = s->playerAtPosition(records::posSS);
    ASSERT_TRUE(catcher && shortstop);
    // For a moment both records stand at shortstop. No look-up falls between the two writes, so
    // only the finished swap is seen.
    catcher->setValue(psd_CurPosition, records::posSS);
    shortstop->setValue(psd_CurPosition, records::posC);
    EXPECT_EQ(s->playerAtPosition(records::posC), shortstop);
    EXPECT_EQ(s->playerAtPosition(records::posSS), catcher);

    CPlayerState* backup = s->playerByID(pid(TestTeamIds::kBackupCatcher));
    // Giving a slot away doesn't write the newcomer's position. The record replaced here was the
    // catcher after the swap, so nobody catches until the backup's own psd_CurPosition is set.
    s->setLineupSlot(shortstop->getLong(psd_BattingOrderSlot), backup);
    EXPECT_EQ(s->playerAtPosition(records::posC), nullptr);
    backup->setValue(psd_CurPosition, records::posC);
    EXPECT_EQ(s->playerAtPosition(records::posC), backup);
}

TEST(TeamGameStateTest, MarkStartingLineupGivesAppearanceTypes) {
    for (bool useDH : {false, true}) {
        auto s = makeTestTeam(kTeam, 1, useDH);  // marks the lineup
        // Slots 1 to 8 hold starting fielders under either rule; the ninth is checked apart
        // because it holds a fielder with the designated hitter and the pitcher without.
        for (std::int32_t j = 1; j <= 8; ++j) {
            EXPECT_EQ(s->batterInSlot(j)->getLong(psd_AppearanceType), appStartingFielder);
            EXPECT_EQ(s->batterInSlot(j)->getLong(psd_BattingOrderSlot), j);
        }
        CPlayerState* p = s->CurrentPitcher();
        EXPECT_EQ(p->getLong(psd_AppearanceType), useDH ? appStartingPitcher_NO_BAT : appStartingPitcher_YES_BAT);
        EXPECT_TRUE(p->getBool(psd_AppearedInGame));
        // A pitcher who doesn't bat has slot 0, although he counts as having appeared in the game.
        EXPECT_EQ(p->getLong(psd_BattingOrderSlot), useDH ? 0 : 9);
        EXPECT_EQ(s->batterInSlot(9)->getLong(psd_AppearanceType),
                  useDH ? appStartingFielder : appStartingPitcher_YES_BAT);
        // The bench has not appeared.
        EXPECT_TRUE(s->playerByID(pid(TestTeamIds::kBackupCatcher))->isEmpty(psd_AppearanceType));
    }
}

TEST(TeamGameStateTest, DesignatedHitterIsTheBestBenchBat) {
    CTeamGameState s;
    TeamStateBuilder b(s);
    b.team(kTeam, "Anglers", 1, true);
    // The two best bats are both ruled out, this one for having appeared already and the next for
    // being a pitcher. That leaves 60 + 40 against 50 + 50, a tie at 100.
    b.player(pid(1), records::posC, 0, {{psd_Power_REAL, 90}, {psd_Contact_REAL, 90}, {psd_AppearedInGame, true}});
    b.player(pid(2), records::posP, 0, {{psd_Power_REAL, 99}, {psd_Contact_REAL, 99}});
    b.player(pid(3), records::pos1B, 0, {{psd_Power_REAL, 60}, {psd_Contact_REAL, 40}});
    b.player(pid(4), records::posLF, 0, {{psd_Power_REAL, 50}, {psd_Contact_REAL, 50}});
    EXPECT_EQ(s.pickDesignatedHitter()->playerID(), pid(3));  // tie: the first wins
    s.playerByID(pid(3))->setValue(psd_AppearedInGame, true);
    s.playerByID(pid(4))->setValue(psd_AppearedInGame, true);
    // With no candidate left the answer is null, so a caller has to be ready for it.
    EXPECT_EQ(s.pickDesignatedHitter(), nullptr);

    CTeamGameState weak;
    // Power and contact add up to 0, which must still beat having no candidate; a search that
    // began with a best of 0 and asked for more would return null.
    TeamStateBuilder(weak).player(pid(5), records::posCF, 0, {{psd_Power_REAL, 0}, {psd_Contact_REAL, 0}});
    EXPECT_EQ(weak.pickDesignatedHitter(), weak.playerByID(pid(5)));  // an unrated bat still bats
}

TEST(TeamGameStateTest, ReleaseDropsTheLinks) {
    auto s = makeTestTeam(kTeam, 1, false);
    // Declared after the team state, so it is destroyed first; the link to it has to be gone
    // before then.
    testing::FakeGameSimulator sim;
    s->setSimulator(&sim);
    s->releaseReferences();
    EXPECT_EQ(s->Simulator(), nullptr);
    EXPECT_EQ(s->CurrentPitcher(), nullptr);
    for (std::int32_t j = 1; j <= 9; ++j) EXPECT_EQ(s->batterInSlot(j), nullptr);
    // Only the links go. The 25 records stay in the team, so they can still be found and put back
    // into slots.
    EXPECT_EQ(s->Players().size(), 25u);
}

// ----- loading the stored lineup -----

class LineupLoadTest : public corvane::test::RecordsTest {
protected:
    // The league row and the team's move come before the two cache calls, so the caches pick up
    // the changed rule for team 2.
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // tested here before the database is used.
        if (HasFatalFailure()) return;
        // Team 2 plays in a league without the designated hitter.
        exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (2, 'Plains League', 0)");
        exec("UPDATE Team SET LeagueID = 2 WHERE TeamID = 2");
        core::cacheLeagueDH();
        core::cacheTeamLeagues();
    }
    void TearDown() override {
        // Tests install hooks that capture their local variables by reference. Those locals are
        // gone by now, so the hooks must be replaced before a later test could call one.
        teamStateServices() = TeamStateServices{};
        RecordsTest::TearDown();
    }

    // A team of the given id in memory (the test team's players), with
    // nothing in its slots, and the starter on the mound.
    std::unique_ptr<CTeamGameState> bareTeam(std::int32_t teamID, bool useDH) {
        // makeTestTeam returns a team whose lineup is already filled and marked; the steps below
        // undo that, so whatever a test then finds was put there by loadLineup.
        auto s = makeTestTeam(teamID, 1, useDH);
        for (CPlayerState* r : s->Players()) {
            for (playerStateData n : {psd_AppearedInGame, psd_StartedGame, psd_AppearanceType, psd_CurPosition,
                                      psd_PositionToChargeFatigueOn, psd_BattingOrderSlot}) {
                r->setValue(n, corvane::Variant());
            }
            // Set to true, not emptied like the others: an empty cell reads as false, which would
            // make the whole bench look used.
            r->setValue(psd_Available, true);
        }
        // The starter is fetched before releaseReferences, which clears CurrentPitcher, and is
        // then put back by his id.
        CPlayerState* starter = s->CurrentPitcher();
        s->releaseReferences();
        TeamStateBuilder(*s).startingPitcher(starter->playerID());
        return s;
    }

    // Stores a lineup of (player number, fielding position) in batting order.
    void storeLineup(std::int32_t teamID, std::int32_t type,
                     const std::vector<std::pair<std::int32_t, std::int32_t>>& rows) {
        exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, 'vs', ?, 2)", {teamID, type});
        // Takes the highest id as that of the row just inserted, so nothing else may add a LineUp
        // row in between.
        const corvane::Variant id = scalar("SELECT MAX(LineUpID) FROM LineUp");
        std::int32_t battingPos = 1;
        for (const auto& [n, pos] : rows) {
            exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                 {id, testPlayerId(teamID, n), battingPos++, pos});
        }
    }

    static std::vector<std::int32_t> slotIds(const CTeamGameState& s) {
        std::vector<std::int32_t> ids;
        // An empty slot is listed as 0, so a lineup that is only partly filled can be compared as
        // one list.
        for (std::int32_t j = 1; j <= 9; ++j) ids.push_back(s.batterInSlot(j) ? s.batterInSlot(j)->playerID() : 0);
        return ids;
    }

    // Against right-handers the DH bats second; against left-handers the
    // fourth outfielder plays right and bats ninth.
    void storeBothLineups(std::int32_t teamID) {
        // The two orders differ in their first and last slots, so loading the rows for the wrong
        // hand can't go unnoticed.
        storeLineup(teamID, records::ltVsRight,
                    {{8, 8}, {TestTeamIds::kDesignatedHitter, 10}, {3, 3}, {5, 5}, {9, 9}, {2, 2}, {7, 7}, {4, 4},
                     {6, 6}});
        storeLineup(teamID, records::ltVsLeft,
                    {{6, 6}, {4, 4}, {3, 3}, {TestTeamIds::kDesignatedHitter, 10}, {5, 5}, {7, 7}, {8, 8}, {2, 2},
                     {TestTeamIds::kFourthOutfielder, 9}});
    }
};

TEST_F(LineupLoadTest, LineupByStarterHandWithAndWithoutTheDesignatedHitter) {
    storeBothLineups(kTeam);
    const auto id = [](std::int32_t n) { return pid(n); };
    const std::int32_t starter = id(TestTeamIds::kFirstStarter);
    struct Case {
        std::int32_t hand;
        bool useDH;
        std::vector<std::int32_t> slots;
    };
    const Case cases[] = {
        {records::ltVsRight, true,
         {id(8), id(TestTeamIds::kDesignatedHitter), id(3), id(5), id(9), id(2), id(7), id(4), id(6)}},
        // The DH row is skipped and the pitcher bats ninth.
        {records::ltVsRight, false, {id(8), id(3), id(5), id(9), id(2), id(7), id(4), id(6), starter}},
        {records::ltVsLeft, true,
         {id(6), id(4), id(3), id(TestTeamIds::kDesignatedHitter), id(5), id(7), id(8), id(2),
          id(TestTeamIds::kFourthOutfielder)}},
        {records::ltVsLeft, false,
         {id(6), id(4), id(3), id(5), id(7), id(8), id(2), id(TestTeamIds::kFourthOutfielder), starter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hand) + (c.useDH ? " with DH" : " without DH"));
        // A new team for each case, since loadLineup leaves its marks on the records.
        auto s = bareTeam(kTeam, c.useDH);
        s->loadLineup(c.hand);
        EXPECT_EQ(s->lineupType(), c.hand);
        EXPECT_EQ(slotIds(*s), c.slots);
        for (std::int32_t j = 1; j <= 9; ++j) {
            CPlayerState* r = s->batterInSlot(j);
            EXPECT_FALSE(r->getBool(psd_Available));
            EXPECT_TRUE(r->getBool(psd_StartedGame));
            EXPECT_TRUE(r->getBool(psd_AppearedInGame));
            EXPECT_EQ(r->getLong(psd_PositionToChargeFatigueOn), r->getLong(psd_CurPosition));
        }
        // With the designated hitter the last row is the fourth outfielder in right field (9)
        // against left-handers and the shortstop (6) against right-handers; without him it is the
        // pitcher (1).
        EXPECT_EQ(s->batterInSlot(9)->getLong(psd_CurPosition), c.useDH ? (c.hand == records::ltVsLeft ? 9 : 6) : 1);
        EXPECT_EQ(s->playerAtPosition(10) != nullptr, c.useDH);
        // Nobody on the bench was marked.
        EXPECT_FALSE(s->playerByID(id(TestTeamIds::kBackupCatcher))->getBool(psd_AppearedInGame));
    }
}

TEST_F(LineupLoadTest, TeamWithoutTheRuleBorrowsADesignatedHitterFromTheBench) {
    constexpr std::int32_t kPlains = 2;
    // Its stored lineups have no DH row.
    storeLineup(kPlains, records::ltVsRight, {{8, 8}, {4, 4}, {3, 3}, {5, 5}, {9, 9}, {2, 2}, {7, 7}, {6, 6}});
    // The flag for this game decides, not the team's own league: the eight stored rows fill slots
    // 1 to 8, and slot 9 is filled from the bench.
    auto s = bareTeam(kPlains, true);
    s->loadLineup(records::ltVsRight);
    CPlayerState* dh = s->batterInSlot(9);
    ASSERT_NE(dh, nullptr);
    EXPECT_EQ(dh->playerID(), testPlayerId(kPlains, TestTeamIds::kDesignatedHitter));  // 80 + 70
    EXPECT_EQ(dh->getLong(psd_CurPosition), 10);
    EXPECT_EQ(dh->getLong(psd_PositionToChargeFatigueOn), 10);
    EXPECT_TRUE(dh->getBool(psd_StartedGame));

    // At home, without the rule, the same stored order leaves the pitcher ninth.
    auto home = bareTeam(kPlains, false);
    home->loadLineup(records::ltVsRight);
    EXPECT_EQ(home->batterInSlot(9), home->CurrentPitcher());
}

TEST_F(LineupLoadTest, ShortLineupIsRebuiltOnceThenLeftAsFilled) {
    // Six rows: short for a game with the DH.
    storeLineup(kTeam, records::ltVsRight, {{8, 8}, {4, 4}, {3, 3}, {5, 5}, {9, 9}, {2, 2}});
    int rebuilds = 0;
    // This rebuild changes no rows, so the second reading is just as short. A count of 1 shows
    // that loading doesn't keep trying.
    teamStateServices().rebuildTeamLineups = [&](std::int32_t teamID, std::int32_t scout, bool pitchingOnly,
                                                 bool force) {
        ++rebuilds;
        EXPECT_EQ(teamID, kTeam);
        EXPECT_EQ(scout, 0);
        EXPECT_FALSE(pitchingOnly);
        EXPECT_TRUE(force);
    };
    auto s = bareTeam(kTeam, true);
    s->loadLineup(records::ltVsRight);
    EXPECT_EQ(rebuilds, 1);
    // Six rows fill six slots and the rest stay empty; unlike team 2 above, this team gets no
    // hitter borrowed from the bench.
    EXPECT_EQ(slotIds(*s), (std::vector<std::int32_t>{pid(8), pid(4), pid(3), pid(5), pid(9), pid(2), 0, 0, 0}));

    // A rebuild that completes the lineup: the second attempt fills every slot
    // and the first attempt's marks do not linger on players it dropped.
    auto again = bareTeam(kTeam, true);
    teamStateServices().rebuildTeamLineups = [&](std::int32_t, std::int32_t, bool, bool) {
        // The player rows are deleted before the lineups they belong to, so none is left pointing
        // at a lineup that is gone.
        exec("DELETE FROM LineupPlayer");
        exec("DELETE FROM LineUp");
        storeLineup(kTeam, records::ltVsRight,
                    {{6, 6}, {4, 4}, {3, 3}, {TestTeamIds::kDesignatedHitter, 10}, {5, 5}, {7, 7},
                     {TestTeamIds::kFourthOutfielder, 8}, {2, 2}, {TestTeamIds::kUtilityInfielder, 9}});
    };
    again->loadLineup(records::ltVsRight);
    EXPECT_EQ(again->batterInSlot(9)->playerID(), pid(TestTeamIds::kUtilityInfielder));
    // Players 8 and 9 are among the six rows of the first attempt but not among the nine rebuilt
    // ones, so the marks of that attempt have to be taken off again.
    for (std::int32_t dropped : {8, 9}) {
        CPlayerState* r = again->playerByID(pid(dropped));
        EXPECT_FALSE(r->getBool(psd_AppearedInGame)) << dropped;
        EXPECT_TRUE(r->getBool(psd_Available)) << dropped;
        EXPECT_EQ(r->getLong(psd_CurPosition), 0) << dropped;
    }
}

TEST_F(LineupLoadTest, OnlyTheDatabaseAndAStrangerInTheOrderMakeALineupShort) {
    storeBothLineups(kTeam);
    int rebuilds = 0;
    teamStateServices().rebuildTeamLineups = [&](std::int32_t, std::int32_t, bool, bool) { ++rebuilds; };
    // A player of another team in the stored order: short, so rebuilt once.
    exec("UPDATE LineupPlayer SET PlayerID = ? WHERE PlayerID = ?", {testPlayerId(2, 8), pid(8)});
    auto stranger = bareTeam(kTeam, true);
    // An id the team doesn't hold is handled inside loadLineup as a gap in the lineup, although
    // playerByID would raise an error for it.
    EXPECT_NO_THROW(stranger->loadLineup(records::ltVsRight));
    EXPECT_EQ(rebuilds, 1);

    // A fielding position no number reads is no short lineup: the error
    // reaches the caller and nothing is rebuilt.
    exec("UPDATE LineupPlayer SET PlayerID = ? WHERE PlayerID = ?", {pid(8), testPlayerId(2, 8)});
    // Player 3 is in both stored lineups, so the bad position is met whichever one is loaded.
    exec("UPDATE LineupPlayer SET FieldingPos = 'left' WHERE PlayerID = ?", {pid(3)});
    rebuilds = 0;
    auto garbled = bareTeam(kTeam, true);
    try {
        garbled->loadLineup(records::ltVsRight);
        ADD_FAILURE() << "no error";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kTypeMismatch);
    }
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(LineupLoadTest, InvalidLineupsAreRepairedBeforeLoading) {
    storeBothLineups(kTeam);
    int checks = 0;
    int rebuilds = 0;
    // The validity check passes, so the completeness check alone brings about the repair.
    teamStateServices().areTeamLineupsValid = [](std::int32_t, bool report) {
        EXPECT_FALSE(report);
        return true;
    };
    // Answers false on the first call and true from the second on, so one rebuild is enough to get
    // past it.
    teamStateServices().areLineupsComplete = [&](std::int32_t) { return ++checks > 1; };
    teamStateServices().rebuildTeamLineups = [&](std::int32_t, std::int32_t, bool, bool) { ++rebuilds; };
    auto s = bareTeam(kTeam, true);
    s->loadLineup(records::ltVsLeft);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(s->batterInSlot(1)->playerID(), pid(6));

    // Lineups that never become complete: a bounded number of rebuilds, then
    // the slots stay empty.
    teamStateServices().areLineupsComplete = [](std::int32_t) { return false; };
    rebuilds = 0;
    auto never = bareTeam(kTeam, true);
    never->loadLineup(records::ltVsLeft);
    // Only a range is fixed, so the number of attempts may change within 1 to 5 without breaking
    // the test.
    EXPECT_GE(rebuilds, 1);
    EXPECT_LE(rebuilds, 5);
    // The stored rows are whole here; the slots are empty because the check kept answering no and
    // the rows were not loaded.
    EXPECT_EQ(never->batterInSlot(1), nullptr);
}

TEST_F(LineupLoadTest, ReloadPutsPositionPlayersBackOnTheBench) {
    storeBothLineups(kTeam);
    auto s = bareTeam(kTeam, true);
    s->loadLineup(records::ltVsLeft);
    ASSERT_TRUE(s->playerByID(pid(TestTeamIds::kFourthOutfielder))->getBool(psd_AppearedInGame));
    // The stored order changes; the reload follows it, keeping the hand.
    exec("UPDATE LineupPlayer SET PlayerID = ? WHERE PlayerID = ?",
         {pid(TestTeamIds::kBackupCatcher), pid(TestTeamIds::kFourthOutfielder)});
    // Takes no hand and uses the one kept from loadLineup, which therefore has to run first. The
    // fourth outfielder is only in the lineup against left-handers, so his replacement in slot 9
    // proves that hand was used.
    s->reloadLineup();
    EXPECT_EQ(s->batterInSlot(9)->playerID(), pid(TestTeamIds::kBackupCatcher));
    CPlayerState* out = s->playerByID(pid(TestTeamIds::kFourthOutfielder));
    EXPECT_FALSE(out->getBool(psd_AppearedInGame));
    EXPECT_TRUE(out->getBool(psd_Available));
    EXPECT_EQ(out->getLong(psd_CurPosition), 0);
    // The starting pitcher keeps his marks.
    EXPECT_TRUE(s->CurrentPitcher()->getBool(psd_Starter));
    EXPECT_FALSE(s->CurrentPitcher()->getBool(psd_Available));
}

TEST_F(LineupLoadTest, EndOfStateDropsThisGamesCachedQueries) {
    auto& cache = *core::session().assocCache;
    // True is stored as -1, so this makes team 1 a human-owned club; the computer team at the end
    // keeps its entry.
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1");
    cache.addValue("GetNewPitcher() - SELECT 1", 1);
    cache.addValue("oMGRAI.init 1, Nothing, False", 1);
    // Guards the match on the team id: dropping whatever starts with "oMGRAI.init 1" would take
    // team 12's entry along with team 1's.
    cache.addValue("oMGRAI.init 12, Nothing, False", 1);
    cache.addValue("oMGRAI.init 3, Nothing, False", 1);
    {
        // The inner block is there to end the state's life: the entries are dropped when it is
        // destroyed at the closing brace, so the checks have to come after that.
        CTeamGameState s;
        TeamStateBuilder(s).team(kTeam, "Anglers", 1, true);
    }
    EXPECT_FALSE(cache.exists("GetNewPitcher() - SELECT 1"));
    EXPECT_FALSE(cache.exists("oMGRAI.init 1, Nothing, False"));
    EXPECT_TRUE(cache.exists("oMGRAI.init 12, Nothing, False"));
    EXPECT_TRUE(cache.exists("oMGRAI.init 3, Nothing, False"));
    {
        CTeamGameState s;
        TeamStateBuilder(s).team(3, "Comets", 2, true);  // a computer team
    }
    EXPECT_TRUE(cache.exists("oMGRAI.init 3, Nothing, False"));
}

}  // namespace
}  // namespace corvane::sim
