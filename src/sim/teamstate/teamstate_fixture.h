// Test support: an association with two complete teams ready to play each
// other, on top of the records fixture. Each club has 25 active players (13
// position players covering every position, with secondary positions; five
// starters, six middle relievers and a closer), four split lines per
// player, its pitching staff, its lineups against left- and right-handed
// starters, and the two clubs meet in one scheduled game. The shipped engine
// settings are applied (tunables, tables, injury catalogue). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/globals.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/engine_settings.h"
#include "core/random2.h"
#include "platform/dao/dao.h"
#include "records/records_fixture.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/teamstate/ai_hints.h"

namespace corvane::test {

class TeamStateFixture : public RecordsTest {
protected:
    static constexpr std::int32_t kHomeTeam = 4;
    static constexpr std::int32_t kVisTeam = 5;
    static constexpr std::int32_t kGameID = 1;
    static constexpr std::int32_t kPlayersPerTeam = 25;
    static constexpr std::int32_t kPositionPlayers = 13;
    static constexpr std::int32_t kStarters = 5;
    static constexpr std::int32_t kMiddleRelievers = 6;
    // The game's date; the team states take it as today.
    static constexpr corvane::core::Date kGameDate{kYear, 6, 12};
    // The season's toast modifier the fixture installs (the historical
    // database that holds it is not part of the fixture): a modern era.
    static constexpr double kToastModifier = 0.10;
    // Games each club has played (Wins + Losses).
    static constexpr std::int32_t kGamesPlayed = 20;

    // The players of a club: ids base + 1 .. base + 25, base 100 x team id.
    // Slots 1-13 position players, 14-18 starters (depth 1-5), 19-24
    // middle relievers (depth 1-6), 25 the closer.
    static constexpr std::int32_t playerID(std::int32_t teamID, std::int32_t slot) { return 100 * teamID + slot; }
    static constexpr std::int32_t starterID(std::int32_t teamID, std::int32_t depth) {
        return playerID(teamID, kPositionPlayers + depth);
    }
    static constexpr std::int32_t relieverID(std::int32_t teamID, std::int32_t depth) {
        return playerID(teamID, kPositionPlayers + kStarters + depth);
    }
    static constexpr std::int32_t closerID(std::int32_t teamID) { return playerID(teamID, kPlayersPerTeam); }

