/*
 * Loads the season tables into the engine tunables and works out the era multipliers for the
 * league. loadYearTables fills the per-season arrays and refuses a gap in them; the throttle
 * getters read those arrays, so it has to run before them. loadEraAdjustments gathers the league's
 * facts and computeEraMultipliers turns them into multipliers, starting from a base range table of
 * the engine settings and adding further tables on top.
 */
#include "sim/model/year_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/range_table.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/settings_reader.h"
#include "sim/model/tunable_loaders.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

// The seasons each year table must hold: every season of the databank, each
// from its own real figures; a season outside reads the nearest end.
struct SeasonSpan {
    std::int32_t first;
    std::int32_t last;
};
constexpr SeasonSpan kToastSeasons{kFirstSeason, kLastSeason};
constexpr SeasonSpan kThrottleSeasons{kFirstSeason, kLastSeason};
constexpr SeasonSpan kMaxPctSeasons{kFirstSeason, kLastSeason};
constexpr SeasonSpan kCloserSeasons{kFirstSeason, kLastSeason};

// The share of the home-run cap the outcome model may use, and the extra cut
// for seasons before the cap table starts.
constexpr double kMaxPctShare = 0.85;
constexpr double kEarlyMaxPctShare = 0.9;

// A share of historical players at or above this uses the real-player tables.
constexpr double kRealShareThreshold = 25;
// Applied only to an out multiplier below 1: 0.95 becomes 0.9975, 0.97 becomes 1.0185 and is held
// at 1.01, and 0.88 becomes 0.924 and is raised to 0.93.
constexpr double kOutFactor = 1.05;
constexpr double kOutLowest = 0.93;
constexpr double kOutHighest = 1.01;
// Both years are included: real players in 2014 still use the transitional table, in 2015 the
// fictional one.
constexpr std::int32_t kTransitionFirst = 2010;
constexpr std::int32_t kTransitionLast = 2014;

// A null or empty value counts as 0, so a year row with no figure still satisfies the gap check in
// loadYearTable.
double numberOf(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

// Visits the query's rows into the table, then checks that every season of
// the span has a row.
template <typename T, typename Convert>
void loadYearTable(dao::Database& db, const std::string& sql, const char* table, const char* column, SeasonSpan span,
                   SeasonTable<T>& out, Convert convert) {
    const auto rs = db.OpenRecordset(sql, dao::dbOpenDynaset);
    std::array<bool, kSeasonSlots> seen{};
    // A null column means the second field, for queries whose first field is the season and whose
    // second is the figure.
    const int valueOrdinal = column ? rs->fieldOrdinal(column) : 1;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t season = rs->getValue(0).toLong();
        out.set(season, convert(numberOf(rs->getValue(valueOrdinal))));
        // The test keeps a season outside the table from indexing past seen.
        if (SeasonTable<T>::holds(season)) seen[static_cast<std::size_t>(season - kFirstSeason)] = true;
    }
    rs->Close();
    // The check runs after the rows are set, so when it throws, out has already been given the new
    // values.
    for (std::int32_t s = span.first; s <= span.last; ++s) {
        if (!seen[static_cast<std::size_t>(s - kFirstSeason)]) {
            throw corvane::Error(corvane::err::kInvalidProcedureCall,
                                 std::string("The year table ") + table + " has no row for the season " + std::to_string(s));
        }
    }
}

std::int32_t wholeOf(double v) { return static_cast<std::int32_t>(corvane::roundHalfEven(v)); }
Fixed4 fixedOf(double v) { return Fixed4::fromReal(v); }

std::int32_t clampSeason(std::int32_t season, SeasonSpan span) { return std::clamp(season, span.first, span.last); }

// Without a world the season is 0, which the getters treat as earlier than the span.
std::int32_t currentSeason() {
    const auto& world = core::session().worldInfo;
    return world ? world->getLong(corvane::core::winCurrentYear) : 0;
}

// The seven multipliers in the order the tables are read.
struct Multipliers {
    // Entry i belongs to kMultAttrs[i]; the two orders must change together, or a multiplier takes
    // another one's figure.
    std::array<Fixed4*, 6> hits;  // singles, doubles, triples, hr, bb, k
    Fixed4* out;
};
constexpr std::array<const char*, 6> kMultAttrs = {"mult_singles", "mult_doubles", "mult_triples",
                                                   "mult_hr",      "mult_bb",      "mult_k"};
