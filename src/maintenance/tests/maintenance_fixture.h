// Test support: the life-cycle league with a season's worth of rows in the
// tables the upgrade steps touch, the maintenance hooks wired, and the
// program's reference databases open.
#pragma once

#include <filesystem>
#include <string>

#include "core/engine_settings.h"
#include "core/tests/lifecycle_test_support.h"
#include "core/random2.h"
#include "core/startup.h"
#include "maintenance/maintenance_hooks.h"
#include "maintenance/older_file.h"
#include "sim/model/engine_tunables.h"

namespace corvane::maintenance::testing {

// Gives tests an association whose rows let the effect of a step be told from a step that did
// nothing. A test calls makeFile to turn the seeded file into an older one before upgrading it.
class MaintenanceTest : public corvane::test::LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // Step 331 copies its regions from the reference database and fails if that is not open.
        core::openReferenceDatabases();
        installMaintenanceHooks();
        // The ageing arcs of 366 are drawn from the engine settings' ranges.
        sim::installEngineSettingsHooks();
        // A failed assertion leaves SetUp at once, so the calendar and the random seed below are
        // not set.
        ASSERT_TRUE(core::loadEngineSettings(""));
        corvane::test::installLeagueCalendar();
        // A fixed seed makes the draws from this source repeat from run to run.
        corvane::core::randomSource().seed(4242);
    }
    // The base fixture is taken down first, while the reference databases and hooks are still in
    // place.
    void TearDown() override {
        LifecycleTest::TearDown();
        core::closeReferenceDatabases();
        corvane::core::clearStartupHooks();
    }

    void seed(dao::Database& db) override {
        LifecycleTest::seed(db);
        db.Execute("INSERT INTO Division (DivisionID, LeagueID, DivisionName) VALUES (1, 1, 'East'), (2, 2, 'West')");
        db.Execute("UPDATE Team SET RegionID = 100 + TeamID");
        db.Execute("UPDATE Player SET PrimaryPos = 6 WHERE PlayerID = 1");
        db.Execute("UPDATE Player SET PrimaryPos = 1 WHERE PlayerID = 2");
        // rollAgeingArcs skips retired players, so player 6 should keep zeros in the three age
        // columns.
        db.Execute("UPDATE Player SET Retired = True WHERE PlayerID = 6");
        // Text in this field keeps player 3 out of repairFictionalSplits, so the split row below
        // should still show 100 hits after 357.
        db.Execute("UPDATE Player SET SpareTextField1 = 'realpl01' WHERE PlayerID = 3");
        db.Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, Hits, HR, K) VALUES (3, 1, 1, 100, 10, 50)");
        db.Execute("INSERT INTO SeasonResults (YearNumber, TeamID, Wins, Losses) VALUES (2005, 1, 90, 72)");
        for (int y = 1; y <= 2; ++y) {
            // These seasons are at PlayLevel 2, while moveMinorStats takes archived rows at
            // PlayLevel 1.
            db.Execute("INSERT INTO PlayerAccum (PlayerID, YearNumber, TeamID, PlayLevel, G) VALUES (1, ?, 1, 2, 150)", {y});
        }
        // Box scores of player 1, oldest first: 0, 2, 1, 1 hits, so a streak of 3.
        const int hits[] = {0, 2, 1, 1};
        for (int b = 1; b <= 4; ++b) {
            db.Execute("INSERT INTO BoxMaster (BoxID, GameID, PlayLevel) VALUES (?, ?, 2)", {b, b});
            db.Execute("INSERT INTO BoxHittingDetail (BoxID, PlayerID, Hits) VALUES (?, 1, ?)", {b, hits[b - 1]});
            // Step 334 adds balls and strikes: box 1 gives 11 + 21 = 32 pitches, box 4 gives 14 +
            // 24 = 38.
            db.Execute("INSERT INTO BoxPitchingDetail (BoxID, PlayerID, Balls, Strikes) VALUES (?, 2, ?, ?)",
                       {b, 10 + b, 20 + b});
        }
        // Temperatures 61 to 64 differ by game, so a value copied from the wrong game by step 362
        // shows up.
        db.Execute("UPDATE Games SET GameTimeTemp = 60 + GamesID, Completed = True WHERE GamesID <= 4");
        for (int g = 1; g <= 4; ++g) {
            db.Execute("INSERT INTO Outcomes2 (GamesID, PitcherID, BatterID, PlayLevel) VALUES (?, 2, 1, 2)", {g});
        }
        db.Execute("INSERT INTO ShortList (PlayerID, TeamID) VALUES (5, NULL), (6, NULL)");
        db.Execute("INSERT INTO AIHints (PlayerID, HintType, HintValueNumeric) VALUES (1, 3, 7)");
        db.Execute("INSERT INTO FreeAgentAI (PlayerID, TeamID, YearOffer, SalaryOffer) VALUES (5, 2, 3, 1.5)");
        db.Execute("INSERT INTO PlayerTeamHistory (PlayerID, TeamID, YearNumber) VALUES (1, 1, 1)");
        db.Execute("INSERT INTO CareerTotals (PlayerID, G) VALUES (1, 300)");
        db.Execute("INSERT INTO Transactions (PlayerID, TransactionType, YearNumber) VALUES (4, 2, 1)");
        db.Execute("INSERT INTO KVSNNotables (PlayerID) VALUES (1)");
        db.Execute("INSERT INTO ScoutEvals (PlayerID, ScoutID) VALUES (1, 1)");
    }

    // The seeded file made one of `version`, closed.
    void makeFile(std::int32_t version) {
        // Uses a connection of its own and closes it, so the upgrade can then open the file
        // exclusively.
        auto file = dao::openDatabase(file_);
        makeOlderFile(*file, version);
        file->Close();
    }
    static std::string templateFile() { return corvane::test::templatePath().string(); }
};

}  // namespace corvane::maintenance::testing
