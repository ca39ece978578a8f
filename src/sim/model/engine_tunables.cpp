/*
 * Fills the engine tunables from the loaded settings document and shifts the outcome tunables by
 * the association's custom weights. A load runs in two groups: in the first, each key is a step of
 * its own and problems are collected in a report, while in the second an error ends the load. The
 * collected names are kept in the shared model state, where the completeness check turns them into
 * one error. The same reading and shifting code also runs on a scratch set of tunables, to tell
 * whether proposed weights would fit.
 */
#include "sim/model/engine_tunables.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/assoc_data.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/range_table.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "sim/model/custom_weights.h"
#include "sim/model/settings_reader.h"
#include "sim/model/tunable_loaders.h"

namespace corvane::sim {

using corvane::Variant;
using detail::noteIfMissing;
using detail::readAttr;
using detail::settingName;
using detail::settingsNode;
using detail::toNumber;
using detail::FirstGroupReport;
using detail::firstGroupStep;
using detail::toWhole;

namespace {

constexpr int kText = 1;
constexpr int kNumber = 2;
constexpr std::int32_t kLongestDeal = 7;
constexpr std::int32_t kMinGmActivity = 1;
constexpr std::int32_t kMaxGmActivity = 100;
constexpr double kPercent = 100.0;
constexpr double kFieldingErrorScale = 0.001;
constexpr double kOutfieldAdvanceScale = 0.01;
// A custom setting of 50 is neutral.
constexpr double kCustomNeutral = kCustomWeightNeutral;
// Change per point away from neutral. A weight of 100 adds 0.5 to a result setting and 1.25 to a
// hit setting; a weight of 1 takes off 0.49 and 1.225.
constexpr double kCustomResultStep = 0.01;
constexpr double kCustomHitStep = 0.025;

// Names one attribute of one node. The attribute is held as a bare pointer, so it must be a
// literal or outlive the key.
struct Key {
    std::string xpath;
    const char* attr;
    std::string name() const { return settingName(xpath, attr); }
};

// The outcome weights, which the association's custom weights shift too.
const Key kHitIntoOut{"//SIMULATION_ENGINE/ADJUST_HIT_INTO_AN_OUT", "Value"};
const Key kHitIntoOutReal{"//SIMULATION_ENGINE/ADJUST_HIT_INTO_AN_OUT", "ValueReal"};
const Key kAdjustBB{"//SIMULATION_ENGINE/ADJUST_BB", "Value"};
const Key kAdjustK{"//SIMULATION_ENGINE/ADJUST_K", "Value"};
const Key kAdjustSingles{"//SIMULATION_ENGINE/ADJUST_SINGLES", "Value"};
const Key kAdjustDoubles{"//SIMULATION_ENGINE/ADJUST_DOUBLES", "Value"};
const Key kAdjustTriples{"//SIMULATION_ENGINE/ADJUST_TRIPLES", "Value"};
const Key kAdjustHR{"//SIMULATION_ENGINE/ADJUST_HR", "Value"};

// Number key with a default text.
double numberWithDefault(const Key& k, const char* def) {
    return detail::readNumber(settingsNode(k.xpath), k.xpath, k.attr, def);
}

// Key with no default: missing from the document is noted; a read that does
// not convert raises (kind 1 for a text key, 2 for a number key).
double required(const Key& k, int kind, std::vector<std::string>& missing) {
    // The order matters: the note is made before the read, so a missing key is on the list even
    // when the read or the conversion then raises.
    const auto node = settingsNode(k.xpath);
    noteIfMissing(node, k.xpath, k.attr, missing);
    const std::string name = settingName(k.xpath, k.attr);
    const Variant v = kind == kNumber ? Variant(detail::readNumber(node, k.xpath, k.attr, ""))
                                      : readAttr(node, k.attr, kind, "");
    // An absent or empty text does not convert (a number key with no node reads 0).
    if (v.isText() && v.textPtr()->empty()) {
        throw corvane::Error(corvane::err::kTypeMismatch, "Type mismatch: engine setting " + name + " is missing");
    }
    return toNumber(v, name);
}

// Each key is read in its own step, and the field is assigned last in that step, so a read that
// raises leaves the field as it was and the keys after it still load. It writes only to the
// tunables and report passed in, which lets customWeightsRefusal use it on a scratch set.
void loadPlayModelFirstGroup(EngineTunables& t, FirstGroupReport& report) {
    auto& missing = report.missing;
    auto withDefault = [&](double& field, const Key& k, const char* def, double scale) {
        firstGroupStep(report, settingName(k.xpath, k.attr), [&] { field = numberWithDefault(k, def) / scale; });
    };
    withDefault(t.pitcherAvgWeight, {"//PRE_PLAY_ADJ", "PitcherAvgWeight"}, "100", kPercent);
    withDefault(t.batterAvgWeight, {"//PRE_PLAY_ADJ", "BatterAvgWeight"}, "100", kPercent);
    auto wholeWithDefault = [&](std::int32_t& field, const Key& k) {
        const std::string name = settingName(k.xpath, k.attr);
        // The division comes before the conversion to a whole number: 100 becomes 1, and a setting
        // between whole hundreds cannot keep its fraction.
        firstGroupStep(report, name, [&] { field = toWhole(numberWithDefault(k, "100") / kPercent, name); });
    };
    wholeWithDefault(t.altitudeAdjustment, {"//ENVIRONMENT_ADJ", "AltitudeAdjustment"});
    wholeWithDefault(t.windAdjustment, {"//ENVIRONMENT_ADJ", "WindAdjustment"});
    // Both text readers go through required with the text kind, so an empty attribute raises
    // instead of reading as 0. They differ only in whether the tunable is stored as Fixed4 or as a
    // double.
    auto fixedText = [&](Fixed4& field, const Key& k) {
        firstGroupStep(report, settingName(k.xpath, k.attr),
                       [&] { field = Fixed4::fromReal(required(k, kText, missing)); });
    };
    auto realText = [&](double& field, const Key& k) {
        firstGroupStep(report, settingName(k.xpath, k.attr), [&] { field = required(k, kText, missing); });
    };
    fixedText(t.homeFieldAdvantage, {"//HOME_FIELD_ADVANTAGE", "Value"});
    fixedText(t.pitchAroundAdjustBB, {"//PITCH_AROUND/ADJUST_BB", "Value"});
    fixedText(t.pitchAroundAdjustK, {"//PITCH_AROUND/ADJUST_K", "Value"});
    fixedText(t.pitchAroundAdjustHitIntoOut, {"//PITCH_AROUND/ADJUST_HIT_INTO_AN_OUT", "Value"});
    realText(t.adjustHitIntoOut, kHitIntoOut);
    realText(t.adjustHitIntoOutReal, kHitIntoOutReal);
    fixedText(t.adjustBB, kAdjustBB);
    fixedText(t.adjustK, kAdjustK);
    fixedText(t.adjustSingles, kAdjustSingles);
    fixedText(t.adjustDoubles, kAdjustDoubles);
    fixedText(t.adjustTriples, kAdjustTriples);
    fixedText(t.adjustHR, kAdjustHR);
}

// Shifts the eight outcome tunables by the custom weights that weightOf
// gives (none: that tunable is left). The sums are worked in real
// arithmetic and must stay in the range of the file's setting; one that
// does not is reported, with its value and the range, and not stored.
void applyCustomShifts(EngineTunables& t, FirstGroupReport& report,
                       const std::function<std::optional<std::int32_t>(const char*)>& weightOf) {
    // Turns a weight into a signed change: 70 at a step of 0.01 gives 0.2, and 30 gives -0.2. A
    // weight of 50 gives 0 rather than nothing, so its setting still goes through the range check.
    auto shift = [&](const char* name, double step) -> std::optional<double> {
        const auto v = weightOf(name);
        if (!v) return std::nullopt;
        return (*v - kCustomNeutral) * step;
    };
    auto shifted = [&](double now, const Key& k, double by, const std::function<void(double)>& store) {
        const std::string name = k.name();
        // The check runs inside the step and before the store, so a sum out of range leaves the
        // tunable at its earlier value and the other shifts go on.
        firstGroupStep(report, name + " with the association's custom weights",
                       [&] { store(detail::checkedSetting(now + by, name)); });
    };
    auto shiftReal = [&](double& f, const Key& k, double by) { shifted(f, k, by, [&](double v) { f = v; }); };
    auto shiftFixed = [&](Fixed4& f, const Key& k, double by) {
        shifted(f.toReal(), k, by, [&](double v) { f = Fixed4::fromReal(v); });
    };
    if (auto by = shift("resultOut", kCustomResultStep)) {
        shiftReal(t.adjustHitIntoOut, kHitIntoOut, *by);
        shiftReal(t.adjustHitIntoOutReal, kHitIntoOutReal, *by);
    }
    // More hits means fewer balls in play turned into outs, so this weight works on the same two
    // tunables with the sign reversed. With resultOut 70 and resultHit 60 the changes are +0.2 and
    // then -0.1, together +0.1. Each sum is checked by itself, so the first must be in range even
    // when the second would bring it back.
    if (auto by = shift("resultHit", kCustomResultStep)) {
        shiftReal(t.adjustHitIntoOut, kHitIntoOut, -*by);
        shiftReal(t.adjustHitIntoOutReal, kHitIntoOutReal, -*by);
    }
    if (auto by = shift("resultWalk", kCustomResultStep)) shiftFixed(t.adjustBB, kAdjustBB, *by);
    if (auto by = shift("resultStrikeout", kCustomResultStep)) shiftFixed(t.adjustK, kAdjustK, *by);
    if (auto by = shift("hitSingle", kCustomHitStep)) shiftFixed(t.adjustSingles, kAdjustSingles, *by);
    if (auto by = shift("hitDouble", kCustomHitStep)) shiftFixed(t.adjustDoubles, kAdjustDoubles, *by);
    if (auto by = shift("hitTriple", kCustomHitStep)) shiftFixed(t.adjustTriples, kAdjustTriples, *by);
    if (auto by = shift("hitHomeRun", kCustomHitStep)) shiftFixed(t.adjustHR, kAdjustHR, *by);
}

// The association's own values for eight outcome tunables; only while an
// association is open and its CustomSettings hold the row UseCustomSettings.
// A weight that is missing or not a whole number from 1 to 100 leaves its
// tunable as the file gives it.
void applyCustomOverrides(EngineTunables& t, FirstGroupReport& report) {
    // Without the switch row the eight weights are ignored, even if their rows are there.
    if (!customWeightsInForce()) return;
    applyCustomShifts(t, report, [](const char* name) { return storedCustomWeight(name); });
}

void loadRemainingFirstGroup(EngineTunables& t, FirstGroupReport& report) {
    auto& missing = report.missing;
    // Wild pitches and passed balls default to 1 only when the node is missing.
    auto chance = [&](Fixed4& field, const std::string& xpath) {
        firstGroupStep(report, settingName(xpath, "Value"), [&] {
            // The missing node is noted by hand because required is not reached on this path. A
            // node that is there but has an empty Value gets no default: it goes to required and
            // raises.
            if (!settingsNode(xpath)) {
                missing.push_back(settingName(xpath, "Value"));
                field = Fixed4::fromReal(1);
                return;
            }
            field = Fixed4::fromReal(required({xpath, "Value"}, kText, missing));
        });
    };
    chance(t.adjustWP, "//SIMULATION_ENGINE/ADJUST_WP");
    chance(t.adjustPB, "//SIMULATION_ENGINE/ADJUST_PB");
    {
        const Key k{"//SIMULATION_ENGINE/ADJUST_OUTFIELD_ADVANCES", "Value"};
        firstGroupStep(report, settingName(k.xpath, k.attr), [&] {
            // The file holds a percentage, so 100 is stored as 1.
            t.outfieldAdvances = Fixed4::fromReal(required(k, kText, missing) * kOutfieldAdvanceScale);
        });
    }
    auto percentNumber = [&](Fixed4& field, const char* xpath) {
        firstGroupStep(report, settingName(xpath, "Value"), [&] {
            // Read with the number kind, so a missing node does not raise: it is noted, and 0 /
            // 100 stores 0. The note in the missing list is then the only sign that the 0 did not
            // come from the file.
            field = Fixed4::fromReal(required({xpath, "Value"}, kNumber, missing) / kPercent);
        });
    };
    percentNumber(t.stealSpeedMultiplier, "//STEAL_SPEED_MULTIPLIER");
    percentNumber(t.catcherArmMultiplier, "//CATCHER_ARM_MULTIPLIER");
    percentNumber(t.sacBuntMultiplier, "//SAC_BUNT_MULTIPLIER");
    percentNumber(t.ofArmMultiplier, "//OF_ARM_MULTIPLIER");
    {
        const Key k{"//CONTRACT_MODIFIER", "extension_influence"};
        firstGroupStep(report, settingName(k.xpath, k.attr),
                       [&] { t.extensionInfluence = Fixed4::fromReal(required(k, kNumber, missing)); });
    }
    {
        const Key k{"//CONTRACT_MODIFIER", "greed_threshold"};
        const std::string name = settingName(k.xpath, k.attr);
        // Unlike the percentages above, the contract settings are taken unscaled.
        firstGroupStep(report, name, [&] { t.greedThreshold = toWhole(required(k, kNumber, missing), name); });
    }
}

void loadMaxYearDeal(EngineTunables& t, FirstGroupReport& report) {
    const std::string xpath = "//MAX_YEAR_DEAL";
    firstGroupStep(report, xpath, [&] {
        const auto node = settingsNode(xpath);
        noteIfMissing(node, xpath, "", report.missing);
        // The value is the text of the node, not an attribute. A missing node is noted and gives
        // 0, while text that does not convert raises within the step and leaves the earlier value.
        t.maxYearDeal = node ? toWhole(toNumber(Variant(node.text()), xpath), xpath) : 0;
    });
    // Outside the step, so the cap and the copy to the core settings happen even when the read
    // failed. A file value of 9 ends up as 7 in both places.
    if (t.maxYearDeal > kLongestDeal) t.maxYearDeal = kLongestDeal;
    core::settings().maxYearDeal = t.maxYearDeal;
}

// Takes no report: the first error leaves the function, with the fields before it already changed
// and those after it not yet loaded.
void loadSecondGroup(EngineTunables& t) {
    // The file counts in thousandths, so 25 becomes 0.025.
    t.fieldingErrorBaseAdj = numberWithDefault({"//FIELDING_ERRORS", "BaseAdj"}, "0") * kFieldingErrorScale;
    detail::loadInjuriesAndPositionCosts(t);
    {
        const Key k{"//GM_AI", "Activity"};
        const std::int32_t a = toWhole(numberWithDefault(k, "20"), settingName(k.xpath, k.attr));
        // Brings the activity into 1 to 100: 0 becomes 1 and 250 becomes 100. With no setting it
        // is 20.
        t.gmActivity = std::clamp(a, kMinGmActivity, kMaxGmActivity);
    }
    t.promotionActivity = numberWithDefault({"//GM_AI", "PromotionActivity"}, "100");
    detail::loadPitcherRecovery(t);
    // PITCHER_FATIGUE_DESC, first of the range tables, comes with the colours
    // below (building a range table cannot fail, so the order is kept in effect).
    t.talentEvalFrequencyTable = detail::newRangeTable("TALENT_EVAL_FREQUENCY");
    t.talentEvalBonusTable = detail::newRangeTable("TALENT_EVAL_BONUS");
    t.dynamicTalentEvalTable = detail::newRangeTable("DYNAMIC_TALENT_EVAL_CONSIDER");
    t.evalGMStateTable = detail::newRangeTable("EVAL_GM_STATE_LOOKUP");
    // Reads a base chance and a speed factor from the same node, both as percentages, so a missing
    // attribute gives 1.
    auto runnerMove = [&](double& value, double& speed, const std::string& xpath) {
        value = numberWithDefault({xpath, "Value"}, "100") / kPercent;
        speed = numberWithDefault({xpath, "SpeedMult"}, "100") / kPercent;
    };
    runnerMove(t.firstToThirdOnSingle, t.firstToThirdSpeedMult, "//RUNNER_MOVES_FROM_FIRST_TO_THIRD_ON_SINGLE");
    runnerMove(t.secondScoresOnSingle, t.secondScoresSpeedMult, "//RUNNER_SCORES_FROM_SECOND_ON_SINGLE");
    runnerMove(t.firstScoresOnDouble, t.firstScoresSpeedMult, "//RUNNER_SCORES_FROM_FIRST_ON_DOUBLE");
    detail::loadReliefHook(t);
    detail::loadFatigueColours(t);
    detail::loadStealCountAdjust(t);
}

}  // namespace

namespace detail {
RangeTablePtr newRangeTable(const char* tag) {
    auto table = std::make_shared<corvane::core::CXMLRangeTable>();
    // The table is built from the document held in the core settings at the time of the call, so
    // that document must be loaded first.
    table->init(tag, core::settings().engineSettings.get());
    return table;
}
}  // namespace detail

// Replaces the whole state at once, so the tunables, the noted settings and the table loaders go
// back to their defaults together.
void resetSimModel() { simModel() = SimModelState(); }

std::string customWeightsRefusal(const CustomWeights& weights) {
    // The file's values as a load reads them, shifted as a load would.
    EngineTunables fromFile;
    // Two reports keep the causes apart. Problems in reading the file land in this one and are
    // left out of the answer, so the text returned speaks only of what the weights would do.
    FirstGroupReport read;
    loadPlayModelFirstGroup(fromFile, read);
    FirstGroupReport shifts;
    applyCustomShifts(fromFile, shifts, [&](const char* name) -> std::optional<std::int32_t> {
        for (int i = 0; i < kCustomWeightCount; ++i) {
            // Compares the characters, not the pointers. The position of the name gives the
            // position of the weight, so the weights must be in the order of kCustomWeightNames.
            if (std::string_view(kCustomWeightNames[i]) == name) return weights[i];
        }
        return std::nullopt;
    });
    std::string refused;
    for (const auto& s : shifts.unreadable) refused += (refused.empty() ? "" : "; ") + s;
    return refused;
}

void installEngineSettingsHooks() {
    // The check follows the load in the same step, so every first-group problem has been collected
    // before the error is raised.
    core::registerEngineSettingsStep(core::EngineSettingsStep::SimulationTables, [] {
        loadSimulationTables();
        checkSimulationSettingsComplete();
    });
    core::registerEngineSettingsStep(core::EngineSettingsStep::EraAdjustments,
                                           [] { loadEraAdjustments(); });
}

}  // namespace corvane::sim

