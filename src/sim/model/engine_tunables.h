// The engine tunables: the numeric knobs of the simulation and of parts of
// the front office, the year tables, the era multipliers and the manager's
// decision tables. Written only by the settings load, read by everybody.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "sim/model/fixed_point.h"

namespace corvane::core {
class CXMLRangeTable;
}
namespace dao {
class Database;
}

namespace corvane::sim {

struct PlayOutcomeTables;
struct CountTables;
class CWeatherGen;
class CInjury;

using RangeTablePtr = std::shared_ptr<corvane::core::CXMLRangeTable>;

// Seasons the year tables can hold.
inline constexpr std::int32_t kFirstSeason = 1871;
inline constexpr std::int32_t kLastSeason = 2024;
inline constexpr std::size_t kSeasonSlots = kLastSeason - kFirstSeason + 1;

// One value per season of kFirstSeason..kLastSeason; zero where no row was loaded.
template <typename T>
class SeasonTable {
public:
    T at(std::int32_t season) const { return holds(season) ? values_[slot(season)] : T{}; }
    void set(std::int32_t season, T v) {
        if (holds(season)) values_[slot(season)] = v;
    }
    static bool holds(std::int32_t season) { return season >= kFirstSeason && season <= kLastSeason; }

private:
    static std::size_t slot(std::int32_t s) { return static_cast<std::size_t>(s - kFirstSeason); }
    std::array<T, kSeasonSlots> values_{};
};

// Defensive positions that index the recovery and cost tables (C 2 .. DH 10).
inline constexpr std::int32_t defPos_C = 2;
inline constexpr std::int32_t defPos_DH = 10;
// Condition levels that index the colours (1 most tired .. 7 freshest, 8 injured).
inline constexpr std::int32_t kConditionLevels = 8;
// Ball-strike counts 1 (0-0) to 12 (3-2).
inline constexpr std::int32_t kCounts = 12;
inline constexpr std::int32_t kIbbAdjustTables = 5;

struct EngineTunables {
    // Play model.
    double pitcherAvgWeight = 0;
    double batterAvgWeight = 0;
    std::int32_t altitudeAdjustment = 0;
    std::int32_t windAdjustment = 0;
    Fixed4 homeFieldAdvantage;
    Fixed4 pitchAroundAdjustBB;
    Fixed4 pitchAroundAdjustK;
    Fixed4 pitchAroundAdjustHitIntoOut;
    double adjustHitIntoOut = 0;
    double adjustHitIntoOutReal = 0;
    Fixed4 adjustBB;
    Fixed4 adjustK;
    Fixed4 adjustSingles;
    Fixed4 adjustDoubles;
    Fixed4 adjustTriples;
    Fixed4 adjustHR;
    Fixed4 adjustWP;
    Fixed4 adjustPB;
    Fixed4 outfieldAdvances;
    Fixed4 stealSpeedMultiplier;
    Fixed4 catcherArmMultiplier;
    Fixed4 sacBuntMultiplier;
    Fixed4 ofArmMultiplier;
    double fieldingErrorBaseAdj = 0;
    double firstToThirdOnSingle = 0;
    double firstToThirdSpeedMult = 0;
    double secondScoresOnSingle = 0;
    double secondScoresSpeedMult = 0;
    double firstScoresOnDouble = 0;
    double firstScoresSpeedMult = 0;

    // Front office.
    std::int32_t maxYearDeal = 0;
    Fixed4 extensionInfluence;
    std::int32_t greedThreshold = 0;
    std::int32_t gmActivity = 0;
    double promotionActivity = 0;
    RangeTablePtr talentEvalFrequencyTable;
    RangeTablePtr talentEvalBonusTable;
    RangeTablePtr dynamicTalentEvalTable;
    RangeTablePtr evalGMStateTable;

    // Fatigue, recovery and usage costs.
    std::int32_t fatigueThreshHold = 0;
    double fatigueReduction = 0;
    double injuryFreq = 0;
    double injuryFreqPitchers = 0;
    // Indexed by defensive position defPos_C..defPos_DH; lower slots unused.
    std::array<double, defPos_DH + 1> positionRecovery{};
    std::array<double, defPos_DH + 1> startFatigueCost{};
    std::array<double, defPos_DH + 1> appearFatigueCost{};
    double starterRecovery = 0;
    double relieverRecovery = 0;
    std::int32_t reliefHookAdjust = 0;
    RangeTablePtr pitcherFatigueDescTable;
    std::array<std::string, kConditionLevels + 1> fatigueColors;  // slot 0 unused

