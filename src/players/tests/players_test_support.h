// Test support: the records fixture's association with the built reference
// database and the shipped engine settings loaded, a seeded random source,
// and plain stand-ins for the name generator and the region draw.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "players/player_gen.h"
#include "records/tests/records_fixture.h"

namespace corvane::players::testing {

// Names "Given<n> Family<n>"; regions 1 to 4 in turn.
class CountingServices : public IPlayerGenServices {
public:
    // The counter goes up before the names are built, so the first call gives "Given1 Family1" and
    // no pair repeats within one object.
    void generateUniqueName(std::int32_t kind, std::string& firstName, std::string& lastName) override {
        lastKind = kind;
        ++names;
        firstName = "Given" + std::to_string(names);
        lastName = "Family" + std::to_string(names);
    }
    // The old count is used before it goes up: the calls give 1, 2, 3, 4 and then 1 again.
    std::int32_t getRandomRegionID() override { return 1 + (regions++ % 4); }

    std::int32_t names = 0;
    std::int32_t regions = 0;
    // Stays -1 until a name is asked for, so a test can tell that no call was made.
    std::int32_t lastKind = -1;
};

class PlayerGenTest : public corvane::test::RecordsTest {
protected:
    static constexpr std::int32_t kSeed = 20240601;

    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base set-up has to
        // be noticed here before its session is used.
        if (HasFatalFailure()) return;
        dao::OpenOptions ro;
        ro.readOnly = true;
        core::session().tablesDb = dao::openDatabase(appFile("tables.dat"), ro);
        useSettings(shippedSettings());
        // Seeding comes last, so draws made during the steps above cannot shift a test's sequence.
        corvane::core::randomSource().seed(kSeed);
    }

    static std::string appFile(const std::string& rel) {
        return (std::filesystem::path(CORVANE_TEST_APP_DIR) / rel).string();
    }
    static std::string shippedSettings() {
        // A file that cannot be opened yields an empty text here, not an error.
        std::ifstream in(appFile("xml/corvane.xml"), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns void because ASSERT_TRUE needs that; on a failed parse the previous settings stay in
    // place.
    static void useSettings(const std::string& text) {
        auto doc = std::make_shared<corvane::xml::Document>();
        ASSERT_TRUE(doc->loadString(text));
        core::settings().engineSettings = std::move(doc);
    }
    static void setWorld(int field, const corvane::Variant& value) {
        core::worldInfo().WorldInfoData(field, value);
    }

    CountingServices services;
};

}  // namespace corvane::players::testing
