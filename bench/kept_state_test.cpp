// What a club's game state kept between its games holds against a load with
// nothing kept, after each kind of write a season makes between two of its
// games: a day of games, a trade, a call-up, an injury in a game, a rating
// edited in the player editor and a lineup changed by the user's club.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "platform/dom/document.h"
#include "roster/roster_moves.h"
#include "season_rosters.h"
#include "sim/results/game_injuries.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/editors/player/edit_player.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kUsersClub = 1;

// Looked up at each call and not held, so the helpers read whichever database the session holds at
// that moment.
dao::Database& db() { return *core::session().assocDb; }

// Reads the first cell of the first row. No row and a Null both come back as 0, so a caller
// looking up an id can take 0 as none found.
std::int64_t one(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toInt64();
}

// The ids are read out in full before the caller starts loading clubs, so no recordset over Team
// stays open during the loads.
std::vector<std::int32_t> clubs() {
    std::vector<std::int32_t> ids;
    auto rs = db().OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
    return ids;
}

// An active major leaguer of the club: a pitcher or not, the n-th by id.
std::int32_t majorLeaguer(std::int32_t club, bool pitcher, std::int32_t n = 0) {
    // The offset counts from zero: n = 2 skips two players and takes the third by id. When the
    // club has too few healthy players of that kind, the query has no row and the result is 0.
    return static_cast<std::int32_t>(
        one(std::string("SELECT Player.PlayerID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                        "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 2 AND "
                        "Player.Disabled = 0 AND Player.InjurySeverity = 0 AND Player.PrimaryPos ") +
                (pitcher ? "= 1" : "<> 1") + " ORDER BY Player.PlayerID LIMIT 1 OFFSET ?",
            {club, n}));
}

// The type number goes in front of the text, so two cells that print alike but hold different
// types still compare as different. Null and empty get words of their own for the same reason.
std::string cellText(const Variant& v) {
    if (v.isNull()) return "null";
    if (v.isEmpty()) return "empty";
    return std::to_string(static_cast<int>(v.type())) + ":" + v.toText();
}

// Everything a game's set-up gives the club: each record's cells and
// lines, the batters of the lineup with their positions and the starter.
std::vector<std::string> loaded(std::int32_t club, std::int32_t lineupType, bool useDH) {
    // The same seed before each load gives any random draw in the set-up the same sequence, so two
    // loads can differ only through the data they read.
    corvane::core::randomSource().seed(41);
    sim::CTeamGameState state;
    state.setSideIndex(1);
    std::int32_t game = 1;
    state.loadTeam(club, game, false, useDH);
    state.loadLineup(lineupType);
    // The lines are later compared by position, so the order of the players is part of what is
    // tested, not just their contents.
    std::vector<std::string> out;
    for (const sim::CPlayerState* r : state.Players()) {
        std::string line = std::to_string(r->playerID());
        for (std::int32_t n = 1; n <= sim::CPlayerState::kCellCount; ++n)
            line += " " + cellText(r->Attribute(static_cast<sim::playerStateData>(n)));
        for (std::int32_t slot = 1; slot <= sim::CPlayerState::kRatingLines; ++slot) {
            const sim::CRatedPlayer& l = r->RatedPlayer(slot);
            for (const std::int32_t x : {l.PA, l.Hits, l.Doubles, l.Triples, l.HR, l.BB, l.K,
                                         static_cast<std::int32_t>(l.Hand)})
                line += " " + std::to_string(x);
        }
        out.push_back(line);
    }
    for (std::int32_t j = 1; j <= 9; ++j) {
        // A slot without a batter still writes a line, which keeps the number of lines steady and
        // shows up a slot that is filled in one load and empty in the other.
        const sim::CPlayerState* r = state.batterInSlot(j);
        out.push_back("slot " + std::to_string(j) + ": " +
                      (r ? std::to_string(r->playerID()) + " at " + std::to_string(r->getLong(sim::psd_CurPosition))
                         : std::string("none")));
    }
    out.push_back("starter " + std::to_string(state.CurrentPitcher() ? state.CurrentPitcher()->playerID() : 0));
    return out;
}

using League = std::map<std::int32_t, std::vector<std::string>>;