constexpr const char* kOutAttr = "out";

// The attribute of the first node holding the season: 0 when none holds it;
// a node without the attribute raises a type mismatch.
double lookUp(const corvane::core::CXMLRangeTable& table, std::int32_t season, const char* attr) {
    const corvane::xml::Node node = table.LookupRawIXMLDOMNode(season);
    const Variant v = table.LookupAttribute(season, attr, 2);
    // A season that no node holds passes as 0, which becomes 1 in the base table and adds nothing
    // in a later one; only a node that holds the season yet lacks the attribute is an error here.
    if (node && !node.attribute(attr)) {
        throw corvane::Error(corvane::err::kTypeMismatch,
                             "Type mismatch: " + table.Tag() + " for " + std::to_string(season) + " lacks " + attr);
    }
    return detail::toNumber(v, table.Tag() + "@" + attr);
}

// Figures are added, not multiplied: a base of 1.10 and a table entry of -0.05 give 1.05. With
// withOut false the out attribute is not read at all, so a table used that way may lack it without
// raising.
void addTable(const char* tag, std::int32_t season, Multipliers m, bool withOut) {
    const auto table = detail::newRangeTable(tag);
    if (withOut) *m.out = *m.out + Fixed4::fromReal(lookUp(*table, season, kOutAttr));
    for (std::size_t i = 0; i < kMultAttrs.size(); ++i) {
        *m.hits[i] = *m.hits[i] + Fixed4::fromReal(lookUp(*table, season, kMultAttrs[i]));
    }
}

}  // namespace

namespace detail {

void loadYearTables(EngineTunables& t) {
    // The seasons' steal points, start costs, relief hook points and a real
    // league's toast offset, checked as the file is read: a bad one refuses
    // the settings, not a season later.
    if (const auto& doc = core::settings().engineSettings) {
        for (const char* tag : {"STEAL_ERA_ADJ", "STEAL_ERA_ADJ_REAL", "START_COST_ERA", "START_COST_ERA_REAL",
                                "RELIEF_HOOK_ERA"}) {
            const std::string setting = std::string("//") + tag;
            // The converted numbers are dropped: the conversion runs only for the error it raises.
            for (const auto& node : doc->selectNodes(setting)) toNumber(Variant(node.text()), setting);
        }
        readNumber(settingsNode("//TOAST_REAL"), "//TOAST_REAL", "Offset", "0");
    }
    auto& state = simModel();
    const auto& ref = core::session().tablesDb;
    if (!ref) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The reference database tables.dat is not open");
    // The era tables of pitcher use come from the historical database; the
    // reference database carries the same measures for a program without it.
    std::shared_ptr<dao::Database> hist = state.historicalDatabase ? state.historicalDatabase() : nullptr;
    loadYearTable(*ref, "SELECT * FROM HRThrottles ORDER BY YearID ASC", "HRThrottles", "HRThrottle", kThrottleSeasons,
                  t.hrThrottles, wholeOf);
    loadYearTable(*ref, "SELECT * FROM HRThrottlePercentages ORDER BY YearID ASC", "HRThrottlePercentages", "MaxPct",
                  kMaxPctSeasons, t.hrThrottleMaxPct, fixedOf);
    loadYearTable(*ref, "SELECT * FROM DoubleThrottles ORDER BY YearID ASC", "DoubleThrottles", "DoubleThrottle",
                  kThrottleSeasons, t.doubleThrottles, wholeOf);
    loadYearTable(*ref, "SELECT * FROM SingleThrottles ORDER BY YearID ASC", "SingleThrottles", "SingleThrottle",
                  kThrottleSeasons, t.singleThrottles, wholeOf);
    loadYearTable(hist ? *hist : *ref, "SELECT YearID, ToastMod FROM ToastModifiers ORDER BY YearID ASC",
                  "ToastModifiers", "ToastMod", kToastSeasons, t.toastModifiers, fixedOf);
    if (hist) {
        // The season's sums are divided, rather than each pitcher's share averaged, and 1.0 *
        // keeps the quotient fractional. The null column picks the computed field by its position.
        loadYearTable(*hist,
                      "SELECT yearid, 1.0 * Sum(srcSV) / Sum(srcG) AS CloserUsage FROM tbCorvanePitchers "
                      "GROUP BY yearid ORDER BY yearid ASC",
                      "tbCorvanePitchers", nullptr, kCloserSeasons, t.closerUsage, fixedOf);
    } else {
        loadYearTable(*ref, "SELECT YearID, CloserUsage FROM CloserUsage ORDER BY YearID ASC", "CloserUsage", nullptr,
                      kCloserSeasons, t.closerUsage, fixedOf);
    }
}

}  // namespace detail

