/*
 * Checks the fixed-point type and the settings load by feeding edited copies of the shipped
 * settings text through loadSimulationTables and reading the resulting tunables. A test either
 * calls loaded() with a text, or puts the text in place with useSettings() and runs the load
 * itself when it expects an exception. Problems in the first group of settings are collected in
 * simModel() and come out through checkSimulationSettingsComplete(), while later ones are thrown
 * by the load. The tunables sit in state that outlives a load, so a test that looks for a default
 * resets the model first, and one that looks for a kept value does not. The custom weight tests
 * also put an association database into the session.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/engine_settings.h"
#include "core/range_table.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/fatigue.h"
#include "sim/model/fixed_point.h"
#include "sim/model/injury.h"
#include "sim/model/settings_reader.h"
#include "sim/model/tests/tunables_test_support.h"
#include "sim/model/walk_steal_tables.h"

namespace corvane::sim {
namespace {

using testing::TunablesTest;

// A raw value counts ten-thousandths, so 1.05 is raw 10500. Exact halves go to the even neighbour,
// both when a real number is converted and when a product is scaled back, and negative values
// mirror positive ones.
TEST(Fixed4, RoundsHalvesToEven) {
    struct Case {
        double real;
        std::int64_t raw;
    };
    // In ten-thousandths the halves are 12345.5 to 12346, 0.5 to 0, 1.5 to 2 and -2.5 to -2. The
    // last two cases need no rounding at four decimals and must come out exact even though a
    // double cannot hold them exactly.
    for (const Case c : {Case{1.23455, 12346}, Case{0.00005, 0}, Case{0.00015, 2}, Case{-0.00025, -2},
                         Case{1.05, 10500}, Case{0.945, 9450}}) {
        EXPECT_EQ(Fixed4::fromReal(c.real).raw(), c.raw) << c.real;
    }
    struct Product {
        std::int64_t a, b, raw;
    };
    // Raw 15 x 0.5 is 7.5 ten-thousandths: to 8; 25 x 0.5 is 12.5: to 12.
    for (const Product p : {Product{15, 5000, 8}, Product{25, 5000, 12}, Product{-25, 5000, -12},
                            Product{-15, 5000, -8}, Product{12345, 20000, 24690}, Product{9000, 10500, 9450},
                            // Products past 64 bits round the same way.
                            Product{2'000'000'000'000'001, 5000, 1'000'000'000'000'000},
                            Product{2'000'000'000'000'003, 5000, 1'000'000'000'000'002},
                            Product{-2'000'000'000'000'003, 5000, -1'000'000'000'000'002},
                            Product{4'000'000'000'000, 5'000'000'000, 2'000'000'000'000'000'000}}) {
        // The raw result is a x b / 10000: 9000 x 10500 gives 9450, that is 0.9 x 1.05 = 0.945.
        // For 2'000'000'000'000'001 x 5000 the product before the division is about 1e19, above
        // the 64-bit limit of about 9.22e18, although the quotient fits easily. A multiplication
        // done in plain 64 bits would fail these cases.
        EXPECT_EQ((Fixed4::fromRaw(p.a) * Fixed4::fromRaw(p.b)).raw(), p.raw) << p.a << " x " << p.b;
    }
}

// Scaling by 10000 turns 1e20 into 1e24, which no 64-bit raw value can hold. NaN and infinity have
// no raw value at all, so they raise the same error type.
TEST(Fixed4, AValueBeyondSixtyFourBitsIsAnOverflowNotAWrappedNumber) {
    for (const double x : {1e20, 1e308, -1e20, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(Fixed4::fromReal(x), corvane::Error) << x;
    }
    // 9e14 scales to 9e18, just under the 64-bit limit of about 9.22e18, so large values that
    // still fit are accepted in both signs.
    EXPECT_EQ(Fixed4::fromReal(9e14).raw(), 9'000'000'000'000'000'000);
    EXPECT_EQ(Fixed4::fromReal(-9e14).raw(), -9'000'000'000'000'000'000);
}

// Pins values of the shipped settings file, so a deliberate change of one of these settings there
// has to be repeated here. The load must also leave no notice behind.
TEST_F(TunablesTest, ShippedSettingsAreCompleteAndRealistic) {
    const auto& t = loaded(shippedSettings());
    EXPECT_NO_THROW(checkSimulationSettingsComplete());
    EXPECT_TRUE(messages().empty());
    EXPECT_DOUBLE_EQ(t.pitcherAvgWeight, 1.0);
    EXPECT_EQ(t.adjustBB, Fixed4::fromReal(0.93));
    EXPECT_EQ(t.adjustWP, Fixed4::fromReal(1));
    EXPECT_EQ(t.homeFieldAdvantage, Fixed4::fromReal(0.09));
    EXPECT_EQ(t.maxYearDeal, 7);
    // The longest deal is kept twice, in the tunables and in the core settings, and the load must
    // set both.
    EXPECT_EQ(core::settings().maxYearDeal, 7);
    EXPECT_EQ(t.gmActivity, 20);
    // Slot 1 is the 0-0 count; slot 0 is unused.
    EXPECT_EQ(t.stealCountAdjust[1], "-3d10+1");
    EXPECT_EQ(t.fatigueColors[8], "darkorange");
    EXPECT_EQ(core::settings().fatigueColors[8], "darkorange");
    ASSERT_TRUE(t.pitcherFatigueDescTable);
    EXPECT_EQ(t.pitcherFatigueDescTable->LookupValue(50).toLong(), 5);
    // Compares pointers: both places must share one table object, not hold two equal copies.
    EXPECT_EQ(core::settings().pitcherFatigueTable, t.pitcherFatigueDescTable);
    // Starts at 1 because slot 0 holds no table and dereferencing it would crash.
    for (int i = 1; i <= kIbbAdjustTables; ++i) EXPECT_GT(t.ibbAdjustTables[static_cast<std::size_t>(i)]->Count(), 0);
}

// One edit of the shipped settings and the field it must give.
struct KeyCase {
    // The text to look for in the shipped settings and what replaces it; an empty replacement
    // removes the setting.
    const char* from;
    const char* to;
    // Returns double whatever the field's type, so whole numbers, doubles and Fixed4 values fit in
    // one table of cases.
    std::function<double(const EngineTunables&)> field;
    double expected;
};

// Covers what happens to a value between the file and its field: the default when it is absent,
// the scaling, the rounding and the limits.
TEST_F(TunablesTest, KeysTakeDefaultsTransformsAndClamps) {
    auto maxDeal = [](const EngineTunables& t) { return t.maxYearDeal; };
    auto altitude = [](const EngineTunables& t) { return t.altitudeAdjustment; };
    auto activity = [](const EngineTunables& t) { return t.gmActivity; };
    auto steal = [](const EngineTunables& t) { return t.stealSpeedMultiplier.toReal(); };
    // A deal length of 9 is cut to 7, but -1 passes through. Altitude is divided by 100 and
    // rounded half to even, so 150 (1.5) and 250 (2.5) both give 2, while 50 (0.5) gives 0. GM
    // activity is held to 1 through 100. The error base is in thousandths: 25 gives 0.025. In the
    // ADJUST_HR case the replacement ends inside a new Shipped attribute, which swallows the old
    // number, so the test need not know it.
    const KeyCase cases[] = {
        {"<MAX_YEAR_DEAL>7<", "<MAX_YEAR_DEAL>9<", maxDeal, 7},
        {"<MAX_YEAR_DEAL>7<", "<MAX_YEAR_DEAL>-1<", maxDeal, -1},
        {"<MAX_YEAR_DEAL>7</MAX_YEAR_DEAL>", "", maxDeal, 0},
        {"AltitudeAdjustment=\"100\"", "AltitudeAdjustment=\"150\"", altitude, 2},
        {"AltitudeAdjustment=\"100\"", "AltitudeAdjustment=\"250\"", altitude, 2},
        {"AltitudeAdjustment=\"100\"", "AltitudeAdjustment=\"50\"", altitude, 0},
        {"AltitudeAdjustment=\"100\"", "AltitudeAdjustment=\"149\"", altitude, 1},
        {"AltitudeAdjustment=\"100\"", "", altitude, 1},
        {"Activity=\"20\"", "Activity=\"0\"", activity, 1},
        {"Activity=\"20\"", "Activity=\"150\"", activity, 100},
        {"Activity=\"20\"", "", activity, 20},
        {"<STEAL_SPEED_MULTIPLIER Value=\"125\"/>", "", steal, 0},
        {"<STEAL_SPEED_MULTIPLIER Value=\"125\"/>", "<STEAL_SPEED_MULTIPLIER Value=\"140\"/>", steal, 1.4},
        {"BaseAdj=\"-6\"", "BaseAdj=\"25\"", [](const EngineTunables& t) { return t.fieldingErrorBaseAdj; }, 0.025},
        {"<ADJUST_OUTFIELD_ADVANCES Value=\"140\"/>", "<ADJUST_OUTFIELD_ADVANCES Value=\"120\"/>",
         [](const EngineTunables& t) { return t.outfieldAdvances.toReal(); }, 1.2},
        {"PitcherAvgWeight=\"100\"", "PitcherAvgWeight=\"80\"",
         [](const EngineTunables& t) { return t.pitcherAvgWeight; }, 0.8},
        {"<ADJUST_HR Value=\"", "<ADJUST_HR Value=\"1.23456\" Shipped=\"",
         [](const EngineTunables& t) { return t.adjustHR.toReal(); }, 1.2346},
    };
    for (const auto& c : cases) {
        // Without the reset a field that the load leaves alone would still show the previous
        // case's value, and a missing setting could not be told from a kept one.
        resetSimModel();
        const auto& t = loaded(edited(c.from, c.to));
        EXPECT_DOUBLE_EQ(c.field(t), c.expected) << c.from << " -> " << c.to;
    }
}

// The three loads run in this order without a reset. The 3 from the first load is what proves that
// the second wrote nothing, and the third shows the default 1 replacing it once the node is gone.
TEST_F(TunablesTest, WildPitchChanceDefaultsOnlyWithoutTheNode) {
    auto& t = simModel().tunables;
    loaded(edited("<ADJUST_WP Value=\"1\"/>", "<ADJUST_WP Value=\"3\"/>"));
    EXPECT_EQ(t.adjustWP, Fixed4::fromReal(3));
    // The node without its value keeps what the field held.
    loaded(edited("<ADJUST_WP Value=\"1\"/>", "<ADJUST_WP/>"));
    EXPECT_EQ(t.adjustWP, Fixed4::fromReal(3));
    loaded(edited("<ADJUST_WP Value=\"1\"/>", ""));
    EXPECT_EQ(t.adjustWP, Fixed4::fromReal(1));
}

// An unreadable value in the first group leaves the field as it was and lets the load go on; the
// same kind of value in a later setting ends the load with an exception.
TEST_F(TunablesTest, FirstGroupKeepsOldValuesSecondGroupStops) {
    auto& t = simModel().tunables;
    loaded(shippedSettings());
    loaded(edited("<ADJUST_BB Value=\"0.93\"/>", "<ADJUST_BB Value=\"many\"/>").c_str());
    EXPECT_EQ(t.adjustBB, Fixed4::fromReal(0.93));

    // Puts the text in place without loading it, so that the exception comes from the call inside
    // the try block.
    useSettings(edited("Recovery_SS=\"40\"", "Recovery_SS=\"fast\""));
    try {
        loadSimulationTables();
        FAIL() << "a malformed number after the first group must stop the load";
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kTypeMismatch);
        // The message names the setting as node path, @ and attribute, which is how a user finds
        // the bad value in the file.
        EXPECT_NE(std::string(e.what()).find("//RECOVERY@Recovery_SS"), std::string::npos) << e.what();
    }
}

// A missing required value does not stop loadSimulationTables; it is listed, and the separate
// completeness check turns the list into an error.
TEST_F(TunablesTest, MissingRequiredSettingsAreNamed) {
    loaded(edited("<ADJUST_BB Value=\"0.93\"/>", "").c_str());
    auto missing = simModel().missingSettings;
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "//SIMULATION_ENGINE/ADJUST_BB@Value");
    try {
        checkSimulationSettingsComplete();
        FAIL();
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("//SIMULATION_ENGINE/ADJUST_BB@Value"), std::string::npos);
    }
    // Through the settings hook the load is refused.
    installEngineSettingsHooks();
    // The hook runs the load and the check together, so here the missing setting surfaces as an
    // exception from applyEngineSettings.
    EXPECT_THROW(core::applyEngineSettings(), corvane::Error);
    useSettings(shippedSettings());
    // Passes with the same hook still installed, because a new load starts its list of missing
    // settings afresh.
    EXPECT_NO_THROW(core::applyEngineSettings());
}

// A value that is present but unusable is reported apart from a missing one, and the field keeps
// the number of the load before.
TEST_F(TunablesTest, UnreadableSettingsKeepTheirFieldsButAreNamed) {
    struct Case {
        const char* from;
        const char* to;
        const char* path;
    };
    // The first replacement stops before the shipped number, so the value becomes abc followed by
    // that number. The 1e99 altitude is a valid double but far too large for a 32-bit field. In
    // the 1e999 case for home field advantage the Was attribute takes up the old number.
    const Case cases[] = {
        {"<HOME_FIELD_ADVANTAGE Value=\"", "<HOME_FIELD_ADVANTAGE Value=\"abc", "//HOME_FIELD_ADVANTAGE@Value"},
        {"<MAX_YEAR_DEAL>7<", "<MAX_YEAR_DEAL>ten<", "//MAX_YEAR_DEAL"},
        {"AltitudeAdjustment=\"100\"", "AltitudeAdjustment=\"1e99\"", "//ENVIRONMENT_ADJ@AltitudeAdjustment"},
        {"<STEAL_SPEED_MULTIPLIER Value=\"125\"/>", "<STEAL_SPEED_MULTIPLIER Value=\"quick\"/>",
         "//STEAL_SPEED_MULTIPLIER@Value"},
        // Beyond a double: read as infinite, it would overflow where it is used.
        {"<HOME_FIELD_ADVANTAGE Value=\"", "<HOME_FIELD_ADVANTAGE Value=\"1e999\" Was=\"", "//HOME_FIELD_ADVANTAGE@Value"},
        {"<STEAL_SPEED_MULTIPLIER Value=\"125\"/>", "<STEAL_SPEED_MULTIPLIER Value=\"-1e999\"/>",
         "//STEAL_SPEED_MULTIPLIER@Value"},
    };
    for (const auto& c : cases) {
        resetSimModel();
        const auto& before = loaded(shippedSettings());
        // Has to be a copy: the next load writes into the same tunables, and a reference would
        // compare the new values with themselves.
        const EngineTunables kept = before;
        // No reset before this second load, since the values of the first are what must survive.
        const auto& t = loaded(edited(c.from, c.to));
        EXPECT_EQ(t.homeFieldAdvantage, kept.homeFieldAdvantage) << c.path;
        EXPECT_EQ(t.maxYearDeal, kept.maxYearDeal) << c.path;
        EXPECT_EQ(t.altitudeAdjustment, kept.altitudeAdjustment) << c.path;
        EXPECT_EQ(t.stealSpeedMultiplier, kept.stealSpeedMultiplier) << c.path;
        try {
            checkSimulationSettingsComplete();
            ADD_FAILURE() << c.path << " must be reported";
        } catch (const corvane::Error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.path), std::string::npos) << what;
            // The word belongs to the message for missing settings, so finding it here would mean
            // the value was put in the wrong list.
            EXPECT_EQ(what.find("lack"), std::string::npos) << "present, not missing: " << what;
        }
    }
    // A setting that is missing is named once, as missing.
    loaded(edited("<ADJUST_BB Value=\"0.93\"/>", ""));
    // The last case of the loop left an unreadable setting, so this also shows that a load empties
    // that list.
    EXPECT_EQ(simModel().unreadableSettings.size(), 0u);
    EXPECT_EQ(simModel().missingSettings.size(), 1u);
}

// A refusal has to tell the user which setting is wrong, what value was found and which values are
// allowed.
TEST_F(TunablesTest, ValuesOutsideTheirRangeAreRefusedWithSettingValueAndRange) {
    struct Case {
        const char* from;
        const char* to;
        const char* path;
        const char* value;  // as the message shows it; empty: accepted
        const char* range;
    };
    // What a load of the text refuses: the message of the load or of the
    // completeness check; empty when both pass.
    auto refusal = [](const std::string& text) -> std::string {
        try {
            useSettings(text);
            loadSimulationTables();
            checkSimulationSettingsComplete();
        } catch (const corvane::Error& e) {
            return e.what();
        }
        return {};
    };
    const char* hfa = "<HOME_FIELD_ADVANTAGE Value=\"0.09\"";
    // Limits apply to the number as written in the file, before scaling: Recovery_SS is held to 0
    // through 100, not 0 through 1. Activity 1e20 is not clamped to 100 as 150 is, because it does
    // not fit a 32-bit whole number; its message shows the number reformatted as 1e+20, while the
    // home field cases show the text as written.
    const Case cases[] = {
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"1e20\"", "//HOME_FIELD_ADVANTAGE@Value", "1e20", "-0.5 to 0.5"},
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"1e308\"", "//HOME_FIELD_ADVANTAGE@Value", "1e308", "-0.5 to 0.5"},
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"-0.6\"", "//HOME_FIELD_ADVANTAGE@Value", "-0.6", "-0.5 to 0.5"},
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"nan\"", "//HOME_FIELD_ADVANTAGE@Value", "nan", "-0.5 to 0.5"},
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"1e999\"", "//HOME_FIELD_ADVANTAGE@Value", "1e999", "-0.5 to 0.5"},
        {"<ADJUST_K Value=\"1.08\"", "<ADJUST_K Value=\"-0.5\"", "//SIMULATION_ENGINE/ADJUST_K@Value", "-0.5",
         "0.5 to 3"},
        {"FatigueThreshHold=\"20\"", "FatigueThreshHold=\"1e6\"", "//FATIGUE@FatigueThreshHold", "1e6", "0 to 100"},
        // Read after the first group: the load itself stops.
        {"Recovery_SS=\"40\"", "Recovery_SS=\"-40\"", "//RECOVERY@Recovery_SS", "-40", "0 to 100"},
        {"Activity=\"20\"", "Activity=\"1e20\"", "//GM_AI@Activity", "1e+20", "-2147483648 to 2147483647"},
        // Within range, the ends included.
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"0.5\"", "", "", ""},
        {hfa, "<HOME_FIELD_ADVANTAGE Value=\"-0.5\"", "", "", ""},
        {"<ADJUST_K Value=\"1.08\"", "<ADJUST_K Value=\"0.5\"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        resetSimModel();
        const std::string said = refusal(edited(c.from, c.to));
        // An empty value marks an accepted case, where the message must be empty as well.
        if (*c.value == '\0') {
            EXPECT_EQ(said, "");
            continue;
        }
        for (const char* part : {c.path, c.value, c.range}) EXPECT_NE(said.find(part), std::string::npos) << said;
    }
}

// Every range of the table is the one its setting's reader applies: both
// ends are taken, a value just beyond either is refused by name.
TEST_F(TunablesTest, EverySettingIsReadWithinItsRange) {
    // Writes one number into a fresh copy of the shipped settings and returns the refusal message,
    // or an empty string if everything passed.
    auto withValue = [](const std::string& setting, double v) {
        auto doc = std::make_shared<corvane::xml::Document>();
        EXPECT_TRUE(doc->loadString(shippedSettings()));
        // A setting is named as path@attribute, or as a bare path when the number is the text of
        // the node, as with MAX_YEAR_DEAL.
        const auto at = setting.find('@');
        auto node = doc->selectSingleNode(setting.substr(0, at));
        EXPECT_TRUE(node) << setting;
        if (node && at == std::string::npos) {
            node.setText(std::to_string(v));
        } else if (node) {
            std::string attr = setting.substr(at + 1);
            // A trailing * stands for the position suffix; the catcher's attribute is tried for
            // the whole family.
            if (attr.back() == '*') attr.back() = 'C';
            // std::to_string writes six decimals, so a range end that needs more would be tested
            // as a rounded number.
            node.setAttribute(attr, std::to_string(v));
        }
        core::settings().engineSettings = std::move(doc);
        try {
            loadSimulationTables();
            // Needed after the load, because a refusal in the first group is only recorded there.
            // The injury model is then initialised in the same try block, so an error raised by
            // its init counts as a refusal too.
            checkSimulationSettingsComplete();
            CInjury().init();
        } catch (const corvane::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // With an empty table the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(detail::settingRanges().empty());
    for (const auto& r : detail::settingRanges()) {
        SCOPED_TRACE(r.setting);
        // The message carries the real attribute name, so the * has to be replaced here the same
        // way as in withValue.
        const std::string name = r.setting.back() == '*' ? r.setting.substr(0, r.setting.size() - 1) + "C" : r.setting;
        // Half the width of the range, so the step suits its scale: for 0 to 100 the refused
        // values are -50 and 150, for -0.5 to 0.5 they are -1 and 1.
        const double beyond = (r.highest - r.lowest) / 2;
        EXPECT_EQ(withValue(r.setting, r.lowest), "");
        EXPECT_EQ(withValue(r.setting, r.highest), "");
        for (const double v : {r.lowest - beyond, r.highest + beyond}) {
            EXPECT_NE(withValue(r.setting, v).find(name + " is out of range"), std::string::npos) << v;
        }
    }
}

TEST_F(TunablesTest, PositionRecoveryAndCosts) {
    // Text from the start of the RECOVERY node to the end of the file; the next line cuts it after
    // the first /> to get the whole node, whatever numbers it holds.
    const std::string recovery = shippedSettings().substr(shippedSettings().find("<RECOVERY Recovery_C"));
    const auto& t = loaded(edited(recovery.substr(0, recovery.find("/>") + 2), ""));
    EXPECT_DOUBLE_EQ(t.positionRecovery[defPos_C], 0.30);
    for (int p = 3; p <= defPos_DH; ++p) EXPECT_DOUBLE_EQ(t.positionRecovery[static_cast<std::size_t>(p)], 0.40);
    // The catcher regains 30% of the gap: 50 + (80 - 50) x 0.30 = 59. Position 6 regains 40% and
    // reaches 62.
    EXPECT_EQ(restAfterDayOff(t, 80, 50, defPos_C), 59);
    EXPECT_EQ(restAfterDayOff(t, 80, 50, 6), 62);
    EXPECT_EQ(restAfterDayOff(t, 80, 80, 6), 80);
    // Position 1 lies below the catcher and has no recovery rate, so it is refused rather than
    // read from an unused slot.
    EXPECT_THROW(restAfterDayOff(t, 80, 50, 1), corvane::Error);

    // Costs are in hundredths of a point, so 200 becomes 2.0; the other positions and the
    // appearance costs keep their shipped numbers. Checks on the earlier load must stand above
    // this line, since the tunables are overwritten.
    const auto& c = loaded(edited("FatigueCost_Start_C=\"500\"", "FatigueCost_Start_C=\"200\""));
    EXPECT_DOUBLE_EQ(c.startFatigueCost[defPos_C], 2.0);
    EXPECT_DOUBLE_EQ(c.startFatigueCost[defPos_DH], 3.0);
    EXPECT_DOUBLE_EQ(c.appearFatigueCost[defPos_C], 2.5);
    EXPECT_DOUBLE_EQ(c.appearFatigueCost[defPos_DH], 1.5);

    // Without the costs in the file, a start costs a point (a catcher's 1.5).
    const std::string costs = shippedSettings().substr(shippedSettings().find("<COST_START"));
    const auto& d = loaded(edited(costs.substr(0, costs.find("/>") + 2), ""));
    EXPECT_DOUBLE_EQ(d.startFatigueCost[defPos_C], 1.5);
    EXPECT_DOUBLE_EQ(d.startFatigueCost[defPos_DH], 1.0);
}

// The limit of 99 is inclusive and is applied to the batters' and the pitchers' frequency
// separately, so 120 for both leaves two notices. The value is used as given in either case.
TEST_F(TunablesTest, TestingInjuryFrequencyWarnsOncePerFrequency) {
    struct Case {
        const char* injuries;
        std::size_t messages;
        double freq;
    };
    const Case cases[] = {
        {"<INJURIES freq=\"99\" freqPitchers=\"1\">", 1, 99},
        {"<INJURIES freq=\"120\" freqPitchers=\"120\">", 2, 120},
        {"<INJURIES freq=\"98.9\" freqPitchers=\"1\">", 0, 98.9},
        {"<INJURIES>", 0, 1},
    };
    for (const auto& c : cases) {
        // Notices pile up over loads, so without this the count would include those of the case
        // before.
        clearMessages();
        const auto& t = loaded(edited("<INJURIES freq=\"1.75\" freqPitchers=\"1\">", c.injuries));
        EXPECT_EQ(messages().size(), c.messages) << c.injuries;
        for (const auto& m : messages()) EXPECT_EQ(m, "Don't forget to tweak injuries back");
        EXPECT_DOUBLE_EQ(t.injuryFreq, c.freq);
    }
}

// An empty colour counts as absent: level 4 falls back to its default. The second load takes the
// pc_Injured attribute out altogether, and level 8 does the same.
TEST_F(TunablesTest, ColoursTakeTheirDefaults) {
    const auto& t = loaded(edited("pc_Tired=\"RGB(255,37,1)\"", "pc_Tired=\"\"").c_str());
    EXPECT_EQ(t.fatigueColors[4], "RGB(255,37,1)");
    const auto& u = loaded(edited("pc_Injured=\"darkorange\"", "pc_Good=\"red\"").c_str());
    EXPECT_EQ(u.fatigueColors[8], "darkorange");
}

TEST_F(TunablesTest, StealCountsAndWalkTables) {
    const std::string shipped = shippedSettings();
    const auto from = shipped.find("<STEAL_COUNT_ADJ");
    const std::string node = shipped.substr(from, shipped.find("/>", from) + 2 - from);
    // The node now has a single attribute, so the other counts must fall back one by one; below,
    // the whole node is removed.
    const auto& t = loaded(edited(node, "<STEAL_COUNT_ADJ count_3and2=\"1d6\"/>"));
    EXPECT_EQ(t.stealCountAdjust[12], "1d6");
    EXPECT_EQ(t.stealCountAdjust[11], "-2d9+1");
    EXPECT_EQ(t.stealCountAdjust[7], "2d10+1");
    // Clears the strings of the load above, so that what follows can only come from the defaults;
    // the 1d6 of count 12 must give way to 2d6+1.
    resetSimModel();
    const auto& d = loaded(edited(node, ""));
    EXPECT_EQ(d.stealCountAdjust[1], "-3d10+1");
    EXPECT_EQ(d.stealCountAdjust[12], "2d6+1");

    // The ninth batter is never walked; without tendency rows the factor is 0.
    std::string text = shippedSettings();
    // Removes each tendency node up to and including its closing tag, which is 28 characters long.
    // The space after the name keeps the search from matching a longer node name.
    for (std::size_t at; (at = text.find("<PITCH_AROUND_MGR_TENDENCY ")) != std::string::npos;)
        text.erase(at, text.find("</PITCH_AROUND_MGR_TENDENCY>", at) + 28 - at);
    const auto& w = loaded(text);
    EXPECT_TRUE(w.ibbAdjustTables[4]->LookupValue(9).isEmpty());
    EXPECT_EQ(w.ibbAdjustTables[4]->LookupValue(8).toLong(), 6);
    EXPECT_EQ(w.pitchAroundTendencyTable->Count(), 0);
    // A table without rows still exists and answers a look-up with an empty value, so callers need
    // no null check here.
    EXPECT_TRUE(w.pitchAroundTendencyTable->LookupValue(3).isEmpty());

    struct Inning {
        int halfInnings, key;
    };
    // The key is half the number of half-innings, with halves going to the even number: 3 (1.5)
    // gives 2, 5 (2.5) also gives 2, and 17 (8.5) gives 8.
    for (const Inning i : {Inning{1, 0}, Inning{2, 1}, Inning{3, 2}, Inning{4, 2}, Inning{5, 2}, Inning{17, 8},
                           Inning{18, 9}}) {
        EXPECT_EQ(ibbInningKey(i.halfInnings), i.key) << i.halfInnings;
    }
}

// CustomSettings of an open association as the persistent recordset.
class CustomOverridesTest : public TunablesTest {
protected:
    // Builds an association database with the given rows and puts it into the session as if it
    // were open. Call it before the load, which reads the rows.
    void openAssociation(const std::vector<std::pair<std::string, std::string>>& rows) {
        // The counter gives each call its own file; otherwise the second case of a test would meet
        // the table of the first.
        auto db = dao::createDatabase(tempFile("assoc" + std::to_string(++opened_) + ".dat"));
        db->Execute("CREATE TABLE CustomSettings (SettingsName TEXT COLLATE NOCASE, SettingsValue TEXT)");
        // The index must carry this name because the recordset selects it below, and only a
        // table-type recordset can use an index.
        db->Execute("CREATE INDEX PrimaryKey ON CustomSettings (SettingsName)");
        for (const auto& [name, value] : rows) {
            db->Execute("INSERT INTO CustomSettings VALUES (?, ?)", {corvane::Variant(name), corvane::Variant(value)});
        }
        auto rs = db->OpenRecordset("CustomSettings", dao::dbOpenTable);
        rs->setIndex("PrimaryKey");
        auto& G = core::session();
        G.persistent.assign(31, nullptr);
        G.persistent[corvane::core::kRsCustomSettings] = rs;
        G.persistentCount = 30;
        // Marks the association as open: without this handle the load ignores the recordset, as
        // NotReadWithoutAnAssociation shows.
        G.assocDb = db;
    }

private:
    int opened_ = 0;
};

// The expected shifts fit a neutral weight of 50: resultOut 60 adds (60 - 50) / 100 = 0.1, and
// resultHit 40 adds another 0.1 because fewer hits mean more outs. Home runs move faster, by (30 -
// 50) / 40 = -0.5.
TEST_F(CustomOverridesTest, AssociationValuesShiftTheOutcomeTunables) {
    // The shifts are from the shipped values, read without an association.
    const EngineTunables& base = loaded(shippedSettings());
    // Copied out now, because the reset and the loads in the loop change the object that base
    // refers to.
    const double out = base.adjustHitIntoOut, outReal = base.adjustHitIntoOutReal;
    const Fixed4 hr = base.adjustHR, bb = base.adjustBB;
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        double hitIntoOut, hr, bb;  // shifts
    };
    // The presence of the UseCustomSettings row is what counts here: with the value 0 the weight
    // 60 still shifts. A text such as abc leaves its tunable alone.
    const Case cases[] = {
        {{{"UseCustomSettings", "0"}, {"resultOut", "60"}}, 0.1, 0, 0},
        {{{"UseCustomSettings", "1"}, {"resultOut", "60"}, {"resultHit", "40"}}, 0.2, 0, 0},
        {{{"UseCustomSettings", "1"}, {"hitHomeRun", "30"}, {"resultWalk", "abc"}}, 0, -0.5, 0},
        {{{"UseCustomSettings", "1"}, {"resultWalk", "55"}}, 0, 0, 0.05},
        // Outside 1 to 100 (only when changed elsewhere): the file's value.
        {{{"UseCustomSettings", "1"}, {"hitHomeRun", "150"}, {"resultWalk", "0"}, {"resultOut", "-5"}}, 0, 0, 0},
        // Without the switch row nothing changes.
        {{{"resultOut", "60"}, {"resultHit", "40"}, {"resultWalk", "70"}, {"resultStrikeout", "70"},
          {"hitSingle", "70"}, {"hitDouble", "70"}, {"hitTriple", "70"}, {"hitHomeRun", "70"}},
         0, 0, 0},
    };
    for (const auto& c : cases) {
        resetSimModel();
        openAssociation(c.rows);
        const auto& t = loaded(shippedSettings());
        EXPECT_DOUBLE_EQ(t.adjustHitIntoOut, out + c.hitIntoOut);
        EXPECT_DOUBLE_EQ(t.adjustHitIntoOutReal, outReal + c.hitIntoOut);
        // The sum is converted again so that it is rounded to four decimals like the tunable
        // itself.
        EXPECT_EQ(t.adjustHR, Fixed4::fromReal(hr.toReal() + c.hr));
        EXPECT_EQ(t.adjustBB, Fixed4::fromReal(bb.toReal() + c.bb));
        // The recordset is released before its database, and nothing of this association is left
        // in the session for later tests.
        core::session().persistent.clear();
        core::session().assocDb.reset();
    }
}

// Stored weights that take a setting of this file out of its range (the
// file changed since they were chosen) refuse the load like a bad value of
// the file; the tunable keeps the file's value.
TEST_F(CustomOverridesTest, AShiftOutOfTheSettingsRangeRefusesTheLoad) {
    // A strikeout weight of 1 shifts by (1 - 50) / 100 = -0.49. From the shipped 1.08 that would
    // give 0.59, still in range, so the file's value is lowered to 0.6 to reach 0.11.
    openAssociation({{"UseCustomSettings", "1"}, {"resultStrikeout", "1"}});
    const auto& t = loaded(edited("<ADJUST_K Value=\"1.08\"", "<ADJUST_K Value=\"0.6\""));
    EXPECT_EQ(t.adjustK, Fixed4::fromReal(0.6));
    try {
        checkSimulationSettingsComplete();
        ADD_FAILURE() << "the shifted strikeouts must be refused";
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("//SIMULATION_ENGINE/ADJUST_K@Value with the association's custom weights "
                                             "is out of range: 0.11 (it must be from 0.5 to 3)"),
                  std::string::npos)
            << e.what();
    }
    core::session().persistent.clear();
    core::session().assocDb.reset();
}

TEST_F(CustomOverridesTest, NotReadWithoutAnAssociation) {
    const double shipped = loaded(shippedSettings()).adjustHitIntoOut;
    resetSimModel();
    openAssociation({{"UseCustomSettings", "1"}, {"resultOut", "90"}});
    // The rows stay reachable through the session's recordset and only the database handle goes.
    // Had they been read, resultOut 90 would have shifted the value by 0.4.
    core::session().assocDb.reset();
    EXPECT_DOUBLE_EQ(loaded(shippedSettings()).adjustHitIntoOut, shipped);
}

}  // namespace
}  // namespace corvane::sim