// Every club's loads, both lineups, with and without the designated hitter.
League loadedLeague() {
    League all;
    for (const std::int32_t club : clubs()) {
        for (const std::int32_t type : {1, 2}) {
            for (const bool useDH : {true, false}) {
                const auto l = loaded(club, type, useDH);
                // Packs club, lineup type and designated hitter into one key, four to a club: club
                // 3 with type 2 and the hitter gives 12 + 2 + 1 = 15. Dividing by 4 gives the club
                // back, as the failure messages of the test do.
                auto& into = all[club * 4 + (type - 1) * 2 + (useDH ? 1 : 0)];
                into.insert(into.end(), l.begin(), l.end());
            }
        }
    }
    return all;
}

// The user's new lineup against right-handers, saved as the roster page
// saves one: both major-league lineups written again, under new ids, in one
// transaction; here the first two batters trade places.
void saveUsersLineupWithFirstTwoSwapped() {
    struct Slot {
        std::int32_t player, fielding;
    };
    // Filled in batting order and read out in full, with the recordset out of scope, before the
    // first row is deleted.
    std::map<std::int32_t, std::vector<Slot>> byType;
    {
        auto rs = db().OpenRecordset(
            "SELECT LineUp.Type, LineupPlayer.PlayerID, LineupPlayer.FieldingPos FROM LineUp INNER JOIN LineupPlayer "
            "ON LineupPlayer.LineupID = LineUp.LineUpID WHERE LineUp.TeamID = ? AND LineUp.PlayLevel = 2 ORDER BY "
            "LineUp.Type, LineupPlayer.BattingPos",
            dao::dbOpenSnapshot, 0, {kUsersClub});
        for (; !rs->IsEOF(); rs->MoveNext())
            byType[rs->getValue(0).toLong()].push_back({rs->getValue(1).toLong(), rs->getValue(2).toLong()});
    }
    // A type without rows gives an empty vector here, so a club without this lineup stops before
    // anything is deleted.
    ASSERT_GE(byType[2].size(), 2u);
    // Only the place in the vector changes. Each player keeps his fielding position, and the
    // batting positions are numbered afresh when the rows are written.
    std::swap(byType[2][0], byType[2][1]);
    dao::Transaction tx(db());
    // The players go first, because the subquery finds them through the LineUp rows that the next
    // statement removes.
    db().Execute("DELETE FROM LineupPlayer WHERE LineupID IN (SELECT LineUpID FROM LineUp WHERE TeamID = ? AND "
                 "PlayLevel = 2)",
                 {kUsersClub});
    db().Execute("DELETE FROM LineUp WHERE TeamID = ? AND PlayLevel = 2", {kUsersClub});
    for (const std::int32_t type : {1, 2}) {
        db().Execute("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, ?, ?, 2)",
                     {kUsersClub, std::string(type == 1 ? "VsL" : "VsR"), type});
        // The highest id is that of the row just inserted, as long as ids grow with each insert.
        // It has to be read before the next lineup is added.
        const Variant id = static_cast<std::int32_t>(one("SELECT MAX(LineUpID) FROM LineUp"));
        std::int32_t n = 0;
        for (const Slot& s : byType[type]) {
            db().Execute("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                         {id, s.player, ++n, s.fielding});
        }
    }
    tx.commit();
}

// The player editor on the player: his contact typed ten points higher and
// saved with OK, as the user does it.
void editContact(std::int32_t playerID) {
    ui::frmEditPlayer w;
    w.loadPlayer(playerID, false);
    auto doc = dom::Document::loadFile(std::filesystem::path(core::process().programFolder) / "html" /
                                       "editplayer.html");
    w.DocumentComplete(doc);
    auto box = doc->getElementById("txtRating_1");
    ASSERT_TRUE(box);
    // A box whose text does not start with a number makes stoi throw, which fails the test.
    const std::int32_t shown = std::stoi(box->value());
    // The value moves by ten in whichever direction keeps it above zero: 55 becomes 45, and 8
    // becomes 18. Either way it differs from what was shown, which the test needs.
    box->setValue(std::to_string(shown > 10 ? shown - 10 : shown + 10));
    dom::Event change;
    change.type = "change";
    change.srcElement = box;
    // The editor gets its events by direct calls, first the change of the box and then the click,
    // in the order a user would cause them.
    w.handle(change);
    dom::Event ok;
    ok.type = "click";
    ok.srcElement = doc->getElementById("Command1_0");
    w.handle(ok);
    ASSERT_TRUE(w.Changed());
}

TEST(KeptClubState, EqualsAFreshLoadAfterEachKindOfWrite) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), 23));
    buildSeasonAssociation(2019, 23);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    // The user's club, attended.
    db().Execute("UPDATE Team SET HumanOwned = (TeamID = ?)", {kUsersClub});
    core::simulation().unattendedAutoPlay = false;
    auto first = db().OpenRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 ORDER BY GameMonth, GameDay LIMIT 1",
        dao::dbOpenSnapshot, 0);
    ASSERT_FALSE(first->IsEOF());
    core::Date day{2019, first->getValue(0).toLong(), first->getValue(1).toLong()};
    first->Close();
    // Two days past the opener, so a few days are played before the first comparison. With a first
    // game on April 1 play runs through April 3, and the first write below then plays April 4.
    day = core::addDays(day, 2);
    ASSERT_GT(playRegularSeason(day.month, day.day).gamesPlayed, 0);

    // Each of these writes has clubs of its own, so a player moved or hurt by one is not picked by
    // another. All clubs are still compared after each write.
    const std::int32_t tradeA = 2, tradeB = 3, caller = 4, hurtClub = 5, edited = 6;
    struct Write {
        const char* what;
        std::function<void()> run;
    };
    // The writes build on one another: each runs on the league as the ones before it left it, so
    // their order decides which players the queries find.
    const Write writes[] = {
        {"a day of games",
         [&] {
             // The date is captured by reference and moved on first, so the call has one new day
             // to play.
             day = core::addDays(day, 1);
             playRegularSeason(day.month, day.day);
         }},
        {"a trade",
         [&] {
             roster::tradePlayersOneForOne(tradeA, tradeB, majorLeaguer(tradeA, false, 2),
                                               majorLeaguer(tradeB, false, 3), 0);
         }},
        {"a call-up",
         [&] {
             const auto minor = static_cast<std::int32_t>(
                 one("SELECT Player.PlayerID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                     "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? AND Player.PlayLevel = 1 AND "
                     "Player.Disabled = 0 AND Player.PrimaryPos <> 1 ORDER BY Player.PlayerID LIMIT 1",
                     {caller}));
             // Zero means that the club has no such player in its minors. The assertion leaves
             // only this lambda; the loop below checks for it.
             ASSERT_NE(minor, 0);
             roster::movePlayerToLevel(minor, caller, 2, false, true);
         }},
        {"an injury in a game",
         [&] {
             sim::CTeamGameState game;
             game.setSideIndex(1);
             std::int32_t id = 1;
             game.loadTeam(hurtClub, id, false, true);
             game.addInjury(majorLeaguer(hurtClub, false, 1), 45, 1);
             dao::Transaction tx(db());
             sim::processGameInjuries(game, core::defaultAnswers());
             tx.commit();
         }},
        {"a rating edited", [&] { editContact(majorLeaguer(edited, false, 0)); }},
        {"the user's lineup", [&] { saveUsersLineupWithFirstTwoSwapped(); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // Besides being the yardstick for the write, this load goes through every club just before
        // it, so that anything kept from a load is there when the write comes.
        const League before = loadedLeague();
        w.run();
        // A fatal assertion inside a write returns from that function only, so the test has to ask
        // for it and stop here.
        if (::testing::Test::HasFatalFailure()) return;
        // The order matters: this load must come after the write and before createAssocCache,
        // since it is the one that may use what was kept. The load after that call is the
        // reference.
        const League kept = loadedLeague();
        core::createAssocCache();
        const League fresh = loadedLeague();
        // Guards the test itself: a write that changed nothing in the loads would make kept and
        // fresh agree without proving anything.
        EXPECT_NE(fresh, before);
        ASSERT_EQ(kept.size(), fresh.size());
        for (const auto& [key, lines] : fresh) {
            const auto& k = kept.at(key);
            // The lengths must agree before the loop indexes both vectors. Inside it a mismatch
            // does not stop the run, so all differing lines of a club are reported.
            ASSERT_EQ(k.size(), lines.size()) << "club " << key / 4;
            for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(k[i], lines[i]) << "club " << key / 4;
        }
    }
}

}  // namespace
}  // namespace corvane::bench
