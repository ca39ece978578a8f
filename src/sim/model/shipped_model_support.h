// Support of the model's tests and benchmarks: the simulation state loaded
// from the program folder of the build as a game finds it, and rating lines
// from their counts. Header-only; no test framework needed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "sim/model/count_tables.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/outcome_tables.h"
#include "sim/model/year_tables.h"
#include "sim/types/manager_orders.h"
#include "sim/types/rated_player.h"

namespace corvane::sim::testing {

// Loads into a clean state (globals and model reset) the shipped engine
// settings and reference tables, the era multipliers of a fictional league
// in the season (no association is open to give them) and blank orders.
// The load draws on the program's random source. A settings document that
// does not load raises std::runtime_error.
inline void loadShippedModel(const std::filesystem::path& appDir, std::int32_t season) {
    dao::OpenOptions ro;
    ro.readOnly = true;
    core::session().tablesDb = dao::openDatabase((appDir / "tables.dat").string(), ro);
    auto doc = std::make_shared<corvane::xml::Document>();
    if (!doc->loadFile((appDir / "xml" / "corvane.xml").string())) throw std::runtime_error("engine settings");
    core::settings().engineSettings = std::move(doc);
    loadPlayOutcomeTables();
    loadCountTables();
    loadSimulationTables();
    EraInputs era;
    era.currentYear = season;
    era.startYear = season;
    computeEraMultipliers(simModel().tunables, era);
    gameOrders().blank();
}

// Counts per 600 plate appearances.
inline CRatedPlayer ratingLine(std::int32_t singles, std::int32_t doubles, std::int32_t triples, std::int32_t hr,
                               std::int32_t bb, std::int32_t k, PlayerTypes type = PlayerTypes::typBatter) {
    CRatedPlayer l;
    l.PA = 600;
    l.Hits = singles;
    l.Doubles = doubles;
    l.Triples = triples;
    l.HR = hr;
    l.BB = bb;
    l.K = k;
    l.PlayerType = type;
    return l;
}

}  // namespace corvane::sim::testing