    void SetUp() override {
        corvane::sim::resetSimModel();
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        corvane::core::randomSource().seed(20050612);
        modGlobals::lifecycleHooks().getCurrentDate = [] { return kGameDate; };
        db().BeginTrans();
        for (const std::int32_t team : {kHomeTeam, kVisTeam}) addClub(team);
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) "
             "VALUES (?, ?, ?, ?, ?, 0)",
             {kGameID, kHomeTeam, kVisTeam, kGameDate.month, kGameDate.day});
        db().CommitTrans();
        refreshLeagueCaches();
        applyEngineSettings();
    }
    void TearDown() override {
        RecordsTest::TearDown();
        corvane::sim::resetSimModel();
    }

    // The shipped engine settings with every simulation step, as at start-up.
    void applyEngineSettings() {
        auto& G = modGlobals::g();
        if (!G.tablesDb) {
            dao::OpenOptions ro;
            ro.readOnly = true;
            G.tablesDb = dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
        }
        corvane::sim::installEngineSettingsHooks();
        corvane::sim::installTableHooks();
        ASSERT_TRUE(modGlobals::loadEngineSettings(""));
        corvane::sim::simModel().tunables.toastModifiers.set(kYear, corvane::sim::Fixed4::fromReal(kToastModifier));
    }

    // The league look-ups the open fills (designated-hitter rule, teams' leagues).
    static void refreshLeagueCaches() {
        modGlobals::cacheLeagueDH();
        modGlobals::cacheTeamLeagues();
    }

    // One hint of a player, stored as the usage-hints dialog stores it.
    static void setHint(std::int32_t playerID, std::int32_t hintType, const corvane::Variant& value) {
        corvane::sim::CPlayerAIHints hints;
        hints.load(playerID);
        hints.setHint(hintType, value);
    }

    // Sets one column of a player's row (column names are the test's own).
    void setPlayer(std::int32_t id, const std::string& column, const corvane::Variant& value) {
        exec("UPDATE Player SET " + column + " = ? WHERE PlayerID = ?", {value, id});
    }
    void setTeam(std::int32_t id, const std::string& column, const corvane::Variant& value) {
        exec("UPDATE Team SET " + column + " = ? WHERE TeamID = ?", {value, id});
    }

    // Stores the club's two lineups again: with the designated hitter nine
    // rows (one at position 10), without it the eight fielders in order.
    void storeLineups(std::int32_t teamID, bool withDH) {
        exec("DELETE FROM LineupPlayer WHERE LineupID IN (SELECT LineUpID FROM LineUp WHERE TeamID = ?)", {teamID});
        exec("DELETE FROM LineUp WHERE TeamID = ?", {teamID});
        // Batting order: the club slot of each batter and his position.
        struct Spot {
            std::int32_t slot, pos;
        };
        // Against left-handers the right-handed DH bats cleanup.
        const std::array<Spot, 9> vsLeft{{{7, 8}, {3, 4}, {2, 3}, {9, 10}, {4, 5}, {8, 9}, {6, 7}, {5, 6}, {1, 2}}};
        // Against right-handers the left-handed fourth outfielder is the DH.
        const std::array<Spot, 9> vsRight{{{7, 8}, {5, 6}, {2, 3}, {13, 10}, {4, 5}, {8, 9}, {6, 7}, {1, 2}, {3, 4}}};
        for (const std::int32_t type : {1, 2}) {
            exec("INSERT INTO LineUp (TeamID, LineUpName, Type, PlayLevel) VALUES (?, ?, ?, 2)",
                 {teamID, type == 1 ? "VsL" : "VsR", type});
            const std::int32_t lineupID =
                scalar("SELECT MAX(LineUpID) FROM LineUp WHERE TeamID = ? AND Type = ?", {teamID, type}).toLong();
            std::int32_t battingPos = 0;
            for (const Spot& s : type == 1 ? vsLeft : vsRight) {
                if (!withDH && s.pos == 10) continue;
                exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, ?)",
                     {lineupID, playerID(teamID, s.slot), ++battingPos, s.pos});
            }
        }
    }

    // A box-score line of the pitcher in a completed game of this season on
    // the given day (the game gets the next free id).
    void addPitchingAppearance(std::int32_t pitcherID, std::int32_t month, std::int32_t day) {
        const std::int32_t gameID = scalar("SELECT MAX(GamesID) FROM Games").toLong() + 1;
        const std::int32_t teamID = scalar("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {pitcherID}).toLong();
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) "
             "VALUES (?, ?, ?, ?, ?, 0, -1)",
             {gameID, teamID, teamID == kHomeTeam ? kVisTeam : kHomeTeam, month, day});
        exec("INSERT INTO BoxMaster (GameID, HomeTeam, VisTeam, PlayLevel) VALUES (?, ?, ?, 2)",
             {gameID, teamID, teamID == kHomeTeam ? kVisTeam : kHomeTeam});
        const std::int32_t boxID = scalar("SELECT MAX(BoxID) FROM BoxMaster").toLong();
        exec("INSERT INTO BoxPitchingDetail (BoxID, HomeVisIndex, PlayerID, sequence, iP, BF, PitchesThrown) "
             "VALUES (?, 1, ?, 1, 6, 25, 95)",
             {boxID, pitcherID});
    }

    // Moves the club into a second league that plays without the designated
    // hitter, with lineups of eight.
    void moveToLeagueWithoutDH(std::int32_t teamID) {
        if (scalar("SELECT COUNT(*) FROM League WHERE LeagueID = 2").toLong() == 0) {
            exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (2, 'Prairie League', 0)");
            exec("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (2, 3, 'Central')");
        }
        setTeam(teamID, "LeagueID", 2);
        setTeam(teamID, "DivisionID", 3);
        storeLineups(teamID, false);
        refreshLeagueCaches();
    }