namespace corvane::sim {

using namespace corvane::sim;

void loadSimulationTables() {
    auto& state = simModel();
    for (const auto& load : state.tableLoaders) {
        // An empty slot is skipped. The loaders run before any tunable is read.
        if (load) load();
    }
    EngineTunables& t = state.tunables;
    FirstGroupReport report;
    // The first group, where an error of one key keeps its old value.
    loadMaxYearDeal(t, report);
    detail::loadFatigueFirstGroup(t, report);
    loadPlayModelFirstGroup(t, report);
    // Has to follow loadPlayModelFirstGroup: the shifts are added to the values it stored, and if
    // run earlier they would be overwritten by the file's values.
    applyCustomOverrides(t, report);
    loadRemainingFirstGroup(t, report);
    // Handed to the state before the second group starts, so the lists are kept even if an error
    // ends the load there. The report is not used after this.
    state.missingSettings = std::move(report.missing);
    state.unreadableSettings = std::move(report.unreadable);
    // From here an error ends the load.
    loadSecondGroup(t);
    // The tables by year and the intentional walk tables.
    detail::loadYearTables(t);
    loadIntentionalWalkTables();
    records::loadMoneyFormatSettings();
}

void checkSimulationSettingsComplete() {
    const auto& state = simModel();
    // Joins the names with the separator only between them, so an empty list gives an empty text.
    auto listed = [](const std::vector<std::string>& names, const char* separator) {
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "" : separator) + n;
        return list;
    };
    std::string problems;
    if (!state.missingSettings.empty()) {
        problems = "The engine settings lack required settings: " + listed(state.missingSettings, ", ");
    }
    if (!state.unreadableSettings.empty()) {
        if (!problems.empty()) problems += ". ";
        // Each with what is wrong with its value.
        problems += "The engine settings hold values that cannot be used: " + listed(state.unreadableSettings, "; ");
    }
    // Both kinds of problem go into one error, so a single load shows everything that has to be
    // put right in the first group.
    if (!problems.empty()) throw corvane::Error(corvane::err::kInvalidProcedureCall, problems);
}

}  // namespace corvane::sim
