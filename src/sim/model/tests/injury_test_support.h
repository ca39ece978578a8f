// Shared set-up of the injury tests: the records fixture's association, the
// shipped engine settings (edited per case), a fixed league date and seed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "core/date.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/startup.h"
#include "platform/xml/document.h"
#include "records/code_texts.h"
#include "records/tests/records_fixture.h"
#include "records/view_targets.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/injury.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {

inline constexpr corvane::core::Date kToday{2005, 6, 15};

inline std::string shippedEngineSettings() {
    std::ifstream in(std::string(CORVANE_TEST_APP_DIR) + "/xml/corvane.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with every element of the tag (empty or with text) removed and
// the given lines put in their place, at the end of the root element.
inline std::string withElements(std::string text, const std::string& tag, const std::string& lines) {
    const std::regex element("\\s*<" + tag + "\\s[^>]*?(/>|>[^<]*</" + tag + ">)");
    text = std::regex_replace(text, element, "");
    const std::string root = "</CORVANE>";
    text.insert(text.rfind(root), lines + "\n");
    return text;
}

// The shipped text with one snippet replaced; the snippet must be there.
inline std::string editedSettings(const std::string& from, const std::string& to) {
    std::string text = shippedEngineSettings();
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

inline std::string injuryLine(int id, const std::string& desc, int max, int p, int b, int cei) {
    return "<INJURY id=\"" + std::to_string(id) + "\" desc=\"" + desc + "\" min=\"1\" max=\"" + std::to_string(max) +
           "\" p=\"" + std::to_string(p) + "\" b=\"" + std::to_string(b) + "\" CEI=\"" + std::to_string(cei) +
           "\"/>";
}

class InjuryTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        resetSimModel();
        simModel().tunables.injuryFreq = 1;
        core::lifecycleHooks().getCurrentDate = [] { return kToday; };
        corvane::core::randomSource().seed(4711);
        useSettings(shippedEngineSettings());
    }
    void TearDown() override {
        corvane::core::clearStartupHooks();
        resetSimModel();
        records::resetViewTargets();
        RecordsTest::TearDown();
    }

    // Makes the text the engine settings document.
    static void setDocument(const std::string& text) {
        auto doc = std::make_shared<corvane::xml::Document>();
        ASSERT_TRUE(doc->loadString(text));
        core::settings().engineSettings = std::move(doc);
        records::loadConditionTables();
    }
    // The same, and loads the fixture's injury object from it.
    void useSettings(const std::string& text) {
        setDocument(text);
        injury_.init();
    }

    // The init error's message; empty when it loads.
    std::string initError(const std::string& text) {
        try {
            useSettings(text);
        } catch (const corvane::Error& e) {
            return e.what();
        }
        return {};
    }

    // An in-game record with the cells the injury roll reads.
    static CPlayerState record(std::int32_t playerID, bool pitcher, std::int32_t rest, std::int32_t durability,
                               std::int32_t injurySeverity = 0) {
        CPlayerState p;
        p.setValue(psd_playerid, playerID);
        p.setValue(psd_Pitcher, pitcher);
        p.setValue(psd_Rest, rest);
        p.setValue(psd_Dur, durability);
        p.setValue(psd_InjurySeverity, injurySeverity);
        return p;
    }

    std::int32_t count(const std::string& sql) { return scalar(sql).toLong(); }

    CInjury injury_;
};

}  // namespace corvane::sim::testing
