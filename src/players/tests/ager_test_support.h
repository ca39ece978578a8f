// Test support of the ageing tests: the generator's fixture (the small
// association, the built reference database, the shipped engine settings, a
// fixed seed) with the simulation tables loaded for the season's home-run
// ceiling, and helpers to set a player's stored ages and to swap in settings
// or aging-roll tables of a test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "players/tests/players_test_support.h"
#include "records/player.h"
#include "records/player_io.h"
#include "sim/model/engine_tunables.h"

namespace corvane::players::testing {

class AgerTest : public PlayerGenTest {
protected:
    void SetUp() override {
        corvane::sim::resetSimModel();
        PlayerGenTest::SetUp();
        if (HasFatalFailure()) return;
        sim::loadSimulationTables();
    }
    void TearDown() override {
        PlayerGenTest::TearDown();
        corvane::sim::resetSimModel();
    }

    // Influence sizes of 1 for every stat and age: a change is the dice roll.
    static std::string unitInfluence(const std::string& extra = {}) {
        const std::string attrs = R"( age1B="1" age2B="1" age3B="1" ageHR="1" ageBB="1" ageK="1")";
        return "<CORVANE><INFLUENCE_AGINGMODEL RangeMin=\"0\" RangeMax=\"200\"" + attrs +
               "/><INFLUENCE_AGINGMODEL_PITCHER RangeMin=\"0\" RangeMax=\"200\"" + attrs + "/>" + extra +
               "</CORVANE>";
    }

    // A reference database of the test's own with `rows` aging rows: row i
    // (from 1) has the pitch dice "1d<i>" and every factor `factor(i)`.
    template <class Factor>
    void useAgingRows(int rows, Factor factor, bool nullFactorAtRow5 = false) {
        const auto file = folder_.path() / ("tables" + std::to_string(++tablesMade_) + ".dat");
        auto db = dao::createDatabase(file.string());
        db->Execute("CREATE TABLE agingRolls (Age LONG, [1BRoll] TEXT(20), [1BAdj] TEXT(20), [2BRoll] TEXT(20), "
                    "[2BAdj] TEXT(20), [3BRoll] TEXT(20), [3BAdj] TEXT(20), HRRoll TEXT(20), HRAdj TEXT(20), "
                    "BBRoll TEXT(20), BBAdj TEXT(20), KRoll TEXT(20), KAdj TEXT(20), PitchesRoll TEXT(20))");
        db->Execute("CREATE TABLE agingRolls2 (Age LONG, [1BRoll] DOUBLE, [2BRoll] DOUBLE, [3BRoll] DOUBLE, "
                    "HRRoll DOUBLE, BBRoll DOUBLE, KRoll DOUBLE)");
        for (int i = 1; i <= rows; ++i) {
            // Ages count down, so that only the sort puts the rows in order.
            const int age = 100 - i;
            const std::string dice = "1d" + std::to_string(i);
            db->Execute("INSERT INTO agingRolls VALUES (?, '2d3', '', '1d2', NULL, '', '', '', '', '', '', '', '', ?)",
                        {Variant(200 - age), Variant(dice)});
            const corvane::Variant f = nullFactorAtRow5 && i == 5 ? corvane::Variant(corvane::Null) : Variant(factor(i));
            db->Execute("INSERT INTO agingRolls2 VALUES (?, ?, ?, ?, ?, ?, ?)", {Variant(200 - age), f, f, f, f, f, f});
        }
        core::session().tablesDb = db;
    }

    // Sets the stored row of a player.
    void store(std::int32_t id, std::int32_t age, std::int32_t peak, std::int32_t decline, std::int32_t cliff,
               std::int32_t playLevel = 2) {
        exec("UPDATE Player SET Age = ?, PeakAge = ?, DeclineAge = ?, CliffAge = ?, PlayLevel = ? WHERE PlayerID = ?",
             {age, peak, decline, cliff, playLevel, id});
    }
    records::CPlayer load(std::int32_t id) { return records::loadPlayer(id, true); }
    // The player as loaded, one year older (what agePlayer hands its steps).
    records::CPlayer working(std::int32_t id) {
        records::CPlayer p = load(id);
        p.setAge(p.Age() + 1);
        return p;
    }
    std::int32_t column(std::int32_t id, const std::string& name) {
        return scalar("SELECT " + name + " FROM Player WHERE PlayerID = ?", {id}).toLong();
    }

    using Variant = corvane::Variant;

private:
    int tablesMade_ = 0;
};

}  // namespace corvane::players::testing