void computeEraMultipliers(EngineTunables& t, const EraInputs& in) {
    std::int32_t season = in.currentYear;
    const char* base = "TIME_PERIOD_ADJUSTMENTS";
    if (in.realPlayers && in.replayMode) {
        base = "ADJUSTMENTS_REAL";
        season = in.startYear;
    } else if (in.realPlayers) {
        // Zero on either side gives a share of 0, which also avoids dividing by zero. With 800
        // rostered players, 200 historical ones make exactly 25 and take the real table; 199 make
        // 24.875 and stay with TIME_PERIOD_ADJUSTMENTS.
        const Fixed4 share = in.historicalPlayers > 0 && in.rosteredPlayers > 0
                                 ? Fixed4::fromReal(100.0 * static_cast<double>(in.historicalPlayers) /
                                                    static_cast<double>(in.rosteredPlayers))
                                 : Fixed4();
        if (share >= Fixed4::fromReal(kRealShareThreshold)) base = "ADJUSTMENTS_REAL";
    }
    const Multipliers m{{&t.mult_singles, &t.mult_doubles, &t.mult_triples, &t.mult_hr, &t.mult_bb, &t.mult_k},
                        &t.mult_out};
    const auto table = detail::newRangeTable(base);
    auto baseValue = [&](Fixed4* field, const char* attr) {
        *field = Fixed4::fromReal(lookUp(*table, season, attr));
        // A figure of 0, whether given or from a season no node holds, becomes the neutral 1.
        if (*field == Fixed4()) *field = Fixed4::fromReal(1);
    };
    for (std::size_t i = 0; i < kMultAttrs.size(); ++i) baseValue(m.hits[i], kMultAttrs[i]);
    baseValue(m.out, kOutAttr);
    // The running game and the regulars' rest of the season, for the same
    // kind of players.
    const bool realTable = std::string(base) == "ADJUSTMENTS_REAL";
    // The season's value of a table, of its real players' one where it has
    // one and the league plays with them.
    auto seasonValue = [&](std::string tag, bool withRealTable) {
        if (realTable && withRealTable) tag += "_REAL";
        const std::string setting = "//" + tag;
        return std::pair{detail::toNumber(detail::newRangeTable(tag.c_str())->LookupValue(season), setting), setting};
    };
    auto seasonWhole = [&](const char* tag, bool withRealTable) {
        const auto [value, setting] = seasonValue(tag, withRealTable);
        return detail::toWhole(value, setting);
    };
    t.stealEraAdjust = seasonWhole("STEAL_ERA_ADJ", true);
    const double startCost = seasonValue("START_COST_ERA", true).first;
    // The figure is a percentage: 80 gives 0.8, and 0 or less gives 1, which changes nothing.
    t.startCostEraShare = startCost > 0 ? startCost / 100.0 : 1;
    // Passing false reads the same table for both kinds of players; no RELIEF_HOOK_ERA_REAL is
    // among the tags checked at load.
    t.reliefHookEraAdjust = seasonWhole("RELIEF_HOOK_ERA", false);
    // The offset follows the chosen table, not realPlayers: outside a replay, a league of real
    // players below the 25 percent share gets 0.
    t.toastEraOffset = Fixed4::fromReal(
        realTable ? detail::readNumber(detail::settingsNode("//TOAST_REAL"), "//TOAST_REAL", "Offset", "0") : 0.0);
    if (t.mult_out < Fixed4::fromReal(1)) {
        t.mult_out = Fixed4::fromReal(std::clamp(t.mult_out.toReal() * kOutFactor, kOutLowest, kOutHighest));
    }
    if (in.rosterSize == kLargeRosterSize && in.gameStyle != kHistoricalGameStyle) {
        addTable("TIME_PERIOD_ADJUSTMENTS_35", season, m, false);
    }
    if (!in.realPlayers) addTable("ADJUSTMENTS_FICTIONAL", season, m, false);
    // The current year picks the table, but the figures are read at season, which in a replay is
    // the starting year.
    if (in.currentYear >= kTransitionFirst && in.realPlayers) {
        addTable(in.currentYear <= kTransitionLast ? "ADJUSTMENTS_TRANSITIONAL" : "ADJUSTMENTS_FICTIONAL", season, m,
                 true);
    }
}

}  // namespace corvane::sim

