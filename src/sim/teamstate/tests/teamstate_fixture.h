// Test support: an association with two complete teams ready to play each
// other, on top of the records fixture: two of the shared fixture clubs
// (fixture_clubs.h), who meet in one scheduled game. The shipped engine
// settings are applied (tunables, tables, injury catalogue). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/engine_settings.h"
#include "core/random2.h"
#include "platform/dao/dao.h"
#include "records/tests/records_fixture.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/table_hooks.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/tests/fixture_clubs.h"

namespace corvane::test {

class TeamStateFixture : public RecordsTest, public FixtureClubs {
protected:
    static constexpr std::int32_t kHomeTeam = 4;
    static constexpr std::int32_t kVisTeam = 5;
    static constexpr std::int32_t kGameID = 1;
    // The game's date; the team states take it as today.
    static constexpr corvane::core::Date kGameDate{kYear, 6, 12};
    // The season's toast modifier the fixture installs (the historical
    // database that holds it is not part of the fixture): a modern era.
    static constexpr double kToastModifier = 0.10;
    // Games each club has played (Wins + Losses).
    static constexpr std::int32_t kGamesPlayed = 20;

    void SetUp() override {
        corvane::sim::resetSimModel();
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        corvane::core::randomSource().seed(20050612);
        core::lifecycleHooks().getCurrentDate = [] { return kGameDate; };
        db().BeginTrans();
        for (const std::int32_t team : {kHomeTeam, kVisTeam}) addClub(db(), team, kGamesPlayed);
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
        auto& G = core::session();
        if (!G.tablesDb) {
            dao::OpenOptions ro;
            ro.readOnly = true;
            G.tablesDb = dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
        }
        corvane::sim::installEngineSettingsHooks();
        corvane::sim::installTableHooks();
        ASSERT_TRUE(core::loadEngineSettings(""));
        corvane::sim::simModel().tunables.toastModifiers.set(kYear, corvane::sim::Fixed4::fromReal(kToastModifier));
    }

    // The league look-ups the open fills (designated-hitter rule, teams' leagues).
    static void refreshLeagueCaches() {
        core::cacheLeagueDH();
        core::cacheTeamLeagues();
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

    void storeLineups(std::int32_t teamID, bool withDH) { FixtureClubs::storeLineups(db(), teamID, withDH); }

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

};

}  // namespace corvane::test