    // Year tables.
    SeasonTable<Fixed4> toastModifiers;
    SeasonTable<std::int32_t> hrThrottles;
    SeasonTable<Fixed4> hrThrottleMaxPct;
    SeasonTable<std::int32_t> doubleThrottles;
    SeasonTable<std::int32_t> singleThrottles;
    SeasonTable<Fixed4> closerUsage;

    // Era multipliers of the outcome weights. Until an association computes
    // them they are 1 (a weight of 0 would make every plate appearance a hit).
    Fixed4 mult_out = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_singles = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_doubles = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_triples = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_hr = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_bb = Fixed4::fromRaw(Fixed4::kScale);
    Fixed4 mult_k = Fixed4::fromRaw(Fixed4::kScale);
    // Points the season's running game adds to every manager's steal dice
    // (those are set for the modern game), chosen with the multipliers.
    std::int32_t stealEraAdjust = 0;
    // The share of COST_START a major-league start costs in the season: its
    // regulars sit as often as that season's did.
    double startCostEraShare = 1;
    // Points the season adds to the relief pitchers' hook threshold: its
    // relievers go as long an appearance as that season's did.
    std::int32_t reliefHookEraAdjust = 0;
    // Added to the season's toast modifier in a league of real players,
    // whose starters are rated for shorter outings than created ones.
    Fixed4 toastEraOffset;

    // Manager decision tables.
    std::array<std::string, kCounts + 1> stealCountAdjust;  // slot 0 unused
    std::array<RangeTablePtr, kIbbAdjustTables + 1> ibbAdjustTables;  // slot 0 unused
    RangeTablePtr ibbResultTable;
    RangeTablePtr pitchAroundTendencyTable;
};

// What the simulation model keeps for the run.
struct SimModelState {
    EngineTunables tunables;
    // Required settings the last load did not find (a value with no default
    // that was never read); the settings hook refuses the load while any is.
    std::vector<std::string> missingSettings;
    // Settings of the first group whose value is there but cannot be read;
    // their fields kept what they held, and the hook refuses the load too.
    std::vector<std::string> unreadableSettings;
    // Loaders of the outcome and pitch-sequence tables, run first.
    std::vector<std::function<void()>> tableLoaders;
    // The historical database, once its subsystem provides it: the toast
    // modifiers and the closer usage are read from it.
    std::function<std::shared_ptr<dao::Database>()> historicalDatabase;
    // The batted-ball lotteries and the count and pitch-sequence lotteries
    // of the last load; empty before the first.
    std::shared_ptr<PlayOutcomeTables> playOutcomeTables;
    std::shared_ptr<CountTables> countTables;
    // The game weather object, made at start-up.
    std::shared_ptr<CWeatherGen> weatherGen;
    // The current injury model, made anew by every engine settings load.
    std::shared_ptr<CInjury> injury;
};

// The context's state of the model. Inline: every plate appearance reads
// the tunables through it many times.
inline SimModelState& simModel() { return corvane::core::perContext<SimModelState>(); }
inline const EngineTunables& tunables() { return simModel().tunables; }
// Back to the state before any load (tests).
void resetSimModel();

// Registers the settings steps (tunables and tables; era multipliers) with
// the engine settings document.
void installEngineSettingsHooks();

}  // namespace corvane::sim

namespace corvane::sim {

// Reads every tunable, the year tables and the decision tables from the
// engine settings document and the reference databases. A malformed number
// after the first group raises corvane::Error; so does a missing year-table row.
void loadSimulationTables();
// Raises corvane::Error naming every required setting the last load missed.
void checkSimulationSettingsComplete();
void loadIntentionalWalkTables();
void loadEraAdjustments();

// Year-table look-ups for the association's season (World winCurrentYear),
// or for the season given; seasons outside a table read its nearest end.
std::int32_t getHRThrottle();
std::int32_t getHRThrottle(std::int32_t season);
std::int32_t getSingleThrottle();
std::int32_t getSingleThrottle(std::int32_t season);
std::int32_t getDoubleThrottle();
std::int32_t getDoubleThrottle(std::int32_t season);
corvane::sim::Fixed4 getHRThrottleMaxPct();
corvane::sim::Fixed4 getHRThrottleMaxPct(std::int32_t season);

}  // namespace corvane::sim
