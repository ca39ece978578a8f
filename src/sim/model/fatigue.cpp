// Fatigue, recovery and usage costs of the engine tunables.
#include <array>
#include <functional>

#include "core/app_context.h"
#include "core/notices.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "records/code_texts.h"
#include "sim/model/fatigue.h"
#include "sim/model/settings_reader.h"
#include "sim/model/tunable_loaders.h"

namespace corvane::sim::detail {
namespace {

// Rates and costs are written in hundredths in the settings: a recovery of 40 means 0.40 of the
// gap, a cost of 150 means 1.5 points.
constexpr double kPercent = 100.0;
// An injury frequency this high is a testing value someone forgot to undo.
constexpr double kTestingInjuryFreq = 99;

// Defaults are kept as text in the units of the file, so they pass through the same reader and the
// same division as a value that is present.
struct PositionDefaults {
    const char* suffix;
    const char* recovery;
    const char* startCost;
    const char* appearCost;
};
// Positions C (2) to DH (10), in index order.
constexpr std::array<PositionDefaults, defPos_DH - defPos_C + 1> kPositions = {{
    {"C", "30", "150", "75"},
    {"1B", "40", "100", "50"},
    {"2B", "40", "100", "50"},
    {"3B", "40", "100", "50"},
    {"SS", "40", "100", "50"},
    {"LF", "40", "100", "50"},
    {"CF", "40", "100", "50"},
    {"RF", "40", "100", "50"},
    {"DH", "40", "100", "50"},
}};


// The path goes along with the node so that a refused number can be named, as in
// //RECOVERY@Recovery_SS.
double number(const corvane::xml::Node& node, const std::string& xpath, const std::string& attr, const char* def) {
    return readNumber(node, xpath, attr, def);
}

double injuryFrequency(const corvane::xml::Node& node, const char* attr) {
    const double f = number(node, "//INJURIES", attr, "1");
    // The notice does not stop the load, and the high value is still returned and used.
    if (f >= kTestingInjuryFreq) corvane::core::leaveNotice("Don't forget to tweak injuries back", true);
    return f;
}

// The member pointer selects which default column of kPositions applies, so one loop serves
// recovery, start cost and appearance cost.
void loadPositionTable(std::array<double, defPos_DH + 1>& table, const std::string& xpath, const std::string& prefix,
                       const char* PositionDefaults::*def) {
    const auto node = settingsNode(xpath);
    for (std::size_t i = 0; i < kPositions.size(); ++i) {
        // Row i belongs to slot i + 2: SS is row 4, so Recovery_SS goes to slot 6, and 40 is
        // stored as 0.40. Slots 0 and 1 are not written. The row order must therefore follow the
        // position numbers.
        table[defPos_C + i] = number(node, xpath, prefix + kPositions[i].suffix, kPositions[i].*def) / kPercent;
    }
}

}  // namespace

// Each setting has a step of its own, so a bad threshold is put in the report and the reduction is
// still read. The assignment comes last in a step, which leaves the field unchanged when reading
// fails.
void loadFatigueFirstGroup(EngineTunables& t, FirstGroupReport& report) {
    const std::string xpath = "//FATIGUE";
    const std::string threshold = settingName(xpath, "FatigueThreshHold");
    firstGroupStep(report, threshold, [&] {
        t.fatigueThreshHold = toWhole(number(settingsNode(xpath), xpath, "FatigueThreshHold", "20"), threshold);
    });
    firstGroupStep(report, settingName(xpath, "FatigueReduction"), [&] {
        t.fatigueReduction = number(settingsNode(xpath), xpath, "FatigueReduction", "100") / kPercent;
    });
}

// Runs outside the first group: there is no report to collect errors, so a malformed number leaves
// as an exception and ends the load.
void loadInjuriesAndPositionCosts(EngineTunables& t) {
    const auto injuries = settingsNode("//INJURIES");
    t.injuryFreq = injuryFrequency(injuries, "freq");
    t.injuryFreqPitchers = injuryFrequency(injuries, "freqPitchers");
    loadPositionTable(t.positionRecovery, "//RECOVERY", "Recovery_", &PositionDefaults::recovery);
    loadPositionTable(t.startFatigueCost, "//COST_START", "FatigueCost_Start_", &PositionDefaults::startCost);
    loadPositionTable(t.appearFatigueCost, "//COST_APPEAR", "FatigueCost_Appear_", &PositionDefaults::appearCost);
}

// An absent rate counts as 100, that is a factor of 1.0.
void loadPitcherRecovery(EngineTunables& t) {
    const std::string xpath = "//RECOVERY_PITCHER";
    const auto node = settingsNode(xpath);
    t.starterRecovery = number(node, xpath, "Recovery_Starter", "100") / kPercent;
    t.relieverRecovery = number(node, xpath, "Recovery_Reliever", "100") / kPercent;
}

void loadReliefHook(EngineTunables& t) {
    const std::string xpath = "//PITCHER_HOOK";
    // The setting's name is passed to toWhole as well, since a number can be readable and still
    // not fit a 32-bit whole number.
    t.reliefHookAdjust =
        toWhole(number(settingsNode(xpath), xpath, "hookValRelief", "0"), settingName(xpath, "hookValRelief"));
}

void loadFatigueColours(EngineTunables& t) {
    // The shared records read the colours and the condition table for the
    // condition texts; they load both, and the tunables keep the same ones.
    records::loadConditionTables();
    // Valid only after loadConditionTables has run; read earlier, the colours and the table would
    // be those of the previous load.
    const auto& G = core::settings();
    for (std::int32_t level = 1; level <= kConditionLevels; ++level) {
        t.fatigueColors[static_cast<std::size_t>(level)] = G.fatigueColors[level];
    }
    t.pitcherFatigueDescTable = G.pitcherFatigueTable;
}

}  // namespace corvane::sim::detail

namespace corvane::sim {

// Gives back a share of the gap between rest and durability, so a tired player gains more than a
// fresh one: from 50 towards 80 at 0.40 he gains 12 and reaches 62.
std::int32_t restAfterDayOff(const EngineTunables& t, std::int32_t durability, std::int32_t rest,
                             std::int32_t primaryPosition) {
    // Slots 0 and 1 exist but hold no rate; without this check position 1 would quietly recover
    // nothing.
    if (primaryPosition < defPos_C || primaryPosition > defPos_DH) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             "Defensive position " + std::to_string(primaryPosition) + " is not 2 to 10");
    }
    const double gained = (durability - rest) * t.positionRecovery[static_cast<std::size_t>(primaryPosition)];
    // Halves go to the even number: durability 80, rest 75 and a rate of 0.30 give 76.5, which
    // becomes 76.
    const auto next = static_cast<std::int32_t>(corvane::roundHalfEven(rest + gained));
    // Matters when rest starts above durability: from 90 with durability 80 and a rate of 0.40 the
    // sum is 86, which is cut to 80.
    return next > durability ? durability : next;
}

}  // namespace corvane::sim
