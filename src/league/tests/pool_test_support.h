// Test support: the records fixture's association with the built reference
// database and the shipped engine settings loaded (the ageing tests'
// fixture), a region draw over the fixture's four regions, a progress sink
// that keeps what it is shown, and access to the builder's private steps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info_types.h"
#include "league/player_pool.h"
#include "league/pool_services.h"
#include "players/tests/ager_test_support.h"

namespace corvane::league {

// The builder's private steps, for the tests.
struct PoolAccess {
    static void rankForArbitration(CPlayerPool& g) { g.rankForArbitration(); }
    static void postStatus(CPlayerPool& g, core::IProgessInfo* sink, const std::string& text, bool force) {
        g.postStatus(sink, text, force);
    }
};

namespace testing {

class RecordingSink : public core::IProgessInfo {
public:
    void statusMessage(std::string& text) override { texts.push_back(text); }
    void Clear() override { ++clears; }
    bool shown(const std::string& text) const {
        for (const auto& t : texts) {
            if (t == text) return true;
        }
        return false;
    }
    std::vector<std::string> texts;
    int clears = 0;
};

class PoolTest : public players::testing::AgerTest {
protected:
    void SetUp() override {
        AgerTest::SetUp();
        if (HasFatalFailure()) return;
        core::settings().pointsMultiplier = 1;
        poolServices() = PoolServices();
        poolServices().randomRegionID = [] { return core::randomSource().randomInt(1, 4); };
    }
    void TearDown() override {
        poolServices() = PoolServices();
        AgerTest::TearDown();
    }

    // No players, split lines, evaluations or roster places.
    void emptyPool() {
        for (const char* table : {"SplitControlStats", "TeamPlayer", "ScoutEvals", "Player"}) {
            exec(std::string("DELETE FROM ") + table);
        }
    }
    std::int64_t count(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        return scalar(sql, params).toInt64();
    }
    std::set<std::int32_t> ids(const std::string& sql) {
        std::set<std::int32_t> out;
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) out.insert(rs->getValue(0).toLong());
        return out;
    }

    CPlayerPool generator;
};

}  // namespace testing
}  // namespace corvane::league
