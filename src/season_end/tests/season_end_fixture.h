// Test support: the daily cycle's fixture association with a league layout
// of the test's choosing and the season-end hooks installed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/startup.h"
#include "core/lifecycle_hooks.h"
#include "league/league_hooks.h"
#include "league/pool_services.h"
#include "season/tests/daily_fixture.h"
#include "season/schedule.h"
#include "season_end/season_end_services.h"

namespace corvane::test {

// Puts a small league of the test's making into the daily fixture's database and connects the
// season-end code to it. SetUp builds on DailyTest, loads settings, opens the reference databases
// and installs the hooks; a test then calls layout to replace the clubs and count to query the
// outcome. The hook and service tables are reached through global accessors, so TearDown resets
// them before the base fixture is torn down.
class SeasonEndTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the setup would carry on over a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(core::loadEngineSettings(""));
        // New amateurs come from the creation's generator and its region draw.
        core::openReferenceDatabases();
        core::createDiceSimulators();
        league::installLeagueHooks();
        league::installPoolHooks();
        season::installScheduleLifecycleHooks();
        season::installSeasonEndHooks();
        // The season's plays are archived beside the association.
        core::session().currentAssociationFile = assocPath_.string();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so these resets also cover
        // a partial setup. Without them, hooks would carry over into the next test in the same
        // process.
        core::lifecycleHooks() = {};
        season::seasonEndServices() = season::SeasonEndServices{};
        league::poolServices() = {};
        core::closeReferenceDatabases();
        core::clearEngineSettingsSteps();
        DailyTest::TearDown();
    }

    struct Club {
        // Runs default to an even 500 each, so {1, 1, 1, 90, 72} is a complete club with no run
        // difference.
        std::int32_t id, league, division, wins, losses, runsFrom = 500, runsAgainst = 500;
    };

    // Replaces the fixture's leagues, divisions and teams (the players stay
    // on teams 1 to 3) and sets the configuration.
    void layout(std::int32_t configuration, std::int32_t leagues, std::int32_t divisionsPerLeague,
                const std::vector<Club>& clubs) {
        // Rows go before the rows they refer to: teams, then divisions, then leagues. A layout
        // that omits clubs 1 to 3 leaves their players pointing at no team.
        exec("DELETE FROM Team");
        exec("DELETE FROM Division");
        exec("DELETE FROM League");
        for (std::int32_t l = 1; l <= leagues; ++l) {
            exec("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (?, ?, 0)", {l, "League " + std::to_string(l)});
            for (std::int32_t d = 1; d <= divisionsPerLeague; ++d) {
                // Division ids run on across leagues: with 3 divisions each, league 2 gets 4, 5
                // and 6. Club::division must hold this id, not the place within the league.
                const auto id = (l - 1) * divisionsPerLeague + d;
                exec("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (?, ?, ?)",
                     {l, id, "Division " + std::to_string(id)});
            }
        }
        for (const auto& c : clubs) {
            // The scout and stadium ids derive from the club's id: club 3 gets scout 3 and stadium
            // 103.
            exec(
                "INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, ScoutID, Wins, Losses, RunsFrom, "
                "RunsAgainst, HomeStadium, RotationType, ApprovalRating, regionID) "
                "VALUES (?, ?, 'Nine', ?, ?, ?, ?, ?, ?, ?, ?, 5, 50, 1)",
                {c.id, "Club" + std::to_string(c.id), c.league, c.division, c.id, c.wins, c.losses, c.runsFrom,
                 c.runsAgainst, 100 + c.id});
        }
        // NumDivisions takes the count per league, not the total: 2 leagues of 3 divisions store
        // 3.
        exec("UPDATE World SET Configuration = ?, NumLeagues = ?, NumDivisions = ?, NumTeams = ?",
             {configuration, leagues, divisionsPerLeague, static_cast<std::int32_t>(clubs.size())});
        // Comes last so that the reload sees the new rows and configuration.
        reloadWorld();
    }

    std::int32_t count(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        return scalar(sql, params).toLong();
    }
};

}  // namespace corvane::test
