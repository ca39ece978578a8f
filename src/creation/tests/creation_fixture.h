// Test support: a started program without its main window, as league
// creation needs it: the build's program folder, a fresh home folder, the
// reference databases, the shipped engine settings, the World record, the
// dice, the headless message service, the hooks creation wires and a
// seeded random source. No association is open at the start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/startup.h"
#include "core/tests/test_association.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "creation/replay_season.h"
#include "league/league_hooks.h"
#include "league/league_structure.h"
#include "league/pool_services.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "records/tests/records_fixture.h"
#include "records/records_hooks.h"
#include "season/daily_services.h"
#include "season/schedule.h"
#include "sim/model/engine_tunables.h"
#include "stats/stats_accumulator.h"

namespace corvane::creation::testing {

class CreationTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kSeed = 20240517;

    void SetUp() override {
        resetHooks();
        core::resetGlobals();
        auto& G = core::process();
        G.programFolder = CORVANE_TEST_APP_DIR;
        G.homeFolder = home_.path().string();
        std::filesystem::create_directories(home_.path() / "kva");
        core::openReferenceDatabases();
        sim::installEngineSettingsHooks();
        ASSERT_TRUE(core::loadEngineSettings(""));
        core::createDiceSimulators();
        core::createWorldInfo();
        core::createAssocCache();
        league::installLeagueHooks();
        league::installPoolHooks();
        records::installLifecycleHooks();
        core::randomSource().seed(kSeed);
    }

    void TearDown() override {
        try {
            core::closeAssociation();
        } catch (...) {
        }
        core::closeReferenceDatabases();
        core::clearEngineSettingsSteps();
        core::resetGlobals();
        resetHooks();
    }

    static void resetHooks() {
        season::scheduleHooks() = {};
        season::dailyCycleServices() = {};
        stats::statsHooks() = {};
        core::lifecycleHooks() = {};
        setReplaySeason(nullptr);
        league::poolServices() = {};
    }

    // A sandbox association (clubs, no players) of the configuration, left open.
    static void buildSandbox(std::int32_t configuration, const std::string& name) {
        NewAssociationChoices c;
        c.configuration = configuration;
        c.name = name;
        c.sandbox = true;
        c.rosterSize = 50;
        c.replaceExisting = true;
        buildAssociation(c);
    }

    std::filesystem::path kvaFile(const std::string& name) const { return home_.path() / "kva" / (name + ".kva"); }
    const std::filesystem::path& home() const { return home_.path(); }

    dao::Database& db() { return *core::session().assocDb; }

    corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        return dao::testing::scalar(db(), sql, params);
    }
    std::int32_t count(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        return scalar(sql, params).toLongOrZero();
    }

private:
    corvane::test::TempFolder home_;
};

}  // namespace corvane::creation::testing
