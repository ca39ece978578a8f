// Test support: the records fixture association with a small schedule and
// the daily cycle's hooks reset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/tests/scripted_user_test_support.h"
#include "records/tests/records_fixture.h"
#include "season/daily_services.h"
#include "stats/stats_accumulator.h"

namespace corvane::test {

class DailyTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // After the fixture's renewal of the context, which holds the shower.
        user_ = std::make_shared<corvane::core::testing::ScriptedUser>();
        if (HasFatalFailure()) return;
        // Nothing an earlier test left is shown in this one.
        corvane::core::takeNotices();
        season::dailyCycleServices() = season::DailyCycleServices{};
        season::installDailyCycleHooks();
        core::createAssocCache();
    }
    void TearDown() override {
        season::dailyCycleServices() = season::DailyCycleServices{};
        stats::statsHooks() = stats::StatsHooks{};
        RecordsTest::TearDown();
    }

    void addGame(std::int32_t id, std::int32_t month, std::int32_t day, std::int32_t home, std::int32_t vis,
                 std::int32_t type = 0, bool completed = false, std::int32_t homeScore = 0,
                 std::int32_t visScore = 0) {
        exec("INSERT INTO Games (GamesID, GameMonth, GameDay, HomeTeamID, VisTeamID, GameType, Completed, HomeScore, "
             "VisScore) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, month, day, home, vis, type, completed ? -1 : 0, homeScore, visScore});
    }
    void setState(std::int32_t state) { exec("UPDATE World SET State = ?", {state}); reloadWorld(); }
    void reloadWorld() {
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        core::createAssocCache();
    }
    // The owner's answers: the scripted user's, or those of the user a test
    // puts in its place.
    corvane::core::Answerer& owner() { return answerer_ ? *answerer_ : *user_; }
    void answerWith(corvane::core::Answerer* user) { answerer_ = user; }
    // The scripted user: shown the notices unless a test makes a newer one.
    corvane::core::testing::ScriptedUser& user() { return *user_; }

private:
    std::shared_ptr<corvane::core::testing::ScriptedUser> user_;
    corvane::core::Answerer* answerer_ = nullptr;
};

}  // namespace corvane::test