private:
    struct Batter {
        const char* first;
        const char* last;
        std::int32_t pos, secondary, bats, throws;
        std::int32_t contact, power, eye, speed, arm, range, hands, durability;
        double avg;
        std::int32_t hr;
    };
    struct Pitcher {
        const char* first;
        const char* last;
        std::int32_t pitcherClass, throws, velocity, stuff, control, hold, durability, pitches;
        std::int32_t games, starts, outs;
        double era;
    };

    // Ratings are on the 1-100 scale; pitch counts are a rested arm's.
    static const std::array<Batter, kPositionPlayers>& batters() {
        static const std::array<Batter, kPositionPlayers> rows{{
            {"Rafael", "Ortega", 2, 3, 2, 2, 55, 45, 50, 30, 80, 55, 70, 75, 0.262, 3},
            {"Derek", "Hollis", 3, 9, 1, 1, 70, 80, 65, 35, 50, 45, 60, 85, 0.291, 6},
            {"Tomas", "Reyes", 4, 6, 2, 2, 75, 35, 60, 70, 60, 75, 80, 80, 0.284, 1},
            {"Casey", "Brandt", 5, 3, 2, 2, 60, 70, 55, 45, 75, 60, 65, 80, 0.268, 5},
            {"Miguel", "Santos", 6, 4, 5, 2, 68, 40, 58, 80, 78, 85, 85, 78, 0.277, 2},
            {"Nate", "Coleman", 7, 9, 1, 1, 62, 65, 70, 55, 55, 55, 50, 82, 0.259, 4},
            {"Andre", "Wallace", 8, 7, 2, 2, 72, 50, 62, 90, 65, 88, 70, 84, 0.298, 3},
            {"Jesse", "Marlow", 9, 7, 1, 1, 64, 72, 55, 50, 85, 60, 60, 80, 0.271, 5},
            {"Victor", "Kane", 3, 7, 2, 2, 58, 88, 60, 25, 40, 30, 45, 70, 0.255, 7},
            {"Bill", "Dowd", 2, 3, 2, 2, 45, 30, 40, 20, 70, 45, 65, 65, 0.231, 1},
            {"Luis", "Paredes", 4, 6, 5, 2, 60, 25, 50, 65, 60, 70, 75, 72, 0.248, 0},
            {"Gary", "Fenwick", 5, 3, 2, 2, 52, 45, 48, 35, 65, 50, 60, 70, 0.240, 1},
            {"Owen", "Pratt", 8, 9, 1, 1, 66, 55, 60, 75, 60, 75, 65, 76, 0.263, 2},
        }};
        return rows;
    }
    static const std::array<Pitcher, kStarters + kMiddleRelievers + 1>& pitchers() {
        static const std::array<Pitcher, kStarters + kMiddleRelievers + 1> rows{{
            {"Cal", "Whitaker", 1, 2, 85, 80, 70, 60, 85, 110, 4, 4, 84, 3.21},
            {"Ray", "Dunleavy", 1, 1, 75, 70, 80, 75, 80, 105, 4, 4, 78, 3.64},
            {"Hector", "Vidal", 1, 2, 80, 65, 65, 55, 75, 100, 4, 4, 72, 4.02},
            {"Sam", "Okafor", 1, 2, 70, 72, 75, 60, 80, 100, 4, 4, 70, 4.31},
            {"Ned", "Lusk", 1, 1, 68, 60, 70, 70, 70, 95, 4, 4, 66, 4.75},
            {"Paul", "Garrity", 2, 2, 72, 60, 65, 55, 70, 60, 8, 0, 30, 3.90},
            {"Jim", "Abreu", 2, 1, 70, 62, 60, 65, 75, 50, 9, 0, 27, 3.55},
            {"Eli", "Snead", 2, 2, 78, 66, 55, 50, 65, 40, 10, 0, 30, 3.10},
            {"Ty", "Boyle", 2, 2, 74, 58, 62, 60, 70, 40, 8, 0, 24, 4.40},
            {"Dom", "Rizzo", 2, 1, 66, 64, 70, 70, 72, 45, 7, 0, 21, 3.85},
            {"Wes", "Harlan", 2, 2, 76, 70, 58, 55, 68, 35, 9, 0, 27, 2.95},
            {"Mack", "Torrance", 3, 2, 92, 85, 68, 50, 75, 30, 10, 0, 30, 2.40},
        }};
        return rows;
    }

    // Position ratings: full strength at the primary position, most of it
    // at the secondary one, half elsewhere; pitchers field only as pitchers.
    static std::array<std::int32_t, 10> reductions(std::int32_t primary, std::int32_t secondary) {
        std::array<std::int32_t, 10> r{};
        for (std::int32_t p = 1; p <= 9; ++p) r[static_cast<std::size_t>(p)] = primary == 1 ? 30 : p == 1 ? 0 : 50;
        if (secondary > 0) r[static_cast<std::size_t>(secondary)] = 90;
        r[static_cast<std::size_t>(primary)] = 100;
        return r;
    }

    void insertPlayer(std::int32_t id, std::int32_t teamID, const char* first, const char* last, std::int32_t age,
                      std::int32_t pos, std::int32_t secondary, std::int32_t pitcherClass, std::int32_t bats,
                      std::int32_t throws) {
        const auto red = reductions(pos, secondary);
        exec("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, SecondaryPos, Category, PitcherClass, "
             "PlayLevel, Disabled, Bats, Throws, Rest, Greed, ImprovementSeed, ContractSalary, Pos1Reduction, "
             "Pos2Reduction, Pos3Reduction, Pos4Reduction, Pos5Reduction, Pos6Reduction, Pos7Reduction, "
             "Pos8Reduction, Pos9Reduction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, 0, ?, ?, 100, 50, 50, 1500, ?, ?, ?, "
             "?, ?, ?, ?, ?, ?)",
             {id, first, last, age, pos, secondary, pos == 1 ? 2 : 1, pitcherClass, bats, throws, red[1], red[2],
              red[3], red[4], red[5], red[6], red[7], red[8], red[9]});
        exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {id, teamID});
    }

    // Four split lines per player, counts per 600 plate appearances; the
    // opposite hand does a little better against him.
    void insertSplits(std::int32_t id, bool pitcher, std::int32_t power, std::int32_t contact) {
        for (const std::int32_t type : {1, 2}) {
            for (const std::int32_t split : {1, 2}) {
                const bool batting = type == 1;
                const std::int32_t edge = split == 1 ? -4 : 4;
                std::int32_t singles = batting ? 70 + contact / 3 + edge : 100 - contact / 4 - edge;
                std::int32_t homers = batting ? 4 + power / 5 + edge / 2 : 24 - power / 6 - edge / 2;
                if (!batting && !pitcher) {
                    singles = 150;
                    homers = 40;
                }
                exec("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, "
                     "SF) VALUES (?, ?, ?, 600, ?, ?, ?, ?, ?, ?, 4, 4)",
                     {id, type, split, singles, 28 + edge / 2, 3, homers, 52 + edge, batting ? 105 - edge : 118 + edge});
            }
        }
    }

    void addClub(std::int32_t teamID) {
        setTeam(teamID, "Wins", kGamesPlayed / 2 + 1);
        setTeam(teamID, "Losses", kGamesPlayed / 2 - 1);
        exec("UPDATE Team SET RotationType = 5, CurrentPitchingRotationTurn = 1, HumanOwned = 0, "
             "mgr_autoRosterMoves = -1, mgr_autoRest = 4, mgr_autoShuffle = 3, mgr_autoShuffleMinors = 5, "
             "mgr_autoInjury = 2, mgr_autoPinchHit = 3, mgr_autoPinchRun = 3, mgr_autoSteal = 3, mgr_autoDisable = 3, "
             "mgr_autoHitAndRun = 3, mgr_autoSacrafice = 3, mgr_DefensiveSubs = 3, mgr_autoIBB = 3, "
             "mgr_AutoPitchAround = 3, mgr_AutoIFIn = 3, mgr_AutoPitchOut = 3, mgr_autoHook = 2 WHERE TeamID = ?",
             {teamID});
        std::int32_t slot = 0;
        for (const Batter& b : batters()) {
            const std::int32_t id = playerID(teamID, ++slot);
            insertPlayer(id, teamID, b.first, b.last, 24 + slot % 9, b.pos, b.secondary, 0, b.bats, b.throws);
            exec("UPDATE Player SET ContactRating = ?, PowerRating = ?, EyeRating = ?, speed = ?, arm = ?, "
                 "range = ?, Hands = ?, Durability = ?, B_AVG = ?, B_HR = ?, G = ? WHERE PlayerID = ?",
                 {b.contact, b.power, b.eye, b.speed, b.arm, b.range, b.hands, b.durability, b.avg, b.hr,
                  slot <= 9 ? kGamesPlayed : kGamesPlayed / 2, id});
            insertSplits(id, false, b.power, b.contact);
        }
        std::array<std::int32_t, 4> depth{};
        for (const Pitcher& p : pitchers()) {
            const std::int32_t id = playerID(teamID, ++slot);
            insertPlayer(id, teamID, p.first, p.last, 23 + slot % 11, 1, 0, p.pitcherClass, p.throws, p.throws);
            exec("UPDATE Player SET VelocityRating = ?, StuffRating = ?, ControlRating = ?, HoldRating = ?, "
                 "Durability = ?, Pitches = ?, AvailPitches = ?, G = ?, GS = ?, OutsPitched = ?, P_Era = ?, "
                 "ContactRating = 10, PowerRating = 5, EyeRating = 10, speed = 30, arm = 60, range = 40, Hands = 50, "
                 "B_AVG = 0.1 WHERE PlayerID = ?",
                 {p.velocity, p.stuff, p.control, p.hold, p.durability, p.pitches, p.pitches, p.games, p.starts, p.outs,
                  p.era, id});
            insertSplits(id, true, p.stuff, p.control);
            const std::int32_t role = p.pitcherClass;  // 1 starter, 2 middle relief, 3 closer
            exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, ?, 2, ?, ?)",
                 {teamID, id, role, ++depth[static_cast<std::size_t>(role)]});
        }
        storeLineups(teamID, true);
    }
};

}  // namespace corvane::test
