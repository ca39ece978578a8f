// Test support: the roster fixture's association with money: a dated
// league day, finances on, and engine settings of the money rules that the
// tests set node by node.
#pragma once

#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/xml/document.h"
#include "roster/lineup_rebuild.h"
#include "roster/tests/roster_fixture.h"
#include "sim/model/engine_tunables.h"

namespace corvane::test {

class MoneyTest : public RosterTest {
protected:
    void SetUp() override {
        RosterTest::SetUp();
        if (HasFatalFailure()) return;
        // An open game on 14 June dates the league day.
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, Completed) VALUES (1, 1, 2, 6, "
             "14, 0)");
        setWorld("Finances", -1);
        settings("");
        core::simulation().random = std::make_shared<corvane::core::CRandom2>(4711);
    }

    // The engine settings document with these nodes beside the defaults.
    void settings(const std::string& extra) {
        auto doc = std::make_shared<corvane::xml::Document>();
        // The first node of a name is the one read: the test's come first.
        doc->loadString("<SETTINGS>" + extra + "<MAX_YEAR_DEAL>7</MAX_YEAR_DEAL>"
                        "<AI_BUDGET_MIN_THRESHHOLD>10</AI_BUDGET_MIN_THRESHHOLD>"
                        "<AI_BUDGET_MIN_THRESHHOLD_DRAFT>5</AI_BUDGET_MIN_THRESHHOLD_DRAFT>"
                        "<PLAYER_SALARY_MIN>30</PLAYER_SALARY_MIN></SETTINGS>");
        core::settings().engineSettings = doc;
        core::settings().maxYearDeal = 7;
        core::settings().pointsMultiplier = 1;
    }

    // A full organisation: 13 batters and 12 pitchers in the majors, as many
    // in AAA, with lineups and staff.
    void fullClub(std::int32_t team, std::int32_t base) {
        addClub(team, base, 13, 12, 2);
        addClub(team, base + 100, 13, 12, 1);
        exec("UPDATE Player SET ContactRating = 40 + PlayerID % 30, EyeRating = 50, PowerRating = 30 + PlayerID % 40, "
             "Speed = 50, StuffRating = 40 + PlayerID % 35, ControlRating = 55 WHERE PlayerID IN (SELECT PlayerID FROM "
             "TeamPlayer WHERE TeamID = ?)",
             {team});
        roster::rebuildTeamLineups(team, 0, false, true);
    }
    void money(std::int32_t team, double points, double adjusted = 0) {
        exec("UPDATE Team SET FranchisePoints = ?, AdjustedFranchisePoints = ? WHERE TeamID = ?",
             {points, adjusted, team});
    }
    void contract(std::int32_t player, std::int32_t salary, std::int32_t years) {
        exec("UPDATE Player SET ContractSalary = ?, ContractYears = ?, ContractYearsRemaining = ? WHERE PlayerID = ?",
             {salary, years, years, player});
    }
    void requests(std::int32_t player, std::int32_t base) {
        for (int n = 1; n <= 7; ++n) {
            exec("UPDATE Player SET SalaryRequest" + std::to_string(n) + " = ? WHERE PlayerID = ?",
                 {base + n, player});
        }
    }
    std::int32_t count(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        return scalar(sql, params).toLong();
    }
};

}  // namespace corvane::test
