/*
 * Loads clubs from the fixture's test database into game states and compares the records built
 * with the rows behind them. Each test changes rows, tunables, hints or settings first and loads
 * afterwards, since a load is the moment these are read. Several tests load the same club
 * repeatedly, because a load keeps data in the association cache for the next one: they check that
 * kept data gives way to writes from SQL, cursors, rollbacks and a second connection. The rest
 * cover derived values, injury odds, staff and roster repair, and settings that lack a table. The
 * shared state is the database, the session with its cache, the model's tunables and the service
 * hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/range_table.h"
#include "platform/xml/document.h"
#include "records/linkable_names.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/tests/teamstate_fixture.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

// Adds to the shared fixture a one-call load and two readers that put a split row and a rating
// line into arrays of the same shape, so a test can compare them with one EXPECT_EQ.
class TeamLoadTest : public corvane::test::TeamStateFixture {
protected:
    // Puts default services back, because a test may install a callback that captures its own
    // local variables by reference. Left in place, that callback would point at variables that
    // ended with the test body.
    void TearDown() override {
        teamStateServices() = TeamStateServices{};
        TeamStateFixture::TearDown();
    }

    // Builds a new state on each call, so whatever two loads have in common comes from the cache
    // or the database and not from the state object. The side index is set before loadTeam because
    // the records carry it in psd_TeamIndex.
    std::unique_ptr<CTeamGameState> load(std::int32_t teamID, std::int32_t side = 1, bool useDH = true,
                                         bool postSeason = false) {
        // The caller owns the state. The tests also read records through plain pointers taken from
        // it, so a state has to stay in a variable for as long as such a pointer is used.
        auto state = std::make_unique<CTeamGameState>();
        state->setSideIndex(side);
        std::int32_t game = kGameID;
        state->loadTeam(teamID, game, postSeason, useDH);
        return state;
    }
    // Sets the modifier for the fixture's year only. It changes the model in memory and no row, so
    // the tests call it before the load that should use it.
    static void setToast(double modifier) {
        simModel().tunables.toastModifiers.set(kYear, Fixed4::fromReal(modifier));
    }
    // The split row's counts: singles, doubles, triples, home runs, walks, strikeouts.
    std::array<std::int32_t, 7> splitRow(std::int32_t id, std::int32_t type, std::int32_t split) {
        // The order here has to match counts() below, because the two arrays are compared position
        // by position: index 0 is PA and index 6 is K.
        std::array<std::int32_t, 7> v{};
        const char* cols[] = {"PA", "Hits", "Doubles", "Triples", "hr", "BB", "K"};
        // One query a column: a column name cannot be bound as a parameter, so it is joined into
        // the text, while the three key values are bound.
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = scalar(std::string("SELECT ") + cols[i] +
                              " FROM SplitControlStats WHERE PlayerID = ? AND Type = ? AND Split = ?",
                          {id, type, split})
                       .toLong();
        }
        return v;
    }
    // The record's side of the comparison with splitRow(). A count added to one of the two must be
    // added to the other at the same index.
    static std::array<std::int32_t, 7> counts(const CRatedPlayer& l) {
        return {l.PA, l.Hits, l.Doubles, l.Triples, l.HR, l.BB, l.K};
    }
};

// The broad check of a plain load: roster sizes, the club's settings, the hints attached to each
// record, the staff roles and the starter chosen, for both sides of one game.
TEST_F(TeamLoadTest, BothTeamsLoadTheirActivePlayersAndStarters) {
    const auto home = load(kHomeTeam, 1);
    const auto vis = load(kVisTeam, 2);
    for (const auto* s : {home.get(), vis.get()}) {
        const std::int32_t team = s->TeamID();
        SCOPED_TRACE(team);
        // The three sizes belong together: 12 pitchers and 13 position players make the 25
        // records, so nobody is in both lists or in neither.
        EXPECT_EQ(s->Players().size(), 25u);
        EXPECT_EQ(s->Pitchers().size(), 12u);
        EXPECT_EQ(s->PositionPlayers().size(), 13u);
        EXPECT_EQ(s->gamesPlayed(), kGamesPlayed);
        EXPECT_EQ(s->gameID(), kGameID);
        EXPECT_TRUE(s->UseDH());
        EXPECT_EQ(s->hookStyle(), 2);
        EXPECT_EQ(s->injuryStyle(), 2);
        EXPECT_EQ(s->today(), kGameDate);
        for (const CPlayerState* r : s->Players()) {
            // The side given to setSideIndex() before the load must have reached each record: 1
            // for the home club, 2 for the visitors.
            EXPECT_EQ(r->getLong(psd_TeamIndex), s->SideIndex());
            // An assertion and not an expectation, because the next line dereferences the hints. A
            // player for whom no hint was set still gets a hints object.
            ASSERT_NE(r->AIHints(), nullptr);
            EXPECT_EQ(r->AIHints()->PlayerID(), r->playerID());
            // Compares two truth values, so it fails both for a pitcher without the flag and for a
            // fielder who carries it.
            EXPECT_TRUE(r->getBool(psd_Pitcher) == (r->getLong(psd_PrimaryPosition) == 1));
        }
        // Every staff role arrives; the first starter of the rotation is on the mound.
        EXPECT_EQ(s->playerByID(closerID(team))->getLong(psd_PitchingRole), 3);
        EXPECT_EQ(s->playerByID(relieverID(team, 6))->getLong(psd_PitchingRole), 2);
        EXPECT_EQ(s->StartingPitcherID(), starterID(team, 1));
        // Stops here on a mismatch, since the lines below dereference the current pitcher. The
        // pointer is compared too: the pitcher on the mound is the club's own record and not a
        // copy of it.
        ASSERT_EQ(s->CurrentPitcher(), s->playerByID(starterID(team, 1)));
        EXPECT_TRUE(s->CurrentPitcher()->getBool(psd_Starter));
        EXPECT_EQ(s->CurrentPitcher()->getLong(psd_AppearanceType), appStartingPitcher_NO_BAT);
        // The rotation counts from 1: turn 1 of 5 goes with starterID(team, 1) being picked above.
        EXPECT_EQ(s->rotationTurn(), 1);
        EXPECT_EQ(s->rotationSize(), 5);
    }
    EXPECT_EQ(home->TeamName(), "Drakes");
    EXPECT_EQ(home->RegionID(), 4);
    EXPECT_EQ(vis->TeamName(), "Eagles");

    // The range tables are built once per association; each team has its
    // own player table.
    EXPECT_EQ(home->speedClassTable(), vis->speedClassTable());
    EXPECT_EQ(home->armClassTable(), vis->armClassTable());
    const auto& cache = *core::session().assocCache;
    // Fixes the cache keys themselves. Other tests in this file drop cached data by key prefix, so
    // a renamed key would leave such a removal without effect.
    EXPECT_TRUE(cache.exists("CLASSIFY_SPEED"));
    EXPECT_TRUE(cache.exists("CTeamGameState::moPlayers_4"));
    EXPECT_TRUE(cache.exists("CTeamGameState::moPlayers_5"));
    // A third state of a club already loaded gets the very same table object, which shows that the
    // table comes from the cache and not from the load.
    const auto again = load(kHomeTeam);
    EXPECT_EQ(again->speedClassTable(), home->speedClassTable());
}

TEST_F(TeamLoadTest, LoadedTeamsTakeTheirLineupsAgainstTheOtherStarter) {
    // Both throw right-handed: the lineups against right-handers, the
    // left-handed fourth outfielder batting fourth as the DH.
    const auto home = load(kHomeTeam, 1, true);
    const auto vis = load(kVisTeam, 2, true);
    // A lineup is chosen by the hand the opposing starter throws with, so both clubs have to be
    // loaded before either one can take its lineup.
    home->loadLineup(vis->CurrentPitcher()->getLong(psd_Throws));
    for (std::int32_t slot = 1; slot <= 9; ++slot) ASSERT_NE(home->batterInSlot(slot), nullptr) << slot;
    EXPECT_EQ(home->batterInSlot(4)->playerID(), playerID(kHomeTeam, 13));
    EXPECT_EQ(home->batterInSlot(4)->getLong(psd_CurPosition), 10);
    // With the designated hitter the pitcher holds position 1 in the field although none of the
    // nine batting slots has to be his.
    EXPECT_EQ(home->playerAtPosition(1), home->CurrentPitcher());

    // Without the designated hitter the pitcher bats ninth.
    const auto noDH = load(kVisTeam, 2, false);
    // The same club and the same stored lineups, loaded with useDH false: slot 9 now holds the
    // pitcher and the fourth slot a fielder at position 5 in place of the designated hitter at 10.
    noDH->loadLineup(home->CurrentPitcher()->getLong(psd_Throws));
    EXPECT_EQ(noDH->batterInSlot(9), noDH->CurrentPitcher());
    EXPECT_EQ(noDH->batterInSlot(4)->getLong(psd_CurPosition), 5);

    // A club of a league without it stores lineups of eight.
    moveToLeagueWithoutDH(kVisTeam);
    // Checks the setup before the load relies on it: two stored lineups of eight players each make
    // the 16 rows. The ninth batter, the pitcher, has no row and must be added by the load.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LineupPlayer WHERE LineupID IN (SELECT LineUpID FROM LineUp WHERE "
                     "TeamID = ?)",
                     {kVisTeam})
                  .toLong(),
              16);
    const auto visitors = load(kVisTeam, 2, false);
    visitors->loadLineup(1);
    EXPECT_EQ(visitors->batterInSlot(9), visitors->CurrentPitcher());
    EXPECT_EQ(visitors->batterInSlot(4)->getLong(psd_CurPosition), 5);
}

// The lineup a club keeps between games follows every edit of it: by SQL,
// undone after a game saw it, and by another connection.
TEST_F(TeamLoadTest, ALineupEditedBetweenGamesIsSeen) {
    // The hand of the visitors' starter serves twice: it selects the lineup that is loaded, and it
    // is the Type of the rows the SQL below edits. Both must mean the same lineup or the edits
    // would go unseen.
    const std::int32_t type = load(kVisTeam, 2)->CurrentPitcher()->getLong(psd_Throws);
    // Loads the club anew each time and returns who bats fourth, so each call shows what a game
    // starting at that moment would see.
    auto fourth = [&] {
        auto home = load(kHomeTeam);
        home->loadLineup(type);
        return home->batterInSlot(4)->playerID();
    };
    // 5 - BattingPos turns 1 into 4 and 4 into 1 within one statement. Running it a second time
    // restores the order, so the expected fourth batter alternates between the two players. The
    // database is a parameter so that a second connection can make the same edit.
    auto swapFirstAndFourth = [&](dao::Database& on) {
        on.Execute("UPDATE LineUpPlayer SET BattingPos = 5 - BattingPos WHERE BattingPos IN (1, 4) AND LineUpID IN "
                   "(SELECT LineUpID FROM LineUp WHERE TeamID = ? AND Type = ?)",
                   {kHomeTeam, type});
    };
    const std::int32_t dh = playerID(kHomeTeam, 13);
    ASSERT_EQ(fourth(), dh);
    swapFirstAndFourth(db());
    const std::int32_t leadOff = fourth();
    EXPECT_NE(leadOff, dh);

    // The edit is loaded while the transaction is open and then undone. The first load must see
    // the uncommitted order, and the one after the rollback must not hold on to it, although no
    // statement has written the old order back.
    db().BeginTrans();
    swapFirstAndFourth(db());
    EXPECT_EQ(fourth(), dh);
    db().Rollback();
    EXPECT_EQ(fourth(), leadOff);

    // A second connection to the same database file makes the third lasting swap, which brings the
    // designated hitter back to fourth. A kept lineup that noticed only its own connection's
    // writes would still answer with leadOff.
    dao::OpenOptions shared;
    shared.connect = dao::sharedConnect();
    auto other = dao::openDatabase(db().Name(), shared);
    swapFirstAndFourth(*other);
    EXPECT_EQ(fourth(), dh);
}

// A club's kept lineup goes only when a write touches its rows: each write
// below leaves the lineups read afterwards (both clubs, both types, with and
// without the designated hitter) as a read with nothing kept gives them.
TEST_F(TeamLoadTest, KeptLineupsFollowEachClubsOwnRows) {
    using Slots = std::vector<std::pair<std::int32_t, std::int32_t>>;  // player, position
    // Turns a lineup into plain values that can be compared after the state is gone. An empty slot
    // becomes player 0 at position -1, so a lineup with gaps is compared like any other.
    const auto slots = [&](std::int32_t team, std::int32_t type, bool useDH) {
        auto s = load(team, 1, useDH);
        s->loadLineup(type);
        Slots out;
        for (std::int32_t j = 1; j <= 9; ++j) {
            const CPlayerState* r = s->batterInSlot(j);
            out.emplace_back(r ? r->playerID() : 0, r ? r->getLong(psd_CurPosition) : -1);
        }
        return out;
    };
    using Key = std::tuple<std::int32_t, std::int32_t, bool>;
    // Reads the eight combinations of two clubs, two lineup types and the designated hitter on or
    // off. One run both shows the present lineups and leaves them kept for the next run.
    const auto readAll = [&] {
        std::map<Key, Slots> all;
        for (const std::int32_t team : {kHomeTeam, kVisTeam})
            for (const std::int32_t type : {1, 2})
                for (const bool useDH : {true, false}) all[{team, type, useDH}] = slots(team, type, useDH);
        return all;
    };
    // Asks the database at the time of the call, which matters once a write has replaced a lineup
    // by one with a new id.
    const auto lineupOf = [&](std::int32_t team, std::int32_t type) {
        return scalar("SELECT LineUpID FROM LineUp WHERE TeamID = ? AND Type = ? AND PlayLevel = 2", {team, type})
            .toLong();
    };
    // These ids are read once, before any write. Later entries keep using the home id after its
    // LineUp row has been deleted, to find the player rows that still carry it.
    const std::int32_t home = lineupOf(kHomeTeam, 2), vis = lineupOf(kVisTeam, 2);
    // One step of the sequence. The steps are not undone, so each starts from the rows the one
    // before left behind, and their order matters.
    struct Write {
        const char* what;
        std::int32_t untouched;  // the club whose lineups stay as they were; 0: none
        std::function<void()> run;
    };
    const Write writes[] = {
        {"the visitors' lineup written again under a new id, in reverse order", kHomeTeam,
         [&] {
             // The copy gets the highest LineUpID, which the next statement finds with MAX. The
             // old row goes last because this INSERT reads from it.
             exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) SELECT TeamID, LineUpName, Type, "
                  "PlayLevel FROM LineUp WHERE LineUpID = ?",
                  {vis});
             // 10 - BattingPos reverses the order of nine: 1 becomes 9, 9 becomes 1 and 5 stays.
             // Without the reversal the lineup under the new id would read the same, and the check
             // that something changed would fail.
             exec("UPDATE LineUpPlayer SET LineUpID = (SELECT MAX(LineUpID) FROM LineUp), BattingPos = 10 - "
                  "BattingPos WHERE LineUpID = ?",
                  {vis});
             exec("DELETE FROM LineUp WHERE LineUpID = ?", {vis});
         }},
        {"the home DH row given a fielding position, seen only without the DH", kVisTeam,
         [&] { exec("UPDATE LineUpPlayer SET FieldingPos = 7 WHERE FieldingPos = 10 AND LineUpID = ?", {home}); }},
        {"a home row moved to the visitors' other lineup", 0,
         [&] {
             // One row leaves the home lineup and joins a lineup of the visitors, so both clubs
             // change and none is named as untouched. The target id is looked up when the step
             // runs.
             exec("UPDATE LineUpPlayer SET LineUpID = ?, BattingPos = 0 WHERE LineUpID = ? AND BattingPos = 2",
                  {lineupOf(kVisTeam, 1), home});
         }},
        {"the home lineup's row deleted", kVisTeam, [&] { exec("DELETE FROM LineUp WHERE LineUpID = ?", {home}); }},
        {"a home lineup added again, holding the deleted one's rows", kVisTeam,
         [&] {
             // The player rows were left behind under the deleted id, so a new LineUp row and a
             // change of LineUpID are enough to give the club its lineup back.
             exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, 'VsR', 2, 2)", {kHomeTeam});
             exec("UPDATE LineUpPlayer SET LineUpID = (SELECT MAX(LineUpID) FROM LineUp) WHERE LineUpID = ?",
                  {home});
         }},
    };
    auto& cache = *core::session().assocCache;
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // Three readings for each write: this one fills what is kept, the second must notice the
        // write, and the third starts with the kept lineups dropped and serves as the truth.
        const auto before = readAll();
        w.run();
        const auto kept = readAll();
        cache.removeByPrefix("CTeamGameState::keptLineups", false);
        const auto fresh = readAll();
        EXPECT_EQ(kept, fresh);
        // Guards the test itself: a write that changed no lineup would make kept and fresh equal
        // even if writes were never noticed.
        EXPECT_NE(fresh, before);
        for (const auto& [key, lineup] : kept) {
            // The key's first part is the club. With untouched set to 0 no key matches, so nothing
            // is compared for that step.
            if (std::get<0>(key) == w.untouched) {
                EXPECT_EQ(lineup, before.at(key));
            }
        }
    }
}

// Follows two players of different kinds, a shortstop and the closer, through one load and checks
// which cells are filled, which stay empty and which are worked out from several columns.
TEST_F(TeamLoadTest, RecordsCarryRatingsLinesAndClasses) {
    const auto home = load(kHomeTeam);
    const std::int32_t ssID = playerID(kHomeTeam, 5);
    const CPlayerState& ss = *home->playerByID(ssID);
    EXPECT_EQ(ss.getText(psd_name), "Miguel Santos");
    EXPECT_EQ(ss.getText(psd_FirstName), "Miguel");
    EXPECT_EQ(ss.getText(psd_LastName), "Santos");
    // The name is looked for in two pieces, the player's id in the link and his visible name, so
    // the rest of the markup may change without breaking this test.
    EXPECT_NE(ss.getText(psd_LinkablePlayerName).find("PlayerID=" + std::to_string(ssID)), std::string::npos);
    EXPECT_NE(ss.getText(psd_LinkablePlayerName).find("Miguel Santos"), std::string::npos);
    EXPECT_TRUE(ss.getBool(psd_Available));
    EXPECT_EQ(ss.getLong(psd_Bats), 5);
    EXPECT_EQ(ss.getLong(psd_PrimaryPosition), 6);
    EXPECT_EQ(ss.getLong(psd_SecondaryPosition), 4);
    EXPECT_EQ(ss.getLong(psd_Contact_REAL), 68);
    EXPECT_EQ(ss.getLong(psd_Speed_REAL), 80);
    EXPECT_EQ(ss.getLong(psd_Dur), 78);
    EXPECT_EQ(ss.getLong(psd_Rest), 100);
    EXPECT_DOUBLE_EQ(ss.getDouble(psd_SimStats_AVG), 0.277);
    // The factor depends on the position: full value at 6, his primary position, 0.9 at 4, his
    // secondary one, and 0.5 at 7. The columns hold percentages, as the reload test shows when 40
    // arrives as 0.4.
    EXPECT_DOUBLE_EQ(ss.getDouble(psd_PosReductionRating6), 1.0);
    EXPECT_DOUBLE_EQ(ss.getDouble(psd_PosReductionRating4), 0.9);
    EXPECT_DOUBLE_EQ(ss.getDouble(psd_PosReductionRating7), 0.5);
    EXPECT_EQ(ss.getLong(psd_NumPitchesAvailableNow), 1);  // a position player with no pitches
    // Empty is not the same as zero here: a position player's record leaves the pitching cells
    // without a value, while the closer below has a value in his.
    EXPECT_TRUE(ss.isEmpty(psd_Velocity_REAL));
    EXPECT_TRUE(ss.isEmpty(psd_ToastOverride));

    // Batting lines from his split rows; pitching lines the fixed line.
    EXPECT_EQ(counts(ss.RatedPlayer(1)), splitRow(ssID, 1, 1));
    EXPECT_EQ(counts(ss.RatedPlayer(2)), splitRow(ssID, 1, 2));
    EXPECT_EQ(ss.RatedPlayer(1).Hand, handedNess{5});
    EXPECT_EQ(ss.RatedPlayer(2).PlayerKey, ssID);
    for (const int slot : {3, 4}) {
        const CRatedPlayer& l = ss.RatedPlayer(slot);
        EXPECT_EQ(counts(l), (std::array<std::int32_t, 7>{600, 250, 60, 10, 70, 100, 10}));
        EXPECT_EQ(l.PlayerType, PlayerTypes::typPitcher);
        EXPECT_EQ(l.Hand, handedNess::handRight);
    }

    const std::int32_t closer = closerID(kHomeTeam);
    const CPlayerState& cl = *home->playerByID(closer);
    for (const int slot : {3, 4}) {
        EXPECT_EQ(counts(cl.RatedPlayer(slot)), splitRow(closer, 2, slot - 2)) << slot;
        EXPECT_EQ(cl.RatedPlayer(slot).PlayerType, PlayerTypes::typPitcher);
    }
    EXPECT_EQ(counts(cl.RatedPlayer(1)), splitRow(closer, 1, 1));
    EXPECT_EQ(cl.getLong(psd_Velocity_REAL), 92);
    EXPECT_EQ(cl.getLong(psd_Control), 68);
    EXPECT_EQ(cl.getLong(psd_ToastPoints), 0);
    EXPECT_FALSE(cl.isEmpty(psd_EarnedRuns));
    EXPECT_DOUBLE_EQ(cl.getDouble(psd_SimStats_ERA), 2.40);
    EXPECT_EQ(cl.getLong(psd_NumPitchesAvailableNow), 30);
    EXPECT_DOUBLE_EQ(cl.getDouble(psd_PosReductionRating1), 1.0);

    // Speed and arm classes from the shipped range tables.
    struct ClassCase {
        std::int32_t slot, speedClass, armClass;
    };
    // The five players cover speed classes 1 to 5 once each, and their arm classes differ from
    // their speed classes in every case, so mixing up the two tables would show.
    const ClassCase classes[] = {{1, 2, 5}, {9, 1, 2}, {3, 4, 4}, {4, 3, 5}, {7, 5, 4}};
    for (const auto& c : classes) {
        const CPlayerState& r = *home->playerByID(playerID(kHomeTeam, c.slot));
        EXPECT_EQ(r.getLong(psd_SpeedClass), c.speedClass) << c.slot;
        EXPECT_EQ(r.getLong(psd_ArmClass), c.armClass) << c.slot;
    }
}

// A player counts only if he is not disabled and is at the major-league level; being on the club's
// roster is not enough.
TEST_F(TeamLoadTest, OnlyActiveMajorLeaguersGetRecords) {
    setPlayer(playerID(kHomeTeam, 3), "Disabled", true);
    setPlayer(playerID(kHomeTeam, 4), "PlayLevel", 1);
    setPlayer(relieverID(kHomeTeam, 2), "PlayLevel", 1);
    const auto home = load(kHomeTeam);
    // One disabled fielder, one fielder sent down and one reliever sent down: 25 - 3 = 22 records,
    // and 12 - 1 = 11 pitchers.
    EXPECT_EQ(home->Players().size(), 22u);
    EXPECT_EQ(home->Pitchers().size(), 11u);
    for (const std::int32_t gone : {playerID(kHomeTeam, 3), playerID(kHomeTeam, 4), relieverID(kHomeTeam, 2)}) {
        EXPECT_EQ(home->findPlayerByID(gone), nullptr) << gone;
    }
}

TEST_F(TeamLoadTest, PitchesAvailableTodayWithTheStartersBonus) {
    setToast(0.10);
    struct Case {
        std::int32_t id, avail, pitches, expected;
    };
    // The result stays between 1 and the pitcher's full count. The first starter has 90 of 100,
    // and the bonus of 9 is a tenth of the 90, giving 99. With 0 left the result is still 1, and
    // 120 is cut to 100.
    const Case cases[] = {
        {starterID(kHomeTeam, 1), 90, 100, 99},   // within 90 %: + 9
        {starterID(kHomeTeam, 2), 95, 100, 100},  // + 10, held to his full count
        {starterID(kHomeTeam, 3), 85, 100, 85},   // too tired for the bonus
        {starterID(kHomeTeam, 4), 0, 100, 1},
        {starterID(kHomeTeam, 5), 120, 100, 100},
        {relieverID(kHomeTeam, 1), 90, 100, 90},  // relievers never get it
        {closerID(kHomeTeam), 40, 40, 40},
    };
    for (const auto& c : cases) {
        setPlayer(c.id, "AvailPitches", c.avail);
        setPlayer(c.id, "Pitches", c.pitches);
    }
    const auto home = load(kHomeTeam);
    for (const auto& c : cases) {
        const CPlayerState& r = *home->playerByID(c.id);
        EXPECT_EQ(r.getLong(psd_NumPitchesAvailableNow), c.expected) << c.id;
        // The full count must arrive as stored: only the number available now is adjusted, even
        // where the stored availability was larger than the full count.
        EXPECT_EQ(r.getLong(psd_TotalPitches), c.pitches) << c.id;
    }
}

// Two relievers are watched through the same seasons: the closer, who has no hint, follows the
// modifier, while the hinted one keeps his setting of 1 throughout.
TEST_F(TeamLoadTest, HookSettingFollowsTheSeasonWithoutAHint) {
    const std::int32_t hinted = relieverID(kHomeTeam, 1);
    setHint(hinted, aiHint_PitcherHook, 1);
    struct Case {
        double toast;
        std::int32_t hook;
    };
    // The values sit close to the edges of the bands. 0.05 and 0.10 give 3, 0.21 to 0.35 give 4,
    // and 0.40 gives 5, while 0.03 and 0.205 fall in no band and give -1. The pair 0.205 and 0.21
    // shows the gap between two bands.
    const Case cases[] = {{0.03, -1}, {0.05, 3}, {0.10, 3}, {0.205, -1}, {0.21, 4}, {0.30, 4}, {0.35, 4}, {0.40, 5}};
    for (const auto& c : cases) {
        setToast(c.toast);
        const auto home = load(kHomeTeam);
        EXPECT_EQ(home->playerByID(closerID(kHomeTeam))->getLong(psd_ToastOverride), c.hook) << c.toast;
        EXPECT_EQ(home->playerByID(hinted)->getLong(psd_ToastOverride), 1) << c.toast;
    }
}

// Each player stands for one case: several hints at once, one benching hint of each kind, hints
// set to zero or false, relief hints, and a reliever with none of them.
TEST_F(TeamLoadTest, UsageHintsAreCopiedIntoTheRecords) {
    const std::int32_t runner = playerID(kHomeTeam, 7);
    const std::int32_t benched = playerID(kHomeTeam, 10);
    const std::int32_t zeroes = playerID(kHomeTeam, 11);
    const std::int32_t restedArm = starterID(kHomeTeam, 3);
    const std::int32_t setup = relieverID(kHomeTeam, 2);
    setHint(runner, aiHint_Steal, steal_More);
    setHint(runner, aiHint_SACBunt, bunt_Never);
    setHint(runner, aiHint_FavoritePinchHitter, true);
    setHint(runner, aiHint_PlatoonSetting, 2);
    setHint(benched, aiHint_KeeponTheBench, true);
    // Zero and false are written as real hints to check that they are treated like missing ones:
    // the record's cells stay empty instead of holding 0 or false.
    setHint(zeroes, aiHint_Steal, 0);
    setHint(zeroes, aiHint_FavoritePinchHitter, false);
    // Position players and pitchers have separate benching hints, yet both must end up in the same
    // cell, psd_forceRest.
    setHint(restedArm, aiHint_KeeponTheBenchPitcher, true);
    setHint(setup, aiHint_PitcherReliefRole, 3);
    setHint(setup, aiHint_PitcherSaveSituationOnly, true);

    const auto home = load(kHomeTeam);
    const CPlayerState& r = *home->playerByID(runner);
    EXPECT_EQ(r.getLong(psd_StealFreq), steal_More);
    EXPECT_EQ(r.getLong(psd_SACBuntFreq), bunt_Never);
    EXPECT_TRUE(r.getBool(psd_FavoritePinchHitter));
    EXPECT_EQ(r.getLong(psd_SubFrequency), 2);
    EXPECT_FALSE(r.getBool(psd_forceRest));
    // The hints object keeps the raw hint beside the copy in the record, so both ways of reading
    // it must agree.
    EXPECT_EQ(r.AIHints()->hintLong(aiHint_Steal), steal_More);

    EXPECT_TRUE(home->playerByID(benched)->getBool(psd_forceRest));
    EXPECT_TRUE(home->playerByID(restedArm)->getBool(psd_forceRest));
    const CPlayerState& z = *home->playerByID(zeroes);
    EXPECT_TRUE(z.isEmpty(psd_StealFreq));
    EXPECT_TRUE(z.isEmpty(psd_SACBuntFreq));
    EXPECT_TRUE(z.isEmpty(psd_FavoritePinchHitter));
    // The substitution setting differs from the cells above: without a hint it reads -1 rather
    // than being empty, so 0 and not set can be told apart.
    EXPECT_EQ(z.getLong(psd_SubFrequency), -1);

    const CPlayerState& s = *home->playerByID(setup);
    EXPECT_EQ(s.getLong(psd_PitcherUsageRole), 3);
    EXPECT_TRUE(s.getBool(psd_PitcherSaveSituationOnly));
    const CPlayerState& other = *home->playerByID(relieverID(kHomeTeam, 3));
    EXPECT_EQ(other.getLong(psd_PitcherUsageRole), -1);
    EXPECT_FALSE(other.getBool(psd_PitcherSaveSituationOnly));
}

// What a load keeps for the next one never hides a write in between: a
// rating, a name or a position written by SQL or by a cursor, one player's
// after another's, several players' by one statement, a write undone after
// a load saw it, another connection's, a column that changes every game, a
// hint, a split line, a staff role, and a player who joins the club, leaves
// it, goes down or on and off the disabled list.
TEST_F(TeamLoadTest, AReloadSeesEveryWriteSinceTheLastLoad) {
    const std::int32_t ss = playerID(kHomeTeam, 5);
    const std::int32_t closer = closerID(kHomeTeam);
    const std::int32_t newcomer = playerID(kVisTeam, 5);
    const std::int32_t traded = playerID(kHomeTeam, 3);
    const std::int32_t sentDown = playerID(kHomeTeam, 4);
    const std::int32_t hurt = relieverID(kHomeTeam, 3);
    // The result is dropped on purpose. This load is there so that something is already kept when
    // the first write comes; otherwise that write would be followed by a first load, which has
    // nothing stale to show.
    load(kHomeTeam);
    // Opened once and used by several steps. Seek needs an index to be set first, and writes made
    // through Edit and Update reach the table without an UPDATE statement, so a reload must notice
    // them too.
    auto cursor = core::openAssocRecordset("Player", dao::dbOpenTable, 0);
    cursor->setIndex("PrimaryKey");
    dao::OpenOptions shared;
    shared.connect = dao::sharedConnect();
    auto other = dao::openDatabase(db().Name(), shared);
    // The inner load must see the uncommitted value, which puts it among the kept data. After the
    // rollback the step's own check expects the older value, so a kept copy of the undone one
    // would fail there.
    auto undoneAfterALoad = [&](const char* column, std::int32_t value, playerStateData cell) {
        db().BeginTrans();
        setPlayer(ss, column, value);
        EXPECT_EQ(load(kHomeTeam)->playerByID(ss)->getLong(cell), value) << column;
        db().Rollback();
    };
    // A write and the question whether a later load shows it. The question looks at a loaded state
    // only and not at the database.
    struct Change {
        const char* what;
        std::function<void()> write;
        std::function<bool(const CTeamGameState&)> seen;
    };
    // The steps build on one another and must keep their order. For example, the undone rating
    // expects the 12 written by the first step, and the undone rest expects the 37 written shortly
    // before it.
    const std::vector<Change> changes = {
        {"rating by SQL", [&] { setPlayer(ss, "ContactRating", 12); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Contact_REAL) == 12; }},
        {"name by cursor",
         [&] {
             cursor->Seek("=", Variant(ss));
             cursor->Edit();
             cursor->set("LastName", "Sands");
             cursor->Update();
         },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getText(psd_name) == "Miguel Sands"; }},
        {"position reduction", [&] { setPlayer(ss, "Pos6Reduction", 40); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getDouble(psd_PosReductionRating6) == 0.4; }},
        {"another player's rating", [&] { setPlayer(closer, "StuffRating", 81); },
         [&](const CTeamGameState& t) { return t.playerByID(closer)->getLong(psd_Stuff_REAL) == 81; }},
        {"the club's ratings by one statement",
         [&] {
             exec("UPDATE Player SET PowerRating = 77 WHERE PlayerID IN "
                  "(SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
                  {kHomeTeam});
         },
         [&](const CTeamGameState& t) {
             // One statement touches the rows of the whole club, so a load that refreshed just one
             // changed player would fail here.
             return std::all_of(t.Players().begin(), t.Players().end(),
                                [](const CPlayerState* r) { return r->getLong(psd_Power_REAL) == 77; });
         }},
        {"a rating undone after a load saw it", [&] { undoneAfterALoad("ContactRating", 55, psd_Contact_REAL); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Contact_REAL) == 12; }},
        {"another connection's rating",
         [&] { other->Execute("UPDATE Player SET EyeRating = 33 WHERE PlayerID = ?", {ss}); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Eye_REAL) == 33; }},
        {"rest", [&] { setPlayer(ss, "Rest", 37); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Rest) == 37; }},
        {"pitches available", [&] { setPlayer(closer, "AvailPitches", 12); },
         [&](const CTeamGameState& t) { return t.playerByID(closer)->getLong(psd_NumPitchesAvailableNow) == 12; }},
        {"hint", [&] { setHint(ss, aiHint_Steal, steal_Never); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_StealFreq) == steal_Never; }},
        {"rest undone after a load saw it", [&] { undoneAfterALoad("Rest", 2, psd_Rest); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Rest) == 37; }},
        {"another connection's rest",
         [&] { other->Execute("UPDATE Player SET Rest = 8 WHERE PlayerID = ?", {ss}); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_Rest) == 8; }},
        {"a season line by cursor",
         [&] {
             cursor->Seek("=", Variant(ss));
             cursor->Edit();
             cursor->set("B_HR", 19);
             cursor->Update();
         },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getLong(psd_SimStats_HR) == 19; }},
        {"split line",
         [&] {
             exec("UPDATE SplitControlStats SET hr = 41 WHERE PlayerID = ? AND Type = ? AND Split = ?",
                  {ss, records::kSplitTypeBatting, records::kSplitVsLeft});
         },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->RatedPlayer(kLineBatVsLeft).HR == 41; }},
        {"staff role",
         [&] {
             exec("UPDATE PitchingStaffRoles SET Role = ? WHERE PlayerID = ?",
                  {records::pitchingStaffRoles::pitRoleMiddleReleif, closer});
         },
         [&](const CTeamGameState& t) {
             return t.playerByID(closer)->getLong(psd_PitchingRole) == records::pitchingStaffRoles::pitRoleMiddleReleif;
         }},
        {"new player", [&] { exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = ?", {kHomeTeam, newcomer}); },
         [&](const CTeamGameState& t) { return t.playerByID(newcomer) != nullptr; }},
        {"player traded away", [&] { exec("UPDATE TeamPlayer SET TeamID = ? WHERE PlayerID = ?", {kVisTeam, traded}); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(traded) == nullptr; }},
        {"player released", [&] { exec("DELETE FROM TeamPlayer WHERE PlayerID = ?", {newcomer}); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(newcomer) == nullptr; }},
        {"player signed",
         [&] { exec("INSERT INTO TeamPlayer (TeamID, PlayerID) VALUES (?, ?)", {kHomeTeam, newcomer}); },
         [&](const CTeamGameState& t) { return t.playerByID(newcomer) != nullptr; }},
        {"player sent down", [&] { setPlayer(sentDown, "PlayLevel", records::levelMajors - 1); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(sentDown) == nullptr; }},
        {"player disabled", [&] { setPlayer(hurt, "Disabled", true); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(hurt) == nullptr; }},
        {"player back from the disabled list", [&] { setPlayer(hurt, "Disabled", false); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(hurt) != nullptr; }},
        {"player called up", [&] { setPlayer(sentDown, "PlayLevel", records::levelMajors); },
         [&](const CTeamGameState& t) { return t.findPlayerByID(sentDown) != nullptr; }},
        {"the closer's staff row written again",
         [&] {
             // The earlier step made him a middle reliever. Deleting the row and inserting another
             // gives him the closer's role again through a different row, so remembering which row
             // held his role is not enough.
             exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {closer});
             exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, 1)",
                  {kHomeTeam, closer, records::pitchingStaffRoles::pitRoleCloser});
         },
         [&](const CTeamGameState& t) {
             return t.playerByID(closer)->getLong(psd_PitchingRole) == records::pitchingStaffRoles::pitRoleCloser;
         }},
        // The staff row found first for the closer is now one no kept club
        // read for him: the other club's.
        {"the other club's starter's staff row made the closer's",
         [&] { exec("UPDATE PitchingStaffRoles SET PlayerID = ? WHERE PlayerID = ?", {closer, starterID(kVisTeam, 1)}); },
         [&](const CTeamGameState& t) {
             return t.playerByID(closer)->getLong(psd_PitchingRole) == records::pitchingStaffRoles::pitRoleStarter;
         }},
        // No staff row has him now: only the rows the club read tell.
        {"the closer's staff rows deleted", [&] { exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {closer}); },
         [&](const CTeamGameState& t) { return t.playerByID(closer)->getLong(psd_PitchingRole) == 0; }},
        {"a position player made a pitcher", [&] { setPlayer(ss, "PrimaryPos", records::posP); },
         [&](const CTeamGameState& t) { return t.playerByID(ss)->getBool(psd_Pitcher); }},
    };
    // The other club is loaded between the writes too: each write must reach
    // the club it changed, not only the last one loaded.
    for (const Change& c : changes) {
        // The write is followed by two loads, and the check looks at the second. Nothing is undone
        // afterwards, which is why later steps can rely on earlier values.
        c.write();
        load(kVisTeam, 2);
        EXPECT_TRUE(c.seen(*load(kHomeTeam))) << c.what;
    }
}

// A load from what the last one kept builds the records a load from the
// rows alone builds, cell for cell and in the same order: with no write in
// between, after a day's writes to some or all of the club's rows, after
// values of other kinds in the columns that change, after a row is deleted
// and after a staff role changes. The first load's records are then
// written as a game writes them: the next load refills them.
TEST_F(TeamLoadTest, AKeptLoadBuildsWhatAFreshLoadBuilds) {
    // Requires the same type as well as the same value, so a number that arrives as text counts as
    // a difference. Two nulls of one type are accepted without comparing their values.
    auto sameCell = [](const Variant& a, const Variant& b) { return a.type() == b.type() && (a.isNull() || a == b); };
    // The writes add up from one entry to the next. That does no harm to the comparison, because
    // both loads of a round read the same rows.
    const std::vector<std::pair<const char*, std::function<void()>>> between = {
        {"no write", [] {}},
        {"a day's writes",
         [&] {
             setPlayer(playerID(kHomeTeam, 2), "Rest", 4);
             setPlayer(starterID(kHomeTeam, 1), "AvailPitches", 30);
             setPlayer(closerID(kHomeTeam), "ConsecutiveAppearances", 3);
             setPlayer(playerID(kHomeTeam, 6), "speed", 91);
         }},
        {"the club's rest by one statement",
         [&] {
             exec("UPDATE Player SET Rest = Rest + 3, AvailPitches = 55 WHERE PlayerID IN "
                  "(SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
                  {kHomeTeam});
         }},
        {"changing columns holding NULL, a real and a text",
         [&] {
             // These columns normally hold numbers. Filling them with NULL, 2.5 and a text checks
             // that a refreshed record takes over the kind of value in the row just as a newly
             // built one does.
             exec("UPDATE Player SET InjuryID = NULL, Rest = 2.5, B_Avg = '0.301', P_Era = NULL WHERE PlayerID IN "
                  "(SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
                  {kHomeTeam});
         }},
        {"a player's row gone", [&] { exec("DELETE FROM Player WHERE PlayerID = ?", {playerID(kHomeTeam, 7)}); }},
        {"a staff role",
         [&] {
             exec("UPDATE PitchingStaffRoles SET Role = ? WHERE PlayerID = ?",
                  {records::pitchingStaffRoles::pitRoleMiddleReleif, closerID(kHomeTeam)});
         }},
    };
    for (const auto& [what, write] : between) {
        {
            // The inner block ends this state before the next load, so that its records are free
            // to be used again.
            auto played = load(kHomeTeam);
            CRatedPlayer line;
            line.PA = 9;
            line.Hand = handedNess::handLeft;
            for (CPlayerState* r : played->Players()) {
                // Cells are numbered from 1 to kCellCount inclusive. Odd cells get a long text and
                // even ones their own number, so a cell the next load forgets to refill stands out
                // in value and usually in type.
                for (std::int32_t n = 1; n <= CPlayerState::kCellCount; ++n)
                    r->setValue(static_cast<playerStateData>(n), n % 2 ? Variant(std::string(40, 'x')) : Variant(n));
                for (std::int32_t slot = 1; slot <= CPlayerState::kRatingLines; ++slot) r->setRatedPlayer(slot, line);
            }
        }
        write();
        // A load draws random numbers, among others for the injury exposure. Both loads start from
        // the same seed, so a difference in a cell comes from the kept data and not from chance.
        corvane::core::randomSource().seed(77);
        auto kept = load(kHomeTeam);
        // The new cache holds nothing kept, so the load after it has to read the rows. The state
        // loaded before is still held here and is compared afterwards.
        core::createAssocCache();
        corvane::core::randomSource().seed(77);
        auto fresh = load(kHomeTeam);
        // The size and each player's id are asserted because the records are compared by position:
        // once the lists are out of step, every further comparison would be noise.
        ASSERT_EQ(kept->Players().size(), fresh->Players().size()) << what;
        for (std::size_t i = 0; i < fresh->Players().size(); ++i) {
            const CPlayerState& a = *kept->Players()[i];
            const CPlayerState& b = *fresh->Players()[i];
            ASSERT_EQ(a.playerID(), b.playerID()) << what;
            for (std::int32_t n = 1; n <= CPlayerState::kCellCount; ++n) {
                const auto cell = static_cast<playerStateData>(n);
                EXPECT_TRUE(sameCell(a.Attribute(cell), b.Attribute(cell))) << what << ": player " << b.playerID()
                                                                           << ", cell " << n;
            }
            for (std::int32_t slot = 1; slot <= CPlayerState::kRatingLines; ++slot) {
                EXPECT_EQ(counts(a.RatedPlayer(slot)), counts(b.RatedPlayer(slot))) << what;
                EXPECT_EQ(a.RatedPlayer(slot).Hand, b.RatedPlayer(slot).Hand) << what;
            }
        }
        // Asserted for the fresh state before its pitcher is dereferenced in the next line.
        ASSERT_TRUE(fresh->CurrentPitcher()) << what;
        EXPECT_EQ(kept->CurrentPitcher()->playerID(), fresh->CurrentPitcher()->playerID()) << what;
    }
}

// Exposure is random, so the test counts how often four chosen players are listed over many loads
// and compares the counts with wide limits.
TEST_F(TeamLoadTest, InjuryExposureFollowsUsageRestAndFrequency) {
    auto& t = simModel().tunables;
    const std::int32_t heavy = relieverID(kHomeTeam, 1);  // 16 of 20 games
    const std::int32_t light = relieverID(kHomeTeam, 2);  // 5 of 20
    const std::int32_t tired = playerID(kHomeTeam, 1);    // rest 5
    const std::int32_t fresh = playerID(kHomeTeam, 2);    // rest 100
    setPlayer(heavy, "G", 16);
    setPlayer(light, "G", 5);
    setPlayer(tired, "Rest", 5);
    // The same durability for all four leaves usage and rest as the differences between them.
    for (const std::int32_t id : {heavy, light, tired, fresh}) setPlayer(id, "Durability", 70);

    // Without injuries nobody is exposed.
    t.injuryFreq = 0;
    t.injuryFreqPitchers = 0;
    for (int i = 0; i < 20; ++i) {
        const auto home = load(kHomeTeam);
        EXPECT_TRUE(home->injuryRiskList().empty());
    }

    // At five times the standard rate the last roll always puts a reached
    // player on the list, so the counts show the exposure itself: about 27 %
    // for the heavily used reliever against 4 %, 17 % for the tired fielder
    // against 1 %.
    t.injuryFreq = 5;
    t.injuryFreqPitchers = 5;
    constexpr int kLoads = 300;
    std::map<std::int32_t, int> exposed;
    for (int i = 0; i < kLoads; ++i) {
        const auto home = load(kHomeTeam);
        const auto& risk = home->injuryRiskList();
        for (const CPlayerState* r : home->Players()) {
            // The flag in the record and the club's list are two views of one result, so they must
            // agree for each player on each load.
            const bool listed = std::count(risk.begin(), risk.end(), r->playerID()) > 0;
            ASSERT_EQ(r->getBool(psd_InjuryFlag), listed) << r->playerID();
            if (listed) ++exposed[r->playerID()];
        }
    }
    // Over 300 loads the expected counts are about 81 for 27 %, 12 for 4 %, 51 for 17 % and 3 for
    // 1 %. The limits leave more than three standard deviations around the two larger ones, so
    // chance alone rarely breaks the test. A player who was never listed reads as 0 from the map.
    EXPECT_GT(exposed[heavy], 55);
    EXPECT_LT(exposed[heavy], 110);
    EXPECT_LT(exposed[light], 30);
    EXPECT_GT(exposed[tired], 30);
    EXPECT_LT(exposed[tired], 75);
    EXPECT_LT(exposed[fresh], 15);
}

// A pitcher on the roster without a staff row makes the load ask for a rebuild of the staff and
// then read the roles again.
TEST_F(TeamLoadTest, MissingStaffRowIsRepairedByRebuildingTheStaff) {
    const std::int32_t newcomer = relieverID(kHomeTeam, 6);
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = ?", {newcomer});
    int rebuilds = 0;
    // The callback stands in for the real rebuild and checks how it is asked: this club, scout 0,
    // the pitching staff only, and forced.
    teamStateServices().rebuildTeamLineups = [&](std::int32_t team, std::int32_t scout, bool pitchingOnly,
                                                bool force) {
        ++rebuilds;
        EXPECT_EQ(team, kHomeTeam);
        EXPECT_EQ(scout, 0);
        EXPECT_TRUE(pitchingOnly);
        EXPECT_TRUE(force);
        // Writes the row the load was missing, with role 2. The load that is still running must
        // pick it up, which the check of the role at the end confirms.
        exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, 2, 6)",
             {kHomeTeam, newcomer});
    };
    const auto home = load(kHomeTeam);
    // Exactly one rebuild: the load must not ask again once the row is there, nor once for each
    // pitcher.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(home->playerByID(newcomer)->getLong(psd_PitchingRole), 2);
}

// A club without players is not an error: the load finishes with an empty list, a null current
// pitcher and 0 as the starter's id.
TEST_F(TeamLoadTest, TeamWithoutActivePlayersLoadsEmptyAndFindsNoStarter) {
    int repairs = 0;
    // Counts the requests for roster maintenance that the failed search for a starter causes, and
    // checks that they are for this club and not forced.
    core::lifecycleHooks().maintainTeamRoster = [&](std::int32_t team, std::int32_t scout, bool force) {
        ++repairs;
        EXPECT_EQ(team, 6);
        EXPECT_EQ(scout, 0);
        EXPECT_FALSE(force);
    };
    const auto foxes = load(6);
    EXPECT_TRUE(foxes->Players().empty());
    EXPECT_EQ(foxes->CurrentPitcher(), nullptr);
    EXPECT_EQ(foxes->StartingPitcherID(), 0);
    // The load also writes to the database here: the club's day counter stands at -1 afterwards.
    EXPECT_EQ(scalar("SELECT DaysSinceLastTalentEval FROM Team WHERE TeamID = 6").toLong(), -1);
    // One or two requests are accepted, so the test does not depend on how often the search is
    // tried again, as long as it asks at least once and does not go on without end.
    EXPECT_GE(repairs, 1);
    EXPECT_LE(repairs, 2);
}

// A record's linkable name is what a plain call gives now: the cache's
// span while it holds one (even when the span's inputs moved), a new one
// once it left the cache under any spelling of its key.
TEST_F(TeamLoadTest, ALinkableNameIsTheCachesPlainSpan) {
    const std::int32_t ss = playerID(kHomeTeam, 5);
    const std::int32_t other = playerID(kHomeTeam, 2);
    auto plain = [](std::int32_t id) { return records::buildLinkablePlayerName(id, "", false, false, false, 0, false); };
    auto span = [](const CTeamGameState& t, std::int32_t id) { return t.playerByID(id)->getText(psd_LinkablePlayerName); };
    const std::string before = span(*load(kHomeTeam), ss);
    EXPECT_EQ(before, plain(ss));
    // The user's scout id goes into a newly built span, so changing it separates an old span from
    // a new one. It is session state, so it is put back at the end.
    const std::int32_t scout = core::session().userScoutID;
    core::session().userScoutID = 4242;
    EXPECT_EQ(span(*load(kHomeTeam), ss), before);
    // The underscore after the id keeps the prefix to this one player: without it, id 12 would
    // also match the keys of 120 to 129. The other player's span stays in the cache, and the last
    // checks rely on that.
    core::session().assocCache->removeByPrefix("BuildLinkablePlayerName_" + std::to_string(ss) + "_", false);
    const auto after = load(kHomeTeam);
    EXPECT_NE(span(*after, ss).find("ScoutID=4242"), std::string::npos) << span(*after, ss);
    // The plain call comes after the load, so it must return the span the load has just put in the
    // record.
    EXPECT_EQ(span(*after, ss), plain(ss));
    EXPECT_EQ(span(*after, other), plain(other));
    EXPECT_EQ(span(*after, other).find("ScoutID=4242"), std::string::npos);
    core::session().userScoutID = scout;
}

// A class table read again from other settings reaches the next load of
// players whose rows did not change: a load that copies what the last one
// built must not keep the old classes.
TEST_F(TeamLoadTest, AClassTableReadAgainReachesTheNextLoad) {
    const std::int32_t ss = playerID(kHomeTeam, 1);
    const auto before = load(kHomeTeam);
    const std::int32_t armClass = before->playerByID(ss)->getLong(psd_ArmClass);
    ASSERT_EQ(before->playerByID(ss)->getLong(psd_SpeedClass), 2);
    // Starts from the shipped settings and edits the text in memory; the file itself stays as it
    // is.
    std::ifstream in(std::filesystem::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string close = "</CLASSIFY_SPEED>";
    // Overwrites the one character in front of each closing tag, the last digit of a class, with
    // 9. The classes have a single digit, so each range now yields 9. The search moves on past the
    // tag, or it would find the same one again.
    for (std::size_t at = 0; (at = text.find(close, at)) != std::string::npos; at += close.size()) text[at - 1] = '9';
    auto doc = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(doc->loadString(text));
    core::settings().engineSettings = doc;
    // New settings alone are not enough while the table read from the old ones is still in the
    // cache, so it is dropped here. Only the speed table goes; the arm table stays.
    core::session().assocCache->removeByPrefix("CLASSIFY_SPEED", false);
    const auto after = load(kHomeTeam);
    for (const CPlayerState* r : after->Players()) EXPECT_EQ(r->getLong(psd_SpeedClass), 9) << r->playerID();
    // The arm class must be unchanged, as its table was neither edited nor dropped.
    EXPECT_EQ(after->playerByID(ss)->getLong(psd_ArmClass), armClass);
}

TEST_F(TeamLoadTest, RangeTableMissingFromTheSettingsIsAnError) {
    std::ifstream in(std::filesystem::path(CORVANE_TEST_APP_DIR) / "xml" / "corvane.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Renames the table wherever it is mentioned. The 12 is the length of the name replaced, and
    // searching from the start each time ends because the new name does not contain the old one.
    for (std::size_t at; (at = text.find("CLASSIFY_ARM")) != std::string::npos;) text.replace(at, 12, "UNUSED_TABLE");
    auto doc = std::make_shared<corvane::xml::Document>();
    ASSERT_TRUE(doc->loadString(text));
    // No load comes before this in the test, so the table has to be looked up in the edited
    // settings.
    core::settings().engineSettings = doc;
    try {
        load(kHomeTeam);
        FAIL() << "no error";
    } catch (const corvane::Error& e) {
        // The message must name the missing table, so that whoever edits the settings can see what
        // to put back.
        EXPECT_NE(std::string(e.what()).find("CLASSIFY_ARM"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace corvane::sim
