#include "sim/model/settings_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"

namespace corvane::sim::detail {

corvane::xml::Node settingsNode(const std::string& xpath) {
    const auto& doc = core::settings().engineSettings;
    return doc ? doc->selectSingleNode(xpath) : corvane::xml::Node();
}

corvane::Variant readAttr(const corvane::xml::Node& node, std::string_view attr, int kind, std::string_view def) {
    return core::getXMLAttribute(node, attr, kind, def);
}

double readNumber(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                  std::string_view def) {
    const std::string name = settingName(xpath, attr);
    corvane::Variant v;
    try {
        v = readAttr(node, attr, 2, def);
    } catch (const corvane::Error& e) {
        throw corvane::Error(e.number(), std::string(e.what()) + ": engine setting " + name + " is not a number");
    }
    // The message shows the value as the file has it, not as converted.
    const auto text = node && !attr.empty() ? node.attribute(attr) : std::nullopt;
    return toNumber(v, name, text ? std::string_view(*text) : std::string_view());
}

namespace {

constexpr double kLowestWhole = std::numeric_limits<std::int32_t>::min();
constexpr double kHighestWhole = std::numeric_limits<std::int32_t>::max();
// A text longer than this is shown cut (a file may hold anything there).
constexpr std::size_t kShownTextLength = 40;

// A setting ending in "*" stands for every attribute of its node that
// begins with the rest (one per position).
const std::vector<SettingRange> kRanges = {
    {"//PRE_PLAY_ADJ@PitcherAvgWeight", 1, 1000},
    {"//PRE_PLAY_ADJ@BatterAvgWeight", 1, 1000},
    {"//ENVIRONMENT_ADJ@AltitudeAdjustment", 0, 1000},
    {"//ENVIRONMENT_ADJ@WindAdjustment", 0, 1000},
    // Beyond 1 either way a count of the home side's lines goes negative;
    // beyond a half the home side's games run to hundreds of runs.
    {"//HOME_FIELD_ADVANTAGE@Value", -0.5, 0.5},
    {"//PITCH_AROUND/ADJUST_BB@Value", 0, 5},
    {"//PITCH_AROUND/ADJUST_K@Value", 0, 5},
    {"//PITCH_AROUND/ADJUST_HIT_INTO_AN_OUT@Value", 0.5, 5},
    // The weights of the outcomes. Outs in play and strikeouts keep their
    // share, or an inning runs to thousands of batters; with every one of
    // them at its end at once a game still ends with tens of runs. A hit
    // kind's weight below 0 counts as the least there is, and the
    // association's custom weights may take one there.
    {"//SIMULATION_ENGINE/ADJUST_HIT_INTO_AN_OUT@Value", 0.5, 3},
    {"//SIMULATION_ENGINE/ADJUST_HIT_INTO_AN_OUT@ValueReal", 0.5, 3},
    {"//SIMULATION_ENGINE/ADJUST_K@Value", 0.5, 3},
    {"//SIMULATION_ENGINE/ADJUST_BB@Value", 0, 2},
    {"//SIMULATION_ENGINE/ADJUST_SINGLES@Value", -2, 3},
    {"//SIMULATION_ENGINE/ADJUST_DOUBLES@Value", -2, 3},
    {"//SIMULATION_ENGINE/ADJUST_TRIPLES@Value", -2, 3},
    {"//SIMULATION_ENGINE/ADJUST_HR@Value", -2, 3},
    {"//SIMULATION_ENGINE/ADJUST_WP@Value", 0, 100},
    {"//SIMULATION_ENGINE/ADJUST_PB@Value", 0, 100},
    {"//SIMULATION_ENGINE/ADJUST_OUTFIELD_ADVANCES@Value", 0, 1000},
    {"//STEAL_SPEED_MULTIPLIER@Value", 0, 1000},
    {"//CATCHER_ARM_MULTIPLIER@Value", 0, 1000},
    {"//SAC_BUNT_MULTIPLIER@Value", 0, 1000},
    {"//OF_ARM_MULTIPLIER@Value", 0, 1000},
    {"//CONTRACT_MODIFIER@extension_influence", 0, 10},
    {"//CONTRACT_MODIFIER@greed_threshold", 0, 100},
    {"//FIELDING_ERRORS@BaseAdj", -1000, 1000},
    {"//RUNNER_MOVES_FROM_FIRST_TO_THIRD_ON_SINGLE@Value", 0, 1000},
    {"//RUNNER_MOVES_FROM_FIRST_TO_THIRD_ON_SINGLE@SpeedMult", 0, 1000},
    {"//RUNNER_SCORES_FROM_SECOND_ON_SINGLE@Value", 0, 1000},
    {"//RUNNER_SCORES_FROM_SECOND_ON_SINGLE@SpeedMult", 0, 1000},
    {"//RUNNER_SCORES_FROM_FIRST_ON_DOUBLE@Value", 0, 1000},
    {"//RUNNER_SCORES_FROM_FIRST_ON_DOUBLE@SpeedMult", 0, 1000},
    {"//GM_AI@PromotionActivity", 0, 100},
    // A rest level, and a reduction beyond which a tired player's ratings go negative.
    {"//FATIGUE@FatigueThreshHold", 0, 100},
    {"//FATIGUE@FatigueReduction", 0, 100},
    {"//INJURIES@freq", 0, 200},
    {"//INJURIES@freqPitchers", 0, 200},
    {"//RECOVERY@Recovery_*", 0, 100},
    {"//COST_START@FatigueCost_Start_*", 0, 1000},
    {"//COST_APPEAR@FatigueCost_Appear_*", 0, 1000},
    // A season's points on the steal dice and percent of a start's cost.
    {"//STEAL_ERA_ADJ", -100, 100},
    {"//STEAL_ERA_ADJ_REAL", -100, 100},
    {"//START_COST_ERA", 1, 1000},
    {"//START_COST_ERA_REAL", 1, 1000},
    {"//RELIEF_HOOK_ERA", -100, 100},
    {"//TOAST_REAL@Offset", -1, 1},
    {"//RECOVERY_PITCHER@Recovery_Starter", 0, 1000},
    {"//RECOVERY_PITCHER@Recovery_Reliever", 0, 1000},
    {"//PITCHER_HOOK@hookValRelief", -100, 100},
    // The injury catalogue (every entry), in days, weights and per thousand.
    {"//INJURY@min", 0, 1000},
    {"//INJURY@max", 0, 1000},
    {"//INJURY@p", 0, 1000},
    {"//INJURY@b", 0, 1000},
    {"//INJURY@CEI", 0, 1000},
    {"//HEAL_WEIGHTS@PlayingInjuredAdjustment", 0, 10},
    {"//INJURIES/SEVERITY_LEVELS/REDUCTION_LEVEL", 0, 10},
};

const SettingRange* rangeOf(const std::string& setting) {
    for (const SettingRange& r : kRanges) {
        const std::string& name = r.setting;
        if (name == setting) return &r;
        if (!name.empty() && name.back() == '*' && setting.size() >= name.size() &&
            setting.compare(0, name.size() - 1, name, 0, name.size() - 1) == 0) {
            return &r;
        }
    }
    return nullptr;
}

// Ten digits at most: a sum worked in binary shows as the decimal it means.
std::string shown(double v) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.10g", v);
    return std::string(digits, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string rangeText(double lowest, double highest) { return shown(lowest) + " to " + shown(highest); }

std::string shownText(std::string_view text) {
    if (text.size() > kShownTextLength) return std::string(text.substr(0, kShownTextLength)) + "...";
    return std::string(text);
}

}  // namespace

std::span<const SettingRange> settingRanges() { return kRanges; }

double checkedSetting(double v, const std::string& setting, std::string_view written) {
    const SettingRange* range = rangeOf(setting);
    if (range ? (v >= range->lowest && v <= range->highest) : std::isfinite(v)) return v;
    const std::string value = written.empty() ? shown(v) : shownText(written);
    if (!range) {
        // A number beyond a double reads as infinite and would overflow wherever it is used.
        throw SettingError(corvane::err::kOverflow, "Overflow", setting,
                           "is out of range: " + value + " (it must be a finite number)");
    }
    throw SettingError(corvane::err::kOverflow, "Out of range", setting,
                       "is out of range: " + value + " (it must be from " + rangeText(range->lowest, range->highest) +
                           ")");
}

double toNumber(const corvane::Variant& v, const std::string& setting, std::string_view asWritten) {
    if (v.isEmpty()) return 0;
    std::optional<double> d;
    std::string written(asWritten);
    if (v.isNumeric()) {
        d = v.toDouble();
    } else if (v.isText()) {
        written = *v.textPtr();
        d = core::parseLocaleNumber(written);
    }
    if (!d) {
        const SettingRange* range = rangeOf(setting);
        std::string detail = "is not a number";
        if (!written.empty()) detail += ": \"" + shownText(written) + "\"";
        if (range) detail += " (it must be from " + rangeText(range->lowest, range->highest) + ")";
        throw SettingError(corvane::err::kTypeMismatch, "Type mismatch", setting, detail);
    }
    return checkedSetting(*d, setting, written);
}

std::int32_t toWhole(double v, const std::string& setting) {
    const double r = corvane::roundHalfEven(v);
    if (!std::isfinite(r) || r < kLowestWhole || r > kHighestWhole) {
        throw SettingError(corvane::err::kOverflow, "Overflow", setting,
                           "is out of range: " + shown(v) + " (it must be from " +
                               rangeText(kLowestWhole, kHighestWhole) + ")");
    }
    return static_cast<std::int32_t>(r);
}

std::string settingName(const std::string& xpath, std::string_view attr) {
    return attr.empty() ? xpath : xpath + "@" + std::string(attr);
}

void noteIfMissing(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                   std::vector<std::string>& missing) {
    bool present = static_cast<bool>(node);
    if (present && !attr.empty()) {
        const auto text = node.attribute(attr);
        present = text && !text->empty();
    } else if (present) {
        present = !node.text().empty();
    }
    if (!present) missing.push_back(settingName(xpath, attr));
}

void firstGroupStep(FirstGroupReport& report, const std::string& setting, const std::function<void()>& step) {
    try {
        step();
    } catch (const corvane::Error& e) {
        const auto& m = report.missing;
        if (std::find(m.begin(), m.end(), setting) != m.end()) return;
        const auto* bad = dynamic_cast<const SettingError*>(&e);
        report.unreadable.push_back(bad ? setting + " " + bad->detail() : setting);
    }
}

}  // namespace corvane::sim::detail