namespace corvane::sim {

using corvane::sim::Fixed4;
using corvane::sim::tunables;

std::int32_t getHRThrottle(std::int32_t season) {
    return tunables().hrThrottles.at(corvane::sim::clampSeason(season, corvane::sim::kThrottleSeasons));
}
std::int32_t getSingleThrottle(std::int32_t season) {
    return tunables().singleThrottles.at(corvane::sim::clampSeason(season, corvane::sim::kThrottleSeasons));
}
std::int32_t getDoubleThrottle(std::int32_t season) {
    return tunables().doubleThrottles.at(corvane::sim::clampSeason(season, corvane::sim::kThrottleSeasons));
}
Fixed4 getHRThrottleMaxPct(std::int32_t season) {
    using namespace corvane::sim;
    const auto& table = tunables().hrThrottleMaxPct;
    // The early share is used in place of kMaxPctShare, not on top of it: a first-season cap of
    // 0.40 gives 0.36 for earlier seasons and 0.34 for the first season itself.
    if (season < kMaxPctSeasons.first) return table.at(kMaxPctSeasons.first) * Fixed4::fromReal(kEarlyMaxPctShare);
    return table.at(std::min(season, kMaxPctSeasons.last)) * Fixed4::fromReal(kMaxPctShare);
}

std::int32_t getHRThrottle() { return getHRThrottle(corvane::sim::currentSeason()); }
std::int32_t getSingleThrottle() { return getSingleThrottle(corvane::sim::currentSeason()); }
std::int32_t getDoubleThrottle() { return getDoubleThrottle(corvane::sim::currentSeason()); }
Fixed4 getHRThrottleMaxPct() { return getHRThrottleMaxPct(corvane::sim::currentSeason()); }

void loadEraAdjustments() {
    using namespace corvane::core;
    auto& G = corvane::core::session();
    // With no world open the multipliers keep their earlier values.
    if (!G.worldInfo) return;
    CWorldInfo& w = *G.worldInfo;
    corvane::sim::EraInputs in;
    in.currentYear = w.getLong(winCurrentYear);
    in.startYear = w.getLong(winStartYear);
    in.realPlayers = w.getBool(winRealPlayers);
    in.replayMode = w.getBool(winReplayMode);
    in.gameStyle = w.getLong(winGameStyle);
    in.rosterSize = G.rosterSizeCopy;
    // The counts are queried only for the one case where computeEraMultipliers reads them, and
    // stay 0 otherwise.
    if (in.realPlayers && !in.replayMode) {
        auto count = [](const char* sql) {
            const auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0);
            const std::int64_t n = rs->IsEOF() ? 0 : rs->getValue(0).toInt64();
            rs->Close();
            return n;
        };
        in.rosteredPlayers = count("SELECT COUNT(*) FROM TeamPlayer");
        // The join limits the count to rostered players; one counts as historical when its
        // SpareTextField1 is not empty.
        in.historicalPlayers = count(
            "SELECT COUNT(*) FROM TeamPlayer inner join player on teamplayer.playerid = player.playerid "
            "where len(SpareTextField1) > 0");
    }
    corvane::sim::computeEraMultipliers(corvane::sim::simModel().tunables, in);
}

}  // namespace corvane::sim
